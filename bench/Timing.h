// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <functional>

namespace bench {

/// Milliseconds @p f takes.
inline double timed(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

/// The best of @p runs runs of @p f, in milliseconds.
inline double best(const std::function<void()> &f, int runs = 3)
{
    double b = 1e18;
    for (int i = 0; i < runs; ++i)
        b = std::min(b, timed(f));
    return b;
}

} // namespace bench

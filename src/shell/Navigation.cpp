// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Navigation.h"

namespace {
// A function-local static, so the handler exists before any caller installs one.
std::function<void(bool)> &handler()
{
    static std::function<void(bool)> h;
    return h;
}
// Kept apart from the handler so enabled() answers even while no handler is installed.
bool state = true;
} // namespace

void Navigation::setHandler(std::function<void(bool enabled)> h)
{
    handler() = std::move(h);
}

void Navigation::setEnabled(bool enabled)
{
    state = enabled;
    if (handler())
        handler()(enabled);
}

bool Navigation::enabled()
{
    return state;
}

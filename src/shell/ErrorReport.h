// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>
#include <exception>

/// The default error report: an error nobody handled is shown with its own
/// text, caption "Patrimônio" and the error icon; the action that raised it
/// stops and the program goes on.
void reportError(const QString &text);
void reportError(const std::exception &e);
/// The text of an exception of this program (engine or program error); a
/// write refused by a closed year is told in the clerk's words.
QString errorText(const std::exception &e);

/// Runs @p f and reports what it throws; true when it ran through.
template <typename F> bool guarded(F &&f)
{
    try {
        f();
        return true;
    } catch (const std::exception &e) {
        reportError(e);
    }
    return false;
}

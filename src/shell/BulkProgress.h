// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>

/// What a bulk operation's core tells whoever watches it, and how it hears
/// that it should stop, without knowing of any window: the wait window
/// implements it with its Cancelar button, a command with its signals.
///
/// The core calls begin() once, then advance() after each step, and polls
/// cancelRequested() between steps; when it returns true the core rolls its
/// work back and reports the run as cancelled.
class BulkProgress
{
public:
    virtual ~BulkProgress() = default;
    /// A run of @p total steps begins; @p text says what it does.
    virtual void begin(const QString &text, int total) = 0;
    /// @p done of the total steps are done.
    virtual void advance(int done) = 0;
    /// Whether a stop was asked for.
    virtual bool cancelRequested() = 0;
};

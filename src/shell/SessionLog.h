// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>

namespace db {
class Connection;
}

/// What the main window needs of the audit log while the session starts and
/// ends: prepare the log database, point its key lookups at the main
/// connection, and write a message with an action code.
class SessionLog
{
public:
    virtual ~SessionLog() = default;
    /// Prepares (creating when missing) the log database of @p folder; false on failure.
    virtual bool prepare(const QString &servidor, const QString &folder, const QString &dll) = 0;
    /// Why the last prepare() failed, in words, naming the file or folder; empty when it did not.
    virtual QString problem() const { return {}; }
    virtual void useForKeyLookups(db::Connection &main) = 0;
    virtual void message(const QString &user, const QString &text, int action) = 0;
};

/// Action code of a plain message in the log.
constexpr int kLogActionMessage = 8;

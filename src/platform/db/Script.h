// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QStringList>

namespace db {

class Connection;

/// Splits a script written for the engine's interactive tool into statements:
/// ";" ends a statement, "SET TERM x ;" changes the terminator for PSQL bodies,
/// quotes and comments are respected. SET and COMMIT lines are dropped: the
/// runner commits each statement itself.
QStringList splitScript(const QString &script);

/// Runs every statement of @p script, each committed as it succeeds; stops at
/// the first failure (DbError names the statement's first line).
void runScript(Connection &connection, const QString &script);

} // namespace db

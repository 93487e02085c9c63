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

/// Runs every statement of @p script; stops at the first failure (DbError
/// names the statement's first line). Each statement commits as it succeeds,
/// or, with @p oneTransaction, all commit together (data scripts: nothing is
/// half-written) — schema statements need their own commits.
void runScript(Connection &connection, const QString &script, bool oneTransaction = false);

} // namespace db

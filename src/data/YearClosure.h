// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "db/Connection.h"

#include <QDateTime>
#include <QString>

class TdmLog;

/// The closed fiscal year. A closed year's main database refuses every
/// insert, update and delete on the module's tables by itself (its triggers
/// read the last row of PATR_EXERCICIO), whichever program or workstation
/// tries; reading, printing and copying from it go on. Closing and reopening
/// add a row there, with who, when and why, and an entry to the year's log.
namespace YearClosure {

struct State
{
    bool installed = false; ///< the database has the closure rules
    bool closed = false;
    QString user;   ///< who closed (or last reopened) the year
    QDateTime when; ///< and when
    QString reason;
};

/// The state of @p main's year (not installed: an older database, open).
State state(db::Connection &main);

/// "Exercício encerrado: encerrado por USER em DD/MM/AAAA HH:MM" for @p s.
QString closedMessage(const State &s);

/// The year turn's check before it copies into @p target: throws AppError
/// with closedMessage() when that year is closed.
void refuseIfClosed(db::Connection &target);

/// Adds the closure table, procedure and triggers to a main database that
/// lacks them; true when they were added. A database another workstation
/// keeps busy may refuse the change: it stays as it is and the next start
/// tries again.
bool upgrade(db::Connection &main);

/// Why a close or reopen was refused.
class Refused : public std::exception
{
public:
    explicit Refused(QString text)
        : m_text(std::move(text))
    { }
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return "refused"; }

private:
    QString m_text;
};

/// Closes (@p close) or reopens @p main's year as @p user for @p reason,
/// and logs it in @p log in the same unit of work. Refuses (Refused) an
/// empty reason or user, a year already in that state, and a year with
/// uncommitted changes of another workstation on the module's tables (its
/// work would land after the close). Engine errors propagate.
void setClosed(db::Connection &main, TdmLog &log, bool close, const QString &user, const QString &reason);

/// The tables whose writes a closed year refuses.
const QStringList &guardedTables();

} // namespace YearClosure

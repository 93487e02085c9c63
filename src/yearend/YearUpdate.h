// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class BulkProgress;
class TdmLog;

namespace db {
class Connection;
}

/// The year turn: what the current fiscal year's database takes over from
/// the previous year's. No widgets: the main window and the command line
/// call the same functions.
namespace yearend {

/// The registers the update carries, in the order it copies them: every
/// table comes after the tables its foreign keys point to. A table that
/// another part of the program keeps per year and that the next year must
/// start with is carried by adding it here, after the tables it refers to;
/// its rows are copied generically from the catalogue like the others.
const QStringList &carriedTables();

/// A previous-year row the current database refused.
struct RejectedRow
{
    int counter = 0; ///< numbered over the whole run, from 1
    QString table;
    QString statement;   ///< the INSERT as the audit log would have kept it
    QStringList reasons; ///< the refusal in the program's words, line by line
};

/// What one table gained.
struct TableCount
{
    QString table;
    int copied = 0;
    int rejected = 0;
};

struct UpdateResult
{
    enum class Outcome {
        Done,      ///< every copied row and its audit entry committed (rejected rows aside)
        Cancelled, ///< a stop was asked for: nothing remains
        Locked     ///< the maintenance lock refused a row: nothing remains
    };
    Outcome outcome = Outcome::Done;
    QList<TableCount> tables;
    QList<RejectedRow> rejected;
    QString lockMessage; ///< Locked: the lock's message in the program's words

    int copied() const;
};

/// The update of the registers from the previous year: for each carried
/// table, every row of @p previous whose primary key the table in @p current
/// lacks is inserted; nothing there is changed or deleted. A table without a
/// primary key is judged as a whole: copied when it is empty, left otherwise.
///
/// A column is copied when the current table has a stored (not computed)
/// column of that name and the value is not null; values are bound in their
/// own types. Each copied row gets one audit entry of action "SQL" in @p log
/// with the statement's text. Everything runs in one transaction over
/// @p current and the log, committed together at the end: a refused row is
/// undone on its own (the engine undoes a failed statement, triggers
/// included), listed, and the run goes on; a refusal by the maintenance
/// lock, or a stop asked through @p progress, rolls everything back.
///
/// A closed current year is refused before anything is copied (AppError with
/// the closed year's message); a closed previous year is only read.
///
/// @p progress hears begin("Atualizando: " + table, rows) per table and
/// advance() per row. A failure outside a row (the previous year's database,
/// the catalogue, the log, the commit) throws after everything was rolled back.
UpdateResult updateRegisters(db::Connection &current, db::Connection &previous, TdmLog &log, const QString &user,
                             BulkProgress *progress = nullptr);

/// The lines of @p row in the list of rejected rows: counter + " - " +
/// statement, then the reasons.
QStringList rejectedLines(const RejectedRow &row);

} // namespace yearend

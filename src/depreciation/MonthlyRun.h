// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Schedule.h"
#include "UsefulLife.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class BulkProgress;
class TdmLog;

namespace db {
class Connection;
}

/// The monthly depreciation run: one row per depreciating asset for a
/// competence month, with the run's own row, one audit entry, all in one
/// transaction over the year's database and its log. Months are run in
/// order, each once; the latest run can be undone. No widgets: the window
/// and the command call the same functions.
namespace depreciation {

/// Whether the fiscal year of @p main is closed to changes. The program asks
/// this before any run or undo; a closed year keeps its depreciation as it is.
bool yearClosed(db::Connection &main);

/// Refuses a month after @p today's, one outside the fiscal year @p fiscalYear
/// of the database, and one of a closed year.
void checkMonth(db::Connection &main, Month m, int fiscalYear, const QDate &today);

/// The months run so far, in order.
struct RunInfo
{
    Month month = 0;
    QString user;
    int assets = 0;
    Decimal total;
};
QList<RunInfo> runs(db::Connection &main);
std::optional<Month> latestRun(db::Connection &main);

/// An asset in use that was not depreciated, and why.
struct Skipped
{
    QString asset; ///< "group/plate"
    QString reason;
};

struct RunResult
{
    enum class Outcome {
        Done,       ///< rows and audit entry committed
        AlreadyRun, ///< the month had been run: nothing changed
        Cancelled,  ///< a stop was asked for: nothing remains
        Failed      ///< the write failed: nothing remains
    };
    Outcome outcome = Outcome::Failed;
    int assets = 0;         ///< rows written
    Decimal total;          ///< sum of the month's amounts
    QList<Skipped> skipped; ///< assets in use without a life in the table
    QString error;
};

/// Runs month @p m (checked by checkMonth against @p today). Refused
/// (Refused) when an earlier month has not been run or a later one has.
RunResult run(db::Connection &main, TdmLog &log, Month m, int fiscalYear, const QString &user,
              BulkProgress *progress = nullptr, const QDate &today = QDate::currentDate());

/// Undoes month @p m, which must be the latest run (Refused otherwise, and
/// for a closed year); the rows and the run's row go, one audit entry stays.
/// Returns the number of rows removed.
int undo(db::Connection &main, TdmLog &log, Month m, const QString &user);

/// The asset's book value as the runs leave it: its gross value today, the
/// depreciation accumulated up to the latest run, and their difference.
struct BookValue
{
    bool depreciated = false; ///< some run wrote a row for the asset
    std::optional<Month> asOf;
    Decimal gross;
    Decimal accumulated;
    Decimal net;
};
BookValue bookValue(db::Connection &main, const QString &natur, const QString &chapa);

/// The registration card's line: "Valor Contábil Líquido (depreciação até
/// MM/AAAA): 1.371,43", empty for an asset no run depreciated.
QString bookValueLine(db::Connection &main, const QString &natur, const QString &chapa);
/// Puts the book value on the plain-paper registration card (called at start).
void installCardLine();

} // namespace depreciation

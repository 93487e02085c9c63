// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Counting.h"
#include "text/Decimal.h"

#include <QDate>
#include <optional>

class BulkProgress;

namespace inventory {

/// The tally of one place (or of the whole campaign).
struct Tally
{
    Place place;
    QString name;           ///< unit name / sub-unit name
    int expected = 0;       ///< assets the register put here at the opening
    int inPlace = 0;        ///< of those, found here
    int foundElsewhere = 0; ///< of those, found in another place
    int missing = 0;        ///< of those, found nowhere
    int misplacedHere = 0;  ///< found here, expected in another place
    int writtenOffFound = 0;
    int unlabelled = 0;
    Decimal expectedValue; ///< sum of the expected assets' current values (VATO3)
    Decimal foundValue;    ///< sum over those found anywhere
    bool operator==(const Tally &) const = default;
};

/// Expected against found, per asset account (BALCO).
struct AccountTotals
{
    QString balco;
    QString title;
    int expected = 0;
    int found = 0;
    Decimal expectedValue;
    Decimal foundValue;
};

/// One asset of the reconciliation's lists.
struct AssetLine
{
    Key key; ///< empty for an unlabelled find
    QString discr;
    Place expected; ///< where the register put it at the opening
    Place found;    ///< where it was counted
    QString balco;
    Decimal value;  ///< its current value (VATO3) at the opening
    QDateTime when; ///< when it was counted
    QString user;
    QString remark;
    double movement = 0; ///< the transfer processing made of it
};

struct Reconciliation
{
    Campaign campaign;
    QList<Tally> places; ///< every place expected or counted, in code order
    Tally total;
    QList<AccountTotals> accounts;
    QList<AssetLine> missing;
    QList<AssetLine> misplaced;
    QList<AssetLine> writtenOff;
    QList<AssetLine> unlabelled;
};

/// Reconciles campaign @p numero: the tallies of every place and of the
/// campaign, the account totals, and the lists of missing, misplaced,
/// written-off and unlabelled assets (of @p only when given, else of all
/// places). Values are summed exactly from each asset's value in cents.
/// Without @p lists only the tallies and account totals are read.
Reconciliation reconcile(db::Connection &main, int numero, const std::optional<Place> &only = {}, bool lists = true);

struct ProcessResult
{
    int transfers = 0;
    QList<double> movements; ///< the numbers of the transfers written
    QStringList skipped;     ///< "001/000123: reason"
};

/// The transfers processing would write for campaign @p numero: its
/// misplaced assets (counted elsewhere than expected) whose registered
/// location still differs from where they were found and that no earlier
/// processing moved.
QList<AssetLine> pendingTransfers(db::Connection &main, int numero);

/// Writes, dated @p date, one ordinary transfer movement (MOVBEM type "T",
/// document "INVENTÁRIO nº N") per pending transfer, to the place where the
/// asset was found; the database's movement rule moves each asset. Assets
/// written off meanwhile and assets with a transfer or write-off dated after
/// @p date are passed over and named. All in one transaction with the audit
/// entries and the marks on the counts (so a second run, or another
/// workstation at the same moment, never moves an asset twice): all or none.
ProcessResult process(db::Connection &main, TdmLog &log, int numero, const QDate &date, const QString &user,
                      BulkProgress *progress = nullptr);

/// The document of the transfers processing writes for campaign @p numero.
QString transferDocument(int numero);

/// Money as the documents show it: 1.234,56
QString moneyText(const Decimal &value);

} // namespace inventory

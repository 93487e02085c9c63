// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Register.h"
#include "Schedule.h"

#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace depreciation {

/// How the gross value and the depreciation of assets moved in a period.
struct Figures
{
    Decimal opening;         ///< gross value held before the period
    Decimal additions;       ///< acquisitions and donations in the period
    Decimal writeOffs;       ///< gross value written off in the period
    Decimal revaluationUp;   ///< revaluations that raised the value
    Decimal revaluationDown; ///< revaluations that lowered it (positive)
    Decimal depreciation;    ///< depreciation of the period's runs
    Decimal accumulated;     ///< accumulated depreciation at the end
    Decimal closing;         ///< gross value held at the end
    Decimal net;             ///< closing − accumulated

    Figures &operator+=(const Figures &o);
    /// closing = opening + additions − write-offs + up − down, and net = closing − accumulated.
    bool ties() const;
};

/// What the runs left stored for an asset up to a month: its latest row and
/// the sum of its amounts inside the period.
struct Stored
{
    std::optional<Month> month; ///< of the latest row
    Decimal accumulated;        ///< of that row
    Decimal period;             ///< amounts of the period's months
};
/// The asset's stored rows up to @p upTo (the period starting at @p from).
Stored storedRow(db::Connection &main, const QString &natur, const QString &chapa, Month upTo,
                 std::optional<Month> from = std::nullopt);

/// The asset's gross value held at the end of @p day: nothing before its
/// acquisition or from its write-off on; else its latest revaluation up to
/// then, or its acquisition value.
Decimal grossAt(const AssetFacts &asset, const QDate &day);

/// The asset's gross value and accumulated depreciation at the end of @p day,
/// from its stored rows: a revaluation in or after the month of the latest
/// row starts the accumulated depreciation again; an asset no longer held
/// has none.
struct Position
{
    Decimal gross;
    Decimal accumulated;
    bool depreciatedRow = false;
};
Position position(const Asset &asset, const QDate &day, const Stored &stored);

/// The gross-value movements of one asset between @p from and @p to
/// (days, both included), and the closing value found independently.
Figures movements(const AssetFacts &asset, const QDate &from, const QDate &to);

struct AssetLine
{
    QString natur;
    QString chapa;
    QString discr;
    QString balco;
    Figures figures;
};

struct AccountLine
{
    QString balco;
    QString titco;
    Figures figures;
};

/// The roll-forward of months @p from to @p to: per asset, per account and in total.
struct RollForward
{
    Month from = 0;
    Month to = 0;
    QList<AssetLine> assets;     ///< assets with any figure, in group and plate order
    QList<AccountLine> accounts; ///< in account order
    Figures total;
    /// Every line and the total tie.
    bool ties() const;
    /// The line at the end of the document that says whether they do.
    QString tieText() const;
    /// "01/2026 a 12/2026"
    QString periodText() const;
};

/// Refuses a period outside the fiscal year @p fiscalYear or reversed.
void checkPeriod(Month from, Month to, int fiscalYear);
RollForward rollForward(db::Connection &main, Month from, Month to, int fiscalYear);

} // namespace depreciation

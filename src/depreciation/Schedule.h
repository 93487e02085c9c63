// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "text/Decimal.h"

#include <QDate>
#include <QList>
#include <optional>

/// Straight-line depreciation of one asset, month by month, computed from the
/// asset's own facts only (no database): the monthly run stores the rows it
/// gives, the documents read them back.
namespace depreciation {

/// A competence month as a running number (year × 12 + month − 1), so that
/// the month after is the number plus one.
using Month = int;
Month monthOf(const QDate &date);
QDate firstDay(Month m);
QDate lastDay(Month m);
/// "03/2024"
QString monthText(Month m);
/// Reads "2024-03" (the command's form) or "03/2024" (the window's).
std::optional<Month> parseMonth(const QString &text);

/// How an asset depreciates, after its own exception has been applied to
/// its account's row.
struct Life
{
    int months = 0;   ///< useful life; above zero unless exempt
    Decimal residual; ///< residual value, percent of the base (0 to 100)
    bool exempt = false;
};

/// A revaluation of the asset: its date and the value it set.
struct Revaluation
{
    QDate date;
    Decimal value;
};

/// What the schedule of an asset depends on.
struct AssetFacts
{
    QDate acquired;                  ///< DATAE; depreciation starts the month after
    Decimal value;                   ///< acquisition value (VATO1)
    std::optional<QDate> writtenOff; ///< DTPAG; the month of the write-off is the last
    QList<Revaluation> revaluations; ///< in the order they apply (date, then number)
};

/// One month of the schedule.
struct Entry
{
    Month month = 0;
    Decimal gross;       ///< the base value: acquisition or latest revaluation
    Decimal base;        ///< depreciable amount of that value (gross less its residual)
    Decimal amount;      ///< the month's depreciation
    Decimal accumulated; ///< depreciation since the base was set
    Decimal net;         ///< book value after the month: gross − accumulated
    bool operator==(const Entry &) const = default;
};

/// Money at two places, half away from zero.
Decimal cents(const Decimal &v);

/// Every month the asset depreciates, up to and including @p last. The
/// depreciable amount of a base is spread in equal monthly amounts rounded
/// to the cent, the last month taking what remains, so they sum to it
/// exactly. A revaluation sets a new base from the month after its own:
/// the revalued value less its residual, over what remains of the life
/// counted from the first month; the accumulated depreciation starts again
/// from zero (it is eliminated against the revalued value).
QList<Entry> schedule(const AssetFacts &asset, const Life &life, Month last);

/// The entry of month @p m, if the asset depreciates in it.
std::optional<Entry> entryFor(const AssetFacts &asset, const Life &life, Month m);

} // namespace depreciation

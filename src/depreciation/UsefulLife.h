// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "AppError.h"
#include "text/Decimal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TdmLog;

namespace db {
class Connection;
}

/// The municipality's useful-life table: per account of the chart its
/// useful life and residual value, or "not depreciated"; per asset the
/// exceptions a valuation report sets. Every change is one audit entry
/// written in the same transaction as the row. The year turn carries both
/// tables into the next year (yearend::carriedTables()).
namespace depreciation {

/// A refusal of the input, in the program's words, with the control to correct.
using Refused = InputRefused;

/// One row of the table for an account.
struct AccountLife
{
    QString balco;
    QString titco; ///< the account's title (read only)
    std::optional<int> months;
    Decimal residual; ///< percent
    bool exempt = false;
    bool operator==(const AccountLife &) const = default;
};

/// One asset's exception: a missing value takes its account's.
struct AssetLife
{
    QString natur;
    QString chapa;
    std::optional<int> months;
    std::optional<Decimal> residual;
    bool exempt = false;
    bool operator==(const AssetLife &) const = default;
};

/// The life in months as typed: a whole number above zero ("A vida útil
/// deve ser um número inteiro de meses maior que zero.").
int readMonths(const QString &text, const QString &focus = {});
/// The residual as typed ("10", "2,5", "2.5"; blank is 0): 0 to 100 percent
/// with at most two decimals ("O valor residual deve estar entre 0 e 100%.").
Decimal readResidual(const QString &text, const QString &focus = {});

/// The tables, in account and in group/plate order.
QList<AccountLife> accounts(db::Connection &main);
QList<AssetLife> assetExceptions(db::Connection &main);

/// Writes (inserting or replacing) the row of @p row.balco, which must be an
/// account of the chart; a depreciated account needs its life.
void saveAccount(db::Connection &main, TdmLog &log, const AccountLife &row, const QString &user);
/// Removes the account's row; false when there was none.
bool removeAccount(db::Connection &main, TdmLog &log, const QString &balco, const QString &user);
/// The same for an asset's exception; the asset must be registered.
void saveAsset(db::Connection &main, TdmLog &log, const AssetLife &row, const QString &user);
bool removeAsset(db::Connection &main, TdmLog &log, const QString &natur, const QString &chapa, const QString &user);

} // namespace depreciation

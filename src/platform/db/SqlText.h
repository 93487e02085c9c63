// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QDate>
#include <QString>

class Decimal;

namespace db {

/// The one place where a value becomes SQL text: for statements whose text
/// must be kept (an audit entry, a statement shown to the user) or scripts.
/// Everything else binds values as parameters.
namespace SqlText {

/// 'text' with every apostrophe doubled; NULL for a null string.
QString quote(const QString &value);
/// A number already validated as one; throws std::invalid_argument otherwise.
QString number(const QString &digits);
QString number(qlonglong value);
/// A floating-point value with "." as decimal separator.
QString number(double value);
/// An exact decimal with @p places decimals (rounded half away from zero)
/// and "." as decimal separator: 1358.02.
QString number(const Decimal &value, int places);
/// 'dd.mm.yyyy'
QString date(const QDate &value);
/// 'mm/dd/yyyy', the other date text the engine reads.
QString dateMonthFirst(const QDate &value);

} // namespace SqlText

} // namespace db

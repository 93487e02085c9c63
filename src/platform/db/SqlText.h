// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QDate>
#include <QDateTime>
#include <QVariant>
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
/// A floating-point value as its shortest exact text, "." as decimal
/// separator and no exponent: 1234.5678.
QString number(double value);
/// An exact decimal with @p places decimals (rounded half away from zero)
/// and "." as decimal separator: 1358.02.
QString number(const Decimal &value, int places);
/// 'dd.mm.yyyy'
QString date(const QDate &value);
/// 'mm/dd/yyyy', the other date text the engine reads.
QString dateMonthFirst(const QDate &value);
/// 'mm/dd/yyyy hh:mm:ss'
QString timestampMonthFirst(const QDateTime &value);
/// 'hh:mm:ss'
QString time(const QTime &value);
/// A value read from the database as the literal of its kind: text quoted,
/// numbers (integers, doubles, exact decimals at their scale) as number()
/// writes them, dates, timestamps and times in the month-first texts, a
/// boolean TRUE or FALSE, NULL for a null. Bytes have no literal here:
/// std::invalid_argument.
QString literal(const QVariant &value);

} // namespace SqlText

} // namespace db

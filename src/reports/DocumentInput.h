// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace db {
class Connection;
}

/// The criteria of a printed document as a clerk types them in its window or
/// an operator gives them to its command, read the same way by both: codes
/// zero-padded to their width, dates read strictly, registered codes checked.
/// Each reader returns false with the message a clerk reads.
namespace DocumentInput {

using namespace Qt::StringLiterals;

/// "O campo [name] aceita somente números !!!"
QString notANumber(const QString &fieldName);
/// "Data Inválida!"
QString invalidDate();

/// A coded field: trimmed; empty stays empty; digits are left-padded with "0"
/// to @p digits. False when it holds anything but digits.
bool code(const QString &text, int digits, const QString &fieldName, QString *out, QString *why);

/// A typed date "dd/mm/yyyy" (a mask's blanks give no date). False with
/// "Data Inválida!" when the text is not a day of the calendar.
bool date(const QString &text, QDate *out, QString *why);

/// "GGG/CCCCCC" of a command, each part padded as the windows pad it.
bool assetKey(const QString &text, QString *natur, QString *chapa, QString *why);

/// The first moment of the day after @p end: a period's end includes its whole day.
inline QDateTime endOfPeriod(const QDate &end)
{
    return QDateTime(end.addDays(1), QTime(0, 0));
}
inline QDateTime startOfPeriod(const QDate &start)
{
    return QDateTime(start, QTime(0, 0));
}

/// The registered name of unit @p codlo, or a null string.
QString unitName(db::Connection &main, const QString &codlo);
/// The registered name of sub-unit @p desdo of unit @p codlo, or a null string.
QString subUnitName(db::Connection &main, const QString &codlo, const QString &desdo);
/// The registered name of group @p natur, or a null string.
QString groupName(db::Connection &main, const QString &natur);

} // namespace DocumentInput

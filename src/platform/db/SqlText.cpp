// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "SqlText.h"

#include "text/Decimal.h"

#include <QRegularExpression>
#include <stdexcept>

namespace db::SqlText {

QString quote(const QString &value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    QString s = value;
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

QString number(const QString &digits)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?\\d+(\\.\\d+)?\\s*$"));
    if (!re.match(digits).hasMatch())
        throw std::invalid_argument("not a number");
    return digits.trimmed();
}

QString number(qlonglong value)
{
    return QString::number(value);
}

QString number(double value)
{
    return QString::number(value, 'g', 17);
}

QString number(const Decimal &value, int places)
{
    return value.toString(Decimal::Convention::Log, places);
}

QString date(const QDate &value)
{
    if (!value.isValid())
        return QStringLiteral("NULL");
    return u'\'' + value.toString(QStringLiteral("dd.MM.yyyy")) + u'\'';
}

QString dateMonthFirst(const QDate &value)
{
    if (!value.isValid())
        return QStringLiteral("NULL");
    return u'\'' + value.toString(QStringLiteral("MM/dd/yyyy")) + u'\'';
}

} // namespace db::SqlText

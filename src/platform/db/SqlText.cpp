// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "SqlText.h"

#include "text/Decimal.h"

#include <QRegularExpression>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace db::SqlText {

QString quote(const QString &value)
{
    if (value.isNull())
        return u"NULL"_s;
    QString s = value;
    s.replace(u'\'', u"''"_s);
    return u'\'' + s + u'\'';
}

QString number(const QString &digits)
{
    static const QRegularExpression re(u"^\\s*[-+]?\\d+(\\.\\d+)?\\s*$"_s);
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
        return u"NULL"_s;
    return u'\'' + value.toString(u"dd.MM.yyyy"_s) + u'\'';
}

QString dateMonthFirst(const QDate &value)
{
    if (!value.isValid())
        return u"NULL"_s;
    return u'\'' + value.toString(u"MM/dd/yyyy"_s) + u'\'';
}

} // namespace db::SqlText

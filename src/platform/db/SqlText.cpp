// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "SqlText.h"

#include "text/Decimal.h"

#include <QLocale>
#include <QRegularExpression>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace db::SqlText {

QString quote(const QString &value)
{
    // Only a null string gives NULL; an empty, non-null one gives ''.
    if (value.isNull())
        return u"NULL"_s;
    QString s = value;
    // Doubling is the only escaping done: O'Brien becomes 'O''Brien'.
    s.replace(u'\'', u"''"_s);
    return u'\'' + s + u'\'';
}

QString number(const QString &digits)
{
    // Allows an optional sign, digits and an optional fraction with at least one digit, with
    // spaces around. " -12.50 " passes and is returned trimmed, while "1.", ".5" and "1e3" throw.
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
    if (!qIsFinite(value))
        throw std::invalid_argument("not a finite number");
    // Fixed notation with the shortest digits that read back as the same double, so 1e20 is
    // written out as 100000000000000000000 and never in exponent form.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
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

QString timestampMonthFirst(const QDateTime &value)
{
    if (!value.isValid())
        return u"NULL"_s;
    return u'\'' + value.toString(u"MM/dd/yyyy HH:mm:ss"_s) + u'\'';
}

QString time(const QTime &value)
{
    if (!value.isValid())
        return u"NULL"_s;
    return u'\'' + value.toString(u"HH:mm:ss"_s) + u'\'';
}

QString literal(const QVariant &value)
{
    // An invalid variant and a null variant of any type both give NULL.
    if (!value.isValid() || value.isNull())
        return u"NULL"_s;
    switch (value.typeId()) {
    case QMetaType::QString:
        return quote(value.toString());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Every listed integer type is widened to qlonglong before it is written.
        return number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return number(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? u"TRUE"_s : u"FALSE"_s;
    case QMetaType::QDate:
        // Dates and timestamps use the month-first texts here, not the dd.MM.yyyy form that date()
        // writes.
        return dateMonthFirst(value.toDate());
    case QMetaType::QDateTime:
        return timestampMonthFirst(value.toDateTime());
    case QMetaType::QTime:
        return time(value.toTime());
    default:
        break;
    }
    // The id of Decimal is only known at run time, so it cannot be a case label. It is tested
    // after the switch and written at its own scale.
    if (value.typeId() == qMetaTypeId<Decimal>()) {
        const Decimal d = value.value<Decimal>();
        return number(d, d.scale());
    }
    // Any other type ends here, bytes included.
    throw std::invalid_argument("no literal for this value");
}

} // namespace db::SqlText

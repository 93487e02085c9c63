// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "FieldText.h"

#include "text/Formats.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace widgets {

namespace {

QString dateText(const db::Field &field, const QVariant &value, bool withTime)
{
    // Date fields read the value as a date; DateTime fields take the date part and, only when
    // withTime is set, append a time that is not midnight, so 14:30:00 is shown and 00:00:00 is
    // left out.
    if (field.type == db::FieldType::Date)
        return formats::formatDate(value.toDate());
    const QDateTime dt = value.toDateTime();
    QString text = formats::formatDate(dt.date());
    if (withTime && dt.time() != QTime(0, 0))
        text += dt.time().toString(u" HH:mm:ss"_s);
    return text;
}

} // namespace

bool isNumeric(const db::Field &field)
{
    return field.type == db::FieldType::Integer || field.type == db::FieldType::Float
        || field.type == db::FieldType::Decimal;
}

QString displayText(const db::Field &field, const QVariant &value)
{
    // Invalid and null values give an empty text.
    if (!value.isValid() || value.isNull())
        return {};
    switch (field.type) {
    case db::FieldType::Integer:
        // Without a display format an Integer prints as a whole number; with one it goes through
        // formatFloat() as a double.
        return field.displayFormat.isEmpty() ? QString::number(value.toLongLong())
                                             : formats::formatFloat(value.toDouble(), field.displayFormat);
    case db::FieldType::Float:
    case db::FieldType::Decimal:
        // Float and Decimal fields without a display format take the edit number form.
        return field.displayFormat.isEmpty() ? formats::editNumber(value.toDouble())
                                             : formats::formatFloat(value.toDouble(), field.displayFormat);
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        return dateText(field, value, true);
    case db::FieldType::Time:
        return value.toTime().toString(u"HH:mm:ss"_s);
    case db::FieldType::Boolean:
        return value.toBool() ? u"Sim"_s : u"Não"_s;
    case db::FieldType::Blob:
        return u"(BLOB)"_s;
    case db::FieldType::String:
    case db::FieldType::Memo:
        break;
    }
    // Strings and memos are shown as stored.
    return value.toString();
}

QString editText(const db::Field &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (field.type) {
    case db::FieldType::Float:
    case db::FieldType::Decimal:
        // Numbers being edited ignore the field's display format.
        return formats::editNumber(value.toDouble());
    case db::FieldType::Integer:
        return QString::number(value.toLongLong());
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        // While editing, a DateTime shows its date without the time.
        return dateText(field, value, false);
    default:
        // Every other type is edited as it is displayed.
        return displayText(field, value);
    }
}

} // namespace widgets

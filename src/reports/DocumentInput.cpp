// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "DocumentInput.h"

#include "db/Connection.h"
#include "text/Formats.h"

namespace DocumentInput {

QString notANumber(const QString &fieldName)
{
    return u"O campo ["_s + fieldName + u"] aceita somente números !!!"_s;
}

QString invalidDate()
{
    return u"Data Inválida!"_s;
}

bool code(const QString &text, int digits, const QString &fieldName, QString *out, QString *why)
{
    // Trimmed first, so " 12 " with 3 digits becomes "012".
    const QString t = text.trimmed();
    // Any character outside '0'..'9' refuses the whole field, including an inner blank or a sign.
    for (const QChar c : t)
        if (c < u'0' || c > u'9') {
            *why = notANumber(fieldName);
            return false;
        }
    *out = t.isEmpty() || t.size() >= digits ? t : QString(digits - t.size(), u'0') + t;
    return true;
}

bool date(const QString &text, QDate *out, QString *why)
{
    bool ok = false;
    // ok tells whether the text is acceptable; an accepted text with no date is stored as a null
    // QDate.
    const std::optional<QDate> d = formats::parseDate(text, &ok);
    if (!ok) {
        *why = invalidDate();
        return false;
    }
    *out = d.value_or(QDate());
    return true;
}

bool assetKey(const QString &text, QString *natur, QString *chapa, QString *why)
{
    // Exactly one slash is required: "1/25" gives group "001" and plate "000025", while "1/2/3"
    // and "125" are refused.
    const QStringList parts = text.split(u'/');
    if (parts.size() != 2) {
        *why = u"Grupo/chapa inválido: %1 (use GGG/CCCCCC)"_s.arg(text);
        return false;
    }
    // The group is checked first: if it is refused, its message is the one given and the plate is
    // not read.
    return code(parts[0], 3, u"Grupo"_s, natur, why) && code(parts[1], 6, u"Chapa"_s, chapa, why);
}

namespace {
QString nameOf(db::Connection &main, const QString &sql, const db::Params &params)
{
    // An invalid variant means no row was found, so a null string is returned. A row whose name is
    // NULL gives an empty, non-null string, which lets callers tell an unregistered code from an
    // unnamed one.
    const QVariant v = main.scalar(sql, params);
    if (!v.isValid())
        return {};
    return v.isNull() ? u""_s : v.toString();
}
} // namespace

QString unitName(db::Connection &main, const QString &codlo)
{
    return nameOf(main, u"SELECT NOUNI FROM CADPATD WHERE CODLO = :CODLO"_s, {{u"CODLO"_s, codlo}});
}

QString subUnitName(db::Connection &main, const QString &codlo, const QString &desdo)
{
    return nameOf(main, u"SELECT NOSET FROM CADPATS WHERE CODLO = :CODLO AND DESDO = :DESDO"_s,
                  {{u"CODLO"_s, codlo}, {u"DESDO"_s, desdo}});
}

QString groupName(db::Connection &main, const QString &natur)
{
    return nameOf(main, u"SELECT NOGRU FROM CADPATG WHERE NATUR = :NATUR"_s, {{u"NATUR"_s, natur}});
}

} // namespace DocumentInput

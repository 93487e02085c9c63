// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "AssetChecks.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "funcoes.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace assets::checks {

namespace {

// Only ASCII '0' to '9' count as digits, and empty text is false, which is why code() handles
// empty text first.
bool allDigits(const QString &text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

// Typed codes are bound as long texts: a code longer than its column is
// simply not registered (bound at the column's width it would be an error).
struct Lookup
{
    const char *sql;
    bool numeric; ///< the code column is an integer
};

Lookup lookupOf(Register reg)
{
    // Unit is also the value after the switch, so any value not matched there gets the cadpatd
    // lookup. The numeric lookups bind the code as an integer.
    switch (reg) {
    case Register::Group:
        return {"select nogru from cadpatg where natur= cast(:code as varchar(40))", false};
    case Register::Type:
        return {"select descricao from cadtip where codigo= :code", true};
    case Register::Situation:
        return {"select descricao from cadsit where codigo= :code", true};
    case Register::Supplier:
        return {"select nome from desfor where codif= :code", true};
    case Register::Unit:
        break;
    }
    return {"select nouni from cadpatd where codlo= cast(:code as varchar(40))", false};
}

} // namespace

// Surrounding blanks are dropped first, so blank text gives the default Code. Text with any
// non-digit keeps the trimmed text and is marked NotANumber. A width of 0 or less returns the
// digits unpadded.
Code code(const QString &text, int width)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    if (!allDigits(t))
        return {Code::NotANumber, t};
    return {Code::Ok, width > 0 ? pad(t, width, u'0', u'-') : t};
}

QString notANumberMessage(const QString &fieldName)
{
    return u"O campo ["_s + fieldName + u"] aceita somente números !!!"_s;
}

std::optional<QString> name(db::Connection &main, Register reg, const QString &code)
{
    const Lookup l = lookupOf(reg);
    // A numeric lookup with non-digit or empty text returns nullopt without querying, the same
    // result as an unregistered code.
    if (l.numeric && !allDigits(code))
        return std::nullopt;
    const QVariant value = l.numeric ? QVariant(code.toLongLong()) : QVariant(code);
    // a registered code always yields a row; its name may be null
    const QString sql = QString::fromLatin1(l.sql).replace(u"select "_s, u"select 1 as found, "_s);
    db::Query q(main, sql);
    q.bind(u"code"_s, value);
    q.execute();
    std::optional<QString> result;
    // The result is nullopt when no row matches, an empty QString when the stored name is null,
    // and the name otherwise.
    if (q.next())
        result = q.value(1).isNull() ? QString() : q.value(1).toString();
    q.close();
    return result;
}

std::optional<QString> subUnitName(db::Connection &main, const QString &unit, const QString &subUnit)
{
    // Same found/name pattern as name(), keyed on both the unit and the sub-unit.
    db::Query q(
        main,
        u"select 1 as found, noset from cadpats where codlo= cast(:unit as varchar(40)) and desdo= cast(:sub as varchar(40))"_s);
    q.bind(u"unit"_s, unit);
    q.bind(u"sub"_s, subUnit);
    q.execute();
    std::optional<QString> result;
    if (q.next())
        result = q.value(1).isNull() ? QString() : q.value(1).toString();
    q.close();
    return result;
}

QString notRegisteredMessage(Register reg)
{
    switch (reg) {
    case Register::Group:
        return u"Grupo do Bem não Cadastrado ou Inválido !!!"_s;
    case Register::Type:
        return u"Tipo não Cadastrado !!!"_s;
    case Register::Situation:
        return u"Situação não Cadastrada !!!"_s;
    case Register::Supplier:
        return u"Fornecedor não Cadastrado !!!"_s;
    case Register::Unit:
        break;
    }
    return u"Unidade não Cadastrada !!!"_s;
}

Account account(db::Connection &main, Chart chart, const QString &code)
{
    const QString c = code.trimmed();
    Account a;
    // groupHeading depends only on the fifth and sixth characters. For example, "3310001" gives
    // "00", so it is true. It is set even for codes that are not asset accounts.
    a.groupHeading = c.mid(4, 2) == u"00";
    const bool assetAccount =
        chart == Chart::Conpla ? (c.startsWith(u"331") || c.startsWith(u"3342")) : c.startsWith(u"142");
    if (!assetAccount)
        return a;
    const QString sql = chart == Chart::Conpla
        ? u"select 1 as found, titco from conpla where balco= cast(:balco as varchar(40))"_s
        : u"select 1 as found, titco from conpla_tce where balco= cast(:balco as varchar(40))"_s;
    db::Query q(main, sql);
    q.bind(u"balco"_s, c);
    q.execute();
    if (q.next())
        a.title = q.value(1).isNull() ? QString() : q.value(1).toString();
    q.close();
    return a;
}

std::optional<QDate> parseDate(const QString &text)
{
    // The pattern requires exactly two-digit day, two-digit month and four-digit year, so
    // "1/2/2024" fails. QDate then rejects impossible dates such as "31/02/2024".
    static const QRegularExpression form(u"^(\\d{2})/(\\d{2})/(\\d{4})$"_s);
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// Example: acquired 31/01/2024 plus 1 month gives "29/02/2024".
QString warrantyEnd(const QDate &acquired, int months)
{
    // addMonths keeps the day when it exists and takes the month's last day otherwise
    return acquired.addMonths(months).toString(u"dd/MM/yyyy"_s);
}

QVariant updatedValue(db::Connection &main, const QString &natur, const QString &chapa, const QVariant &acquired)
{
    // The newest 'R' movement is taken by DATA, with null dates last, then by the highest NUMERO
    // on equal dates.
    db::Query q(main,
                u"SELECT FIRST 1 1 AS FOUND, VALOR FROM MOVBEM WHERE NATUR = :natur AND BEM = :bem "
                "AND TIPO = 'R' ORDER BY DATA DESC NULLS LAST, NUMERO DESC"_s);
    q.bind(u"natur"_s, natur);
    q.bind(u"bem"_s, chapa);
    q.execute();
    // Without any 'R' movement the acquired value is returned unchanged. If that row's VALOR is
    // null, the null is returned.
    QVariant value = acquired;
    if (q.next())
        value = q.value(1);
    q.close();
    return value;
}

bool realEstateAccount(const QString &balco)
{
    // Codes shorter than four characters never match.
    return balco.left(4) == u"3312";
}

QByteArray photoBitmap(const QString &path, QString *error)
{
    QImageReader reader(path);
    // Auto-transform applies the image's orientation metadata before the size check.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    // On a read failure the message is written only when error is non-null, and the result is an
    // empty array.
    if (image.isNull()) {
        if (error)
            *error = u"O arquivo \""_s + path
                + u"\" não é uma imagem que possa ser lida.\rEscolha um arquivo de foto (JPG)."_s;
        return {};
    }
    // Scaling keeps the aspect ratio inside a kMaxPhotoSide square and only ever shrinks the
    // image; smaller images keep their size.
    if (image.width() > kMaxPhotoSide || image.height() > kMaxPhotoSide)
        image = image.scaled(kMaxPhotoSide, kMaxPhotoSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes into bytes, so the returned array holds the BMP encoding.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

} // namespace assets::checks

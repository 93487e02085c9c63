// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "YearAdjust.h"

#include "Dados_Log.h"
#include "db/Connection.h"
#include "db/MultiTransaction.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "funcoes.h"
#include "text/Formats.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace yearend {

namespace {

const QString kSelect =
    u"select cadpat.natur, cadpat.chapa, cadpat.datae, cadpat.codlo, a.nouni as uniorig, cadpat.desdo, b.noset as "
    "suborig, cadpat.codlo_atual, c.nouni as uniatu, cadpat.desdo_atual, d.noset as subatu, cadpat.codif, "
    "desfor.nome, cadpat.discr, cadpat.vato1, cadpat.vato2, cadpat.vato3 from CADPAT left join cadpatg on "
    "cadpat.natur=cadpatg.natur left join cadpatd a on cadpat.codlo=a.codlo left join cadpats b on "
    "cadpat.codlo=b.codlo and cadpat.desdo=b.desdo left join cadpatd c on cadpat.codlo_atual=c.codlo left join "
    "cadpats d on cadpat.codlo_atual=d.codlo and cadpat.desdo_atual=d.desdo left join desfor on "
    "cadpat.codif=desfor.codif  where cadpat.natur is not null"_s;

/// A null text stays a null parameter (a null QString in a QVariant would not).
QVariant textParam(const QString &s)
{
    return s.isNull() ? QVariant() : QVariant(s);
}

// Removes the mask's '/', '_' and '.' characters, so an untouched mask or one holding only blanks
// counts as no date.
bool blankDate(const QString &text)
{
    QString rest = text;
    rest.remove(u'/').remove(u'_').remove(u'.');
    return rest.trimmed().isEmpty();
}

// A blank text means no bound on that side; any other text must parse, and the refusal names the
// edit in @p focus so it can be the one that gets the focus.
std::optional<QDate> typedDate(const QString &text, const QString &focus)
{
    if (blankDate(text))
        return std::nullopt;
    bool ok = false;
    const std::optional<QDate> date = formats::parseDate(text, &ok);
    if (!ok || !date)
        throw AdjustRefused(u"'%1' não é uma data válida"_s.arg(text.trimmed()), focus);
    return date;
}

// A missing or null value counts as 0.0, so in valuesDiffer a null VATO and a zero VATO compare
// equal.
double number(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
}

/// The locations, description and keys of @p p, the key last.
QString where(const AssetRow &p)
{
    using db::SqlText::quote;
    // Builds only the key condition, with quoted literals; within this file it is used just for
    // the audit texts, while the executed statements bind the keys instead.
    return u" WHERE NATUR = "_s + quote(p.natur) + u" AND CHAPA = "_s + quote(p.chapa);
}

/// Runs @p sql with @p params on the asset of @p previous in the current
/// year, with the audit entry @p text, in one transaction over both databases.
void update(db::Connection &current, TdmLog &log, const QString &user, const AssetRow &previous, const QString &sql,
            db::Params params, const QString &text)
{
    // Checked before the transaction starts, so an unavailable log opens nothing on either
    // database.
    if (!log.isPrepared())
        throw AppError(u"O banco de dados de LOG não está disponível."_s);
    // The keys go after the caller's parameters because the WHERE clause is appended after the
    // caller's SET list.
    params.append({u"NATUR"_s, previous.natur});
    params.append({u"CHAPA"_s, previous.chapa});
    // Commit is reached only after the update has hit a row and the log entry is written, so the
    // change and its audit entry go together.
    db::MultiTransaction transaction({&current, &log.BDLog});
    // Zero affected rows means the current year has no row with this NATUR/CHAPA; the throw comes
    // before the log message, so no audit entry is written.
    if (current.execute(sql + u" WHERE NATUR = :NATUR AND CHAPA = :CHAPA"_s, params) == 0)
        throw AdjustRefused(noCounterpartText());
    log.message(user, text, acSql);
    transaction.commit();
}

} // namespace

QString noCounterpartText()
{
    return u"Bem não encontrado no outro exercício"_s;
}

// A plate such as "12/345" passes: two parts, sizes 2 and 3, all digits. "1/2/3" fails on the part
// count, and an empty part fails the digit match; the parts are then zero-padded to widths 3 and
// 6.
QPair<QString, QString> plateKey(const QString &typed)
{
    const QStringList parts = typed.split(u'/');
    static const QRegularExpression digits(u"^[0-9]+$"_s);
    const QString group = parts.value(0).trimmed(), plate = parts.value(1).trimmed();
    if (parts.size() != 2 || group.size() > 3 || plate.size() > 6 || !digits.match(group).hasMatch()
        || !digits.match(plate).hasMatch())
        throw AdjustRefused(u"Chapa inválida: %1 (use GGG/CCCCCC)"_s.arg(typed.trimmed()), u"MaskEdit1"_s);
    return {zeroPad(group, 3), zeroPad(plate, 6)};
}

QList<AssetRow> listAssets(db::Connection &year, const AssetFilter &filter)
{
    QString sql = kSelect;
    db::Params params;
    const QString plate = filter.plate.trimmed();
    // A lone "/" is what the plate mask holds when nothing was typed, so it selects every plate.
    if (!plate.isEmpty() && plate != u"/"_s) {
        const auto [natur, chapa] = plateKey(plate);
        sql += u" and cadpat.natur = :NATUR and cadpat.chapa = :CHAPA"_s;
        params.append({u"NATUR"_s, natur});
        params.append({u"CHAPA"_s, chapa});
    }
    // The plate is checked first, so a bad plate is refused before any date is looked at.
    const std::optional<QDate> from = typedDate(filter.from, u"EvDateEdit1"_s);
    const std::optional<QDate> to = typedDate(filter.to, u"EvDateEdit2"_s);
    if (from) {
        sql += u" and cadpat.datae >= :DE"_s;
        params.append({u"DE"_s, QDateTime(*from, QTime(0, 0))});
    }
    if (to) {
        // the whole last day
        sql += u" and cadpat.datae < :ATE"_s;
        // The end bound is exclusive at midnight of the next day, so for an end day D a datae of D
        // at 23:59 still matches.
        params.append({u"ATE"_s, QDateTime(to->addDays(1), QTime(0, 0))});
    }
    sql += u" order by cadpat.datae desc, cadpat.natur, cadpat.chapa"_s;

    db::Query q(year, sql);
    q.bindAll(params);
    q.execute();
    QList<AssetRow> rows;
    while (q.next()) {
        AssetRow r;
        // The indices follow kSelect's column order; codif and the VATO columns stay QVariant so a
        // null survives.
        const auto text = [&q](int i) { return q.value(i).toString(); };
        r.natur = text(0);
        r.chapa = text(1);
        r.datae = q.value(2).toDateTime();
        r.codlo = text(3);
        r.uniorig = text(4);
        r.desdo = text(5);
        r.suborig = text(6);
        r.codloAtual = text(7);
        r.uniatu = text(8);
        r.desdoAtual = text(9);
        r.subatu = text(10);
        r.codif = q.value(11);
        r.nome = text(12);
        r.discr = text(13);
        r.vato1 = q.value(14);
        r.vato2 = q.value(15);
        r.vato3 = q.value(16);
        rows.append(std::move(r));
    }
    return rows;
}

QString Comparison::statusText() const
{
    // NoCounterpart, and any value outside the enum, fall through to the shared missing-asset
    // text.
    switch (status) {
    case Status::Same:
        return u"Informações Conferem"_s;
    case Status::DescriptionDiffers:
        return u"Informações Diferentes (Descrição)"_s;
    case Status::LocationDiffers:
        return u"Informações Diferentes (LOCAL)"_s;
    case Status::NoCounterpart:
        break;
    }
    return noCounterpartText();
}

bool valuesDiffer(const AssetRow &current, const AssetRow &previous)
{
    // Only VATO1 and VATO3 are compared; VATO2 is ignored. A null VATO1 against 0 is not a
    // difference.
    return number(current.vato1) != number(previous.vato1) || number(current.vato3) != number(previous.vato3);
}

Comparison compare(const AssetRow *current, const AssetRow *previous)
{
    Comparison c;
    // When either side is missing, the default is kept: NoCounterpart, no value difference, and an
    // empty previousValue.
    if (!current || !previous)
        return c;
    c.status = Comparison::Status::Same;
    // The '.' becomes ',' for display, so 12.5 is shown as "12,5".
    c.previousValue = valueText(previous->vato3).replace(u'.', u',');
    if (current->discr != previous->discr)
        c.status = Comparison::Status::DescriptionDiffers;
    // This test comes after the description test, so when both differ the status is
    // LocationDiffers.
    if (current->desdo != previous->desdo || current->codlo != previous->codlo
        || current->desdoAtual != previous->desdoAtual || current->codloAtual != previous->codloAtual)
        c.status = Comparison::Status::LocationDiffers;
    c.valuesDiffer = valuesDiffer(*current, *previous);
    return c;
}

QHash<QString, qsizetype> indexByKey(const QList<AssetRow> &rows)
{
    QHash<QString, qsizetype> index;
    // With duplicate keys the last row's index wins.
    for (qsizetype i = 0; i < rows.size(); ++i)
        index.insert(rows[i].key(), i);
    return index;
}

std::optional<qsizetype> nextDifference(const QList<AssetRow> &current, const QHash<QString, qsizetype> &previousIndex,
                                        const QList<AssetRow> &previous, qsizetype start)
{
    // The scan starts at @p start and skips current rows that have no previous-year counterpart;
    // the first index whose values differ is returned.
    for (qsizetype i = start; i < current.size(); ++i) {
        const auto found = previousIndex.constFind(current[i].key());
        if (found != previousIndex.constEnd() && valuesDiffer(current[i], previous[*found]))
            return i;
    }
    return std::nullopt;
}

QString valueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // A null or missing value gives a null text rather than "0".
    return db::SqlText::number(value.toDouble());
}

QString recordStatement(const AssetRow &p)
{
    using db::SqlText::quote;
    // The CODIF assignment is left out when the supplier is null, which matches the statement
    // updateRecord executes.
    const QString supplier =
        p.codif.isNull() || !p.codif.isValid() ? QString() : u"CODIF = "_s + quote(p.codif.toString()) + u", "_s;
    return u"UPDATE CADPAT SET "_s + supplier + u"DISCR = "_s + quote(p.discr) + u", CODLO = "_s + quote(p.codlo)
        + u", CODLO_ATUAL = "_s + quote(p.codloAtual) + u", DESDO = "_s + quote(p.desdo) + u", DESDO_ATUAL = "_s
        + quote(p.desdoAtual) + where(p);
}

QString valuesStatement(const AssetRow &p)
{
    using db::SqlText::quote;
    // VATO2 is not part of the text, just as updateValues does not set it.
    return u"UPDATE CADPAT SET VATO1 = "_s + quote(valueText(p.vato1)) + u", VATO3 = "_s + quote(valueText(p.vato3))
        + where(p);
}

void updateRecord(db::Connection &current, TdmLog &log, const QString &user, const AssetRow &previous)
{
    QString sql = u"UPDATE CADPAT SET "_s;
    db::Params params;
    if (previous.codif.isValid() && !previous.codif.isNull()) {
        // without a supplier in the previous year the current one stays
        sql += u"CODIF = :CODIF, "_s;
        params.append({u"CODIF"_s, previous.codif});
    }
    sql += u"DISCR = :DISCR, CODLO = :CODLO, CODLO_ATUAL = :CODLO_ATUAL, DESDO = :DESDO, DESDO_ATUAL = :DESDO_ATUAL"_s;
    // textParam makes a null text bind as SQL NULL rather than as an empty string.
    params.append({u"DISCR"_s, textParam(previous.discr)});
    params.append({u"CODLO"_s, textParam(previous.codlo)});
    params.append({u"CODLO_ATUAL"_s, textParam(previous.codloAtual)});
    params.append({u"DESDO"_s, textParam(previous.desdo)});
    params.append({u"DESDO_ATUAL"_s, textParam(previous.desdoAtual)});
    // recordStatement is the literal form of this bound statement and is what the audit log keeps.
    update(current, log, user, previous, sql, params, recordStatement(previous));
}

void updateValues(db::Connection &current, TdmLog &log, const QString &user, const AssetRow &previous)
{
    // Only VATO1 and VATO3 are written; the parameters are the previous year's QVariants, so nulls
    // bind as NULL.
    update(current, log, user, previous, u"UPDATE CADPAT SET VATO1 = :VATO1, VATO3 = :VATO3"_s,
           {{u"VATO1"_s, previous.vato1}, {u"VATO3"_s, previous.vato3}}, valuesStatement(previous));
}

} // namespace yearend

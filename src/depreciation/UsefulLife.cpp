// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "UsefulLife.h"

#include "Dados_Log.h"
#include "db/Connection.h"
#include "db/MultiTransaction.h"
#include "db/Query.h"
#include "db/SqlText.h"

using namespace Qt::StringLiterals;

namespace depreciation {

namespace {

/// The asset accounts' code length (CONPLA.BALCO, PATR_VIDAUTIL.BALCO).
constexpr int kAccountLength = 6;

}

namespace {

// An absent life becomes a null QVariant, stored as NULL.
QVariant optionalMonths(const std::optional<int> &m)
{
    return m ? QVariant(*m) : QVariant();
}

// The same value written as SQL text, for the audit line only.
QString monthsSql(const std::optional<int> &m)
{
    return m ? db::SqlText::number(qlonglong(*m)) : u"NULL"_s;
}

QString flag(bool exempt)
{
    return exempt ? u"S"_s : u"N"_s;
}

/// Runs @p sql with @p params and writes @p auditText as one "SQL" entry,
/// both in one transaction over the year's database and its log.
qint64 write(db::Connection &main, TdmLog &log, const QString &sql, const db::Params &params, const QString &auditText,
             const QString &user)
{
    // Checked before anything is written, so a change is never made without its audit entry.
    if (!log.isPrepared())
        throw AppError(u"O banco de dados de LOG não está disponível."_s);
    // The row and the audit entry are committed together. If execute() or message() throws,
    // commit() is not reached.
    db::MultiTransaction transaction({&main, &log.BDLog});
    const qint64 rows = main.execute(sql, params);
    // An audit entry is written only when a row changed, so deleting an absent row leaves no entry
    // and makes the remove functions return false.
    if (rows > 0)
        log.message(user, auditText, acSql);
    transaction.commit();
    return rows;
}

} // namespace

int readMonths(const QString &text, const QString &focus)
{
    bool ok = false;
    // "12.5", "abc" and blank text all fail toInt(); zero and negatives are refused as well.
    const int months = text.trimmed().toInt(&ok);
    if (!ok || months <= 0)
        throw Refused(u"A vida útil deve ser um número inteiro de meses maior que zero."_s, focus);
    return months;
}

Decimal readResidual(const QString &text, const QString &focus)
{
    QString t = text.trimmed();
    // "10%" is read as "10".
    if (t.endsWith(u'%'))
        t.chop(1);
    if (t.trimmed().isEmpty())
        return Decimal();
    // The program's convention is tried first. The log's convention is tried only when the text
    // has no comma, so "2.5" can still be accepted.
    std::optional<Decimal> v = Decimal::parse(t, Decimal::Convention::Program);
    if (!v && !t.contains(u','))
        v = Decimal::parse(t, Decimal::Convention::Log);
    // Normalizing lets "12.50" pass as two places or fewer, while "12.345" is refused.
    if (!v || v->isNegative() || *v > Decimal::fromInt(100) || v->normalized().scale() > 2)
        throw Refused(u"O valor residual deve estar entre 0 e 100%."_s, focus);
    return *v;
}

QList<AccountLife> accounts(db::Connection &main)
{
    QList<AccountLife> rows;
    // The LEFT JOIN keeps a row whose account is missing from the chart; its title is then empty.
    db::Query q(main,
                u"SELECT V.BALCO, C.TITCO, V.MESES, V.RESIDUAL, V.NAODEPRECIA FROM PATR_VIDAUTIL V "
                "LEFT JOIN CONPLA C ON C.BALCO = V.BALCO ORDER BY V.BALCO"_s);
    q.execute();
    while (q.next()) {
        AccountLife r;
        r.balco = q.value(0).toString();
        r.titco = q.value(1).toString();
        if (!q.value(2).isNull())
            r.months = q.value(2).toInt();
        // A null residual reads as zero for an account, whereas an asset exception keeps it
        // absent, so that the account's value applies.
        r.residual = q.decimal(3).value_or(Decimal());
        r.exempt = q.value(4).toString() == u"S"_s;
        rows.append(r);
    }
    return rows;
}

QList<AssetLife> assetExceptions(db::Connection &main)
{
    QList<AssetLife> rows;
    db::Query q(main,
                u"SELECT NATUR, CHAPA, MESES, RESIDUAL, NAODEPRECIA FROM PATR_VIDAUTIL_BEM ORDER BY NATUR, CHAPA"_s);
    q.execute();
    while (q.next()) {
        AssetLife r;
        r.natur = q.value(0).toString();
        r.chapa = q.value(1).toString();
        if (!q.value(2).isNull())
            r.months = q.value(2).toInt();
        r.residual = q.decimal(3);
        r.exempt = q.value(4).toString() == u"S"_s;
        rows.append(r);
    }
    return rows;
}

void saveAccount(db::Connection &main, TdmLog &log, const AccountLife &row, const QString &user)
{
    // a code longer than the chart's is not in it (and is never handed to the engine to say so)
    if (row.balco.size() > kAccountLength
        || !main.scalar(u"SELECT 1 FROM CONPLA WHERE BALCO = :B"_s, {{u"B"_s, row.balco}}).isValid())
        throw Refused(u"Conta não cadastrada no plano de contas: %1"_s.arg(row.balco), u"EditBalco"_s);
    // An exempt account may have no life; a depreciated one must have one.
    if (!row.exempt && (!row.months || *row.months <= 0))
        throw Refused(u"A vida útil deve ser um número inteiro de meses maior que zero."_s, u"EditMeses"_s);
    // An exempt account that does have a life still needs it above zero.
    if (row.months && *row.months <= 0)
        throw Refused(u"A vida útil deve ser um número inteiro de meses maior que zero."_s, u"EditMeses"_s);
    if (row.residual.isNegative() || row.residual > Decimal::fromInt(100))
        throw Refused(u"O valor residual deve estar entre 0 e 100%."_s, u"EditResidual"_s);
    using namespace db;
    // The audit text repeats the statement with its values written inline, while the statement
    // actually executed uses bound parameters.
    const QString audit = u"UPDATE OR INSERT INTO PATR_VIDAUTIL (BALCO, MESES, RESIDUAL, NAODEPRECIA) VALUES ("_s
        + SqlText::quote(row.balco) + u", "_s + monthsSql(row.months) + u", "_s + SqlText::number(row.residual, 2)
        + u", "_s + SqlText::quote(flag(row.exempt)) + u") MATCHING (BALCO)"_s;
    write(main, log,
          u"UPDATE OR INSERT INTO PATR_VIDAUTIL (BALCO, MESES, RESIDUAL, NAODEPRECIA) "
          "VALUES (:BALCO, :MESES, :RESIDUAL, :NAODEPRECIA) MATCHING (BALCO)"_s,
          {{u"BALCO"_s, row.balco},
           {u"MESES"_s, optionalMonths(row.months)},
           {u"RESIDUAL"_s, QVariant::fromValue(row.residual)},
           {u"NAODEPRECIA"_s, flag(row.exempt)}},
          audit, user);
}

bool removeAccount(db::Connection &main, TdmLog &log, const QString &balco, const QString &user)
{
    // A code longer than the chart's cannot have a row, so false is returned without a query.
    if (balco.size() > kAccountLength)
        return false;
    return write(main, log, u"DELETE FROM PATR_VIDAUTIL WHERE BALCO = :BALCO"_s, {{u"BALCO"_s, balco}},
                 u"DELETE FROM PATR_VIDAUTIL WHERE BALCO = "_s + db::SqlText::quote(balco), user)
        > 0;
}

void saveAsset(db::Connection &main, TdmLog &log, const AssetLife &row, const QString &user)
{
    // The exception is refused unless the asset is registered in CADPAT under the same group and
    // plate.
    if (!main.scalar(u"SELECT 1 FROM CADPAT WHERE NATUR = :N AND CHAPA = :C"_s,
                     {{u"N"_s, row.natur}, {u"C"_s, row.chapa}})
             .isValid())
        throw Refused(u"Bem não Cadastrado !!!"_s, u"EditChapa"_s);
    if (row.months && *row.months <= 0)
        throw Refused(u"A vida útil deve ser um número inteiro de meses maior que zero."_s, u"EditMeses"_s);
    // An absent residual passes unchecked and is stored as NULL.
    if (row.residual && (row.residual->isNegative() || *row.residual > Decimal::fromInt(100)))
        throw Refused(u"O valor residual deve estar entre 0 e 100%."_s, u"EditResidual"_s);
    using namespace db;
    const QString audit =
        u"UPDATE OR INSERT INTO PATR_VIDAUTIL_BEM (NATUR, CHAPA, MESES, RESIDUAL, NAODEPRECIA) VALUES ("_s
        + SqlText::quote(row.natur) + u", "_s + SqlText::quote(row.chapa) + u", "_s + monthsSql(row.months) + u", "_s
        + (row.residual ? SqlText::number(*row.residual, 2) : u"NULL"_s) + u", "_s + SqlText::quote(flag(row.exempt))
        + u") MATCHING (NATUR, CHAPA)"_s;
    write(main, log,
          u"UPDATE OR INSERT INTO PATR_VIDAUTIL_BEM (NATUR, CHAPA, MESES, RESIDUAL, NAODEPRECIA) "
          "VALUES (:NATUR, :CHAPA, :MESES, :RESIDUAL, :NAODEPRECIA) MATCHING (NATUR, CHAPA)"_s,
          {{u"NATUR"_s, row.natur},
           {u"CHAPA"_s, row.chapa},
           {u"MESES"_s, optionalMonths(row.months)},
           {u"RESIDUAL"_s, row.residual ? QVariant::fromValue(*row.residual) : QVariant()},
           {u"NAODEPRECIA"_s, flag(row.exempt)}},
          audit, user);
}

// No length check here: the delete runs for any group and plate.
bool removeAsset(db::Connection &main, TdmLog &log, const QString &natur, const QString &chapa, const QString &user)
{
    return write(main, log, u"DELETE FROM PATR_VIDAUTIL_BEM WHERE NATUR = :NATUR AND CHAPA = :CHAPA"_s,
                 {{u"NATUR"_s, natur}, {u"CHAPA"_s, chapa}},
                 u"DELETE FROM PATR_VIDAUTIL_BEM WHERE NATUR = "_s + db::SqlText::quote(natur) + u" AND CHAPA = "_s
                     + db::SqlText::quote(chapa),
                 user)
        > 0;
}

} // namespace depreciation

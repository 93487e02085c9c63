// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Register.h"

#include "db/Connection.h"
#include "db/Query.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace depreciation {

namespace {

// The account's life is joined through BALCO and the asset's own exception through NATUR and
// CHAPA. Both are left joins, so an asset with neither still appears with null life columns. The
// select list must stay in the order of Column.
const QString kAssets =
    u"SELECT P.NATUR, P.CHAPA, P.DISCR, P.BALCO, P.DATAE, P.VATO1, P.VATO3, P.DTLAN, P.DTPAG, "
    "V.MESES, V.RESIDUAL, V.NAODEPRECIA, E.MESES AS E_MESES, E.RESIDUAL AS E_RESIDUAL, E.NAODEPRECIA AS E_NAODEPRECIA "
    "FROM CADPAT P LEFT JOIN PATR_VIDAUTIL V ON V.BALCO = P.BALCO "
    "LEFT JOIN PATR_VIDAUTIL_BEM E ON E.NATUR = P.NATUR AND E.CHAPA = P.CHAPA"_s;

// Revaluation movements are those of type 'R'. BEM holds the plate, and that is matched against
// CHAPA.
const QString kRevaluations = u"SELECT M.NATUR, M.BEM, M.DATA, M.VALOR FROM MOVBEM M WHERE M.TIPO = 'R'"_s;

// These are the positions of the columns in kAssets' select list, so both must be reordered
// together.
enum Column {
    cNatur,
    cChapa,
    cDiscr,
    cBalco,
    cDatae,
    cVato1,
    cVato3,
    cDtlan,
    cDtpag,
    cMeses,
    cResidual,
    cNaoDeprecia,
    cEMeses,
    cEResidual,
    cENaoDeprecia
};

std::optional<Life> lifeOf(const db::Query &q)
{
    // A non-null NAODEPRECIA is the sign that the joined row exists. The asset's own row decides
    // exemption outright, even when it says 'N' and the account says 'S'.
    const bool hasAccount = !q.value(cNaoDeprecia).isNull();
    const bool hasOwn = !q.value(cENaoDeprecia).isNull();
    Life life;
    life.exempt =
        hasOwn ? q.value(cENaoDeprecia).toString() == u"S"_s : hasAccount && q.value(cNaoDeprecia).toString() == u"S"_s;
    if (life.exempt)
        return life;
    // Months come from the asset's own row when it has them, and otherwise from the account's row.
    // For example, an own row with MESES null on an account with 60 months gives 60. A null or
    // non-positive value leaves the asset with no life.
    const QVariant months = hasOwn && !q.value(cEMeses).isNull() ? q.value(cEMeses) : q.value(cMeses);
    if (months.isNull() || months.toInt() <= 0)
        return std::nullopt; // never guessed
    life.months = months.toInt();
    // The residual is also the asset's own value first, then the account's, and zero when neither
    // has one.
    std::optional<Decimal> residual = hasOwn ? q.decimal(cEResidual) : std::nullopt;
    if (!residual)
        residual = q.decimal(cResidual);
    life.residual = residual.value_or(Decimal());
    return life;
}

} // namespace

QList<Asset> readRegister(db::Connection &main, const QString &natur, const QString &chapa)
{
    // Giving either key switches both queries to a single asset, and both parameters are bound.
    const bool one = !natur.isEmpty() || !chapa.isEmpty();
    const db::Params key{{u"NATUR"_s, natur}, {u"CHAPA"_s, chapa}};

    QHash<QString, QList<Revaluation>> revaluations;
    {
        db::Query q(main,
                    kRevaluations + (one ? u" AND M.NATUR = :NATUR AND M.BEM = :CHAPA"_s : QString())
                        + u" ORDER BY M.NATUR, M.BEM, M.DATA, M.NUMERO"_s);
        if (one)
            q.bindAll(key);
        q.execute();
        while (q.next())
            revaluations[q.value(0).toString() + u'/' + q.value(1).toString()].append(
                {q.value(2).toDate(), q.decimal(3).value_or(Decimal())});
    }

    QList<Asset> assets;
    db::Query q(main,
                kAssets + (one ? u" WHERE P.NATUR = :NATUR AND P.CHAPA = :CHAPA"_s : QString())
                    + u" ORDER BY P.NATUR, P.CHAPA"_s);
    if (one)
        q.bindAll(key);
    q.execute();
    while (q.next()) {
        Asset a;
        a.natur = q.value(cNatur).toString();
        a.chapa = q.value(cChapa).toString();
        a.discr = q.value(cDiscr).toString();
        a.balco = q.value(cBalco).toString();
        a.facts.acquired = q.value(cDatae).toDate();
        a.facts.value = cents(q.decimal(cVato1).value_or(Decimal()));
        if (!q.value(cDtpag).isNull())
            a.facts.writtenOff = q.value(cDtpag).toDate();
        // take removes each asset's list from the hash as that asset is read.
        a.facts.revaluations = revaluations.take(a.key());
        for (Revaluation &r : a.facts.revaluations)
            r.value = cents(r.value);
        // a revaluation of an earlier year kept on the asset itself
        const QDate dtlan = q.value(cDtlan).toDate();
        // The value carried on the asset counts only when no movement has the same date.
        // stable_sort then puts it in date order without swapping equal dates, which valueAt
        // relies on when it keeps the last match.
        if (dtlan.isValid()) {
            const bool moved = std::any_of(a.facts.revaluations.cbegin(), a.facts.revaluations.cend(),
                                           [&dtlan](const Revaluation &r) { return r.date == dtlan; });
            if (!moved) {
                a.facts.revaluations.append({dtlan, cents(q.decimal(cVato3).value_or(Decimal()))});
                std::stable_sort(a.facts.revaluations.begin(), a.facts.revaluations.end(),
                                 [](const Revaluation &x, const Revaluation &y) { return x.date < y.date; });
            }
        }
        a.life = lifeOf(q);
        assets.append(std::move(a));
    }
    return assets;
}

} // namespace depreciation

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "RollForward.h"

#include "UsefulLife.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <QHash>
#include <QMap>

using namespace Qt::StringLiterals;

namespace depreciation {

namespace {

/// Per asset: its latest row up to :ATE and the sum of its amounts from :DE.
const QString kStored =
    u"SELECT D.NATUR, D.CHAPA, D.COMPETENCIA, D.ACUMULADA, G.PERIODO FROM (SELECT NATUR, CHAPA, "
    "MAX(COMPETENCIA) AS ULTIMA, SUM(IIF(COMPETENCIA >= :DE, VALOR, 0)) AS PERIODO FROM PATR_DEPRECIACAO "
    "WHERE COMPETENCIA <= :ATE%1 GROUP BY NATUR, CHAPA) G JOIN PATR_DEPRECIACAO D ON D.NATUR = G.NATUR AND "
    "D.CHAPA = G.CHAPA AND D.COMPETENCIA = G.ULTIMA"_s;

// An asset with no acquisition date counts as held from the beginning. A write-off takes effect on
// its own day: an asset written off on @p day is not held on @p day.
bool heldAt(const AssetFacts &a, const QDate &day)
{
    if (a.acquired.isValid() && a.acquired > day)
        return false;
    return !(a.writtenOff && *a.writtenOff <= day);
}

/// The value the asset's latest revaluation up to @p day set, else its acquisition value.
Decimal valueAt(const AssetFacts &a, const QDate &day)
{
    // The list is sorted by date, so the last revaluation dated on or before @p day wins.
    Decimal v = a.value;
    for (const Revaluation &r : a.revaluations)
        if (r.date <= day)
            v = r.value;
    return v;
}

bool allZero(const Figures &f)
{
    // net is left out of the check, since it is derived from closing and accumulated.
    return f.opening.isZero() && f.additions.isZero() && f.writeOffs.isZero() && f.revaluationUp.isZero()
        && f.revaluationDown.isZero() && f.depreciation.isZero() && f.accumulated.isZero() && f.closing.isZero();
}

} // namespace

Figures &Figures::operator+=(const Figures &o)
{
    opening += o.opening;
    additions += o.additions;
    writeOffs += o.writeOffs;
    revaluationUp += o.revaluationUp;
    revaluationDown += o.revaluationDown;
    depreciation += o.depreciation;
    accumulated += o.accumulated;
    closing += o.closing;
    net += o.net;
    return *this;
}

bool Figures::ties() const
{
    // Example: opening 1000, revaluation up 200, no additions, write-offs or revaluation down. The
    // line ties when closing is 1200 and net equals 1200 less accumulated.
    return closing == opening + additions - writeOffs + revaluationUp - revaluationDown && net == closing - accumulated;
}

Stored storedRow(db::Connection &main, const QString &natur, const QString &chapa, Month upTo,
                 std::optional<Month> from)
{
    Stored s;
    db::Query q(main, kStored.arg(u" AND NATUR = :NATUR AND CHAPA = :CHAPA"_s));
    // Without @p from, DE is the month after @p upTo. No row can fall on or after it, so period is
    // zero. month is set only when the asset has a row up to @p upTo.
    q.bindAll({{u"DE"_s, firstDay(from.value_or(upTo + 1))},
               {u"ATE"_s, firstDay(upTo)},
               {u"NATUR"_s, natur},
               {u"CHAPA"_s, chapa}});
    q.execute();
    if (q.next()) {
        s.month = monthOf(q.value(2).toDate());
        s.accumulated = q.decimal(3).value_or(Decimal());
        s.period = q.decimal(4).value_or(Decimal());
    }
    return s;
}

Decimal grossAt(const AssetFacts &asset, const QDate &day)
{
    return heldAt(asset, day) ? valueAt(asset, day) : Decimal();
}

Position position(const Asset &asset, const QDate &day, const Stored &stored)
{
    Position p;
    p.gross = grossAt(asset.facts, day);
    p.depreciatedRow = stored.month.has_value();
    // No stored row, or an asset not held on @p day, leaves accumulated at zero.
    if (!stored.month || !heldAt(asset.facts, day))
        return p;
    // A revaluation up to @p day in or after the month of the stored row starts a new base. For
    // example, a stored row for March and a revaluation in March give accumulated zero.
    for (const Revaluation &r : asset.facts.revaluations)
        if (r.date <= day && monthOf(r.date) >= *stored.month)
            return p; // a new base: nothing accumulated on it yet
    p.accumulated = stored.accumulated;
    return p;
}

Figures movements(const AssetFacts &a, const QDate &from, const QDate &to)
{
    Figures f;
    // Opening is the gross value on the day before the period starts, and g follows the gross
    // value through the period's events.
    f.opening = grossAt(a, from.addDays(-1));
    Decimal g = f.opening;
    // An acquisition inside the period adds its value as of the acquisition day, which includes a
    // revaluation on that same day. An asset written off before it was acquired adds nothing.
    if (a.acquired.isValid() && a.acquired >= from && a.acquired <= to
        && !(a.writtenOff && *a.writtenOff < a.acquired)) {
        g = valueAt(a, a.acquired);
        f.additions = g;
    }
    for (const Revaluation &r : a.revaluations) {
        if (r.date < from || r.date > to)
            continue;
        if (a.acquired.isValid() && r.date <= a.acquired)
            continue; // part of the acquisition's value
        if (a.writtenOff && *a.writtenOff < r.date)
            continue; // no longer held
        // Each revaluation moves gross from g to its value. Example: opening 1000 and a
        // revaluation to 800 give 200 down and set g to 800.
        const Decimal delta = r.value - g;
        if (delta.isNegative())
            f.revaluationDown -= delta;
        else
            f.revaluationUp += delta;
        g = r.value;
    }
    // A write-off in the period removes the running gross. Continuing the example, a later
    // write-off takes off 800, so 1000 − 800 − 200 = 0, which matches closing.
    if (a.writtenOff && *a.writtenOff >= from && *a.writtenOff <= to
        && (!a.acquired.isValid() || a.acquired <= *a.writtenOff))
        f.writeOffs = g;
    f.closing = grossAt(a, to);
    return f;
}

bool RollForward::ties() const
{
    // Every asset line, every account line and the total must each tie.
    for (const AssetLine &l : assets)
        if (!l.figures.ties())
            return false;
    for (const AccountLine &l : accounts)
        if (!l.figures.ties())
            return false;
    return total.ties();
}

QString RollForward::tieText() const
{
    const QString rule = u"Saldo final = saldo inicial + incorporações − baixas ± reavaliações; "
                         "valor líquido = saldo final − depreciação acumulada: "_s;
    if (ties())
        return rule + u"CONFERE."_s;
    // The gap reported uses only the total's figures and only the closing-balance part of the
    // rule.
    const Decimal gap =
        total.opening + total.additions - total.writeOffs + total.revaluationUp - total.revaluationDown - total.closing;
    return rule + u"NÃO CONFERE (diferença no saldo final: %1)."_s.arg(gap.toString(Decimal::Convention::Program, 2));
}

QString RollForward::periodText() const
{
    return monthText(from) + u" a "_s + monthText(to);
}

void checkPeriod(Month from, Month to, int fiscalYear)
{
    // An inverted period is refused before the year is checked. Both ends must then fall in the
    // fiscal year.
    if (from > to)
        throw Refused(u"O mês inicial do período é posterior ao final."_s, u"EditDe"_s);
    if (firstDay(from).year() != fiscalYear || firstDay(to).year() != fiscalYear)
        throw Refused(u"O período deve estar dentro do exercício %1."_s.arg(fiscalYear), u"EditDe"_s);
}

RollForward rollForward(db::Connection &main, Month from, Month to, int fiscalYear)
{
    checkPeriod(from, to, fiscalYear);
    RollForward rf;
    rf.from = from;
    rf.to = to;

    QHash<QString, Stored> stored;
    {
        // A single query fetches the stored rows of every asset, keyed "group/plate" as Asset::key
        // is. Each row carries the latest row up to @p to and the amounts summed from @p from.
        db::Query q(main, kStored.arg(QString()));
        q.bindAll({{u"DE"_s, firstDay(from)}, {u"ATE"_s, firstDay(to)}});
        q.execute();
        while (q.next())
            stored.insert(
                q.value(0).toString() + u'/' + q.value(1).toString(),
                {monthOf(q.value(2).toDate()), q.decimal(3).value_or(Decimal()), q.decimal(4).value_or(Decimal())});
    }
    QHash<QString, QString> titles;
    {
        // An account missing from CONPLA ends up with an empty title.
        db::Query q(main, u"SELECT BALCO, TITCO FROM CONPLA"_s);
        q.execute();
        while (q.next())
            titles.insert(q.value(0).toString(), q.value(1).toString());
    }

    const QDate first = firstDay(from);
    const QDate last = lastDay(to);
    QMap<QString, Figures> perAccount;
    for (const Asset &a : readRegister(main)) {
        const Stored s = stored.value(a.key());
        Figures f = movements(a.facts, first, last);
        // Depreciation is the sum of the period's stored amounts. Accumulated comes from position
        // at the last day, so a revaluation in the period resets it to zero.
        f.depreciation = s.period;
        f.accumulated = position(a, last, s).accumulated;
        f.net = f.closing - f.accumulated;
        // An asset with every figure zero, for example one written off before the period began,
        // gives no line and adds nothing to its account or the total.
        if (allZero(f))
            continue;
        rf.assets.append({a.natur, a.chapa, a.discr, a.balco, f});
        perAccount[a.balco] += f;
        rf.total += f;
    }
    // Account lines come out in ascending BALCO order, because QMap keeps its keys sorted.
    for (auto it = perAccount.cbegin(); it != perAccount.cend(); ++it)
        rf.accounts.append({it.key(), titles.value(it.key()), it.value()});
    return rf;
}

} // namespace depreciation

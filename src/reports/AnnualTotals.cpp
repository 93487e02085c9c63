// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "AnnualTotals.h"

#include "AssetList.h"
#include "Cents.h"
#include "EntityHeading.h"
#include "UserLayout.h"
#include "db/Query.h"
#include "report/Report.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

// Layout positions below are written in inches and converted to millimetres, e.g. 1.81 in becomes
// 45.974 mm.
constexpr double kMmPerInch = 25.4;

/// The structure rows: the summary accounts of the asset section of the chart.
const QString kStructure = u"union all "
                           "select conpla.balco, conpla.titco,CAST('' AS VARCHAR(30)), CAST(0 AS NUMERIC(18,2)) "
                           "from conpla "
                           "where (substring(conpla.balco from 5 for 2)='00') and "
                           "      (conpla.balco like '331%' or conpla.balco like '3342%') "_s;
// The same structure rows as kStructure with one more empty text column, so that they match the
// five columns of the written-off statement (BALCO, TITCO, TIPO1, TIPO, TOTAL) in the union.
const QString kWrittenOffStructure =
    u"union all "
    "select conpla.balco, conpla.titco,CAST('' AS VARCHAR(30)),CAST('' AS VARCHAR(50)), CAST(0 AS NUMERIC(18,2)) "
    "from conpla "
    "where (substring(conpla.balco from 5 for 2)='00') and "
    "      (conpla.balco like '331%' or conpla.balco like '3342%') "_s;

// A blank text gives no bound. Otherwise the trimmed text must be exactly four characters and
// parse as an integer: " 2007 " gives 2007, while "07" or "20a7" throws CriteriaRefused naming the
// edit in @p field.
std::optional<int> year(const QString &text, const QString &field)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int y = t.toInt(&ok);
    if (!ok || t.size() != 4)
        throw CriteriaRefused(u"'%1' não é um ano válido: informe os quatro dígitos do exercício"_s.arg(t), field);
    return y;
}

} // namespace

// Compares 0-based indexes 4 and 5: "33110000" is a summary account, while "33110100" is not. A
// text shorter than five characters yields an empty part and counts as not summary.
bool summaryAccount(const QString &balco)
{
    return balco.mid(4, 2) == u"00"_s;
}

// Both bounds are inclusive, and each one is bound only when it was typed. Acquired assets are
// filtered by their entry date (datae); written-off assets are filtered by their write-off date
// (DTPAG).
TotalsStatement annualTotalsStatement(const TotalsCriteria &c)
{
    TotalsStatement s;
    const std::optional<int> from = year(c.fromYear, u"MaskEdit1"_s);
    const std::optional<int> to = year(c.toYear, u"MaskEdit2"_s);
    const QString column = c.kind == TotalsKind::Acquired ? u"cadpat.datae"_s : u"CADPAT.DTPAG"_s;
    QStringList conditions;
    if (from) {
        conditions << u" extract(year from %1)>= :ANO1"_s.arg(column);
        s.params.append({u"ANO1"_s, *from});
    }
    if (to) {
        conditions << u" extract(year from %1)<= :ANO2"_s.arg(column);
        s.params.append({u"ANO2"_s, *to});
    }
    // Each asset's value is taken to cents and summed per account and origin
    // (or write-off type) in one pass over CADPAT; the accounts' titles and
    // the types' names are joined to those few sums afterwards.
    QString where;
    // The first condition opens with WHERE and the second with AND; with no years typed, every
    // asset is summed.
    for (qsizetype i = 0; i < conditions.size(); ++i)
        where += (i == 0 ? u" WHERE "_s : u" AND "_s) + conditions[i];
    const QString total = u"Sum("_s + centsSql(u"cadpat.vato3"_s) + u") TOTAL"_s;
    // The inner query still groups 'C', NULL and '' separately, but the outer "group by ..., 3"
    // groups by the TIPO column, so those rows merge into a single COMPRA line per account.
    if (c.kind == TotalsKind::Acquired) {
        // no origin and an empty one count as purchases; any other origin is in neither line
        s.sql = u"select t.balco, conpla.titco, "
                "CAST(CASE WHEN t.orig = 'D' THEN 'DOAÇÃO' ELSE 'COMPRA' END AS VARCHAR(30)) TIPO, "
                "Sum(t.total) TOTAL from (select cadpat.balco, cadpat.orig, "_s
            + total + u" from cadpat"_s + where
            + u" group by cadpat.balco, cadpat.orig) t "
              "left join conpla on t.balco=conpla.balco "
              "WHERE (t.ORIG='C' OR t.ORIG='D' OR t.ORIG IS NULL OR t.ORIG='') "
              "group by t.balco, conpla.titco, 3 "_s
            + kStructure;
    } else {
        // No outer grouping is done here: there is one row per account and write-off code. TIPO1
        // carries the code and TIPO its cadbai description, which is null when the code has no
        // cadbai row.
        s.sql = u"select t.balco, conpla.titco, CAST(t.baixa AS VARCHAR(30)) TIPO1, "
                "CAST(cadbai.descricao AS VARCHAR(50)) TIPO, t.total TOTAL from (select cadpat.balco, cadpat.baixa, "_s
            + total + u" from cadpat"_s + where
            + u" group by cadpat.balco, cadpat.baixa) t "
              "left join conpla on t.balco=conpla.balco left join cadbai on cadbai.codigo=t.baixa "_s
            + kWrittenOffStructure;
    }
    return s;
}

QString yearLabel(const TotalsCriteria &c)
{
    const QString from = c.fromYear.trimmed(), to = c.toYear.trimmed();
    if (!from.isEmpty() && !to.isEmpty())
        return u"Exercício: "_s + from + u" à "_s + to;
    if (!from.isEmpty())
        return u"Exercício: Apartir de "_s + from;
    if (!to.isEmpty())
        return u"Exercício: Até "_s + to;
    return u"Exercício: Todos"_s;
}

AnnualTotals::AnnualTotals(db::Connection &main)
    : m_main(main)
{ }

AnnualTotals::~AnnualTotals() = default;

report::Layout AnnualTotals::builtIn()
{
    return UserLayout::builtIn(u":/layouts/reltotal.json"_s);
}

// The statement is built before m_criteria is assigned, so a refused year throws with the previous
// criteria and rows left untouched.
void AnnualTotals::open(const TotalsCriteria &criteria)
{
    const TotalsStatement s = annualTotalsStatement(criteria);
    m_criteria = criteria;
    db::Query q(m_main, s.sql);
    q.bindAll(s.params);
    q.execute();
    const int balco = q.columnIndex(u"BALCO"_s), titco = q.columnIndex(u"TITCO"_s), tipo = q.columnIndex(u"TIPO"_s),
              total = q.columnIndex(u"TOTAL"_s);
    QList<QVariantList> rows;
    while (q.next()) {
        // A null sum becomes an invalid QVariant; any other sum becomes exact decimal text, so no
        // binary rounding reaches the report.
        const std::optional<Decimal> sum = q.decimal(total);
        rows.append({q.value(balco), q.value(titco), q.value(tipo),
                     sum ? QVariant(sum->toString(Decimal::Convention::Log)) : QVariant()});
    }
    // "balco;tipo": an empty key before any other
    std::stable_sort(rows.begin(), rows.end(), [](const QVariantList &a, const QVariantList &b) {
        // Within one account the empty TIPO of the structure row comes first, then COMPRA before
        // DOAÇÃO (ordinal comparison). The stable sort keeps database order for rows with equal
        // keys.
        const int byAccount = QString::compare(a[0].toString(), b[0].toString());
        if (byAccount != 0)
            return byAccount < 0;
        return QString::compare(a[2].toString(), b[2].toString()) < 0;
    });
    // rows() and report() read this object, so open() must run before either of them.
    m_rows = std::make_unique<report::MemoryRowSource>(QStringList{u"BALCO"_s, u"TITCO"_s, u"TIPO"_s, u"TOTAL"_s},
                                                       std::move(rows));
}

// Uses the criteria and rows of the last open(); the layout is copied into the new report and then
// adjusted there.
std::unique_ptr<report::Report> AnnualTotals::report(const report::Layout &layout)
{
    auto r = std::make_unique<report::Report>(layout);
    report::Layout &l = r->layout();
    EntityLayout::setHeading(l, m_main);
    const bool acquired = m_criteria.kind == TotalsKind::Acquired;
    EntityLayout::setText(l, u"lblTitulo"_s,
                          acquired ? u"Totalização Anual dos Bens Patrimoniais"_s : u"Totalização Anual das Baixas"_s);
    EntityLayout::setText(l, u"lblExercicio"_s, yearLabel(m_criteria));
    // The type column goes to 6.17 in (156.718 mm) for acquisitions and to 1.81 in (45.974 mm) for
    // write-offs.
    if (report::Element *tipo = l.findElement(u"txtTipo"_s))
        tipo->left = (acquired ? 6.17 : 1.81) * kMmPerInch;

    // A summary account's title sits at 1.4271 in (36.248 mm) and has no account total; any other
    // account's title is indented to 1.6979 in (43.127 mm) and shows its total.
    r->beforeBand(u"ContaHeader"_s, [](report::PrintContext &ctx) {
        const bool summary = summaryAccount(ctx.text(u"BALCO"_s));
        if (report::Element *title = ctx.element(u"txtTitco"_s))
            title->left = (summary ? 1.4271 : 1.6979) * kMmPerInch;
        if (report::Element *total = ctx.element(u"calcTotConta"_s))
            total->visible = !summary;
    });
    // The whole type line is hidden under summary accounts, and its amount is hidden when TOTAL is
    // null or zero.
    r->beforeBand(u"TipoHeader"_s, [](report::PrintContext &ctx) {
        ctx.band().visible = !summaryAccount(ctx.text(u"BALCO"_s));
        if (report::Element *total = ctx.element(u"txtTotal"_s)) {
            const std::optional<Decimal> v = Decimal::fromVariant(ctx.value(u"TOTAL"_s));
            total->visible = v && !v->isZero();
        }
    });
    // The report keeps only a raw pointer to m_rows, so it must not be used after this object is
    // destroyed or after the next open() replaces the rows.
    r->setSource(m_rows.get());
    return r;
}

} // namespace reports

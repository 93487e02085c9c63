// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Evolucao.h"

#include "EntityHeading.h"
#include "Session.h"
#include "UserLayout.h"
#include "db/Query.h"
#include "report/Report.h"

using namespace Qt::StringLiterals;

namespace depreciation {

namespace {

// The columns, the titles and figureValues run in parallel: nine entries each, in the same order
// from opening to net. Reordering one of them means reordering all three.
const QStringList kFigureColumns{u"SALDO_INICIAL"_s, u"INCORPORACOES"_s, u"BAIXAS"_s,
                                 u"REAVAL_MAIS"_s,   u"REAVAL_MENOS"_s,  u"DEPRECIACAO"_s,
                                 u"ACUMULADA"_s,     u"SALDO_FINAL"_s,   u"LIQUIDO"_s};
const QStringList kFigureTitles{u"Saldo Inicial"_s,         u"Incorporações"_s,   u"Baixas"_s,
                                u"Reavaliação (+)"_s,       u"Reavaliação (−)"_s, u"Depreciação do Período"_s,
                                u"Depreciação Acumulada"_s, u"Saldo Final"_s,     u"Valor Líquido"_s};

QList<Decimal> figureValues(const Figures &f)
{
    return {f.opening,     f.additions, f.writeOffs, f.revaluationUp, f.revaluationDown, f.depreciation,
            f.accumulated, f.closing,   f.net};
}

// These identifying columns come before the figures: two per account (code, title), three per
// asset (asset, description, account).
QStringList leading(Evolucao::Level level)
{
    return level == Evolucao::Level::Accounts ? QStringList{u"BALCO"_s, u"TITCO"_s}
                                              : QStringList{u"BEM"_s, u"DISCR"_s, u"BALCO"_s};
}

} // namespace

QStringList RollForwardRows::columns() const
{
    // For example, per asset there are 3 + 9 = 12 columns; per account, 2 + 9 = 11.
    return leading(m_level) + kFigureColumns;
}

bool RollForwardRows::next()
{
    // Increments the cursor before comparing, so value() reads the row just reached. Returns false
    // once past the last line of the chosen level's list.
    return ++m_row < (m_level == Level::Accounts ? m_rf.accounts.size() : m_rf.assets.size());
}

QVariant RollForwardRows::value(int column) const
{
    // Columns below lead are identifiers; the rest index figureValues. Per asset, column 5 gives 5
    // − 3 = 2, the write-offs. An index past the ninth figure yields QList::value's default
    // Decimal. Figures are formatted in the Log convention.
    const int lead = int(leading(m_level).size());
    if (m_level == Level::Accounts) {
        const AccountLine &l = m_rf.accounts.at(m_row);
        if (column < lead)
            return column == 0 ? l.balco : l.titco;
        return figureValues(l.figures).value(column - lead).toString(Decimal::Convention::Log);
    }
    const AssetLine &l = m_rf.assets.at(m_row);
    if (column < lead)
        return column == 0 ? QVariant(l.natur + u'/' + l.chapa) : QVariant(column == 1 ? l.discr : l.balco);
    return figureValues(l.figures).value(column - lead).toString(Decimal::Convention::Log);
}

Evolucao::Evolucao(db::Connection &main, const RollForward &rf, Level level)
    : m_main(main)
    , m_rf(rf)
    , m_rows(rf, level)
{ }

report::Layout Evolucao::builtIn(Level level)
{
    // The default layout comes from the layout member of the level: evolucao for accounts,
    // evolucaoBens for assets.
    return UserLayout::builtIn(level == Level::Accounts ? LayoutMembers::evolucao() : LayoutMembers::evolucaoBens());
}

std::unique_ptr<report::Report> Evolucao::report(const report::Layout &layout)
{
    auto r = std::make_unique<report::Report>(layout);
    report::Layout &l = r->layout();
    // The heading comes from the main connection. The period, the tie-check text and the version
    // go into layout labels found by name.
    EntityLayout::setHeading(l, m_main);
    EntityLayout::setText(l, u"lblPeriodo"_s, u"Período: "_s + m_rf.periodText());
    EntityLayout::setText(l, u"lblConferencia"_s, m_rf.tieText());
    EntityLayout::setText(l, u"lblVersao"_s, u"Patrimônio – Versão "_s + Session::version());
    // The report is given the address of m_rows, so this Evolucao has to outlive the report's
    // reading of the rows.
    r->setSource(&m_rows);
    return r;
}

report::Sheet rollForwardSheet(const RollForward &rf, Evolucao::Level level)
{
    using K = report::Sheet::Kind;
    report::Sheet s;
    s.name = level == Evolucao::Level::Accounts ? u"Evolução por conta"_s : u"Evolução por bem"_s;
    // The sheet gives group and plate separate columns, unlike the report, which joins them in
    // one.
    if (level == Evolucao::Level::Accounts)
        s.columns = {{u"Conta"_s, K::Text, 10}, {u"Título da Conta"_s, K::Text, 40}};
    else
        s.columns = {{u"Grupo"_s, K::Text, 7},
                     {u"Chapa"_s, K::Text, 9},
                     {u"Descrição do Bem"_s, K::Text, 40},
                     {u"Conta"_s, K::Text, 10}};
    // The nine money columns follow the identifying ones, in figureValues order.
    for (const QString &t : kFigureTitles)
        s.columns.append({t, K::Money, 16});
    const auto figures = [](const Figures &f) {
        QVariantList v;
        for (const Decimal &d : figureValues(f))
            v.append(QVariant::fromValue(d));
        return v;
    };
    if (level == Evolucao::Level::Accounts) {
        for (const AccountLine &l : rf.accounts)
            s.rows.append(QVariantList{l.balco, l.titco} + figures(l.figures));
        // The TOTAIS row is padded with empty cells so the totals land under the figure columns.
        s.rows.append(QVariantList{u"TOTAIS"_s, QString()} + figures(rf.total));
    } else {
        for (const AssetLine &l : rf.assets)
            s.rows.append(QVariantList{l.natur, l.chapa, l.discr, l.balco} + figures(l.figures));
        s.rows.append(QVariantList{u"TOTAIS"_s, QString(), QString(), QString()} + figures(rf.total));
    }
    return s;
}

report::Sheet depreciationSheet(db::Connection &main, Month from, Month to)
{
    using K = report::Sheet::Kind;
    report::Sheet s;
    s.name = u"Depreciação"_s;
    s.columns = {
        {u"Competência"_s, K::Date, 12},      {u"Grupo"_s, K::Text, 7},       {u"Chapa"_s, K::Text, 9},
        {u"Descrição do Bem"_s, K::Text, 40}, {u"Conta"_s, K::Text, 10},      {u"Base"_s, K::Money, 16},
        {u"Depreciação"_s, K::Money, 16},     {u"Acumulada"_s, K::Money, 16}, {u"Valor Líquido"_s, K::Money, 16}};
    // The LEFT JOIN keeps depreciation rows whose asset is missing from CADPAT, with an empty
    // description and account. Rows come ordered by month, then group, then plate.
    db::Query q(main,
                u"SELECT D.COMPETENCIA, D.NATUR, D.CHAPA, P.DISCR, P.BALCO, D.BASE, D.VALOR, D.ACUMULADA, "
                "D.LIQUIDO FROM PATR_DEPRECIACAO D LEFT JOIN CADPAT P ON P.NATUR = D.NATUR AND P.CHAPA = D.CHAPA "
                "WHERE D.COMPETENCIA BETWEEN :DE AND :ATE ORDER BY D.COMPETENCIA, D.NATUR, D.CHAPA"_s);
    // Each bound is the first day of its month, and BETWEEN includes both bounds.
    q.bindAll({{u"DE"_s, firstDay(from)}, {u"ATE"_s, firstDay(to)}});
    q.execute();
    while (q.next()) {
        QVariantList row{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)};
        // Columns 5 to 8 (base, value, accumulated, net) are read as decimals. A missing value
        // becomes a default Decimal rather than an empty cell.
        for (int c = 5; c <= 8; ++c)
            row.append(QVariant::fromValue(q.decimal(c).value_or(Decimal())));
        s.rows.append(row);
    }
    return s;
}

} // namespace depreciation

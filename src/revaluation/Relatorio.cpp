// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Relatorio.h"

#include "EntityHeading.h"
#include "Session.h"
#include "UserLayout.h"
#include "report/Report.h"

using namespace Qt::StringLiterals;

namespace revaluation {

namespace {
// The enumerators follow the order of the names columns() returns, so value() maps a column index
// to a Row field by position; a column added to one list must be added at the same place in the
// other.
enum RowColumn { rNatur, rChapa, rDiscr, rDatae, rSitDescr, rVato3, rDepreciacao, rValorAtual };

// Amounts go to the report unrounded, as Decimal text in its Log convention, so sums the report
// makes start from the same four-decimal values that select() added into the totals.
QString exact(const Decimal &v)
{
    return v.toString(Decimal::Convention::Log);
}
} // namespace

QStringList SelectionRows::columns() const
{
    return {u"NATUR"_s,     u"CHAPA"_s, u"DISCR"_s,       u"DATAE"_s,
            u"SIT_DESCR"_s, u"VATO3"_s, u"DEPRECIACAO"_s, u"VALOR_ATUAL"_s};
}

QVariant SelectionRows::value(int column) const
{
    // Reads the row that next() last moved to, so it is only valid after next() returned true;
    // after rewind() the index is -1.
    const Row &r = m_selection.rows.at(m_row);
    switch (column) {
    case rNatur:
        return r.natur;
    case rChapa:
        return r.chapa;
    case rDiscr:
        return r.discr;
    case rDatae:
        // An asset without an acquisition date gives a null QVariant instead of an invalid
        // QDateTime.
        return r.datae.isValid() ? QVariant(r.datae) : QVariant();
    case rSitDescr:
        return r.sitDescr;
    case rVato3:
        return exact(r.amount.before);
    case rDepreciacao:
        return exact(r.amount.revaluation);
    case rValorAtual:
        return exact(r.amount.after);
    default:
        return {};
    }
}

Relatorio::Relatorio(db::Connection &main, const Selection &selection)
    : m_main(main)
    , m_rows(selection)
{ }

report::Layout Relatorio::builtIn()
{
    return UserLayout::builtIn(u":/revaluation/revaluation.json"_s);
}

std::unique_ptr<report::Report> Relatorio::report()
{
    // Each call builds a new report on the built-in layout and reads the entity heading from
    // m_main at that moment.
    auto r = std::make_unique<report::Report>(builtIn());
    report::Layout &l = r->layout();
    EntityLayout::setHeading(l, m_main);
    EntityLayout::setText(l, u"lblVersao"_s, u"Patrimônio – Versão "_s + Session::version());
    // The report keeps a pointer to m_rows, so it must not outlive this Relatorio.
    r->setSource(&m_rows);
    return r;
}

} // namespace revaluation

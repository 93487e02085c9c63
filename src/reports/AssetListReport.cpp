// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "AssetListReport.h"

#include "EntityHeading.h"
#include "UserLayout.h"
#include "report/Report.h"

using namespace Qt::StringLiterals;

namespace reports {

// Members are built in declaration order: the query on the connection, the row source over that
// query, then the cents wrapper over those rows, which takes VATO1, VATO2 and VATO3 to cents.
// report() hands the wrapper to the report, so printed money passes through it.
AssetListReport::AssetListReport(db::Connection &main)
    : m_main(main)
    , m_query(main)
    , m_rows(m_query)
    , m_cents(m_rows, {u"VATO1"_s, u"VATO2"_s, u"VATO3"_s})
{ }

AssetListReport::~AssetListReport() = default;

const LayoutMember &AssetListReport::member(ListKind kind)
{
    return kind == ListKind::List ? LayoutMembers::relBens() : LayoutMembers::relInventario();
}

report::Layout AssetListReport::builtIn(ListKind kind)
{
    return UserLayout::builtIn(kind == ListKind::List ? u":/layouts/relbens.json"_s
                                                      : u":/layouts/relinventario.json"_s);
}

void AssetListReport::open(const AssetListStatement &statement)
{
    // Closing any active result first lets open() be called again for a new selection on the same
    // query.
    close();
    m_query.prepare(statement.sql);
    m_query.bindAll(statement.params);
}

void AssetListReport::close()
{
    if (m_query.isActive())
        m_query.close();
}

std::unique_ptr<report::Report> AssetListReport::report(ListKind kind, const report::Layout &layout,
                                                        const QStringList &lines, Grouping grouping, bool totalsOnly)
{
    auto r = std::make_unique<report::Report>(layout);
    report::Layout &l = r->layout();
    EntityLayout::setHeading(l, m_main);
    // The list and the inventory layouts name their filter memo differently; the filter lines
    // become one text, one per line.
    EntityLayout::setText(l, kind == ListKind::List ? u"MemoFiltros"_s : u"MemoFiltros2"_s, lines.join(u'\n'));

    if (kind == ListKind::List) {
        // Runs before each print of RegImovel, from the current row: an account such as "33120101"
        // shows the region, while "33110101" hides it.
        r->beforeElement(u"RegImovel"_s, [](report::Element &e, report::PrintContext &ctx) {
            e.visible = ctx.text(u"BALCO"_s).left(4) == u"3312"_s;
        });
    } else {
        // Inventory only: totals alone hide the detail band and leave the group bands to print.
        l.detail.visible = !totalsOnly;
        for (report::Group &g : l.groups) {
            // Field names match without regard to case. The GRUPO header shows only when a
            // grouping is chosen, the DESDO_ATUAL header is always hidden, and other groups keep
            // their layout's setting.
            if (g.field.compare(u"GRUPO"_s, Qt::CaseInsensitive) == 0)
                g.header.visible = grouping != Grouping::None;
            else if (g.field.compare(u"DESDO_ATUAL"_s, Qt::CaseInsensitive) == 0)
                g.header.visible = false;
        }
    }
    // The report reads the wrapper, which reads this object's query, so the report must not
    // outlive this object.
    r->setSource(&m_cents);
    return r;
}

} // namespace reports

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "AssetList.h"
#include "Cents.h"
#include "db/Query.h"
#include "report/Layout.h"

#include <memory>

namespace report {
class Report;
}
struct LayoutMember;

namespace reports {

/// The two listings of the selection: "Relação dos Bens" (`RelBens`) and
/// "Inventário" (`RelInventario`), shared by the screen and the command.
enum class ListKind { List, Inventory };

class AssetListReport
{
public:
    explicit AssetListReport(db::Connection &main);
    ~AssetListReport();

    static const LayoutMember &member(ListKind kind);
    static report::Layout builtIn(ListKind kind);

    /// Runs @p statement; its rows are streamed while the report prints.
    void open(const AssetListStatement &statement);
    void close();

    /// A report of @p kind over the open rows with @p layout: the entity's
    /// heading and logo, the filter lines in the header memo, the
    /// real-estate region shown for accounts beginning with "3312" (list),
    /// and the inventory's band settings: no detail when @p totalsOnly, no
    /// group header without grouping. Valid while this object lives.
    std::unique_ptr<report::Report> report(ListKind kind, const report::Layout &layout, const QStringList &lines,
                                           Grouping grouping, bool totalsOnly);

private:
    db::Connection &m_main;
    db::Query m_query;
    report::QueryRowSource m_rows;
    CentsRowSource m_cents;
};

} // namespace reports

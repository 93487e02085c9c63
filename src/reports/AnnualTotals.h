// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "db/Connection.h"
#include "report/Layout.h"
#include "report/RowSource.h"

#include <memory>

namespace report {
class Report;
}

/// The annual totals: the current value of the assets per account of the
/// chart, for those acquired in a range of fiscal years (split into purchase
/// and donation) or written off in it (split by write-off type), under the
/// structure of the summary accounts of the asset section of the chart.
/// Shared by the screen and the command.
namespace reports {

enum class TotalsKind { Acquired, WrittenOff };

struct TotalsCriteria
{
    QString fromYear, toYear; ///< four digits each, or blank
    TotalsKind kind = TotalsKind::Acquired;
};

/// The statement of @p criteria with its years bound; each value is taken
/// to cents before it is summed, exactly. A year of fewer than four digits
/// is refused (CriteriaRefused at MaskEdit1 or MaskEdit2).
struct TotalsStatement
{
    QString sql;
    db::Params params;
};
TotalsStatement annualTotalsStatement(const TotalsCriteria &criteria);

/// "Exercício: 2007 à 2008", "Exercício: Apartir de 2007", "Exercício: Até 2008", "Exercício: Todos".
QString yearLabel(const TotalsCriteria &criteria);

/// Whether @p balco is a summary account (characters 5 and 6 "00").
bool summaryAccount(const QString &balco);

class AnnualTotals
{
public:
    explicit AnnualTotals(db::Connection &main);
    ~AnnualTotals();

    static report::Layout builtIn();

    /// Reads the totals of @p criteria, sorted by account and type (columns
    /// BALCO, TITCO, TIPO, TOTAL as exact decimal text).
    void open(const TotalsCriteria &criteria);
    const report::MemoryRowSource &rows() const { return *m_rows; }

    /// `RelTotal` over the rows read, with @p layout: the variant's title,
    /// the year label, the type column where the variant puts it, the
    /// account's title and total by account kind.
    std::unique_ptr<report::Report> report(const report::Layout &layout);

private:
    db::Connection &m_main;
    TotalsCriteria m_criteria;
    std::unique_ptr<report::MemoryRowSource> m_rows;
};

} // namespace reports

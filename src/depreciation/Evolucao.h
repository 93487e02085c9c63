// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "RollForward.h"
#include "report/Layout.h"
#include "report/RowSource.h"
#include "report/Spreadsheet.h"

#include <memory>

namespace report {
class Report;
}

namespace depreciation {

/// The roll-forward's lines as a report reads them: the leading columns
/// (BALCO, TITCO per account; BEM, DISCR, BALCO per asset) and the figures
/// SALDO_INICIAL, INCORPORACOES, BAIXAS, REAVAL_MAIS, REAVAL_MENOS,
/// DEPRECIACAO, ACUMULADA, SALDO_FINAL, LIQUIDO as exact decimal texts.
class RollForwardRows : public report::RowSource
{
public:
    enum class Level { Accounts, Assets };
    RollForwardRows(const RollForward &rf, Level level)
        : m_rf(rf)
        , m_level(level)
    { }
    QStringList columns() const override;
    void rewind() override { m_row = -1; }
    bool next() override;
    QVariant value(int column) const override;

private:
    const RollForward &m_rf;
    Level m_level;
    qsizetype m_row = -1;
};

/// The roll-forward document (A4 landscape), per account ("Evolucao") or
/// per asset ("EvolucaoBens"): the entity's heading, the period, the lines,
/// the totals and the line that says whether they tie. Shared by the window
/// (preview) and the command (PDF).
class Evolucao
{
public:
    using Level = RollForwardRows::Level;
    /// @p rf must outlive the reports made.
    Evolucao(db::Connection &main, const RollForward &rf, Level level);
    static report::Layout builtIn(Level level);
    std::unique_ptr<report::Report> report(const report::Layout &layout);

private:
    db::Connection &m_main;
    const RollForward &m_rf;
    RollForwardRows m_rows;
};

/// The roll-forward as a spreadsheet, per account or per asset, with a total row.
report::Sheet rollForwardSheet(const RollForward &rf, Evolucao::Level level);

/// The depreciation detail: every stored row of the months @p from to @p to,
/// by month, group and plate.
report::Sheet depreciationSheet(db::Connection &main, Month from, Month to);

} // namespace depreciation

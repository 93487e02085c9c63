// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Revaluation.h"
#include "report/Layout.h"
#include "report/RowSource.h"

#include <memory>

namespace report {
class Report;
}

namespace revaluation {

/// The rows of a selection as a report reads them: NATUR, CHAPA, DISCR,
/// DATAE, SIT_DESCR and the amounts VATO3, DEPRECIACAO, VALOR_ATUAL as exact
/// decimal texts (the engine sums them exactly).
class SelectionRows : public report::RowSource
{
public:
    explicit SelectionRows(const Selection &selection)
        : m_selection(selection)
    { }
    QStringList columns() const override;
    void rewind() override { m_row = -1; }
    bool next() override { return ++m_row < m_selection.rows.size(); }
    QVariant value(int column) const override;

private:
    const Selection &m_selection;
    qsizetype m_row = -1;
};

/// The report `Relatorio` of a revaluation list (A4, portrait): the entity's
/// heading and logo, the title, the list with its totals, and the version
/// line in the page footer. Shared by the window (preview) and the command
/// (PDF).
class Relatorio
{
public:
    /// @p selection must outlive the reports made.
    Relatorio(db::Connection &main, const Selection &selection);
    /// The built-in layout.
    static report::Layout builtIn();
    /// A report over the list, its heading read now. Valid while this object lives.
    std::unique_ptr<report::Report> report();

private:
    db::Connection &m_main;
    SelectionRows m_rows;
};

} // namespace revaluation

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PesqUnidade.h"

#include "CadUnidade.h"
#include "ErrorReport.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace registers {

namespace {

// Texts of the unit search: table cadpatd, searched by the six-character code codlo or by the name
// nouni, each search with its own order clause.
CodeNameSearchTexts unitTexts()
{
    CodeNameSearchTexts t;
    t.name = u"FrmPesqUnidade"_s;
    t.caption = u" Pesquisa Unidades"_s;
    t.table = u"cadpatd"_s;
    t.codeColumn = u"codlo"_s;
    t.nameColumn = u"nouni"_s;
    t.nameTitle = u"Nome da Unidade"_s;
    t.codeLength = 6;
    t.codeOrder = u" order by codlo"_s;
    t.nameOrder = u" order by nouni "_s;
    return t;
}

} // namespace

// The header of the grid is made clickable, and each title click is routed through guarded() to
// DBGrid1TitleClick, which re-sorts the rows already found.
TFrmPesqUnidade::TFrmPesqUnidade(QWidget *parent)
    : TFrmPesqCodeName(codeNameSearch(unitTexts(), [](QWidget *p) { return new TFrmCadUnidade(p); }), 6, parent)
{
    auto *grid = findChild<QTableView *>(u"DBGrid1"_s);
    grid->horizontalHeader()->setSectionsClickable(true);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { guarded([this, column] { DBGrid1TitleClick(column); }); });
}

void TFrmPesqUnidade::DBGrid1TitleClick(int column)
{
    QCoreApplication::processEvents();
    db::ClientDataSet &q = Query1();
    // Does nothing when no search has run yet, or when the column is outside the configured grid
    // columns.
    if (!q.isActive() || column < 0 || column >= config().grid.size())
        return;
    // the same rows again, ordered by the column (its values bound as before)
    QString sql = q.commandText();
    // Only the last " order by " clause, matched case-insensitively, is cut and replaced by the
    // clicked column's field, so repeated clicks never pile up clauses; a statement without such a
    // clause simply gains one.
    const int order = sql.lastIndexOf(u" order by "_s, -1, Qt::CaseInsensitive);
    if (order >= 0)
        sql.truncate(order);
    // The command text is changed only while the query is closed; reopening it reads the rows
    // again.
    q.close();
    q.setCommandText(sql + u" order by "_s + config().grid.at(column).field);
    q.open();
    q.first();
}

} // namespace registers

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PesqUnidade.h"

#include "CadUnidade.h"
#include "ErrorReport.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableView>

namespace registers {

namespace {

CodeNameSearchTexts unitTexts()
{
    CodeNameSearchTexts t;
    t.name = QStringLiteral("FrmPesqUnidade");
    t.caption = QStringLiteral(" Pesquisa Unidades");
    t.table = QStringLiteral("cadpatd");
    t.codeColumn = QStringLiteral("codlo");
    t.nameColumn = QStringLiteral("nouni");
    t.nameTitle = QStringLiteral("Nome da Unidade");
    t.codeLength = 6;
    t.codeOrder = QStringLiteral(" order by codlo");
    t.nameOrder = QStringLiteral(" order by nouni ");
    return t;
}

} // namespace

TFrmPesqUnidade::TFrmPesqUnidade(QWidget *parent)
    : TFrmPesqCodeName(codeNameSearch(unitTexts(), [](QWidget *p) { return new TFrmCadUnidade(p); }), 6, parent)
{
    auto *grid = findChild<QTableView *>(QStringLiteral("DBGrid1"));
    grid->horizontalHeader()->setSectionsClickable(true);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { guarded([this, column] { DBGrid1TitleClick(column); }); });
}

void TFrmPesqUnidade::DBGrid1TitleClick(int column)
{
    QCoreApplication::processEvents();
    db::ClientDataSet &q = Query1();
    if (!q.isActive() || column < 0 || column >= config().grid.size())
        return;
    // the same rows again, ordered by the column (its values bound as before)
    QString sql = q.commandText();
    const int order = sql.lastIndexOf(QStringLiteral(" order by "), -1, Qt::CaseInsensitive);
    if (order >= 0)
        sql.truncate(order);
    q.close();
    q.setCommandText(sql + QStringLiteral(" order by ") + config().grid.at(column).field);
    q.open();
    q.first();
}

} // namespace registers

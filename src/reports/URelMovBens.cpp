// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "URelMovBens.h"

#include "DocumentInput.h"
#include "DocumentWindow.h"
#include "ErrorReport.h"
#include "Tdm.h"
#include "UserLayout.h"
#include "db/Query.h"
#include "report/Report.h"
#include "widgets/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The group and plate the dialog receives are fixed for its lifetime and passed into every print's
// criteria.
TFRelMovBens::TFRelMovBens(QWidget *parent, const QString &natur, const QString &chapa)
    : QDialog(parent)
    , m_natur(natur)
    , m_chapa(chapa)
    , m_layout(MovementReport::builtIn())
{
    DocumentWindow::setUp(this, u"FRelMovBens"_s, u"Relatório Movimentação de Bens"_s);
    RadioGroup3 = new widgets::RadioGroup(this);
    RadioGroup3->setObjectName(u"RadioGroup3"_s);
    RadioGroup3->setTitle(u" Ordem de Impressão "_s);
    RadioGroup3->setItems({u"Grupo/Chapa"_s, u"Descrição"_s, u"Chapa"_s});
    RadioGroup3->setItemIndex(0);
    RadioGroup5 = new widgets::RadioGroup(this);
    RadioGroup5->setObjectName(u"RadioGroup5"_s);
    RadioGroup5->setTitle(u" Tipo de Operação "_s);
    RadioGroup5->setItems({u"Todos"_s, u"Baixa"_s, u"Transferência"_s, u"Reavalição"_s});
    RadioGroup5->setItemIndex(0);

    auto *period = new QGroupBox(u" Período "_s, this);
    MaskEdit3 = DocumentWindow::dateEdit(period, u"MaskEdit3"_s);
    MaskEdit4 = DocumentWindow::dateEdit(period, u"MaskEdit4"_s);
    MaskEdit3->setAccessibleName(u"Período inicial"_s);
    MaskEdit4->setAccessibleName(u"Período final"_s);
    period->setLayout(DocumentWindow::rangeRow(period, QString(), MaskEdit3, u"à"_s, MaskEdit4));

    lblTBaixa = new QLabel(u"Tipo de Baixa"_s, this);
    lblTBaixa->setObjectName(u"lblTBaixa"_s);
    dblTBaixa = new QComboBox(this);
    dblTBaixa->setObjectName(u"dblTBaixa"_s);
    lblTBaixa->setBuddy(dblTBaixa);
    // The write-off type stays hidden until "Baixa" is chosen in the type group.
    lblTBaixa->setVisible(false);
    dblTBaixa->setVisible(false);
    pula = new QCheckBox(u"Quando mudar o bem pular p/ nova pagina."_s, this);
    pula->setObjectName(u"pula"_s);

    btnOK = DocumentWindow::button(this, u"btnOK"_s, u"OK"_s);
    btnLayout = DocumentWindow::button(this, u"btnLayout"_s, u"Layout"_s);
    btnCancela = DocumentWindow::button(this, u"btnCancela"_s, u"Cancela"_s);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    QAction *alter =
        PopupMenu1->addAction(u"Alterar Layout"_s, this, [this] { guarded([this] { AlterarLayoutClick(); }); });
    alter->setObjectName(u"AlterarLayout"_s);
    // Connected without guarded because RestaurarLayoutClick wraps its own restore call.
    QAction *restore = PopupMenu1->addAction(u"Restaurar Layout Padrão"_s, this, &TFRelMovBens::RestaurarLayoutClick);
    restore->setObjectName(u"RestaurarLayout"_s);

    auto *top = new QHBoxLayout;
    top->addWidget(RadioGroup3);
    top->addWidget(RadioGroup5);
    auto *reasonRow = new QHBoxLayout;
    reasonRow->addWidget(lblTBaixa);
    reasonRow->addWidget(dblTBaixa, 1);
    auto *box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(period);
    box->addLayout(reasonRow);
    box->addWidget(pula);
    box->addLayout(DocumentWindow::buttonRow({btnLayout}, {btnOK, btnCancela}));

    connect(RadioGroup5, &widgets::RadioGroup::itemClicked, this, [this] { guarded([this] { RadioGroup5Click(); }); });
    connect(btnOK, &QPushButton::clicked, this, &TFRelMovBens::btnOKClick);
    connect(btnLayout, &QPushButton::clicked, this,
            [this] { PopupMenu1->popup(btnLayout->mapToGlobal(QPoint(0, btnLayout->height()))); });
    connect(btnCancela, &QPushButton::clicked, this, &TFRelMovBens::reject);
}

// Index 1 is "Baixa". Other types only hide the field. For "Baixa", the list is read again on
// every click: a blank first entry with data 0, then each write-off type found in movements, with
// its code as data.
void TFRelMovBens::RadioGroup5Click()
{
    const bool writeOff = RadioGroup5->itemIndex() == 1;
    lblTBaixa->setVisible(writeOff);
    dblTBaixa->setVisible(writeOff);
    if (!writeOff)
        return;
    // the write-off types that occur in movements, read again each time
    dblTBaixa->clear();
    dblTBaixa->addItem(QString(), 0);
    // DISTINCT lists each write-off type once, however many movements carry it.
    db::Query q(dm->Conexao,
                u"SELECT DISTINCT xy.CODIGO, xy.DESCRICAO\r\nFROM MOVBEM x\r\nINNER JOIN CADBAI xy ON "
                "xy.CODIGO = x.BAIXA"_s);
    q.execute();
    while (q.next())
        dblTBaixa->addItem(q.value(1).toString().trimmed(), q.value(0));
    q.close();
}

// Both dates are checked first; a bad one is refused with focus on its field, and nothing else
// runs. std::max turns an index of -1 (no selection) into the first enum value. The reason is set
// only for write-offs while the list is visible, and the blank entry gives 0.
void TFRelMovBens::btnOKClick()
{
    guarded([this] {
        MovementCriteria c;
        QString why;
        if (!DocumentInput::date(MaskEdit3->text(), &c.start, &why)) {
            DocumentWindow::refuse(this, why, MaskEdit3);
            return;
        }
        if (!DocumentInput::date(MaskEdit4->text(), &c.end, &why)) {
            DocumentWindow::refuse(this, why, MaskEdit4);
            return;
        }
        c.natur = m_natur;
        c.chapa = m_chapa;
        c.type = MovementCriteria::Type(std::max(RadioGroup5->itemIndex(), 0));
        if (c.type == MovementCriteria::Type::WriteOff && dblTBaixa->isVisible())
            c.reason = dblTBaixa->currentData().toInt();
        c.order = MovementCriteria::Order(std::max(RadioGroup3->itemIndex(), 0));
        c.newPage = pula->isChecked();
        m_layout = UserLayout::forPrinting(LayoutMembers::repMovBens(), m_layout, this);
        MovementReport movements(dm->Conexao);
        movements.open(c);
        std::unique_ptr<report::Report> r = movements.report(m_layout);
        DocumentWindow::preview(*r, windowTitle(), this);
        movements.close();
    });
}

void TFRelMovBens::AlterarLayoutClick()
{
    UserLayout::alter(LayoutMembers::repMovBens(), m_layout, this);
}

// Only the restore call runs inside guarded. A refused or failed restore leaves the layout alone.
// Otherwise the dialog takes the built-in layout and closes only when the member's closesScreen
// flag is set.
void TFRelMovBens::RestaurarLayoutClick()
{
    bool restored = false;
    guarded([&] { restored = UserLayout::restore(LayoutMembers::repMovBens(), this); });
    if (!restored)
        return;
    m_layout = MovementReport::builtIn();
    if (LayoutMembers::repMovBens().closesScreen)
        reject();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "MovBensUi.h"

#include "EntryKeys.h"
#include "FormParts.h"
#include "widgets/BoundImage.h"
#include "widgets/BoundLineEdit.h"
#include "widgets/DataSetModel.h"
#include "widgets/RadioGroup.h"
#include "widgets/StripedGrid.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace movements {

namespace {

QString name(const char *n)
{
    return QString::fromLatin1(n);
}

QLabel *label(const QString &text, QWidget *parent, QWidget *buddy = nullptr)
{
    return forms::buddyLabel(text, parent, buddy);
}

} // namespace

void MovBensUi::setupUi(QDialog *window, const Sources &sources)
{
    m_sources = sources;
    window->setObjectName(QStringLiteral("FrmMovBens"));
    window->setWindowTitle(QStringLiteral("Movimento de Bens Patrimoniais"));
    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(buildTopBar(window));
    PG = new QTabWidget(window);
    PG->setObjectName(QStringLiteral("PG"));
    tbCad = buildRegistrationTab();
    tbLista = buildListTab();
    PG->addTab(tbCad, QStringLiteral("Cadastro"));
    PG->addTab(tbLista, QStringLiteral("Listagem"));
    outer->addWidget(PG, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    btnOK = forms::formButton(QStringLiteral("btnOK"), QStringLiteral("&OK"), window, QStyle::SP_DialogOkButton);
    btncancelar = forms::cancelButton(window);
    bottom->addWidget(btnOK);
    bottom->addWidget(btncancelar);
    outer->addLayout(bottom);

    QWidget::setTabOrder(DBEdit1, DBEdit2);
    QWidget::setTabOrder(DBEdit2, dbtipo);
    QWidget::setTabOrder(dbtipo, DBEdit5);
    QWidget::setTabOrder(DBEdit5, DBEdit7);
    QWidget::setTabOrder(DBEdit7, DBEdit22);
    QWidget::setTabOrder(DBEdit22, DBEdit4);
    QWidget::setTabOrder(DBEdit4, DBEdit29);
    QWidget::setTabOrder(DBEdit29, DBEdit25);
    QWidget::setTabOrder(DBEdit25, incorpa);
    QWidget::setTabOrder(incorpa, DBEdit8);
    QWidget::setTabOrder(DBEdit8, CheckBox1);
    QWidget::setTabOrder(CheckBox1, MaskEdit1);
    QWidget::setTabOrder(MaskEdit1, btnOK);
    window->resize(900, 620);
}

QWidget *MovBensUi::buildTopBar(QDialog *window)
{
    auto *bar = new QFrame(window);
    bar->setObjectName(QStringLiteral("Panel1"));
    bar->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(bar);
    BitBtn1 = forms::formButton(QStringLiteral("BitBtn1"), QStringLiteral("&Incluir"), bar, QStyle::SP_FileIcon);
    BitBtn3 = forms::formButton(QStringLiteral("BitBtn3"), QStringLiteral("&Excluir"), bar, QStyle::SP_TrashIcon);
    BitBtn4 = forms::formButton(QStringLiteral("BitBtn4"), QStringLiteral("Im&primir"), bar, QStyle::SP_DialogSaveButton);
    BitBtn5 = forms::formButton(QStringLiteral("BitBtn5"), QStringLiteral("&Localizar"), bar,
                                QStyle::SP_FileDialogContentsView);
    for (QPushButton *b : {BitBtn1, BitBtn3, BitBtn4, BitBtn5}) {
        b->setMinimumHeight(40);
        row->addWidget(b);
    }
    CheckBox2 = new QCheckBox(QStringLiteral("Repetir último Lançamento"), bar);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    row->addWidget(CheckBox2);
    row->addStretch();

    pop1 = new QMenu(window);
    pop1->setObjectName(QStringLiteral("pop1"));
    const auto item = [this](const char *objectName, const QString &text) {
        QAction *a = pop1->addAction(text);
        a->setObjectName(name(objectName));
        return a;
    };
    RelTermoResp = item("RelTermoResp", QStringLiteral("1 - Termo de Transferência..."));
    N2TermodeTransfernciaemLista1 =
        item("N2TermodeTransfernciaemLista1", QStringLiteral("2 - Termo de Transferência em Lista ..."));
    RelMovBens = item("RelMovBens", QStringLiteral("3 - Movimentação de Bens..."));
    pop1->addSeparator();
    AlterarLayoutdoTermodeTransferncia1 =
        item("AlterarLayoutdoTermodeTransferncia1", QStringLiteral("4- Alterar Layout do Termo de Transferência..."));
    N4RestaurarLayoutPadro1 = item("N4RestaurarLayoutPadro1", QStringLiteral("5 - Restaurar Layout Padrão..."));
    return bar;
}

widgets::BoundLineEdit *MovBensUi::edit(QWidget *parent, const char *objectName, db::DataSource *source,
                                        const char *field)
{
    auto *e = new widgets::BoundLineEdit(parent);
    e->setObjectName(name(objectName));
    e->setDataSource(source, name(field));
    forms::installEntryKeys(e);
    dataControls.append(e);
    return e;
}

widgets::BoundLabel *MovBensUi::nameBox(QWidget *parent, const char *objectName, db::DataSource *source,
                                        const char *field)
{
    return forms::nameBox(name(objectName), source, name(field), parent, 180);
}

QToolButton *MovBensUi::searchButton(QWidget *parent, const char *objectName, const QString &hint)
{
    QToolButton *b = forms::searchButton(name(objectName), hint, parent);
    dataControls.append(b);
    return b;
}

QWidget *MovBensUi::buildRegistrationTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tbCad"));
    auto *col = new QVBoxLayout(page);
    db::DataSource *mov = m_sources.movement, *loc = m_sources.location;

    // the asset
    auto *assetRow = new QHBoxLayout;
    DBEdit1 = edit(page, "DBEdit1", mov, "NATUR");
    DBEdit1->setFixedWidth(50);
    DBEdit2 = edit(page, "DBEdit2", mov, "BEM");
    DBEdit2->setFixedWidth(80);
    SpeedButton8 = searchButton(page, "SpeedButton8", QStringLiteral("Consulta Bens"));
    assetRow->addWidget(label(QStringLiteral("Nº do &Grupo/Chapa"), page, DBEdit1));
    assetRow->addWidget(DBEdit1);
    assetRow->addWidget(label(QStringLiteral("/"), page, DBEdit2));
    assetRow->addWidget(DBEdit2);
    assetRow->addWidget(SpeedButton8);
    assetRow->addWidget(nameBox(page, "DBText1", mov, "DISCR"), 1);
    col->addLayout(assetRow);

    dbtipo = new widgets::BoundRadioGroup(page);
    dbtipo->setObjectName(QStringLiteral("dbtipo"));
    dbtipo->setTitle(QStringLiteral(" Tipo de operação "));
    dbtipo->setItems({QStringLiteral("Transferência"), QStringLiteral("Baixa"), QStringLiteral("Reavaliação")});
    dbtipo->setValues({QStringLiteral("T"), QStringLiteral("B"), QStringLiteral("R")});
    dbtipo->setColumns(3);
    dbtipo->setDataSource(mov, QStringLiteral("TIPO"));
    dataControls.append(dbtipo);
    col->addWidget(dbtipo);

    // where the asset is, and where a transfer takes it
    GroupBox1 = new QGroupBox(QStringLiteral("Localização do Bem / Unidade e Setor"), page);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *g = new QGridLayout(GroupBox1);
    DBEdit3 = edit(GroupBox1, "DBEdit3", loc, "CODLO_ATUAL");
    DBEdit6 = edit(GroupBox1, "DBEdit6", loc, "DESDO_ATUAL");
    for (widgets::BoundLineEdit *e : {DBEdit3, DBEdit6}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setFixedWidth(80);
        dataControls.removeOne(e);
    }
    g->addWidget(label(QStringLiteral("Unidade"), GroupBox1, DBEdit3), 0, 0);
    g->addWidget(DBEdit3, 0, 1);
    g->addWidget(nameBox(GroupBox1, "DBText2", loc, "NOUNI"), 0, 2);
    g->addWidget(label(QStringLiteral("Setor"), GroupBox1, DBEdit6), 1, 0);
    g->addWidget(DBEdit6, 1, 1);
    g->addWidget(nameBox(GroupBox1, "DBText3", loc, "NOSET"), 1, 2);

    destination = new QWidget(GroupBox1);
    destination->setObjectName(QStringLiteral("PanelDestino"));
    auto *d = new QGridLayout(destination);
    d->setContentsMargins(0, 0, 0, 0);
    auto *arrow = new QLabel(QStringLiteral("➜"), destination);
    arrow->setObjectName(QStringLiteral("Image1"));
    QFont big = arrow->font();
    big.setPointSize(big.pointSize() * 2);
    arrow->setFont(big);
    DBEdit5 = edit(destination, "DBEdit5", mov, "CODLO");
    DBEdit5->setFixedWidth(80);
    SpeedButton2 = searchButton(destination, "SpeedButton2", QStringLiteral("Consulta Unidades"));
    DBEdit7 = edit(destination, "DBEdit7", mov, "DESDO");
    DBEdit7->setFixedWidth(80);
    SpeedButton3 = searchButton(destination, "SpeedButton3", QStringLiteral("Consulta Setores/SubUnidades"));
    d->addWidget(arrow, 0, 0, 2, 1);
    d->addWidget(label(QStringLiteral("&Unidade Destino"), destination, DBEdit5), 0, 1);
    d->addWidget(DBEdit5, 0, 2);
    d->addWidget(SpeedButton2, 0, 3);
    d->addWidget(nameBox(destination, "DBText4", mov, "NOUNI"), 0, 4);
    d->addWidget(label(QStringLiteral("&Setor Destino"), destination, DBEdit7), 1, 1);
    d->addWidget(DBEdit7, 1, 2);
    d->addWidget(SpeedButton3, 1, 3);
    d->addWidget(nameBox(destination, "DBText5", mov, "NOSET"), 1, 4);
    g->addWidget(destination, 0, 3, 2, 1);
    col->addWidget(GroupBox1);

    auto *values = new QHBoxLayout;
    DBEdit22 = edit(page, "DBEdit22", mov, "DATA");
    DBEdit22->setMaxLength(10);
    DBEdit4 = edit(page, "DBEdit4", mov, "DOCUMENTO");
    DBEdit29 = edit(page, "DBEdit29", mov, "VALOR");
    DBEdit29->setMoney(true);
    values->addWidget(label(QStringLiteral("&Data"), page, DBEdit22));
    values->addWidget(DBEdit22);
    values->addWidget(label(QStringLiteral("D&ocumento"), page, DBEdit4));
    values->addWidget(DBEdit4, 1);
    values->addWidget(label(QStringLiteral("&Valor Atualizado"), page, DBEdit29));
    values->addWidget(DBEdit29);
    col->addLayout(values);

    // the write-off
    PanelBaixa = new QFrame(page);
    PanelBaixa->setObjectName(QStringLiteral("PanelBaixa"));
    PanelBaixa->setFrameShape(QFrame::StyledPanel);
    auto *b = new QGridLayout(PanelBaixa);
    b->addWidget(forms::titleBar(QStringLiteral("Label1"), QStringLiteral("MOTIVO DA BAIXA"), PanelBaixa), 0, 0, 1, 4);
    DBEdit25 = edit(PanelBaixa, "DBEdit25", mov, "BAIXA");
    DBEdit25->setFixedWidth(80);
    SpeedButton9 = searchButton(PanelBaixa, "SpeedButton9", QStringLiteral("Consulta Tipos de Baixa"));
    b->addWidget(label(QStringLiteral("Mo&tivo"), PanelBaixa, DBEdit25), 1, 0);
    b->addWidget(DBEdit25, 1, 1);
    b->addWidget(SpeedButton9, 1, 2);
    b->addWidget(nameBox(PanelBaixa, "DBText6", mov, "DESCRICAO"), 1, 3);
    incorpa = new widgets::BoundRadioGroup(PanelBaixa);
    incorpa->setObjectName(QStringLiteral("incorpa"));
    incorpa->setTitle(QStringLiteral("Tipo para incorporação automática no Diário/Razão"));
    incorpa->setItems({QStringLiteral("Venda/Alienação (Entrou receita)"), QStringLiteral("Inservível/Doação (Não Entrou receita)")});
    incorpa->setValues({QStringLiteral("V"), QStringLiteral("D")});
    incorpa->setDataSource(mov, QStringLiteral("INCORPA"));
    dataControls.append(incorpa);
    b->addWidget(incorpa, 2, 0, 1, 4);
    DBEdit8 = edit(PanelBaixa, "DBEdit8", mov, "COMPRADOR");
    Label2 = label(QStringLiteral("Comprador"), PanelBaixa, DBEdit8);
    Label2->setObjectName(QStringLiteral("Label2"));
    b->addWidget(Label2, 3, 0);
    b->addWidget(DBEdit8, 3, 1, 1, 3);
    Label2->hide();
    DBEdit8->hide();
    CheckBox1 = new QCheckBox(QStringLiteral("Baixar em Lote até a Chapa: "), PanelBaixa);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    MaskEdit1 = new QLineEdit(PanelBaixa);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setAccessibleName(QStringLiteral("Última chapa do lote"));
    MaskEdit1->setMaxLength(6);
    MaskEdit1->setFixedWidth(80);
    MaskEdit1->setEnabled(false);
    forms::installEntryKeys(MaskEdit1);
    dataControls.append(CheckBox1);
    dataControls.append(MaskEdit1);
    b->addWidget(CheckBox1, 4, 0, 1, 2);
    b->addWidget(MaskEdit1, 4, 2, 1, 2, Qt::AlignLeft);
    PanelBaixa->hide();
    col->addWidget(PanelBaixa);
    col->addStretch();

    exits = {DBEdit1, DBEdit2, DBEdit5, DBEdit7, DBEdit25, MaskEdit1};
    return page;
}

QWidget *MovBensUi::buildListTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tbLista"));
    auto *col = new QVBoxLayout(page);
    DBGrid1 = new widgets::StripedGrid(page);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(new widgets::DataSetModel(m_sources.list, DBGrid1));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    col->addWidget(DBGrid1, 1);
    auto *row = new QHBoxLayout;
    BtnPrimeiro = forms::formButton(QStringLiteral("BtnPrimeiro"), QStringLiteral("|<"), page);
    BtnAnterior = forms::formButton(QStringLiteral("BtnAnterior"), QStringLiteral("<"), page);
    BtnProximo = forms::formButton(QStringLiteral("BtnProximo"), QStringLiteral(">"), page);
    BtnUltimo = forms::formButton(QStringLiteral("BtnUltimo"), QStringLiteral(">|"), page);
    const QStringList hints{QStringLiteral("Primeiro"), QStringLiteral("Anterior"), QStringLiteral("Próximo"),
                            QStringLiteral("Último")};
    int i = 0;
    for (QPushButton *b : {BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo}) {
        b->setToolTip(hints[i]);
        b->setAccessibleName(hints[i++]);
        row->addWidget(b);
    }
    row->addStretch();
    col->addLayout(row);
    return page;
}

} // namespace movements

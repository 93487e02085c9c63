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

using namespace Qt::StringLiterals;

namespace movements {

namespace {

// Turns the object and field names, given as C string literals, into QStrings; they are read as
// Latin-1, so each name must be plain ASCII or Latin-1.
QString name(const char *n)
{
    return QString::fromLatin1(n);
}

QLabel *label(const QString &text, QWidget *parent, QWidget *buddy = nullptr)
{
    return forms::buddyLabel(text, parent, buddy);
}

} // namespace

// Order matters here: the sources are stored before the tabs are built because both tab builders
// read them, and the tab order is set last because every DBEdit pointer is null until
// buildRegistrationTab() has run.
void MovBensUi::setupUi(QDialog *window, const Sources &sources)
{
    m_sources = sources;
    window->setObjectName(u"FrmMovBens"_s);
    window->setWindowTitle(u"Movimento de Bens Patrimoniais"_s);
    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(buildTopBar(window));
    PG = new QTabWidget(window);
    PG->setObjectName(u"PG"_s);
    // The order of addTab() fixes the indexes: Cadastro is tab 0 and Listagem is tab 1.
    tbCad = buildRegistrationTab();
    tbLista = buildListTab();
    PG->addTab(tbCad, u"Cadastro"_s);
    PG->addTab(tbLista, u"Listagem"_s);
    // Stretch factor 1 gives the tab widget all the spare height, so the top bar and the OK/Cancel
    // row keep their natural size.
    outer->addWidget(PG, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    btnOK = forms::formButton(u"btnOK"_s, u"&OK"_s, window, QStyle::SP_DialogOkButton);
    btncancelar = forms::cancelButton(window);
    bottom->addWidget(btnOK);
    bottom->addWidget(btncancelar);
    outer->addLayout(bottom);

    // The chain follows the entry path from group and plate through type, destination, date,
    // document, value, the write-off fields and the lot plate to OK. DBEdit3 and DBEdit6 are left
    // out because they take no focus. The search buttons are not placed in the chain.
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

// Builds the action row (Incluir, Excluir, Imprimir, Localizar, each at least 40 pixels high), the
// repeat-last-entry check box and the print menu. No button is connected and no menu is attached
// here.
QWidget *MovBensUi::buildTopBar(QDialog *window)
{
    auto *bar = new QFrame(window);
    bar->setObjectName(u"Panel1"_s);
    bar->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(bar);
    BitBtn1 = forms::formButton(u"BitBtn1"_s, u"&Incluir"_s, bar, QStyle::SP_FileIcon);
    BitBtn3 = forms::formButton(u"BitBtn3"_s, u"&Excluir"_s, bar, QStyle::SP_TrashIcon);
    BitBtn4 = forms::formButton(u"BitBtn4"_s, u"Im&primir"_s, bar, QStyle::SP_DialogSaveButton);
    BitBtn5 = forms::formButton(u"BitBtn5"_s, u"&Localizar"_s, bar, QStyle::SP_FileDialogContentsView);
    for (QPushButton *b : {BitBtn1, BitBtn3, BitBtn4, BitBtn5}) {
        b->setMinimumHeight(40);
        row->addWidget(b);
    }
    CheckBox2 = new QCheckBox(u"Repetir último Lançamento"_s, bar);
    CheckBox2->setObjectName(u"CheckBox2"_s);
    row->addWidget(CheckBox2);
    row->addStretch();

    // The menu is parented to the window, not to the bar, and is not attached to BitBtn4; the form
    // decides where it pops up.
    pop1 = new QMenu(window);
    pop1->setObjectName(u"pop1"_s);
    // Adds one menu action and gives it an object name, so that, like every other control here, it
    // can be found by its design name.
    const auto item = [this](const char *objectName, const QString &text) {
        QAction *a = pop1->addAction(text);
        a->setObjectName(name(objectName));
        return a;
    };
    // The numbers in the texts only order the menu as the user sees it; the separator splits the
    // three reports from the two layout actions.
    RelTermoResp = item("RelTermoResp", u"1 - Termo de Transferência..."_s);
    N2TermodeTransfernciaemLista1 = item("N2TermodeTransfernciaemLista1", u"2 - Termo de Transferência em Lista ..."_s);
    RelMovBens = item("RelMovBens", u"3 - Movimentação de Bens..."_s);
    pop1->addSeparator();
    AlterarLayoutdoTermodeTransferncia1 =
        item("AlterarLayoutdoTermodeTransferncia1", u"4- Alterar Layout do Termo de Transferência..."_s);
    N4RestaurarLayoutPadro1 = item("N4RestaurarLayoutPadro1", u"5 - Restaurar Layout Padrão..."_s);
    return bar;
}

// Every edit made here is bound to @p field of @p source, gets the entry keys and joins
// dataControls. A caller that wants a display-only edit must take it out of the list again, as is
// done for DBEdit3 and DBEdit6.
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
    // Description boxes are display only, so unlike edit() and searchButton() this never adds to
    // dataControls.
    return forms::nameBox(name(objectName), source, name(field), parent, 180);
}

// Search buttons join dataControls so that whatever enables or locks the data controls covers them
// as well.
QToolButton *MovBensUi::searchButton(QWidget *parent, const char *objectName, const QString &hint)
{
    QToolButton *b = forms::searchButton(name(objectName), hint, parent);
    dataControls.append(b);
    return b;
}

QWidget *MovBensUi::buildRegistrationTab()
{
    auto *page = new QWidget;
    page->setObjectName(u"tbCad"_s);
    auto *col = new QVBoxLayout(page);
    // Movement fields bind to the movement source; the asset's current location fields bind to the
    // location source.
    db::DataSource *mov = m_sources.movement, *loc = m_sources.location;

    // the asset
    auto *assetRow = new QHBoxLayout;
    // The asset is keyed by two fields, NATUR (the group) and BEM (the plate), entered in that
    // order.
    DBEdit1 = edit(page, "DBEdit1", mov, "NATUR");
    DBEdit1->setFixedWidth(50);
    DBEdit2 = edit(page, "DBEdit2", mov, "BEM");
    DBEdit2->setFixedWidth(80);
    SpeedButton8 = searchButton(page, "SpeedButton8", u"Consulta Bens"_s);
    assetRow->addWidget(label(u"Nº do &Grupo/Chapa"_s, page, DBEdit1));
    assetRow->addWidget(DBEdit1);
    assetRow->addWidget(label(u"/"_s, page, DBEdit2));
    assetRow->addWidget(DBEdit2);
    assetRow->addWidget(SpeedButton8);
    assetRow->addWidget(nameBox(page, "DBText1", mov, "DISCR"), 1);
    col->addLayout(assetRow);

    // Items and values are parallel lists: Transferência stores T, Baixa stores B and Reavaliação
    // stores R in TIPO. Three columns put all three choices on one row.
    dbtipo = new widgets::BoundRadioGroup(page);
    dbtipo->setObjectName(u"dbtipo"_s);
    dbtipo->setTitle(u" Tipo de operação "_s);
    dbtipo->setItems({u"Transferência"_s, u"Baixa"_s, u"Reavaliação"_s});
    dbtipo->setValues({u"T"_s, u"B"_s, u"R"_s});
    dbtipo->setColumns(3);
    dbtipo->setDataSource(mov, u"TIPO"_s);
    dataControls.append(dbtipo);
    col->addWidget(dbtipo);

    // where the asset is, and where a transfer takes it
    GroupBox1 = new QGroupBox(u"Localização do Bem / Unidade e Setor"_s, page);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    auto *g = new QGridLayout(GroupBox1);
    // The current location comes from the location source. These edits are read-only and take no
    // focus, and they are removed from dataControls so that enabling the data controls never makes
    // them editable.
    DBEdit3 = edit(GroupBox1, "DBEdit3", loc, "CODLO_ATUAL");
    DBEdit6 = edit(GroupBox1, "DBEdit6", loc, "DESDO_ATUAL");
    for (widgets::BoundLineEdit *e : {DBEdit3, DBEdit6}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setFixedWidth(80);
        dataControls.removeOne(e);
    }
    g->addWidget(label(u"Unidade"_s, GroupBox1, DBEdit3), 0, 0);
    g->addWidget(DBEdit3, 0, 1);
    g->addWidget(nameBox(GroupBox1, "DBText2", loc, "NOUNI"), 0, 2);
    g->addWidget(label(u"Setor"_s, GroupBox1, DBEdit6), 1, 0);
    g->addWidget(DBEdit6, 1, 1);
    g->addWidget(nameBox(GroupBox1, "DBText3", loc, "NOSET"), 1, 2);

    // The destination unit and sector sit in one container with the arrow. It fills column 3
    // across both rows, beside the current location, and the header exposes it as a single widget.
    destination = new QWidget(GroupBox1);
    destination->setObjectName(u"PanelDestino"_s);
    auto *d = new QGridLayout(destination);
    d->setContentsMargins(0, 0, 0, 0);
    auto *arrow = new QLabel(u"➜"_s, destination);
    arrow->setObjectName(u"Image1"_s);
    QFont big = arrow->font();
    // Doubling the point size makes the arrow stand out between the current location and the
    // destination.
    big.setPointSize(big.pointSize() * 2);
    arrow->setFont(big);
    DBEdit5 = edit(destination, "DBEdit5", mov, "CODLO");
    DBEdit5->setFixedWidth(80);
    SpeedButton2 = searchButton(destination, "SpeedButton2", u"Consulta Unidades"_s);
    DBEdit7 = edit(destination, "DBEdit7", mov, "DESDO");
    DBEdit7->setFixedWidth(80);
    SpeedButton3 = searchButton(destination, "SpeedButton3", u"Consulta Setores/SubUnidades"_s);
    d->addWidget(arrow, 0, 0, 2, 1);
    d->addWidget(label(u"&Unidade Destino"_s, destination, DBEdit5), 0, 1);
    d->addWidget(DBEdit5, 0, 2);
    d->addWidget(SpeedButton2, 0, 3);
    d->addWidget(nameBox(destination, "DBText4", mov, "NOUNI"), 0, 4);
    d->addWidget(label(u"&Setor Destino"_s, destination, DBEdit7), 1, 1);
    d->addWidget(DBEdit7, 1, 2);
    d->addWidget(SpeedButton3, 1, 3);
    d->addWidget(nameBox(destination, "DBText5", mov, "NOSET"), 1, 4);
    g->addWidget(destination, 0, 3, 2, 1);
    col->addWidget(GroupBox1);

    auto *values = new QHBoxLayout;
    // Caps the typed date at ten characters.
    DBEdit22 = edit(page, "DBEdit22", mov, "DATA");
    DBEdit22->setMaxLength(10);
    DBEdit4 = edit(page, "DBEdit4", mov, "DOCUMENTO");
    DBEdit29 = edit(page, "DBEdit29", mov, "VALOR");
    // VALOR is shown and edited as money.
    DBEdit29->setMoney(true);
    values->addWidget(label(u"&Data"_s, page, DBEdit22));
    values->addWidget(DBEdit22);
    values->addWidget(label(u"D&ocumento"_s, page, DBEdit4));
    values->addWidget(DBEdit4, 1);
    values->addWidget(label(u"&Valor Atualizado"_s, page, DBEdit29));
    values->addWidget(DBEdit29);
    col->addLayout(values);

    // the write-off
    PanelBaixa = new QFrame(page);
    PanelBaixa->setObjectName(u"PanelBaixa"_s);
    PanelBaixa->setFrameShape(QFrame::StyledPanel);
    auto *b = new QGridLayout(PanelBaixa);
    b->addWidget(forms::titleBar(u"Label1"_s, u"MOTIVO DA BAIXA"_s, PanelBaixa), 0, 0, 1, 4);
    DBEdit25 = edit(PanelBaixa, "DBEdit25", mov, "BAIXA");
    DBEdit25->setFixedWidth(80);
    SpeedButton9 = searchButton(PanelBaixa, "SpeedButton9", u"Consulta Tipos de Baixa"_s);
    b->addWidget(label(u"Mo&tivo"_s, PanelBaixa, DBEdit25), 1, 0);
    b->addWidget(DBEdit25, 1, 1);
    b->addWidget(SpeedButton9, 1, 2);
    b->addWidget(nameBox(PanelBaixa, "DBText6", mov, "DESCRICAO"), 1, 3);
    incorpa = new widgets::BoundRadioGroup(PanelBaixa);
    incorpa->setObjectName(u"incorpa"_s);
    incorpa->setTitle(u"Tipo para incorporação automática no Diário/Razão"_s);
    incorpa->setItems({u"Venda/Alienação (Entrou receita)"_s, u"Inservível/Doação (Não Entrou receita)"_s});
    // As with dbtipo, the values run parallel to the items: V for sale, D for unserviceable or
    // donated, stored in INCORPA.
    incorpa->setValues({u"V"_s, u"D"_s});
    incorpa->setDataSource(mov, u"INCORPA"_s);
    dataControls.append(incorpa);
    b->addWidget(incorpa, 2, 0, 1, 4);
    DBEdit8 = edit(PanelBaixa, "DBEdit8", mov, "COMPRADOR");
    Label2 = label(u"Comprador"_s, PanelBaixa, DBEdit8);
    Label2->setObjectName(u"Label2"_s);
    b->addWidget(Label2, 3, 0);
    b->addWidget(DBEdit8, 3, 1, 1, 3);
    // The buyer and its label start hidden, but DBEdit8 stays in dataControls and so is enabled
    // and locked along with the rest.
    Label2->hide();
    DBEdit8->hide();
    // The lot's last plate is a plain QLineEdit bound to no field, disabled at build. Its
    // six-character limit matches the six-digit plates that lotPlates() accepts.
    CheckBox1 = new QCheckBox(u"Baixar em Lote até a Chapa: "_s, PanelBaixa);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    MaskEdit1 = new QLineEdit(PanelBaixa);
    MaskEdit1->setObjectName(u"MaskEdit1"_s);
    MaskEdit1->setAccessibleName(u"Última chapa do lote"_s);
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

    // Only these six edits have their leaving checked; date, document, value and buyer are not in
    // the list. MaskEdit1 is included even though it is unbound.
    exits = {DBEdit1, DBEdit2, DBEdit5, DBEdit7, DBEdit25, MaskEdit1};
    return page;
}

// The grid shows the list source through a DataSetModel, selects whole rows and allows no editing
// in place. The four navigation buttons below it connect nothing.
QWidget *MovBensUi::buildListTab()
{
    auto *page = new QWidget;
    page->setObjectName(u"tbLista"_s);
    auto *col = new QVBoxLayout(page);
    DBGrid1 = new widgets::StripedGrid(page);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setModel(new widgets::DataSetModel(m_sources.list, DBGrid1));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    col->addWidget(DBGrid1, 1);
    auto *row = new QHBoxLayout;
    BtnPrimeiro = forms::formButton(u"BtnPrimeiro"_s, u"|<"_s, page);
    BtnAnterior = forms::formButton(u"BtnAnterior"_s, u"<"_s, page);
    BtnProximo = forms::formButton(u"BtnProximo"_s, u">"_s, page);
    BtnUltimo = forms::formButton(u"BtnUltimo"_s, u">|"_s, page);
    const QStringList hints{u"Primeiro"_s, u"Anterior"_s, u"Próximo"_s, u"Último"_s};
    // i walks hints in parallel with the button list; it is incremented only after its second use,
    // so each button gets one matching text as both tooltip and accessible name.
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

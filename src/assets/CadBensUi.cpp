// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CadBensUi.h"

#include "EntryKeys.h"
#include "FormParts.h"
#include "db/DataSource.h"
#include "widgets/BoundImage.h"
#include "widgets/BoundLineEdit.h"
#include "widgets/BoundMemo.h"
#include "widgets/RadioGroup.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace assets {

namespace {

// Turns a design name, always plain ASCII here, into a QString for object names and data field
// names.
QString name(const char *n)
{
    return QString::fromLatin1(n);
}

// Wraps forms::formButton with the design name converted. A caller that passes no icon gets
// QStyle::SP_CustomBase.
QPushButton *pushButton(QWidget *parent, const char *objectName, const QString &text,
                        QStyle::StandardPixmap icon = QStyle::SP_CustomBase)
{
    return forms::formButton(name(objectName), text, parent, icon);
}

// The buddy is optional. Captions with no field of their own, such as the "/" between the previous
// group and plate, the write-off caption and the total caption, pass none.
QLabel *label(const QString &text, QWidget *parent, QWidget *buddy = nullptr)
{
    return forms::buddyLabel(text, parent, buddy);
}

} // namespace

// arg(index + 1) maps the zero-based picture box to its one-based column, so index 0 gives FOTO1
// and index 4 gives FOTO5. Nothing checks the range; images holds five boxes, so callers keep
// index within 0 to 4.
QString CadBensUi::photoColumn(int index)
{
    return u"FOTO%1"_s.arg(index + 1);
}

// The sources are stored first because edit(), nameBox() and the tab builders bind every control
// through m_sources. Each call appends to edits and searchButtons, so it is meant to run once per
// window.
void CadBensUi::setupUi(QDialog *window, const Sources &sources)
{
    m_sources = sources;
    window->setObjectName(u"FrmCadBens"_s);
    window->setWindowTitle(u"Cadastro de Bens Patrimoniais"_s);
    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildTopBar(window));

    // Stretch factor 1 gives the tabs all extra height; the top and bottom bars keep their natural
    // height.
    PG = new QTabWidget(window);
    PG->setObjectName(u"PG"_s);
    outer->addWidget(PG, 1);
    // The builders run after PG exists because tabPage() parents each page to PG. Strips 0, 1 and
    // 2 go to the registration, additional and real-estate tabs in that order.
    tbCad = buildRegistrationTab();
    tbAdic = buildAdditionalTab();
    tbImoveis = buildRealEstateTab();
    PG->addTab(tbCad, u"Dados Cadastrais"_s);
    PG->addTab(tbAdic, u"Dados Adicionais"_s);
    PG->addTab(tbImoveis, u"Bens Imóveis"_s);
    outer->addWidget(buildBottomBar(window));
    // Runs last because it finds controls by object name under PG, so all three tabs must already
    // be built and added.
    declareTabOrder();
    window->resize(1000, 680);
}

QWidget *CadBensUi::buildTopBar(QDialog *window)
{
    auto *bar = new QFrame(window);
    bar->setObjectName(u"Panel1"_s);
    bar->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(bar);

    // The check box sits alone in a group box so it has a frame of its own beside the buttons.
    GIncAnt = new QGroupBox(bar);
    GIncAnt->setObjectName(u"GIncAnt"_s);
    auto *g = new QHBoxLayout(GIncAnt);
    CHKIncAnt = new QCheckBox(u"Incluir Baseado no Anterior"_s, GIncAnt);
    CHKIncAnt->setObjectName(u"CHKIncAnt"_s);
    g->addWidget(CHKIncAnt);
    row->addWidget(GIncAnt);

    BtnIncluir = pushButton(bar, "BtnIncluir", u"&Incluir"_s, QStyle::SP_FileIcon);
    BitBtn2 = pushButton(bar, "BitBtn2", u"&Alterar"_s, QStyle::SP_FileDialogDetailedView);
    BtnExcluir = pushButton(bar, "BtnExcluir", u"&Excluir"_s, QStyle::SP_TrashIcon);
    BitBtn4 = pushButton(bar, "BitBtn4", u"Im&primir"_s, QStyle::SP_DialogSaveButton);
    BitBtn5 = pushButton(bar, "BitBtn5", u"&Localizar"_s, QStyle::SP_FileDialogContentsView);
    BitBtn6 = pushButton(bar, "BitBtn6", u"&Duplicar"_s, QStyle::SP_FileDialogNewFolder);
    BitBtn1 = pushButton(bar, "BitBtn1", u"&Alterar por Gride"_s, QStyle::SP_FileDialogListView);
    // All seven top-bar buttons get the same minimum height. The stretch after them keeps the row
    // packed to the left.
    for (QPushButton *b : {BtnIncluir, BitBtn2, BtnExcluir, BitBtn4, BitBtn5, BitBtn6, BitBtn1}) {
        b->setMinimumHeight(40);
        row->addWidget(b);
    }
    row->addStretch();
    return bar;
}

// Each bound line edit gets its design name and is bound to a field of the asset source, which
// setupUi must already have stored. It gets the shared entry-key handling and is appended to
// edits, so edits holds every control built through this helper, in build order.
widgets::BoundLineEdit *CadBensUi::edit(QWidget *parent, const char *objectName, const char *field)
{
    auto *e = new widgets::BoundLineEdit(parent);
    e->setObjectName(name(objectName));
    e->setDataSource(m_sources.asset, name(field));
    forms::installEntryKeys(e);
    edits.append(e);
    return e;
}

widgets::BoundLabel *CadBensUi::nameBox(QWidget *parent, const char *objectName, const char *field)
{
    return forms::nameBox(name(objectName), m_sources.asset, name(field), parent);
}

// Records the button with the field kind it fills and the edit beside it. Nothing is connected
// here; the window reads searchButtons to wire each one.
QToolButton *CadBensUi::searchButton(QWidget *parent, const char *objectName, AssetFields::Field field,
                                     QWidget *fieldEdit)
{
    QToolButton *b = forms::searchButton(name(objectName), u"Pesquisar"_s, parent);
    searchButtons.append({b, field, fieldEdit});
    return b;
}

// The page is parented to PG and gets a vertical layout with no margins. A title strip with empty
// text is stored at groupTitles[strip], named Panel(strip + 3): strip 0 is Panel3 and strip 2 is
// Panel5. strip must stay within 0 to 2, the size of groupTitles.
QWidget *CadBensUi::tabPage(const char *objectName, int strip)
{
    auto *page = new QWidget(PG);
    page->setObjectName(name(objectName));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    groupTitles[strip] = forms::titleBar(u"Panel%1"_s.arg(strip + 3), QString(), page);
    v->addWidget(groupTitles[strip]);
    return page;
}

QWidget *CadBensUi::buildRegistrationTab()
{
    using F = AssetFields::Field;
    QWidget *page = tabPage("tbCad", 0);
    // The cast relies on tabPage() having given the page a QVBoxLayout.
    auto *v = static_cast<QVBoxLayout *>(page->layout());
    auto *body = new QWidget(page);
    v->addWidget(body);
    // The trailing stretch keeps the form at the top of the page when the tab is taller than its
    // content.
    v->addStretch();
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(10, 6, 10, 6);
    // r is the next free grid row; each row of the form advances it once it is filled.
    int r = 0;

    // group and plate, previous plate
    EditGrupo = edit(body, "EditGrupo", "NATUR");
    // The group takes at most 3 characters and the plate 6, matching the previous-plate edits
    // below.
    EditGrupo->setMaxLength(3);
    EditGrupo->setFixedWidth(50);
    auto *sb4 = searchButton(body, "SpeedButton4", F::Group, EditGrupo);
    EditChapa = edit(body, "EditChapa", "CHAPA");
    EditChapa->setMaxLength(6);
    EditChapa->setFixedWidth(80);
    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(EditGrupo);
    keyRow->addWidget(sb4);
    keyRow->addWidget(EditChapa);
    keyRow->addStretch();
    grid->addWidget(label(u"Nº do Grupo/Chapa"_s, body, EditGrupo), r, 0);
    grid->addLayout(keyRow, r, 1);

    auto *discr = new widgets::BoundMemo(body);
    discr->setObjectName(u"MemoDiscr"_s);
    discr->setDataSource(m_sources.asset, u"DISCR"_s);
    discr->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    discr->setFixedHeight(58);
    // With tabChangesFocus, Tab moves to the next control instead of typing a tab into the
    // description.
    discr->setTabChangesFocus(true);
    forms::installEntryKeys(discr);
    // The radio group stores "C" for Compra and "D" for Doação in ORIG; the captions and values
    // pair up by position.
    auto *orig = new widgets::BoundRadioGroup(body);
    orig->setObjectName(u"DBRadioGroup1"_s);
    orig->setTitle(u" Origem "_s);
    orig->setItems({u"Compra"_s, u"Doação"_s});
    orig->setValues({u"C"_s, u"D"_s});
    orig->setColumns(2);
    orig->setDataSource(m_sources.asset, u"ORIG"_s);

    // The previous group and plate each have an edit and a label bound to the same column
    // (NATURANT, CHAPAANT), so the window can show either the editable or the read-only form.
    EditNaturAnt = edit(body, "EditNaturAnt", "NATURANT");
    EditNaturAnt->setMaxLength(3);
    EditNaturAnt->setFixedWidth(50);
    EditChapaAnt = edit(body, "EditChapaAnt", "CHAPAANT");
    EditChapaAnt->setMaxLength(6);
    EditChapaAnt->setFixedWidth(80);
    lblNaturAnt = new widgets::BoundLabel(body);
    lblNaturAnt->setObjectName(u"lblNaturAnt"_s);
    lblNaturAnt->setDataSource(m_sources.asset, u"NATURANT"_s);
    lblChapaAnt = new widgets::BoundLabel(body);
    lblChapaAnt->setObjectName(u"lblChapaAnt"_s);
    lblChapaAnt->setDataSource(m_sources.asset, u"CHAPAANT"_s);
    auto *antRow = new QHBoxLayout;
    antRow->addWidget(label(u"Chapa Anterior"_s, body, EditNaturAnt));
    antRow->addWidget(EditNaturAnt);
    antRow->addWidget(lblNaturAnt);
    lblBarraAnt = label(u"/"_s, body);
    antRow->addWidget(lblBarraAnt);
    antRow->addWidget(EditChapaAnt);
    antRow->addWidget(lblChapaAnt);
    antRow->addStretch();
    // The previous-plate row goes in column 2 of the same grid row as the group and plate, before
    // r advances.
    grid->addLayout(antRow, r, 2);
    ++r;
    grid->addWidget(label(u"Descrição do Bem"_s, body, discr), r, 0, Qt::AlignTop);
    grid->addWidget(discr, r, 1);
    grid->addWidget(orig, r, 2);
    ++r;

    // coded fields with their search buttons and names
    struct Coded
    {
        const char *caption, *edit, *field, *button, *nameBox, *nameField;
        F kind;
    };
    // Each entry builds one grid row: caption, edit bound to field, search button, and a
    // stretching name box bound to nameField. Adding an entry adds a row and a searchButtons entry
    // of that kind.
    static const Coded coded[] = {
        {"Código Patrimonial / Natureza", "DBEdit2", "BALCO", "SpeedButton1", "titco", "TITCO", F::Account},
        {"Tipo do Bem", "DBEdit16", "TIP", "SpeedButton6", "Tipo", "TIPO", F::Type},
        {"Situação do Bem", "DBEdit18", "SITUACAO", "SpeedButton7", "TipSitu", "TIPSITU", F::Situation},
        {"Fornecedor", "DBEdit14", "CODIF", "SpeedButton8", "nome", "NOME", F::Supplier},
    };
    for (const Coded &c : coded) {
        auto *e = edit(body, c.edit, c.field);
        e->setFixedWidth(110);
        auto *row = new QHBoxLayout;
        row->addWidget(e);
        row->addWidget(searchButton(body, c.button, c.kind, e));
        row->addWidget(nameBox(body, c.nameBox, c.nameField), 1);
        // fromUtf8 because the captions carry accented letters.
        grid->addWidget(label(QString::fromUtf8(c.caption), body, e), r, 0);
        grid->addLayout(row, r, 1, 1, 2);
        ++r;
    }

    // dates, warranty and documents
    auto *dates = new QHBoxLayout;
    // A null caption adds no label. That is how the warranty end date (DTGARAN) follows the months
    // field directly. The edit is returned so calls can chain setMaxLength or setReadOnly.
    const auto add = [&](QHBoxLayout *row, const char *caption, widgets::BoundLineEdit *e, int width) {
        if (caption)
            row->addWidget(label(QString::fromUtf8(caption), body, e));
        e->setFixedWidth(width);
        row->addWidget(e);
        return e;
    };
    // Of the four dates row fields, only the acquisition date is limited (10 characters); the last
    // valuation and warranty end date are read-only.
    add(dates, "Data Aquisição", edit(body, "DBEdit22", "DATAE"), 90)->setMaxLength(10);
    add(dates, "Última Avaliação", edit(body, "DBEdit23", "DTLAN"), 90)->setReadOnly(true);
    add(dates, "Período da Garantia (meses)", edit(body, "DBEdit10", "PERGARAN"), 50);
    add(dates, nullptr, edit(body, "DBEdit11", "DTGARAN"), 90)->setReadOnly(true);
    dates->addStretch();
    // r++ places the row at r and then advances it, so the documents row lands on the next grid
    // row.
    grid->addLayout(dates, r++, 0, 1, 3);
    auto *docs = new QHBoxLayout;
    add(docs, "Nota Fiscal", edit(body, "DBEdit4", "NOTA"), 80);
    add(docs, "Requisição", edit(body, "DBEdit31", "REQUI"), 80);
    add(docs, "Quantidade", edit(body, "DBEdit30", "QUAN1"), 60);
    add(docs, "Empenho", edit(body, "DBEdit9", "NEMPG"), 90);
    docs->addStretch();
    grid->addLayout(docs, r++, 0, 1, 3);

    // location
    auto *where = new QGroupBox(u"Localização do Bem / Unidade e Setor"_s, body);
    where->setObjectName(u"GroupBox4"_s);
    // Rows 0 and 1 hold the original unit and subunit with search buttons. Rows 2 and 3 hold the
    // current ones, read-only, with no button. Column 3, the names, takes the extra width.
    auto *wg = new QGridLayout(where);
    auto *unit = edit(where, "DBEdit5", "CODLO");
    unit->setMaxLength(6);
    unit->setFixedWidth(80);
    auto *sub = edit(where, "DBEdit7", "DESDO");
    sub->setMaxLength(3);
    sub->setFixedWidth(50);
    auto *unitNow = edit(where, "DBEdit3", "CODLO_ATUAL");
    unitNow->setReadOnly(true);
    unitNow->setFixedWidth(80);
    auto *subNow = edit(where, "DBEdit6", "DESDO_ATUAL");
    subNow->setReadOnly(true);
    subNow->setFixedWidth(50);
    wg->addWidget(label(u"Unidade"_s, where, unit), 0, 0);
    wg->addWidget(unit, 0, 1);
    wg->addWidget(searchButton(where, "SpeedButton2", F::Unit, unit), 0, 2);
    wg->addWidget(nameBox(where, "uniorig", "UNIORIG"), 0, 3);
    wg->addWidget(label(u"Setor"_s, where, sub), 1, 0);
    wg->addWidget(sub, 1, 1);
    wg->addWidget(searchButton(where, "SpeedButton3", F::SubUnit, sub), 1, 2);
    wg->addWidget(nameBox(where, "suborig", "SUBORIG"), 1, 3);
    wg->addWidget(label(u"Atual"_s, where, unitNow), 2, 0);
    wg->addWidget(unitNow, 2, 1);
    wg->addWidget(nameBox(where, "uniatu", "UNIATU"), 2, 3);
    wg->addWidget(subNow, 3, 1);
    wg->addWidget(nameBox(where, "subatu", "SUBATU"), 3, 3);
    wg->setColumnStretch(3, 1);
    // The location box spans columns 0 to 1 of row r; the values box takes column 2 of the same
    // row, and only that second placement advances r.
    grid->addWidget(where, r, 0, 1, 2);

    // values
    auto *values = new QGroupBox(u"Valores Atuais"_s, body);
    values->setObjectName(u"GroupBox5"_s);
    auto *vg = new QGridLayout(values);
    // Acquisition value is the only editable money field; the updated value and DBEdit28 are
    // read-only.
    auto *acquired = edit(values, "DBEdit27", "VATO1");
    acquired->setMoney(true);
    auto *updated = edit(values, "DBEdit29", "VATO3");
    updated->setMoney(true);
    updated->setReadOnly(true);
    DBEdit28 = edit(values, "DBEdit28", "VATO2");
    DBEdit28->setReadOnly(true);
    DBEdit28->setFocusPolicy(Qt::ClickFocus); // skipped by the tab key
    // The label is renamed after creation so the window can find it by its design name.
    Label2 = label(u"Valor / Desvalorização"_s, values, DBEdit28);
    Label2->setObjectName(u"Label2"_s);
    vg->addWidget(label(u"Aquisição"_s, values, acquired), 0, 0);
    vg->addWidget(acquired, 0, 1);
    vg->addWidget(label(u"Atualizado"_s, values, updated), 1, 0);
    vg->addWidget(updated, 1, 1);
    vg->addWidget(Label2, 2, 0);
    vg->addWidget(DBEdit28, 2, 1);
    grid->addWidget(values, r++, 2);

    // write-off
    PanelBaixa = new QFrame(body);
    PanelBaixa->setObjectName(u"PanelBaixa"_s);
    PanelBaixa->setFrameShape(QFrame::StyledPanel);
    auto *wo = new QHBoxLayout(PanelBaixa);
    DBEdit24 = edit(PanelBaixa, "DBEdit24", "DTPAG");
    DBEdit25 = edit(PanelBaixa, "DBEdit25", "BAIXA");
    wo->addWidget(label(u"Data Baixa    Motivo:"_s, PanelBaixa));
    for (widgets::BoundLineEdit *e : {DBEdit24, DBEdit25}) {
        e->setReadOnly(true);
        e->setEnabled(false);
        e->setFixedWidth(90);
        wo->addWidget(e);
    }
    wo->addWidget(nameBox(PanelBaixa, "TipBaixa", "TIPBAIXA"), 1);
    PanelBaixa->hide();
    grid->addWidget(PanelBaixa, r++, 0, 1, 3);

    // process number and the audit court's account
    auto *process = new QGroupBox(u" nº do processo: "_s, body);
    process->setObjectName(u"GroupBox9"_s);
    auto *pg = new QHBoxLayout(process);
    pg->addWidget(edit(process, "DBEdit35", "PROCESSO"));
    grid->addWidget(process, r, 0, 1, 1);
    // The audit-court account controls share one frame, kept in a member, so the window can treat
    // them as a unit.
    pBALCOTCE = new QFrame(body);
    pBALCOTCE->setObjectName(u"pBALCOTCE"_s);
    auto *tce = new QGridLayout(pBALCOTCE);
    tce->setContentsMargins(0, 0, 0, 0);
    auto *tceEdit = edit(pBALCOTCE, "DBEdit36", "BALCO_TCE");
    tceEdit->setFixedWidth(110);
    auto *tceLabel = label(u"Código Patrimonial / Natureza (Código do TCE)"_s, pBALCOTCE, tceEdit);
    tceLabel->setObjectName(u"lblTitu_TCE"_s);
    tce->addWidget(tceLabel, 0, 0, 1, 3);
    tce->addWidget(tceEdit, 1, 0);
    tce->addWidget(searchButton(pBALCOTCE, "SpeedButton5", F::TceAccount, tceEdit), 1, 1);
    tce->addWidget(nameBox(pBALCOTCE, "TITCO_TCE", "TITCO_TCE"), 1, 2);
    tce->setColumnStretch(2, 1);
    grid->addWidget(pBALCOTCE, r++, 1, 1, 2);
    // Column 1, holding the edits and their rows, absorbs extra width rather than the caption
    // column.
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget *CadBensUi::buildAdditionalTab()
{
    QWidget *page = tabPage("tbAdic", 1);
    auto *v = static_cast<QVBoxLayout *>(page->layout());
    // The observations rich edit is bound to OBS directly, so it is not part of edits.
    auto *obs = new widgets::BoundRichEdit(page);
    obs->setObjectName(u"DBRichEdit2"_s);
    obs->setDataSource(m_sources.asset, u"OBS"_s);
    v->addWidget(label(u"Observações"_s, page, obs));
    v->addWidget(obs, 1);
    auto *photos = new QHBoxLayout;
    static const char *const captions[5] = {"Frontal", "Lateral Direita", "Lateral Esquerda", "Topo", "Traseira"};
    // Box i holds DBImage(i + 1), bound to FOTO(i + 1) of the photo source rather than the asset
    // source. For example, i = 3 is "Topo", DBImage4 and FOTO4. images[i] keeps the same index
    // that DBImageDblClick receives.
    for (int i = 0; i < 5; ++i) {
        auto *box = new QGroupBox(QString::fromUtf8(captions[i]), page);
        box->setObjectName(u"GroupBoxFoto%1"_s.arg(i + 1));
        auto *bl = new QVBoxLayout(box);
        auto *image = new widgets::BoundImage(box);
        image->setObjectName(u"DBImage%1"_s.arg(i + 1));
        image->setDataSource(m_sources.photos, photoColumn(i));
        image->setToolTip(u"Clique 2x para incluir a Foto"_s);
        image->setMinimumSize(160, 140);
        image->setFocusPolicy(Qt::StrongFocus); // Enter or Space on it loads a photo too
        bl->addWidget(image);
        photos->addWidget(box);
        images[i] = image;
    }
    // Stretch 2 against the observations' 1 gives the photos two thirds of any extra height.
    v->addLayout(photos, 2);
    return page;
}

QWidget *CadBensUi::buildRealEstateTab()
{
    QWidget *page = tabPage("tbImoveis", 2);
    auto *v = static_cast<QVBoxLayout *>(page->layout());
    auto *body = new QWidget(page);
    v->addWidget(body);
    v->addStretch();
    auto *grid = new QGridLayout(body);
    // Each triple is caption, design name and field, placed on grid row i. "CPF" and "Cônjuge"
    // appear twice: once for the grantee and once for the grantor.
    static const std::array<std::array<const char *, 3>, 13> fields{{
        {"Número da Escritura", "DBEdit1", "NESCR"},
        {"Escritura de", "DBEdit12", "ESCR"},
        {"Número do Registro", "DBEdit8", "NREGIS"},
        {"Propriedade", "DBEdit13", "PROPRI"},
        {"Tipo Medida", "DBEdit15", "TPMED"},
        {"Área Total", "DBEdit17", "AREATOT"},
        {"Área Edificada", "DBEdit19", "AREAEDIF"},
        {"Outorgado", "DBEdit20", "OUTGD"},
        {"CPF", "DBEdit21", "CPFGD"},
        {"Cônjuge", "DBEdit26", "COJUGEGD"},
        {"Outorgante", "DBEdit32", "OUTGT"},
        {"CPF", "DBEdit33", "CPFGT"},
        {"Cônjuge", "DBEdit34", "CONJUGEGT"},
    }};
    for (int i = 0; i < int(fields.size()); ++i) {
        auto *e = edit(body, fields[i][1], fields[i][2]);
        e->setMinimumWidth(260);
        grid->addWidget(label(QString::fromUtf8(fields[i][0]), body, e), i, 0);
        grid->addWidget(e, i, 1);
    }
    // Column 2 is empty; its stretch takes the extra width so the edits stay at their minimum
    // width.
    grid->setColumnStretch(2, 1);
    return page;
}

QWidget *CadBensUi::buildBottomBar(QDialog *window)
{
    auto *bar = new QFrame(window);
    bar->setObjectName(u"Panel2"_s);
    bar->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(bar);
    row->addWidget(label(u"Total de Bens : "_s, bar));
    auto *total = new widgets::BoundLabel(bar);
    total->setObjectName(u"lblTotal"_s);
    // Bound to TOT of the total source, so the count changes with that data set and not with the
    // asset row.
    total->setDataSource(m_sources.total, u"TOT"_s);
    row->addWidget(total);
    row->addStretch();
    // Each entry carries a design name, a hint, an icon and a pointer to the member that receives
    // the button. The buttons show only icons, so the hint becomes the tooltip and the accessible
    // name.
    static const std::array<std::tuple<const char *, QString, QStyle::StandardPixmap, QPushButton * CadBensUi::*>, 4>
        steps{{
            {"BtnPrimeiro", u"Primeiro"_s, QStyle::SP_MediaSkipBackward, &CadBensUi::BtnPrimeiro},
            {"BtnAnterior", u"Anterior"_s, QStyle::SP_MediaSeekBackward, &CadBensUi::BtnAnterior},
            {"BtnProximo", u"Próximo"_s, QStyle::SP_MediaSeekForward, &CadBensUi::BtnProximo},
            {"BtnUltimo", u"Último"_s, QStyle::SP_MediaSkipForward, &CadBensUi::BtnUltimo},
        }};
    for (const auto &[objectName, hint, icon, slot] : steps) {
        auto *b = pushButton(bar, objectName, QString(), icon);
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        row->addWidget(b);
        // Stores the new button in its named member, for example BtnProximo, through the member
        // pointer.
        this->*slot = b;
    }
    row->addStretch();
    btnOK = pushButton(bar, "btnOK", u"&OK"_s, QStyle::SP_DialogOkButton);
    btncancelar = forms::cancelButton(bar);
    row->addWidget(btnOK);
    row->addWidget(btncancelar);
    return bar;
}

// The order covers only controls under PG; the top and bottom bar buttons keep Qt's default order.
// Adding a control to a tab means adding its design name here, or it drops out of the chain.
void CadBensUi::declareTabOrder()
{
    // the order of entry: the registration tab, the additional data, the real-estate deed
    static const char *const order[] = {
        "EditGrupo", "EditChapa", "MemoDiscr", "DBRadioGroup1", "EditNaturAnt", "EditChapaAnt", "DBEdit2",  "DBEdit16",
        "DBEdit18",  "DBEdit14",  "DBEdit22",  "DBEdit23",      "DBEdit10",     "DBEdit11",     "DBEdit4",  "DBEdit31",
        "DBEdit30",  "DBEdit9",   "DBEdit5",   "DBEdit7",       "DBEdit3",      "DBEdit6",      "DBEdit27", "DBEdit29",
        "DBEdit28",  "DBEdit24",  "DBEdit25",  "DBEdit35",      "DBEdit36",     "DBRichEdit2",  "DBImage1", "DBImage2",
        "DBImage3",  "DBImage4",  "DBImage5",  "DBEdit1",       "DBEdit12",     "DBEdit8",      "DBEdit13", "DBEdit15",
        "DBEdit17",  "DBEdit19",  "DBEdit20",  "DBEdit21",      "DBEdit26",     "DBEdit32",     "DBEdit33", "DBEdit34"};
    QWidget *previous = nullptr;
    for (const char *n : order) {
        auto *w = PG->findChild<QWidget *>(name(n));
        // Catches a renamed or missing design name in debug builds.
        Q_ASSERT(w);
        // Links consecutive names as pairs, so the first name only starts the chain.
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

} // namespace assets

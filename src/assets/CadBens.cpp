// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CadBens.h"

#include "AssetChecks.h"
#include "Dados_Log.h"
#include "EntryKeys.h"
#include "ErrorReport.h"
#include "FormParts.h"
#include "ImpBens.h"
#include "PesqBem.h"
#include "PesqFornecedor.h"
#include "PesqGrupo.h"
#include "PesqPlanoContas.h"
#include "PesqSitua.h"
#include "PesqSubUnidade.h"
#include "PesqTipBem.h"
#include "PesqUnidade.h"
#include "Session.h"
#include "Switches.h"
#include "Tdm.h"
#include "dialogs/DialogService.h"
#include "widgets/BoundImage.h"
#include "widgets/BoundLineEdit.h"
#include "widgets/BoundMemo.h"
#include "widgets/RadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace assets {

namespace {

const QString kIncluindo = QStringLiteral("Incluindo");
const QString kAlterando = QStringLiteral("Alterando");
const char *const kPhotoColumns[5] = {"FOTO1", "FOTO2", "FOTO3", "FOTO4", "FOTO5"};

QString name(const char *n)
{
    return QString::fromLatin1(n);
}

QPushButton *pushButton(QWidget *parent, const char *objectName, const QString &text,
                        QStyle::StandardPixmap icon = QStyle::SP_CustomBase)
{
    return forms::formButton(name(objectName), text, parent, icon);
}

QLabel *label(const QString &text, QWidget *parent, QWidget *buddy = nullptr)
{
    auto *l = new QLabel(text, parent);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

/// A search window of the registers, run modally; the chosen row's @p column.
template <class Search>
std::optional<QString> pick(QWidget *parent, const char *column, const std::function<void(Search &)> &prepare = {})
{
    Search search(parent);
    if (prepare)
        prepare(search);
    if (dialogs::DialogService::instance().exec(&search) != QDialog::Accepted)
        return std::nullopt;
    const QVariant v = search.result(name(column));
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    return v.toString().trimmed();
}

} // namespace

TFrmCadBens::TFrmCadBens(QWidget *parent)
    : QDialog(parent)
    , m_save(*dm, dmLog)
    , m_fields(*dm, searches())
    , sqlTotal(dm->Conexao)
    , cdsProcura(dm->Conexao)
{
    setObjectName(QStringLiteral("FrmCadBens"));
    setWindowTitle(QStringLiteral("Cadastro de Bens Patrimoniais"));
    sqlTotal.setObjectName(QStringLiteral("sqlTotal"));
    sqlTotal.setCommandText(QStringLiteral("select count(*) as TOT\r\nfrom CadPat"));
    dsTotal.setObjectName(QStringLiteral("dsTotal"));
    cdsProcura.setObjectName(QStringLiteral("cdsProcura"));
    cdsProcura.setCommandText(QStringLiteral("select CHAPA, NATUR, NATUR||CHAPA as CHAVE \r\nfrom cadpat \r\nORDER BY CHAPA, NATUR"));
    buildUi();
    // FormCreate: nothing is remembered yet
    m_save.remembered.reset();
}

TFrmCadBens::~TFrmCadBens()
{
    // FormDestroy: what the window held in the shared datasets goes with it
    guarded([this] { FormClose(); });
}

// ---- the window's parts -----------------------------------------------------------

void TFrmCadBens::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildTopBar());

    PG = new QTabWidget(this);
    PG->setObjectName(QStringLiteral("PG"));
    outer->addWidget(PG, 1);
    tbCad = buildRegistrationTab();
    tbAdic = buildAdditionalTab();
    tbImoveis = buildRealEstateTab();
    PG->addTab(tbCad, QStringLiteral("Dados Cadastrais"));
    PG->addTab(tbAdic, QStringLiteral("Dados Adicionais"));
    PG->addTab(tbImoveis, QStringLiteral("Bens Imóveis"));
    connect(PG, &QTabWidget::currentChanged, this, [this](int i) { guarded([this, i] { PGChange(i); }); });
    outer->addWidget(buildBottomBar());

    // the group's name on the three title strips follows the asset row
    const auto follow = [this] { updateGroupTitle(); };
    connect(&dm->dtsCadpat, &db::DataSource::currentChanged, this, follow);
    connect(&dm->dtsCadpat, &db::DataSource::rowsReset, this, follow);
    connect(&dm->dtsCadpat, &db::DataSource::stateChanged, this, follow);
    connect(&dm->dtsCadpat, &db::DataSource::fieldChanged, this, [this](const QString &f) {
        if (f.compare(u"NOGRU", Qt::CaseInsensitive) == 0)
            updateGroupTitle();
    });

    // Esc anywhere acts as Cancelar
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] { guarded([this] { btncancelarClick(); }); });
    resize(1000, 680);
}

QWidget *TFrmCadBens::buildTopBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    bar->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(bar);

    GIncAnt = new QGroupBox(bar);
    GIncAnt->setObjectName(QStringLiteral("GIncAnt"));
    auto *g = new QHBoxLayout(GIncAnt);
    CHKIncAnt = new QCheckBox(QStringLiteral("Incluir Baseado no Anterior"), GIncAnt);
    CHKIncAnt->setObjectName(QStringLiteral("CHKIncAnt"));
    CHKIncAnt->installEventFilter(this);
    g->addWidget(CHKIncAnt);
    row->addWidget(GIncAnt);

    BtnIncluir = pushButton(bar, "BtnIncluir", QStringLiteral("&Incluir"), QStyle::SP_FileIcon);
    BitBtn2 = pushButton(bar, "BitBtn2", QStringLiteral("&Alterar"), QStyle::SP_FileDialogDetailedView);
    BtnExcluir = pushButton(bar, "BtnExcluir", QStringLiteral("&Excluir"), QStyle::SP_TrashIcon);
    BitBtn4 = pushButton(bar, "BitBtn4", QStringLiteral("Im&primir"), QStyle::SP_DialogSaveButton);
    BitBtn5 = pushButton(bar, "BitBtn5", QStringLiteral("&Localizar"), QStyle::SP_FileDialogContentsView);
    BitBtn6 = pushButton(bar, "BitBtn6", QStringLiteral("&Duplicar"), QStyle::SP_FileDialogNewFolder);
    BitBtn1 = pushButton(bar, "BitBtn1", QStringLiteral("&Alterar por Gride"), QStyle::SP_FileDialogListView);
    // duplication and the grid come with their own windows
    for (QPushButton *later : {BitBtn6, BitBtn1})
        later->setToolTip(QStringLiteral("Disponível em uma próxima versão."));
    const std::array<std::pair<QPushButton *, void (TFrmCadBens::*)()>, 5> tools{{
        {BtnIncluir, &TFrmCadBens::BtnIncluirClick},
        {BitBtn2, &TFrmCadBens::BitBtn2Click},
        {BtnExcluir, &TFrmCadBens::BtnExcluirClick},
        {BitBtn4, &TFrmCadBens::BitBtn4Click},
        {BitBtn5, &TFrmCadBens::BitBtn5Click},
    }};
    for (const auto &[button, handler] : tools)
        connect(button, &QPushButton::clicked, this, [this, h = handler] { guarded([this, h] { (this->*h)(); }); });
    for (QPushButton *b : {BtnIncluir, BitBtn2, BtnExcluir, BitBtn4, BitBtn5, BitBtn6, BitBtn1}) {
        b->setMinimumHeight(40);
        row->addWidget(b);
    }
    row->addStretch();
    return bar;
}

widgets::BoundLineEdit *TFrmCadBens::edit(QWidget *parent, const char *objectName, const char *field)
{
    auto *e = new widgets::BoundLineEdit(parent);
    e->setObjectName(name(objectName));
    e->setDataSource(&dm->dtsCadpat, name(field));
    forms::installEntryKeys(e);
    e->installEventFilter(this); // what leaving it does
    return e;
}

widgets::BoundLabel *TFrmCadBens::nameBox(QWidget *parent, const char *objectName, const char *field)
{
    auto *l = new widgets::BoundLabel(parent);
    l->setObjectName(name(objectName));
    l->setDataSource(&dm->dtsCadpat, name(field));
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(220);
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return l;
}

QToolButton *TFrmCadBens::searchButton(QWidget *parent, const char *objectName, AssetFields::Field field,
                                       const char *editName)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name(objectName));
    b->setIcon(b->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(QStringLiteral("Pesquisar"));
    connect(b, &QToolButton::clicked, this, [this, field, e = name(editName)] {
        guarded([this, field, &e] {
            if (!dm->cdsCadPat.isEditing())
                return;
            m_fields.pick(field);
            // back into its field (the group only when it can take the focus)
            if (auto *w = findChild<QWidget *>(e); w && w->isEnabled())
                w->setFocus(Qt::OtherFocusReason);
        });
    });
    return b;
}

QWidget *TFrmCadBens::buildRegistrationTab()
{
    using F = AssetFields::Field;
    auto *page = new QWidget(PG);
    page->setObjectName(QStringLiteral("tbCad"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    m_groupTitles[0] = forms::titleBar(QStringLiteral("Panel3"), QString(), page);
    v->addWidget(m_groupTitles[0]);
    auto *body = new QWidget(page);
    v->addWidget(body);
    v->addStretch();
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(10, 6, 10, 6);
    int r = 0;

    // group and plate, previous plate
    EditGrupo = edit(body, "EditGrupo", "NATUR");
    EditGrupo->setMaxLength(3);
    EditGrupo->setFixedWidth(50);
    auto *sb4 = searchButton(body, "SpeedButton4", F::Group, "EditGrupo");
    EditChapa = edit(body, "EditChapa", "CHAPA");
    EditChapa->setMaxLength(6);
    EditChapa->setFixedWidth(80);
    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(EditGrupo);
    keyRow->addWidget(sb4);
    keyRow->addWidget(EditChapa);
    keyRow->addStretch();
    grid->addWidget(label(QStringLiteral("Nº do Grupo/Chapa"), body, EditGrupo), r, 0);
    grid->addLayout(keyRow, r, 1);

    auto *discr = new widgets::BoundMemo(body);
    discr->setObjectName(QStringLiteral("MemoDiscr"));
    discr->setDataSource(&dm->dtsCadpat, QStringLiteral("DISCR"));
    discr->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    discr->setFixedHeight(58);
    discr->setTabChangesFocus(true);
    forms::installEntryKeys(discr);
    auto *orig = new widgets::BoundRadioGroup(body);
    orig->setObjectName(QStringLiteral("DBRadioGroup1"));
    orig->setTitle(QStringLiteral(" Origem "));
    orig->setItems({QStringLiteral("Compra"), QStringLiteral("Doação")});
    orig->setValues({QStringLiteral("C"), QStringLiteral("D")});
    orig->setColumns(2);
    orig->setDataSource(&dm->dtsCadpat, QStringLiteral("ORIG"));

    EditNaturAnt = edit(body, "EditNaturAnt", "NATURANT");
    EditNaturAnt->setMaxLength(3);
    EditNaturAnt->setFixedWidth(50);
    EditChapaAnt = edit(body, "EditChapaAnt", "CHAPAANT");
    EditChapaAnt->setMaxLength(6);
    EditChapaAnt->setFixedWidth(80);
    lblNaturAnt = new widgets::BoundLabel(body);
    lblNaturAnt->setObjectName(QStringLiteral("lblNaturAnt"));
    lblNaturAnt->setDataSource(&dm->dtsCadpat, QStringLiteral("NATURANT"));
    lblChapaAnt = new widgets::BoundLabel(body);
    lblChapaAnt->setObjectName(QStringLiteral("lblChapaAnt"));
    lblChapaAnt->setDataSource(&dm->dtsCadpat, QStringLiteral("CHAPAANT"));
    auto *antRow = new QHBoxLayout;
    antRow->addWidget(label(QStringLiteral("Chapa Anterior"), body, EditNaturAnt));
    antRow->addWidget(EditNaturAnt);
    antRow->addWidget(lblNaturAnt);
    lblBarraAnt = label(QStringLiteral("/"), body);
    antRow->addWidget(lblBarraAnt);
    antRow->addWidget(EditChapaAnt);
    antRow->addWidget(lblChapaAnt);
    antRow->addStretch();
    grid->addLayout(antRow, r, 2);
    ++r;
    grid->addWidget(label(QStringLiteral("Descrição do Bem"), body, discr), r, 0, Qt::AlignTop);
    grid->addWidget(discr, r, 1);
    grid->addWidget(orig, r, 2);
    ++r;

    // coded fields with their search buttons and names
    struct Coded
    {
        const char *caption, *edit, *field, *button, *nameBox, *nameField;
        F kind;
    };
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
        row->addWidget(searchButton(body, c.button, c.kind, c.edit));
        row->addWidget(nameBox(body, c.nameBox, c.nameField), 1);
        grid->addWidget(label(QString::fromUtf8(c.caption), body, e), r, 0);
        grid->addLayout(row, r, 1, 1, 2);
        ++r;
    }

    // dates, warranty and documents
    auto *dates = new QHBoxLayout;
    const auto add = [&](QHBoxLayout *row, const char *caption, widgets::BoundLineEdit *e, int width) {
        if (caption)
            row->addWidget(label(QString::fromUtf8(caption), body, e));
        e->setFixedWidth(width);
        row->addWidget(e);
        return e;
    };
    add(dates, "Data Aquisição", edit(body, "DBEdit22", "DATAE"), 90)->setMaxLength(10);
    add(dates, "Última Avaliação", edit(body, "DBEdit23", "DTLAN"), 90)->setReadOnly(true);
    add(dates, "Período da Garantia (meses)", edit(body, "DBEdit10", "PERGARAN"), 50);
    add(dates, nullptr, edit(body, "DBEdit11", "DTGARAN"), 90)->setReadOnly(true);
    dates->addStretch();
    grid->addLayout(dates, r++, 0, 1, 3);
    auto *docs = new QHBoxLayout;
    add(docs, "Nota Fiscal", edit(body, "DBEdit4", "NOTA"), 80);
    add(docs, "Requisição", edit(body, "DBEdit31", "REQUI"), 80);
    add(docs, "Quantidade", edit(body, "DBEdit30", "QUAN1"), 60);
    add(docs, "Empenho", edit(body, "DBEdit9", "NEMPG"), 90);
    docs->addStretch();
    grid->addLayout(docs, r++, 0, 1, 3);

    // location
    auto *where = new QGroupBox(QStringLiteral("Localização do Bem / Unidade e Setor"), body);
    where->setObjectName(QStringLiteral("GroupBox4"));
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
    wg->addWidget(label(QStringLiteral("Unidade"), where, unit), 0, 0);
    wg->addWidget(unit, 0, 1);
    wg->addWidget(searchButton(where, "SpeedButton2", F::Unit, "DBEdit5"), 0, 2);
    wg->addWidget(nameBox(where, "uniorig", "UNIORIG"), 0, 3);
    wg->addWidget(label(QStringLiteral("Setor"), where, sub), 1, 0);
    wg->addWidget(sub, 1, 1);
    wg->addWidget(searchButton(where, "SpeedButton3", F::SubUnit, "DBEdit7"), 1, 2);
    wg->addWidget(nameBox(where, "suborig", "SUBORIG"), 1, 3);
    wg->addWidget(label(QStringLiteral("Atual"), where, unitNow), 2, 0);
    wg->addWidget(unitNow, 2, 1);
    wg->addWidget(nameBox(where, "uniatu", "UNIATU"), 2, 3);
    wg->addWidget(subNow, 3, 1);
    wg->addWidget(nameBox(where, "subatu", "SUBATU"), 3, 3);
    wg->setColumnStretch(3, 1);
    grid->addWidget(where, r, 0, 1, 2);

    // values
    auto *values = new QGroupBox(QStringLiteral("Valores Atuais"), body);
    values->setObjectName(QStringLiteral("GroupBox5"));
    auto *vg = new QGridLayout(values);
    auto *acquired = edit(values, "DBEdit27", "VATO1");
    acquired->setMoney(true);
    auto *updated = edit(values, "DBEdit29", "VATO3");
    updated->setMoney(true);
    updated->setReadOnly(true);
    DBEdit28 = edit(values, "DBEdit28", "VATO2");
    DBEdit28->setReadOnly(true);
    DBEdit28->setFocusPolicy(Qt::ClickFocus); // skipped by the tab key
    connect(DBEdit28, &QLineEdit::textChanged, this, [this] { updateValuation(); });
    Label2 = label(QStringLiteral("Valor / Desvalorização"), values, DBEdit28);
    Label2->setObjectName(QStringLiteral("Label2"));
    vg->addWidget(label(QStringLiteral("Aquisição"), values, acquired), 0, 0);
    vg->addWidget(acquired, 0, 1);
    vg->addWidget(label(QStringLiteral("Atualizado"), values, updated), 1, 0);
    vg->addWidget(updated, 1, 1);
    vg->addWidget(Label2, 2, 0);
    vg->addWidget(DBEdit28, 2, 1);
    grid->addWidget(values, r++, 2);

    // write-off
    PanelBaixa = new QFrame(body);
    PanelBaixa->setObjectName(QStringLiteral("PanelBaixa"));
    PanelBaixa->setFrameShape(QFrame::StyledPanel);
    auto *wo = new QHBoxLayout(PanelBaixa);
    DBEdit24 = edit(PanelBaixa, "DBEdit24", "DTPAG");
    DBEdit25 = edit(PanelBaixa, "DBEdit25", "BAIXA");
    wo->addWidget(label(QStringLiteral("Data Baixa    Motivo:"), PanelBaixa));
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
    auto *process = new QGroupBox(QStringLiteral(" nº do processo: "), body);
    process->setObjectName(QStringLiteral("GroupBox9"));
    auto *pg = new QHBoxLayout(process);
    pg->addWidget(edit(process, "DBEdit35", "PROCESSO"));
    grid->addWidget(process, r, 0, 1, 1);
    pBALCOTCE = new QFrame(body);
    pBALCOTCE->setObjectName(QStringLiteral("pBALCOTCE"));
    auto *tce = new QGridLayout(pBALCOTCE);
    tce->setContentsMargins(0, 0, 0, 0);
    auto *tceEdit = edit(pBALCOTCE, "DBEdit36", "BALCO_TCE");
    tceEdit->setFixedWidth(110);
    auto *tceLabel = label(QStringLiteral("Código Patrimonial / Natureza (Código do TCE)"), pBALCOTCE, tceEdit);
    tceLabel->setObjectName(QStringLiteral("lblTitu_TCE"));
    tce->addWidget(tceLabel, 0, 0, 1, 3);
    tce->addWidget(tceEdit, 1, 0);
    tce->addWidget(searchButton(pBALCOTCE, "SpeedButton5", F::TceAccount, "DBEdit36"), 1, 1);
    tce->addWidget(nameBox(pBALCOTCE, "TITCO_TCE", "TITCO_TCE"), 1, 2);
    tce->setColumnStretch(2, 1);
    grid->addWidget(pBALCOTCE, r++, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget *TFrmCadBens::buildAdditionalTab()
{
    auto *page = new QWidget(PG);
    page->setObjectName(QStringLiteral("tbAdic"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    m_groupTitles[1] = forms::titleBar(QStringLiteral("Panel4"), QString(), page);
    v->addWidget(m_groupTitles[1]);
    auto *obs = new widgets::BoundRichEdit(page);
    obs->setObjectName(QStringLiteral("DBRichEdit2"));
    obs->setDataSource(&dm->dtsCadpat, QStringLiteral("OBS"));
    v->addWidget(label(QStringLiteral("Observações"), page, obs));
    v->addWidget(obs, 1);
    auto *photos = new QHBoxLayout;
    static const char *const captions[5] = {"Frontal", "Lateral Direita", "Lateral Esquerda", "Topo", "Traseira"};
    for (int i = 0; i < 5; ++i) {
        auto *box = new QGroupBox(QString::fromUtf8(captions[i]), page);
        box->setObjectName(QStringLiteral("GroupBoxFoto%1").arg(i + 1));
        auto *bl = new QVBoxLayout(box);
        auto *image = new widgets::BoundImage(box);
        image->setObjectName(QStringLiteral("DBImage%1").arg(i + 1));
        image->setDataSource(&dm->dsFotos, name(kPhotoColumns[i]));
        image->setToolTip(QStringLiteral("Clique 2x para incluir a Foto"));
        image->setMinimumSize(160, 140);
        image->setFocusPolicy(Qt::StrongFocus); // Enter or Space on it loads a photo too
        image->installEventFilter(this);
        connect(image, &widgets::BoundImage::doubleClicked, this, [this, i] { guarded([this, i] { DBImageDblClick(i); }); });
        bl->addWidget(image);
        photos->addWidget(box);
        m_images[i] = image;
    }
    v->addLayout(photos, 2);
    return page;
}

QWidget *TFrmCadBens::buildRealEstateTab()
{
    auto *page = new QWidget(PG);
    page->setObjectName(QStringLiteral("tbImoveis"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    m_groupTitles[2] = forms::titleBar(QStringLiteral("Panel5"), QString(), page);
    v->addWidget(m_groupTitles[2]);
    auto *body = new QWidget(page);
    v->addWidget(body);
    v->addStretch();
    auto *grid = new QGridLayout(body);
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
    grid->setColumnStretch(2, 1);
    return page;
}

QWidget *TFrmCadBens::buildBottomBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Panel2"));
    bar->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(bar);
    row->addWidget(label(QStringLiteral("Total de Bens : "), bar));
    auto *total = new widgets::BoundLabel(bar);
    total->setObjectName(QStringLiteral("lblTotal"));
    total->setDataSource(&dsTotal, QStringLiteral("TOT"));
    row->addWidget(total);
    row->addStretch();
    static const std::array<std::tuple<const char *, QString, QStyle::StandardPixmap, void (TFrmCadBens::*)()>, 4> steps{{
        {"BtnPrimeiro", QStringLiteral("Primeiro"), QStyle::SP_MediaSkipBackward, &TFrmCadBens::BtnPrimeiroClick},
        {"BtnAnterior", QStringLiteral("Anterior"), QStyle::SP_MediaSeekBackward, &TFrmCadBens::BtnAnteriorClick},
        {"BtnProximo", QStringLiteral("Próximo"), QStyle::SP_MediaSeekForward, &TFrmCadBens::BtnProximoClick},
        {"BtnUltimo", QStringLiteral("Último"), QStyle::SP_MediaSkipForward, &TFrmCadBens::BtnUltimoClick},
    }};
    std::array<QPushButton **, 4> slotsOf{&BtnPrimeiro, &BtnAnterior, &BtnProximo, &BtnUltimo};
    for (size_t i = 0; i < steps.size(); ++i) {
        const auto &[objectName, hint, icon, handler] = steps[i];
        auto *b = pushButton(bar, objectName, QString(), icon);
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        connect(b, &QPushButton::clicked, this, [this, h = handler] { guarded([this, h] { (this->*h)(); }); });
        row->addWidget(b);
        *slotsOf[i] = b;
    }
    row->addStretch();
    btnOK = pushButton(bar, "btnOK", QStringLiteral("&OK"), QStyle::SP_DialogOkButton);
    btncancelar = forms::cancelButton(bar);
    connect(btnOK, &QPushButton::clicked, this, [this] { guarded([this] { btnOKClick(); }); });
    connect(btncancelar, &QPushButton::clicked, this, [this] { guarded([this] { btncancelarClick(); }); });
    row->addWidget(btnOK);
    row->addWidget(btncancelar);
    return bar;
}

AssetSearches TFrmCadBens::searches()
{
    using namespace registers;
    AssetSearches s;
    s.group = [this] { return pick<TFrmPesqGrupo>(this, "natur"); };
    s.account = [this] {
        return pick<TFrmPesqPlanoContas>(this, "balco", [](TFrmPesqPlanoContas &p) { p.Tabela = QStringLiteral("CONPLA"); });
    };
    s.tceAccount = [this] {
        return pick<TFrmPesqPlanoContas>(this, "balco",
                                         [](TFrmPesqPlanoContas &p) { p.Tabela = QStringLiteral("CONPLA_TCE"); });
    };
    s.type = [this] { return pick<TFrmPesqTipBem>(this, "codigo"); };
    s.situation = [this] { return pick<TFrmPesqSitua>(this, "codigo"); };
    s.supplier = [this] { return pick<TFrmPesqFornecedor>(this, "codigo"); };
    s.unit = [this] { return pick<TFrmPesqUnidade>(this, "codlo"); };
    s.subUnit = [this](const QString &unit) {
        return pick<TFrmPesqSubUnidade>(this, "Subunidade", [&unit](TFrmPesqSubUnidade &p) { p.setCaller(2, unit); });
    };
    return s;
}

// ---- states ------------------------------------------------------------------------

bool TFrmCadBens::assetShown() const
{
    return dm->cdsCadPat.isActive() && !dm->cdsCadPat.isEmpty();
}

void TFrmCadBens::setMode(const QString &mode)
{
    m_mode = mode;
    m_fields.including = mode == kIncluindo;
}

void TFrmCadBens::browse()
{
    Switches::browse(this);
    setBrowsingButtons();
    setMode({});
}

void TFrmCadBens::setKeyColours(const QColor &colour)
{
    widgets::setFillColor(EditGrupo, colour);
    widgets::setFillColor(EditChapa, colour);
}

void TFrmCadBens::setBrowsingButtons()
{
    for (QWidget *w : std::initializer_list<QWidget *>{BtnIncluir, BitBtn2, BtnExcluir, BitBtn4, BitBtn5, GIncAnt,
                                                       CHKIncAnt, BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo})
        w->setEnabled(true);
    BitBtn6->setEnabled(false); // their windows are not part of this version
    BitBtn1->setEnabled(false);
    btnOK->setEnabled(false);
    btncancelar->setEnabled(false);
    setKeyColours(forms::keyGrey());
}

void TFrmCadBens::setEditingButtons()
{
    for (QWidget *w : std::initializer_list<QWidget *>{BtnIncluir, BitBtn2, BtnExcluir, BitBtn4, BitBtn5, BitBtn6,
                                                       BitBtn1, GIncAnt, CHKIncAnt, BtnPrimeiro, BtnAnterior,
                                                       BtnProximo, BtnUltimo})
        w->setEnabled(false);
    btnOK->setEnabled(true);
    btncancelar->setEnabled(true);
    // the write-off is given by movements, never typed here
    DBEdit24->setEnabled(false);
    DBEdit25->setEnabled(false);
    setKeyColours(forms::keyYellow());
}

void TFrmCadBens::showPreviousPlateEdits(bool visible)
{
    EditNaturAnt->setVisible(visible);
    EditChapaAnt->setVisible(visible);
    lblNaturAnt->setVisible(!visible);
    lblChapaAnt->setVisible(!visible);
}

void TFrmCadBens::clearPictures()
{
    for (widgets::BoundImage *image : m_images)
        image->clearPicture();
}

void TFrmCadBens::updateWriteOffPanel()
{
    PanelBaixa->setVisible(assetShown() && dm->cdsCadPat.value(QStringLiteral("BAIXA")).toInt() > 0);
}

void TFrmCadBens::updateGroupTitle()
{
    const auto &pat = dm->cdsCadPat;
    const QString group = pat.isActive() && pat.fieldIndex(QStringLiteral("NOGRU")) >= 0 ? pat.text(QStringLiteral("NOGRU")) : QString();
    for (QLabel *strip : m_groupTitles)
        strip->setText(QStringLiteral("  Descrição do Grupo : ") + group);
}

void TFrmCadBens::updateValuation()
{
    const auto &pat = dm->cdsCadPat;
    if (!pat.isActive() || pat.isEmpty())
        return;
    const bool loss = pat.value(QStringLiteral("VATO2")).toDouble() < 0;
    QPalette p = DBEdit28->palette();
    p.setColor(QPalette::Text, loss ? Qt::red : Qt::black);
    DBEdit28->setPalette(p);
    Label2->setText(loss ? QStringLiteral("Desvalorização") : QStringLiteral("Valorização"));
}

void TFrmCadBens::reopenTotal()
{
    sqlTotal.close();
    sqlTotal.open();
}

void TFrmCadBens::showAsset(const AssetKey &key)
{
    clearPictures();
    m_save.show(key);
    updateWriteOffPanel();
}

void TFrmCadBens::closeAsset()
{
    for (db::ClientDataSet *ds : {&dm->cdsCadPat, &dm->cdsFotos}) {
        if (ds->isEditing())
            ds->cancel();
        ds->cancelUpdates();
        ds->close();
    }
}

// ---- opening and closing ---------------------------------------------------------------

void TFrmCadBens::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

void TFrmCadBens::closeEvent(QCloseEvent *event)
{
    guarded([this] { FormClose(); });
    QDialog::closeEvent(event);
}

void TFrmCadBens::FormShow()
{
    Switches::browse(this);
    PG->setCurrentWidget(tbCad);
    reopenTotal();
    setBrowsingButtons();
    if (m_tag == 2)
        BtnIncluirClick();
    clearPictures();
    showPreviousPlateEdits(false);
    updateGroupTitle();
    auto &cli = dm->cdsCliente;
    cli.close();
    cli.open();
    const QString state = cli.text(QStringLiteral("EST")).trimmed().toUpper();
    pBALCOTCE->setVisible(state == u"SP" || state == u"RO" || state == u"PA");
}

void TFrmCadBens::FormClose()
{
    closeAsset();
    dm->cdsHisPatChapa.cancelUpdates();
    cdsProcura.close();
    sqlTotal.close();
    setMode({});
}

// ---- the record --------------------------------------------------------------------------

void TFrmCadBens::BtnIncluirClick()
{
    setMode(kIncluindo);
    Switches::edit(this);
    setEditingButtons();
    PanelBaixa->hide();
    const QString focus = m_save.include(CHKIncAnt->isChecked());
    updateValuation();
    showPreviousPlateEdits(true);
    if (auto *w = findChild<QWidget *>(focus))
        w->setFocus(Qt::OtherFocusReason);
}

void TFrmCadBens::BitBtn2Click()
{
    if (!assetShown() && !locate())
        return;
    PG->setCurrentWidget(tbCad);
    setMode(kAlterando);
    Switches::edit(this);
    // navigation stays off while altering: moving away would drop the changes
    setEditingButtons();
    EditChapa->setEnabled(true);
    EditGrupo->setEnabled(true);
    EditChapa->setFocus(Qt::OtherFocusReason);
    m_save.captureOldValues();
    auto &pat = dm->cdsCadPat;
    pat.edit();
    // the photo row is open with every asset shown; an asset without one
    // gets one as its photos are put in
    auto &fotos = dm->cdsFotos;
    if (fotos.isEmpty())
        fotos.append();
    else
        fotos.edit();
}

void TFrmCadBens::btnOKClick()
{
    if (!widgets::commitFocused(this))
        return;
    const QString mode = m_mode;
    if (mode.isEmpty())
        return;
    AssetSave::Result result;
    try {
        result = m_save.save(mode == kIncluindo ? AssetSave::Mode::Including : AssetSave::Mode::Altering);
    } catch (...) {
        // a failure while writing has rolled everything back: the window browses
        if (!dm->cdsCadPat.isEditing())
            browse();
        throw;
    }
    switch (result.outcome) {
    case AssetSave::Outcome::Refused:
        PG->setCurrentWidget(tbCad);
        if (auto *w = findChild<QWidget *>(result.focus); w && w->isEnabled())
            w->setFocus(Qt::OtherFocusReason);
        return;
    case AssetSave::Outcome::Failed:
        browse();
        return;
    case AssetSave::Outcome::Saved: break;
    }
    reopenTotal();
    browse();
    updateWriteOffPanel();
    if (m_tag == 2) {
        const AssetKey key = m_save.remembered.value_or(AssetKey{});
        if (m_opener)
            m_opener->showSaved(key.natur + u'/' + key.chapa);
        accept();
    }
    PG->setCurrentWidget(tbCad);
    showPreviousPlateEdits(false);
}

void TFrmCadBens::btncancelarClick()
{
    // the asset is dropped before the controls are locked, so leaving the
    // focused field runs none of its checks
    closeAsset();
    browse();
    dm->cdsHisPatChapa.cancelUpdates();
    if (dm->Conexao.inTransaction())
        dm->Conexao.rollback();
    PanelBaixa->hide();
    if (m_tag == 2)
        reject();
    PG->setCurrentWidget(tbCad);
    showPreviousPlateEdits(false);
}

void TFrmCadBens::BtnExcluirClick()
{
    if (!assetShown() && !locate())
        return;
    Switches::edit(this);
    setEditingButtons();
    const bool yes = dialogs::message(QStringLiteral("Deseja excluir este Bem Patrimonial ?"), QStringLiteral("Aviso"),
                                      dialogs::Icon::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
        == QMessageBox::Yes;
    const auto back = qScopeGuard([this] {
        browse();
        closeAsset();
        PanelBaixa->hide();
    });
    if (yes && m_save.removeShown())
        reopenTotal();
}

bool TFrmCadBens::locate()
{
    auto &pat = dm->cdsCadPat;
    pat.close();
    TFrmPesqBem search(this);
    search.setTag(1);
    const bool chosen = dialogs::DialogService::instance().exec(&search) == QDialog::Accepted
        && !search.result(QStringLiteral("NATUR")).isNull();
    if (!chosen) {
        closeAsset();
        PanelBaixa->hide();
        return false;
    }
    const AssetKey key{search.result(QStringLiteral("NATUR")).toString(), search.result(QStringLiteral("CHAPA")).toString()};
    showAsset(key);
    m_save.remembered = key;
    btncancelar->setEnabled(true);
    return assetShown();
}

void TFrmCadBens::BitBtn5Click()
{
    locate();
}

void TFrmCadBens::BitBtn4Click()
{
    if (!assetShown() && !locate())
        return;
    TFrmImpBens card(this, dm->cdsCadPat.text(QStringLiteral("NATUR")), dm->cdsCadPat.text(QStringLiteral("CHAPA")));
    dialogs::DialogService::instance().exec(&card);
}

void TFrmCadBens::CHKIncAntMouseMove()
{
    GIncAnt->setToolTip(QStringLiteral("Caso esta opção for selecionada os campos\rserão carregados com o último registro "
                                       "incluído\rquando clicar no botão [Incluir]."));
}

// ---- navigation ------------------------------------------------------------------------

void TFrmCadBens::navigate(void (db::ClientDataSet::*step)(), bool fromShown)
{
    // the key list is read once per window
    if (!cdsProcura.isActive()) {
        cdsProcura.open();
        cdsProcura.fetchAll();
    }
    if (cdsProcura.isEmpty())
        return;
    if (fromShown)
        cdsProcura.locate({QStringLiteral("CHAVE")}, {EditGrupo->text() + EditChapa->text()});
    (cdsProcura.*step)();
    showAsset({cdsProcura.text(QStringLiteral("NATUR")), cdsProcura.text(QStringLiteral("CHAPA"))});
}

void TFrmCadBens::BtnPrimeiroClick()
{
    navigate(&db::ClientDataSet::first, false);
}

void TFrmCadBens::BtnAnteriorClick()
{
    navigate(&db::ClientDataSet::prior, true);
}

void TFrmCadBens::BtnProximoClick()
{
    navigate(&db::ClientDataSet::next, true);
}

void TFrmCadBens::BtnUltimoClick()
{
    navigate(&db::ClientDataSet::last, false);
}

// ---- fields --------------------------------------------------------------------------

void TFrmCadBens::PGChange(int index)
{
    if (PG->widget(index) != tbImoveis || m_mode.isEmpty() || !dm->cdsCadPat.isEditing())
        return;
    if (checks::realEstateAccount(dm->cdsCadPat.text(QStringLiteral("BALCO"))))
        return;
    PG->setCurrentWidget(tbCad);
    dialogs::message(QStringLiteral("Para Cadastrar os Dados de Bens Imóveis.\rÉ necessário cadastrar o Código "
                                    "Patrimonial do Bem com 3312xx!"),
                     QString(), dialogs::Icon::None, QMessageBox::Ok, QMessageBox::NoButton, this);
    if (auto *account = findChild<QWidget *>(QStringLiteral("DBEdit2")); account && account->isEnabled())
        account->setFocus(Qt::OtherFocusReason);
}

void TFrmCadBens::DBImageDblClick(int index)
{
    auto &fotos = dm->cdsFotos;
    if (!fotos.isEditing())
        return;
    const QString path = dialogs::DialogService::instance()
                             .openFileName(this, QStringLiteral("Abrir Fotos"), Session::programFolder(),
                                           QStringLiteral("Fotos JPG (*.jpg *.jpge);;Todos os Arquivos (*)"))
                             .trimmed();
    if (path.isEmpty())
        return;
    QString problem;
    const QByteArray bitmap = checks::photoBitmap(path, &problem);
    if (bitmap.isEmpty()) {
        dialogs::message(problem, QStringLiteral("Atenção"), dialogs::Icon::Warning, QMessageBox::Ok,
                         QMessageBox::NoButton, this);
        return;
    }
    fotos.setValue(name(kPhotoColumns[index]), bitmap);
    // the picture stays on the clipboard, as a pasted picture would
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setImage(QImage::fromData(bitmap, "BMP"));
}

void TFrmCadBens::refocus(QWidget *w)
{
    QMetaObject::invokeMethod(
        w, [w] { if (w->isEnabled() && w->isVisible()) w->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

void TFrmCadBens::fieldExit(QWidget *w)
{
    using F = AssetFields::Field;
    using O = AssetFields::Outcome;
    auto *e = qobject_cast<widgets::BoundLineEdit *>(w);
    if (!e || !dm->cdsCadPat.isEditing())
        return;
    if (!e->commit())
        return; // the edit keeps the focus with its message
    const QString n = e->objectName();
    const QString typed = e->text();
    static const QHash<QString, F> coded{
        {QStringLiteral("EditGrupo"), F::Group},    {QStringLiteral("DBEdit2"), F::Account},
        {QStringLiteral("DBEdit36"), F::TceAccount}, {QStringLiteral("DBEdit16"), F::Type},
        {QStringLiteral("DBEdit18"), F::Situation},  {QStringLiteral("DBEdit14"), F::Supplier},
        {QStringLiteral("DBEdit5"), F::Unit},        {QStringLiteral("DBEdit7"), F::SubUnit},
    };
    if (const auto it = coded.constFind(n); it != coded.constEnd()) {
        if (m_fields.leave(*it, typed) != O::Accepted)
            refocus(e);
        return;
    }
    if (n == u"EditChapa") {
        switch (m_fields.leavePlate(typed)) {
        case AssetFields::PlateOutcome::Accepted: break;
        case AssetFields::PlateOutcome::Refused: refocus(e); break;
        case AssetFields::PlateOutcome::KeepEditing: refocus(EditGrupo); break;
        case AssetFields::PlateOutcome::ShowExisting: {
            // the existing asset is shown locked; OK and Cancelar stay as they are
            const AssetKey key{dm->cdsCadPat.text(QStringLiteral("NATUR")), dm->cdsCadPat.text(QStringLiteral("CHAPA"))};
            dm->cdsFotos.cancel();
            dm->cdsFotos.cancelUpdates();
            dm->cdsCadPat.cancel();
            showAsset(key);
            Switches::browse(this);
            btnOK->setEnabled(true);
            btncancelar->setEnabled(true);
            btncancelar->setFocus(Qt::OtherFocusReason); // Esc, Enter or Space: back to browsing
            break;
        }
        }
    } else if (n == u"EditNaturAnt") {
        if (!m_fields.leavePreviousGroup(typed))
            refocus(e);
    } else if (n == u"EditChapaAnt") {
        if (!m_fields.leavePreviousPlate(typed))
            refocus(e);
    } else if (n == u"DBEdit6") {
        if (typed.trimmed().isEmpty())
            dm->cdsCadPat.clearValue(QStringLiteral("DESDO_ATUAL"));
    } else if (n == u"DBEdit27") {
        m_fields.leaveAcquisitionValue();
    } else if (n == u"DBEdit10") {
        m_fields.leaveWarranty();
    }
}

bool TFrmCadBens::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // a popup or another window taking over is not leaving the field
        if (w && !m_inExit && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            m_inExit = true;
            guarded([this, w] { fieldExit(w); });
            m_inExit = false;
        }
        break;
    }
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (const auto i = std::find(m_images.begin(), m_images.end(), watched); i != m_images.end()
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)) {
            const int index = int(i - m_images.begin());
            guarded([this, index] { DBImageDblClick(index); });
            return true;
        }
        // the Delete key empties the sub-unit, in the two sub-unit fields
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier && w
            && (w->objectName() == u"DBEdit7" || w->objectName() == u"DBEdit6") && dm->cdsCadPat.isEditing()) {
            m_fields.clearSubUnit();
            return true;
        }
        break;
    }
    case QEvent::Enter:
        if (watched == CHKIncAnt)
            CHKIncAntMouseMove();
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace assets

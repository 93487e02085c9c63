// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "FrmInventario.h"

#include "Aguarde.h"
#include "Dados_Log.h"
#include "Session.h"
#include "Tdm.h"
#include "UserLayout.h"
#include "funcoes.h"
#include "dialogs/DialogService.h"
#include "report/PreviewWindow.h"
#include "report/Report.h"
#include "text/Formats.h"

#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace inventory {

namespace {

// A maxLength of 0 or less leaves QLineEdit's own limit.
QLineEdit *edit(QWidget *parent, const QString &name, int maxLength = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Enter belongs to the scan field: no button of the window is clicked by it
    b->setAutoDefault(false);
    return b;
}

QTableWidget *grid(QWidget *parent, const QString &name, const QStringList &headings)
{
    // Starts with no rows; callers set the row count or insert rows. Selecting whole rows makes
    // currentRow name one campaign or one scan.
    auto *g = new QTableWidget(0, int(headings.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(headings);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

/// A labelled row of a form, the label being its field's buddy.
void labelled(QFormLayout *form, const QString &caption, QWidget *field)
{
    auto *l = new QLabel(caption);
    l->setBuddy(field);
    form->addRow(l, field);
}

// Returns an invalid QDate when the text is not a date, so callers can test isValid
// (BtnProcessarClick refuses then).
QDate dateOf(const QLineEdit *e)
{
    bool ok = false;
    const std::optional<QDate> d = formats::parseDate(e->text(), &ok);
    return ok && d ? *d : QDate();
}

QString dateText(const QDate &d)
{
    // An invalid date shows as an empty field instead of a bogus text.
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

// Cells are made read-only. A default colour is invalid, so no background is set for that row.
void setRow(QTableWidget *g, int row, const QStringList &cells, const QColor &colour = {})
{
    for (int c = 0; c < cells.size(); ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (colour.isValid())
            item->setBackground(colour);
        g->setItem(row, c, item);
    }
}

} // namespace

// Row colour in the counting grid. Unknown, OutOfScope and Malformed share the default red, while
// each other verdict has its own colour.
QColor verdictColour(Verdict v)
{
    switch (v) {
    case Verdict::InPlace:
        return QColor(198, 239, 206);
    case Verdict::Elsewhere:
        return QColor(255, 235, 156);
    case Verdict::WrittenOff:
        return QColor(255, 199, 206);
    case Verdict::Unlabelled:
        return QColor(189, 215, 238);
    case Verdict::AlreadyCounted:
        return QColor(217, 217, 217);
    default:
        return QColor(255, 150, 150);
    }
}

TFrmInventario::TFrmInventario(QWidget *parent)
    : DataEntryWindow(parent)
{
    setObjectName(u"FrmInventario"_s);
    setWindowTitle(u"Inventário Físico"_s);
    buildUi();
}

TFrmInventario::~TFrmInventario() = default;

// Builds three tabs: the campaigns with their commission, the counting of one place, and the
// reconciliation with its documents.
void TFrmInventario::buildUi()
{
    auto *top = new QVBoxLayout(this);
    PG = new QTabWidget(this);
    PG->setObjectName(u"PG"_s);
    top->addWidget(PG);

    // campaigns
    auto *tbCampanhas = new QWidget;
    tbCampanhas->setObjectName(u"tbCampanhas"_s);
    auto *c = new QVBoxLayout(tbCampanhas);
    // Column 0 holds the campaign number, which currentCampaign reads back as an int.
    grdInventarios =
        grid(tbCampanhas, u"grdInventarios"_s, {u"Nº"_s, u"Ato"_s, u"Abertura"_s, u"Escopo"_s, u"Situação"_s});
    grdInventarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c->addWidget(grdInventarios);
    auto *form = new QFormLayout;
    EditAto = edit(tbCampanhas, u"EditAto"_s, kActNumberLength);
    // Ten characters fit a dd/MM/yyyy date.
    EditDataAto = edit(tbCampanhas, u"EditDataAto"_s, 10);
    EditAbertura = edit(tbCampanhas, u"EditAbertura"_s, 10);
    chkTodas = new QCheckBox(u"Todas as unidades"_s, tbCampanhas);
    chkTodas->setObjectName(u"chkTodas"_s);
    chkTodas->setChecked(true);
    EditEscopo = edit(tbCampanhas, u"EditEscopo"_s);
    // The scope is written as units or unit/sector pairs separated by ";"; fromFields splits it in
    // that format.
    EditEscopo->setPlaceholderText(u"010000; 020000/001"_s);
    labelled(form, u"Ato de designação nº"_s, EditAto);
    labelled(form, u"Data do ato"_s, EditDataAto);
    labelled(form, u"Abertura"_s, EditAbertura);
    form->addRow(QString(), chkTodas);
    labelled(form, u"Unidades/Setores"_s, EditEscopo);
    c->addLayout(form);
    grdComissao = grid(tbCampanhas, u"grdComissao"_s, {u"Nome"_s, u"Função"_s, u"CPF"_s});
    // Five blank rows for typing members. fromFields keeps only the rows with some text in them.
    grdComissao->setRowCount(5);
    auto *lbComissao = new QLabel(u"Comissão de inventário"_s, tbCampanhas);
    lbComissao->setBuddy(grdComissao);
    c->addWidget(lbComissao);
    c->addWidget(grdComissao);
    lbSituacao = new QLabel(tbCampanhas);
    lbSituacao->setObjectName(u"lbSituacao"_s);
    c->addWidget(lbSituacao);
    auto *bar = new QHBoxLayout;
    for (auto [name, caption, handler] :
         std::initializer_list<std::tuple<QString, QString, void (TFrmInventario::*)()>>{
             {u"BtnNovo"_s, u"&Novo Inventário"_s, &TFrmInventario::BtnNovoClick},
             {u"BtnGravar"_s, u"&Gravar"_s, &TFrmInventario::BtnGravarClick},
             {u"BtnEncerrar"_s, u"&Encerrar"_s, &TFrmInventario::BtnEncerrarClick},
             {u"BtnReabrir"_s, u"&Reabrir"_s, &TFrmInventario::BtnReabrirClick}}) {
        auto *b = button(tbCampanhas, name, caption);
        wire(b, handler);
        bar->addWidget(b);
    }
    c->addLayout(bar);
    PG->addTab(tbCampanhas, u"Inventários"_s);
    // Picking a row loads that campaign into the fields. When no row is current the number is 0,
    // and showCampaign ignores it.
    connect(grdInventarios, &QTableWidget::itemSelectionChanged, this, [this] { showCampaign(currentCampaign()); });

    // counting
    auto *tbContagem = new QWidget;
    tbContagem->setObjectName(u"tbContagem"_s);
    auto *k = new QVBoxLayout(tbContagem);
    auto *placeBar = new QHBoxLayout;
    EditUnidade = edit(tbContagem, u"EditUnidade"_s, 6);
    EditSetor = edit(tbContagem, u"EditSetor"_s, 3);
    auto *lbUnidade = new QLabel(u"Unidade"_s, tbContagem);
    lbUnidade->setBuddy(EditUnidade);
    auto *lbSetor = new QLabel(u"Setor"_s, tbContagem);
    lbSetor->setBuddy(EditSetor);
    auto *BtnIniciar = button(tbContagem, u"BtnIniciar"_s, u"&Iniciar Contagem"_s);
    wire(BtnIniciar, &TFrmInventario::BtnIniciarClick);
    auto *BtnImportar = button(tbContagem, u"BtnImportar"_s, u"Importar &Coletor..."_s);
    wire(BtnImportar, &TFrmInventario::BtnImportarClick);
    for (QWidget *w :
         std::initializer_list<QWidget *>{lbUnidade, EditUnidade, lbSetor, EditSetor, BtnIniciar, BtnImportar})
        placeBar->addWidget(w);
    k->addLayout(placeBar);
    lbLocal = new QLabel(tbContagem);
    lbLocal->setObjectName(u"lbLocal"_s);
    k->addWidget(lbLocal);
    auto *scanForm = new QFormLayout;
    EditLeitura = edit(tbContagem, u"EditLeitura"_s, 20);
    // Scanning is disabled until BtnIniciarClick has built a Counter for a place.
    EditLeitura->setEnabled(false);
    labelled(scanForm, u"Leitura (Grupo/Chapa)"_s, EditLeitura);
    EditObs = edit(tbContagem, u"EditObs"_s, 255);
    labelled(scanForm, u"Observação"_s, EditObs);
    EditDescricao = edit(tbContagem, u"EditDescricao"_s, 255);
    labelled(scanForm, u"Descrição do bem sem plaqueta"_s, EditDescricao);
    k->addLayout(scanForm);
    auto *scanBar = new QHBoxLayout;
    auto *BtnSemPlaca = button(tbContagem, u"BtnSemPlaca"_s, u"Bem sem &Plaqueta"_s);
    wire(BtnSemPlaca, &TFrmInventario::BtnSemPlacaClick);
    auto *BtnObs = button(tbContagem, u"BtnObs"_s, u"Gravar &Observação na Leitura"_s);
    wire(BtnObs, &TFrmInventario::BtnObsClick);
    scanBar->addWidget(BtnSemPlaca);
    scanBar->addWidget(BtnObs);
    k->addLayout(scanBar);
    grdLeituras = grid(tbContagem, u"grdLeituras"_s, {u"Leitura"_s, u"Bem"_s, u"Resultado"_s, u"Hora"_s});
    k->addWidget(grdLeituras);
    PG->addTab(tbContagem, u"Contagem"_s);
    // Enter in the scan field records a scan. A Refused thrown by Counter::scan (for example, a
    // campaign closed meanwhile) is shown, and the field stays enabled.
    connect(EditLeitura, &QLineEdit::returnPressed, this, [this] {
        try {
            EditLeituraReturn();
        } catch (const Refused &r) {
            tell(r);
        }
    });

    // reconciliation and processing
    auto *tbConciliacao = new QWidget;
    tbConciliacao->setObjectName(u"tbConciliacao"_s);
    auto *r = new QVBoxLayout(tbConciliacao);
    auto *concBar = new QHBoxLayout;
    EditLocalConc = edit(tbConciliacao, u"EditLocalConc"_s, 10);
    EditLocalConc->setPlaceholderText(u"todos os locais"_s);
    auto *lbLocalConc = new QLabel(u"Local (Unidade/Setor)"_s, tbConciliacao);
    lbLocalConc->setBuddy(EditLocalConc);
    auto *BtnConciliar = button(tbConciliacao, u"BtnConciliar"_s, u"&Conciliar"_s);
    wire(BtnConciliar, &TFrmInventario::BtnConciliarClick);
    EditDataProc = edit(tbConciliacao, u"EditDataProc"_s, 10);
    EditDataProc->setText(dateText(QDate::currentDate()));
    auto *lbDataProc = new QLabel(u"Data das transferências"_s, tbConciliacao);
    lbDataProc->setBuddy(EditDataProc);
    auto *BtnProcessar = button(tbConciliacao, u"BtnProcessar"_s, u"&Processar Transferências"_s);
    wire(BtnProcessar, &TFrmInventario::BtnProcessarClick);
    for (QWidget *w : std::initializer_list<QWidget *>{lbLocalConc, EditLocalConc, BtnConciliar, lbDataProc,
                                                       EditDataProc, BtnProcessar})
        concBar->addWidget(w);
    r->addLayout(concBar);
    auto *printBar = new QHBoxLayout;
    for (auto [name, caption, document] : std::initializer_list<std::tuple<QString, QString, Document>>{
             {u"BtnRelatorio"_s, u"Relatório do &Inventário"_s, Document::Campaign},
             {u"BtnFaltantes"_s, u"Bens &Não Localizados"_s, Document::Missing},
             {u"BtnForaDoLocal"_s, u"Bens em &Outro Local"_s, Document::Misplaced}}) {
        auto *b = button(tbConciliacao, name, caption);
        // The document is captured by value, so each of the three buttons prints its own kind.
        wire(b, [this, d = document] { printDocument(d); });
        printBar->addWidget(b);
    }
    // the documents' layout: one for the three
    auto *BtnLayout = button(tbConciliacao, u"BtnLayout"_s, u"Alterar &Layout"_s);
    wire(BtnLayout, [this] {
        report::Layout layout = InventoryDocument::builtIn();
        UserLayout::alter(LayoutMembers::inventarioFisico(), layout, this);
    });
    auto *BtnRestaurar = button(tbConciliacao, u"BtnRestaurar"_s, u"Restaurar Layout Padrão"_s);
    wire(BtnRestaurar, [this] { UserLayout::restore(LayoutMembers::inventarioFisico(), this); });
    printBar->addWidget(BtnLayout);
    printBar->addWidget(BtnRestaurar);
    r->addLayout(printBar);
    // The columns follow the order in which BtnConciliarClick writes each Tally's fields.
    grdConciliacao =
        grid(tbConciliacao, u"grdConciliacao"_s,
             {u"Local"_s, u"Esperados"_s, u"No local"_s, u"Em outro local"_s, u"Não localizados"_s, u"De outro local"_s,
              u"Baixados"_s, u"Sem plaqueta"_s, u"Valor esperado"_s, u"Valor localizado"_s});
    r->addWidget(grdConciliacao);
    lbTotais = new QLabel(tbConciliacao);
    lbTotais->setObjectName(u"lbTotais"_s);
    lbTotais->setWordWrap(true);
    r->addWidget(lbTotais);
    PG->addTab(tbConciliacao, u"Conciliação"_s);
}

// The opening date defaults to today, and the list is reloaded from the database each time the
// window is shown.
void TFrmInventario::FormShow()
{
    EditAbertura->setText(dateText(QDate::currentDate()));
    refreshList();
}

// Returns 0 when no row is current, when column 0 is empty, or when its text is not a number.
int TFrmInventario::currentCampaign() const
{
    const int row = grdInventarios->currentRow();
    if (row < 0 || !grdInventarios->item(row, 0))
        return 0;
    return grdInventarios->item(row, 0)->text().toInt();
}

int TFrmInventario::chosenCampaign() const
{
    const int n = currentCampaign();
    // The refusal names the grid, so tell moves focus to the list.
    if (n == 0)
        throw Refused(u"Escolha um inventário na lista !"_s, u"grdInventarios"_s);
    return n;
}

void TFrmInventario::refreshList()
{
    // The grid is resized to the campaigns returned by list, and every row is rewritten.
    const QList<Campaign> all = list(dm->Conexao);
    grdInventarios->setRowCount(int(all.size()));
    for (int i = 0; i < all.size(); ++i) {
        const Campaign &c = all[i];
        QStringList scope;
        for (const Place &p : c.scope)
            scope << p.text();
        setRow(grdInventarios, i,
               {QString::number(c.numero), c.actNumber + u" de "_s + dateText(c.actDate), dateText(c.opening),
                c.allUnits ? u"Todas as unidades"_s : scope.join(u"; "_s), c.open ? u"Aberto"_s : u"Encerrado"_s});
    }
}

void TFrmInventario::showCampaign(int numero)
{
    if (numero == 0)
        return;
    // Loads from the database, not from the grid row, so the fields show the stored scope and
    // commission.
    const Campaign c = load(dm->Conexao, numero);
    EditAto->setText(c.actNumber);
    EditDataAto->setText(dateText(c.actDate));
    EditAbertura->setText(dateText(c.opening));
    chkTodas->setChecked(c.allUnits);
    QStringList scope;
    for (const Place &p : c.scope)
        scope << p.text();
    EditEscopo->setText(scope.join(u"; "_s));
    grdComissao->clearContents();
    // Keeps at least five rows and always one blank row for a new member: 7 members give 8 rows,
    // and 2 members give 5.
    grdComissao->setRowCount(std::max<int>(5, int(c.commission.size()) + 1));
    for (int i = 0; i < c.commission.size(); ++i)
        for (int col = 0; col < 3; ++col)
            grdComissao->setItem(i, col,
                                 new QTableWidgetItem(col == 0       ? c.commission[i].name
                                                          : col == 1 ? c.commission[i].role
                                                                     : c.commission[i].cpf));
    lbSituacao->setText(u"Inventário nº %1 - %2"_s.arg(numero).arg(c.open ? u"Aberto"_s : u"Encerrado"_s));
}

Campaign TFrmInventario::fromFields() const
{
    Campaign c;
    // 0 when no campaign is selected.
    c.numero = currentCampaign();
    c.actNumber = EditAto->text();
    c.actDate = dateOf(EditDataAto);
    c.opening = dateOf(EditAbertura);
    c.allUnits = chkTodas->isChecked();
    // "010000; 020000/001" gives the places {010000, ""} and {020000, "001"}. codes.value yields
    // an empty sector when there is no "/". No padding is done here.
    for (const QString &part : EditEscopo->text().split(u';', Qt::SkipEmptyParts)) {
        const QStringList codes = part.trimmed().split(u'/');
        c.scope.append({codes.value(0).trimmed(), codes.value(1).trimmed()});
    }
    for (int row = 0; row < grdComissao->rowCount(); ++row) {
        const auto cell = [&](int col) {
            return grdComissao->item(row, col) ? grdComissao->item(row, col)->text() : QString();
        };
        // A row is kept when any of its three cells holds text. The cells are stored untrimmed.
        if (!cell(0).trimmed().isEmpty() || !cell(1).trimmed().isEmpty() || !cell(2).trimmed().isEmpty())
            c.commission.append({cell(0), cell(1), cell(2)});
    }
    return c;
}

void TFrmInventario::tell(const Refused &refusal)
{
    dialogs::message(refusal.text(), u"Atenção"_s, dialogs::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton,
                     this);
    // The focus name is an object name found with findChild. When it is empty or matches no
    // widget, the focus stays where it is.
    if (!refusal.focus().isEmpty())
        if (auto *w = findChild<QWidget *>(refusal.focus()))
            w->setFocus();
}

void TFrmInventario::BtnNovoClick()
{
    try {
        // openCampaign returns the number of the new campaign, which the message reports after the
        // list is reloaded.
        const int numero = openCampaign(dm->Conexao, *dmLog, fromFields(), Session::userName());
        refreshList();
        dialogs::message(u"Inventário nº %1 aberto."_s.arg(numero), u"OK"_s, dialogs::Icon::Information,
                         QMessageBox::Ok, QMessageBox::NoButton, this);
    } catch (const Refused &r) {
        tell(r);
    }
}

void TFrmInventario::BtnGravarClick()
{
    try {
        // Called only to refuse when no campaign is selected; the number itself reaches
        // updateCampaign through fromFields.
        chosenCampaign();
        updateCampaign(dm->Conexao, *dmLog, fromFields(), Session::userName());
        dialogs::message(u"Alteração concluida!"_s, u"OK"_s, dialogs::Icon::Information, QMessageBox::Ok,
                         QMessageBox::NoButton, this);
    } catch (const Refused &r) {
        tell(r);
    }
}

void TFrmInventario::BtnEncerrarClick()
{
    try {
        const int n = chosenCampaign();
        if (!dialogs::ask(u"Encerrar o inventário nº %1? Nenhuma contagem será mais aceita."_s.arg(n), u"Atenção"_s,
                          true, this))
            return;
        inventory::close(dm->Conexao, *dmLog, n, Session::userName());
        // Any counter in use is dropped and scanning disabled, so no further scan goes through a
        // Counter built earlier.
        m_counter.reset();
        EditLeitura->setEnabled(false);
        refreshList();
    } catch (const Refused &r) {
        tell(r);
    }
}

void TFrmInventario::BtnReabrirClick()
{
    try {
        const int n = chosenCampaign();
        if (!dialogs::ask(u"Reabrir o inventário nº %1 para novas contagens?"_s.arg(n), u"Atenção"_s, true, this))
            return;
        // Reopening does not restart counting; the clerk has to press Iniciar Contagem again.
        reopen(dm->Conexao, *dmLog, n, Session::userName());
        refreshList();
    } catch (const Refused &r) {
        tell(r);
    }
}

void TFrmInventario::BtnIniciarClick()
{
    try {
        const int n = chosenCampaign();
        // The previous Counter is destroyed first. If the new constructor throws Refused,
        // m_counter stays empty and the catch disables scanning.
        m_counter.reset();
        m_counter = std::make_unique<Counter>(dm->Conexao, *dmLog, n, Place{EditUnidade->text(), EditSetor->text()},
                                              Session::userName());
        // The place fields are rewritten with the place as the Counter holds it.
        EditUnidade->setText(m_counter->place().codlo);
        EditSetor->setText(m_counter->place().desdo);
        lbLocal->setText(u"Inventário nº %1 - contando %2"_s.arg(n).arg(m_counter->place().text()));
        // the place's earlier counts, as they were made (this workstation's or another's)
        grdLeituras->setRowCount(0);
        // addScanRow inserts at the top, so counts taken in the order they were made leave the
        // newest on top.
        for (const ScanResult &earlier : m_counter->countsHere())
            addScanRow(earlier);
        EditLeitura->setEnabled(true);
        EditLeitura->setFocus();
    } catch (const Refused &r) {
        EditLeitura->setEnabled(false);
        tell(r);
    }
}

// Adds one scan as the top row of the grid. An unlabelled find has no key, so only its description
// is shown.
void TFrmInventario::addScanRow(const ScanResult &r)
{
    grdLeituras->insertRow(0);
    setRow(grdLeituras, 0,
           {r.verdict == Verdict::Unlabelled ? u"(sem plaqueta)"_s : r.typed,
            r.key.natur.isEmpty() ? r.discr : r.key.text() + u" "_s + r.discr, verdictText(r),
            (r.counted() && r.countedWhen.isValid() ? r.countedWhen : QDateTime::currentDateTime())
                .toString(u"dd/MM HH:mm:ss"_s)},
           verdictColour(r.verdict));
    // Column 0 keeps the count's id, which BtnObsClick reads back. It is 0 for scans that did not
    // count.
    grdLeituras->item(0, 0)->setData(Qt::UserRole, r.id);
}

void TFrmInventario::EditLeituraReturn()
{
    // Enter is ignored until a place's count has been started.
    if (!m_counter)
        return;
    const QString typed = EditLeitura->text();
    // The field is cleared before scanning, so the next read starts empty even if scan throws.
    EditLeitura->clear();
    if (typed.trimmed().isEmpty())
        return;
    // An invalid time lets the Counter use now. The remark typed in EditObs goes with this scan
    // and is then cleared.
    const ScanResult r = m_counter->scan(typed, {}, EditObs->text());
    EditObs->clear();
    addScanRow(r);
    EditLeitura->setFocus();
}

void TFrmInventario::BtnSemPlacaClick()
{
    try {
        if (!m_counter)
            throw Refused(u"Inicie a contagem de um local !"_s, u"EditUnidade"_s);
        // unlabelled counts the find in the started place; EditDescricao and EditObs are cleared
        // only after it returns.
        addScanRow(m_counter->unlabelled(EditDescricao->text(), EditObs->text()));
        EditDescricao->clear();
        EditObs->clear();
        EditLeitura->setFocus();
    } catch (const Refused &r) {
        tell(r);
    }
}

void TFrmInventario::BtnObsClick()
{
    try {
        const int row = grdLeituras->currentRow();
        // The id is 0 when no row is current or the row's scan did not count, and then the refusal
        // below follows.
        const qint64 id =
            row >= 0 && grdLeituras->item(row, 0) ? grdLeituras->item(row, 0)->data(Qt::UserRole).toLongLong() : 0;
        if (!m_counter || id == 0)
            throw Refused(u"Escolha uma leitura contada na lista !"_s, u"grdLeituras"_s);
        m_counter->setRemark(id, EditObs->text());
        EditObs->clear();
        EditLeitura->setFocus();
    } catch (const Refused &r) {
        tell(r);
    }
}

void TFrmInventario::BtnImportarClick()
{
    try {
        if (!m_counter)
            throw Refused(u"Inicie a contagem do local das leituras !"_s, u"EditUnidade"_s);
        const QString name = dialogs::DialogService::instance().openFileName(this, u"Arquivo do coletor"_s, QString(),
                                                                             u"Leituras (*.csv *.txt);;Todos (*)"_s);
        if (name.isEmpty())
            return;
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            throw Refused(u"Não foi possível ler o arquivo "_s + name);
        // planImport checks every line as a scan here but writes nothing. The file is read whole.
        const ImportPlan plan = m_counter->planImport(file.readAll());
        if (!plan.bad.isEmpty()) {
            QStringList lines;
            for (const BadLine &b : plan.bad)
                lines << u"Linha %1: %2"_s.arg(b.line).arg(b.reason);
            // Only the first 30 bad lines are listed, joined with "\r". With 45 bad lines, 30 are
            // shown and the count says 45. Declining imports nothing.
            if (!dialogs::ask(
                    u"%1 linhas não serão importadas:\r%2\r\rImportar as %3 leituras válidas?"_s.arg(plan.bad.size())
                        .arg(lines.mid(0, 30).join(u'\r'))
                        .arg(plan.good.size()),
                    u"Atenção"_s, true, this))
                return;
        }
        AguardeProgress progress(window(), true);
        // All or none. When a line no longer counts or the progress asks to stop, importPlan
        // throws Refused, and the loop below is skipped.
        const int n = m_counter->importPlan(plan, &progress);
        // The rows are built from the plan, so they carry id 0 and the current time, and no remark
        // can be set on them from this grid.
        for (const auto &line : plan.good) {
            ScanResult r;
            r.verdict = line.verdict;
            r.key = line.key;
            r.typed = line.key.typed();
            r.expected = line.expected;
            addScanRow(r);
        }
        dialogs::message(u"%1 leituras importadas."_s.arg(n), u"OK"_s, dialogs::Icon::Information, QMessageBox::Ok,
                         QMessageBox::NoButton, this);
    } catch (const Refused &r) {
        tell(r);
    }
}

void TFrmInventario::BtnConciliarClick()
{
    try {
        const int n = chosenCampaign();
        // May throw Refused for a badly written place.
        const std::optional<Place> only = placeToReconcile();
        const Reconciliation rec = reconcile(dm->Conexao, n, only);
        QList<Tally> rows;
        for (const Tally &t : rec.places)
            if (!only || t.place == *only)
                rows.append(t);
        rows.append(rec.total);
        grdConciliacao->setRowCount(int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            const Tally &t = rows[i];
            const bool total = i == rows.size() - 1;
            setRow(grdConciliacao, i,
                   {total ? u"TOTAL DO INVENTÁRIO"_s : t.place.text() + u" "_s + t.name, QString::number(t.expected),
                    QString::number(t.inPlace), QString::number(t.foundElsewhere), QString::number(t.missing),
                    QString::number(t.misplacedHere), QString::number(t.writtenOffFound), QString::number(t.unlabelled),
                    moneyText(t.expectedValue), moneyText(t.foundValue)});
        }
        // One line for each account: the expected value and count, then the found value and count.
        QStringList accounts;
        for (const AccountTotals &a : rec.accounts)
            accounts << u"%1 %2: esperado %3 (%4), localizado %5 (%6)"_s
                            .arg(a.balco, a.title, moneyText(a.expectedValue))
                            .arg(a.expected)
                            .arg(moneyText(a.foundValue))
                            .arg(a.found);
        lbTotais->setText(accounts.join(u'\n'));
    } catch (const Refused &r) {
        tell(r);
    }
}

std::optional<Place> TFrmInventario::placeToReconcile() const
{
    // A blank field means every place.
    if (EditLocalConc->text().trimmed().isEmpty())
        return std::nullopt;
    const QStringList codes = EditLocalConc->text().trimmed().split(u'/');
    try {
        // Unit and sector are left-padded with zeros to 6 and 3 characters. An AppError from
        // padding becomes a Refused that focuses the place field.
        return Place{zeroPad(codes.value(0).trimmed(), 6), zeroPad(codes.value(1).trimmed(), 3)};
    } catch (const AppError &) {
        throw Refused(u"Local inválido: use Unidade/Setor (010000/001)."_s, u"EditLocalConc"_s);
    }
}

void TFrmInventario::printDocument(Document d)
{
    try {
        const int n = chosenCampaign();
        const std::optional<Place> only = placeToReconcile();
        // Reconciles again with the same campaign and place filter as BtnConciliarClick, so the
        // document matches the grid when the same fields are used.
        const Reconciliation rec = reconcile(dm->Conexao, n, only);
        InventoryDocument doc(dm->Conexao, rec, d, only);
        std::unique_ptr<report::Report> r = doc.report(InventoryDocument::layoutToPrint(this));
        report::PreviewWindow preview(r->pages(), u"Inventário Físico"_s, this);
        // The preview runs modal through DialogService. The Report stays alive until the preview
        // closes.
        dialogs::DialogService::instance().exec(&preview);
    } catch (const Refused &r) {
        tell(r);
    }
}

void TFrmInventario::BtnProcessarClick()
{
    try {
        const int n = chosenCampaign();
        const QDate date = dateOf(EditDataProc);
        // An empty or unreadable date is refused before any query runs.
        if (!date.isValid())
            throw Refused(u"Informe a data das transferências !"_s, u"EditDataProc"_s);
        // The pending list is used only to refuse when it is empty and to give the count for the
        // question; process does the work.
        const QList<AssetLine> pending = pendingTransfers(dm->Conexao, n);
        if (pending.isEmpty())
            throw Refused(u"Nenhum bem localizado fora do seu local aguarda transferência."_s);
        if (!dialogs::ask(u"Gerar %1 transferências para os locais onde os bens foram encontrados, com data %2?"_s
                              .arg(pending.size())
                              .arg(dateText(date)),
                          u"Atenção"_s, true, this))
            return;
        AguardeProgress progress(window(), true);
        const ProcessResult r = process(dm->Conexao, *dmLog, n, date, Session::userName(), &progress);
        QString text = u"%1 transferências geradas."_s.arg(r.transfers);
        if (!r.skipped.isEmpty())
            text += u"\rNão transferidos:\r"_s + r.skipped.join(u'\r');
        dialogs::message(text, u"OK"_s, dialogs::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton, this);
        // Refreshes the reconciliation grid afterwards, using the same chosen campaign and the
        // place field.
        BtnConciliarClick();
    } catch (const Refused &r) {
        tell(r);
    }
}

} // namespace inventory

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "uRelacaoBens.h"

#include "EntryKeys.h"
#include "ErrorReport.h"
#include "FormParts.h"
#include "FrmPesq.h"
#include "GridExport.h"
#include "PesqFornecedor.h"
#include "PesqGrupo.h"
#include "PesqPlanoContas.h"
#include "PesqSitua.h"
#include "PesqSubUnidade.h"
#include "PesqTipBai.h"
#include "PesqTipBem.h"
#include "PesqUnidade.h"
#include "Tdm.h"
#include "UserLayout.h"
#include "db/Query.h"
#include "dialogs/DialogService.h"
#include "report/PreviewWindow.h"
#include "report/Report.h"
#include "report/Spreadsheet.h"
#include "text/Formats.h"
#include "widgets/RadioGroup.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using reports::Code;

namespace {

// The three tables are indexed by Code's numeric value (buildUi casts the index to Code), so each
// entry must stay in Code's order: group, account, TCE account, type, situation, supplier, unit,
// sector, write-off type.
const char16_t *const kCaptions[reports::kCodeCount] = {u" Grupo ",
                                                        u" Código Patrimonial ",
                                                        u" Código Patrimonial (Plano de Contas TCE) ",
                                                        u" Tipo do Patrimonio ",
                                                        u" Situação do Patrimonio ",
                                                        u" Fornecedor ",
                                                        u" Unidade ",
                                                        u" Setor ",
                                                        u" Tipo de Baixa "};
const char16_t *const kButtons[reports::kCodeCount] = {u"BtnCoGrupo",   u"BtnCoCodPatrimonial", u"btnBalcoTCE",
                                                       u"BtnCoTipoBem", u"BtnCoSituacaoBem",    u"BtnCoFornec",
                                                       u"BtnCoUnidade", u"BtnCoSetor",          u"BtnCoTipoBaixa"};
const char16_t *const kLabels[reports::kCodeCount] = {u"LbGrupo",   u"LbCodPatrimonial", u"lblBalcoTCE",
                                                      u"LbTipoBem", u"LbSituacaoBem",    u"LbFornec",
                                                      u"LbUnidade", u"LbSetor",          u"LbTipoBaixa"};

const QString kDateMask = u"!99/99/0000;1;_"_s;

// Builds a radio group with @p index preselected and the form's entry keys installed on each of
// its buttons.
widgets::RadioGroup *radioGroup(const QString &name, const QString &caption, const QStringList &items, int index,
                                QWidget *parent)
{
    auto *g = new widgets::RadioGroup(parent);
    g->setObjectName(name);
    g->setTitle(caption);
    g->setItems(items);
    g->setItemIndex(index);
    for (int i = 0; i < items.size(); ++i)
        forms::installEntryKeys(g->button(i));
    return g;
}

/// The search @p S run modally; its row's @p code and @p name when one was chosen.
template <class S>
std::optional<std::pair<QString, QString>> choose(QWidget *parent, const char *code, const char *name,
                                                  const std::function<void(S &)> &prepare = {})
{
    // @p prepare adjusts the search before it runs. A cancel or a blank code gives nullopt; the
    // code is trimmed, the name is kept as returned.
    S s(parent);
    if (prepare)
        prepare(s);
    if (dialogs::DialogService::instance().exec(&s) != QDialog::Accepted)
        return std::nullopt;
    const QString c = s.result(QString::fromLatin1(code)).toString().trimmed();
    if (c.isEmpty())
        return std::nullopt;
    return std::pair{c, s.result(QString::fromLatin1(name)).toString()};
}

} // namespace

// Both layouts start from the built-in ones; printing later swaps in a saved file's layout when
// there is one. The Layout button closes the open list before its menu pops up under the button.
TFrmRelacaoBens::TFrmRelacaoBens(QWidget *parent)
    : DataEntryWindow(parent)
    , m_list(dm->Conexao)
    , m_relBens(reports::AssetListReport::builtIn(reports::ListKind::List))
    , m_relInventario(reports::AssetListReport::builtIn(reports::ListKind::Inventory))
{
    setObjectName(u"FrmRelacaoBens"_s);
    setWindowTitle(u"Relação de Bens Patrimoniais"_s);
    buildUi();
    wire(BtnImprimir, &TFrmRelacaoBens::BtnImprimirClick);
    wire(BtnExportar, &TFrmRelacaoBens::BtnExportarClick);
    wire(BtnLayout, [this] {
        m_list.close();
        PopupLayout->popup(BtnLayout->mapToGlobal(QPoint(0, BtnLayout->height())));
    });
}

TFrmRelacaoBens::~TFrmRelacaoBens()
{
    m_list.close();
}

void TFrmRelacaoBens::buildUi()
{
    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    for (int i = 0; i < reports::kCodeCount; ++i) {
        const Code c = Code(i);
        auto *box = new QGroupBox(QString::fromUtf16(kCaptions[i]), this);
        auto *row = new QHBoxLayout(box);
        QLineEdit *e = new QLineEdit(box);
        // The edit's object name comes from the code's rule; statementOf relies on it, since it
        // finds the widget to focus by the name a refusal gives.
        e->setObjectName(QString::fromUtf16(reports::codeRule(c).edit));
        e->setAccessibleName(QString::fromUtf16(kCaptions[i]).trimmed());
        e->setFixedWidth(120);
        forms::installEntryKeys(e);
        // The form filters this edit's events so that leaving it runs codeExit (see eventFilter).
        e->installEventFilter(this);
        QToolButton *b = forms::searchButton(QString::fromUtf16(kButtons[i]), u"Pesquisar"_s, box);
        auto *name = new QLabel(box);
        name->setObjectName(QString::fromUtf16(kLabels[i]));
        name->setMinimumWidth(260);
        row->addWidget(e);
        row->addWidget(b);
        row->addWidget(name, 1);
        edit(c) = e;
        label(c) = name;
        connect(b, &QToolButton::clicked, this, [this, c] { guarded([&] { search(c); }); });
        left->addWidget(box);
    }
    left->addStretch();

    auto *right = new QVBoxLayout;
    // Builds a titled box holding a "from" and a "to" edit joined by an "Até:" label. Callers
    // reach the box through the first edit's parentWidget.
    const auto pair = [this](const QString &caption, const QString &first, const QString &second) {
        auto *box = new QGroupBox(caption, this);
        auto *row = new QHBoxLayout(box);
        auto *a = new QLineEdit(box);
        a->setObjectName(first);
        auto *b = new QLineEdit(box);
        b->setObjectName(second);
        auto *ate = forms::buddyLabel(u"Até:"_s, box, b);
        a->setAccessibleName(caption.trimmed());
        row->addWidget(a);
        row->addWidget(ate);
        row->addWidget(b);
        for (QLineEdit *e : {a, b})
            forms::installEntryKeys(e);
        return std::pair{a, b};
    };
    std::tie(EditDataIni, EditDataFim) = pair(u" Período "_s, u"EditDataIni"_s, u"EditDataFim"_s);
    // The dates get an input mask, and the filter lets Delete clear the whole date.
    for (QLineEdit *e : {EditDataIni, EditDataFim}) {
        e->setInputMask(formats::EditMask::parse(kDateMask).inputMask());
        e->installEventFilter(this);
    }
    std::tie(edProcesso, edProcesso1) = pair(u" Número do Processo "_s, u"edProcesso"_s, u"edProcesso1"_s);
    right->addWidget(EditDataIni->parentWidget());
    right->addWidget(edProcesso->parentWidget());

    RgPeriodo =
        radioGroup(u"RgPeriodo"_s, u"Filtrar período por "_s, {u"Aquisição"_s, u"Reavaliação"_s, u"Baixa"_s}, 0, this);
    RgCondicao = radioGroup(u"RgCondicao"_s, u" Condição "_s,
                            {u"Em uso"_s, u"Baixados"_s, u"Garantia"_s, u"Doação"_s, u"Todos"_s, u"Compra"_s}, 4, this);
    RgCondicao->setColumns(2);
    RgAgrupar = radioGroup(u"RgAgrupar"_s, u" Agrupar por "_s,
                           {u"Grupo"_s, u"Código Patrimonial"_s, u"Tipo do Patrimonio"_s, u"Situação do Patrimonio"_s,
                            u"Fornecedor"_s, u"Unidade / Setor"_s, u"Tipo de Baixa"_s, u"Código Patrimonial (TCE)"_s,
                            u"Sem Agrupamento"_s},
                           8, this);
    RgAgrupar->setColumns(2);
    RgOrdenar = radioGroup(u"RgOrdenar"_s, u" Ordenar por "_s, {u"Grupo/Chapa"_s, u"Descrição"_s, u"Chapa"_s}, 0, this);
    RgTipoRelatorio =
        radioGroup(u"RgTipoRelatorio"_s, u" Tipo do Relatório "_s, {u"Relação dos Bens"_s, u"Inventário"_s}, 0, this);
    RgImprimir = radioGroup(u"RgImprimir"_s, u" Na Impressão "_s,
                            {u"Mostrar todos os Bens"_s, u"Mostrar só os totais"_s}, 0, this);
    // "Na Impressão" only applies to the inventory, so it shows only while "Inventário" (index 1)
    // is chosen. BtnImprimirClick ignores it while it is hidden.
    RgImprimir->setVisible(false);
    connect(RgTipoRelatorio, &widgets::RadioGroup::itemClicked, this,
            [this](int index) { RgImprimir->setVisible(index == 1); });
    for (QWidget *w : {static_cast<QWidget *>(RgPeriodo), static_cast<QWidget *>(RgCondicao),
                       static_cast<QWidget *>(RgAgrupar), static_cast<QWidget *>(RgOrdenar),
                       static_cast<QWidget *>(RgTipoRelatorio), static_cast<QWidget *>(RgImprimir)})
        right->addWidget(w);
    right->addStretch();

    // Hidden holder of the last statement's description lines, filled by statementOf and read back
    // by memoAux.
    MemoAux = new QPlainTextEdit(this);
    MemoAux->setObjectName(u"MemoAux"_s);
    MemoAux->setVisible(false);

    columns->addLayout(left, 3);
    columns->addLayout(right, 2);

    BtnLayout = forms::formButton(u"BtnLayout"_s, u"Layout"_s, this);
    BtnImprimir = forms::formButton(u"BtnImprimir"_s, u"Imprimir"_s, this, QStyle::SP_FileIcon);
    BtnExportar = forms::formButton(u"BtnExportar"_s, u"E&xportar"_s, this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(BtnLayout);
    bottom->addStretch();
    bottom->addWidget(BtnExportar);
    bottom->addWidget(BtnImprimir);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(bottom);

    PopupLayout = new QMenu(this);
    PopupLayout->setObjectName(u"PopupLayout"_s);
    // Each menu action runs its slot inside guarded, so a failing layout operation is reported
    // instead of escaping the action.
    const auto item = [this](const QString &name, const QString &text, void (TFrmRelacaoBens::*slot)()) {
        QAction *a = PopupLayout->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, slot] { guarded([&] { (this->*slot)(); }); });
    };
    item(u"AlterarRelBens"_s, u"Alterar Layout da Relação de Bens"_s, &TFrmRelacaoBens::AlterarRelBensClick);
    item(u"AlterarInventario"_s, u"Alterar Layout do Inventario"_s, &TFrmRelacaoBens::AlterarInventarioClick);
    PopupLayout->addSeparator();
    item(u"RestaurarRelBens"_s, u"Restaurar Layout Inicial da Relação de Bens"_s,
         &TFrmRelacaoBens::RestaurarRelBensClick);
    item(u"RestaurarInventario"_s, u"Restaurar Layout Inicial do Inventario"_s,
         &TFrmRelacaoBens::RestaurarInventarioClick);

    // Tab runs through the nine code fields in Code order, then the period and the process
    // numbers; the radio groups are left out of this chain.
    QList<QWidget *> order(m_edits.begin(), m_edits.end());
    order << EditDataIni << EditDataFim << edProcesso << edProcesso1;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Clears the codes and their names and closes the list. The dates, process numbers and radio
// choices keep their values.
void TFrmRelacaoBens::FormShow()
{
    for (int i = 0; i < reports::kCodeCount; ++i) {
        m_edits[size_t(i)]->clear();
        m_labels[size_t(i)]->clear();
    }
    m_list.close();
}

bool TFrmRelacaoBens::eventFilter(QObject *watched, QEvent *event)
{
    // Delete in a masked date field clears the whole text and consumes the key, rather than
    // deleting one character.
    if (event->type() == QEvent::KeyPress && (watched == EditDataIni || watched == EditDataFim)
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        static_cast<QLineEdit *>(watched)->clear();
        return true;
    }
    // Losing focus from any code field runs its exit check; the event is still passed on to the
    // base filter.
    if (event->type() == QEvent::FocusOut)
        for (int i = 0; i < reports::kCodeCount; ++i)
            if (watched == m_edits[size_t(i)])
                codeExit(Code(i));
    return DataEntryWindow::eventFilter(watched, event);
}

void TFrmRelacaoBens::codeExit(Code c)
{
    // The flag blocks re-entry. The search opened below takes focus away and would send another
    // FocusOut for the same field, and the scope guard resets the flag on every return path.
    if (m_exiting)
        return;
    m_exiting = true;
    const auto done = qScopeGuard([this] { m_exiting = false; });
    QLineEdit *e = edit(c);
    if (e->text().trimmed().isEmpty()) {
        label(c)->clear();
        return;
    }
    // The code is padded by its rule before the lookup, so the field shows the form that was
    // looked up. Sector lookups also receive the unit field's text.
    e->setText(reports::paddedCode(c, e->text()));
    try {
        const std::optional<QString> name = reports::lookUpCode(dm->Conexao, c, e->text(), edit(Code::Unit)->text());
        // An unknown code opens that code's search instead of showing an error.
        if (name)
            label(c)->setText(*name);
        else
            search(c);
    } catch (const reports::CriteriaRefused &r) {
        dialogs::error(r.text(), this);
        e->setFocus();
        e->selectAll();
    } catch (const std::exception &error) {
        reportError(error);
    }
}

bool TFrmRelacaoBens::search(Code c)
{
    using namespace registers;
    std::optional<std::pair<QString, QString>> chosen;
    switch (c) {
    case Code::Group:
        chosen = choose<TFrmPesqGrupo>(this, "natur", "nogru");
        break;
    case Code::Account:
        chosen =
            choose<TFrmPesqPlanoContas>(this, "balco", "titco", [](TFrmPesqPlanoContas &s) { s.Tabela = u"CONPLA"_s; });
        break;
    case Code::TceAccount:
        chosen = choose<TFrmPesqPlanoContas>(this, "balco", "titco",
                                             [](TFrmPesqPlanoContas &s) { s.Tabela = u"CONPLA_TCE"_s; });
        break;
    case Code::Type:
        chosen = choose<TFrmPesqTipBem>(this, "codigo", "descricao");
        break;
    case Code::Situation:
        chosen = choose<TFrmPesqSitua>(this, "codigo", "descricao");
        break;
    case Code::Supplier:
        chosen = choose<TFrmPesqFornecedor>(this, "codigo", "nome");
        break;
    case Code::Unit:
        chosen = choose<TFrmPesqUnidade>(this, "codlo", "nouni");
        break;
    case Code::WriteOffType:
        chosen = choose<TFrmPesqTipBai>(this, "codigo", "descricao");
        break;
    // One sector search fills both the unit and the sector with their names. The exit flag is
    // raised so these changes and the focus move run no exit checks.
    case Code::Sector: {
        TFrmPesqSubUnidade s(this);
        s.setTag(3);
        s.setCaller(3, edit(Code::Unit)->text(), edit(Code::Sector)->text());
        // A cancel or a row without a sub-unit leaves every field as it was.
        if (dialogs::DialogService::instance().exec(&s) != QDialog::Accepted
            || s.result(u"SubUnidade"_s).toString().trimmed().isEmpty())
            return false;
        m_exiting = true; // the fields are set, not left
        edit(Code::Unit)->setText(s.result(u"Unidade"_s).toString().trimmed());
        label(Code::Unit)->setText(s.result(u"nouni"_s).toString());
        edit(Code::Sector)->setText(s.result(u"SubUnidade"_s).toString().trimmed());
        label(Code::Sector)->setText(s.result(u"Nome"_s).toString());
        edit(Code::Unit)->setFocus();
        m_exiting = false;
        return true;
    }
    }
    if (!chosen)
        return false;
    edit(c)->setText(chosen->first);
    label(c)->setText(chosen->second);
    return true;
}

reports::AssetListCriteria TFrmRelacaoBens::criteria() const
{
    // Each code travels with its displayed name.
    reports::AssetListCriteria c;
    for (int i = 0; i < reports::kCodeCount; ++i)
        c.codes[size_t(i)] = {m_edits[size_t(i)]->text(), m_labels[size_t(i)]->text()};
    // The date edits' display text shows blanks as '_', and these become spaces. For example,
    // "01/__/____" becomes "01/  /    ".
    c.dateFrom = EditDataIni->displayText().replace(u'_', u' ');
    c.dateTo = EditDataFim->displayText().replace(u'_', u' ');
    c.processFrom = edProcesso->text();
    c.processTo = edProcesso1->text();
    // qMax turns an unselected group (index -1) into its first item, 0.
    c.period = reports::Period(qMax(0, RgPeriodo->itemIndex()));
    c.condition = reports::Condition(qMax(0, RgCondicao->itemIndex()));
    c.grouping = reports::Grouping(qMax(0, RgAgrupar->itemIndex()));
    c.order = reports::Order(qMax(0, RgOrdenar->itemIndex()));
    return c;
}

QStringList TFrmRelacaoBens::memoAux() const
{
    const QString text = MemoAux->toPlainText();
    // An empty memo gives an empty list rather than one empty line.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

const report::Layout &TFrmRelacaoBens::layoutInUse(reports::ListKind kind) const
{
    return kind == reports::ListKind::List ? m_relBens : m_relInventario;
}

// MemoAux is cleared first, so a refusal leaves it empty. A refusal is shown, and focus goes to
// the widget named by its field; other exceptions propagate to the caller.
std::optional<reports::AssetListStatement> TFrmRelacaoBens::statementOf(const reports::AssetListCriteria &c)
{
    MemoAux->clear();
    try {
        reports::AssetListStatement statement = reports::assetListStatement(c);
        MemoAux->setPlainText(statement.lines.join(u'\n'));
        return statement;
    } catch (const reports::CriteriaRefused &r) {
        dialogs::error(r.text(), this);
        if (auto *w = findChild<QWidget *>(r.field()))
            w->setFocus();
        return std::nullopt;
    }
}

void TFrmRelacaoBens::BtnExportarClick()
{
    const std::optional<reports::AssetListStatement> statement = statementOf(criteria());
    if (!statement)
        return;
    const bool inventory = RgTipoRelatorio->itemIndex() == 1;
    // Export runs the statement on a query of its own, not through m_list, and closes it once the
    // sheet is built.
    db::Query q(dm->Conexao, statement->sql);
    q.bindAll(statement->params);
    q.execute();
    const report::Sheet sheet = report::sheetOf(q, inventory ? u"Inventário"_s : u"Relação de Bens"_s);
    q.close();
    forms::exportSheet(this, sheet, inventory ? u"inventario.xlsx"_s : u"relacao.xlsx"_s);
}

void TFrmRelacaoBens::BtnImprimirClick()
{
    // Both buttons stay disabled until the scope guard runs, which it does on every exit,
    // including a refused statement or a thrown error.
    BtnLayout->setEnabled(false);
    BtnImprimir->setEnabled(false);
    const auto enable = qScopeGuard([this] { // also after a refusal or an error
        m_list.close();
        BtnLayout->setEnabled(true);
        BtnImprimir->setEnabled(true);
    });
    // Each print rereads both layout files, with the current layout as the fallback. A refused
    // file therefore keeps whatever layout was in use before.
    m_relInventario = UserLayout::forPrinting(LayoutMembers::relInventario(), m_relInventario, this);
    m_relBens = UserLayout::forPrinting(LayoutMembers::relBens(), m_relBens, this);
    const reports::AssetListCriteria c = criteria();
    const std::optional<reports::AssetListStatement> selected = statementOf(c);
    if (!selected)
        return;
    const reports::AssetListStatement &statement = *selected;
    const bool inventory = RgTipoRelatorio->itemIndex() == 1;
    const reports::ListKind kind = inventory ? reports::ListKind::Inventory : reports::ListKind::List;
    // Totals-only needs the inventory, a visible "Na Impressão" group and its second item.
    const bool totalsOnly = inventory && !RgImprimir->isHidden() && RgImprimir->itemIndex() == 1;
    m_list.open(statement);
    std::unique_ptr<report::Report> r = m_list.report(kind, layoutInUse(kind), statement.lines, c.grouping, totalsOnly);
    // The preview receives the report's pages, so the list is closed before the preview runs.
    report::PreviewWindow preview(r->pages(), windowTitle(), this);
    m_list.close();
    dialogs::DialogService::instance().exec(&preview);
}

void TFrmRelacaoBens::AlterarRelBensClick()
{
    UserLayout::alter(LayoutMembers::relBens(), m_relBens, this);
}

void TFrmRelacaoBens::AlterarInventarioClick()
{
    UserLayout::alter(LayoutMembers::relInventario(), m_relInventario, this);
}

void TFrmRelacaoBens::RestaurarRelBensClick()
{
    restoreLayout(reports::ListKind::List);
}

void TFrmRelacaoBens::RestaurarInventarioClick()
{
    restoreLayout(reports::ListKind::Inventory);
}

// After a confirmed restore, the in-memory layout returns to the built-in one, so the next print
// falls back to it once forPrinting finds no file. The screen closes only when the member says so.
void TFrmRelacaoBens::restoreLayout(reports::ListKind kind)
{
    const LayoutMember &m = reports::AssetListReport::member(kind);
    if (!UserLayout::restore(m, this))
        return;
    (kind == reports::ListKind::List ? m_relBens : m_relInventario) = reports::AssetListReport::builtIn(kind);
    if (m.closesScreen)
        close();
}

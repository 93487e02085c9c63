// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Depreciacao.h"

#include "Aguarde.h"
#include "Dados_Log.h"
#include "EntryKeys.h"
#include "FormParts.h"
#include "FrmPesq.h"
#include "Navigation.h"
#include "PesqGrupo.h"
#include "PesqPlanoContas.h"
#include "PesqSitua.h"
#include "PesqTipBem.h"
#include "Relatorio.h"
#include "Session.h"
#include "Tdm.h"
#include "TrataErros.h"
#include "dialogs/DialogService.h"
#include "report/PreviewWindow.h"
#include "report/Report.h"
#include "text/Formats.h"
#include "widgets/StripedGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace revaluation {

namespace {

// The date and percentage masks go through formats::EditMask::parse in maskedEdit, which turns
// them into the Qt input mask set on the edit; edData, edDataDe and edDataAte share the date mask.
const QString kDateMask = u"!00/00/0000;1;_"_s;
const QString kPercentMask = u"!999%;0;_"_s;

// Column order of the revaluation grid. data() and headerData() both index by these values, and
// cColumns is the count that columnCount returns. The money test in data() needs cVato3,
// cDepreciacao and cValorAtual to stay next to each other.
enum Column {
    cNatur,
    cChapa,
    cDiscr,
    cDatae,
    cVato3,
    cDepreciacao,
    cValorAtual,
    cTip,
    cTipDescr,
    cSituacao,
    cSitDescr,
    cBalco,
    cTitco,
    cColumns
};

/// The percentage typed, without the mask's "%" and blanks.
QString percentText(const QLineEdit *edit)
{
    // The result feeds both readPercentage and requireSamePercentage, so the list is built and
    // later checked against the same text form. For example, a display of " 5%" with blank
    // positions yields "5".
    return edit->displayText().remove(u'%').remove(u'_').trimmed();
}

QString optionalInt(const std::optional<int> &v)
{
    // An absent type or situation code shows as an empty cell rather than as zero.
    return v ? QString::number(*v) : QString();
}

} // namespace

// ---- the list ----------------------------------------------------------------

void RevaluationModel::setRows(const QList<Row> *rows)
{
    // The model keeps only a pointer to the rows, not a copy. The reset makes the view drop its
    // cached rows before the pointer changes. Whoever owns the rows must call setRows(nullptr)
    // before they go away, as the destructor and closeList do.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int RevaluationModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so a valid parent has no rows. A null pointer, when nothing has been
    // processed or the list was closed, gives an empty grid.
    return parent.isValid() || !m_rows ? 0 : int(m_rows->size());
}

int RevaluationModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : cColumns;
}

QVariant RevaluationModel::data(const QModelIndex &index, int role) const
{
    // A null list or an out-of-range row returns an empty variant before anything is dereferenced.
    if (!m_rows || !index.isValid() || index.row() >= m_rows->size())
        return {};
    // Only the three money columns, cVato3 through cValorAtual, are right-aligned. Alignment is
    // answered before the display-role check, so it applies to every cell.
    const bool money = index.column() >= cVato3 && index.column() <= cValorAtual;
    if (role == Qt::TextAlignmentRole)
        return int((money ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const Row &r = m_rows->at(index.row());
    switch (index.column()) {
    case cNatur:
        return r.natur;
    case cChapa:
        return r.chapa;
    case cDiscr:
        return r.discr;
    case cDatae:
        // Only the date part of datae is formatted for the cell.
        return formats::formatDate(r.datae.date());
    case cVato3:
        return moneyText(r.amount.before);
    case cDepreciacao:
        return moneyText(r.amount.revaluation);
    case cValorAtual:
        return moneyText(r.amount.after);
    case cTip:
        return optionalInt(r.tip);
    case cTipDescr:
        return r.tipDescr;
    case cSituacao:
        return optionalInt(r.situacao);
    case cSitDescr:
        return r.sitDescr;
    case cBalco:
        return r.balco;
    case cTitco:
        return r.titco;
    default:
        return {};
    }
}

QVariant RevaluationModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The titles follow the Column order. The three "..." entries head the description columns
    // that follow type, situation and account code (cTipDescr, cSitDescr, cTitco).
    static const QStringList titles{u"Grupo"_s,
                                    u"Chapa"_s,
                                    u"Descrição do Bem"_s,
                                    u"Aquisição"_s,
                                    u"Valor Anterior"_s,
                                    u"Reavaliação"_s,
                                    u"Valor Atual"_s,
                                    u"Tipo"_s,
                                    u"..."_s,
                                    u"Situação"_s,
                                    u"..."_s,
                                    u"Código Patrimonial"_s,
                                    u"..."_s};
    // Only horizontal display titles come from this list. Vertical headers and other roles fall
    // back to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles.size())
        return titles[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---- the window --------------------------------------------------------------

TFrmDepreciacao::TFrmDepreciacao(QWidget *parent)
    : DataEntryWindow(parent)
{
    setObjectName(u"FrmDepreciacao"_s);
    setWindowTitle(u"Lançar Reavaliação Geral do Patrimônio"_s);
    buildUi();
    // Button1 builds the list, BitBtn1 posts it and BitBtn2 previews it.
    wire(Button1, &TFrmDepreciacao::Button1Click);
    wire(BitBtn1, &TFrmDepreciacao::BitBtn1Click);
    wire(BitBtn2, &TFrmDepreciacao::BitBtn2Click);
}

TFrmDepreciacao::~TFrmDepreciacao()
{
    // The model is detached from m_selection's rows before the members are destroyed, so the grid
    // never reads a freed list.
    m_model.setRows(nullptr);
}

QLineEdit *TFrmDepreciacao::maskedEdit(const QString &name, const QString &mask)
{
    QLineEdit *e = forms::entryEdit(name, this);
    // With an empty mask the edit stays unmasked; valueOf later checks inputMask() to tell the two
    // kinds apart.
    if (!mask.isEmpty())
        e->setInputMask(formats::EditMask::parse(mask).inputMask());
    return e;
}

QPushButton *TFrmDepreciacao::searchButton(const QString &name, QLineEdit *target,
                                           std::function<std::optional<QString>()> search)
{
    auto *b = forms::formButton(name, u"..."_s, this);
    b->setFixedWidth(28);
    b->setFocusPolicy(Qt::NoFocus); // Enter and the arrows go from edit to edit
    b->setToolTip(u"Pesquisar"_s);
    b->setAccessibleName(u"Pesquisar"_s);
    // The search is moved into the lambda. When it returns a value, that value is written into the
    // target edit and focus goes back there. A cancelled search (nullopt) leaves the edit as
    // typed.
    wire(b, [target, search = std::move(search)] {
        if (const std::optional<QString> chosen = search()) {
            target->setText(*chosen);
            target->setFocus();
        }
    });
    return b;
}

void TFrmDepreciacao::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    const auto labelled = forms::addLabelled;

    auto *parameters = new QGroupBox(u" Parâmetros do Lançamento  "_s, this);
    parameters->setObjectName(u"GroupBox1"_s);
    auto *p = new QGridLayout(parameters);
    edData = maskedEdit(u"edData"_s, kDateMask);
    edDocumento = maskedEdit(u"edDocumento"_s, QString());
    edDocumento->setMaxLength(kDocumentLength); // the column's size
    edPercentual = maskedEdit(u"edPercentual"_s, kPercentMask);
    edPercentual->setAlignment(Qt::AlignRight);
    d_c = new QComboBox(this);
    d_c->setObjectName(u"d_c"_s);
    // In sign(), "-" gives Sign::Minus and any other text gives Plus.
    d_c->addItems({u"+"_s, u"-"_s});
    d_c->setAccessibleName(u"Sinal"_s);
    forms::installEntryKeys(d_c);
    Button1 = forms::formButton(u"Button1"_s, u"&Processar"_s, this);
    labelled(p, 0, 0, u"&Data"_s, edData);
    labelled(p, 0, 2, u"D&ocumento"_s, edDocumento);
    labelled(p, 0, 4, u"P&ercentual (+/-)"_s, edPercentual);
    p->addWidget(d_c, 0, 6);
    p->addWidget(Button1, 0, 7);
    layout->addWidget(parameters);

    auto *filter = new QGroupBox(u" Opções de Filtro  "_s, this);
    filter->setObjectName(u"GroupBox2"_s);
    auto *f = new QGridLayout(filter);
    edGrupo = maskedEdit(u"edGrupo"_s, QString());
    edBalco = maskedEdit(u"edBalco"_s, QString());
    edTipo = maskedEdit(u"edTipo"_s, QString());
    edSituacao = maskedEdit(u"edSituacao"_s, QString());
    edDataDe = maskedEdit(u"edDataDe"_s, kDateMask);
    edDataAte = maskedEdit(u"edDataAte"_s, kDateMask);
    edDescricao = maskedEdit(u"edDescricao"_s, QString());
    using namespace registers;
    // Table of the four coded filters. Each entry holds a caption, an edit, a button name and a
    // search that opens the matching lookup window and returns its key column ("natur", "balco" or
    // "codigo"). Each entry gets its own grid row, with the edit in the label pair at column 0 and
    // its button in column 2.
    const struct
    {
        const char16_t *caption;
        QLineEdit *edit;
        const char16_t *button;
        std::function<std::optional<QString>()> search;
    } coded[] = {
        {u"&Grupo", edGrupo, u"btnGrupo", [this] { return forms::pick<TFrmPesqGrupo>(this, "natur"); }},
        {u"&Código Patrimonial", edBalco, u"btnBalco",
         [this] {
             // The account search is set to the CONPLA table before it opens.
             return forms::pick<TFrmPesqPlanoContas>(this, "balco",
                                                     [](TFrmPesqPlanoContas &s) { s.Tabela = u"CONPLA"_s; });
         }},
        {u"&Tipo", edTipo, u"btnTipo", [this] { return forms::pick<TFrmPesqTipBem>(this, "codigo"); }},
        {u"&Situação", edSituacao, u"btnSituacao", [this] { return forms::pick<TFrmPesqSitua>(this, "codigo"); }},
    };
    int row = 0;
    for (const auto &c : coded) {
        labelled(f, row, 0, QString::fromUtf16(c.caption), c.edit);
        f->addWidget(searchButton(QString::fromUtf16(c.button), c.edit, c.search), row, 2);
        ++row;
    }
    // The acquisition range and the description fill rows 0 to 2 in a second label/edit pair
    // starting at column 3, beside the coded filters.
    labelled(f, 0, 3, u"&Aquisição: De"_s, edDataDe);
    labelled(f, 1, 3, u"At&é"_s, edDataAte);
    labelled(f, 2, 3, u"Desc&rição"_s, edDescricao);
    layout->addWidget(filter);

    grid = new widgets::StripedGrid(this);
    grid->setObjectName(u"DBGrid1"_s);
    grid->setModel(&m_model);
    // The description column stretches to take the free width.
    grid->horizontalHeader()->setSectionResizeMode(cDiscr, QHeaderView::Stretch);
    layout->addWidget(grid, 1);

    auto *bottom = new QHBoxLayout;
    BitBtn1 = forms::formButton(u"BitBtn1"_s, u"&Salvar Lançamentos"_s, this, QStyle::SP_DialogSaveButton);
    bottom->addWidget(BitBtn1);
    bottom->addStretch(1);
    // Builds a read-only, right-aligned total box that starts at "0,00" and adds it to the bottom
    // row. showTotals later overwrites the three edits it returns.
    const auto totalBox = [this, bottom](const QString &name, const QString &caption) {
        auto *box = new QGroupBox(caption, this);
        auto *l = new QHBoxLayout(box);
        auto *e = new QLineEdit(u"0,00"_s, box);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setAccessibleName(caption.trimmed());
        l->addWidget(e);
        bottom->addWidget(box);
        return e;
    };
    edAnterior = totalBox(u"edAnterior"_s, u" Total Anterior  "_s);
    edDepreciacao = totalBox(u"edDepreciacao"_s, u" Total Depreciação  "_s);
    edAtual = totalBox(u"edAtual"_s, u" Total Atual  "_s);
    BitBtn2 = forms::formButton(u"BitBtn2"_s, u"Imprimir"_s, this);
    bottom->addWidget(BitBtn2);
    layout->addLayout(bottom);

    // The tab order follows the entry flow: parameters, filters, grid, then save and print. The
    // loop links each widget to the next one.
    const QList<QWidget *> order{edData,     edDocumento, edPercentual, d_c,         Button1, edGrupo, edBalco, edTipo,
                                 edSituacao, edDataDe,    edDataAte,    edDescricao, grid,    BitBtn1, BitBtn2};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QString TFrmDepreciacao::valueOf(const QLineEdit *edit)
{
    // Unmasked edits return text() unchanged. Masked edits return the full display with blank
    // positions turned into spaces. readDate and the date filters therefore get a fixed-width
    // string, not an empty one, when little or nothing was typed.
    if (edit->inputMask().isEmpty())
        return edit->text();
    // the edit's display holds its blank character where nothing was typed
    QString shown = edit->displayText();
    return shown.replace(u'_', u' ');
}

Sign TFrmDepreciacao::sign() const
{
    return d_c->currentText() == u"-"_s ? Sign::Minus : Sign::Plus;
}

Filters TFrmDepreciacao::filters() const
{
    Filters f;
    f.group = edGrupo->text();
    f.account = edBalco->text();
    f.type = edTipo->text();
    f.situation = edSituacao->text();
    // Only the two acquisition dates go through valueOf, because the other filter edits have no
    // mask.
    f.acquiredFrom = valueOf(edDataDe);
    f.acquiredTo = valueOf(edDataAte);
    f.description = edDescricao->text();
    return f;
}

void TFrmDepreciacao::showTotals(const Totals &totals)
{
    edAnterior->setText(totalText(totals.before));
    edDepreciacao->setText(totalText(totals.revaluation));
    edAtual->setText(totalText(totals.after));
}

void TFrmDepreciacao::closeList()
{
    m_model.setRows(nullptr);
    m_selection.reset();
}

void TFrmDepreciacao::tell(const Refused &refusal)
{
    // A refusal carries a box kind and an optional widget name. Error shows an error dialog, and
    // any other kind shows an information message titled "Atenção". Focus then moves to the named
    // child widget if it is found; for example, a refusal naming "edPercentual" puts the cursor
    // back in the percentage field.
    if (refusal.box() == Refused::Box::Error)
        dialogs::error(refusal.text(), this);
    else
        dialogs::message(refusal.text(), u"Atenção"_s, dialogs::Icon::Information, QMessageBox::Ok,
                         QMessageBox::NoButton, this);
    if (!refusal.focus().isEmpty())
        if (auto *w = findChild<QWidget *>(refusal.focus()))
            w->setFocus();
}

void TFrmDepreciacao::Button1Click()
{
    try {
        // The percentage is read first, so a bad percentage is refused before select runs its
        // query.
        const Percentage percentage = readPercentage(percentText(edPercentual), sign());
        Selection s = select(dm->Conexao, percentage, filters());
        // The model points into the old rows, so it is detached before m_selection is replaced and
        // then pointed at the new rows. A Refused thrown by readPercentage or select leaves the
        // previous list and totals in place.
        m_model.setRows(nullptr);
        m_selection = std::move(s);
        m_model.setRows(&m_selection->rows);
        showTotals(m_selection->totals);
        if (!m_selection->rows.isEmpty())
            grid->selectRow(0);
    } catch (const Refused &r) {
        tell(r);
    }
}

// Refuses when nothing has been processed or the list is empty. It also refuses when the
// percentage or sign on screen no longer match those the list was built with, so posting never
// uses a list computed with other figures.
const Selection &TFrmDepreciacao::requireCurrentList()
{
    if (!m_selection || m_selection->rows.isEmpty())
        throw Refused(u"Nenhum bem relacionado para os lançamentos !"_s, Refused::Box::Attention);
    requireSamePercentage(*m_selection, percentText(edPercentual), sign());
    return *m_selection;
}

void TFrmDepreciacao::BitBtn1Click()
{
    QDate date;
    try {
        // The list is checked before the date, so a missing list is reported ahead of a bad date.
        requireCurrentList();
        date = readDate(valueOf(edData));
    } catch (const Refused &r) {
        tell(r);
        return;
    }
    const QString document = edDocumento->text();
    // A blank document only asks for confirmation. If the user declines, focus goes back to the
    // date field and nothing is posted.
    if (document.trimmed().isEmpty()
        && !dialogs::ask(u"Você não informou o < Documento > para os Lançamentos ! Deseja Continuar ?"_s, u"Atenção"_s,
                         true, this)) {
        edData->setFocus();
        return;
    }
    if (!dialogs::ask(u"Confirma efetuar lançamentos de Reavaliação para todos os Bens Relacionados?"_s, u"Atenção"_s,
                      false, this)) {
        dialogs::message(u"Operação Cancelada !!!"_s, u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok,
                         QMessageBox::NoButton, this);
        return;
    }

    // no other task may start while the run goes on
    const bool navigation = Navigation::enabled();
    Navigation::setEnabled(false);
    // The guard restores the previous navigation state on every way out of the method, including
    // early returns and exceptions.
    const auto restore = qScopeGuard([navigation] { Navigation::setEnabled(navigation); });
    PostResult result;
    try {
        // Posting writes through both the main connection and the log database. A missing log
        // database therefore stops the run before the progress window opens.
        if (!dmLog)
            throw AppError(u"O banco de dados de LOG não está disponível."_s);
        // The progress window sits over the top-level window and is handed to post, which reports
        // through it.
        AguardeProgress progress(window(), true);
        result = post(dm->Conexao, *dmLog, *m_selection, date, document, Session::userName(), &progress);
    } catch (const Refused &r) {
        tell(r);
        return;
    }
    // Posted closes the list, so requireCurrentList refuses a second post until it is processed
    // again; the totals stay on screen. Cancelled keeps the list. Failed adds the asset key when
    // one is known and passes the error to trataErros.
    switch (result.outcome) {
    case PostResult::Outcome::Posted:
        closeList(); // the totals stay
        dialogs::message(u"Lançamentos efetuados com sucesso !!!"_s, u"OK"_s, dialogs::Icon::Information,
                         QMessageBox::Ok, QMessageBox::NoButton, this);
        break;
    case PostResult::Outcome::Cancelled:
        dialogs::message(u"Operação Cancelada !!!"_s, u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok,
                         QMessageBox::NoButton, this);
        break;
    case PostResult::Outcome::Failed: {
        QString text = u"Foram encontrados erros nos Lançamentos. Operação Cancelada!"_s;
        if (!result.asset.isEmpty())
            text += u"\rBem: "_s + result.asset;
        dialogs::error(text, this);
        trataErros(result.error);
        break;
    }
    }
}

void TFrmDepreciacao::BitBtn2Click()
{
    if (!m_selection)
        return; // nothing processed: nothing to print
    try {
        // Printing checks only that the percentage and sign match. A processed list with no rows
        // can still be previewed.
        requireSamePercentage(*m_selection, percentText(edPercentual), sign());
    } catch (const Refused &r) {
        tell(r);
        return;
    }
    // The report is built from the connection and the current selection. The preview runs modally
    // through DialogService and is destroyed when this method returns.
    Relatorio relatorio(dm->Conexao, *m_selection);
    std::unique_ptr<report::Report> r = relatorio.report();
    report::PreviewWindow preview(r->pages(), u"Reavaliação do Patrimônio"_s, this);
    dialogs::DialogService::instance().exec(&preview);
}

} // namespace revaluation

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CadRequi.h"

#include "BulkProgress.h"
#include "Dados_Log.h"
#include "EditableRows.h"
#include "FormParts.h"
#include "FrmPesq.h"
#include "PesqGrupo.h"
#include "PesqSubUnidade.h"
#include "Requisitions.h"
#include "Session.h"
#include "Tdm.h"
#include "db/DataSource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace assets {

namespace {

// kMoneyGreen marks the cells an unfilled row still needs, plus CHAPA; kFilledRow tints the whole
// row once GRUPO and UNIDADE both hold text.
const QColor kMoneyGreen(192, 220, 192);
const QColor kFilledRow(239, 239, 230);

/// The window's bar as the run's progress; Cancelar or Esc during the run stop it.
class BarProgress : public BulkProgress
{
public:
    // stopAsked refers to the window's m_stopAsked, so BitBtn2Click setting it mid-run is what
    // cancelRequested reports; the object must not outlive the window.
    BarProgress(QProgressBar *bar, const bool &stopAsked)
        : m_bar(bar)
        , m_stopAsked(stopAsked)
    {
        m_clock.start();
    }
    void begin(const QString &, int total) override
    {
        // qMax keeps the maximum at 1 or more, so a total of 0 does not give a zero range, which
        // QProgressBar shows as a busy indicator.
        m_bar->setMaximum(qMax(1, total));
        m_bar->setValue(0);
    }
    void advance(int done) override
    {
        m_bar->setValue(done);
        // Events are pumped at most about every 100 ms; this is the only point where a Cancelar
        // click or Esc can reach BitBtn2Click during the run.
        if (m_clock.elapsed() >= 100) { // the window repaints and hears Cancelar
            m_clock.restart();
            QApplication::processEvents();
        }
    }
    bool cancelRequested() override { return m_stopAsked; }

private:
    QProgressBar *m_bar;
    const bool &m_stopAsked;
    QElapsedTimer m_clock;
};

// A flat, text-only button that never takes focus, so clicking it leaves the keyboard in the grid.
QToolButton *searchShortcut(const char *name, const QString &text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    return b;
}

} // namespace

TFrmCadRequi::TFrmCadRequi(QWidget *parent)
    : DataEntryWindow(parent)
    , Query1(std::make_unique<db::ClientDataSet>(dm->Conexao))
{
    setObjectName(u"FrmCadRequi"_s);
    setWindowTitle(u"Cadastro das Requisições de Compra"_s);
    setModal(true);
    setWindowState(Qt::WindowMaximized);
    Query1->setCommandText(requisitions::kPendingSql);
    // Called once the dataset's fields exist; quantity and total value get a
    // thousands-and-two-decimals display format, and a missing field is skipped.
    Query1->onFieldsBuilt = [](db::ClientDataSet &ds) {
        for (const char *f : {"QUAN1", "VATO1"})
            if (db::Field *field = ds.findField(QString::fromLatin1(f)))
                field->displayFormat = u"#,##0.00"_s;
    };
    m_source = std::make_unique<db::DataSource>(Query1.get());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(forms::titleBar(u"Panel1"_s, u"RELAÇÃO DE BENS ADQUIRIDOS PELO MÓDULO COMPRAS."_s, this));
    layout->addWidget(forms::titleBar(
        u"Panel2"_s, u"Selecione os Bens que deseja cadastrar e defina o grupo e a unidade para cada um deles...."_s,
        this));
    auto *shortcuts = new QHBoxLayout;
    SpeedButton1 = searchShortcut("SpeedButton1", u"F1 - Consulta Grupos Existentes...."_s, this);
    SpeedButton2 = searchShortcut("SpeedButton2", u"F2 - Consulta Unidades Existentes...."_s, this);
    shortcuts->addWidget(SpeedButton1);
    shortcuts->addWidget(SpeedButton2);
    shortcuts->addStretch();
    layout->addLayout(shortcuts);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    // The model shows the dataset through m_source; only the three columns listed in editable
    // accept input, and onEdit decides whether it is taken.
    m_model = new EditableRows(m_source.get(), DBGrid1);
    m_model->setColumns({{u"GRUPO"_s, u"GRUPO"_s},
                         {u"UNIDADE"_s, u"UNIDADE"_s},
                         {u"SUBUNIDADE"_s, u"SUB"_s},
                         {u"COD"_s, u"DESTINO"_s},
                         {u"DESTINONOME"_s, u"DEST."_s},
                         {u"DISC1"_s, u"Descrição do Bem"_s},
                         {u"BALCO"_s, u"Cód.Patrim."_s},
                         {u"DATAE"_s, u"Dt.Aquisição"_s},
                         {u"QUAN1"_s, u"QTD"_s},
                         {u"VATO1"_s, u"Valor Total"_s},
                         {u"CODIF"_s, u"Fornecedor"_s},
                         {u"REQUI"_s, u"REQUI"_s},
                         {u"CHAPA"_s, u"CHAPA"_s}});
    m_model->editable = {u"GRUPO"_s, u"UNIDADE"_s, u"SUBUNIDADE"_s};
    // The return tells the model whether the value was stored; an exception in setCell is reported
    // by guarded and leaves taken false.
    m_model->onEdit = [this](int row, const QString &field, const QVariant &value) {
        bool taken = false;
        guarded([&] { taken = setCell(row, field, value.toString()); });
        return taken;
    };
    m_model->look = [this](int row, const QString &field, int role) -> QVariant {
        const db::ClientDataSet &q = *Query1;
        // A row counts as filled when GRUPO and UNIDADE are both non-blank after trimming;
        // SUBUNIDADE does not count.
        const bool filled = !q.value(row, q.fieldIndex(u"GRUPO"_s)).toString().trimmed().isEmpty()
            && !q.value(row, q.fieldIndex(u"UNIDADE"_s)).toString().trimmed().isEmpty();
        // Text is black only on filled rows; any role other than ForegroundRole gets the
        // background choice below.
        if (role == Qt::ForegroundRole)
            return filled ? QVariant(QColor(Qt::black)) : QVariant();
        if (filled)
            return kFilledRow;
        // On an unfilled row the cells still to fill and CHAPA are green, COD is white, and the
        // rest keep the default.
        if (field == u"GRUPO" || field == u"UNIDADE" || field == u"SUBUNIDADE" || field == u"CHAPA")
            return kMoneyGreen;
        if (field == u"COD")
            return QColor(Qt::white);
        return {};
    };
    DBGrid1->setModel(m_model);
    // an edited row is kept (or refused) as the clerk leaves it
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &now, const QModelIndex &before) {
                // Nothing to check during a run, on the first selection, on a move within the same
                // row, or when no edit is pending.
                if (m_running || !before.isValid() || now.row() == before.row() || !Query1->isEditing())
                    return;
                bool kept = true;
                guarded([&] { kept = Query1BeforePost(); });
                // A refused row check puts the cursor back on the row with the pending edit;
                // queued so the reset happens after the current row change completes.
                if (!kept)
                    QMetaObject::invokeMethod(
                        this, [this, before] { DBGrid1->setCurrentIndex(before); }, Qt::QueuedConnection);
            });
    layout->addWidget(DBGrid1, 1);

    auto *buttons = new QHBoxLayout;
    BitBtn1 = forms::formButton(u"BitBtn1"_s, u"Confirmar Cadastro"_s, this, QStyle::SP_DialogApplyButton);
    BitBtn2 = forms::formButton(u"BitBtn2"_s, u"&Cancelar"_s, this, QStyle::SP_DialogCancelButton);
    BitBtn3 = forms::formButton(u"BitBtn3"_s, u"Imprimir Relação"_s, this, QStyle::SP_FileDialogDetailedView);
    BitBtn3->setToolTip(u"Imprimir Relação dos Bens Cadastrados com suas respectivas Chapas."_s);
    // Printing stays off until reopen enables it after a run.
    BitBtn3->setEnabled(false);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    buttons->addStretch();
    layout->addLayout(buttons);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);

    wire(SpeedButton1, &TFrmCadRequi::SpeedButton1Click);
    wire(SpeedButton2, &TFrmCadRequi::SpeedButton2Click);
    wire(BitBtn1, &TFrmCadRequi::BitBtn1Click);
    wire(BitBtn2, &TFrmCadRequi::BitBtn2Click);
    // Esc goes through BitBtn2Click too, so during a run it asks for a stop instead of closing.
    cancelOnEscape(&TFrmCadRequi::BitBtn2Click);
}

TFrmCadRequi::~TFrmCadRequi()
{
    // Members are destroyed after this body and the grid's children only in the base destructor,
    // so without this the model would outlive Query1 and m_source.
    m_model->setParent(nullptr); // the model goes before the dataset it follows
    delete m_model;
}

void TFrmCadRequi::FormShow()
{
    // Close then open reruns the pending query; fetchAll loads every row so recordCount in
    // BitBtn1Click covers the whole list.
    Query1->close();
    Query1->open();
    Query1->fetchAll();
    DBGrid1->resizeColumnsToContents();
    // An empty list selects no row, and both searches return at once.
    if (!Query1->isEmpty())
        DBGrid1->setCurrentIndex(m_model->index(0, 0));
}

void TFrmCadRequi::keyPressEvent(QKeyEvent *event)
{
    // F1 and F2 are taken here before the base class sees them; every other key goes to
    // DataEntryWindow.
    if (event->key() == Qt::Key_F1) {
        guarded([this] { SpeedButton1Click(); });
        return;
    }
    if (event->key() == Qt::Key_F2) {
        guarded([this] { SpeedButton2Click(); });
        return;
    }
    DataEntryWindow::keyPressEvent(event);
}

bool TFrmCadRequi::setCell(int row, const QString &field, const QString &value)
{
    // A pending edit on another row must pass the row check before the cursor moves; if it is
    // refused, the new value is not taken and that row stays in edit.
    if (Query1->isEditing() && Query1->recNo() != row && !Query1BeforePost())
        return false;
    Query1->moveTo(row);
    if (!Query1->isEditing())
        Query1->edit();
    // The value is only set, not posted: the post waits for Query1BeforePost when the row is left,
    // a search fills it, or Confirmar is pressed.
    Query1->setValue(field, value.trimmed());
    return true;
}

bool TFrmCadRequi::Query1BeforePost()
{
    // No pending edit counts as kept.
    if (!Query1->isEditing())
        return true;
    // rowCheck gives an empty string when the trimmed group, unit and sub-unit pass; any other
    // text is shown as the reason and the row stays in edit.
    const QString problem =
        requisitions::rowCheck(dm->Conexao, Query1->text(u"GRUPO"_s).trimmed(), Query1->text(u"UNIDADE"_s).trimmed(),
                               Query1->text(u"SUBUNIDADE"_s).trimmed());
    if (!problem.isEmpty()) {
        dialogs::message(problem, u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton, this);
        return false;
    }
    Query1->post();
    return true;
}

void TFrmCadRequi::SpeedButton1Click()
{
    if (Query1->isEmpty())
        return;
    // The row is taken before the modal search so the result goes to the row that was current when
    // F1 was pressed.
    const int row = Query1->recNo();
    // A cancelled search yields no value and nothing is written; a chosen group is posted at once,
    // and a refusal leaves the row in edit after its message.
    if (const auto natur = forms::pick<registers::TFrmPesqGrupo>(this, "natur")) {
        setCell(row, u"GRUPO"_s, *natur);
        Query1BeforePost();
    }
    DBGrid1->setFocus();
}

void TFrmCadRequi::SpeedButton2Click()
{
    if (Query1->isEmpty())
        return;
    const int row = Query1->recNo();
    registers::TFrmPesqSubUnidade search(this);
    search.setCaller(0, QString());
    // An accepted search with a blank unit writes nothing; the second setCell finds the same row
    // already in edit and adds the sub-unit to it.
    if (dialogs::DialogService::instance().exec(&search) == QDialog::Accepted
        && !search.result(u"unidade"_s).toString().trimmed().isEmpty()) {
        setCell(row, u"UNIDADE"_s, search.result(u"unidade"_s).toString());
        setCell(row, u"SUBUNIDADE"_s, search.result(u"Subunidade"_s).toString());
        Query1BeforePost();
    }
    DBGrid1->setFocus();
}

void TFrmCadRequi::BitBtn1Click()
{
    // A pending edit that fails its check stops the run before anything else is asked.
    if (!Query1BeforePost())
        return;
    if (Query1->isEmpty()) {
        dialogs::message(requisitions::kNothingPending, u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok,
                         QMessageBox::NoButton, this);
        return;
    }
    if (!dialogs::ask(requisitions::kConfirm, u"Atenção"_s, true, this))
        return;
    // The log database is required before any row is read.
    if (!dmLog) {
        dialogs::error(u"O banco de dados de LOG não está disponível."_s, this);
        return;
    }
    QList<requisitions::Item> items;
    const db::ClientDataSet &q = *Query1;
    const auto at = [&q](int row, const char *name) { return q.value(row, q.fieldIndex(QString::fromLatin1(name))); };
    // Every row of the list is handed over, filled or not; which ones are registered is left to
    // requisitions::run.
    for (int r = 0; r < q.recordCount(); ++r) {
        requisitions::Item it;
        it.requi = at(r, "REQUI").toString();
        it.item = at(r, "ITEM").toInt();
        it.cadpro = at(r, "CADPRO").toString();
        it.disc1 = at(r, "DISC1").toString();
        it.quan1 = at(r, "QUAN1");
        it.vato1 = at(r, "VATO1");
        it.datae = at(r, "DATAE");
        it.codif = at(r, "CODIF");
        it.docum = at(r, "DOCUM").toString();
        it.balco = at(r, "BALCO").toString();
        it.grupo = at(r, "GRUPO").toString().trimmed();
        it.unidade = at(r, "UNIDADE").toString().trimmed();
        it.subUnidade = at(r, "SUBUNIDADE").toString().trimmed();
        items.append(it);
    }
    requisitions::Plates plates;
    // While m_running is true, Cancelar only sets m_stopAsked and row changes skip their check;
    // m_stopAsked is cleared so an earlier stop does not carry over.
    m_running = true;
    m_stopAsked = false;
    BulkOutcome outcome;
    {
        // The inner scope ends the progress object before any outcome is told.
        BarProgress progress(ProgressBar1, m_stopAsked);
        outcome = requisitions::run(*dm, *dmLog, Session::userName(), items, &plates, &progress);
    }
    m_running = false;
    if (outcome.kind == BulkOutcome::Kind::Refused) {
        tellOutcome(outcome, this); // nothing was begun: the list stays as the clerk left it
        return;
    }
    if (outcome.kind == BulkOutcome::Kind::Written) {
        // The code reads two texts from doneMessages: the first is shown as information, the
        // second as a warning.
        const QStringList done = requisitions::doneMessages(plates);
        dialogs::message(done.at(0), u"Atenção"_s, dialogs::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton,
                         this);
        dialogs::message(done.at(1), u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton,
                         this);
    } else {
        // Cancelled and Failed outcomes are told, and like Written they still reload the list.
        tellOutcome(outcome, this);
    }
    reopen();
}

void TFrmCadRequi::reopen()
{
    FormShow(); // the registered items are gone from the list
    // reopen never turns Confirmar back on, so after one run this window only prints or closes.
    BitBtn1->setEnabled(false);
    BitBtn3->setEnabled(true);
}

void TFrmCadRequi::BitBtn2Click()
{
    // During a run the click only raises the flag; the run sees it at its next cancelRequested
    // check.
    if (m_running) {
        m_stopAsked = true;
        return;
    }
    Query1->close();
    reject();
}

} // namespace assets

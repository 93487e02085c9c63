// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "FrmCad.h"

#include "EntryKeys.h"
#include "FormParts.h"
#include "ErrorReport.h"
#include "FrmPesq.h"
#include "Switches.h"
#include "Tdm.h"
#include "dialogs/DialogService.h"
#include "report/RowSource.h"
#include "widgets/BoundLineEdit.h"
#include "widgets/DataSetModel.h"
#include "widgets/StripedGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace forms {

// Each window opens its own three datasets on the data module's connection: the new-key lookup,
// the list and the report query. The record being edited is the config's dataset, which the data
// module owns. m_listSource wraps m_list and is what the list page's grid reads.
TFrmCad::TFrmCad(RegisterConfig config, QWidget *parent)
    : DataEntryWindow(parent, ModeKeeping::Member)
    , m_config(std::move(config))
    , m_newKey(dm->Conexao)
    , m_list(dm->Conexao)
    , m_report(dm->Conexao)
    , m_listSource(&m_list)
{
    setObjectName(m_config.name);
    setWindowTitle(m_config.caption);
    m_newKey.setObjectName(u"cdsVerificaCodigo"_s);
    m_newKey.setCommandText(m_config.newKeySql);
    m_list.setObjectName(u"cdsRelacao"_s);
    m_list.setCommandText(m_config.listSql);
    m_list.setPacketRecords(30);
    m_listSource.setObjectName(u"dsRelacao"_s);
    m_report.setObjectName(u"Query1"_s);
}

TFrmCad::~TFrmCad()
{
    // FormDestroy: whatever the window held in the shared dataset goes with it
    closeOnDestroy();
}

// Runs once: members call it at the end of their constructors and showEvent calls it again, so
// m_built keeps the widgets from being made twice. The edits come from the virtual buildEdits,
// which reaches a member's override only once the member's constructor is running.
void TFrmCad::buildUi()
{
    if (m_built)
        return;
    m_built = true;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *tools = new QFrame(this);
    tools->setObjectName(u"Panel1"_s);
    tools->setFrameShape(QFrame::StyledPanel);
    auto *toolRow = new QHBoxLayout(tools);
    BitBtn1 = formButton(u"BitBtn1"_s, u"&Incluir"_s, tools, QStyle::SP_FileIcon);
    BitBtn2 = formButton(u"BitBtn2"_s, u"&Alterar"_s, tools, QStyle::SP_FileDialogDetailedView);
    BitBtn3 = formButton(u"BitBtn3"_s, u"&Excluir"_s, tools, QStyle::SP_TrashIcon);
    BitBtn4 = formButton(u"BitBtn4"_s, u"Im&primir"_s, tools, QStyle::SP_DialogSaveButton);
    BitBtn5 = formButton(u"BitBtn5"_s, u"&Localizar"_s, tools, QStyle::SP_FileDialogContentsView);
    // Each toolbar button is paired with its handler; the order of this table is the order of the
    // buttons from left to right.
    const std::array<std::pair<QPushButton *, void (TFrmCad::*)()>, 5> tool{{{BitBtn1, &TFrmCad::BitBtn1Click},
                                                                             {BitBtn2, &TFrmCad::BitBtn2Click},
                                                                             {BitBtn3, &TFrmCad::BitBtn3Click},
                                                                             {BitBtn4, &TFrmCad::BitBtn4Click},
                                                                             {BitBtn5, &TFrmCad::BitBtn5Click}}};
    for (const auto &[button, handler] : tool) {
        button->setMinimumSize(80, 40);
        wire(button, handler);
        toolRow->addWidget(button);
    }
    toolRow->addStretch();
    outer->addWidget(tools);

    PG = new QTabWidget(this);
    PG->setObjectName(u"PG"_s);
    tbCad = new QWidget(PG);
    tbCad->setObjectName(u"tbCad"_s);
    tbLista = new QWidget(PG);
    tbLista->setObjectName(u"tbLista"_s);
    PG->addTab(tbCad, u"Cadastro"_s);
    PG->addTab(tbLista, u"Listagem"_s);
    outer->addWidget(PG, 1);

    auto *cad = new QVBoxLayout(tbCad);
    cad->setContentsMargins(0, 0, 0, 0);
    Panel6 = titleBar(u"Panel6"_s, u"  "_s + m_config.caption, tbCad);
    cad->addWidget(Panel6);
    auto *edits = new QWidget(tbCad);
    edits->setObjectName(u"pnEdits"_s);
    cad->addWidget(edits);
    cad->addStretch();
    buildEdits(edits);

    buildListPage(tbLista);

    auto *bottom = new QFrame(this);
    bottom->setObjectName(u"Panel2"_s);
    bottom->setFrameShape(QFrame::StyledPanel);
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->addStretch();
    btnOK = formButton(u"btnOK"_s, u"&OK"_s, bottom, QStyle::SP_DialogOkButton);
    btncancelar = cancelButton(bottom);
    wire(btnOK, &TFrmCad::btnOKClick);
    wire(btncancelar, &TFrmCad::btncancelarClick);
    bottomRow->addWidget(btnOK);
    bottomRow->addWidget(btncancelar);
    outer->addWidget(bottom);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    // One menu item per configured print order; the lambda keeps only the index, so printOrder
    // looks the order up in m_config when the item is triggered. With no orders the menu stays
    // empty.
    for (int i = 0; i < m_config.orders.size(); ++i) {
        QAction *item = PopupMenu1->addAction(m_config.orders[i].caption);
        item->setObjectName(m_config.orders[i].name);
        connect(item, &QAction::triggered, this, [this, i] { guarded([this, i] { printOrder(i); }); });
    }

    // Escape goes to the same handler as the Cancelar button.
    cancelOnEscape(&TFrmCad::btncancelarClick);

    // The base class learns which controls belong to browsing and which to editing; the keys list
    // holds the code edit only when an edit with the configured name exists.
    StateControls states;
    states.browsing = {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5};
    states.editing = {btnOK, btncancelar};
    if (auto *code = findChild<QWidget *>(m_config.codeEdit))
        states.keys = {code}; // its editing colour is the member's (codeEditWhileEditing)
    setStateControls(states);
    resize(760, 520);
}

void TFrmCad::buildListPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    DBGrid1 = new widgets::StripedGrid(page);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    // The model reads through m_listSource, so the grid shows whatever m_list holds once FormShow
    // opens it.
    DBGrid1->setModel(new widgets::DataSetModel(&m_listSource, DBGrid1));
    connect(DBGrid1, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &i) { guarded([this, i] { DBGrid1CellClick(i.row()); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { guarded([this, i] { DBGrid1DblClick(i.row()); }); });
    layout->addWidget(DBGrid1, 1);
    auto *row = new QHBoxLayout;
    // Static table of member-function pointers of db::ClientDataSet; each button applies its step
    // to m_list through moveList, which ignores the press while the list is closed.
    static const std::array<std::tuple<const char *, QString, QStyle::StandardPixmap, void (db::ClientDataSet::*)()>, 4>
        steps{{
            {"BtnPrimeiro", u"Primeiro"_s, QStyle::SP_MediaSkipBackward, &db::ClientDataSet::first},
            {"BtnAnterior", u"Anterior"_s, QStyle::SP_MediaSeekBackward, &db::ClientDataSet::prior},
            {"BtnProximo", u"Próximo"_s, QStyle::SP_MediaSeekForward, &db::ClientDataSet::next},
            {"BtnUltimo", u"Último"_s, QStyle::SP_MediaSkipForward, &db::ClientDataSet::last},
        }};
    row->addStretch();
    for (const auto &[name, hint, icon, step] : steps) {
        auto *b = formButton(QString::fromLatin1(name), QString(), page, icon);
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        wire(b, [this, s = step] { moveList(s); });
        row->addWidget(b);
    }
    row->addStretch();
    layout->addLayout(row);
}

widgets::BoundLineEdit *TFrmCad::addEdit(QWidget *page, const DataEdit &definition)
{
    auto *edit = new widgets::BoundLineEdit(page);
    edit->setObjectName(definition.name);
    edit->setDataSource(m_config.source, definition.field);
    if (definition.bold) {
        QFont f = edit->font();
        f.setBold(true);
        edit->setFont(f);
    }
    watchKeys(edit);
    return edit;
}

void TFrmCad::buildEdits(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(16, 12, 16, 12);
    // Each definition takes two grid rows, label above edit: for i = 2 the label goes to row 4 and
    // the edit to row 5, and the label is named Label3.
    for (int i = 0; i < m_config.edits.size(); ++i) {
        const DataEdit &definition = m_config.edits[i];
        auto *label = new QLabel(definition.label, page);
        label->setObjectName(u"Label%1"_s.arg(i + 1));
        widgets::BoundLineEdit *edit = addEdit(page, definition);
        label->setBuddy(edit);
        // The code edit is recognised by objectName against config.codeEdit; it is kept narrow
        // while the other edits are at least 320 wide.
        if (definition.name == m_config.codeEdit) {
            edit->setReadOnly(true); // as designed: the key is given by the window
            edit->setMaximumWidth(90);
        } else {
            edit->setMinimumWidth(320);
        }
        grid->addWidget(label, 2 * i, 0, Qt::AlignLeft);
        grid->addWidget(edit, 2 * i + 1, 0, Qt::AlignLeft);
    }
    // Column 1 holds nothing and takes the spare width, so the labels and edits stay at the left.
    grid->setColumnStretch(1, 1);
}

void TFrmCad::watchKeys(QWidget *edit)
{
    installEntryKeys(edit);
}

bool TFrmCad::recordShown() const
{
    // An open dataset with no row counts as nothing shown; Alterar and Excluir test this before
    // falling back to Localizar.
    return record().isActive() && !record().isEmpty();
}

void TFrmCad::codeEditWhileEditing()
{
    // Without an edit of that name nothing happens. Once disabled, the code edit is also passed by
    // the Enter and arrow moves.
    if (auto *code = findChild<QWidget *>(m_config.codeEdit)) {
        code->setEnabled(false);
        widgets::setFillColor(code, keyGrey());
    }
}

void TFrmCad::focusEdit(const QString &name)
{
    if (auto *w = findChild<QWidget *>(name))
        w->setFocus();
}

// The dataset is closed before its parameters change; key values go to the key parts by position,
// and a list shorter than the key gives an invalid QVariant for the missing parts.
void TFrmCad::openRecord(const QVariantList &key)
{
    record().close();
    for (int i = 0; i < m_config.key.size(); ++i)
        record().setParam(m_config.key[i].param, key.value(i));
    record().open();
}

// A pending edit is cancelled, not posted, before the dataset closes.
void TFrmCad::closeRecord()
{
    if (record().isEditing())
        record().cancel();
    record().close();
}

void TFrmCad::showEvent(QShowEvent *event)
{
    buildUi(); // a member that forgot to build still gets the family's window
    DataEntryWindow::showEvent(event);
}

void TFrmCad::FormShow()
{
    // Opening sequence: browse state, Cadastro page, list opened, browsing buttons.
    Switches::browse(this);
    PG->setCurrentWidget(tbCad);
    m_list.open();
    setBrowsingButtons();
    // Tag 2 is set by the search's "&Novo" (TFrmPesq::BitBtn4Click), so such a window opens
    // already inserting.
    if (tag() == 2)
        BitBtn1Click();
}

void TFrmCad::FormClose()
{
    // an edit in progress is not applied
    if (record().isActive())
        closeRecord();
    m_list.close();
}

void TFrmCad::BitBtn1Click()
{
    // The record is opened with each key part's empty value, then a new row is appended; the key
    // itself is only given on OK by assignNewKey.
    setMode(Mode::Including);
    Switches::edit(this);
    PG->setCurrentWidget(tbCad);
    setEditingButtons();
    QVariantList empty;
    for (const KeyPart &k : m_config.key)
        empty.append(k.empty);
    openRecord(empty); // comes back empty
    record().append();
    codeEditWhileEditing();
    focusEdit(m_config.focusAfterIncluir);
}

void TFrmCad::BitBtn2Click()
{
    // With nothing shown, Alterar first runs Localizar; a cancelled search leaves nothing shown
    // and stops here.
    if (!recordShown() && !locate())
        return;
    setMode(Mode::Altering);
    PG->setCurrentWidget(tbCad);
    showEditing();
    record().edit();
    codeEditWhileEditing();
    focusEdit(m_config.focusAfterAlterar);
}

void TFrmCad::BitBtn3Click()
{
    if (!recordShown() && !locate())
        return;
    if (m_config.excluirShowsCadastro)
        PG->setCurrentWidget(tbCad);
    showEditing();
    // whatever the answer and whatever happens, the window ends browsing with no record
    const auto done = qScopeGuard([this] {
        showBrowsing();
        closeRecord();
    });
    // The question is asked after the window switches to editing; only a yes removes the row and
    // sends it to the database.
    if (dialogs::ask(m_config.deleteQuestion, u"Aviso"_s, true, this)) {
        record().remove();
        // a rejected deletion has been told by the data module's error handler
        dm->write(dm->Conexao, {&record()});
    }
}

void TFrmCad::BitBtn4Click()
{
    if (m_config.orders.isEmpty())
        return;
    // The menu opens 15 pixels in from the button's lower right corner, mapped to screen
    // coordinates.
    PopupMenu1->popup(BitBtn4->mapToGlobal(QPoint(BitBtn4->width() - 15, BitBtn4->height() - 15)));
}

void TFrmCad::BitBtn5Click()
{
    locate();
}

bool TFrmCad::locate()
{
    // Closing first means a cancelled search leaves nothing shown and locate returns false. The
    // search window is owned by the unique_ptr and destroyed at the end of the inner block. A null
    // result column falls back to that key part's empty value: with one key part and a chosen row
    // whose column holds 7, the record is opened with key {7}.
    record().close();
    {
        std::unique_ptr<TFrmPesq> search(m_config.createSearch(this));
        if (m_config.localizarHidesNovo)
            search->hideNovo();
        if (dialogs::DialogService::instance().exec(search.get()) == QDialog::Accepted) {
            QVariantList key;
            for (const KeyPart &k : m_config.key) {
                const QVariant v = search->result(k.searchColumn);
                key.append(v.isNull() ? k.empty : v);
            }
            openRecord(key);
        }
    }
    if (m_config.localizarEnablesCancel)
        btncancelar->setEnabled(true);
    return recordShown();
}

void TFrmCad::assignNewKey()
{
    // Reopened on every call so the value read reflects the table at the moment of OK; the guard
    // closes it on every exit. With no result row the record's key is left as it was. Only the
    // first result field is read, and only the first key part is set: a last value of 41 gives 42.
    m_newKey.close();
    m_newKey.open();
    const auto close = qScopeGuard([this] { m_newKey.close(); });
    if (m_newKey.isEmpty())
        return;
    // an empty table gives a null maximum, read as 0: the first code is 1
    const QVariant last = m_newKey.value(m_newKey.fields().front().name);
    record().setValue(m_config.key.front().field, last.toLongLong() + 1);
}

QString TFrmCad::keyText() const
{
    QStringList parts;
    // Each key part's field as text, joined with '-': parts 3 and 15 give "3-15", a single part
    // just its code.
    for (const KeyPart &k : m_config.key)
        parts.append(record().text(k.field));
    return parts.join(u'-');
}

void TFrmCad::btnOKClick()
{
    // OK runs in order: commit the focused edit, the member's check, the new key, post, write,
    // read back. Every return before the write leaves the record still editing.
    PG->setCurrentWidget(tbCad);
    // a value typed in the focused edit and refused by its field stops here
    if (!widgets::commitFocused(this))
        return;
    if (record().isEditing() && !checkBeforePost())
        return;
    // The mode keeps its last value, so the dataset's insert state is checked as well before a new
    // key is given.
    if (mode() == Mode::Including && record().state() == db::ClientDataSet::State::Insert)
        assignNewKey();
    if (record().isEditing())
        record().post(); // a required field left empty stops here, still editing, nothing started
    // A nonzero result from dm->write is treated as failure: the user is told and the window
    // returns to browsing without reading the record back.
    if (dm->write(dm->Conexao, {&record()}) != 0) {
        dialogs::error(u"Operação cancelada !!!"_s, this);
        showBrowsing();
        return;
    }
    // The key values and the search text are taken before openRecord, because reopening replaces
    // the row they come from.
    QVariantList key;
    for (const KeyPart &k : m_config.key)
        key.append(record().value(k.field));
    const QString savedKey = keyText();
    openRecord(key); // read back from the database
    showBrowsing();
    // After Alterar the reread record is closed before the message, so nothing is left shown;
    // after Incluir the new record stays on screen.
    if (mode() == Mode::Altering) {
        closeRecord();
        dialogs::message(u"Alteração concluida!"_s, u"OK"_s, dialogs::Icon::Information, QMessageBox::Ok,
                         QMessageBox::NoButton, this);
    }
    // In a window opened by the search's "&Novo", the saved key text is handed back to the opener.
    if (tag() == 2)
        returnToOpener(savedKey);
}

void TFrmCad::btncancelarClick()
{
    // the record is abandoned before the controls are locked: what the focused
    // field holds is dropped and none of the exit checks runs
    if (record().isEditing())
        record().cancel();
    // After switching to browsing, any cached changes are undone, an open transaction on the
    // connection is rolled back and the record closes; a tag 2 window with cancelClosesModal also
    // rejects its dialog.
    PG->setCurrentWidget(tbCad);
    showBrowsing();
    if (record().isActive() && record().hasChanges())
        record().cancelUpdates();
    if (dm->Conexao.inTransaction())
        dm->Conexao.rollback();
    record().close();
    if (tag() == 2 && m_config.cancelClosesModal)
        reject();
}

void TFrmCad::DBGrid1CellClick(int row)
{
    // a click on the list never throws away a record being edited
    if (record().isEditing() || !m_list.isActive() || row < 0 || row >= m_list.recordCount())
        return;
    QVariantList key;
    for (const KeyPart &k : m_config.key)
        key.append(m_list.value(row, m_list.fieldIndex(k.field)));
    openRecord(key);
}

void TFrmCad::DBGrid1DblClick(int row)
{
    if (record().isEditing())
        return;
    // The row is selected first; if it is turned away, Alterar falls back to Localizar because
    // nothing is shown.
    DBGrid1CellClick(row);
    BitBtn2Click();
}

void TFrmCad::moveList(void (db::ClientDataSet::*step)())
{
    // A closed list ignores the navigation buttons.
    if (m_list.isActive())
        (m_list.*step)();
}

report::PageList TFrmCad::listReportPages(int order)
{
    // The index comes from a menu item built from the same list, so it is within range. The report
    // query runs the order's SQL, the heading gets the title plus the entity name and logo from
    // two scalar queries, and the guard closes Query1 once the pages are built.
    const PrintOrder &o = m_config.orders.at(order);
    m_report.close();
    m_report.setCommandText(o.sql);
    m_report.open();
    const auto close = qScopeGuard([this] { m_report.close(); });
    ListReportHeading heading;
    heading.title = o.title;
    // ppReport1PreviewFormCreate: the entity's name from the client settings
    heading.entity = dm->Conexao.scalar(u"SELECT CLNT1 FROM CADCLI"_s).toString();
    heading.logo = dm->Conexao.scalar(u"SELECT LOGO FROM LOGO"_s).toByteArray();
    report::DataSetRowSource rows(m_report);
    return forms::listReportPages(m_config.reportColumns, heading, rows);
}

void TFrmCad::printOrder(int order)
{
    // The pages are built fully before the preview opens, so Query1 is already closed while it
    // shows.
    previewPages(listReportPages(order), m_config.orders.at(order).title, this);
}

} // namespace forms

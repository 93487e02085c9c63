// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CadBens.h"

#include "AssetChecks.h"
#include "Dados_Log.h"
#include "DupBens.h"
#include "ErrorReport.h"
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
#include "UGridPat.h"
#include "dialogs/DialogService.h"
#include "widgets/BoundImage.h"
#include "widgets/BoundLineEdit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace assets {

// searches() runs while the window is still being built; its lambdas capture this and run only
// later, when a search button is used.
TFrmCadBens::TFrmCadBens(QWidget *parent)
    : DataEntryWindow(parent)
    , m_save(*dm, dmLog)
    , m_fields(*dm, searches())
    , sqlTotal(dm->Conexao)
    , cdsProcura(dm->Conexao)
{
    sqlTotal.setObjectName(u"sqlTotal"_s);
    // The count of every asset in the register, re-read by reopenTotal after a save or a deletion.
    sqlTotal.setCommandText(u"select count(*) as TOT\r\nfrom CadPat"_s);
    dsTotal.setObjectName(u"dsTotal"_s);
    cdsProcura.setObjectName(u"cdsProcura"_s);
    // The key list for navigation, ordered by plate then group; CHAVE joins group and plate, so
    // group "01" with plate "000123" gives "01000123", which navigate looks up from the two key
    // edits.
    cdsProcura.setCommandText(
        u"select CHAPA, NATUR, NATUR||CHAPA as CHAVE \r\nfrom cadpat \r\nORDER BY CHAPA, NATUR"_s);
    ui.setupUi(this, {&dm->dtsCadpat, &dm->dsFotos, &dsTotal});
    wireUi();
    // FormCreate: nothing is remembered yet
    m_save.remembered.reset();
}

TFrmCadBens::~TFrmCadBens()
{
    // FormDestroy: what the window held in the shared datasets goes with it
    closeOnDestroy();
}

void TFrmCadBens::wireUi()
{
    wire(ui.BtnIncluir, &TFrmCadBens::BtnIncluirClick);
    wire(ui.BitBtn2, &TFrmCadBens::BitBtn2Click);
    wire(ui.BtnExcluir, &TFrmCadBens::BtnExcluirClick);
    wire(ui.BitBtn4, &TFrmCadBens::BitBtn4Click);
    wire(ui.BitBtn5, &TFrmCadBens::BitBtn5Click);
    wire(ui.BitBtn6, &TFrmCadBens::BitBtn6Click);
    wire(ui.BitBtn1, &TFrmCadBens::BitBtn1Click);
    wire(ui.BtnPrimeiro, &TFrmCadBens::BtnPrimeiroClick);
    wire(ui.BtnAnterior, &TFrmCadBens::BtnAnteriorClick);
    wire(ui.BtnProximo, &TFrmCadBens::BtnProximoClick);
    wire(ui.BtnUltimo, &TFrmCadBens::BtnUltimoClick);
    wire(ui.btnOK, &TFrmCadBens::btnOKClick);
    wire(ui.btncancelar, &TFrmCadBens::btncancelarClick);
    cancelOnEscape(&TFrmCadBens::btncancelarClick);
    // A search button only acts while the asset is in edit; otherwise the click is ignored.
    for (const CadBensUi::SearchButton &s : std::as_const(ui.searchButtons))
        wire(s.button, [this, field = s.field, edit = s.edit] {
            if (!dm->cdsCadPat.isEditing())
                return;
            m_fields.pick(field);
            // back into its field (the group only when it can take the focus)
            if (edit->isEnabled())
                edit->setFocus(Qt::OtherFocusReason);
        });
    connect(ui.PG, &QTabWidget::currentChanged, this, [this](int i) { guarded([this, i] { PGChange(i); }); });
    // The valuation colour and label follow the text of DBEdit28 as it is typed.
    connect(ui.DBEdit28, &QLineEdit::textChanged, this, [this] { updateValuation(); });
    for (int i = 0; i < int(ui.images.size()); ++i) {
        connect(ui.images[i], &widgets::BoundImage::doubleClicked, this,
                [this, i] { guarded([this, i] { DBImageDblClick(i); }); });
        // With the filter, eventFilter treats Return, Enter or Space on a picture as a
        // double-click.
        ui.images[i]->installEventFilter(this); // Enter or Space loads a photo too
    }
    // what leaving a field does; the pointer over the check box explains it
    for (widgets::BoundLineEdit *e : std::as_const(ui.edits))
        e->installEventFilter(this);
    ui.CHKIncAnt->installEventFilter(this);

    // the group's name on the three title strips follows the asset row
    const auto follow = [this] { updateGroupTitle(); };
    // A move, a reload or a change of state of the asset row each re-read the group name.
    connect(&dm->dtsCadpat, &db::DataSource::currentChanged, this, follow);
    connect(&dm->dtsCadpat, &db::DataSource::rowsReset, this, follow);
    connect(&dm->dtsCadpat, &db::DataSource::stateChanged, this, follow);
    // Of the field changes, only NOGRU refreshes the titles; the field name is compared without
    // regard to case.
    connect(&dm->dtsCadpat, &db::DataSource::fieldChanged, this, [this](const QString &f) {
        if (f.compare(u"NOGRU", Qt::CaseInsensitive) == 0)
            updateGroupTitle();
    });

    forms::StateControls states;
    states.browsing = {ui.BtnIncluir,  ui.BitBtn2,    ui.BtnExcluir, ui.BitBtn4,   ui.BitBtn5,
                       ui.BitBtn6,     ui.BitBtn1,    ui.GIncAnt,    ui.CHKIncAnt, ui.BtnPrimeiro,
                       ui.BtnAnterior, ui.BtnProximo, ui.BtnUltimo};
    states.editing = {ui.btnOK, ui.btncancelar};
    // the write-off is given by movements, never typed here
    states.never = {ui.DBEdit24, ui.DBEdit25};
    // The group and plate edits are the record's key; while editing they are shown in yellow.
    states.keys = {ui.EditGrupo, ui.EditChapa};
    states.yellowKeysWhileEditing = true;
    setStateControls(states);
}

void TFrmCadBens::modeChanged(forms::Mode mode)
{
    // m_fields is told whether the record is new; Altering and Browsing both count as not
    // including.
    m_fields.including = mode == forms::Mode::Including;
}

AssetSearches TFrmCadBens::searches()
{
    using namespace registers;
    AssetSearches s;
    s.group = [this] { return forms::pick<TFrmPesqGrupo>(this, "natur"); };
    s.account = [this] {
        // Both account searches use the same dialog; Tabela picks the plan, CONPLA for the account
        // and CONPLA_TCE for the audit court's account.
        return forms::pick<TFrmPesqPlanoContas>(this, "balco", [](TFrmPesqPlanoContas &p) { p.Tabela = u"CONPLA"_s; });
    };
    s.tceAccount = [this] {
        return forms::pick<TFrmPesqPlanoContas>(this, "balco",
                                                [](TFrmPesqPlanoContas &p) { p.Tabela = u"CONPLA_TCE"_s; });
    };
    s.type = [this] { return forms::pick<TFrmPesqTipBem>(this, "codigo"); };
    s.situation = [this] { return forms::pick<TFrmPesqSitua>(this, "codigo"); };
    s.supplier = [this] { return forms::pick<TFrmPesqFornecedor>(this, "codigo"); };
    s.unit = [this] { return forms::pick<TFrmPesqUnidade>(this, "codlo"); };
    // The sub-unit search is limited to @p unit through setCaller; the reference capture holds
    // because the dialog runs within this call.
    s.subUnit = [this](const QString &unit) {
        return forms::pick<TFrmPesqSubUnidade>(this, "Subunidade",
                                               [&unit](TFrmPesqSubUnidade &p) { p.setCaller(2, unit); });
    };
    return s;
}

// ---- states ------------------------------------------------------------------------

bool TFrmCadBens::assetShown() const
{
    // An open dataset with no row counts as no asset shown, as does a closed one.
    return dm->cdsCadPat.isActive() && !dm->cdsCadPat.isEmpty();
}

void TFrmCadBens::browse()
{
    showBrowsing();
    setMode(forms::Mode::Browsing);
}

void TFrmCadBens::showPreviousPlateEdits(bool visible)
{
    // The previous group and plate can be typed only while including; otherwise their labels show
    // in place of the edits.
    ui.EditNaturAnt->setVisible(visible);
    ui.EditChapaAnt->setVisible(visible);
    ui.lblNaturAnt->setVisible(!visible);
    ui.lblChapaAnt->setVisible(!visible);
}

void TFrmCadBens::clearPictures()
{
    for (widgets::BoundImage *image : ui.images)
        image->clearPicture();
}

void TFrmCadBens::updateWriteOffPanel()
{
    // The write-off panel shows only for a shown asset whose BAIXA is above zero; zero, negative
    // or null hides it.
    ui.PanelBaixa->setVisible(assetShown() && dm->cdsCadPat.value(u"BAIXA"_s).toInt() > 0);
}

void TFrmCadBens::updateGroupTitle()
{
    const auto &pat = dm->cdsCadPat;
    // When the dataset is closed or has no NOGRU column the strips show the caption with an empty
    // group.
    const QString group = pat.isActive() && pat.fieldIndex(u"NOGRU"_s) >= 0 ? pat.text(u"NOGRU"_s) : QString();
    for (QLabel *strip : ui.groupTitles)
        strip->setText(u"  Descrição do Grupo : "_s + group);
}

void TFrmCadBens::updateValuation()
{
    const auto &pat = dm->cdsCadPat;
    if (!pat.isActive() || pat.isEmpty())
        return;
    // A negative VATO2 is a loss: red text and "Desvalorização"; zero or more gives black text and
    // "Valorização".
    const bool loss = pat.value(u"VATO2"_s).toDouble() < 0;
    QPalette p = ui.DBEdit28->palette();
    p.setColor(QPalette::Text, loss ? Qt::red : Qt::black);
    ui.DBEdit28->setPalette(p);
    ui.Label2->setText(loss ? u"Desvalorização"_s : u"Valorização"_s);
}

void TFrmCadBens::reopenTotal()
{
    // Closing and opening again re-runs the count.
    sqlTotal.close();
    sqlTotal.open();
}

void TFrmCadBens::showAsset(const AssetKey &key)
{
    // The pictures are cleared first, so when the photo dataset stays closed no picture of the
    // previous asset remains.
    clearPictures();
    m_save.show(key);
    updateWriteOffPanel();
}

void TFrmCadBens::closeAsset()
{
    // For each of the two datasets a pending edit is cancelled and cached changes dropped before
    // closing, so nothing unsaved outlives the shown asset.
    for (db::ClientDataSet *ds : {&dm->cdsCadPat, &dm->cdsFotos}) {
        if (ds->isEditing())
            ds->cancel();
        ds->cancelUpdates();
        ds->close();
    }
}

// ---- opening and closing ---------------------------------------------------------------

void TFrmCadBens::FormShow()
{
    Switches::browse(this);
    ui.PG->setCurrentWidget(ui.tbCad);
    reopenTotal();
    setBrowsingButtons();
    // With tag 2 the window starts an inclusion at once; on OK it hands the saved key back to its
    // opener, and Cancelar rejects it.
    if (tag() == 2)
        BtnIncluirClick();
    clearPictures();
    showPreviousPlateEdits(false);
    updateGroupTitle();
    auto &cli = dm->cdsCliente;
    // Reopened to read the current state; the audit court's account is offered only for SP, RO and
    // PA.
    cli.close();
    cli.open();
    const QString state = cli.text(u"EST"_s).trimmed().toUpper();
    ui.pBALCOTCE->setVisible(state == u"SP" || state == u"RO" || state == u"PA");
}

void TFrmCadBens::FormClose()
{
    closeAsset();
    // Pending plate-change history is dropped with the asset.
    dm->cdsHisPatChapa.cancelUpdates();
    cdsProcura.close();
    sqlTotal.close();
    setMode(forms::Mode::Browsing);
}

// ---- the record --------------------------------------------------------------------------

void TFrmCadBens::BtnIncluirClick()
{
    // The mode is set before include so that modeChanged has already told m_fields the record is
    // new.
    setMode(forms::Mode::Including);
    showEditing();
    ui.PanelBaixa->hide();
    // include returns the objectName of the control to focus; it is focused only when a child by
    // that name exists.
    const QString focus = m_save.include(ui.CHKIncAnt->isChecked());
    updateValuation();
    showPreviousPlateEdits(true);
    if (auto *w = findChild<QWidget *>(focus))
        w->setFocus(Qt::OtherFocusReason);
}

void TFrmCadBens::BitBtn2Click()
{
    // With no asset shown the clerk is asked to locate one; giving up there leaves the window as
    // it is.
    if (!assetShown() && !locate())
        return;
    ui.PG->setCurrentWidget(ui.tbCad);
    setMode(forms::Mode::Altering);
    // navigation stays off while altering: moving away would drop the changes
    showEditing();
    // Both key edits are enabled so the group and plate can change.
    ui.EditChapa->setEnabled(true);
    ui.EditGrupo->setEnabled(true);
    ui.EditChapa->setFocus(Qt::OtherFocusReason);
    // The old key is taken before edit(), so the plate-change history compares against the values
    // as they were shown.
    m_save.captureOldValues();
    dm->cdsCadPat.edit();
    // the photo row is open with every asset shown (unless the photo
    // database is not available: it is asked for again here); an asset
    // without one gets one as its photos are put in
    m_save.editPhotos(AssetSave::Mode::Altering, true);
}

void TFrmCadBens::btnOKClick()
{
    // A false commit means the focused field refused its value and keeps the focus; nothing is
    // saved.
    if (!widgets::commitFocused(this))
        return;
    const forms::Mode mode = this->mode();
    if (mode == forms::Mode::Browsing)
        return;
    AssetSave::Result result;
    // After a throw, the window browses only when save left the record out of edit; the exception
    // then goes on to the caller.
    try {
        result = m_save.save(mode == forms::Mode::Including ? AssetSave::Mode::Including : AssetSave::Mode::Altering);
    } catch (...) {
        // a failure while writing has rolled everything back: the window browses
        if (!dm->cdsCadPat.isEditing())
            browse();
        throw;
    }
    switch (result.outcome) {
    // Refused: the record stays in edit, the first tab comes back and the named control takes the
    // focus when it is enabled.
    case AssetSave::Outcome::Refused:
        ui.PG->setCurrentWidget(ui.tbCad);
        if (auto *w = findChild<QWidget *>(result.focus); w && w->isEnabled())
            w->setFocus(Qt::OtherFocusReason);
        return;
    case AssetSave::Outcome::Failed:
        browse();
        return;
    case AssetSave::Outcome::Saved:
        break;
    }
    // Only a saved asset recounts the register and refreshes the write-off panel.
    reopenTotal();
    browse();
    updateWriteOffPanel();
    if (tag() == 2) {
        // The opener gets "group/plate", as "01/000123"; with nothing remembered it gets "/".
        const AssetKey key = m_save.remembered.value_or(AssetKey{});
        returnToOpener(key.natur + u'/' + key.chapa);
    }
    ui.PG->setCurrentWidget(ui.tbCad);
    showPreviousPlateEdits(false);
}

void TFrmCadBens::btncancelarClick()
{
    // the asset is dropped before the controls are locked, so leaving the
    // focused field runs none of its checks
    closeAsset();
    browse();
    dm->cdsHisPatChapa.cancelUpdates();
    // A transaction left open on the main connection is rolled back.
    if (dm->Conexao.inTransaction())
        dm->Conexao.rollback();
    ui.PanelBaixa->hide();
    if (tag() == 2)
        reject();
    ui.PG->setCurrentWidget(ui.tbCad);
    showPreviousPlateEdits(false);
}

void TFrmCadBens::BtnExcluirClick()
{
    if (!assetShown() && !locate())
        return;
    showEditing();
    // The question defaults to No.
    const bool yes = dialogs::message(u"Deseja excluir este Bem Patrimonial ?"_s, u"Aviso"_s, dialogs::Icon::Question,
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
        == QMessageBox::Yes;
    // Whatever the answer, and even when removeShown throws, the window goes back to browsing with
    // no asset shown.
    const auto back = qScopeGuard([this] {
        browse();
        closeAsset();
        ui.PanelBaixa->hide();
    });
    // The total is recounted only after a deletion has taken place.
    if (yes && m_save.removeShown())
        reopenTotal();
}

bool TFrmCadBens::locate()
{
    auto &pat = dm->cdsCadPat;
    // The asset dataset is closed before the search, so a cancelled search leaves no asset shown.
    pat.close();
    TFrmPesqBem search(this);
    search.setTag(1);
    // Chosen only when the dialog was accepted and returned a group.
    const bool chosen =
        dialogs::DialogService::instance().exec(&search) == QDialog::Accepted && !search.result(u"NATUR"_s).isNull();
    if (!chosen) {
        closeAsset();
        ui.PanelBaixa->hide();
        return false;
    }
    const AssetKey key{search.result(u"NATUR"_s).toString(), search.result(u"CHAPA"_s).toString()};
    showAsset(key);
    // Remembered for the next inclusion based on the previous asset.
    m_save.remembered = key;
    ui.btncancelar->setEnabled(true);
    // The key may have found no row; the result says whether an asset is now shown.
    return assetShown();
}

void TFrmCadBens::BitBtn5Click()
{
    locate();
}

void TFrmCadBens::BitBtn6Click()
{
    TFrmDupBens duplication(this);
    dialogs::DialogService::instance().exec(&duplication);
}

void TFrmCadBens::BitBtn1Click()
{
    dialogs::message(u"Alteração do Campo BALCO_TCE!"_s, u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok,
                     QMessageBox::NoButton, this);
    TfrmGridPat grid(this);
    dialogs::DialogService::instance().exec(&grid);
}

void TFrmCadBens::BitBtn4Click()
{
    if (!assetShown() && !locate())
        return;
    TFrmImpBens card(this, dm->cdsCadPat.text(u"NATUR"_s), dm->cdsCadPat.text(u"CHAPA"_s));
    dialogs::DialogService::instance().exec(&card);
}

void TFrmCadBens::CHKIncAntMouseMove()
{
    ui.GIncAnt->setToolTip(u"Caso esta opção for selecionada os campos\rserão carregados com o último registro "
                           "incluído\rquando clicar no botão [Incluir]."_s);
}

// ---- navigation ------------------------------------------------------------------------

void TFrmCadBens::navigate(void (db::ClientDataSet::*step)(), bool fromShown)
{
    // the key list is read once per window
    if (!cdsProcura.isActive()) {
        cdsProcura.open();
        // Every key is fetched, so first and last reach the ends of the register.
        cdsProcura.fetchAll();
    }
    // An empty register moves nowhere.
    if (cdsProcura.isEmpty())
        return;
    // Prior and next move from the asset shown in the key edits; first and last ignore it.
    if (fromShown)
        cdsProcura.locate({u"CHAVE"_s}, {ui.EditGrupo->text() + ui.EditChapa->text()});
    (cdsProcura.*step)();
    showAsset({cdsProcura.text(u"NATUR"_s), cdsProcura.text(u"CHAPA"_s)});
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
    // Acts only when the real-estate tab is chosen while the asset is in edit.
    if (ui.PG->widget(index) != ui.tbImoveis || mode() == forms::Mode::Browsing || !dm->cdsCadPat.isEditing())
        return;
    // The account must be a real-estate account (3312xx, in the message) before that tab can be
    // used; otherwise the first tab comes back.
    if (checks::realEstateAccount(dm->cdsCadPat.text(u"BALCO"_s)))
        return;
    ui.PG->setCurrentWidget(ui.tbCad);
    dialogs::message(u"Para Cadastrar os Dados de Bens Imóveis.\rÉ necessário cadastrar o Código "
                     "Patrimonial do Bem com 3312xx!"_s,
                     QString(), dialogs::Icon::None, QMessageBox::Ok, QMessageBox::NoButton, this);
    if (auto *account = findChild<QWidget *>(u"DBEdit2"_s); account && account->isEnabled())
        account->setFocus(Qt::OtherFocusReason);
}

void TFrmCadBens::DBImageDblClick(int index)
{
    auto &fotos = dm->cdsFotos;
    // Photos can be loaded only while the asset is in edit.
    if (!dm->cdsCadPat.isEditing() || mode() == forms::Mode::Browsing)
        return;
    // the photo database may have come back since the asset was shown
    const auto saveMode = mode() == forms::Mode::Including ? AssetSave::Mode::Including : AssetSave::Mode::Altering;
    // The photo row is put in edit only when it is not already; retry asks the photo database's
    // set-up again.
    if (!fotos.isEditing() && !m_save.editPhotos(saveMode, true)) {
        dialogs::message(photosUnavailableText(PhotoNeed::Loading), u"Atenção"_s, dialogs::Icon::Warning,
                         QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    const QString path = dialogs::DialogService::instance()
                             .openFileName(this, u"Abrir Fotos"_s, Session::programFolder(),
                                           u"Fotos JPG (*.jpg *.jpge);;Todos os Arquivos (*)"_s)
                             .trimmed();
    // An empty path means the clerk cancelled the file dialog.
    if (path.isEmpty())
        return;
    QString problem;
    // An empty bitmap means the file was refused; problem holds the clerk's message.
    const QByteArray bitmap = checks::photoBitmap(path, &problem);
    if (bitmap.isEmpty()) {
        dialogs::message(problem, u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    // photoColumn maps the picture's index to its column of the photo row.
    fotos.setValue(CadBensUi::photoColumn(index), bitmap);
    // the picture stays on the clipboard, as a pasted picture would
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setImage(QImage::fromData(bitmap, "BMP"));
}

void TFrmCadBens::refocus(QWidget *w)
{
    // Queued so that the focus change now under way ends first; the control is focused then only
    // if still enabled and visible.
    QMetaObject::invokeMethod(
        w,
        [w] {
            if (w->isEnabled() && w->isVisible())
                w->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

void TFrmCadBens::fieldExit(QWidget *w)
{
    using F = AssetFields::Field;
    using O = AssetFields::Outcome;
    // Only bound line edits have exit checks, and only while the asset is in edit.
    auto *e = qobject_cast<widgets::BoundLineEdit *>(w);
    if (!e || !dm->cdsCadPat.isEditing())
        return;
    if (!e->commit())
        return; // the edit keeps the focus with its message
    const QString n = e->objectName();
    const QString typed = e->text();
    // The coded fields share one rule: any outcome other than Accepted sends the focus back to the
    // field.
    static const QHash<QString, F> coded{
        {u"EditGrupo"_s, F::Group}, {u"DBEdit2"_s, F::Account},    {u"DBEdit36"_s, F::TceAccount},
        {u"DBEdit16"_s, F::Type},   {u"DBEdit18"_s, F::Situation}, {u"DBEdit14"_s, F::Supplier},
        {u"DBEdit5"_s, F::Unit},    {u"DBEdit7"_s, F::SubUnit},
    };
    if (const auto it = coded.constFind(n); it != coded.constEnd()) {
        if (m_fields.leave(*it, typed) != O::Accepted)
            refocus(e);
        return;
    }
    if (n == u"EditChapa") {
        // Leaving the plate has four outcomes: accept, refuse, keep editing from the group, or
        // show the asset that already has that key.
        switch (m_fields.leavePlate(typed)) {
        case AssetFields::PlateOutcome::Accepted:
            break;
        case AssetFields::PlateOutcome::Refused:
            refocus(e);
            break;
        case AssetFields::PlateOutcome::KeepEditing:
            refocus(ui.EditGrupo);
            break;
        case AssetFields::PlateOutcome::ShowExisting: {
            // the existing asset is shown locked; OK and Cancelar stay as they are
            const AssetKey key{dm->cdsCadPat.text(u"NATUR"_s), dm->cdsCadPat.text(u"CHAPA"_s)};
            // The photo edit and the asset edit are dropped before the existing asset is shown;
            // its key is read from the row before the cancel.
            dm->cdsFotos.cancel();
            dm->cdsFotos.cancelUpdates();
            dm->cdsCadPat.cancel();
            showAsset(key);
            Switches::browse(this);
            ui.btnOK->setEnabled(true);
            ui.btncancelar->setEnabled(true);
            ui.btncancelar->setFocus(Qt::OtherFocusReason); // Esc, Enter or Space: back to browsing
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
        // Emptying the sub-unit text also clears DESDO_ATUAL.
        if (typed.trimmed().isEmpty())
            dm->cdsCadPat.clearValue(u"DESDO_ATUAL"_s);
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
        // Return, Enter or Space on a picture loads a photo as a double-click would, and the key
        // goes no further.
        if (const auto i = std::find(ui.images.begin(), ui.images.end(), watched); i != ui.images.end()
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)) {
            const int index = int(i - ui.images.begin());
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
        // The pointer entering the check box sets the explanation on its group box.
        if (watched == ui.CHKIncAnt)
            CHKIncAntMouseMove();
        break;
    default:
        break;
    }
    // Every event, handled or not, except the consumed keys, goes on to the base class.
    return QDialog::eventFilter(watched, event);
}

} // namespace assets

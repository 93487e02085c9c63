// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "MovBens.h"

#include "Aguarde.h"
#include "AssetChecks.h"
#include "Dados_Log.h"
#include "ErrorReport.h"
#include "FormParts.h"
#include "MovementRules.h"
#include "PesqBem.h"
#include "PesqMovto.h"
#include "PesqSubUnidade.h"
#include "PesqTipBai.h"
#include "PesqUnidade.h"
#include "Switches.h"
#include "TermoMov.h"
#include "URelMovBens.h"
#include "URelTrans.h"
#include "UserLayout.h"
#include "report/PreviewWindow.h"
#include "report/Report.h"
#include "Tdm.h"
#include "dialogs/DialogService.h"
#include "text/Decimal.h"
#include "widgets/BoundLineEdit.h"
#include "widgets/RadioGroup.h"
#include "widgets/StripedGrid.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace movements {

namespace {

/// The columns Incluir copies from the last-entry copy.
const QStringList kRepeated{u"NATUR"_s, u"BEM"_s,   u"TIPO"_s,  u"DATA"_s,      u"CODLO"_s,
                            u"DESDO"_s, u"BAIXA"_s, u"VALOR"_s, u"DOCUMENTO"_s, u"INCORPA"_s};
/// The columns each lot row copies from the typed movement (never the buyer).
const QStringList kLotCopied{u"TIPO"_s,  u"DATA"_s,  u"CODLO"_s,     u"DESDO"_s,
                             u"BAIXA"_s, u"VALOR"_s, u"DOCUMENTO"_s, u"INCORPA"_s};
/// Lots of this many rows or more show the wait window while written.
constexpr int kLongLot = 200;

// Every method here reads and writes the data module's cdsMovBem through this accessor. Opening,
// closing or moving that dataset anywhere else changes what this window shows.
db::ClientDataSet &mov()
{
    return dm->cdsMovBem;
}

// Returns the trimmed text of a column of the current movement row. The column is named by a
// Latin-1 C string.
QString field(const char *name)
{
    return mov().text(QString::fromLatin1(name)).trimmed();
}

// Any type other than "T" or "B", an empty one included, is named as a revaluation.
QString kindName(const QString &tipo)
{
    if (tipo == u"T")
        return u"Transferência"_s;
    if (tipo == u"B")
        return u"Baixa"_s;
    return u"Reavaliação"_s;
}

void attention(const QString &text, dialogs::Icon icon, QWidget *parent)
{
    dialogs::message(text, u"Atenção"_s, icon, QMessageBox::Ok, QMessageBox::NoButton, parent);
}

} // namespace

// The three datasets read through the main connection. The term layout starts as the built-in one
// until printing or the restore menu replaces it.
TFrmMovBens::TFrmMovBens(QWidget *parent)
    : DataEntryWindow(parent)
    , m_localAtual(dm->Conexao)
    , m_relacao(dm->Conexao)
    , m_verifica(dm->Conexao)
    , m_termo(TermoMov::builtInLayout())
{
    m_localAtual.setObjectName(u"cdsLocalAtual"_s);
    m_dtsLocalAtual.setObjectName(u"dtsLocalAtual"_s);
    m_relacao.setObjectName(u"cdsRelacao"_s);
    // The list holds every movement, ordered by number. It is reopened each time the window is
    // shown.
    m_relacao.setCommandText(u"select *\r\nfrom MOVBEM\r\norder by Numero"_s);
    // read once per opening; the grid fetches further rows as it is scrolled
    m_relacao.setPacketRecords(30);
    m_dsRelacao.setObjectName(u"dsRelacao"_s);
    m_verifica.setObjectName(u"cdsVerifica"_s);
    // The form's controls are bound to three sources: the movement, the asset's location before
    // it, and the list.
    ui.setupUi(this, {&dm->dtsMovbem, &m_dtsLocalAtual, &m_dsRelacao});
    wireUi();
}

TFrmMovBens::~TFrmMovBens()
{
    closeOnDestroy();
}

void TFrmMovBens::wireUi()
{
    wire(ui.BitBtn1, &TFrmMovBens::BitBtn1Click);
    wire(ui.BitBtn3, &TFrmMovBens::BitBtn3Click);
    wire(ui.BitBtn4, &TFrmMovBens::BitBtn4Click);
    wire(ui.BitBtn5, &TFrmMovBens::BitBtn5Click);
    wire(ui.btnOK, &TFrmMovBens::btnOKClick);
    wire(ui.btncancelar, &TFrmMovBens::btncancelarClick);
    cancelOnEscape(&TFrmMovBens::btncancelarClick);
    wire(ui.SpeedButton8, &TFrmMovBens::SpeedButton8Click);
    wire(ui.SpeedButton2, &TFrmMovBens::SpeedButton2Click);
    wire(ui.SpeedButton3, &TFrmMovBens::SpeedButton3Click);
    wire(ui.SpeedButton9, &TFrmMovBens::SpeedButton9Click);
    wire(ui.CheckBox1, &TFrmMovBens::CheckBox1Click);
    wire(ui.CheckBox2, &TFrmMovBens::CheckBox2Click);
    wire(ui.BtnPrimeiro, &TFrmMovBens::BtnPrimeiroClick);
    wire(ui.BtnAnterior, &TFrmMovBens::BtnAnteriorClick);
    wire(ui.BtnProximo, &TFrmMovBens::BtnProximoClick);
    wire(ui.BtnUltimo, &TFrmMovBens::BtnUltimoClick);
    // Each menu action runs its handler inside guarded.
    const auto menuItem = [this](QAction *a, void (TFrmMovBens::*handler)()) {
        connect(a, &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    menuItem(ui.RelTermoResp, &TFrmMovBens::RelTermoRespClick);
    menuItem(ui.AlterarLayoutdoTermodeTransferncia1, &TFrmMovBens::AlterarLayoutdoTermodeTransferncia1Click);
    menuItem(ui.N4RestaurarLayoutPadro1, &TFrmMovBens::N4RestaurarLayoutPadro1Click);
    menuItem(ui.N2TermodeTransfernciaemLista1, &TFrmMovBens::N2TermodeTransfernciaemLista1Click);
    menuItem(ui.RelMovBens, &TFrmMovBens::RelMovBensClick);
    // The term print item is re-enabled each time the menu opens. It is enabled only while a saved
    // transfer is shown.
    connect(ui.pop1, &QMenu::aboutToShow, this, [this] { ui.RelTermoResp->setEnabled(savedTransferShown()); });
    connect(ui.DBGrid1, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &i) { guarded([this, i] { DBGrid1CellClick(i.row()); }); });
    // the layout follows the type and the booking shown, typed or read
    const auto follow = [this] {
        dbtipoChange();
        incorpaChange();
    };
    connect(&dm->dtsMovbem, &db::DataSource::currentChanged, this, follow);
    connect(&dm->dtsMovbem, &db::DataSource::rowsReset, this, follow);
    // Only a change of TIPO or INCORPA touches the layout. The type change runs guarded because it
    // may uncheck the lot option and re-run its handler.
    connect(&dm->dtsMovbem, &db::DataSource::fieldChanged, this, [this](const QString &f) {
        if (f.compare(u"TIPO", Qt::CaseInsensitive) == 0)
            guarded([this] { dbtipoChange(); });
        else if (f.compare(u"INCORPA", Qt::CaseInsensitive) == 0)
            incorpaChange();
    });
    // Leaving any of these controls reaches fieldExit through eventFilter, which checks and looks
    // up the typed code.
    for (QWidget *w : std::as_const(ui.exits))
        w->installEventFilter(this);

    // The browsing buttons and the OK/Cancel pair swap with the state. The group and plate fields
    // turn yellow while a movement is edited.
    forms::StateControls states;
    states.browsing = {ui.BitBtn1, ui.BitBtn3, ui.BitBtn4, ui.BitBtn5};
    states.editing = {ui.btnOK, ui.btncancelar};
    states.keys = {ui.DBEdit1, ui.DBEdit2};
    states.yellowKeysWhileEditing = true;
    setStateControls(states);
}

// ---- states ------------------------------------------------------------------------

bool TFrmMovBens::movementShown() const
{
    // A movement counts as shown only when the dataset is open and has a row.
    return mov().isActive() && !mov().isEmpty();
}

// The last-plate edit is visible whenever the lot option is checked. It is editable only if the
// lot option is also enabled.
void TFrmMovBens::keepOptions()
{
    // the repeat option is chosen in any state; the lot's last plate only with the lot option
    ui.CheckBox2->setEnabled(true);
    ui.MaskEdit1->setEnabled(ui.CheckBox1->isChecked() && ui.CheckBox1->isEnabled());
    ui.MaskEdit1->setVisible(ui.CheckBox1->isChecked());
}

// Each return to browsing unchecks the lot option, so a lot is never carried into the next
// movement.
void TFrmMovBens::browse()
{
    showBrowsing();
    setMode(forms::Mode::Browsing);
    ui.CheckBox1->setChecked(false);
    keepOptions();
}

// Correcting keeps the group and plate fixed. Only the five controls listed in open stay editable,
// and the key fields are greyed to show they are locked.
void TFrmMovBens::showCorrecting()
{
    setMode(forms::Mode::Correcting);
    // the edit switch turns the main window's navigation off; then all but
    // the correctable controls are locked again
    showEditing();
    const QList<QWidget *> open{ui.DBEdit22, ui.DBEdit4, ui.DBEdit25, ui.SpeedButton9, ui.incorpa};
    for (QWidget *w : std::as_const(ui.dataControls))
        w->setEnabled(open.contains(w));
    for (QWidget *key : {static_cast<QWidget *>(ui.DBEdit1), static_cast<QWidget *>(ui.DBEdit2)})
        widgets::setFillColor(key, forms::keyGrey());
    ui.CheckBox1->setChecked(false);
    keepOptions();
}

// The row being edited is cancelled before the cached updates are dropped. Then both the movement
// and its location dataset are closed, so nothing unsaved survives.
void TFrmMovBens::closeMovement()
{
    if (mov().isEditing())
        mov().cancel();
    mov().cancelUpdates();
    mov().close();
    m_localAtual.close();
}

// Returns empty when the movement dataset is closed. The layout and the checks treat empty as no
// type chosen.
QString TFrmMovBens::typeOf() const
{
    return mov().isActive() ? mov().text(u"TIPO"_s).trimmed() : QString();
}

// ---- opening and closing ---------------------------------------------------------------

void TFrmMovBens::FormShow()
{
    // The list is closed and reopened so it includes movements written since the window was last
    // shown.
    browse();
    ui.PG->setCurrentWidget(ui.tbCad);
    m_relacao.close();
    m_relacao.open();
}

void TFrmMovBens::FormClose()
{
    // The kept copy for the repeat option is dropped on close, so it never carries into a later
    // session of the window.
    closeMovement();
    m_relacao.close();
    m_last.clear();
    setMode(forms::Mode::Browsing);
}

// ---- layout --------------------------------------------------------------------------

void TFrmMovBens::dbtipoChange()
{
    // For example, with TIPO "T" the destination shows, the write-off panel hides, and the group
    // box is titled as a transfer. Switching away from "B" unchecks the lot option and re-runs its
    // handler to hide the last-plate edit.
    const QString tipo = typeOf();
    if (tipo.isEmpty())
        return; // no type chosen: the layout stays
    const bool transfer = tipo == u"T", writeOff = tipo == u"B";
    ui.PanelBaixa->setVisible(writeOff);
    ui.destination->setVisible(transfer);
    ui.GroupBox1->setTitle(transfer ? u"Transferência do Bem da Unidade/Setor Atual para a Unidade/Setor Destino"_s
                                    : u"Localização atual do Bem - Unidade e Setor"_s);
    if (!writeOff && ui.CheckBox1->isChecked()) {
        ui.CheckBox1->setChecked(false); // a lot is a write-off only
        CheckBox1Click();
    }
}

void TFrmMovBens::incorpaChange()
{
    // The buyer label and field show only when INCORPA is "V".
    const bool sale = mov().isActive() && mov().text(u"INCORPA"_s) == u"V";
    ui.Label2->setVisible(sale);
    ui.DBEdit8->setVisible(sale);
}

// For a write-off, checking the lot option proposes the plate after the one typed. Typed "000123"
// gives "000124". A plate that is not a number leaves the edit empty, and unchecking clears it.
// Other types only show or hide the edit.
void TFrmMovBens::CheckBox1Click()
{
    if (typeOf() == u"B") {
        if (ui.CheckBox1->isChecked()) {
            bool ok = false;
            const int plate = ui.DBEdit2->text().trimmed().toInt(&ok);
            ui.MaskEdit1->setText(ok ? QString::number(plate + 1).rightJustified(6, u'0') : QString());
        } else {
            ui.MaskEdit1->clear();
        }
    }
    ui.MaskEdit1->setEnabled(ui.CheckBox1->isChecked());
    ui.MaskEdit1->setVisible(ui.CheckBox1->isChecked());
}

// Repeat and lot exclude each other: turning repeat on unchecks and hides the lot option. Turning
// repeat off also drops the kept copy, so the next Incluir starts blank.
void TFrmMovBens::CheckBox2Click()
{
    if (ui.CheckBox2->isChecked()) {
        ui.CheckBox1->setChecked(false);
        ui.CheckBox1->hide();
        ui.MaskEdit1->hide();
        ui.MaskEdit1->clear();
    } else {
        // the lot option comes back unchecked
        ui.CheckBox1->setChecked(false);
        ui.CheckBox1->show();
        m_last.clear();
    }
    keepOptions();
}

// ---- Incluir, Save, Cancelar ---------------------------------------------------------------

void TFrmMovBens::BitBtn1Click()
{
    // The dataset is reopened with parameter 0 and one row is appended. The type defaults to
    // transfer, and the number stays 0 until the write assigns one.
    setMode(forms::Mode::Including);
    showEditing();
    keepOptions();
    ui.PG->setCurrentWidget(ui.tbCad);
    m_localAtual.close();
    auto &m = mov();
    m.close();
    m.setParam(u"Numero"_s, 0);
    m.open();
    m.append();
    m.setValue(u"NUMERO"_s, 0); // numbered when written
    m.setValue(u"TIPO"_s, u"T"_s);
    // With repeat on and a copy kept, the kRepeated columns are copied and the asset is looked up.
    // If that lookup fails, the asset search is offered or the inclusion is cancelled, and the
    // group field is not focused.
    if (ui.CheckBox2->isChecked() && !m_last.isEmpty()) {
        for (const QString &c : kRepeated)
            m.setValue(c, m_last.value(c));
        // the copied asset is looked up as leaving its plate would
        if (!lookUpAsset())
            return;
    }
    ui.DBEdit1->setFocus(Qt::OtherFocusReason);
}

// Switches back to the register tab so the refused field can be seen. The field gets focus only if
// it is enabled and visible; the last-plate edit, for one, is hidden without the lot option.
void TFrmMovBens::refuse(const QString &text, int icon, QWidget *focus)
{
    ui.PG->setCurrentWidget(ui.tbCad);
    attention(text, static_cast<dialogs::Icon>(icon), this);
    if (focus && focus->isEnabled() && focus->isVisible())
        focus->setFocus(Qt::OtherFocusReason);
}

// Checks run in this order: the asset, the date, the fields each type requires, the lot's last
// plate, then the booking type and two questions. Any refusal or a No answer returns false.
// lastLotPlate is left 0 unless a lot is being included.
bool TFrmMovBens::checkSave(int &lastLotPlate)
{
    const auto warn = int(dialogs::Icon::Warning);
    const auto info = int(dialogs::Icon::Information);
    const QString natur = field("NATUR"), chapa = field("BEM"), tipo = typeOf();
    const bool including = mode() == forms::Mode::Including;

    // what would corrupt the asset row is refused at its field first
    const std::optional<Asset> asset =
        natur.isEmpty() || chapa.isEmpty() ? std::nullopt : findAsset(dm->Conexao, natur, chapa);
    if (!asset) {
        refuse(kAssetNotRegistered, info, ui.DBEdit2);
        return false;
    }
    // A written-off asset is refused only for a new movement. Correcting an existing movement of
    // it is allowed.
    if (including && asset->writtenOff) {
        refuse(kAssetWrittenOff, warn, ui.DBEdit2);
        return false;
    }
    if (mov().value(u"DATA"_s).isNull()) {
        refuse(assets::checks::kInvalidDate, warn, ui.DBEdit22);
        return false;
    }
    if (tipo == u"T" && field("CODLO").isEmpty()) {
        refuse(u"Unidade de Destino não pode ficar vázio!"_s, warn, ui.DBEdit5);
        return false;
    }
    if (tipo == u"T" && field("DESDO").isEmpty()) {
        refuse(u"Setor/SubUnidade de Destino não pode ficar vázio!"_s, warn, ui.DBEdit7);
        return false;
    }
    if (tipo == u"B" && field("BAIXA").isEmpty()) {
        refuse(u"Motivo da Baixa deve ser informado!"_s, warn, ui.DBEdit25);
        return false;
    }
    if (tipo == u"R" && mov().value(u"VALOR"_s).isNull()) {
        refuse(u"Valor Atualizado deve ser informado!"_s, warn, ui.DBEdit29);
        return false;
    }
    // For a lot, the last plate must read as a six-wide code greater than the typed plate. Typed
    // 000120 with last 000125 passes; last 000120 is refused.
    lastLotPlate = 0;
    if (including && ui.CheckBox1->isChecked()) {
        const assets::checks::Code last = assets::checks::code(ui.MaskEdit1->text(), 6);
        if (last.status != assets::checks::Code::Ok) {
            refuse(assets::checks::notANumberMessage(u"Baixar em Lote até a Chapa"_s), warn, ui.MaskEdit1);
            return false;
        }
        lastLotPlate = last.value.toInt();
        if (lastLotPlate <= chapa.toInt()) {
            refuse(u"A chapa final do lote deve ser maior que a chapa digitada!"_s, warn, ui.MaskEdit1);
            return false;
        }
    }

    // the form's own checks, in their order
    if (tipo == u"B" && field("INCORPA").isEmpty()) {
        refuse(u"Tipo da baixa para incorporação no diário deve ser informado!"_s, warn, ui.incorpa);
        return false;
    }
    // The movement's year is compared with the MEXER column of cdsCliente as text. A date in 2023
    // against "2024" asks for confirmation, and No is the default answer.
    const QDate date = mov().value(u"DATA"_s).toDateTime().date();
    auto &cli = dm->cdsCliente;
    if (!cli.isActive())
        cli.open();
    if (QString::number(date.year()) != cli.text(u"MEXER"_s).trimmed()) {
        const auto answer = dialogs::message(
            u"Ano Digitado não Confere com o Ano de Competência!\r\rDeseja Realmente Concluir Operação Com Essa Data?"_s,
            u"Atenção"_s, dialogs::Icon::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this);
        if (answer != QMessageBox::Yes) {
            ui.DBEdit22->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    // When correcting, the movement's own number is passed so that it does not count as a later
    // movement of its asset. A new movement passes 0.
    const double self = including ? 0 : mov().value(u"NUMERO"_s).toDouble();
    if (const auto later = laterTransferOrWriteOff(dm->Conexao, natur, chapa, date, self)) {
        const auto answer = dialogs::message(
            u"Já existe uma movimentação para o Bem : "_s + natur + u'/' + chapa + u'\r' + u"na data : "_s
                + later->toString(u"dd/MM/yyyy"_s) + u'\r'
                + u"Caso essa movimentação for confirmada ela não surtirá efeito, "_s + u'\r'
                + u"pois a data digitada é inferior última movimentação desse Bem. "_s + u'\r'
                + u"Confirma a Nova Movimentação ?"_s,
            u"Confirmação"_s, dialogs::Icon::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this);
        if (answer != QMessageBox::Yes)
            return false;
    }
    return true;
}

// On OK, the focused editor is committed first and the checks run. Then the value is rounded, the
// row is posted, any lot rows are appended, and all rows are written in one call before the saved
// movement is shown.
void TFrmMovBens::btnOKClick()
{
    if (!widgets::commitFocused(this))
        return;
    if (mode() == forms::Mode::Browsing || !mov().isActive())
        return;
    ui.PG->setCurrentWidget(ui.tbCad);
    int lastLotPlate = 0;
    if (!checkSave(lastLotPlate))
        return;
    auto &m = mov();
    // the value is kept in cents, rounded half up as typed
    if (const auto value = Decimal::fromVariant(m.value(u"VALOR"_s)))
        m.setValue(u"VALOR"_s, value->rounded(2).toDouble());
    if (m.isEditing())
        m.post();
    // The snapshot of every column, keyed in upper case, is taken after the post. It is kept for
    // the next Incluir only when the lot or repeat option is checked.
    QVariantMap typed;
    for (const db::Field &f : m.fields())
        typed.insert(f.name.toUpper(), m.value(f.name));
    if (ui.CheckBox1->isChecked() || ui.CheckBox2->isChecked())
        m_last = typed;

    // The lot asks for the plates after the typed one up to the last; typed 120 and last 125 asks
    // for 121 to 125. Plates returned in lot.plates become rows copying the kLotCopied columns.
    // The plates in lot.writtenOff are only named after the save.
    LotPlates lot;
    if (lastLotPlate > 0) {
        lot = lotPlates(dm->Conexao, field("NATUR"), field("BEM").toInt() + 1, lastLotPlate);
        for (const QString &plate : std::as_const(lot.plates)) {
            m.append();
            m.setValue(u"NUMERO"_s, 0);
            m.setValue(u"NATUR"_s, typed.value(u"NATUR"_s));
            m.setValue(u"BEM"_s, plate);
            for (const QString &c : kLotCopied)
                m.setValue(c, typed.value(c));
            m.post();
        }
    }

    // a long lot shows its progress and may be stopped: everything is rolled back
    struct LotCancelled
    { };
    std::unique_ptr<AguardeProgress> wait;
    std::function<void(int)> progress;
    // The threshold counts the typed row as well, so 199 lot plates plus the typed row reach 200
    // and show the wait window.
    if (lot.plates.size() + 1 >= kLongLot) {
        wait = std::make_unique<AguardeProgress>(window());
        wait->begin(u"Gravando o lote de baixas..."_s, int(lot.plates.size()) + 1);
        // The callback throws LotCancelled out of write when the clerk asks to stop. Short lots
        // pass an empty callback.
        progress = [&wait](int written) {
            wait->advance(written);
            if (wait->cancelRequested())
                throw LotCancelled{};
        };
    }
    int rejected = 0;
    try {
        // write returns how many rows were rejected.
        rejected = write(*dm, dmLog, m, progress);
    } catch (const LotCancelled &) {
        // rolled back by now; only then is the clerk told
        wait.reset();
        closeMovement();
        browse();
        attention(u"Operação Cancelada !!!"_s, dialogs::Icon::Information, this);
        return;
    } catch (...) {
        wait.reset();
        closeMovement();
        browse();
        dialogs::error(u"Operação cancelada !!!"_s, this);
        return;
    }
    wait.reset();
    if (rejected > 0) {
        // the data module has said why; nothing was kept
        closeMovement();
        browse();
        return;
    }
    browse();
    // The saved movement is reopened from the dataset's Numero parameter as it stands after write.
    const double numero = m.param(u"Numero"_s).toDouble();
    showMovement(numero);
    if (!lot.writtenOff.isEmpty())
        attention(kLotSkipped + lot.writtenOff.join(u", "_s), dialogs::Icon::Information, this);
}

// After the movement is discarded, any transaction still open on the main connection is rolled
// back.
void TFrmMovBens::btncancelarClick()
{
    closeMovement();
    browse();
    ui.PG->setCurrentWidget(ui.tbCad);
    if (dm->Conexao.inTransaction())
        dm->Conexao.rollback();
}

// ---- Excluir, Localizar, Listagem ------------------------------------------------------------

void TFrmMovBens::BitBtn3Click()
{
    ui.PG->setCurrentWidget(ui.tbCad);
    if (!movementShown() && !locate())
        return;
    auto &m = mov();
    if (m.isEditing())
        m.cancel();
    const QString kind = kindName(typeOf());
    if (laterMovementExists(dm->Conexao, field("NATUR"), field("BEM"), m.value(u"DATA"_s).toDateTime())) {
        dialogs::message(u"Impossível excluir esta "_s + kind + u" referente a este Bem !"_s + u'\r' + u'\r'
                             + u"Existem outras Operações com data superior a esta..."_s + u'\r'
                             + u"Você deve primeiro excluir as operações mais recentes."_s,
                         u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton, this);
        browse();
        return;
    }
    setMode(forms::Mode::Browsing);
    showEditing();
    // The guard closes the movement and returns to browsing on every exit from here: a No answer,
    // a completed write, or an exception.
    const auto back = qScopeGuard([this] {
        closeMovement();
        browse();
    });
    if (dialogs::message(u"Deseja excluir a "_s + kind + u" deste Bem ?"_s, u"Aviso"_s, dialogs::Icon::Question,
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this)
        != QMessageBox::Yes)
        return;
    m.remove();
    write(*dm, dmLog, m);
}

// Reopens the movement by number. When it exists, the asset's location before this movement's date
// is opened for the origin fields. Otherwise the location is closed.
void TFrmMovBens::showMovement(double numero)
{
    auto &m = mov();
    m.close();
    m.setParam(u"Numero"_s, numero);
    m.open();
    if (m.isEmpty()) {
        m_localAtual.close();
        return;
    }
    openLocationBefore(m_localAtual, field("NATUR"), field("BEM"), m.value(u"DATA"_s).toDateTime().date(), numero);
}

// The current movement is discarded before the search. A found movement is opened for correction.
bool TFrmMovBens::locate()
{
    closeMovement();
    TFrmPesqMovto search(this);
    if (dialogs::DialogService::instance().exec(&search) != QDialog::Accepted)
        return false;
    const QVariant numero = search.result(u"NUMERO"_s);
    // A search accepted without a row yields a null NUMERO and is treated as cancelled.
    if (numero.isNull())
        return false; // OK with no row is a cancel
    showMovement(numero.toDouble());
    if (!movementShown())
        return false;
    mov().edit();
    showCorrecting();
    return true;
}

void TFrmMovBens::BitBtn5Click()
{
    locate();
}

// Only works while browsing and for a row the list holds. The clicked row's movement replaces the
// one shown.
void TFrmMovBens::DBGrid1CellClick(int row)
{
    if (mode() != forms::Mode::Browsing || row < 0 || row >= m_relacao.recordCount())
        return;
    m_relacao.moveTo(row);
    showMovement(m_relacao.value(u"NUMERO"_s).toDouble());
}

// Only the list cursor moves; the shown movement changes only on a grid click. Nothing happens
// while the list is closed.
void TFrmMovBens::listStep(void (db::ClientDataSet::*step)())
{
    if (m_relacao.isActive())
        (m_relacao.*step)();
}

void TFrmMovBens::BtnPrimeiroClick()
{
    listStep(&db::ClientDataSet::first);
}

void TFrmMovBens::BtnAnteriorClick()
{
    listStep(&db::ClientDataSet::prior);
}

void TFrmMovBens::BtnProximoClick()
{
    listStep(&db::ClientDataSet::next);
}

void TFrmMovBens::BtnUltimoClick()
{
    listStep(&db::ClientDataSet::last);
}

// The print item is enabled here as well before the menu pops up below the button.
void TFrmMovBens::BitBtn4Click()
{
    ui.RelTermoResp->setEnabled(savedTransferShown());
    ui.pop1->popup(ui.BitBtn4->mapToGlobal(QPoint(0, ui.BitBtn4->height())));
}

// ---- the print menu ------------------------------------------------------------------------

bool TFrmMovBens::savedTransferShown() const
{
    const auto &m = mov();
    return movementShown() && m.state() != db::ClientDataSet::State::Insert && !m.hasChanges()
        && m.value(u"NUMERO"_s).toDouble() > 0 && typeOf() == u"T";
}

// When the term cannot be opened, the reason given is shown. Otherwise a saved layout file may
// replace the one in use before the pages are built. The term is closed once its pages exist and
// before the preview runs.
void TFrmMovBens::RelTermoRespClick()
{
    if (!savedTransferShown())
        return;
    TermoMov termo(dm->Conexao);
    QString why;
    if (!termo.open(mov().value(u"NUMERO"_s).toDouble(), &why)) {
        attention(why, dialogs::Icon::Information, this);
        return;
    }
    // a saved layout file replaces the one in use here
    m_termo = UserLayout::forPrinting(LayoutMembers::termoMov(), m_termo, this);
    const std::unique_ptr<report::Report> r = termo.report(m_termo);
    report::PreviewWindow preview(r->pages(), u"Termo de Transferência"_s, this);
    termo.close();
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    dialogs::DialogService::instance().exec(&preview);
}

// When a movement is shown, the list is prefilled with its date and destination. The origin comes
// from the location before the movement and is left empty if none was found.
void TFrmMovBens::N2TermodeTransfernciaemLista1Click()
{
    TFRelTrans window(this);
    if (movementShown()) {
        // the movement's date and destination; the origin is where the asset was before it
        const bool before = m_localAtual.isActive() && !m_localAtual.isEmpty();
        window.prefill(mov().value(u"DATA"_s).toDateTime().date(), field("CODLO"), field("DESDO"),
                       before ? m_localAtual.text(u"CODLO_ATUAL"_s) : QString(),
                       before ? m_localAtual.text(u"DESDO_ATUAL"_s) : QString());
    }
    dialogs::DialogService::instance().exec(&window);
}

// Prefilled with the shown movement's group and plate; otherwise both are left empty.
void TFrmMovBens::RelMovBensClick()
{
    const bool shown = movementShown();
    TFRelMovBens window(this, shown ? field("NATUR") : QString(), shown ? field("BEM") : QString());
    dialogs::DialogService::instance().exec(&window);
}

void TFrmMovBens::AlterarLayoutdoTermodeTransferncia1Click()
{
    UserLayout::alter(LayoutMembers::termoMov(), m_termo, this);
}

// The built-in layout is put back only if the restore succeeds.
void TFrmMovBens::N4RestaurarLayoutPadro1Click()
{
    // the screen stays open, back on the built-in layout
    if (UserLayout::restore(LayoutMembers::termoMov(), this))
        m_termo = TermoMov::builtInLayout();
}

// ---- searches and fields ----------------------------------------------------------------

void TFrmMovBens::SpeedButton8Click()
{
    // Available only while a new movement is being typed. It sets only the group and plate, and
    // then puts focus on the plate field.
    if (!mov().isEditing() || mode() != forms::Mode::Including)
        return;
    assets::TFrmPesqBem search(this);
    search.setTag(1);
    if (dialogs::DialogService::instance().exec(&search) == QDialog::Accepted && !search.result(u"NATUR"_s).isNull()) {
        mov().setValue(u"NATUR"_s, search.result(u"NATUR"_s));
        mov().setValue(u"BEM"_s, search.result(u"CHAPA"_s));
    }
    ui.DBEdit2->setFocus(Qt::OtherFocusReason);
}

void TFrmMovBens::SpeedButton2Click()
{
    if (!mov().isEditing())
        return;
    // An unknown unit leaves its name empty.
    if (const auto unit = forms::pick<registers::TFrmPesqUnidade>(this, "codlo")) {
        mov().setValue(u"CODLO"_s, *unit);
        mov().setValue(u"NOUNI"_s,
                       assets::checks::name(dm->Conexao, assets::checks::Register::Unit, *unit).value_or(QString()));
    }
    ui.DBEdit5->setFocus(Qt::OtherFocusReason);
}

void TFrmMovBens::SpeedButton3Click()
{
    if (!mov().isEditing())
        return;
    const QString unit = field("CODLO");
    // The sub-unit search is limited to the unit already in CODLO.
    if (const auto sub = forms::pick<registers::TFrmPesqSubUnidade>(
            this, "Subunidade", [&unit](registers::TFrmPesqSubUnidade &p) { p.setCaller(1, unit); })) {
        mov().setValue(u"DESDO"_s, *sub);
        mov().setValue(u"NOSET"_s, assets::checks::subUnitName(dm->Conexao, unit, *sub).value_or(QString()));
    }
    ui.DBEdit7->setFocus(Qt::OtherFocusReason);
}

void TFrmMovBens::SpeedButton9Click()
{
    if (!mov().isEditing())
        return;
    // The write-off code is stored as an integer, and its description is read from cadbai.
    if (const auto code = forms::pick<registers::TFrmPesqTipBai>(this, "codigo")) {
        mov().setValue(u"BAIXA"_s, code->toInt());
        mov().setValue(
            u"DESCRICAO"_s,
            dm->Conexao.scalar(u"select descricao from cadbai where codigo = :c"_s, {{u"c"_s, code->toInt()}}));
    }
    ui.DBEdit25->setFocus(Qt::OtherFocusReason);
}

// An empty group returns true without a lookup. An unregistered asset offers the asset search and
// returns false. A written-off asset on inclusion cancels the whole inclusion. Otherwise the
// description and the current location are filled.
bool TFrmMovBens::lookUpAsset()
{
    const QString natur = field("NATUR"), chapa = field("BEM");
    if (natur.isEmpty())
        return true;
    const std::optional<Asset> asset = findAsset(dm->Conexao, natur, chapa);
    if (!asset) {
        attention(kAssetNotRegistered, dialogs::Icon::Information, this);
        SpeedButton8Click();
        ui.DBEdit1->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (mode() == forms::Mode::Including && asset->writtenOff) {
        attention(kAssetWrittenOff, dialogs::Icon::Warning, this);
        btncancelarClick();
        return false;
    }
    mov().setValue(u"DISCR"_s, asset->discr);
    openCurrentLocation(m_localAtual, natur, chapa);
    return true;
}

void TFrmMovBens::fieldExit(QWidget *w)
{
    using assets::checks::Code;
    if (!mov().isEditing())
        return;
    // The last-plate edit is not bound to a column, so it is handled apart. A non-number is
    // refused and keeps focus. A valid code replaces the text with its normalised value.
    if (w == ui.MaskEdit1) {
        const Code c = assets::checks::code(ui.MaskEdit1->text(), 6);
        if (c.status == Code::NotANumber) {
            attention(assets::checks::notANumberMessage(u"Baixar em Lote até a Chapa"_s), dialogs::Icon::Warning, this);
            ui.MaskEdit1->setFocus(Qt::OtherFocusReason);
        } else if (c.status == Code::Ok) {
            ui.MaskEdit1->setText(c.value);
        }
        return;
    }
    auto *e = qobject_cast<widgets::BoundLineEdit *>(w);
    // Only bound edits whose commit succeeds are checked further.
    if (!e || !e->commit())
        return;
    struct Coded
    {
        const char *column;
        int width;
        QString caption;
    };
    // Maps each code edit by object name to its column, its code width and the caption used in
    // messages.
    static const QHash<QString, Coded> coded{
        {u"DBEdit1"_s, {"NATUR", 3, u"Grupo"_s}},
        {u"DBEdit2"_s, {"BEM", 6, u"Chapa"_s}},
        {u"DBEdit5"_s, {"CODLO", 6, u"Unidade"_s}},
        {u"DBEdit7"_s, {"DESDO", 3, u"Setor/SubUnidade"_s}},
        {u"DBEdit25"_s, {"BAIXA", 0, u"Motivo da Baixa"_s}},
    };
    const auto it = coded.constFind(e->objectName());
    if (it == coded.constEnd())
        return;
    const QString column = QString::fromLatin1(it->column);
    const Code c = assets::checks::code(e->text(), it->width);
    // A non-number empties the column and keeps focus on the edit. An empty edit changes nothing.
    if (c.status == Code::NotANumber) {
        attention(assets::checks::notANumberMessage(it->caption), dialogs::Icon::Warning, this);
        mov().clearValue(column);
        e->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (c.status == Code::Empty)
        return;
    // The write-off reason is stored as an integer; the other codes are stored as their code text.
    if (e == ui.DBEdit25)
        mov().setValue(column, c.value.toInt());
    else
        mov().setValue(column, c.value);

    // Each code triggers its own lookup. An unknown unit, sub-unit or write-off type empties the
    // stored name and opens the matching search.
    if (e == ui.DBEdit2) {
        lookUpAsset();
    } else if (e == ui.DBEdit5) {
        const auto name = assets::checks::name(dm->Conexao, assets::checks::Register::Unit, c.value);
        mov().setValue(u"NOUNI"_s, name.value_or(QString()));
        if (!name) {
            attention(u"Unidade não Cadastrada !!!"_s, dialogs::Icon::Information, this);
            SpeedButton2Click();
        }
    } else if (e == ui.DBEdit7) {
        const auto name = assets::checks::subUnitName(dm->Conexao, field("CODLO"), c.value);
        mov().setValue(u"NOSET"_s, name.value_or(QString()));
        if (!name) {
            attention(u"Setor/SubUnidade não Cadastrada !!!"_s, dialogs::Icon::Information, this);
            SpeedButton3Click();
        }
    } else if (e == ui.DBEdit25) {
        // An invalid scalar means no such code, and the description is set to null.
        const QVariant name =
            dm->Conexao.scalar(u"select descricao from cadbai where codigo = :c"_s, {{u"c"_s, c.value.toLongLong()}});
        mov().setValue(u"DESCRICAO"_s, name.isValid() ? name : QVariant());
        if (!name.isValid()) {
            attention(u"Tipo de Baixa não Cadastrada !!!"_s, dialogs::Icon::Information, this);
            SpeedButton9Click();
        }
    }
}

// m_inExit blocks re-entry, since fieldExit opens dialogs and moves focus, which raises further
// focus-outs. Focus lost to a popup or to window activation is ignored, so opening a menu or
// switching windows does not check the field. The event is always passed on.
bool TFrmMovBens::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && !m_inExit && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            m_inExit = true;
            guarded([this, w] { fieldExit(w); });
            m_inExit = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace movements

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "FrmPrincipal.h"

#include "CadFornecedor.h"
#include "CadGrupo.h"
#include "AppError.h"
#include "AtuCad.h"
#include "CadBens.h"
#include "CorFoco.h"
#include "Dados_Log.h"
#include "MovBens.h"
#include "TaskMnemonics.h"
#include "UNumber.h"
#include "AssetHistoryWindow.h"
#include "DocumentSearches.h"
#include "UAtualizaAnt.h"
#include "uRelacaoBens.h"
#include "CadIndices.h"
#include "CadRequi.h"
#include "CadSituacaoBem.h"
#include "CadSubUnidade.h"
#include "CadTipoBai.h"
#include "CadTipoBem.h"
#include "CadUnidade.h"
#include "CadVidaUtil.h"
#include "Depreciacao.h"
#include "Depreciar.h"
#include "EncerraExercicio.h"
#include "FrmEtiquetas.h"
#include "FrmInventario.h"
#include "ErrorReport.h"
#include "FocusColour.h"
#include "ImpBens.h"
#include "Integridade.h"
#include "KedoConfig.h"
#include "Navigation.h"
#include "RelTermo.h"
#include "RelTotAnual.h"
#include "Session.h"
#include "SessionLog.h"
#include "Tdm.h"
#include "db/Query.h"
#include "dialogs/DialogService.h"
#include "text/IniFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

// Set at the end of the constructor and cleared in the destructor only while it still points at
// this window, so a second window's pointer is never cleared by the first.
TFrmPrincipal_Patrimonio *FrmPrincipal_Patrimonio = nullptr;

namespace {
const QString kDesignCaption = u"MÓDULO PATRIMÔNIO"_s;
const QString kTitle = u"Patrimônio"_s;
const QColor kTeal(0, 128, 128);

// Used for the dates of the title bar and of the status bar's date panel.
QLocale brazil()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

/// The banner: a gradient from teal to colour 10987091, top to bottom; the
/// close button stays 46 pixels from its right edge.
class Banner : public QFrame
{
public:
    using QFrame::QFrame;
    QToolButton *closeButton = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, kTeal);
        g.setColorAt(1, FocusColour::fromBgr(10987091));
        p.fillRect(rect(), g);
    }
    // The close button is not in the banner's layout, so this is the only thing that places it: 46
    // pixels from the right edge and centred vertically, on every resize.
    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        if (closeButton)
            closeButton->move(width() - 46, (height() - closeButton->height()) / 2);
    }
};

// Its signature fits a Task's create function: a new window of the given class with the given
// parent.
template <class Window> QWidget *makeWindow(QWidget *parent)
{
    return new Window(parent);
}

using MenuEntry = TFrmPrincipal_Patrimonio::MenuEntry;

/// A menu item that opens @p task.
MenuEntry taskItem(const char16_t *name, const char16_t *caption, const char16_t *task)
{
    // No handler and no sub-entries, so addMenuEntries makes it a leaf action that opens the task.
    return {QString::fromUtf16(name), QString::fromUtf16(caption), QString::fromUtf16(task), nullptr, {}};
}

/// A menu item that runs a handler of the main window.
MenuEntry commandItem(const char16_t *name, const char16_t *caption, void (TFrmPrincipal_Patrimonio::*handler)())
{
    return {QString::fromUtf16(name), QString::fromUtf16(caption), QString(), handler, {}};
}

MenuEntry subMenu(const char16_t *name, const char16_t *caption, std::vector<MenuEntry> entries)
{
    return {QString::fromUtf16(name), QString::fromUtf16(caption), QString(), nullptr, std::move(entries)};
}

MenuEntry separator()
{
    // All fields empty; addMenuEntries takes an entry with an empty name as a separator.
    return {};
}

} // namespace

TFrmPrincipal_Patrimonio::TFrmPrincipal_Patrimonio(Tdm &dataModule, SessionLog &log, QWidget *parent)
    : QMainWindow(parent)
    , m_dm(dataModule)
    , m_log(log)
{
    setObjectName(u"FrmPrincipal_Patrimonio"_s);
    setWindowTitle(kDesignCaption);
    auto *bar = new QStatusBar(this);
    bar->setObjectName(u"StatusBar1"_s);
    bar->setSizeGripEnabled(false);
    setStatusBar(bar);
    // One sunken, centred label per status panel; kPanelWidths must have at least as many widths
    // as m_panels has slots.
    for (size_t i = 0; i < m_panels.size(); ++i) {
        auto *label = new QLabel(bar);
        label->setObjectName(u"StatusBar1Panel%1"_s.arg(i));
        label->setAlignment(Qt::AlignCenter);
        label->setFixedWidth(kPanelWidths[i]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        bar->addWidget(label);
        m_panels[i] = label;
    }

    // The tasks are needed before the menus and buttons are enabled at the end, since a control
    // whose task has no create function stays disabled.
    buildTasks();
    auto *central = new QWidget(this);
    central->setObjectName(u"Central"_s);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildBanner(central, layout);
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    // Shortcut bar on the left at its fixed width; the frame that holds the framed task takes all
    // the remaining width (stretch 1).
    body->addWidget(buildShortcutBar(central));
    m_frame = new QWidget(central);
    m_frame->setObjectName(u"ClientArea"_s);
    m_frameLayout = new QVBoxLayout(m_frame);
    m_frameLayout->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_frame, 1);
    layout->addLayout(body, 1);
    setCentralWidget(central);
    buildMenu();
    buildPopup();

    // The "corfoco" task dereferences m_focusColour only when it is opened, so creating it after
    // buildTasks is enough.
    m_focusColour = new FocusColour(this);
    // the colour chosen in an earlier run
    if (const std::optional<int> stored = FocusColourSetting::stored())
        m_focusColour->setColour(FocusColour::fromBgr(*stored));
    // Given a getter rather than a pointer, because the framed task changes each time one is
    // opened or closed.
    new TaskMnemonics([this] { return m_task.data(); }, this);
    // The handler captures this, so the destructor clears it before the window goes.
    Navigation::setHandler([this](bool enabled) { setNavigationEnabled(enabled); });
    movements::registerDocumentSearches();
    // Every control that the build steps above appended to m_navigation gets its state here, so
    // this must come after buildBanner, buildShortcutBar, buildMenu and buildPopup.
    setNavigationEnabled(Navigation::enabled());

    // Set before FormCreate so code it calls can reach the window through the global.
    FrmPrincipal_Patrimonio = this;
    // an error here is reported and the rest of the creation step is skipped
    guarded([this] { FormCreate(); });
}

TFrmPrincipal_Patrimonio::~TFrmPrincipal_Patrimonio()
{
    Navigation::setHandler({});
    // Each step is guarded separately, so a failure while closing the framed task still lets the
    // exit entry be written and the global be cleared.
    guarded([this] { destroyFramed(); });
    guarded([this] { m_log.message(Session::userName(), u"SAIU - MÓDULO PATRIMONIO"_s, kLogActionMessage); });
    if (FrmPrincipal_Patrimonio == this)
        FrmPrincipal_Patrimonio = nullptr;
}

// ---- the tasks ----------------------------------------------------------------

void TFrmPrincipal_Patrimonio::buildTasks()
{
    using K = TaskKind;
    // A framed task shows its title in the banner; with no create function it counts as
    // unavailable and its controls stay disabled.
    const auto framed = [](const QString &title, std::function<QWidget *(QWidget *)> make = {}) {
        return Task{title, K::Framed, std::move(make)};
    };
    // Keys are the task ids that menu items and shortcut buttons carry in their "task" property.
    m_tasks = {
        {u"bens"_s, framed(u"Cadastro de Bens Patrimoniais"_s, makeWindow<assets::TFrmCadBens>)},
        {u"movimentacao"_s,
         framed(u"Transferência, Baixa e Reavaliação de Bens"_s, makeWindow<movements::TFrmMovBens>)},
        {u"reavaliacao"_s, framed(u"Reavaliação do Patrimônio"_s, makeWindow<revaluation::TFrmDepreciacao>)},
        {u"inventario"_s, framed(u"Inventário Físico"_s, makeWindow<inventory::TFrmInventario>)},
        {u"etiquetas"_s, Task{QString(), K::Modal, makeWindow<inventory::TFrmEtiquetas>}},
        {u"relacao"_s, framed(u"Relação de Bens Patrimoniais"_s, makeWindow<TFrmRelacaoBens>)},
        {u"grupos"_s, framed(u"Cadastro de Grupos de Bens Patrimoniais"_s, makeWindow<registers::TFrmCadGrupo>)},
        {u"unidades"_s, framed(u"Cadastro de Unidades"_s, makeWindow<registers::TFrmCadUnidade>)},
        {u"subunidades"_s, framed(u"Cadastro de Setores / SubUnidades"_s, makeWindow<registers::TFrmCadSubUnidade>)},
        {u"tiposbens"_s, framed(u"Cadastro de Tipos de Bens"_s, makeWindow<registers::TFrmCadTipoBem>)},
        {u"situacoes"_s, framed(u"Cadastro de Situações de Bens"_s, makeWindow<registers::TFrmCadSituacaoBem>)},
        {u"fornecedores"_s, framed(u"Cadastro de Fornecedores"_s, makeWindow<registers::TFrmCadFornecedor>)},
        {u"tiposbaixa"_s, framed(u"Cadastro de Tipos de Baixa"_s, makeWindow<registers::TFrmCadTipoBai>)},
        {u"vidautil"_s, framed(u"Tabela de Vida Útil e Valor Residual"_s, makeWindow<depreciation::TFrmCadVidaUtil>)},
        {u"depreciacao"_s, framed(u"Depreciação Mensal"_s, makeWindow<depreciation::TFrmDepreciar>)},
        {u"ficha"_s, Task{QString(), K::ModalReplacingFramed, makeWindow<TFrmImpBens>}},
        {u"requisicoes"_s, Task{QString(), K::Modal, makeWindow<assets::TFrmCadRequi>}},
        {u"totalanual"_s, Task{QString(), K::Modal, makeWindow<TFrmRelTotAnual>}},
        {u"termo"_s, Task{QString(), K::Modal, makeWindow<TFrmRelTermo>}},
        {u"histmov"_s, Task{QString(), K::Modal, makeWindow<TFrmHistBens>}},
        {u"histreaval"_s, Task{QString(), K::Modal, makeWindow<TFHisReaval>}},
        {u"histchapa"_s, Task{QString(), K::Modal, makeWindow<TFRelChapaOrig>}},
        {u"numeros"_s, Task{QString(), K::Modal, makeWindow<assets::TFNumber>}},
        {u"indices"_s, Task{QString(), K::Modal, makeWindow<assets::TFCadIndices>}},
        {u"corfoco"_s,
         Task{QString(), K::Modal,
              [this](QWidget *parent) -> QWidget * { return new Tfrmcor(*m_focusColour, parent); }}},
        {u"acertar"_s,
         Task{QString(), K::Modal,
              [this](QWidget *parent) -> QWidget * {
                  // This task is built with both connections of the data module and the log data
                  // module instead of a parent-only constructor.
                  return new yearend::TFAtualizaAnt(m_dm.Conexao, m_dm.ConexaoAnt, dmLog, parent);
              }}},
        {u"integridade"_s, Task{QString(), K::Modal, makeWindow<integrity::TFrmIntegridadeLog>}},
        {u"encerramento"_s, Task{QString(), K::Modal, makeWindow<integrity::TFrmEncerraExercicio>}},
    };
}

bool TFrmPrincipal_Patrimonio::taskAvailable(const QString &id) const
{
    const auto it = m_tasks.constFind(id);
    // False both for an unknown id and for an id whose create function is empty.
    return it != m_tasks.constEnd() && it->create;
}

void TFrmPrincipal_Patrimonio::openTask(const QString &id)
{
    if (!taskAvailable(id))
        return;
    // Reached only for an id already found, so operator[] never inserts an empty task here.
    const Task &task = m_tasks[id];
    switch (task.kind) {
    case TaskKind::Framed:
        openFramed(task);
        break;
    case TaskKind::Modal:
        openModal(task);
        break;
    // Used by "ficha": any framed task is closed first and navigation stays off until the modal
    // window returns.
    case TaskKind::ModalReplacingFramed: {
        // menus and buttons stay off while the window is open; the frame is left empty
        Navigation::setEnabled(false);
        // The guard turns navigation back on also when opening the window throws.
        const auto restore = qScopeGuard([] { Navigation::setEnabled(true); });
        destroyFramed();
        openModal(task);
        break;
    }
    }
}

void TFrmPrincipal_Patrimonio::destroyFramed()
{
    if (!m_task)
        return;
    // Closing a visible task runs its close handling; it is then deleted whatever close()
    // returned, and the QPointer becomes null.
    if (m_task->isVisible())
        m_task->close(); // its own closing rules
    delete m_task.data();
}

void TFrmPrincipal_Patrimonio::openFramed(const Task &task)
{
    // The banner shows the new title before the old task is destroyed.
    Titulo->setText(task.title);
    destroyFramed();
    // Drawing is held off while one task replaces another; the guard turns it back on also if
    // creating the window throws.
    setUpdatesEnabled(false);
    const auto resume = qScopeGuard([this] { setUpdatesEnabled(true); });
    QWidget *w = task.create(nullptr);
    // Created without a parent, then made a plain child of the frame (Qt::Widget flag), so a
    // window class ends up embedded in the client area rather than as its own window.
    w->setParent(m_frame, Qt::Widget);
    w->setProperty("framedTask", true);
    m_frameLayout->addWidget(w);
    // m_task is set only after the widget is in the frame, so destroyFramed and SpeedButton14Click
    // see either the old task or the finished new one.
    m_task = w;
    w->show();
}

void TFrmPrincipal_Patrimonio::openModal(const Task &task)
{
    // The window is owned here and deleted when exec returns; a created widget that is not a
    // QDialog is deleted without being shown.
    std::unique_ptr<QWidget> w(task.create(this));
    if (auto *dialog = qobject_cast<QDialog *>(w.get()))
        dialogs::DialogService::instance().exec(dialog);
}

// ---- navigation -----------------------------------------------------------------

bool TFrmPrincipal_Patrimonio::available(const QObject *control) const
{
    const QString task = control->property("task").toString();
    // Controls with no task, such as the banner buttons and the command items, depend only on the
    // global navigation switch.
    return task.isEmpty() || taskAvailable(task);
}

void TFrmPrincipal_Patrimonio::setNavigationEnabled(bool enabled)
{
    for (const QPointer<QObject> &control : std::as_const(m_navigation)) {
        // Controls destroyed since they were appended are skipped through their null QPointer.
        if (!control)
            continue;
        const bool on = enabled && available(control);
        // A menu item is a QAction and a button is a QWidget; each is switched its own way.
        if (auto *action = qobject_cast<QAction *>(control))
            action->setEnabled(on);
        else if (auto *w = qobject_cast<QWidget *>(control))
            w->setEnabled(on);
    }
}

// ---- the window's parts -----------------------------------------------------------

QToolButton *TFrmPrincipal_Patrimonio::bannerButton(QWidget *parent, const QString &name, const QString &hint, int icon,
                                                    void (TFrmPrincipal_Patrimonio::*handler)())
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setAutoRaise(true); // flat
    // The icon is given as an int and cast back to the style's standard pixmap enumeration.
    b->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
    b->setFixedSize(36, 36);
    // The handler runs inside guarded, so an error in it is reported and does not escape the
    // click.
    connect(b, &QToolButton::clicked, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    m_navigation.append(b);
    return b;
}

void TFrmPrincipal_Patrimonio::buildBanner(QWidget *central, QVBoxLayout *layout)
{
    auto *banner = new Banner(central);
    banner->setObjectName(u"Panel1"_s);
    banner->setFixedHeight(41);
    auto *row = new QHBoxLayout(banner);
    row->setContentsMargins(2, 0, 52, 0);
    auto *left = new QWidget(banner);
    left->setObjectName(u"Panel3"_s);
    auto *leftRow = new QHBoxLayout(left);
    leftRow->setContentsMargins(0, 0, 0, 0);
    SpeedButton12 = bannerButton(left, u"SpeedButton12"_s, u"Exibir Botões de Atalho"_s, QStyle::SP_ArrowRight,
                                 &TFrmPrincipal_Patrimonio::SpeedButton12Click);
    SpeedButton13 = bannerButton(left, u"SpeedButton13"_s, u"Ocultar Botões de Atalho"_s, QStyle::SP_ArrowLeft,
                                 &TFrmPrincipal_Patrimonio::SpeedButton13Click);
    QToolButton *calc = bannerButton(left, u"SpeedButton7"_s, u"Calculadora"_s, QStyle::SP_ComputerIcon,
                                     &TFrmPrincipal_Patrimonio::SpeedButton7Click);
    // The shortcut bar starts shown, so only the hide button of the pair is visible at first.
    SpeedButton12->hide();
    leftRow->addWidget(SpeedButton12);
    leftRow->addWidget(SpeedButton13);
    leftRow->addWidget(calc);
    row->addWidget(left);
    Titulo = new QLabel(kTitle, banner);
    Titulo->setObjectName(u"Titulo"_s);
    QFont f = Titulo->font();
    f.setBold(true);
    f.setPixelSize(24);
    Titulo->setFont(f);
    Titulo->setStyleSheet(u"color: white; background: transparent;"_s);
    row->addWidget(Titulo, 1);
    // Parented to the banner but kept out of the row; the row's right margin of 52 keeps the title
    // clear of it, and Banner::resizeEvent places it.
    SpeedButton14 = bannerButton(banner, u"SpeedButton14"_s, u"Fechar"_s, QStyle::SP_TitleBarCloseButton,
                                 &TFrmPrincipal_Patrimonio::SpeedButton14Click);
    banner->closeButton = SpeedButton14;
    layout->addWidget(banner);

    // A hidden edit that only holds a single quote.
    txtAspa = new QLineEdit(u"'"_s, central);
    txtAspa->setObjectName(u"txtAspa"_s);
    txtAspa->hide();
}

QToolButton *TFrmPrincipal_Patrimonio::speedButton(QWidget *parent, const QString &name, const QString &caption,
                                                   const QString &task)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setAccessibleName(caption);
    b->setProperty("task", task);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    // the caption never widens the bar
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    b->setMinimumSize(0, 44);
    // The task id is copied into the lambda, so each button opens its own task whatever the loop
    // later does.
    connect(b, &QToolButton::clicked, this, [this, task] { guarded([this, task] { openTask(task); }); });
    m_navigation.append(b);
    return b;
}

QWidget *TFrmPrincipal_Patrimonio::buildShortcutBar(QWidget *parent)
{
    RzGroupBar1 = new QToolBox(parent);
    RzGroupBar1->setObjectName(u"RzGroupBar1"_s);
    RzGroupBar1->setFixedWidth(105);
    RzGroupBar1->setStyleSheet(u"QToolBox::tab { background: #008080; color: white; font-weight: bold; }"
                               "QToolButton { color: white; font-weight: bold; font-size: 8pt; background: #008080; "
                               "border: 1px solid #006060; }"
                               "QToolButton:disabled { color: #a0c8c8; }"_s);
    // Each button is a triple of object name, caption and task id; the page gets one button per
    // triple, then a stretch that keeps them at the top.
    const auto group = [this](const QString &name, const QString &caption,
                              const QList<std::array<QString, 3>> &buttons) {
        auto *page = new QWidget(RzGroupBar1);
        page->setObjectName(name);
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(2, 2, 2, 2);
        for (const auto &[button, text, task] : buttons)
            column->addWidget(speedButton(page, button, text, task));
        column->addStretch();
        RzGroupBar1->addItem(page, caption);
        // the group fills the bar: no scroll bar takes its narrow width
        for (QWidget *p = page->parentWidget(); p && p != RzGroupBar1; p = p->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(p)) {
                area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            }
    };
    group(u"RzGroup1"_s, u"Patrimônio"_s,
          {{u"SpeedButton10"_s, u"Patrimônio"_s, u"bens"_s},
           {u"SpeedButton15"_s, u"Movimentação"_s, u"movimentacao"_s},
           {u"SpeedButton16"_s, u"Ficha"_s, u"ficha"_s}});
    group(u"RzGroup2"_s, u"Cadastros"_s,
          {{u"SpeedButton5"_s, u"Grupos"_s, u"grupos"_s},
           {u"SpeedButton9"_s, u"Unidades"_s, u"unidades"_s},
           {u"SpeedButton11"_s, u"SubUnidade"_s, u"subunidades"_s},
           {u"SpeedButton2"_s, u"Tipos de Bens"_s, u"tiposbens"_s},
           {u"SpeedButton3"_s, u"Situação Bens"_s, u"situacoes"_s},
           {u"SpeedButton4"_s, u"Fornecedores"_s, u"fornecedores"_s},
           {u"SpeedButton1"_s, u"Tipos de Baixa"_s, u"tiposbaixa"_s}});
    RzGroupBar1->setCurrentIndex(0); // "Patrimônio" open at start
    return RzGroupBar1;
}

const std::vector<TFrmPrincipal_Patrimonio::MenuEntry> &TFrmPrincipal_Patrimonio::menuTable()
{
    using W = TFrmPrincipal_Patrimonio;
    // the menu bar, then the pop-up menu
    static const std::vector<MenuEntry> table{
        subMenu(
            u"menu", u"",
            {
                subMenu(u"Despesa1", u"&Patrimônio   ",
                        {
                            taskItem(u"MenuItem1", u"&Bens Patrimoniais", u"bens"),
                            taskItem(u"Movimentao1", u"&Movimentação", u"movimentacao"),
                            taskItem(u"LanarDepreciaoGeral1", u"&Lançar Reavaliação Geral", u"reavaliacao"),
                            taskItem(u"FichaCadastral1", u"Imprime &Ficha de Cadastro de Bem Patrimonial", u"ficha"),
                            taskItem(u"CadastrapRequisio1", u"Cadastra pelas &Requisições do Módulo Compras",
                                     u"requisicoes"),
                        }),
                subMenu(u"CadastrosAuxiliares1", u"&Cadastros Auxiliares      ",
                        {
                            taskItem(u"Grupos1", u"&Grupos", u"grupos"),
                            taskItem(u"UnidadeSetor1", u"&Unidades", u"unidades"),
                            taskItem(u"Setores1", u"&Setores / SubUnidades", u"subunidades"),
                            taskItem(u"Tipo1", u"&Tipos de Bens", u"tiposbens"),
                            taskItem(u"Situao1", u"Sit&uações de Bens", u"situacoes"),
                            taskItem(u"Fornecedores1", u"&Fornecedores", u"fornecedores"),
                            taskItem(u"TiposdeBaixas1", u"Tipos de &Baixa", u"tiposbaixa"),
                            taskItem(u"VidaUtil1", u"Tabela de &Vida Útil", u"vidautil"),
                        }),
                subMenu(u"Listagem1", u"&Relatórios   ",
                        {
                            taskItem(u"ListaBensporCodPatrimonial1", u"Relação de Bens Patrimoniais", u"relacao"),
                            separator(),
                            taskItem(u"TotalizaoAnual1", u"Totalização Anual", u"totalanual"),
                            taskItem(u"TermodeResponsabilidade1", u"Termo de Responsabilidade", u"termo"),
                            taskItem(u"HistricodeMovimentaodosBensPatrimoniais1",
                                     u"&Histórico de Movimentação dos Bens Patrimoniais", u"histmov"),
                            taskItem(u"HistricodeReavaliaes1", u"Histórico de Reavaliações", u"histreaval"),
                            taskItem(u"HistricodeAlteraodeChapa1", u"Histórico de Alteração de Chapa", u"histchapa"),
                            separator(),
                            taskItem(u"RelaodeNmerosDisponiveis1", u"Relação de Números Disponiveis", u"numeros"),
                            taskItem(u"EtiquetasdePlaqueta1", u"Etiquetas de Plaqueta", u"etiquetas"),
                        }),
                subMenu(u"Parmetros1", u"&Parâmetros",
                        {
                            subMenu(u"Sistema1", u"&Sistema",
                                    {
                                        taskItem(u"CordoFoco1", u"&Cor do Foco", u"corfoco"),
                                        taskItem(u"Indices1", u"&Índices", u"indices"),
                                    }),
                        }),
                subMenu(
                    u"Utilitrios1", u"Utilitários",
                    {
                        commandItem(u"AtuCad", u"Atualizar Cadastros (Exercício Anterior)", &W::AtuCadClick),
                        separator(),
                        taskItem(u"AcertarRegistroComBasenoAnoAnterior1", u"Acertar Registro Com Base no Ano Anterior",
                                 u"acertar"),
                        separator(),
                        taskItem(u"DepreciacaoMensal1", u"&Depreciação Mensal e Evolução do Imobilizado",
                                 u"depreciacao"),
                        taskItem(u"IntegridadedoLog1", u"Integridade do Log", u"integridade"),
                        taskItem(u"EncerramentodoExercicio1", u"Encerramento do Exercício", u"encerramento"),
                        taskItem(u"Inventario1", u"Inventário", u"inventario"),
                        separator(),
                        commandItem(u"Visualizarem800x6001", u"Visualizar em 800x600", &W::Visualizarem800x6001Click),
                    }),
                commandItem(u"MenuItem3", u"&Sair     ", &W::Sair),
            }),
        subMenu(u"pop", u"",
                {
                    subMenu(u"popPatrimonio", u"Patrimônio",
                            {
                                taskItem(u"popGrupos", u"Grupos", u"grupos"),
                                taskItem(u"popBens", u"Bens Patrimoniais", u"bens"),
                                taskItem(u"popMovimentacao", u"Movimentação", u"movimentacao"),
                                taskItem(u"popReavaliacao", u"Lançar Depreciação Geral", u"reavaliacao"),
                                taskItem(u"popFicha", u"Imprime Ficha de Cadastro de Bem Patrimonial", u"ficha"),
                                taskItem(u"popRequisicoes", u"Cadastra pelas Requisições do Módulo Compras",
                                         u"requisicoes"),
                            }),
                    subMenu(u"popCadastros", u"Cadastros Auxiliares",
                            {
                                taskItem(u"popUnidades", u"Unidades", u"unidades"),
                                taskItem(u"popSetores", u"&Setores / SubUnidades", u"subunidades"),
                                taskItem(u"popTiposBens", u"Tipos de Bens", u"tiposbens"),
                                taskItem(u"popSituacoes", u"Situações de Bens", u"situacoes"),
                                taskItem(u"popFornecedores", u"Fornecedores", u"fornecedores"),
                                taskItem(u"popTiposBaixa", u"Tipos de Baixa", u"tiposbaixa"),
                            }),
                    subMenu(u"popRelatorios", u"Relatórios",
                            {
                                taskItem(u"popRelacao", u"Relação de Bens Patrimoniais", u"relacao"),
                                separator(),
                                taskItem(u"popTotalizacao", u"Totalização Anual", u"totalanual"),
                                taskItem(u"popTermo", u"Termo de Responsabilidade", u"termo"),
                                taskItem(u"popHistMov", u"Histórico de Movimentação dos Bens Patrimoniais", u"histmov"),
                            }),
                    separator(),
                    commandItem(u"popSair", u"Sair do Sistema", &W::Sair),
                }),
    };
    return table;
}

void TFrmPrincipal_Patrimonio::addMenuEntries(QWidget *menu, const std::vector<MenuEntry> &entries)
{
    for (const MenuEntry &e : entries) {
        // A nameless entry is a separator, one with sub-entries is a sub-menu filled by recursion,
        // and anything else is a leaf action.
        if (e.name.isEmpty()) {
            auto *line = new QAction(menu);
            line->setSeparator(true);
            menu->addAction(line);
        } else if (!e.entries.empty()) {
            auto *sub = new QMenu(e.caption, menu);
            sub->setObjectName(e.name);
            menu->addAction(sub->menuAction());
            addMenuEntries(sub, e.entries);
        } else {
            auto *item = new QAction(e.caption, menu);
            item->setObjectName(e.name);
            // Command items carry an empty task, so available() never disables them on their own.
            item->setProperty("task", e.task);
            menu->addAction(item);
            connect(item, &QAction::triggered, this, [this, task = e.task, handler = e.handler] {
                // A handler takes precedence over a task; either runs inside guarded so an error
                // is reported instead of leaving the slot.
                guarded([&] { handler ? (this->*handler)() : openTask(task); });
            });
            // Only leaf actions join navigation; sub-menus and separators are never switched off.
            m_navigation.append(item);
        }
    }
}

void TFrmPrincipal_Patrimonio::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(menuTable().at(0).name);
    bar->setStyleSheet(u"QMenu::item:selected { background: #008080; color: white; } "
                       "QMenuBar::item:selected { background: #008080; color: white; }"_s);
    addMenuEntries(bar, menuTable().at(0).entries);
}

void TFrmPrincipal_Patrimonio::buildPopup()
{
    m_pop = new QMenu(this);
    m_pop->setObjectName(menuTable().at(1).name);
    m_pop->setStyleSheet(u"QMenu::item:selected { background: #008080; color: white; }"_s);
    addMenuEntries(m_pop, menuTable().at(1).entries);

    // A right click anywhere in the window raises customContextMenuRequested, and the pop-up menu
    // opens at that point.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_pop->popup(mapToGlobal(pos)); });
}

// ---- handlers -----------------------------------------------------------------------

void TFrmPrincipal_Patrimonio::SpeedButton14Click()
{
    // With no framed task, or a hidden one, the close button leaves the program; otherwise it
    // closes only that task.
    if (!m_task || !m_task->isVisible()) {
        Sair();
        return;
    }
    destroyFramed();
    Titulo->setText(kTitle);
    SpeedButton14->show();
    // The shortcut bar is shown again after a task is closed, even if the user had hidden it.
    SpeedButton12Click();
}

void TFrmPrincipal_Patrimonio::SpeedButton12Click()
{
    RzGroupBar1->show();
    SpeedButton13->show();
    SpeedButton12->hide();
}

void TFrmPrincipal_Patrimonio::SpeedButton13Click()
{
    RzGroupBar1->hide();
    SpeedButton13->hide();
    SpeedButton12->show();
}

void TFrmPrincipal_Patrimonio::SpeedButton7Click()
{
    m_calculator.open(this);
}

void TFrmPrincipal_Patrimonio::Visualizarem800x6001Click()
{
    showNormal();
    resize(800, 600);
    // Lets the new geometry take effect before the handler returns.
    QCoreApplication::processEvents();
}

void TFrmPrincipal_Patrimonio::AtuCadClick()
{
    if (!dmLog)
        throw AppError(u"O banco de dados de LOG não está disponível."_s);
    yearend::AtuCad(m_dm.Conexao, m_dm.ConexaoAnt, *dmLog, Session::userName(), this);
}

void TFrmPrincipal_Patrimonio::Sair()
{
    // the loop ends when it next gets control; destroying the window writes the exit entry
    Session::requestTermination();
}

void TFrmPrincipal_Patrimonio::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The bar is null before buildShortcutBar runs, so activation changes during construction are
    // ignored.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && RzGroupBar1)
        RzGroupBar1->update(); // the bar redraws its groups
}

void TFrmPrincipal_Patrimonio::FormCreate()
{
    // Termination is only requested, so the steps below still run until the event loop next gets
    // control.
    if (!Session::launchArgumentOk()) {
        dialogs::message(u"Este programa só pode ser executado pelo Módulo Principal !"_s, u"Atenção"_s,
                         dialogs::Icon::Error);
        Session::requestTermination();
    }
    m_panels[2]->setText(u"Usuário: "_s + Session::userName());

    const QString corfoco = Session::programFile(u"corfoco.ini"_s);
    // Only an existing corfoco.ini is touched: an empty "ind" key in section "indice" is filled
    // with "GC" and the file saved; a missing file is not created.
    if (QFileInfo::exists(corfoco)) {
        IniFile ini(corfoco);
        if (ini.value(u"indice"_s, u"ind"_s).trimmed().isEmpty()) {
            ini.setValue(u"indice"_s, u"ind"_s, u"GC"_s);
            ini.save();
        }
    }

    // A failure to connect throws, and because FormCreate runs inside guarded the log steps below
    // are skipped.
    m_dm.Conexao.open();

    const KedoConfig config = KedoConfig::read();
    // On failure the message quoted here is followed, after a carriage return, by the log's own
    // description of the problem when it gives one.
    if (!m_log.prepare(config.servidor, config.logFolder(), config.dll)) {
        // the log's own words on what is wrong and where follow the message
        const QString problem = m_log.problem();
        dialogs::message(u"Problemas ao criar Banco de Dados de Log. O sistema será encerrado.\r"
                         "Entre em Contato com o Suporte Técnico"_s
                             + (problem.isEmpty() ? QString() : u'\r' + problem),
                         u"Atenção"_s, dialogs::Icon::Warning);
        Session::requestTermination();
    }
    // The entry written here pairs with the exit entry written by the destructor.
    m_log.useForKeyLookups(m_dm.Conexao);
    m_log.message(Session::userName(), u"ENTROU - MÓDULO PATRIMONIO"_s, kLogActionMessage);
}

void TFrmPrincipal_Patrimonio::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window;
    // only shows made by the program refresh the title and panels.
    if (!event->spontaneous())
        guarded([this] { FormShow(); });
}

void TFrmPrincipal_Patrimonio::FormShow()
{
    // cdsCliente: opened, read and closed again
    db::Query cliente(m_dm.Conexao, u"SELECT * FROM CADCLI"_s);
    cliente.execute();
    const bool hasRow = cliente.next();
    // Only the first row of CADCLI is read; with an empty table the year panel shows just "Ano "
    // and the entity panel is empty.
    const QVariant mexer = hasRow ? cliente.value(u"MEXER"_s) : QVariant();
    const QString entity = hasRow ? cliente.value(u"CLNT1"_s).toString() : QString();
    cliente.close();

    // On this platform the program file is the executable itself.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    if (program.exists()) {
        const QDateTime modified = program.lastModified();
        // The caption shows the executable's last modification as a short Brazilian date and
        // HH:mm:ss time, then the session version.
        setWindowTitle(u"KEDO 8.0 - MÓDULO PATRIMÔNIO - Atualizado dia "_s
                       + brazil().toString(modified.date(), QLocale::ShortFormat) + u' '
                       + modified.time().toString(u"HH:mm:ss"_s) + u" Versão : "_s + Session::version());
    }
    // Panel 0 gets the year, 1 today's long Brazilian date, 3 the entity and 4 the version; panel
    // 2 already got the user name in FormCreate.
    m_panels[0]->setText(u"Ano "_s + (mexer.isNull() ? QString() : mexer.toString()));
    m_panels[1]->setText(brazil().toString(QDate::currentDate(), QLocale::LongFormat));
    m_panels[3]->setText(entity);
    m_panels[4]->setText(u"Versão : "_s + Session::version());
}

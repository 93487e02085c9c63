// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "ImpBens.h"

#include "AppError.h"
#include "ErrorReport.h"
#include "Tdm.h"
#include "UserLayout.h"
#include "dialogs/DialogService.h"
#include "funcoes.h"
#include "report/PreviewWindow.h"
#include "report/Report.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// paper() compares the combo's current text with kCard, so these strings are also the values it
// chooses by.
const QString kPlain = u"PAPEL BRANCO"_s;
const QString kCard = u"PAPEL TAMANHO FICHA (10 x 13)"_s;

// The width follows the character count: 3 gives 3 * 11 + 16 = 49 pixels and 6 gives 82.
QLineEdit *edit(const QString &name, int maxLength, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setFixedWidth(maxLength * 11 + 16);
    return e;
}

} // namespace

// Both layouts start as the built-in ones. The given group and plate fill both ends of the range,
// so by default the range covers exactly one asset.
TFrmImpBens::TFrmImpBens(QWidget *parent, const QString &natur, const QString &chapa)
    : QDialog(parent)
    , m_ficha(dm->Conexao)
    , m_plain(UserLayout::builtIn(LayoutMembers::patPrint()))
    , m_card(UserLayout::builtIn(LayoutMembers::pa2Print()))
{
    setObjectName(u"FrmImpBens"_s);
    setWindowTitle(u"Impressão de Ficha Cadastral"_s);
    // The dialog is not deleted on close, so its owner decides its lifetime.
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildUi();
    Edit1->setText(natur);
    Edit2->setText(natur);
    chapa1->setText(chapa);
    chapa2->setText(chapa);
}

TFrmImpBens::~TFrmImpBens()
{
    m_ficha.close();
}

void TFrmImpBens::buildUi()
{
    auto *paperBox = new QGroupBox(u"Tipo de Papel"_s, this);
    ComboBox1 = new QComboBox(paperBox);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->addItems({kPlain, kCard});
    // No paper is preselected. With no item chosen the current text differs from kCard, so paper()
    // answers Plain.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setAccessibleName(u"Tipo de Papel"_s);
    (new QVBoxLayout(paperBox))->addWidget(ComboBox1);

    auto *rangeBox = new QGroupBox(u" Chapa "_s, this);
    auto *grid = new QGridLayout(rangeBox);
    Edit1 = edit(u"Edit1"_s, 3, rangeBox);
    chapa1 = edit(u"chapa1"_s, 6, rangeBox);
    Edit2 = edit(u"Edit2"_s, 3, rangeBox);
    chapa2 = edit(u"chapa2"_s, 6, rangeBox);
    auto *de = new QLabel(u"&De"_s, rangeBox);
    de->setBuddy(Edit1);
    auto *ate = new QLabel(u"A&té"_s, rangeBox);
    ate->setBuddy(Edit2);
    Edit1->setAccessibleName(u"Grupo inicial"_s);
    chapa1->setAccessibleName(u"Chapa inicial"_s);
    Edit2->setAccessibleName(u"Grupo final"_s);
    chapa2->setAccessibleName(u"Chapa final"_s);
    grid->addWidget(de, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(u"/"_s, rangeBox), 0, 2);
    grid->addWidget(chapa1, 0, 3);
    grid->addWidget(ate, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(new QLabel(u"/"_s, rangeBox), 1, 2);
    grid->addWidget(chapa2, 1, 3);

    btnLayout = new QPushButton(u"&Layout"_s, this);
    btnLayout->setObjectName(u"btnLayout"_s);
    btnOK = new QPushButton(u"&OK"_s, this);
    btnOK->setObjectName(u"btnOK"_s);
    btnCancelar = new QPushButton(u"&Cancelar"_s, this);
    btnCancelar->setObjectName(u"btnCancelar"_s);
    // With auto-default off, Enter pressed in a field does not click a button. The event filter
    // turns it into a move to the next field instead.
    btnOK->setAutoDefault(false);
    btnCancelar->setAutoDefault(false);
    btnLayout->setAutoDefault(false);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    // Adds one menu action bound to a member slot and gives it the object name used to find it.
    const auto item = [this](const QString &name, const QString &text, void (TFrmImpBens::*slot)()) {
        QAction *a = PopupMenu1->addAction(text, this, slot);
        a->setObjectName(name);
    };
    item(u"AlterarBranco"_s, u"&Alterar Layout PAPEL BRANCO"_s, &TFrmImpBens::AlterarBrancoClick);
    item(u"AlterarFicha"_s, u"Alterar Layout PAPEL TAMANHO FICHA (10x13)"_s, &TFrmImpBens::AlterarFichaClick);
    PopupMenu1->addSeparator();
    item(u"RestaurarBranco"_s, u"&Restaurar Layout Padrão PAPEL BRANCO"_s, &TFrmImpBens::RestaurarBrancoClick);
    item(u"RestaurarFicha"_s, u"&Restaurar Layout Padrão PAPEL TAMANHO FICHA (10x13)"_s,
         &TFrmImpBens::RestaurarFichaClick);

    // Opens the layout menu at the button's bottom-right corner, in global coordinates.
    connect(btnLayout, &QPushButton::clicked, this,
            [this] { PopupMenu1->popup(btnLayout->mapToGlobal(QPoint(btnLayout->width(), btnLayout->height()))); });
    connect(btnOK, &QPushButton::clicked, this, &TFrmImpBens::btnOKClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TFrmImpBens::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnLayout);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancelar);
    auto *box = new QVBoxLayout(this);
    box->addWidget(paperBox);
    box->addWidget(rangeBox);
    box->addLayout(buttons);
    setLayout(box);

    // The combo takes part only in the key handling. The four edits also get the zero-padding on
    // focus out.
    for (QWidget *w : std::initializer_list<QWidget *>{ComboBox1, Edit1, chapa1, Edit2, chapa2})
        w->installEventFilter(this);
    setTabOrder(ComboBox1, Edit1);
    setTabOrder(Edit1, chapa1);
    setTabOrder(chapa1, Edit2);
    setTabOrder(Edit2, chapa2);
    setTabOrder(chapa2, btnOK);
}

// Return, Enter and Down move to the next field and Up to the previous one, and these key presses
// are consumed. A focus-out pads a group field to 3 digits and a plate field to 6, then still
// passes the event on.
bool TFrmImpBens::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == Edit1 || watched == Edit2)
            fieldExit(static_cast<QLineEdit *>(watched), 3);
        else if (watched == chapa1 || watched == chapa2)
            fieldExit(static_cast<QLineEdit *>(watched), 6);
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmImpBens::fieldExit(QLineEdit *e, int digits)
{
    // Blank fields stay blank. m_exiting blocks a nested call while one is running, such as one
    // raised by the focus changes that reporting an error and refocusing cause.
    if (m_exiting || e->text().trimmed().isEmpty())
        return;
    m_exiting = true;
    try {
        // A refusal is thrown as AppError before setText runs, so the field keeps the text as
        // typed.
        e->setText(zeroPad(e->text(), digits));
    } catch (const AppError &error) {
        reportError(error); // the conversion's refusal; the field keeps the focus
        e->setFocus();
        e->selectAll();
    }
    m_exiting = false;
}

FichaCadastral::Paper TFrmImpBens::paper() const
{
    return ComboBox1->currentText() == kCard ? FichaCadastral::Paper::Card : FichaCadastral::Paper::Plain;
}

// The range is read from the fields as they stand. An empty selection only shows the notice.
// Otherwise both layouts are refreshed, the report is built for the chosen paper, and the preview
// is made from its pages before the rows are closed.
void TFrmImpBens::btnOKClick()
{
    guarded([this] {
        if (!m_ficha.open(Edit1->text(), chapa1->text(), Edit2->text(), chapa2->text())) {
            dialogs::message(u"Não existem Bens a serem impressos nesse intervalo!"_s, u"Atenção"_s,
                             dialogs::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton, this);
            return;
        }
        const bool card = paper() == FichaCadastral::Paper::Card;
        // a saved layout file replaces the one in use here
        m_plain = UserLayout::forPrinting(LayoutMembers::patPrint(), m_plain, this);
        m_card = UserLayout::forPrinting(LayoutMembers::pa2Print(), m_card, this);
        std::unique_ptr<report::Report> r = m_ficha.report(card ? m_card : m_plain);
        report::PreviewWindow preview(r->pages(), windowTitle(), this);
        // The rows are closed before the modal preview runs, so the selection is not held open
        // while it is shown.
        m_ficha.close();
        dialogs::DialogService::instance().exec(&preview);
    });
    // Repeated outside guarded, so the rows are also closed after the early return and whenever
    // the lambda does not reach its own close.
    m_ficha.close();
}

void TFrmImpBens::AlterarBrancoClick()
{
    guarded([this] { UserLayout::alter(LayoutMembers::patPrint(), m_plain, this); });
}

void TFrmImpBens::AlterarFichaClick()
{
    guarded([this] { UserLayout::alter(LayoutMembers::pa2Print(), m_card, this); });
}

void TFrmImpBens::RestaurarBrancoClick()
{
    restoreLayout(true);
}

void TFrmImpBens::RestaurarFichaClick()
{
    restoreLayout(false);
}

// restored stays false unless UserLayout::restore returns true inside guarded. Only then is the
// member reset to the built-in layout and, for a member that asks for it, the screen closed.
void TFrmImpBens::restoreLayout(bool plain)
{
    const LayoutMember &m = plain ? LayoutMembers::patPrint() : LayoutMembers::pa2Print();
    bool restored = false;
    guarded([&] { restored = UserLayout::restore(m, this); });
    if (!restored)
        return;
    (plain ? m_plain : m_card) = UserLayout::builtIn(m);
    if (m.closesScreen)
        reject();
}

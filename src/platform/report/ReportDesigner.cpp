// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "ReportDesigner.h"

#include "DesignCanvas.h"
#include "PrinterFonts.h"
#include "dialogs/DialogService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// The key is kept as item data and matched against PageSetup::paper; the caption is what the box
// shows.
struct PaperChoice
{
    const char *key;
    const char *caption;
};
// "Custom" must stay last: showSelection falls back to the last item for a paper it does not know.
const PaperChoice kPapers[] = {{"Letter", "Carta (215,9 x 279,4 mm)"},
                               {"A4", "A4 (210 x 297 mm)"},
                               {"Legal", "Ofício (215,9 x 355,6 mm)"},
                               {"Card", "Ficha (100 x 130 mm)"},
                               {"Custom", "Personalizado"}};

QDoubleSpinBox *millimetres(const QString &name, QWidget *parent)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setDecimals(1);
    s->setRange(0, 1000);
    s->setSingleStep(0.5);
    s->setSuffix(u" mm"_s);
    // With keyboard tracking off, a typed value emits valueChanged once, when editing ends, rather
    // than for every keystroke.
    s->setKeyboardTracking(false);
    return s;
}

} // namespace

ReportDesigner::ReportDesigner(Layout layout, QWidget *parent)
    : QDialog(parent)
    , m_doc(new DesignDocument(std::move(layout), this))
{
    setObjectName(u"ReportDesigner"_s);
    setWindowTitle(u"Desenho do Relatório - "_s + m_doc->layout().name);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);

    m_canvas = new DesignCanvas(*m_doc, this);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"designScroll"_s);
    scroll->setWidget(m_canvas);
    // The canvas keeps its own size, and the scroll area scrolls over it instead of resizing it.
    scroll->setWidgetResizable(false);

    auto *split = new QSplitter(this);
    split->addWidget(scroll);
    split->addWidget(buildPanel());
    // Extra width goes to the canvas, not to the property panel.
    split->setStretchFactor(0, 1);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // Must come after the QVBoxLayout is created, because buildMenus installs the bar through
    // layout()->setMenuBar.
    buildMenus();
    split->setContentsMargins(4, 4, 4, 4);
    box->addWidget(split);

    connect(m_canvas, &DesignCanvas::selectionChanged, this, &ReportDesigner::showSelection);
    // Undo and redo change the document without changing the selection, so the panel is refreshed
    // on document changes as well.
    connect(m_doc, &DesignDocument::changed, this, &ReportDesigner::showSelection);
    showSelection();
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::buildMenus()
{
    auto *bar = new QMenuBar(this);
    bar->setObjectName(u"menuBar"_s);
    layout()->setMenuBar(bar);

    m_file = bar->addMenu(u"&Arquivo"_s);
    m_file->setObjectName(u"menuFile"_s);
    m_save = m_file->addAction(u"&Salvar"_s, this, &ReportDesigner::save);
    m_save->setObjectName(u"actSave"_s);
    m_save->setShortcut(QKeySequence::Save);
    // Actions added to the dialog itself keep their shortcut working when hideMenus hides the
    // menu.
    addAction(m_save); // the shortcut works with the menu hidden
    m_file->addSeparator();
    m_file->addAction(u"&Fechar"_s, this, &ReportDesigner::reject)->setObjectName(u"actClose"_s);

    m_edit = bar->addMenu(u"&Editar"_s);
    m_edit->setObjectName(u"menuEdit"_s);
    // The undo stack keeps the enabled state and the text of these actions up to date.
    QAction *undo = m_doc->undoStack().createUndoAction(this, u"&Desfazer"_s);
    undo->setObjectName(u"actUndo"_s);
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_doc->undoStack().createRedoAction(this, u"&Refazer"_s);
    redo->setObjectName(u"actRedo"_s);
    redo->setShortcut(QKeySequence::Redo);
    m_edit->addAction(undo);
    m_edit->addAction(redo);
    addAction(undo);
    addAction(redo);

    m_help = bar->addMenu(u"Aj&uda"_s);
    m_help->setObjectName(u"menuHelp"_s);
    m_help->addAction(u"&Como usar"_s, this, [this] {
        dialogs::message(u"Clique num elemento para selecioná-lo; arraste-o para movê-lo ou arraste o "
                         "canto inferior direito para mudar seu tamanho. Fonte, tamanho, visibilidade "
                         "e papel ficam no painel à direita. O botão direito do mouse oferece a "
                         "opção Visível."_s,
                         u"Desenho do Relatório"_s, dialogs::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton,
                         this);
    });
}

QWidget *ReportDesigner::buildPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(u"propertyPanel"_s);
    auto *box = new QVBoxLayout(panel);

    auto *elementBox = new QGroupBox(u"Elemento"_s, panel);
    auto *form = new QFormLayout(elementBox);
    m_name = new QLabel(elementBox);
    m_name->setObjectName(u"lblElement"_s);
    form->addRow(u"Nome:"_s, m_name);
    m_left = millimetres(u"edtLeft"_s, elementBox);
    m_top = millimetres(u"edtTop"_s, elementBox);
    m_width = millimetres(u"edtWidth"_s, elementBox);
    m_height = millimetres(u"edtHeight"_s, elementBox);
    form->addRow(u"&Esquerda:"_s, m_left);
    form->addRow(u"&Topo:"_s, m_top);
    form->addRow(u"&Largura:"_s, m_width);
    form->addRow(u"&Altura:"_s, m_height);
    m_fontName = new QComboBox(elementBox);
    m_fontName->setObjectName(u"cbFontName"_s);
    m_fontName->setEditable(true);
    // Printer font names come first, then the installed families; the box is editable, so any
    // other name can be typed.
    m_fontName->addItems(PrinterFonts::printerFontNames());
    m_fontName->addItems(QFontDatabase::families());
    form->addRow(u"&Fonte:"_s, m_fontName);
    m_fontSize = new QDoubleSpinBox(elementBox);
    m_fontSize->setObjectName(u"edtFontSize"_s);
    m_fontSize->setRange(4, 72);
    m_fontSize->setDecimals(1);
    m_fontSize->setKeyboardTracking(false);
    form->addRow(u"Ta&manho:"_s, m_fontSize);
    m_bold = new QCheckBox(u"&Negrito"_s, elementBox);
    m_bold->setObjectName(u"chkBold"_s);
    m_italic = new QCheckBox(u"&Itálico"_s, elementBox);
    m_italic->setObjectName(u"chkItalic"_s);
    m_underline = new QCheckBox(u"&Sublinhado"_s, elementBox);
    m_underline->setObjectName(u"chkUnderline"_s);
    m_visible = new QCheckBox(u"&Visível"_s, elementBox);
    m_visible->setObjectName(u"chkVisible"_s);
    for (QCheckBox *c : {m_bold, m_italic, m_underline, m_visible})
        form->addRow(QString(), c);
    box->addWidget(elementBox);

    auto *pageBox = new QGroupBox(u"Papel"_s, panel);
    auto *pageForm = new QFormLayout(pageBox);
    m_paper = new QComboBox(pageBox);
    m_paper->setObjectName(u"cbPaper"_s);
    for (const PaperChoice &c : kPapers)
        m_paper->addItem(QString::fromUtf8(c.caption), QString::fromLatin1(c.key));
    pageForm->addRow(u"&Papel:"_s, m_paper);
    m_landscape = new QCheckBox(u"&Paisagem"_s, pageBox);
    m_landscape->setObjectName(u"chkLandscape"_s);
    pageForm->addRow(QString(), m_landscape);
    box->addWidget(pageBox);
    box->addStretch();

    // Connected only after every widget exists; the values themselves are filled later by
    // showSelection.
    for (QDoubleSpinBox *s : {m_left, m_top, m_width, m_height})
        connect(s, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyGeometry);
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyFont);
    connect(m_fontName, &QComboBox::currentTextChanged, this, &ReportDesigner::applyFont);
    for (QCheckBox *c : {m_bold, m_italic, m_underline})
        connect(c, &QCheckBox::toggled, this, &ReportDesigner::applyFont);
    connect(m_visible, &QCheckBox::toggled, this, &ReportDesigner::applyVisible);
    connect(m_paper, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyPage);
    connect(m_landscape, &QCheckBox::toggled, this, &ReportDesigner::applyPage);
    return panel;
}

void ReportDesigner::showSelection()
{
    // While this flag is set, the apply* slots ignore the signals raised by the setters below;
    // without it, showing a selection would write the same values back into the document as edits.
    m_updating = true;
    const Element *e = m_doc->element(m_canvas->selected());
    // The paper fields stay enabled, because the page can be edited with nothing selected.
    for (QWidget *w : std::initializer_list<QWidget *>{m_left, m_top, m_width, m_height, m_fontName, m_fontSize, m_bold,
                                                       m_italic, m_underline, m_visible})
        w->setEnabled(e != nullptr);
    if (e) {
        m_name->setText(e->name);
        m_left->setValue(e->left);
        m_top->setValue(e->top);
        m_width->setValue(e->width);
        m_height->setValue(e->height);
        m_fontName->setCurrentText(e->font.name);
        m_fontSize->setValue(e->font.size);
        m_bold->setChecked(e->font.bold);
        m_italic->setChecked(e->font.italic);
        m_underline->setChecked(e->font.underline);
        m_visible->setChecked(e->visible);
    } else {
        // With no selection, the other fields keep their previous values but are disabled.
        m_name->clear();
    }
    const PageSetup &p = m_doc->layout().page;
    // MatchFixedString compares without case, so "a4" finds the A4 item; a key not found selects
    // the last item, "Custom".
    const int paper = m_paper->findData(p.paper, Qt::UserRole, Qt::MatchFixedString);
    m_paper->setCurrentIndex(paper >= 0 ? paper : m_paper->count() - 1);
    m_landscape->setChecked(p.landscape);
    m_updating = false;
}

void ReportDesigner::applyGeometry()
{
    if (m_updating)
        return;
    // The four fields are sent together as one rectangle, in millimetres.
    m_doc->moveElement(m_canvas->selected(),
                       QRectF(m_left->value(), m_top->value(), m_width->value(), m_height->value()));
}

void ReportDesigner::applyFont()
{
    const Element *e = m_doc->element(m_canvas->selected());
    if (m_updating || !e)
        return;
    // Starts from the element's current font, so fields of Font that the panel does not edit are
    // kept.
    Font f = e->font;
    f.name = m_fontName->currentText().trimmed();
    // An emptied font box changes nothing, so the element keeps its font while the name is being
    // retyped.
    if (f.name.isEmpty())
        return;
    f.size = m_fontSize->value();
    f.bold = m_bold->isChecked();
    f.italic = m_italic->isChecked();
    f.underline = m_underline->isChecked();
    m_doc->setFont(m_canvas->selected(), f);
}

void ReportDesigner::applyVisible(bool on)
{
    if (!m_updating)
        m_doc->setVisible(m_canvas->selected(), on);
}

void ReportDesigner::applyPage()
{
    if (m_updating)
        return;
    PageSetup p = m_doc->layout().page;
    const QString paper = m_paper->currentData().toString();
    // A custom paper keeps its own size and only swaps width and height when the orientation
    // changes: 100 x 130 becomes 130 x 100.
    if (paper == u"Custom"_s) {
        if (p.landscape != m_landscape->isChecked()) {
            std::swap(p.width, p.height);
            p.landscape = m_landscape->isChecked();
        }
        p.paper = paper;
    } else {
        // The other papers take their size from setPaper for the chosen key and orientation.
        p.setPaper(paper, m_landscape->isChecked());
    }
    m_doc->setPage(p);
}

// Unknown names are ignored; only the menu titles are hidden, and shortcuts added to the dialog
// still work.
void ReportDesigner::hideMenus(const QStringList &names)
{
    for (const QString &n : names)
        if (QMenu *m = menu(n))
            m->menuAction()->setVisible(false);
}

QMenu *ReportDesigner::menu(const QString &name) const
{
    if (name.compare(u"File"_s, Qt::CaseInsensitive) == 0)
        return m_file;
    if (name.compare(u"Edit"_s, Qt::CaseInsensitive) == 0)
        return m_edit;
    if (name.compare(u"Help"_s, Qt::CaseInsensitive) == 0)
        return m_help;
    return nullptr;
}

bool ReportDesigner::save()
{
    QString why;
    // On failure, the message shows the file name and the reason given by the document, and the
    // dialog stays open.
    if (!m_doc->save(&why)) {
        dialogs::error(u"Não foi possível gravar o layout em "_s + m_doc->fileName() + u":\r"_s + why, this);
        return false;
    }
    // Emitted only after a successful write.
    emit saved(m_doc->layout());
    return true;
}

void ReportDesigner::reject()
{
    if (m_doc->isModified()) {
        const auto answer = dialogs::message(
            u"O layout foi alterado. Deseja salvar as alterações?"_s, u"Desenho do Relatório"_s,
            dialogs::Icon::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, this);
        // Cancel, or a Yes whose save fails, keeps the designer open; No closes it without saving.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !save()))
            return;
    }
    QDialog::reject();
}

} // namespace report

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

namespace report {

namespace {

struct PaperChoice
{
    const char *key;
    const char *caption;
};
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
    s->setSuffix(QStringLiteral(" mm"));
    s->setKeyboardTracking(false);
    return s;
}

} // namespace

ReportDesigner::ReportDesigner(Layout layout, QWidget *parent)
    : QDialog(parent)
    , m_doc(new DesignDocument(std::move(layout), this))
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(QStringLiteral("Desenho do Relatório - ") + m_doc->layout().name);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);

    m_canvas = new DesignCanvas(*m_doc, this);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("designScroll"));
    scroll->setWidget(m_canvas);
    scroll->setWidgetResizable(false);

    auto *split = new QSplitter(this);
    split->addWidget(scroll);
    split->addWidget(buildPanel());
    split->setStretchFactor(0, 1);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    buildMenus();
    split->setContentsMargins(4, 4, 4, 4);
    box->addWidget(split);

    connect(m_canvas, &DesignCanvas::selectionChanged, this, &ReportDesigner::showSelection);
    connect(m_doc, &DesignDocument::changed, this, &ReportDesigner::showSelection);
    showSelection();
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::buildMenus()
{
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    layout()->setMenuBar(bar);

    m_file = bar->addMenu(QStringLiteral("&Arquivo"));
    m_file->setObjectName(QStringLiteral("menuFile"));
    m_save = m_file->addAction(QStringLiteral("&Salvar"), this, &ReportDesigner::save);
    m_save->setObjectName(QStringLiteral("actSave"));
    m_save->setShortcut(QKeySequence::Save);
    addAction(m_save); // the shortcut works with the menu hidden
    m_file->addSeparator();
    m_file->addAction(QStringLiteral("&Fechar"), this, &ReportDesigner::reject)->setObjectName(QStringLiteral("actClose"));

    m_edit = bar->addMenu(QStringLiteral("&Editar"));
    m_edit->setObjectName(QStringLiteral("menuEdit"));
    QAction *undo = m_doc->undoStack().createUndoAction(this, QStringLiteral("&Desfazer"));
    undo->setObjectName(QStringLiteral("actUndo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_doc->undoStack().createRedoAction(this, QStringLiteral("&Refazer"));
    redo->setObjectName(QStringLiteral("actRedo"));
    redo->setShortcut(QKeySequence::Redo);
    m_edit->addAction(undo);
    m_edit->addAction(redo);
    addAction(undo);
    addAction(redo);

    m_help = bar->addMenu(QStringLiteral("Aj&uda"));
    m_help->setObjectName(QStringLiteral("menuHelp"));
    m_help->addAction(QStringLiteral("&Como usar"), this, [this] {
        dialogs::message(QStringLiteral("Clique num elemento para selecioná-lo; arraste-o para movê-lo ou arraste o "
                                        "canto inferior direito para mudar seu tamanho. Fonte, tamanho, visibilidade "
                                        "e papel ficam no painel à direita. O botão direito do mouse oferece a "
                                        "opção Visível."),
                         QStringLiteral("Desenho do Relatório"), dialogs::Icon::Information, QMessageBox::Ok,
                         QMessageBox::NoButton, this);
    });
}

QWidget *ReportDesigner::buildPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("propertyPanel"));
    auto *box = new QVBoxLayout(panel);

    auto *elementBox = new QGroupBox(QStringLiteral("Elemento"), panel);
    auto *form = new QFormLayout(elementBox);
    m_name = new QLabel(elementBox);
    m_name->setObjectName(QStringLiteral("lblElement"));
    form->addRow(QStringLiteral("Nome:"), m_name);
    m_left = millimetres(QStringLiteral("edtLeft"), elementBox);
    m_top = millimetres(QStringLiteral("edtTop"), elementBox);
    m_width = millimetres(QStringLiteral("edtWidth"), elementBox);
    m_height = millimetres(QStringLiteral("edtHeight"), elementBox);
    form->addRow(QStringLiteral("&Esquerda:"), m_left);
    form->addRow(QStringLiteral("&Topo:"), m_top);
    form->addRow(QStringLiteral("&Largura:"), m_width);
    form->addRow(QStringLiteral("&Altura:"), m_height);
    m_fontName = new QComboBox(elementBox);
    m_fontName->setObjectName(QStringLiteral("cbFontName"));
    m_fontName->setEditable(true);
    m_fontName->addItems(PrinterFonts::printerFontNames());
    m_fontName->addItems(QFontDatabase::families());
    form->addRow(QStringLiteral("&Fonte:"), m_fontName);
    m_fontSize = new QDoubleSpinBox(elementBox);
    m_fontSize->setObjectName(QStringLiteral("edtFontSize"));
    m_fontSize->setRange(4, 72);
    m_fontSize->setDecimals(1);
    m_fontSize->setKeyboardTracking(false);
    form->addRow(QStringLiteral("Ta&manho:"), m_fontSize);
    m_bold = new QCheckBox(QStringLiteral("&Negrito"), elementBox);
    m_bold->setObjectName(QStringLiteral("chkBold"));
    m_italic = new QCheckBox(QStringLiteral("&Itálico"), elementBox);
    m_italic->setObjectName(QStringLiteral("chkItalic"));
    m_underline = new QCheckBox(QStringLiteral("&Sublinhado"), elementBox);
    m_underline->setObjectName(QStringLiteral("chkUnderline"));
    m_visible = new QCheckBox(QStringLiteral("&Visível"), elementBox);
    m_visible->setObjectName(QStringLiteral("chkVisible"));
    for (QCheckBox *c : {m_bold, m_italic, m_underline, m_visible})
        form->addRow(QString(), c);
    box->addWidget(elementBox);

    auto *pageBox = new QGroupBox(QStringLiteral("Papel"), panel);
    auto *pageForm = new QFormLayout(pageBox);
    m_paper = new QComboBox(pageBox);
    m_paper->setObjectName(QStringLiteral("cbPaper"));
    for (const PaperChoice &c : kPapers)
        m_paper->addItem(QString::fromUtf8(c.caption), QString::fromLatin1(c.key));
    pageForm->addRow(QStringLiteral("&Papel:"), m_paper);
    m_landscape = new QCheckBox(QStringLiteral("&Paisagem"), pageBox);
    m_landscape->setObjectName(QStringLiteral("chkLandscape"));
    pageForm->addRow(QString(), m_landscape);
    box->addWidget(pageBox);
    box->addStretch();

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
    m_updating = true;
    const Element *e = m_doc->element(m_canvas->selected());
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
        m_name->clear();
    }
    const PageSetup &p = m_doc->layout().page;
    const int paper = m_paper->findData(p.paper, Qt::UserRole, Qt::MatchFixedString);
    m_paper->setCurrentIndex(paper >= 0 ? paper : m_paper->count() - 1);
    m_landscape->setChecked(p.landscape);
    m_updating = false;
}

void ReportDesigner::applyGeometry()
{
    if (m_updating)
        return;
    m_doc->moveElement(m_canvas->selected(), QRectF(m_left->value(), m_top->value(), m_width->value(), m_height->value()));
}

void ReportDesigner::applyFont()
{
    const Element *e = m_doc->element(m_canvas->selected());
    if (m_updating || !e)
        return;
    Font f = e->font;
    f.name = m_fontName->currentText().trimmed();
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
    if (paper == QStringLiteral("Custom")) {
        if (p.landscape != m_landscape->isChecked()) {
            std::swap(p.width, p.height);
            p.landscape = m_landscape->isChecked();
        }
        p.paper = paper;
    } else {
        p.setPaper(paper, m_landscape->isChecked());
    }
    m_doc->setPage(p);
}

void ReportDesigner::hideMenus(const QStringList &names)
{
    for (const QString &n : names)
        if (QMenu *m = menu(n))
            m->menuAction()->setVisible(false);
}

QMenu *ReportDesigner::menu(const QString &name) const
{
    if (name.compare(QStringLiteral("File"), Qt::CaseInsensitive) == 0)
        return m_file;
    if (name.compare(QStringLiteral("Edit"), Qt::CaseInsensitive) == 0)
        return m_edit;
    if (name.compare(QStringLiteral("Help"), Qt::CaseInsensitive) == 0)
        return m_help;
    return nullptr;
}

bool ReportDesigner::save()
{
    QString why;
    if (!m_doc->save(&why)) {
        dialogs::error(QStringLiteral("Não foi possível gravar o layout em ") + m_doc->fileName() + QStringLiteral(":\r")
                           + why,
                       this);
        return false;
    }
    emit saved(m_doc->layout());
    return true;
}

void ReportDesigner::reject()
{
    if (m_doc->isModified()) {
        const auto answer = dialogs::message(QStringLiteral("O layout foi alterado. Deseja salvar as alterações?"),
                                             QStringLiteral("Desenho do Relatório"), dialogs::Icon::Question,
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
                                             this);
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !save()))
            return;
    }
    QDialog::reject();
}

} // namespace report

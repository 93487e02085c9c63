// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PreviewWindow.h"

#include "Output.h"
#include "PrinterFonts.h"
#include "dialogs/DialogService.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace report {

/// Paints one page at the preview's scale.
class PageView : public QWidget
{
public:
    explicit PageView(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"pageView"_s);
    }
    // The widget is sized to the page at the given scale plus a margin on each side; a null page
    // leaves only the margins. A4 at 3 px/mm gives 630 + 24 by 891 + 24 pixels.
    void show(const Page *page, double pixelsPerMm)
    {
        m_page = page;
        m_scale = pixelsPerMm;
        const QSizeF size = page ? page->size * pixelsPerMm : QSizeF(0, 0);
        setFixedSize(static_cast<int>(size.width()) + 2 * kMargin, static_cast<int>(size.height()) + 2 * kMargin);
        update();
    }
    static constexpr int kMargin = 12;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        if (!m_page)
            return;
        const QRectF paper(kMargin, kMargin, m_page->size.width() * m_scale, m_page->size.height() * m_scale);
        // A grey copy offset by 3 pixels under the white sheet draws its shadow.
        p.fillRect(paper.translated(3, 3), QColor(60, 60, 60));
        p.fillRect(paper, Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.translate(paper.topLeft());
        // paintPage works in layout units. Dividing pixels per millimetre by layout units per
        // millimetre (about 28.35) maps them to pixels, so 3.78 px/mm gives about 0.133.
        const double s = m_scale / mmToUnits(1.0);
        p.scale(s, s);
        paintPage(p, *m_page);
    }

private:
    const Page *m_page = nullptr;
    double m_scale = 1;
};

namespace {

// The tooltip doubles as the accessible name.
QToolButton *button(const QString &name, const QString &text, const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

PreviewWindow::PreviewWindow(PageList pages, const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_pages(std::move(pages))
{
    setObjectName(u"PreviewWindow"_s);
    setWindowTitle(title.isEmpty() ? u"Visualização de Impressão"_s : title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    auto *bar = new QHBoxLayout;
    QToolButton *printButton = button(u"btnPrint"_s, u"&Imprimir"_s, u"Imprimir"_s, this);
    QToolButton *pdfButton = button(u"btnPdf"_s, u"&PDF"_s, u"Exportar para PDF"_s, this);
    m_first = button(u"btnFirst"_s, u"|<"_s, u"Primeira página"_s, this);
    m_prior = button(u"btnPrior"_s, u"<"_s, u"Página anterior"_s, this);
    m_next = button(u"btnNext"_s, u">"_s, u"Próxima página"_s, this);
    m_last = button(u"btnLast"_s, u">|"_s, u"Última página"_s, this);
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(u"edtPage"_s);
    m_pageBox->setAccessibleName(u"Página"_s);
    // The range stays 1 to 1 when there are no pages.
    m_pageBox->setRange(1, std::max(1, pageCount()));
    m_pagesLabel = new QLabel(u"de %1"_s.arg(pageCount()), this);
    m_pagesLabel->setObjectName(u"lblPages"_s);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(u"cbZoom"_s);
    m_zoomBox->setAccessibleName(u"Zoom"_s);
    m_zoomBox->addItems({u"Largura da página"_s, u"Página inteira"_s, u"100%"_s});
    QToolButton *closeButton = button(u"btnClose"_s, u"&Fechar"_s, u"Fechar"_s, this);
    bar->addWidget(printButton);
    bar->addWidget(pdfButton);
    bar->addSpacing(12);
    bar->addWidget(m_first);
    bar->addWidget(m_prior);
    bar->addWidget(m_pageBox);
    bar->addWidget(m_pagesLabel);
    bar->addWidget(m_next);
    bar->addWidget(m_last);
    bar->addSpacing(12);
    bar->addWidget(m_zoomBox);
    bar->addStretch();
    bar->addWidget(closeButton);

    m_view = new PageView(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"pageScroll"_s);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setWidget(m_view);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *box = new QVBoxLayout(this);
    box->addLayout(bar);
    box->addWidget(m_scroll, 1);

    connect(printButton, &QToolButton::clicked, this, &PreviewWindow::print);
    connect(pdfButton, &QToolButton::clicked, this, &PreviewWindow::exportPdf);
    connect(closeButton, &QToolButton::clicked, this, &PreviewWindow::accept);
    connect(m_first, &QToolButton::clicked, this, [this] { setPage(1); });
    connect(m_prior, &QToolButton::clicked, this, [this] { setPage(m_current - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { setPage(m_current + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { setPage(pageCount()); });
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int p) { setPage(p); });
    // The index is cast straight to Zoom here and back in refresh(), so the items must stay in the
    // order of Zoom's values.
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, [this](int i) { setZoom(static_cast<Zoom>(i)); });
    resize(900, 700); // when it leaves the maximised state
    setWindowState(windowState() | Qt::WindowMaximized);
    refresh();
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::setPage(int page)
{
    // Requests outside the pages are clamped: with 5 pages, 7 gives 5 and 0 gives 1.
    const int p = std::clamp(page, 1, std::max(1, pageCount()));
    // Repeated requests are skipped; the spin box check still lets a page the box shows wrongly be
    // corrected.
    if (p == m_current && m_pageBox->value() == p)
        return;
    m_current = p;
    refresh();
    // Each new page is shown from its top.
    m_scroll->verticalScrollBar()->setValue(0);
}

void PreviewWindow::setZoom(Zoom z)
{
    m_zoom = z;
    refresh();
}

double PreviewWindow::scale() const
{
    if (m_pages.empty())
        return 1.0;
    // The scale is fitted to the current page, whose size may differ from the others.
    const QSizeF paper = m_pages[static_cast<size_t>(m_current - 1)].size;
    // The space for the paper excludes PageView's margins and a vertical scroll bar's width, so
    // fitting the width does not itself call for a horizontal scroll bar.
    const QSize area = m_scroll->maximumViewportSize()
        - QSize(2 * PageView::kMargin + m_scroll->verticalScrollBar()->sizeHint().width(), 2 * PageView::kMargin);
    switch (m_zoom) {
    case Zoom::PageWidth:
        // Pixels per millimetre, at least 0.5: an 800-pixel-wide area and Letter paper (215.9 mm)
        // give about 3.7.
        return std::max(0.5, area.width() / paper.width());
    case Zoom::WholePage:
        // The smaller of the two ratios makes the whole sheet fit, again no less than 0.5.
        return std::max(0.5, std::min(area.width() / paper.width(), area.height() / paper.height()));
    case Zoom::Actual:
        break;
    }
    // Actual size follows the screen's logical dpi: 96 dpi gives 96 / 25.4, about 3.78 pixels per
    // millimetre.
    return logicalDpiX() / kMmPerInch;
}

void PreviewWindow::refresh()
{
    const Page *page = m_pages.empty() ? nullptr : &m_pages[static_cast<size_t>(m_current - 1)];
    m_view->show(page, scale());
    // Blocks the box's signal so setting its value does not call setPage() back; the zoom box is
    // blocked the same way below.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(m_current);
    m_first->setEnabled(m_current > 1);
    m_prior->setEnabled(m_current > 1);
    m_next->setEnabled(m_current < pageCount());
    m_last->setEnabled(m_current < pageCount());
    const QSignalBlocker blockZoom(m_zoomBox);
    m_zoomBox->setCurrentIndex(static_cast<int>(m_zoom));
}

void PreviewWindow::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // The fitting zooms depend on the viewport, so each resize recomputes the scale.
    refresh();
}

void PreviewWindow::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_PageDown:
        setPage(m_current + 1);
        return;
    case Qt::Key_PageUp:
        setPage(m_current - 1);
        return;
    // Home and End act only with Ctrl; without it they are consumed and do nothing.
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier)
            setPage(1);
        return;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier)
            setPage(pageCount());
        return;
    default:
        // Other keys go to QDialog, so Escape still closes the window.
        QDialog::keyPressEvent(e);
    }
}

bool PreviewWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    // The dialog offers the pages there are; printPages() honours the range chosen.
    dialog.setMinMax(1, std::max(1, pageCount()));
    // Returns false when the dialog is cancelled, or when printing fails, after showing the
    // reason.
    if (dialogs::DialogService::instance().exec(&dialog) != QDialog::Accepted)
        return false;
    QString why;
    if (!printPages(m_pages, printer, &why)) {
        dialogs::error(why, this);
        return false;
    }
    return true;
}

bool PreviewWindow::exportPdf()
{
    QString path = dialogs::DialogService::instance().saveFileName(this, u"Exportar para PDF"_s, QString(),
                                                                   u"Arquivos PDF (*.pdf)"_s);
    if (path.isEmpty())
        return false;
    // A name without the .pdf ending, in any case of letters, gets it added.
    if (!path.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        path += u".pdf"_s;
    QString why;
    // Writes the pages already laid out, so the file matches what the preview shows.
    if (!writePdf(m_pages, path, &why)) {
        dialogs::error(why, this);
        return false;
    }
    return true;
}

} // namespace report

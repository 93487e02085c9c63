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

namespace report {

/// Paints one page at the preview's scale.
class PageView : public QWidget
{
public:
    explicit PageView(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("pageView"));
    }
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
        p.fillRect(paper.translated(3, 3), QColor(60, 60, 60));
        p.fillRect(paper, Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.translate(paper.topLeft());
        const double s = m_scale / mmToUnits(1.0);
        p.scale(s, s);
        paintPage(p, *m_page);
    }

private:
    const Page *m_page = nullptr;
    double m_scale = 1;
};

namespace {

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
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("Visualização de Impressão") : title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    auto *bar = new QHBoxLayout;
    QToolButton *printButton = button(QStringLiteral("btnPrint"), QStringLiteral("&Imprimir"), QStringLiteral("Imprimir"), this);
    QToolButton *pdfButton = button(QStringLiteral("btnPdf"), QStringLiteral("&PDF"), QStringLiteral("Exportar para PDF"), this);
    m_first = button(QStringLiteral("btnFirst"), QStringLiteral("|<"), QStringLiteral("Primeira página"), this);
    m_prior = button(QStringLiteral("btnPrior"), QStringLiteral("<"), QStringLiteral("Página anterior"), this);
    m_next = button(QStringLiteral("btnNext"), QStringLiteral(">"), QStringLiteral("Próxima página"), this);
    m_last = button(QStringLiteral("btnLast"), QStringLiteral(">|"), QStringLiteral("Última página"), this);
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("edtPage"));
    m_pageBox->setAccessibleName(QStringLiteral("Página"));
    m_pageBox->setRange(1, std::max(1, pageCount()));
    m_pagesLabel = new QLabel(QStringLiteral("de %1").arg(pageCount()), this);
    m_pagesLabel->setObjectName(QStringLiteral("lblPages"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cbZoom"));
    m_zoomBox->setAccessibleName(QStringLiteral("Zoom"));
    m_zoomBox->addItems({QStringLiteral("Largura da página"), QStringLiteral("Página inteira"), QStringLiteral("100%")});
    QToolButton *closeButton = button(QStringLiteral("btnClose"), QStringLiteral("&Fechar"), QStringLiteral("Fechar"), this);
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
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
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
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, [this](int i) { setZoom(static_cast<Zoom>(i)); });
    resize(900, 700); // when it leaves the maximised state
    setWindowState(windowState() | Qt::WindowMaximized);
    refresh();
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::setPage(int page)
{
    const int p = std::clamp(page, 1, std::max(1, pageCount()));
    if (p == m_current && m_pageBox->value() == p)
        return;
    m_current = p;
    refresh();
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
    const QSizeF paper = m_pages[static_cast<size_t>(m_current - 1)].size;
    const QSize area = m_scroll->maximumViewportSize() - QSize(2 * PageView::kMargin + m_scroll->verticalScrollBar()->sizeHint().width(),
                                                               2 * PageView::kMargin);
    switch (m_zoom) {
    case Zoom::PageWidth:
        return std::max(0.5, area.width() / paper.width());
    case Zoom::WholePage:
        return std::max(0.5, std::min(area.width() / paper.width(), area.height() / paper.height()));
    case Zoom::Actual:
        break;
    }
    return logicalDpiX() / kMmPerInch;
}

void PreviewWindow::refresh()
{
    const Page *page = m_pages.empty() ? nullptr : &m_pages[static_cast<size_t>(m_current - 1)];
    m_view->show(page, scale());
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
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier)
            setPage(1);
        return;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier)
            setPage(pageCount());
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

bool PreviewWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, std::max(1, pageCount()));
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
    QString path = dialogs::DialogService::instance().saveFileName(this, QStringLiteral("Exportar para PDF"), QString(),
                                                                   QStringLiteral("Arquivos PDF (*.pdf)"));
    if (path.isEmpty())
        return false;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    QString why;
    if (!writePdf(m_pages, path, &why)) {
        dialogs::error(why, this);
        return false;
    }
    return true;
}

} // namespace report

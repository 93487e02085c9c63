// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Output.h"

#include "PrinterFonts.h"
#include "Report.h"
#include "TextLayout.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// Qt page sizes are given in portrait, so a size wider than tall is transposed and marked
// landscape: 297 x 210 becomes an A4 portrait size with Landscape orientation. Margins are zero
// because items are placed from the paper's corner.
QPageLayout pageLayout(const QSizeF &size)
{
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// Converts a millimetre rectangle to layout units, the painter's coordinates in every output.
QRectF units(const QRectF &mm)
{
    return QRectF(mmToUnits(mm.x()), mmToUnits(mm.y()), mmToUnits(mm.width()), mmToUnits(mm.height()));
}

void paintLine(QPainter &p, const PageItem &item)
{
    // The weight in points becomes layout units (1/720 inch), at least one: a 0.75 pt rule is 7.5
    // units wide.
    const double w = std::max(1.0, item.weight * kLayoutDpi / kPointsPerInch);
    // A double rule draws two strokes, each half the weight.
    QPen pen(Qt::black, item.lineStyle == LineStyle::Double ? std::max(1.0, w / 2) : w);
    pen.setCapStyle(Qt::FlatCap);
    if (item.lineStyle == LineStyle::Dotted)
        pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    const QRectF r = units(item.rect);
    const QLineF line(r.topLeft(), r.bottomRight());
    if (item.lineStyle != LineStyle::Double) {
        p.drawLine(line);
        return;
    }
    // A rule with zero width is vertical, so its two strokes are moved sideways; otherwise they
    // move up and down. With w = 7.5 the strokes sit 3.75 units either side of the line, each 3.75
    // thick, leaving a 3.75 gap between them.
    const bool vertical = item.rect.width() == 0;
    const QPointF gap = vertical ? QPointF(w, 0) : QPointF(0, w);
    p.drawLine(line.translated(-gap / 2));
    p.drawLine(line.translated(gap / 2));
}

void paintImage(QPainter &p, const PageItem &item)
{
    // Stretch, and Proportional with an empty image, fill the whole box.
    const QRectF box = units(item.rect);
    QRectF target = box;
    const QSizeF natural(item.image.width(), item.image.height());
    if (item.imageMode == ImageMode::Proportional && !natural.isEmpty()) {
        // Proportional fits inside the box keeping the aspect ratio, anchored at the box's top
        // left corner.
        target.setSize(natural.scaled(box.size(), Qt::KeepAspectRatio));
    } else if (item.imageMode == ImageMode::Normal) {
        // Normal draws at the image's own resolution, or 96 dpi when it records none: a
        // 96-pixel-wide picture at 96 dpi becomes 720 units, one inch.
        const double dpi = item.image.dotsPerMeterX() > 0 ? item.image.dotsPerMeterX() * 0.0254 : 96.0;
        target.setSize(natural * (kLayoutDpi / dpi));
    }
    p.save();
    // The clip keeps a Normal image larger than its box from spilling over neighbouring items.
    p.setClipRect(box);
    p.drawImage(target, item.image);
    p.restore();
}

} // namespace

void paintPage(QPainter &p, const Page &page)
{
    p.setPen(Qt::black);
    // Items are painted in list order, so later items cover earlier ones.
    for (const PageItem &item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Text:
            TextLayout::drawText(p, item.rect, item.text, item.font, item.align);
            break;
        case PageItem::Kind::Memo:
            TextLayout::drawMemo(p, item.rect, item.text, item.font, item.align, item.rich);
            break;
        case PageItem::Kind::Line:
            paintLine(p, item);
            // paintLine leaves its own pen on the painter; black is restored for the items that
            // follow.
            p.setPen(Qt::black);
            break;
        case PageItem::Kind::Image:
            paintImage(p, item);
            break;
        }
    }
}

QString pdfErrorText(const QString &path)
{
    return u"Não foi possível gravar o arquivo PDF: "_s + path;
}

PdfSink::PdfSink(QString path)
    : m_path(std::move(path))
{ }

PdfSink::~PdfSink() = default;

void PdfSink::begin(const PageSetup &setup)
{
    m_writer = std::make_unique<QPdfWriter>(m_path);
    // The writer's resolution equals the layout's, so the painter draws in layout units with no
    // scaling. The first page takes its size from setup.
    m_writer->setResolution(static_cast<int>(kLayoutDpi));
    m_writer->setPageLayout(pageLayout(QSizeF(setup.width, setup.height)));
    m_writer->setCreator(u"Patrimônio"_s);
    m_painter = std::make_unique<QPainter>();
    // If the painter cannot start, the error is recorded and every later page() call does nothing.
    if (!m_painter->begin(m_writer.get()))
        m_error = pdfErrorText(m_path);
    m_first = true;
}

void PdfSink::page(Page &&p)
{
    if (!m_error.isEmpty() || !m_painter)
        return;
    // Each page after the first sets its own size and orientation before the new page starts, so
    // one file may mix them.
    if (!m_first) {
        m_writer->setPageLayout(pageLayout(p.size));
        m_writer->newPage();
    }
    m_first = false;
    paintPage(*m_painter, p);
}

void PdfSink::end()
{
    // The painter is ended and released before the writer it paints on. A missing file afterwards
    // counts as a failure even when ending reported none.
    if (m_painter && m_painter->isActive() && !m_painter->end())
        m_error = pdfErrorText(m_path);
    m_painter.reset();
    m_writer.reset();
    if (m_error.isEmpty() && !QFile::exists(m_path))
        m_error = pdfErrorText(m_path);
}

bool writePdf(Report &report, const QString &path, QString *error)
{
    PdfSink sink(path);
    // The result depends only on the sink's error; exceptions from the run are not turned into it
    // but rethrown after cleanup.
    try {
        report.run(sink);
    } catch (...) {
        sink.end(); // no half-written file is left behind
        QFile::remove(path);
        throw;
    }
    if (error)
        *error = sink.error();
    return sink.error().isEmpty();
}

bool writePdf(const PageList &pages, const QString &path, QString *error)
{
    PdfSink sink(path);
    // With no pages the default setup, Letter portrait, is used and no page is painted.
    PageSetup setup;
    if (!pages.empty()) {
        setup.width = pages.front().size.width();
        setup.height = pages.front().size.height();
    }
    sink.begin(setup);
    for (const Page &p : pages)
        sink.page(Page(p));
    sink.end();
    if (error)
        *error = sink.error();
    return sink.error().isEmpty();
}

bool printPages(const PageList &pages, QPrinter &printer, QString *error)
{
    // An empty list prints nothing and counts as success without opening the printer.
    if (pages.empty())
        return true;
    // Full-page mode puts the painter's origin at the paper's corner, matching the pages'
    // coordinates. Paper and orientation come from the first page.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(pages.front().size));
    int from = 1, to = static_cast<int>(pages.size());
    // A chosen range is clamped to the pages there are, a zero end meaning the last: with 10
    // pages, a range of 3 to 20 prints pages 3 to 10.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = u"Não foi possível iniciar a impressão."_s;
        return false;
    }
    // Layout units to printer dots: a 1200 dpi printer gives 1200 / 720, about 1.67.
    const double scale = printer.resolution() / kLayoutDpi;
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        painter.save();
        painter.scale(scale, scale);
        // Page numbers are 1-based, the list 0-based.
        paintPage(painter, pages[static_cast<size_t>(i - 1)]);
        painter.restore();
    }
    // The result is whether the painter finished; error is set only when printing could not start.
    return painter.end();
}

} // namespace report

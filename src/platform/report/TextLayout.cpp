// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "TextLayout.h"

#include "PrinterFonts.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace report::TextLayout {

namespace {

// Left, and any value not listed in the switch, falls through to Qt::AlignLeft.
Qt::Alignment qtAlign(Align a)
{
    switch (a) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Justify:
        return Qt::AlignJustify;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

/// Line breaks of any kind become the layout's line separator.
QString paragraphs(const QString &text)
{
    QString t = text;
    // "\r\n" has to be replaced before the lone '\n' and '\r' passes; otherwise one Windows break
    // would turn into two separators and add an empty line.
    t.replace(u"\r\n"_s, QString(QChar::LineSeparator));
    t.replace(u'\n', QChar::LineSeparator);
    t.replace(u'\r', QChar::LineSeparator);
    return t;
}

/// Lays out plain text in lines of @p width units; returns the height.
double layOut(QTextLayout &layout, double width)
{
    layout.beginLayout();
    double y = 0;
    // Asks for lines until the text runs out, and places each line directly below the one before
    // it, so the returned y is the sum of all line heights.
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

void prepare(QTextLayout &layout, const QString &text, const Font &font, Align align)
{
    layout.setText(paragraphs(text));
    layout.setFont(PrinterFonts::qfont(font));
    QTextOption option(qtAlign(align));
    // Breaks lines at word boundaries, but splits a word wider than the line instead of letting it
    // run past the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
}

void prepare(QTextDocument &doc, const QString &text, const Font &font, double width)
{
    // memoHeight and drawMemo both build the document through this function. Measured and painted
    // lines therefore break in the same places, and a zero margin makes the size that of the text
    // alone.
    doc.setDocumentMargin(0);
    doc.setDefaultFont(PrinterFonts::qfont(font));
    doc.setTextWidth(width);
    doc.setHtml(text);
}

} // namespace

double advance(const QString &text, const Font &font)
{
    return unitsToMm(PrinterFonts::metrics(font).horizontalAdvance(text));
}

QString fit(const QString &text, const Font &font, double widthMm)
{
    // Kerning is off, so a line's width is the sum of its characters'
    // advances: one pass over the text, no shaping.
    struct Advances
    {
        Font font;
        // Advance in layout units of each character code 0 to 255 in this font.
        double latin[256];
    };
    // One table per distinct font is kept for the life of the program and found by comparing fonts
    // with ==. A font's table is built only once, on its first call.
    static std::vector<std::unique_ptr<Advances>> tables;
    const Advances *table = nullptr;
    for (const auto &t : tables)
        if (t->font == font)
            table = t.get();
    const QFontMetricsF &fm = PrinterFonts::metrics(font);
    if (!table) {
        auto t = std::make_unique<Advances>();
        t->font = font;
        for (int c = 0; c < 256; ++c)
            t->latin[c] = fm.horizontalAdvance(QChar(c));
        table = t.get();
        tables.push_back(std::move(t));
    }
    // Allows half a unit past the box width. Example: if the box converts to 100 units, characters
    // are accepted while their summed advances stay at or below 100.5.
    const double width = mmToUnits(widthMm) + 0.5;
    double used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Characters below 256 are read from the table; any other character is measured through
        // the metrics on each call.
        used += c < 256 ? table->latin[c] : fm.horizontalAdvance(text[i]);
        // Example: advances 3, 3, 3 against a width of 7.5. At i = 2 the sum reaches 9, so the
        // first two characters are returned. Empty text, or text that fits, comes back unchanged.
        if (used > width)
            return text.left(i);
    }
    return text;
}

double memoHeight(const QString &text, const Font &font, double widthMm, Align align, bool rich)
{
    const double width = mmToUnits(widthMm);
    double h = 0;
    if (rich) {
        QTextDocument doc;
        prepare(doc, text, font, width);
        h = doc.size().height();
    } else {
        QTextLayout layout;
        prepare(layout, text, font, align);
        h = layOut(layout, width);
    }
    // Never less than one line of the font, so empty text still takes up one line of height.
    return unitsToMm(std::max(h, PrinterFonts::metrics(font).height()));
}

void drawText(QPainter &p, const QRectF &rectMm, const QString &text, const Font &font, Align align)
{
    if (text.isEmpty())
        return;
    const QFontMetricsF &fm = PrinterFonts::metrics(font);
    const QRectF r(mmToUnits(rectMm.x()), mmToUnits(rectMm.y()), mmToUnits(rectMm.width()), mmToUnits(rectMm.height()));
    double x = r.left();
    // Left and Justify both start at the left edge. Right and Center measure the whole string, so
    // text wider than the box spills past the left edge.
    if (align == Align::Right || align == Align::Center) {
        const double w = fm.horizontalAdvance(text);
        x = align == Align::Right ? r.right() - w : r.left() + (r.width() - w) / 2;
    }
    // The font is set only when it differs from the painter's current font.
    if (!(p.font() == PrinterFonts::qfont(font)))
        p.setFont(PrinterFonts::qfont(font));
    // drawText places text by its baseline, so adding the ascent puts the top of the text at the
    // top of the box.
    p.drawText(QPointF(x, r.top() + fm.ascent()), text);
}

void drawMemo(QPainter &p, const QRectF &rectMm, const QString &text, const Font &font, Align align, bool rich)
{
    const QPointF origin(mmToUnits(rectMm.x()), mmToUnits(rectMm.y()));
    const double width = mmToUnits(rectMm.width());
    if (rich) {
        QTextDocument doc;
        prepare(doc, text, font, width);
        // save/restore keeps the translation from leaking into the caller's painter.
        p.save();
        p.translate(origin);
        QAbstractTextDocumentLayout::PaintContext ctx;
        // Rich text is painted in the painter's current pen colour instead of the default
        // palette's text colour.
        ctx.palette.setColor(QPalette::Text, p.pen().color());
        doc.documentLayout()->draw(&p, ctx);
        p.restore();
        return;
    }
    QTextLayout layout;
    prepare(layout, text, font, align);
    // The box height is not used here; every line of the layout is drawn.
    layOut(layout, width);
    layout.draw(&p, origin);
}

} // namespace report::TextLayout

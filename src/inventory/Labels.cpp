// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Labels.h"

#include "AssetList.h"
#include "UserLayout.h"
#include "db/Query.h"
#include "report/PrinterFonts.h"
#include "report/TextLayout.h"

#include <QFile>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSettings>
#include <memory>
#include <zint.h>

using namespace Qt::StringLiterals;

namespace inventory {

namespace {

// Builds a sheet from positional values in the same order as SheetLayout's fields: page width and
// height, columns, rows, left and top margins, label width and height, then the horizontal and
// vertical gaps, all in millimetres.
SheetLayout sheet(const QString &name, double w, double h, int cols, int rows, double ml, double mt, double lw,
                  double lh, double gx, double gy)
{
    return {name, w, h, cols, rows, ml, mt, lw, lh, gx, gy};
}

// A fresh list is built on each call, so sheetLayout can change its copy freely. For A4-3x10, the
// widest extent is 7 + 3 × 63.5 + 2 × 2.5 = 202.5 mm, which is under 210. The deepest is 13.5 + 10
// × 27 = 283.5 mm, which is under 297.
QList<SheetLayout> builtIns()
{
    // A4 210 x 297, Letter ("Carta") 215.9 x 279.4
    return {sheet(u"A4-3x10"_s, 210, 297, 3, 10, 7.0, 13.5, 63.5, 27.0, 2.5, 0),
            sheet(u"A4-2x7"_s, 210, 297, 2, 7, 4.5, 15.0, 99.0, 38.0, 3.0, 0),
            sheet(u"Carta-3x10"_s, 215.9, 279.4, 3, 10, 4.8, 12.7, 66.7, 25.4, 3.2, 0),
            sheet(u"Carta-2x7"_s, 215.9, 279.4, 2, 7, 4.0, 21.2, 101.6, 33.9, 4.7, 0),
            sheet(u"rolo"_s, 80, 40, 1, 1, 0, 0, 80, 40, 0, 0)};
}

/// A barcode of zint as vector rectangles scaled into @p box.
void drawSymbol(QPainter &p, const QRectF &box, int symbology, const QByteArray &data)
{
    // The custom deleter frees the symbol on every exit, including the two throws below.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s)
        throw AppError(u"Sem memória para o código de barras."_s);
    s->symbology = symbology;
    s->show_hrt = 0;
    // With quiet zones on, the vector's width and height include the blank margins, so the margins
    // are scaled into the box along with the bars.
    s->output_options |= BARCODE_QUIET_ZONES;
    if (symbology == BARCODE_QRCODE)
        s->option_1 = 2; // error correction M
    // Return codes below 5 are only warnings and still produce a symbol. Only 5 or more from
    // either the encoding or the vector step is refused, with zint's own error text.
    if (ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size())) >= 5
        || ZBarcode_Buffer_Vector(s.get(), 0) >= 5)
        throw AppError(u"Código de barras não gerado: "_s + QString::fromUtf8(s->errtxt));
    const zint_vector *v = s->vector;
    // keep the modules square for the QR code, stretch the bars' height for Code 128
    double sx = box.width() / v->width;
    double sy = box.height() / v->height;
    // The QR code takes the smaller of the two scales, so it stays square and sits at the box's
    // top-left. Any spare space falls to the right or bottom.
    if (symbology == BARCODE_QRCODE)
        sx = sy = std::min(sx, sy);
    const QPointF origin = box.topLeft();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The vector's rectangles form a linked list. Only those whose colour is -1 or 7 are painted,
    // in black and with no outline.
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next)
        if (r->colour == -1 || r->colour == 7)
            p.drawRect(QRectF(origin.x() + r->x * sx, origin.y() + r->y * sy, r->width * sx, r->height * sy));
    p.restore();
}

// A missing key or a blank value yields @p fallback. Text that is not a number, or a negative
// number, stops the print with the key and text named.
double setting(QSettings &ini, const QString &key, double fallback)
{
    // An unquoted 10,5 comes back as the list ("10", "5"), and joining with a dot gives "10.5". A
    // single value is a one-item list and passes through unchanged.
    const QVariant v = ini.value(key);
    // "10,5" reads as a list of two texts: the comma is the decimal separator here
    const QString text = v.toStringList().join(u'.').trimmed();
    if (!v.isValid() || text.isEmpty())
        return fallback;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || d < 0)
        throw AppError(u"Valor inválido em etiquetas.ini: %1=%2"_s.arg(key, text));
    return d;
}

} // namespace

// Positions run across a row, then down. For A4-3x10, position 4 is column 1, row 1. Its left is 7
// + 1 × (63.5 + 2.5) = 73 mm and its top is 13.5 + 1 × 27 = 40.5 mm.
QRectF SheetLayout::labelRect(int position) const
{
    const int col = position % columns;
    const int row = position / columns;
    return {marginLeft + col * (labelWidth + gapX), marginTop + row * (labelHeight + gapY), labelWidth, labelHeight};
}

QStringList sheetNames()
{
    QStringList names;
    for (const SheetLayout &s : builtIns())
        names << s.name;
    return names;
}

// The name matches case-insensitively, but the returned layout keeps the built-in spelling. The
// ini file can move margins and gaps only, never the label size or the grid. A missing file leaves
// the built-in values.
SheetLayout sheetLayout(const QString &name, const QString &iniFile)
{
    for (SheetLayout s : builtIns()) {
        if (s.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!iniFile.isEmpty() && QFile::exists(iniFile)) {
            QSettings ini(iniFile, QSettings::IniFormat);
            ini.beginGroup(s.name);
            s.marginLeft = setting(ini, u"MargemEsquerda"_s, s.marginLeft);
            s.marginTop = setting(ini, u"MargemSuperior"_s, s.marginTop);
            s.gapX = setting(ini, u"EspacoHorizontal"_s, s.gapX);
            s.gapY = setting(ini, u"EspacoVertical"_s, s.gapY);
            // Gaps and margins are never negative, so the bottom-right label reaches furthest.
            // Checking it, with 0.01 mm of tolerance, proves the whole grid fits the page.
            const QRectF last = s.labelRect(s.perSheet() - 1);
            if (last.right() > s.pageWidth + 0.01 || last.bottom() > s.pageHeight + 0.01)
                throw AppError(u"As margens e espaços de etiquetas.ini não cabem na folha "_s + s.name);
        }
        return s;
    }
    // An unknown name lists every valid one in the message.
    throw AppError(u"Folha de etiquetas desconhecida: %1 (%2)"_s.arg(name, sheetNames().join(u", "_s)));
}

QList<Label> labelsFor(db::Connection &main, const reports::AssetListCriteria &criteria, const QString &from,
                       const QString &to)
{
    const reports::AssetListStatement st = reports::assetListStatement(criteria);
    db::Query q(main, st.sql);
    q.bindAll(st.params);
    q.execute();
    QList<Label> labels;
    while (q.next()) {
        Label l{q.value(u"NATUR"_s).toString().trimmed(), q.value(u"CHAPA"_s).toString().trimmed(),
                q.value(u"DISCR"_s).toString().simplified()};
        // The range test uses "group/plate" text, such as "001/000123", compared as plain strings
        // with both ends inclusive. An empty bound is open.
        const QString key = l.natur + u'/' + l.chapa;
        if ((!from.isEmpty() && key < from) || (!to.isEmpty() && key > to))
            continue;
        labels.append(l);
    }
    // Sorting uses key(), the group and plate joined with no separator. This is the same text the
    // barcodes carry.
    std::sort(labels.begin(), labels.end(), [](const Label &a, const Label &b) { return a.key() < b.key(); });
    return labels;
}

report::Layout builtInLabelDesign()
{
    return UserLayout::builtIn(LayoutMembers::etiquetas());
}

report::Layout labelDesignToPrint(QWidget *parent)
{
    return UserLayout::forPrinting(LayoutMembers::etiquetas(), builtInLabelDesign(), parent);
}

namespace {

/// The text an element of the label's design shows.
QString textOf(const report::Element &e, const QHash<QString, QString> &values)
{
    // Label elements, and elements with no field, show their fixed text. A plain field name is
    // looked up trimmed and upper-cased. A name that is not among the values gives empty text.
    if (e.kind == report::ElementKind::Label || e.field.isEmpty())
        return e.text;
    if (!e.field.contains(u'{'))
        return values.value(e.field.trimmed().toUpper());
    // The pattern is compiled only once and is shared by every call.
    static const QRegularExpression part(u"\\{([^}]*)\\}"_s);
    QString out;
    qsizetype at = 0;
    for (auto it = part.globalMatch(e.field); it.hasNext();) {
        const auto m = it.next();
        // Each {NAME} is replaced and the text between matches is kept. With NATUR 001 and CHAPA
        // 000123, "{NATUR}/{CHAPA}" becomes "001/000123".
        out += e.field.mid(at, m.capturedStart() - at) + values.value(m.captured(1).trimmed().toUpper());
        at = m.capturedEnd();
    }
    return out + e.field.mid(at);
}

/// Whether @p e is shown: visible, and its region (when it has one) too.
bool shown(const report::Element &e, const std::vector<report::Element> &all)
{
    // The first Region whose name matches the parent, ignoring case, decides visibility. A parent
    // that names no region leaves the element shown.
    if (!e.visible)
        return false;
    if (e.parent.isEmpty())
        return true;
    for (const report::Element &r : all)
        if (r.kind == report::ElementKind::Region && r.name.compare(e.parent, Qt::CaseInsensitive) == 0)
            return r.visible;
    return true;
}

/// The text of element @p e, clipped to its box: the painter, in
/// millimetres, turned to the layout units the documents' text is measured in.
void drawText(QPainter &p, const report::Element &e, const QString &text)
{
    const QRectF mm(e.left, e.top, e.width, e.height);
    p.save();
    // The clip is set before the scaling below, so it is in millimetres and text cannot spill
    // outside the element's box.
    p.setClipRect(mm);
    p.scale(report::kMmPerInch / report::kLayoutDpi, report::kMmPerInch / report::kLayoutDpi);
    if (e.kind == report::ElementKind::Memo)
        report::TextLayout::drawMemo(p, mm, text, e.font, e.align, e.richText);
    else
        report::TextLayout::drawText(p, mm, e.clip ? report::TextLayout::fit(text, e.font, e.width) : text, e.font,
                                     e.align);
    p.restore();
}

} // namespace

void drawLabel(QPainter &p, const QRectF &rect, const Label &label, const QString &entity,
               const report::Layout &design)
{
    // The design's label is the printable page width by the detail band's height. A layout without
    // a detail band has zero height and is refused.
    const double width = design.page.printableWidth();
    const double height = design.detail.height;
    if (width <= 0 || height <= 0)
        throw AppError(u"O layout das etiquetas não tem a faixa de detalhe (a etiqueta)."_s);
    // A single scale keeps the design's proportions. A 63.5 × 27 design in a 66.7 × 25.4 cell
    // scales by min(1.05, 0.94) = 0.94, leaving a sliver at the right.
    const double scale = std::min(rect.width() / width, rect.height() / height);
    const QHash<QString, QString> values{{u"ENTIDADE"_s, entity},
                                         {u"NATUR"_s, label.natur},
                                         {u"CHAPA"_s, label.chapa},
                                         {u"CHAVE"_s, label.key()},
                                         {u"DISCR"_s, label.discr}};
    const QByteArray key = label.key().toLatin1();
    p.save();
    p.translate(rect.topLeft());
    // From here on, element coordinates are the design's millimetres, placed inside the cell.
    p.scale(scale, scale);
    p.setPen(Qt::black);
    const auto &elements = design.detail.elements;
    for (const report::Element &e : elements) {
        if (!shown(e, elements))
            continue;
        const QRectF box(e.left, e.top, e.width, e.height);
        switch (e.kind) {
        case report::ElementKind::Image: {
            // Image elements with any other field draw nothing.
            const QString what = e.field.trimmed().toUpper();
            if (what == u"QRCODE"_s)
                drawSymbol(p, box, BARCODE_QRCODE, key);
            else if (what == u"CODIGO_BARRAS"_s)
                drawSymbol(p, box, BARCODE_CODE128, key);
            break;
        }
        case report::ElementKind::Line: {
            p.save();
            // The weight is given in points and converted to millimetres, because that is the
            // painter's unit here.
            QPen pen(Qt::black, report::pointsToMm(e.weight));
            if (e.lineStyle == report::LineStyle::Dotted)
                pen.setStyle(Qt::DotLine);
            p.setPen(pen);
            // A vertical line runs down the box's left edge. Any other line runs along its top
            // edge.
            p.drawLine(box.topLeft(), e.vertical ? box.bottomLeft() : box.topRight());
            p.restore();
            break;
        }
        case report::ElementKind::Label:
        case report::ElementKind::Field:
        case report::ElementKind::Memo:
            drawText(p, e, textOf(e, values));
            break;
        default: // page numbers, sums and regions mean nothing on a label
            break;
        }
    }
    p.restore();
}

int writeLabels(const QString &path, const QList<Label> &labels, const SheetLayout &layout, int start,
                const QString &entity, const report::Layout &design)
{
    // @p start is 1-based and must lie within one sheet. An empty list is refused, so a PDF is
    // never written without labels.
    if (start < 1 || start > layout.perSheet())
        throw AppError(u"Posição inicial inválida: %1 (1 a %2)"_s.arg(start).arg(layout.perSheet()));
    if (labels.isEmpty())
        throw AppError(u"Nenhum bem selecionado para as etiquetas."_s);
    QPdfWriter pdf(path);
    pdf.setResolution(600);
    pdf.setPageSize(QPageSize(QSizeF(layout.pageWidth, layout.pageHeight), QPageSize::Millimeter));
    // With zero margins, label rectangles are measured from the paper's own edge, as the sheet
    // layouts give them.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setTitle(u"Etiquetas patrimoniais"_s);
    QPainter p(&pdf);
    if (!p.isActive())
        throw AppError(u"Não foi possível gravar "_s + path);
    // At 600 dpi this is about 23.6 dots per millimetre. After scaling, every drawing call takes
    // millimetres.
    const double dotsPerMm = pdf.resolution() / 25.4;
    p.scale(dotsPerMm, dotsPerMm);
    // Positions before @p start stay blank. On A4-3x10 with start 5, 30 labels fill positions 4–29
    // (26 labels), and the last 4 go on a second page, so 2 is returned.
    int position = start - 1;
    int pages = 1;
    for (const Label &l : labels) {
        // A new page is opened only when another label needs it, so the file never ends with a
        // blank page.
        if (position == layout.perSheet()) {
            pdf.newPage();
            ++pages;
            position = 0;
        }
        drawLabel(p, layout.labelRect(position), l, entity, design);
        ++position;
    }
    // Ending the painter finishes the PDF file before the page count is returned.
    p.end();
    return pages;
}

} // namespace inventory

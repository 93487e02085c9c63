// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "DesignCanvas.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// Text of a band's caption strip; group bands append their name.
QString bandCaption(const Band &b)
{
    switch (b.kind) {
    case BandKind::Title:
        return u"Título"_s;
    case BandKind::PageHeader:
        return u"Cabeçalho"_s;
    case BandKind::GroupHeader:
        return u"Cabeçalho de grupo: "_s + b.name;
    case BandKind::Detail:
        return u"Detalhe"_s;
    case BandKind::GroupFooter:
        return u"Rodapé de grupo: "_s + b.name;
    case BandKind::Summary:
        return u"Sumário"_s;
    case BandKind::PageFooter:
        return u"Rodapé"_s;
    }
    // Reached only for a kind outside the listed ones.
    return b.name;
}

/// What the designer writes inside an element.
QString caption(const Element &e)
{
    switch (e.kind) {
    case ElementKind::Label:
        return e.text;
    case ElementKind::Field:
    case ElementKind::Memo:
    case ElementKind::Calc:
        // A bound element shows its field in brackets, so field valor appears as [valor]. A field
        // containing '{' is shown as it stands, and an empty field falls back to the text.
        return e.field.isEmpty() ? e.text : (e.field.contains(u'{') ? e.field : u'[' + e.field + u']');
    case ElementKind::Image:
        return u"(imagem)"_s;
    case ElementKind::SystemVariable:
        return e.text.isEmpty() ? u"(página)"_s : e.text;
    case ElementKind::Line:
    case ElementKind::Region:
        break;
    }
    // Lines and regions carry no text.
    return {};
}

} // namespace

DesignCanvas::DesignCanvas(DesignDocument &doc, QWidget *parent)
    : QWidget(parent)
    , m_doc(doc)
{
    setObjectName(u"designCanvas"_s);
    // Strong focus lets a click give the canvas the keyboard, which mousePressEvent also requests,
    // so the arrow keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    // Every document change, undo and redo included, resizes and repaints the canvas.
    connect(&m_doc, &DesignDocument::changed, this, [this] {
        relayout();
        update();
    });
    relayout();
}

void DesignCanvas::relayout()
{
    const PageSetup &p = m_doc.layout().page;
    double h = 0;
    // Each band takes its caption strip plus its height at 4 px per mm. Bands of 20 and 30 mm need
    // 16+80+16+120 = 232 px, plus a 2 px margin.
    for (const Band *b : m_doc.bands())
        h += kBandTitle + b->height * kScale;
    setMinimumSize(static_cast<int>(p.printableWidth() * kScale) + 2, static_cast<int>(h) + 2);
}

// Returns the top of a band's content, below its own caption strip. Band 1 after a 20 mm band 0
// starts at 16+80+16 = 112 px, and an index past the end gives the position after all bands.
double DesignCanvas::bandTop(int band) const
{
    const std::vector<const Band *> all = m_doc.bands();
    double y = 0;
    for (int i = 0; i < band && i < static_cast<int>(all.size()); ++i)
        y += kBandTitle + all[static_cast<size_t>(i)]->height * kScale;
    return y + kBandTitle;
}

QRectF DesignCanvas::elementRect(ElementRef ref) const
{
    const Element *e = m_doc.element(ref);
    if (!e)
        return {};
    QRectF g(e->left, e->top, e->width, e->height);
    // While a drag is in progress, the selected element is drawn at the drag geometry rather than
    // the document's.
    if (ref == m_selected && m_drag != Drag::None)
        g = m_dragGeometry;
    // A horizontal line of no height counts as 1 mm, and every rectangle is at least 3 px each
    // way, so thin or empty elements can still be seen and hit.
    const double h = e->kind == ElementKind::Line && !e->vertical ? std::max(g.height(), 1.0) : g.height();
    return QRectF(g.left() * kScale, bandTop(ref.band) + g.top() * kScale, std::max(g.width() * kScale, 3.0),
                  std::max(h * kScale, 3.0));
}

QRectF DesignCanvas::handleRect(ElementRef ref) const
{
    const QRectF r = elementRect(ref);
    // An 8 by 8 px square centred on the element's bottom-right corner.
    return QRectF(r.right() - 4, r.bottom() - 4, 8, 8);
}

ElementRef DesignCanvas::hit(const QPointF &pos) const
{
    const std::vector<const Band *> all = m_doc.bands();
    // the last drawn (topmost) first; regions only by their frame's empty parts
    for (int b = static_cast<int>(all.size()) - 1; b >= 0; --b) {
        const auto &elements = all[static_cast<size_t>(b)]->elements;
        // The first pass skips regions so that an element lying over a region wins; the second
        // pass runs only when that found nothing.
        for (int i = static_cast<int>(elements.size()) - 1; i >= 0; --i)
            if (elementRect({b, i}).contains(pos) && elements[static_cast<size_t>(i)].kind != ElementKind::Region)
                return {b, i};
        for (int i = static_cast<int>(elements.size()) - 1; i >= 0; --i)
            if (elementRect({b, i}).contains(pos))
                return {b, i};
    }
    return {};
}

void DesignCanvas::select(ElementRef ref)
{
    // Selecting the element that is already selected does nothing, so selectionChanged fires only
    // on a real change.
    if (ref == m_selected)
        return;
    m_selected = ref;
    update();
    emit selectionChanged(ref);
}

void DesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Mid));
    const std::vector<const Band *> all = m_doc.bands();
    const double width = m_doc.layout().page.printableWidth() * kScale;
    for (int b = 0; b < static_cast<int>(all.size()); ++b) {
        const Band &band = *all[static_cast<size_t>(b)];
        const double top = bandTop(b);
        // The caption strip sits in the kBandTitle pixels just above the content top that
        // bandTop() returns.
        p.fillRect(QRectF(0, top - kBandTitle, width, kBandTitle), QColor(210, 220, 235));
        p.setPen(Qt::black);
        p.setFont(font());
        p.drawText(QRectF(4, top - kBandTitle, width - 8, kBandTitle), Qt::AlignVCenter | Qt::AlignLeft,
                   bandCaption(band) + (band.visible ? QString() : u" (oculta)"_s));
        p.fillRect(QRectF(0, top, width, band.height * kScale), Qt::white);
        for (int i = 0; i < static_cast<int>(band.elements.size()); ++i) {
            const Element &e = band.elements[static_cast<size_t>(i)];
            const QRectF r = elementRect({b, i});
            // Hidden elements are grey; hidden elements and regions are dashed.
            QPen pen(e.visible ? QColor(60, 60, 60) : QColor(160, 160, 160));
            pen.setStyle(e.visible && e.kind != ElementKind::Region ? Qt::SolidLine : Qt::DashLine);
            p.setPen(pen);
            if (e.kind == ElementKind::Line) {
                // A vertical line runs down the rectangle's left edge and a horizontal one along
                // its top.
                p.drawLine(e.vertical ? QLineF(r.topLeft(), r.bottomLeft()) : QLineF(r.topLeft(), r.topRight()));
                continue;
            }
            p.drawRect(r);
            QFont f(font());
            // Fonts are shown at 80% with a 5 pt floor, so 10 pt draws at 8 pt and 5 pt stays at 5
            // pt.
            f.setPointSizeF(std::max(5.0, e.font.size * 0.8));
            f.setBold(e.font.bold);
            f.setItalic(e.font.italic);
            p.setFont(f);
            const int align = e.align == Align::Right ? Qt::AlignRight
                : e.align == Align::Center            ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
            p.drawText(r.adjusted(1, 0, -1, 0), align | Qt::AlignVCenter | Qt::TextSingleLine, caption(e));
        }
    }
    if (m_selected.isValid()) {
        p.setPen(QPen(Qt::blue, 1.5));
        p.setBrush(Qt::NoBrush);
        // The selection frame is drawn 1 px outside the element so it does not cover the element's
        // outline.
        p.drawRect(elementRect(m_selected).adjusted(-1, -1, 1, 1));
        p.fillRect(handleRect(m_selected), Qt::blue);
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent *e)
{
    setFocus();
    // A left press on the current selection's handle starts a resize without hit-testing, so the
    // handle wins over whatever lies under it.
    if (m_selected.isValid() && e->button() == Qt::LeftButton && handleRect(m_selected).contains(e->position())) {
        m_drag = Drag::Resize;
    } else {
        select(hit(e->position()));
        // Buttons other than the left one select but never start a drag.
        m_drag = m_selected.isValid() && e->button() == Qt::LeftButton ? Drag::Move : Drag::None;
    }
    if (m_drag != Drag::None) {
        const Element *el = m_doc.element(m_selected);
        m_dragStart = e->position();
        // m_dragStart is in pixels and m_dragGeometry in millimetres, both taken at the press.
        m_dragGeometry = QRectF(el->left, el->top, el->width, el->height);
    }
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *e)
{
    if (m_drag == Drag::None)
        return;
    const Element *el = m_doc.element(m_selected);
    // The total pixel offset since the press, in mm: 10 px to the right is 2.5 mm.
    const QPointF d = (e->position() - m_dragStart) / kScale;
    // whole tenths of a millimetre, as the property editors show them
    auto tenth = [](double v) { return std::round(v * 10) / 10; };
    // Geometry is rebuilt from the stored values plus the total offset, so rounding does not build
    // up. Position stays at or above 0 and size at or above 1 mm, and 12.34 becomes 12.3.
    if (m_drag == Drag::Move)
        m_dragGeometry.moveTopLeft(
            QPointF(tenth(std::max(0.0, el->left + d.x())), tenth(std::max(0.0, el->top + d.y()))));
    else
        m_dragGeometry.setSize(
            QSizeF(tenth(std::max(1.0, el->width + d.x())), tenth(std::max(1.0, el->height + d.y()))));
    update();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_drag == Drag::None)
        return;
    // Applies the release position before the result is taken.
    mouseMoveEvent(e);
    const QRectF g = m_dragGeometry;
    // Cleared before the document changes, so the repaint that follows draws the document's own
    // geometry.
    m_drag = Drag::None;
    const Element *el = m_doc.element(m_selected);
    // A click without movement leaves the geometry equal and pushes no undo step.
    if (el && g != QRectF(el->left, el->top, el->width, el->height))
        m_doc.moveElement(m_selected, g);
    update();
}

void DesignCanvas::keyPressEvent(QKeyEvent *e)
{
    const Element *el = m_doc.element(m_selected);
    // With nothing selected, keys go to QWidget.
    if (!el)
        return QWidget::keyPressEvent(e);
    QPointF d;
    switch (e->key()) {
    case Qt::Key_Left:
        // Each arrow press moves the element 0.5 mm, which is 2 px on screen.
        d = {-0.5, 0};
        break;
    case Qt::Key_Right:
        d = {0.5, 0};
        break;
    case Qt::Key_Up:
        d = {0, -0.5};
        break;
    case Qt::Key_Down:
        d = {0, 0.5};
        break;
    default:
        return QWidget::keyPressEvent(e);
    }
    // Each press is one undo step, and left and top stay at or above 0.
    m_doc.moveElement(m_selected,
                      QRectF(std::max(0.0, el->left + d.x()), std::max(0.0, el->top + d.y()), el->width, el->height));
}

void DesignCanvas::contextMenuEvent(QContextMenuEvent *e)
{
    // The right click first selects what is under it; where nothing is hit, element() finds
    // nothing and no menu opens.
    select(hit(e->pos()));
    const Element *el = m_doc.element(m_selected);
    if (!el)
        return;
    QMenu menu(this);
    QAction *visible = menu.addAction(u"Visível"_s);
    visible->setCheckable(true);
    visible->setChecked(el->visible);
    const ElementRef ref = m_selected;
    // ref is captured by value, so the toggle applies to the element the menu was opened for.
    connect(visible, &QAction::toggled, this, [this, ref](bool on) { m_doc.setVisible(ref, on); });
    menu.exec(e->globalPos());
}

} // namespace report

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "DesignDocument.h"

#include <QWidget>

namespace report {

/// The designer's drawing of the layout: the bands one under the other, each
/// with its elements. Click selects, dragging moves, dragging the corner
/// handle resizes, the arrow keys nudge, the right button offers "Visível".
/// Hidden elements are drawn dashed so they can be shown again.
class DesignCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit DesignCanvas(DesignDocument &doc, QWidget *parent = nullptr);

    ElementRef selected() const { return m_selected; }
    void select(ElementRef ref);
    /// Where an element is drawn, in widget pixels.
    QRectF elementRect(ElementRef ref) const;
    /// Pixels per millimetre.
    static constexpr double kScale = 4.0;

signals:
    void selectionChanged(report::ElementRef ref);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    static constexpr double kBandTitle = 16.0; ///< pixels of a band's caption strip
    double bandTop(int band) const;
    ElementRef hit(const QPointF &pos) const;
    QRectF handleRect(ElementRef ref) const;
    void relayout();

    DesignDocument &m_doc;
    ElementRef m_selected;
    enum class Drag { None, Move, Resize } m_drag = Drag::None;
    QPointF m_dragStart;
    QRectF m_dragGeometry; ///< millimetres, while dragging
};

} // namespace report

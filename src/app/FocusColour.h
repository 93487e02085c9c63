// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class QWidget;

/// Paints the focused input control of every window (edits, memos, combo and
/// list boxes, spin and date edits) in one colour, and gives it back the
/// colour it had when it loses the focus. A colour the window sets on the
/// control while it has the focus (the browse and edit switches) is what it
/// gets back.
class FocusColour : public QObject
{
    Q_OBJECT
public:
    explicit FocusColour(QObject *parent = nullptr);
    ~FocusColour() override;

    /// A colour written as the system stores it: blue, green, red from the high byte down.
    static QColor fromBgr(int bgr);
    /// 12058623: light yellow.
    static QColor defaultColour() { return fromBgr(12058623); }

    QColor colour() const { return m_colour; }
    /// Applies at once, also to the control that has the focus now.
    void setColour(const QColor &colour);

    /// Whether @p w is a control the focus colour paints.
    static bool paints(const QWidget *w);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusChanged(QWidget *old, QWidget *now);
    void release();
    void paint();

    QColor m_colour;
    QPointer<QWidget> m_focused;
    QColor m_saved; ///< the focused control's own colour
    bool m_painting = false;
};

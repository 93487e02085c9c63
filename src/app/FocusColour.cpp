// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "FocusColour.h"

#include "widgets/BoundControl.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTextEdit>

FocusColour::FocusColour(QObject *parent)
    : QObject(parent)
    , m_colour(defaultColour())
{
    connect(qApp, &QApplication::focusChanged, this, &FocusColour::focusChanged);
    // Run once by hand for the control that got the focus before the connection existed, which
    // would otherwise stay unpainted until the next change.
    focusChanged(nullptr, QApplication::focusWidget());
}

FocusColour::~FocusColour()
{
    release();
}

QColor FocusColour::fromBgr(int bgr)
{
    // The low byte is red: 12058623 is 0xB7FFFF, giving red 255, green 255, blue 183.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

void FocusColour::setColour(const QColor &colour)
{
    m_colour = colour;
    if (m_focused)
        paint();
}

bool FocusColour::paints(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QListView *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

void FocusColour::focusChanged(QWidget *, QWidget *now)
{
    // The painted control gets its colour back first, so at most one control is painted at a time;
    // a control of another kind is left as it is.
    release();
    if (!now || !paints(now))
        return;
    m_focused = now;
    m_saved = widgets::fillColor(now);
    now->installEventFilter(this);
    paint();
}

void FocusColour::release()
{
    if (!m_focused)
        return;
    QWidget *w = m_focused;
    m_focused = nullptr;
    w->removeEventFilter(this);
    m_painting = true;
    widgets::setFillColor(w, m_saved);
    m_painting = false;
}

void FocusColour::paint()
{
    // Setting the colour raises a PaletteChange on the control; the flag makes eventFilter ignore
    // the changes this object makes itself.
    m_painting = true;
    widgets::setFillColor(m_focused, m_colour);
    m_painting = false;
}

bool FocusColour::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::PaletteChange && !m_painting && watched == m_focused) {
        // the window gave the control a colour of its own: it is what it gets back
        const QColor now = widgets::fillColor(m_focused);
        // Only a colour other than the focus colour counts as the window's own; it becomes the
        // colour restored on release, and the focus colour is painted over it again.
        if (now != m_colour) {
            m_saved = now;
            paint();
        }
    }
    return QObject::eventFilter(watched, event);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "EntryKeys.h"

#include "widgets/BoundControl.h"

#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace forms {

namespace {

/// The window a control belongs to: a framed task window counts as a window
/// of its own, so the keys never lead out of it.
QWidget *entryWindow(QWidget *w)
{
    QWidget *top = w;
    while (top->parentWidget() && !top->isWindow() && !top->property("framedTask").toBool())
        top = top->parentWidget();
    return top;
}

class EntryKeys : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!w || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
            return false;
        const int k = key->key();
        if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Down && k != Qt::Key_Up)
            return false;
        // what was typed is written first; a value the field refuses keeps the focus here
        if (widgets::BoundControl *bound = widgets::BoundControl::from(w); bound && !bound->commit())
            return true;
        moveFocus(w, k != Qt::Key_Up);
        return true;
    }
};

} // namespace

bool moveFocus(QWidget *from, bool forward)
{
    QWidget *window = entryWindow(from);
    QWidget *w = from;
    // the focus chain is a ring; one turn at most
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w == from)
            return false;
        if ((w == window || window->isAncestorOf(w)) && w->isEnabled() && w->isVisible()
            && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void installEntryKeys(QWidget *control)
{
    static auto *filter = new EntryKeys;
    control->installEventFilter(filter);
}

} // namespace forms

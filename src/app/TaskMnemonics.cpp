// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "TaskMnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

TaskMnemonics::TaskMnemonics(std::function<QWidget *()> task, QObject *parent)
    : QObject(parent)
    , m_task(std::move(task))
{
    // Filtering the whole application sees key events for every widget before they reach it. The
    // destructor removes the filter again.
    qApp->installEventFilter(this);
}

TaskMnemonics::~TaskMnemonics()
{
    qApp->removeEventFilter(this);
}

QAbstractButton *TaskMnemonics::buttonFor(QWidget *window, int key)
{
    const QKeySequence wanted(QKeyCombination(Qt::AltModifier, Qt::Key(key)));
    const auto buttons = window->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons) {
        // Skips buttons inside nested windows, such as dialogs the task owns, by comparing
        // top-level windows. The first match in findChildren order wins.
        if (b->window() != window->window() || !b->isVisible() || !b->isEnabled())
            continue;
        if (QKeySequence::mnemonic(b->text()) == wanted)
            return b;
    }
    return nullptr;
}

bool TaskMnemonics::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // The key press that follows a handled override is swallowed once, so the focused widget does
    // not act on the same key a second time.
    if (type == QEvent::KeyPress) {
        if (m_swallow == 0 || key->key() != m_swallow)
            return false;
        m_swallow = 0;
        return true;
    }
    if (key->modifiers() != Qt::AltModifier || key->isAutoRepeat())
        return false;
    QWidget *task = m_task ? m_task() : nullptr;
    auto *focus = qobject_cast<QWidget *>(watched);
    // Acts only when focus is the task window or inside it, and in the same top-level window.
    if (!task || !focus || !(focus == task || task->isAncestorOf(focus)) || focus->window() != task->window())
        return false;
    QAbstractButton *button = buttonFor(task, key->key());
    if (!button)
        return false;
    // the key goes to the task, not to the shortcuts; its button is pressed
    // once the key has been dealt with
    event->accept();
    m_swallow = key->key();
    // The click is queued, so the button runs after the current key handling has finished.
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
    return true;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

// What a clerk does with the keyboard and the mouse, as GUI tests replay it:
// find a control by its objectName, type, press keys, click, leave a field,
// show a window and wait until it is active.
#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <QTest>
#include <QWidget>

/// The child of @p parent named @p name (nullptr when there is none).
template <class T = QWidget> T *child(QObject *parent, const QString &name)
{
    return parent->findChild<T *>(name);
}

/// Clicks a button as the user would (nothing happens when it is disabled).
inline void click(QWidget *window, const QString &name)
{
    auto *b = child<QAbstractButton>(window, name);
    QVERIFY2(b, qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

/// Replaces what an edit holds by typing.
inline void typeInto(QLineEdit *e, const QString &keys)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, keys);
}

/// Types @p typed key by key into @p w, accented letters as well (each
/// character is one key press carrying its text).
inline void typeText(QWidget *w, const QString &typed)
{
    for (const QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

/// Types into the edit named @p name and leaves it with Enter, as the clerk does.
inline void enter(QWidget *window, const QString &name, const QString &keys)
{
    auto *e = child<QLineEdit>(window, name);
    QVERIFY2(e, qPrintable(name));
    typeInto(e, keys);
    QTest::keyClick(e, Qt::Key_Return);
}

/// Leaves a field with Tab, as the clerk does (its exit check runs).
inline void leave(QWidget *field)
{
    QTest::keyClick(field, Qt::Key_Tab);
}

/// Clicks a radio button (or check box) on its indicator, as the user would.
inline void pick(QAbstractButton *b)
{
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

/// Chooses item @p index of a radio group with the mouse, on its indicator.
template <class Group> void choose(Group *group, int index)
{
    pick(group->button(index));
}

/// Whether the control named @p name is enabled.
inline bool enabled(QWidget *window, const QString &name)
{
    return child<QWidget>(window, name)->isEnabled();
}

/// Shows @p w and waits until it is the active window.
inline bool showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

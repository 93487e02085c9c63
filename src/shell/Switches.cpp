// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Switches.h"

#include "Navigation.h"
#include "widgets/BoundComboBox.h"
#include "widgets/BoundImage.h"
#include "widgets/BoundMemo.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>

namespace {

enum class Mode { Browse, Edit };

QColor grey()
{
    return QColor(232, 232, 232);
}

QColor windowColour(const QWidget *w)
{
    return QApplication::palette(w).color(QPalette::Base);
}

QColor buttonFace(const QWidget *w)
{
    return QApplication::palette(w).color(QPalette::Button);
}

/// Enabled or not, and the fill colour for the mode.
void setEntry(QWidget *w, Mode mode)
{
    w->setEnabled(mode == Mode::Edit);
    widgets::setFillColor(w, mode == Mode::Edit ? windowColour(w) : grey());
}

void clearText(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->clear();
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        p->clear();
    else if (auto *t = qobject_cast<QTextEdit *>(w))
        t->clear();
}

void setBound(QWidget *w, widgets::BoundControl *c, Mode mode)
{
    const bool edit = mode == Mode::Edit;
    switch (c->boundKind()) {
    case widgets::BoundKind::Edit:
    case widgets::BoundKind::Memo:
    case widgets::BoundKind::LookupCombo:
        setEntry(w, mode);
        break;
    case widgets::BoundKind::ComboBox:
        static_cast<widgets::BoundComboBox *>(c)->setReadOnly(!edit);
        w->setEnabled(true);
        widgets::setFillColor(w, edit ? windowColour(w) : grey());
        break;
    case widgets::BoundKind::Image:
        w->setEnabled(edit);
        widgets::setFillColor(w, edit ? windowColour(w) : buttonFace(w));
        if (edit)
            static_cast<widgets::BoundImage *>(c)->clearPicture();
        break;
    case widgets::BoundKind::RichEdit:
        setEntry(w, mode);
        if (!edit)
            static_cast<widgets::BoundMemo *>(c)->clearDisplay();
        break;
    case widgets::BoundKind::RadioGroup:
    case widgets::BoundKind::CheckBox:
        w->setEnabled(edit);
        break;
    case widgets::BoundKind::Navigator:
        w->setEnabled(!edit);
        break;
    case widgets::BoundKind::Text:
        break;
    }
}

/// Sets @p w when it is a control of the table; false for anything else.
bool setControl(QWidget *w, Mode mode)
{
    const bool edit = mode == Mode::Edit;
    if (widgets::BoundControl *c = widgets::BoundControl::from(w)) {
        setBound(w, c, mode);
        return true;
    }
    if (auto *b = qobject_cast<QPushButton *>(w)) {
        const bool okOrCancel = b->objectName() == u"btnOK" || b->objectName() == u"btncancelar";
        b->setEnabled(okOrCancel ? edit : !edit);
        return true;
    }
    if (qobject_cast<QToolButton *>(w) || qobject_cast<QCheckBox *>(w)) {
        w->setEnabled(edit);
        return true;
    }
    if (qobject_cast<QComboBox *>(w)) {
        setEntry(w, mode);
        return true;
    }
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)
        || (qobject_cast<QTextEdit *>(w) && !qobject_cast<QTextBrowser *>(w))) {
        setEntry(w, mode);
        clearText(w);
        return true;
    }
    return false;
}

/// Widgets whose insides belong to them, not to the window.
bool isOpaque(const QWidget *w)
{
    return qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QTabBar *>(w) || qobject_cast<const QScrollBar *>(w)
        || qobject_cast<const QTextBrowser *>(w);
}

void walk(QWidget *parent, Mode mode)
{
    for (QObject *o : parent->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        // another window, or a task window framed inside the main window, has its own switches
        if (!w || w->isWindow() || qobject_cast<QMdiSubWindow *>(w) || w->property("framedTask").toBool())
            continue;
        // Qt's own parts (a tool bar's extension button) are not the window's controls
        if (!w->objectName().startsWith(u"qt_") && setControl(w, mode))
            continue;
        if (!isOpaque(w))
            walk(w, mode);
    }
}

/// Whether the keyboard focus is on @p window or one of its controls.
bool holdsFocus(const QWidget *window)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == window || window->isAncestorOf(focus));
}

void apply(QWidget *window, Mode mode)
{
    if (!window)
        return;
    // Locking the focused control would hand the focus to the next control
    // of the top-level window, which may lie outside this window (the main
    // window's buttons around a framed task), where its keys (Esc) no longer
    // reach it. The window itself keeps the focus instead.
    if (mode == Mode::Browse && holdsFocus(window) && QApplication::focusWidget() != window)
        window->setFocus(Qt::OtherFocusReason);
    walk(window, mode);
    if (Switches::ownsNavigation(window))
        Navigation::setEnabled(mode == Mode::Browse);
}

} // namespace

bool Switches::ownsNavigation(const QWidget *window)
{
    return qobject_cast<const QMainWindow *>(window) || !window->isWindow() || window->property("framedTask").toBool();
}

void Switches::browse(QWidget *window)
{
    apply(window, Mode::Browse);
}

void Switches::edit(QWidget *window)
{
    apply(window, Mode::Edit);
}

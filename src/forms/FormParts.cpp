// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "FormParts.h"

#include "EntryKeys.h"
#include "widgets/BoundImage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace forms {

// Each call builds a new QColor; keyGrey is the fill that TFrmCad::codeEditWhileEditing gives the
// disabled code edit.
QColor keyGrey()
{
    return QColor(232, 232, 232);
}

QColor keyYellow()
{
    return QColor(255, 255, 183);
}

// SP_CustomBase stands for "no icon", so a standard icon is looked up in the button's own style
// only when a real pixmap is passed.
QPushButton *formButton(const QString &name, const QString &text, QWidget *parent, QStyle::StandardPixmap icon)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    if (icon != QStyle::SP_CustomBase)
        b->setIcon(b->style()->standardIcon(icon));
    return b;
}

QPushButton *cancelButton(QWidget *parent)
{
    QPushButton *b = formButton(u"btncancelar"_s, u"&Cancelar"_s, parent, QStyle::SP_DialogCancelButton);
    // Tab can still reach the button; only focus by mouse click is taken away.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QLabel *titleBar(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setStyleSheet(u"background-color: #008080; color: white; font-weight: bold; padding: 4px;"_s);
    return l;
}

QLabel *buddyLabel(const QString &text, QWidget *parent, QWidget *buddy)
{
    auto *l = new QLabel(text, parent);
    // With a null buddy the label stays plain and its & accelerator has nothing to move to.
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

widgets::BoundLabel *nameBox(const QString &name, db::DataSource *source, const QString &field, QWidget *parent,
                             int minimumWidth)
{
    auto *l = new widgets::BoundLabel(parent);
    l->setObjectName(name);
    l->setDataSource(source, field);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(minimumWidth);
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return l;
}

void addLabelled(QGridLayout *grid, int row, int column, const QString &caption, QWidget *field)
{
    // The label is created under the field's parent, so the field should already have one; the
    // layout then places both in adjacent columns of the same row.
    grid->addWidget(buddyLabel(caption, field->parentWidget(), field), row, column);
    grid->addWidget(field, row, column + 1);
}

QLineEdit *entryEdit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    // The shared entry-keys filter is installed here, so Enter, Down and Up without modifiers move
    // the focus within the edit's window.
    installEntryKeys(e);
    return e;
}

QToolButton *searchButton(const QString &name, const QString &hint, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(b->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // With NoFocus the button is outside the tab chain, so the entry-keys moves, which need
    // TabFocus, pass it by as well.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    return b;
}

} // namespace forms

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "FormParts.h"

#include <QLabel>
#include <QPushButton>

namespace forms {

QColor keyGrey()
{
    return QColor(232, 232, 232);
}

QColor keyYellow()
{
    return QColor(255, 255, 183);
}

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
    QPushButton *b = formButton(QStringLiteral("btncancelar"), QStringLiteral("&Cancelar"), parent,
                                QStyle::SP_DialogCancelButton);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QLabel *titleBar(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setStyleSheet(QStringLiteral("background-color: #008080; color: white; font-weight: bold; padding: 4px;"));
    return l;
}

} // namespace forms

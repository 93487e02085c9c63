// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "DbNavigator.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace widgets {

DbNavigator::DbNavigator(QWidget *parent)
    : QWidget(parent)
    , BoundControl(this)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    addButton(QStringLiteral("nbFirst"), QStringLiteral("Primeiro"), QStyle::SP_MediaSkipBackward,
              &db::ClientDataSet::first);
    addButton(QStringLiteral("nbPrior"), QStringLiteral("Anterior"), QStyle::SP_MediaSeekBackward,
              &db::ClientDataSet::prior);
    addButton(QStringLiteral("nbNext"), QStringLiteral("Próximo"), QStyle::SP_MediaSeekForward,
              &db::ClientDataSet::next);
    addButton(QStringLiteral("nbLast"), QStringLiteral("Último"), QStyle::SP_MediaSkipForward,
              &db::ClientDataSet::last);
    refresh();
}

QToolButton *DbNavigator::addButton(const QString &name, const QString &hint, int icon,
                                    void (db::ClientDataSet::*step)())
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
    layout()->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, step] {
        if (db::ClientDataSet *ds = link().dataSet(); ds && ds->isActive() && !ds->isEditing())
            (ds->*step)();
    });
    return b;
}

void DbNavigator::refresh()
{
    db::ClientDataSet *ds = link().dataSet();
    const bool browsing = ds && ds->isActive() && !ds->isEditing();
    const int row = browsing ? ds->recNo() : -1;
    const bool back = browsing && row > 0;
    const bool ahead = browsing && row >= 0 && (row + 1 < ds->recordCount() || ds->canFetchMore());
    findChild<QToolButton *>(QStringLiteral("nbFirst"))->setEnabled(back);
    findChild<QToolButton *>(QStringLiteral("nbPrior"))->setEnabled(back);
    findChild<QToolButton *>(QStringLiteral("nbNext"))->setEnabled(ahead);
    findChild<QToolButton *>(QStringLiteral("nbLast"))->setEnabled(ahead);
}

} // namespace widgets

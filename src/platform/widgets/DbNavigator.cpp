// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "DbNavigator.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace widgets {

DbNavigator::DbNavigator(QWidget *parent)
    : QWidget(parent)
    , BoundControl(this)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Each button calls the matching ClientDataSet member on the bound dataset.
    addButton(u"nbFirst"_s, u"Primeiro"_s, QStyle::SP_MediaSkipBackward, &db::ClientDataSet::first);
    addButton(u"nbPrior"_s, u"Anterior"_s, QStyle::SP_MediaSeekBackward, &db::ClientDataSet::prior);
    addButton(u"nbNext"_s, u"Próximo"_s, QStyle::SP_MediaSeekForward, &db::ClientDataSet::next);
    addButton(u"nbLast"_s, u"Último"_s, QStyle::SP_MediaSkipForward, &db::ClientDataSet::last);
    refresh();
}

QToolButton *DbNavigator::addButton(const QString &name, const QString &hint, int icon,
                                    void (db::ClientDataSet::*step)())
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    // The icon arrives as an int and is cast back to QStyle::StandardPixmap.
    b->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
    layout()->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, step] {
        // Clicks do nothing on a closed dataset or during an edit, so moving never leaves a record
        // that is being edited.
        if (db::ClientDataSet *ds = link().dataSet(); ds && ds->isActive() && !ds->isEditing())
            (ds->*step)();
    });
    return b;
}

void DbNavigator::refresh()
{
    db::ClientDataSet *ds = link().dataSet();
    // While the dataset is editing or closed, all four buttons are disabled.
    const bool browsing = ds && ds->isActive() && !ds->isEditing();
    const int row = browsing ? ds->recNo() : -1;
    const bool back = browsing && row > 0;
    // Example: at record 4 of 5 fetched, with more still to fetch, next and last stay enabled; at
    // row 0 first and prior are disabled.
    const bool ahead = browsing && row >= 0 && (row + 1 < ds->recordCount() || ds->canFetchMore());
    // The buttons are found again by the object names given in addButton().
    findChild<QToolButton *>(u"nbFirst"_s)->setEnabled(back);
    findChild<QToolButton *>(u"nbPrior"_s)->setEnabled(back);
    findChild<QToolButton *>(u"nbNext"_s)->setEnabled(ahead);
    findChild<QToolButton *>(u"nbLast"_s)->setEnabled(ahead);
}

} // namespace widgets

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "BoundControl.h"

#include <QWidget>

class QToolButton;

namespace widgets {

/// First, prior, next and last buttons over a data source
/// (`nbFirst`, `nbPrior`, `nbNext`, `nbLast`); each is enabled only when it can
/// move.
class DbNavigator : public QWidget, public BoundControl
{
    Q_OBJECT
public:
    explicit DbNavigator(QWidget *parent = nullptr);

    BoundKind boundKind() const override { return BoundKind::Navigator; }
    void refresh() override;

private:
    QToolButton *addButton(const QString &name, const QString &hint, int icon, void (db::ClientDataSet::*move)());
};

} // namespace widgets

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "widgets/DataSetModel.h"

#include <QSet>
#include <functional>

namespace assets {

/// The rows of a dataset for a grid in which some columns are typed: a typed
/// cell goes to the window (onEdit), which decides what becomes of it; the
/// window may also paint cells (look).
class EditableRows : public widgets::DataSetModel
{
    Q_OBJECT
public:
    using widgets::DataSetModel::DataSetModel;

    /// Fields whose cells can be typed.
    QSet<QString> editable;
    /// A typed value for field @p field of row @p row; true when taken.
    std::function<bool(int row, const QString &field, const QVariant &value)> onEdit;
    /// Colours of a cell (Qt::BackgroundRole, Qt::ForegroundRole); invalid: the grid's.
    std::function<QVariant(int row, const QString &field, int role)> look;

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

} // namespace assets

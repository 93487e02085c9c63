// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "EditableRows.h"

#include "db/ClientDataSet.h"

namespace assets {

// Only columns whose field name is in editable gain Qt::ItemIsEditable; every other flag comes
// from the base model.
Qt::ItemFlags EditableRows::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = DataSetModel::flags(index);
    if (index.isValid() && editable.contains(fieldName(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

bool EditableRows::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // A value is refused with false unless it is an edit-role change to an editable field and
    // onEdit is set; onEdit alone decides whether the value is taken.
    if (role != Qt::EditRole || !index.isValid() || !onEdit || !editable.contains(fieldName(index.column())))
        return false;
    const bool taken = onEdit(index.row(), fieldName(index.column()), value);
    // The whole row is signalled as changed, whether or not the value was taken, so the grid
    // repaints every cell of that row.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return taken;
}

QVariant EditableRows::data(const QModelIndex &index, int role) const
{
    // The editor starts from the stored value as trimmed text, not from the displayed form.
    if (role == Qt::EditRole && index.isValid() && dataSet())
        return dataSet()->value(index.row(), dataSet()->fieldIndex(fieldName(index.column()))).toString().trimmed();
    // look is asked first; an invalid answer falls back to the base model's colour.
    if ((role == Qt::BackgroundRole || role == Qt::ForegroundRole) && look && index.isValid()) {
        const QVariant v = look(index.row(), fieldName(index.column()), role);
        if (v.isValid())
            return v;
    }
    return DataSetModel::data(index, role);
}

} // namespace assets

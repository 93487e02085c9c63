// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "DataSetModel.h"

#include "FieldText.h"

namespace widgets {

DataSetModel::DataSetModel(db::DataSource *source, QObject *parent)
    : QAbstractTableModel(parent)
    , m_source(source)
{
    // A data source that switches its dataset makes the model attach to the new one.
    if (source)
        connect(source, &db::DataSource::dataSetChanged, this, &DataSetModel::attach);
    attach();
}

void DataSetModel::attach()
{
    // Every connection from the old dataset to this model is dropped, so its signals stop
    // arriving.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = m_source ? m_source->dataSet() : nullptr;
    if (m_dataSet) {
        connect(m_dataSet, &db::ClientDataSet::rowsReset, this, &DataSetModel::reset);
        connect(m_dataSet, &db::ClientDataSet::rowsFetched, this, &DataSetModel::rowsFetched);
        connect(m_dataSet, &db::ClientDataSet::currentChanged, this, &DataSetModel::currentChanged);
        connect(m_dataSet, &db::ClientDataSet::fieldChanged, this, &DataSetModel::fieldChanged);
        // A dataset that closes leaves the model with no rows.
        connect(m_dataSet, &db::ClientDataSet::stateChanged, this, [this](db::ClientDataSet::State s) {
            if (s == db::ClientDataSet::State::Inactive)
                reset();
        });
    }
    // Columns and rows are rebuilt from the new dataset, or from none.
    reset();
}

void DataSetModel::setColumns(const QList<Column> &columns)
{
    m_requested = columns;
    // A full reset, since the number of columns and their titles change.
    reset();
}

void DataSetModel::reset()
{
    beginResetModel();
    m_fieldIndex.clear();
    m_titles.clear();
    const bool open = m_dataSet && m_dataSet->isActive();
    if (open) {
        // With no columns requested, there is one column per dataset field in the dataset's order,
        // titled by its display label or, failing that, its name.
        if (m_requested.isEmpty()) {
            for (const db::Field &f : m_dataSet->fields()) {
                m_fieldIndex.append(f.index);
                m_titles.append(f.displayLabel.isEmpty() ? f.name : f.displayLabel);
            }
        } else {
            for (const Column &c : m_requested) {
                const db::Field *f = m_dataSet->findField(c.field);
                // A requested field the dataset lacks keeps its column with index -1, so data()
                // returns nothing for it; its title falls back from the column's own title to the
                // display label, then to the field name as requested.
                m_fieldIndex.append(f ? f->index : -1);
                m_titles.append(!c.title.isEmpty()                    ? c.title
                                    : f && !f->displayLabel.isEmpty() ? f->displayLabel
                                                                      : c.field);
            }
        }
    } else {
        // A closed dataset keeps the requested column headers with zero rows; with none requested
        // there are no columns.
        for (const Column &c : m_requested) {
            m_fieldIndex.append(-1);
            m_titles.append(c.title.isEmpty() ? c.field : c.title);
        }
    }
    // Only the rows fetched so far; more arrive through fetchMore().
    m_rows = open ? m_dataSet->recordCount() : 0;
    endResetModel();
}

void DataSetModel::rowsFetched(int first, int last)
{
    if (!m_dataSet->isActive())
        return; // an opening dataset: its reset follows
    // Example: with m_rows at 30, a fetch reporting rows 0..29 adds nothing new.
    if (last < m_rows)
        return;
    // A fetch starting past m_rows would leave a gap in the rows the view knows.
    if (first > m_rows) { // rows arrived that we never saw begin: read everything again
        reset();
        return;
    }
    // Example: with m_rows at 30, rows 30..59 insert 30..59 and m_rows becomes 60; a fetch
    // overlapping known rows inserts only those from m_rows on.
    beginInsertRows({}, m_rows, last);
    m_rows = last + 1;
    endInsertRows();
}

void DataSetModel::currentChanged(int row)
{
    // Every cell of the new current row is redrawn; this is skipped for -1, for rows not yet in
    // the model, and when there are no columns, where index(row, -1) would be invalid.
    if (row >= 0 && row < m_rows && !m_fieldIndex.isEmpty())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit currentRowChanged(row);
}

void DataSetModel::fieldChanged(const QString &name)
{
    // The signal carries only a name, so the change is taken to be in the dataset's current row.
    const int row = m_dataSet ? m_dataSet->recNo() : -1;
    if (row < 0 || row >= m_rows)
        return;
    // Names match without regard to case, and a field shown in several columns updates each of
    // them.
    for (int c = 0; c < m_fieldIndex.size(); ++c)
        if (fieldName(c).compare(name, Qt::CaseInsensitive) == 0)
            emit dataChanged(index(row, c), index(row, c));
}

const db::Field *DataSetModel::fieldAt(int column) const
{
    // value() gives -1 for a column out of range, and the index is checked against the dataset's
    // field list before it is used.
    const int i = m_fieldIndex.value(column, -1);
    if (!m_dataSet || i < 0 || i >= static_cast<int>(m_dataSet->fields().size()))
        return nullptr;
    return &m_dataSet->fields()[static_cast<size_t>(i)];
}

QString DataSetModel::fieldName(int column) const
{
    const db::Field *f = fieldAt(column);
    return f ? f->name : QString();
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_fieldIndex.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    const db::Field *f = fieldAt(index.column());
    // Missing fields, invalid indexes and rows beyond those fetched give an empty value.
    if (!f || !index.isValid() || index.row() >= m_rows)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(*f, m_dataSet->value(index.row(), f->index));
    case Qt::TextAlignmentRole:
        // Numbers line up on the right and everything else on the left, all centred vertically.
        return QVariant::fromValue(Qt::AlignVCenter | (isNumeric(*f) ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_titles.value(section);
    // The vertical header numbers the rows from 1.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_dataSet && m_dataSet->isActive() && m_dataSet->canFetchMore();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    // Only the dataset is asked for m_fetchSize more rows; the model grows when the dataset
    // reports them through rowsFetched.
    if (canFetchMore(parent))
        m_dataSet->fetchMore(m_fetchSize);
}

} // namespace widgets

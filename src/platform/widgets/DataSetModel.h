// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "db/DataSource.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace widgets {

/// The rows of a data source's dataset as a table for grids. Rows are fetched
/// lazily: a view that needs more asks canFetchMore()/fetchMore(), which
/// fetch the next rows of the dataset's open statement. Values are shown with
/// their fields' display formats; titles are the fields' display labels (or
/// names) unless the column list gives its own. The model follows the
/// dataset's fetching, row changes, reopening and current row.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        QString title; ///< empty: the field's display label
    };

    explicit DataSetModel(db::DataSource *source, QObject *parent = nullptr);

    db::DataSource *dataSource() const { return m_source; }
    db::ClientDataSet *dataSet() const { return m_dataSet; }

    /// The columns shown, in order; empty shows every field.
    void setColumns(const QList<Column> &columns);
    /// Rows fetched each time a view asks for more (30 unless set).
    void setFetchSize(int rows) { m_fetchSize = qMax(1, rows); }
    int fetchSize() const { return m_fetchSize; }
    /// The dataset's name of the field in column @p column ("" when none).
    QString fieldName(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    /// The dataset's current row moved to @p row (-1: none).
    void currentRowChanged(int row);

private:
    void attach();
    void reset();
    void rowsFetched(int first, int last);
    void currentChanged(int row);
    void fieldChanged(const QString &name);
    const db::Field *fieldAt(int column) const;

    QPointer<db::DataSource> m_source;
    QPointer<db::ClientDataSet> m_dataSet;
    QList<Column> m_requested;
    QList<int> m_fieldIndex; ///< dataset field index per column, -1 when missing
    QStringList m_titles;
    int m_rows = 0;
    int m_fetchSize = 30;
};

} // namespace widgets

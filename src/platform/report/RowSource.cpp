// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "RowSource.h"

#include "db/ClientDataSet.h"
#include "db/Query.h"

namespace report {

// Builds the name-to-position table on the first call and reuses it, which is why m_index is
// mutable. Names are stored upper-cased, so "Valor" and "VALOR" both find the same column. When
// two names differ only in case, the later position replaces the earlier. With no columns the
// table stays empty, is rebuilt on every call and every lookup gives -1.
int RowSource::columnIndex(const QString &name) const
{
    if (m_index.isEmpty()) {
        const QStringList cols = columns();
        for (int i = 0; i < cols.size(); ++i)
            m_index.insert(cols[i].toUpper(), i);
    }
    return m_index.value(name.toUpper(), -1);
}

MemoryRowSource::MemoryRowSource(QStringList columns, QList<QVariantList> rows)
    : m_columns(std::move(columns))
    , m_rows(std::move(rows))
{ }

GeneratedRowSource::GeneratedRowSource(QStringList columns, qint64 rowCount, std::function<QVariant(qint64, int)> value)
    : m_columns(std::move(columns))
    , m_count(rowCount)
    , m_value(std::move(value))
{ }

QueryRowSource::QueryRowSource(db::Query &query)
    : m_query(query)
{ }

QStringList QueryRowSource::columns() const
{
    QStringList names;
    for (int i = 0; i < m_query.columnCount(); ++i)
        names << m_query.column(i).name;
    return names;
}

// Closes an active query before running it again, so that each pass starts at the first row
// instead of carrying on from where the last pass stopped.
void QueryRowSource::rewind()
{
    if (m_query.isActive())
        m_query.close();
    m_query.execute();
}

bool QueryRowSource::next()
{
    return m_query.next();
}

QVariant QueryRowSource::value(int column) const
{
    return m_query.value(column);
}

DataSetRowSource::DataSetRowSource(db::ClientDataSet &dataSet)
    : m_ds(dataSet)
{ }

QStringList DataSetRowSource::columns() const
{
    QStringList names;
    for (const db::Field &f : m_ds.fields())
        names << f.name;
    return names;
}

void DataSetRowSource::rewind()
{
    // Fetches every record first, so recordCount() in next() covers the whole dataset. Resetting
    // to -1 makes the first next() land on row 0.
    m_ds.fetchAll();
    m_row = -1;
}

bool DataSetRowSource::next()
{
    // Advances only this source's own counter and reads by row number in value().
    return ++m_row < m_ds.recordCount();
}

QVariant DataSetRowSource::value(int column) const
{
    return m_ds.value(m_row, column);
}

} // namespace report

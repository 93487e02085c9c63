// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace db {
class ClientDataSet;
class Query;
} // namespace db

namespace report {

/// The rows a report prints, pulled one at a time. A report that needs two
/// passes (page counts, totals printed ahead of their rows) reads the rows
/// twice through rewind().
class RowSource
{
public:
    virtual ~RowSource() = default;
    /// Column names, as the source names them.
    virtual QStringList columns() const = 0;
    /// Positions before the first row (re-reading the rows when needed).
    virtual void rewind() = 0;
    /// Moves to the next row; false after the last.
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;

    /// The index of @p name, compared without regard to case; -1 when absent.
    int columnIndex(const QString &name) const;

private:
    mutable QHash<QString, int> m_index;
};

/// Rows held in memory (tests, small computed lists).
class MemoryRowSource : public RowSource
{
public:
    MemoryRowSource(QStringList columns, QList<QVariantList> rows);
    QStringList columns() const override { return m_columns; }
    void rewind() override { m_row = -1; }
    bool next() override { return ++m_row < m_rows.size(); }
    QVariant value(int column) const override { return m_rows.at(m_row).value(column); }
    int rowCount() const { return static_cast<int>(m_rows.size()); }

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
    qsizetype m_row = -1;
};

/// Rows computed on demand by a function of the row number: nothing is kept.
class GeneratedRowSource : public RowSource
{
public:
    GeneratedRowSource(QStringList columns, qint64 rowCount, std::function<QVariant(qint64 row, int column)> value);
    QStringList columns() const override { return m_columns; }
    void rewind() override { m_row = -1; }
    bool next() override { return ++m_row < m_count; }
    QVariant value(int column) const override { return m_value(m_row, column); }

private:
    QStringList m_columns;
    qint64 m_count;
    std::function<QVariant(qint64, int)> m_value;
    qint64 m_row = -1;
};

/// Streams the rows of a prepared, bound db::Query; rewind() runs it again,
/// so the rows are never all in memory.
class QueryRowSource : public RowSource
{
public:
    explicit QueryRowSource(db::Query &query);
    QStringList columns() const override;
    void rewind() override;
    bool next() override;
    QVariant value(int column) const override;

private:
    db::Query &m_query;
};

/// The rows of an open client dataset, read through a cursor of its own
/// (the dataset's current row does not move). All rows are fetched first.
class DataSetRowSource : public RowSource
{
public:
    explicit DataSetRowSource(db::ClientDataSet &dataSet);
    QStringList columns() const override;
    void rewind() override;
    bool next() override;
    QVariant value(int column) const override;

private:
    db::ClientDataSet &m_ds;
    int m_row = -1;
};

} // namespace report

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "ClientDataSet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <unordered_map>

namespace db {

class Connection;
class Query;

/// The statement that writes one row's change to the provider's table: which
/// columns it writes, how it finds the row, and the values it binds. Rows of
/// the same shape share one prepared statement.
struct WriteStatement
{
    ChangeKind kind = ChangeKind::Modified;
    QString table;
    QStringList columns;       ///< written, in field order
    QStringList locateColumns; ///< the row is found by these, in field order...
    QList<bool> locateNull;    ///< ...each by "IS NULL" (its old value was null) or "= value"
    /// The written columns' new values, then the old values of the columns
    /// located by "=": the parameters P0, P1, ... in this order.
    QVariantList params;
    QByteArray shape;

    /// Nothing to write: a modified row whose columns of this table kept their values.
    bool isEmpty() const { return kind == ChangeKind::Modified && columns.isEmpty(); }
    /// The statement's text, its values named P0, P1, ...
    QString sql() const;
};

/// The statement for @p update as @p provider writes it: the table (the
/// provider's, or the first field's origin), the columns of that table that
/// are written (inserted: those with a value; modified: those changed; never
/// the provider's notWritten nor fields out of the update), and the locate
/// (all previously read values, or the key only). Throws DbError when a row
/// must be found and no column locates it.
WriteStatement writeStatementFor(const RowUpdate &update, const Provider &provider);

/// Writes rows' changes through prepared statements kept per shape.
class ChangeWriter
{
public:
    explicit ChangeWriter(Connection &connection);
    ~ChangeWriter();
    /// Writes @p update; throws DbError when the database refuses it or when
    /// the row to update or delete is no longer there.
    void write(const RowUpdate &update, const Provider &provider);

private:
    Connection &m_connection;
    std::unordered_map<QString, std::unique_ptr<Query>> m_statements;
};

} // namespace db

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Connection.h"
#include "text/Decimal.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
class ITransaction;
} // namespace Firebird

namespace db {

namespace detail {
class InputMessage;
}

/// Kind of a result column, reduced to what the layers above need.
enum class ColumnKind { Text, Integer, Float, Decimal, Date, Time, DateTime, Blob, TextBlob, Boolean, Other };

struct ColumnInfo
{
    QString name;     ///< alias (or column name), as the engine reports it
    QString relation; ///< table the column comes from, empty for expressions
    QString field;    ///< column name in that table
    ColumnKind kind = ColumnKind::Other;
    int length = 0; ///< characters for text, bytes otherwise
    int scale = 0;
    bool nullable = true;
};

/// A prepared statement with named parameters (":NAME", case-insensitive),
/// bound by value and executed any number of times; rows are read by column
/// name or index as QVariant. Values never become SQL text.
class Query
{
public:
    explicit Query(Connection &connection);
    Query(Connection &connection, const QString &sql);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    /// Prepares @p sql; ":NAME" outside quotes and comments is a parameter.
    void prepare(const QString &sql, bool namedParameters = true);
    const QString &sql() const { return m_sql; }
    bool isPrepared() const { return m_statement != nullptr; }
    const QStringList &parameterNames() const { return m_paramNames; }

    /// Binds every occurrence of parameter @p name. Unknown names throw.
    void bind(const QString &name, const QVariant &value);
    void bindAll(const Params &params);
    /// Binds the @p index-th distinct parameter (in order of first appearance).
    void bind(int index, const QVariant &value)
    {
        m_values[index] = value;
        m_bound[static_cast<size_t>(index)] = true;
    }
    void clearBindings();

    /// Runs the statement. A statement that yields rows is left positioned
    /// before its first row; call next() to read.
    void execute();
    /// Moves to the next row; false at the end (the cursor is then closed).
    bool next();
    /// Closes the cursor (and commits the query's own transaction).
    void close();
    bool isActive() const { return m_cursor != nullptr || m_singleRowPending; }

    qint64 rowsAffected() const { return m_rowsAffected; }
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    const ColumnInfo &column(int i) const { return m_columns[static_cast<size_t>(i)]; }
    int columnIndex(const QString &name) const;
    QVariant value(int i) const { return m_row.value(i); }
    QVariant value(const QString &name) const;
    const QVariantList &row() const { return m_row; }
    /// Column @p i as an exact decimal: NUMERIC/DECIMAL from its scaled
    /// integer, DOUBLE PRECISION through its shortest text, integers and
    /// numeric texts as they are; nothing for null and non-numbers.
    std::optional<Decimal> decimal(int i) const;
    std::optional<Decimal> decimal(const QString &name) const;

    /// Drops the prepared statement (the connection is closing).
    void invalidate();
    /// Closes a cursor that runs in @p transaction, which is about to end.
    void transactionEnding(Firebird::ITransaction *transaction);

private:
    struct Layout;
    void ensureConnection();
    Firebird::ITransaction *transactionForRun();
    void finishOwnTransaction(bool commit);
    void closeCursor();
    /// After a failure: closes the cursor and rolls back the query's own transaction.
    void abandonRun();
    void decodeRow();

    Connection &m_connection;
    QString m_sql;
    QStringList m_paramNames;         ///< distinct names, upper case
    std::vector<int> m_positionParam; ///< position → index in m_paramNames
    QVariantList m_values;            ///< per distinct name
    std::vector<bool> m_bound;
    Firebird::IStatement *m_statement = nullptr;
    Firebird::IResultSet *m_cursor = nullptr;
    Firebird::IMessageMetadata *m_inDeclared = nullptr;
    Firebird::IMessageMetadata *m_outMeta = nullptr;
    Firebird::ITransaction *m_ownTransaction = nullptr;
    Firebird::ITransaction *m_runTransaction = nullptr;
    std::unique_ptr<detail::InputMessage> m_input;
    std::vector<unsigned char> m_outBuffer;
    std::vector<ColumnInfo> m_columns;
    QHash<QString, int> m_columnIndex;
    QVariantList m_row;
    std::vector<qint64> m_scaledRow; ///< integer columns as read, before scaling
    qint64 m_rowsAffected = 0;
    bool m_singleRowPending = false;
    bool m_hasCursor = false;
    bool m_readOnly = false;
};

} // namespace db

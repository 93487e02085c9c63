// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace db {

using namespace Qt::StringLiterals;

class FbClient;
class Query;

/// Named parameters for a statement: name (without ':') and value.
using Params = QList<QPair<QString, QVariant>>;

/// What a connection needs to attach: the connection string ("path" for the
/// embedded engine, "host:path" or "host/port:path" for a server), the
/// account, and the client library to load.
struct ConnectParams
{
    QString database;
    QString user;
    QString password;
    QString role;
    QString clientLibrary; ///< empty: the system's default client library
    int dialect = 3;
};

/// One database connection with an optional explicit transaction.
///
/// A set-up callback runs before every connect (it fills the parameters from
/// the configuration). Without an explicit transaction every statement runs in
/// a transaction of its own that commits when the statement is done (for a
/// cursor, when the cursor closes). With one, every statement of the
/// connection runs in it until commit() or rollback().
class Connection
{
public:
    explicit Connection(QString name = {});
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const QString &name() const { return m_name; }
    ConnectParams &params() { return m_params; }
    const ConnectParams &params() const { return m_params; }

    /// Runs before every connect; it may change params() or throw.
    void setBeforeConnect(std::function<void(Connection &)> setUp) { m_beforeConnect = std::move(setUp); }

    /// Connects (running the set-up first); does nothing when connected.
    void open();
    /// Closes the cursors of its queries, rolls back an explicit transaction and detaches.
    void close();
    bool isOpen() const { return m_attachment != nullptr; }

    /// A connection that does not keep itself open connects when its first
    /// user acquires it and disconnects when the last one releases it.
    void setKeepConnected(bool keep) { m_keepConnected = keep; }
    bool keepConnected() const { return m_keepConnected; }
    void acquire();
    void release();
    int users() const { return m_users; }

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_transaction != nullptr; }
    /// Whether the explicit transaction spans other databases too (a
    /// MultiTransaction's): only its owner commits or rolls it back, and
    /// commit() and rollback() here refuse.
    bool inSharedTransaction() const { return m_shared; }
    /// Makes @p shared, a transaction over several databases owned by a
    /// MultiTransaction, this connection's explicit transaction.
    void joinTransaction(Firebird::ITransaction *shared);
    /// The shared transaction ended by its owner: cursors in it close and the
    /// end listeners run.
    void leaveTransaction(bool committed);
    /// Closes the cursors open in the explicit transaction (it is about to end).
    void closeCursors() { endingTransaction(); }
    /// Runs @p f once when the explicit transaction ends (true: committed).
    void onTransactionEnd(std::function<void(bool committed)> f) { m_endListeners.push_back(std::move(f)); }
    /// Runs @p f once, inside the explicit transaction, just before it
    /// commits (for a shared one: before its first phase). What @p f writes
    /// commits with the rest; when it throws, the commit does not happen and
    /// the transaction stays active for its owner to roll back. Dropped when
    /// the transaction ends otherwise.
    void onBeforeCommit(std::function<void()> f) { m_commitListeners.push_back(std::move(f)); }
    /// Runs the before-commit listeners (the owner of a shared transaction calls it).
    void runBeforeCommit();

    /// Executes one statement (no rows expected) and returns the rows affected.
    qint64 execute(const QString &sql, const Params &params = {});
    /// The first column of the first row, or an invalid QVariant when there is none.
    QVariant scalar(const QString &sql, const Params &params = {});

    /// Creates a database (no attachment needed beforehand). Fails when the file exists.
    /// The file starts with forced writes off (its creation scripts run
    /// quickly); call setForcedWrites(params, true) when it is complete.
    static void createDatabase(const ConnectParams &params, const QString &defaultCharset = u"WIN1252"_s,
                               int pageSize = 8192);
    /// Turns synchronous writes of a database on or off (its owner only).
    static void setForcedWrites(const ConnectParams &params, bool on);
    /// Drops a database (its owner or an administrator); the engine refuses
    /// while any other attachment holds it.
    static void dropDatabase(const ConnectParams &params);

    // Used by Query and the transaction helpers of this layer.
    Firebird::IAttachment *attachment() const { return m_attachment; }
    Firebird::ITransaction *explicitTransaction() const { return m_transaction; }
    /// The connection's reading transaction: read-only and read committed, so
    /// every statement sees what is committed when it runs; started at the
    /// first plain select outside an explicit transaction and ended when the
    /// connection closes. Selects share it instead of starting one each.
    Firebird::ITransaction *readTransaction();
    FbClient *client() const { return m_client; }
    /// Starts a read-committed, record-version, waiting transaction.
    Firebird::ITransaction *beginTransaction(bool readOnly = false);
    void registerQuery(Query *q) { m_queries.insert(q); }
    void unregisterQuery(Query *q) { m_queries.remove(q); }

private:
    void closeQueries();
    void endingTransaction();
    void transactionEnded(bool committed);
    void refuseShared() const;

    QString m_name;
    ConnectParams m_params;
    std::function<void(Connection &)> m_beforeConnect;
    FbClient *m_client = nullptr;
    Firebird::IAttachment *m_attachment = nullptr;
    Firebird::ITransaction *m_transaction = nullptr;
    Firebird::ITransaction *m_readTransaction = nullptr;
    QSet<Query *> m_queries;
    std::vector<std::function<void(bool)>> m_endListeners;
    std::vector<std::function<void()>> m_commitListeners;
    bool m_shared = false;
    bool m_keepConnected = true;
    int m_users = 0;
};

/// Rolls back on destruction unless commit() was reached. Starts the
/// connection's explicit transaction when none is active; when one already
/// is, it leaves it to its owner.
class TransactionGuard
{
public:
    explicit TransactionGuard(Connection &c);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;
    void commit();
    bool owns() const { return m_owns; }

private:
    Connection &m_connection;
    bool m_owns = false;
    bool m_done = false;
};

} // namespace db

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QList>
#include <QString>

namespace Firebird {
class ITransaction;
}

namespace db {

class Connection;

/// A table one connection of a MultiTransaction holds for protected write
/// from its start: other transactions may read it, but one that has written
/// it must end before this one starts, and one that writes it meanwhile waits
/// until this one ends. (Every writer of a table holds it for shared write
/// until it ends.) A short exclusive section over a table of many writers.
struct TableReservation
{
    Connection *connection = nullptr;
    QString table;
};

/// One transaction over several databases, committed in two phases through
/// the engine's distributed-transaction interface: every database prepares
/// (its part is then kept whatever happens to this process), and only then
/// does any of them commit. A crash between the phases leaves the parts in
/// limbo; resolveLimbo() (Services.h) finishes them to one outcome.
///
/// While active it is the explicit transaction of each of its connections,
/// so queries and client datasets on them run in it unchanged; their
/// TransactionGuards leave it to this owner. Like TransactionGuard, it rolls
/// back on destruction unless commit() was reached.
class MultiTransaction
{
public:
    /// Starts the transaction on every connection (opening them as needed).
    /// None of them may have an explicit transaction already. With
    /// @p lockTimeoutSeconds above zero a wait on another transaction's lock
    /// ends after that many seconds with the engine's lock time-out error;
    /// otherwise it lasts until the other transaction ends. @p reserved
    /// tables are held for protected write (the start waits for their
    /// writers, within the same time-out).
    explicit MultiTransaction(const QList<Connection *> &connections, int lockTimeoutSeconds = 0,
                              const QList<TableReservation> &reserved = {});
    ~MultiTransaction();
    MultiTransaction(const MultiTransaction &) = delete;
    MultiTransaction &operator=(const MultiTransaction &) = delete;

    /// The first phase: every database prepares its part. On failure nothing
    /// is committed and the transaction is rolled back.
    void prepare();
    /// Prepares (when not done yet), then commits every part. A failure
    /// during the commits leaves the parts not yet committed prepared (never
    /// rolled back: others may have committed) for resolveLimbo().
    void commit();
    /// Rolls back every part; nothing when already ended.
    void rollback();
    bool isActive() const { return m_transaction != nullptr; }
    bool isPrepared() const { return m_prepared; }

    /// The engine's transaction spanning the databases (for tests that stop
    /// a process halfway through a commit).
    Firebird::ITransaction *transaction() const { return m_transaction; }

private:
    void end(bool committed);

    QList<Connection *> m_connections;
    Firebird::ITransaction *m_transaction = nullptr;
    bool m_prepared = false;
};

} // namespace db

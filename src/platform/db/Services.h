// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Firebird {
class IService;
}

namespace db {

class Connection;
struct ConnectParams;
class FbClient;

/// A transaction left prepared but neither committed nor rolled back (a
/// process stopped between the two phases of a MultiTransaction), as the
/// engine's repair service lists it or as its database records it.
struct LimboTransaction
{
    enum class State { Limbo, Committed, RolledBack, Unknown };
    enum class Advice { Commit, Rollback, Unknown };
    /// The same transaction's part in another database.
    struct Partner
    {
        qint64 id = 0;
        State state = State::Unknown;
        QString remoteSite;
        QString databasePath;
    };
    qint64 id = 0;
    bool multiDatabase = false;
    QString hostSite;
    /// What the engine advises from the partners' states: commit when one
    /// committed, roll back when one rolled back, else unknown.
    Advice advice = Advice::Unknown;
    QList<Partner> partners;
};

/// The engine's services interface: users of the server's security database
/// and database properties. @p host empty means the local engine.
class Services
{
public:
    Services(const QString &host, const QString &user, const QString &password, const QString &clientLibrary = {});
    ~Services();
    Services(const Services &) = delete;
    Services &operator=(const Services &) = delete;

    QStringList users();
    void addUser(const QString &name, const QString &password);
    void setForcedWrites(const QString &database, bool on);
    void setDialect(const QString &database, int dialect);

    /// The limbo transactions of @p database (the repair service's list).
    QList<LimboTransaction> limboTransactions(const QString &database);

private:
    void start(const unsigned char *spb, unsigned length);
    QByteArray drain(unsigned char item);

    FbClient *m_client = nullptr;
    Firebird::IService *m_service = nullptr;
};

/// The parts a multi-database transaction's record in RDB$TRANSACTIONS
/// (RDB$TRANSACTION_DESCRIPTION) names: each database as the writing process
/// named it ("host/port:path" through a server) and its transaction id there.
/// Their states are left Unknown.
QList<LimboTransaction::Partner> decodeLimboDescription(const QByteArray &description);

/// The limbo transactions of @p connection's database as it records them
/// itself (RDB$TRANSACTIONS), with their parts; states are not read.
QList<LimboTransaction> limboTransactions(Connection &connection);

/// The state of @p partner's transaction in its own database, read there
/// with @p account's credentials (its database field is ignored): Limbo,
/// Committed or RolledBack as that database records it, Unknown when it
/// has no record of it.
LimboTransaction::State partnerState(const ConnectParams &account, const LimboTransaction::Partner &partner);

/// Commits or rolls back limbo transaction @p id of @p connection's database.
void finishLimbo(Connection &connection, qint64 id, bool commit);

/// What resolveLimbo() did with one limbo transaction.
struct LimboOutcome
{
    enum class Action { Committed, RolledBack, Left };
    QString database;
    qint64 transactionId = 0;
    Action action = Action::Left;
    /// The transaction's parts in other databases: the engine finishes them
    /// along with this one, so they no longer show in their own lists.
    QList<LimboTransaction::Partner> partners;
};

/// Finishes every limbo transaction of @p databases to the outcome of its
/// partners: committed where any partner committed, else rolled back. Each
/// partner's state is read in the partner's own database, with these
/// credentials, so this works through a server as well as embedded. A
/// transaction whose partner cannot be reached or whose state the engine does
/// not name (still active: it may yet commit) is left for a later run rather
/// than guessed; so is one a live attachment still owns. Returns what
/// was done, for the log. @p host empty means the local engine.
QList<LimboOutcome> resolveLimbo(const QStringList &databases, const QString &host, const QString &user,
                                 const QString &password, const QString &clientLibrary = {});

} // namespace db

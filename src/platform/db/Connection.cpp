// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Connection.h"

#include "DbError.h"
#include "FbClient.h"
#include "FbStatus.h"
#include "Query.h"

using namespace Qt::StringLiterals;

namespace db {

using detail::Status;
using detail::Xpb;

namespace {

// Once a client library has been loaded, FbClient::load hands back that same client whatever name
// is passed, so only the first library named takes effect. The error names the default library
// when the parameters leave it empty.
FbClient *loadClient(const QString &library)
{
    QString error;
    FbClient *client = FbClient::load(library, &error);
    if (!client)
        throw DbError(u"Não foi possível carregar a biblioteca cliente do Firebird (%1): %2"_s.arg(
            library.isEmpty() ? FbClient::defaultLibraryName() : library, error));
    return client;
}

// Shared by open() and the three static database operations. An empty user, password or role is
// left out of the block, while the character set (always UTF8) and the dialect are always written.
void fillAccount(Xpb &dpb, const ConnectParams &p)
{
    if (!p.user.isEmpty())
        dpb.string(isc_dpb_user_name, p.user);
    if (!p.password.isEmpty())
        dpb.string(isc_dpb_password, p.password);
    if (!p.role.isEmpty())
        dpb.string(isc_dpb_sql_role_name, p.role);
    dpb.string(isc_dpb_lc_ctype, u"UTF8"_s);
    dpb.integer(isc_dpb_sql_dialect, p.dialect);
}

} // namespace

Connection::Connection(QString name)
    : m_name(std::move(name))
{ }

Connection::~Connection()
{
    try {
        // close() reaches query and end-listener callbacks, any of which may throw, and an
        // exception must not leave a destructor.
        close();
    } catch (...) {
        // a destructor cannot report; the engine drops what is left on detach
    }
}

void Connection::open()
{
    if (m_attachment)
        return;
    // The set-up runs before the database check so that it can still fill params(). It runs on
    // every attempt, including a retry after a failed attach.
    if (m_beforeConnect)
        m_beforeConnect(*this);
    if (m_params.database.isEmpty())
        throw DbError(u"Banco de dados não informado para a conexão %1."_s.arg(m_name));
    m_client = loadClient(m_params.clientLibrary);
    Xpb dpb(m_client, Firebird::IXpbBuilder::DPB);
    fillAccount(dpb, m_params);
    Status st(m_client);
    const QByteArray path = m_params.database.toUtf8();
    auto *att = m_client->provider()->attachDatabase(st.get(), path.constData(), dpb.length(), dpb.buffer());
    st.check();
    // Stored only after check() passes, so a failed attach leaves the connection closed and the
    // next open() starts over.
    m_attachment = att;
}

void Connection::closeQueries()
{
    // Iterates a copy, so the loop stays valid even if a query unregisters itself from m_queries
    // while it is being invalidated.
    const auto queries = m_queries;
    for (Query *q : queries)
        q->invalidate();
    m_queries.clear();
}

void Connection::close()
{
    if (!m_attachment)
        return;
    closeQueries();
    Status st(m_client);
    // The read transaction is read-only, so it is simply committed. A handle whose commit fails is
    // released so that it is not leaked.
    if (m_readTransaction) {
        m_readTransaction->commit(st.get());
        if (st.failed())
            m_readTransaction->release();
        st.clear();
        m_readTransaction = nullptr;
    }
    // Leaving only clears the pointer and runs the end listeners. The engine transaction is left
    // for its owner.
    if (m_transaction && m_shared) {
        // a transaction over several databases belongs to its owner, who rolls it back
        leaveTransaction(false);
    } else if (m_transaction) {
        m_transaction->rollback(st.get());
        if (st.failed())
            m_transaction->release();
        st.clear();
        m_transaction = nullptr;
        transactionEnded(false);
    }
    m_attachment->detach(st.get());
    if (st.failed()) {
        st.clear();
        m_attachment->release();
    }
    m_attachment = nullptr;
    // The user count restarts at zero, so acquire() after a close counts from a fresh attachment.
    m_users = 0;
}

void Connection::acquire()
{
    // Opens before counting, so a failed open never counts a user.
    open();
    ++m_users;
}

void Connection::release()
{
    if (m_users > 0)
        --m_users;
    // An explicit transaction keeps the connection attached even after the last release.
    if (m_users == 0 && !m_keepConnected && !inTransaction())
        close();
}

Firebird::ITransaction *Connection::beginTransaction(bool readOnly)
{
    open();
    Xpb tpb(m_client, Firebird::IXpbBuilder::TPB);
    detail::transactionParameters(tpb, readOnly);
    Status st(m_client);
    auto *tr = m_attachment->startTransaction(st.get(), tpb.length(), tpb.buffer());
    st.check();
    return tr;
}

// Started lazily on first use and kept until close() commits it.
Firebird::ITransaction *Connection::readTransaction()
{
    if (!m_readTransaction)
        m_readTransaction = beginTransaction(true);
    return m_readTransaction;
}

void Connection::startTransaction()
{
    if (m_transaction)
        throw DbError(u"Já existe uma transação ativa na conexão %1."_s.arg(m_name));
    m_transaction = beginTransaction(false);
}

void Connection::endingTransaction()
{
    // Works on a copy for the same reason as closeQueries.
    const auto queries = m_queries;
    for (Query *q : queries)
        q->transactionEnding(m_transaction);
}

void Connection::joinTransaction(Firebird::ITransaction *shared)
{
    if (m_transaction)
        throw DbError(u"Já existe uma transação ativa na conexão %1."_s.arg(m_name));
    // Not owned: m_shared makes commit() and rollback() refuse, and close() leave the transaction
    // rather than roll it back.
    m_transaction = shared;
    m_shared = true;
}

void Connection::leaveTransaction(bool committed)
{
    if (!m_transaction || !m_shared)
        return;
    endingTransaction();
    m_transaction = nullptr;
    m_shared = false;
    transactionEnded(committed);
}

void Connection::refuseShared() const
{
    if (m_shared)
        throw DbError(
            u"A transação da conexão %1 abrange outros bancos de dados: só quem a iniciou a encerra."_s.arg(m_name));
}

void Connection::runBeforeCommit()
{
    // a listener may write entries that register listeners of their own: run until none is left
    while (!m_commitListeners.empty()) {
        // Moving the listeners out lets any listener registered while they run land in the emptied
        // member, to be run by the next pass. For example, if A registers B, pass one runs A and
        // pass two runs B. The explicit clear() is needed because a moved-from vector's contents
        // are unspecified.
        auto listeners = std::move(m_commitListeners);
        m_commitListeners.clear();
        for (std::size_t i = 0; i < listeners.size(); ++i) {
            try {
                listeners[i]();
            } catch (...) {
                // the ones not run yet stay for the next attempt
                for (std::size_t j = i; j < listeners.size(); ++j)
                    m_commitListeners.push_back(std::move(listeners[j]));
                throw;
            }
        }
    }
}

void Connection::commit()
{
    if (!m_transaction)
        throw DbError(u"Nenhuma transação ativa na conexão %1."_s.arg(m_name));
    refuseShared();
    // The listeners run before the cursors close and while the transaction is still active, so
    // what they write commits with it.
    runBeforeCommit();
    endingTransaction();
    Status st(m_client);
    m_transaction->commit(st.get());
    st.check(); // on failure the transaction stays active: the caller rolls back
    // Cleared only after a successful commit, so a failing commit leaves inTransaction() true for
    // the caller's rollback.
    m_transaction = nullptr;
    transactionEnded(true);
}

void Connection::transactionEnded(bool committed)
{
    // Before-commit listeners belong to the transaction that just ended and never carry over to
    // the next one.
    m_commitListeners.clear();
    // Moved out first, so a listener that registers another one defers it to the next
    // transaction's end.
    auto listeners = std::move(m_endListeners);
    m_endListeners.clear();
    for (auto &f : listeners)
        f(committed);
}

void Connection::rollback()
{
    if (!m_transaction)
        return;
    refuseShared();
    endingTransaction();
    Status st(m_client);
    auto *tr = m_transaction;
    // Cleared before the engine call, so even a failed rollback leaves the connection without a
    // transaction. The end listeners still run with false before the error is rethrown.
    m_transaction = nullptr;
    tr->rollback(st.get());
    const bool failed = st.failed();
    if (failed)
        tr->release();
    transactionEnded(false);
    if (failed)
        st.check();
}

qint64 Connection::execute(const QString &sql, const Params &params)
{
    Query q(*this, sql);
    q.bindAll(params);
    q.execute();
    // The cursor is closed before the count is read.
    q.close();
    return q.rowsAffected();
}

QVariant Connection::scalar(const QString &sql, const Params &params)
{
    Query q(*this, sql);
    q.bindAll(params);
    q.execute();
    QVariant v;
    // Only the first row is read. With no row, v stays an invalid QVariant.
    if (q.next())
        v = q.value(0);
    q.close();
    return v;
}

void Connection::createDatabase(const ConnectParams &params, const QString &defaultCharset, int pageSize)
{
    FbClient *client = loadClient(params.clientLibrary);
    Xpb dpb(client, Firebird::IXpbBuilder::DPB);
    fillAccount(dpb, params);
    // Page size and default character set take effect only here, at creation.
    dpb.integer(isc_dpb_page_size, pageSize);
    dpb.string(isc_dpb_set_db_charset, defaultCharset);
    dpb.integer(isc_dpb_force_write, 0);
    Status st(client);
    const QByteArray path = params.database.toUtf8();
    auto *att = client->provider()->createDatabase(st.get(), path.constData(), dpb.length(), dpb.buffer());
    st.check();
    // The attachment exists only to create the file and is detached at once.
    att->detach(st.get());
    st.check();
}

void Connection::setForcedWrites(const ConnectParams &params, bool on)
{
    FbClient *client = loadClient(params.clientLibrary);
    Xpb dpb(client, Firebird::IXpbBuilder::DPB);
    fillAccount(dpb, params);
    // The setting is applied by attaching with this item and then detaching straight away.
    dpb.integer(isc_dpb_force_write, on ? 1 : 0);
    Status st(client);
    const QByteArray path = params.database.toUtf8();
    auto *att = client->provider()->attachDatabase(st.get(), path.constData(), dpb.length(), dpb.buffer());
    st.check();
    att->detach(st.get());
    st.check();
}

void Connection::dropDatabase(const ConnectParams &params)
{
    FbClient *client = loadClient(params.clientLibrary);
    Xpb dpb(client, Firebird::IXpbBuilder::DPB);
    fillAccount(dpb, params);
    Status st(client);
    const QByteArray path = params.database.toUtf8();
    auto *att = client->provider()->attachDatabase(st.get(), path.constData(), dpb.length(), dpb.buffer());
    st.check();
    att->dropDatabase(st.get());
    // On a failed drop the attachment is still open. It is detached through a separate status, so
    // st keeps the drop error that check() then throws.
    if (st.failed()) {
        Status detach(client);
        att->detach(detach.get());
        if (detach.failed())
            att->release();
        st.check();
    }
}

TransactionGuard::TransactionGuard(Connection &c)
    : m_connection(c)
{
    if (!c.inTransaction()) {
        c.startTransaction();
        // A guard that did not start the transaction never commits or rolls it back.
        m_owns = true;
    }
}

TransactionGuard::~TransactionGuard()
{
    if (m_owns && !m_done && m_connection.inTransaction()) {
        try {
            m_connection.rollback();
        } catch (...) { }
    }
}

void TransactionGuard::commit()
{
    if (m_owns && !m_done)
        m_connection.commit();
    m_done = true;
}

} // namespace db

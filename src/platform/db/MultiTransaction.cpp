// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "MultiTransaction.h"

#include "Connection.h"
#include "DbError.h"
#include "FbClient.h"
#include "FbStatus.h"

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace db {

using detail::Status;
using detail::Xpb;

MultiTransaction::MultiTransaction(const QList<Connection *> &connections, int lockTimeoutSeconds,
                                   const QList<TableReservation> &reserved)
    : m_connections(connections)
{
    if (connections.isEmpty())
        throw DbError(u"Nenhuma conexão para a transação."_s);
    for (Connection *c : connections) {
        if (c->inTransaction())
            throw DbError(u"Já existe uma transação ativa na conexão %1."_s.arg(c->name()));
        c->open();
    }
    for (const TableReservation &r : reserved)
        if (!connections.contains(r.connection))
            throw DbError(u"A tabela %1 é reservada numa conexão fora da transação."_s.arg(r.table));
    FbClient *client = connections.first()->client();
    Status st(client);
    Firebird::IDtcStart *builder = client->master()->getDtc()->startBuilder(st.get());
    st.check();
    // the builder keeps the parameter blocks' addresses until start()
    std::vector<std::unique_ptr<Xpb>> tpbs;
    for (Connection *c : connections) {
        Xpb &tpb = *tpbs.emplace_back(std::make_unique<Xpb>(client, Firebird::IXpbBuilder::TPB));
        detail::transactionParameters(tpb, false);
        if (lockTimeoutSeconds > 0)
            tpb.integer(isc_tpb_lock_timeout, lockTimeoutSeconds);
        for (const TableReservation &r : reserved)
            if (r.connection == c)
                tpb.string(isc_tpb_lock_write, r.table).tag(isc_tpb_protected);
        builder->addWithTpb(st.get(), c->attachment(), tpb.length(), tpb.buffer());
        if (st.failed()) {
            builder->dispose();
            st.check();
        }
    }
    // start() disposes of the builder, on success and on failure alike
    m_transaction = builder->start(st.get());
    st.check();
    for (Connection *c : connections)
        c->joinTransaction(m_transaction);
}

MultiTransaction::~MultiTransaction()
{
    try {
        rollback();
    } catch (...) {
        // a destructor cannot report; what the engine still holds ends on detach
    }
}

void MultiTransaction::prepare()
{
    if (!m_transaction)
        throw DbError(u"Nenhuma transação ativa."_s);
    if (m_prepared)
        return;
    for (Connection *c : m_connections)
        c->runBeforeCommit(); // what they add belongs to the unit
    for (Connection *c : m_connections)
        c->closeCursors(); // the parts are fixed now: nothing reads on in them
    Status st(m_connections.first()->client());
    m_transaction->prepare(st.get(), 0, nullptr);
    try {
        st.check();
    } catch (...) {
        try {
            rollback();
        } catch (...) {
            // the prepare's failure is the one to report
        }
        throw;
    }
    m_prepared = true;
}

void MultiTransaction::commit()
{
    prepare();
    Status st(m_connections.first()->client());
    auto *tra = m_transaction;
    m_transaction = nullptr;
    tra->commit(st.get());
    if (st.failed()) {
        // Some part may have committed already: rolling the others back would
        // split the unit. They stay prepared, and the limbo resolution
        // finishes them to their partners' outcome.
        tra->release();
        end(false);
        st.check();
    }
    end(true);
}

void MultiTransaction::rollback()
{
    if (!m_transaction)
        return;
    Status st(m_connections.first()->client());
    auto *tra = m_transaction;
    m_transaction = nullptr;
    tra->rollback(st.get());
    const bool failed = st.failed();
    if (failed)
        tra->release();
    end(false);
    if (failed)
        st.check();
}

void MultiTransaction::end(bool committed)
{
    for (Connection *c : m_connections)
        c->leaveTransaction(committed);
}

} // namespace db

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Services.h"

#include "Connection.h"
#include "DbError.h"
#include "FbClient.h"
#include "FbStatus.h"
#include "Query.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace db {

using detail::Status;
using detail::Xpb;

Services::Services(const QString &host, const QString &user, const QString &password, const QString &clientLibrary)
{
    QString error;
    m_client = FbClient::load(clientLibrary, &error);
    if (!m_client)
        throw DbError(error);
    Xpb spb(m_client, Firebird::IXpbBuilder::SPB_ATTACH);
    if (!user.isEmpty())
        spb.string(isc_spb_user_name, user);
    if (!password.isEmpty())
        spb.string(isc_spb_password, password);
    const QByteArray name = (host.isEmpty() ? u"service_mgr"_s : host + u":service_mgr"_s).toUtf8();
    Status st(m_client);
    m_service = m_client->provider()->attachServiceManager(st.get(), name.constData(), spb.length(), spb.buffer());
    st.check();
}

Services::~Services()
{
    if (m_service) {
        Status st(m_client);
        m_service->detach(st.get());
        if (st.failed())
            m_service->release();
    }
}

void Services::start(const unsigned char *spb, unsigned length)
{
    Status st(m_client);
    m_service->start(st.get(), length, spb);
    st.check();
}

QByteArray Services::drain(unsigned char item)
{
    // Reads the service's answer until it reports the end of its output.
    QByteArray all;
    const unsigned char request[] = {item};
    for (;;) {
        unsigned char buffer[16384];
        Status st(m_client);
        m_service->query(st.get(), 0, nullptr, sizeof request, request, sizeof buffer, buffer);
        st.check();
        all.append(reinterpret_cast<const char *>(buffer), sizeof buffer);
        if (buffer[0] == isc_info_end || buffer[0] != item)
            break;
        const unsigned len = static_cast<unsigned>(buffer[1] | (buffer[2] << 8));
        if (len == 0)
            break;
        if (buffer[3 + len] != isc_info_truncated)
            break;
    }
    return all;
}

QStringList Services::users()
{
    Xpb spb(m_client, Firebird::IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_display_user);
    start(spb.buffer(), spb.length());
    const QByteArray out = drain(isc_info_svc_get_users);
    QStringList names;
    if (out.isEmpty() || static_cast<unsigned char>(out[0]) != isc_info_svc_get_users)
        return names;
    const auto *p = reinterpret_cast<const unsigned char *>(out.constData()) + 3;
    const auto *end = reinterpret_cast<const unsigned char *>(out.constData()) + 3
        + (static_cast<unsigned char>(out[1]) | (static_cast<unsigned char>(out[2]) << 8));
    while (p < end) {
        const unsigned char tag = *p++;
        switch (tag) {
        case isc_spb_sec_username:
        case isc_spb_sec_firstname:
        case isc_spb_sec_middlename:
        case isc_spb_sec_lastname:
        case isc_spb_sec_groupname: {
            const unsigned len = p[0] | (p[1] << 8);
            if (tag == isc_spb_sec_username)
                names.append(QString::fromUtf8(reinterpret_cast<const char *>(p + 2), static_cast<int>(len)));
            p += 2 + len;
            break;
        }
        case isc_spb_sec_userid:
        case isc_spb_sec_groupid:
        case isc_spb_sec_admin:
            p += 4;
            break;
        default:
            p = end;
            break;
        }
    }
    return names;
}

void Services::addUser(const QString &name, const QString &password)
{
    Xpb spb(m_client, Firebird::IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_add_user).string(isc_spb_sec_username, name).string(isc_spb_sec_password, password);
    start(spb.buffer(), spb.length());
    drain(isc_info_svc_line);
}

void Services::setForcedWrites(const QString &database, bool on)
{
    Xpb spb(m_client, Firebird::IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_properties)
        .string(isc_spb_dbname, database)
        .integer(isc_spb_prp_write_mode, on ? isc_spb_prp_wm_sync : isc_spb_prp_wm_async);
    start(spb.buffer(), spb.length());
    drain(isc_info_svc_line);
}

void Services::setDialect(const QString &database, int dialect)
{
    Xpb spb(m_client, Firebird::IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_properties).string(isc_spb_dbname, database).integer(isc_spb_prp_set_sql_dialect, dialect);
    start(spb.buffer(), spb.length());
    drain(isc_info_svc_line);
}

namespace {

/// Reads the repair service's list of limbo transactions.
class LimboReader
{
public:
    explicit LimboReader(const QByteArray &out)
        : m_p(reinterpret_cast<const unsigned char *>(out.constData()))
        , m_end(m_p + out.size())
    { }

    QList<LimboTransaction> read()
    {
        QList<LimboTransaction> list;
        while (m_p < m_end) {
            const unsigned char tag = *m_p++;
            switch (tag) {
            case isc_info_svc_limbo_trans:
                m_p += 2; // the length of the whole list
                break;
            case isc_spb_single_tra_id:
            case isc_spb_multi_tra_id:
            case isc_spb_single_tra_id_64:
            case isc_spb_multi_tra_id_64: {
                LimboTransaction t;
                t.multiDatabase = tag == isc_spb_multi_tra_id || tag == isc_spb_multi_tra_id_64;
                t.id = number(tag == isc_spb_single_tra_id_64 || tag == isc_spb_multi_tra_id_64 ? 8 : 4);
                list.append(t);
                break;
            }
            case isc_spb_tra_id:
            case isc_spb_tra_id_64: {
                LimboTransaction::Partner partner;
                partner.id = number(tag == isc_spb_tra_id_64 ? 8 : 4);
                if (!list.isEmpty())
                    list.last().partners.append(partner);
                break;
            }
            case isc_spb_tra_state: {
                const unsigned char v = *m_p++;
                if (!list.isEmpty() && !list.last().partners.isEmpty())
                    list.last().partners.last().state = v == isc_spb_tra_state_limbo ? LimboTransaction::State::Limbo
                        : v == isc_spb_tra_state_commit   ? LimboTransaction::State::Committed
                        : v == isc_spb_tra_state_rollback ? LimboTransaction::State::RolledBack
                                                          : LimboTransaction::State::Unknown;
                break;
            }
            case isc_spb_tra_advise: {
                const unsigned char v = *m_p++;
                if (!list.isEmpty())
                    list.last().advice = v == isc_spb_tra_advise_commit ? LimboTransaction::Advice::Commit
                        : v == isc_spb_tra_advise_rollback              ? LimboTransaction::Advice::Rollback
                                                                        : LimboTransaction::Advice::Unknown;
                break;
            }
            case isc_spb_tra_host_site:
            case isc_spb_tra_remote_site:
            case isc_spb_tra_db_path: {
                const QString text = string();
                if (list.isEmpty())
                    break;
                if (tag == isc_spb_tra_host_site)
                    list.last().hostSite = text;
                else if (!list.last().partners.isEmpty())
                    (tag == isc_spb_tra_remote_site ? list.last().partners.last().remoteSite
                                                    : list.last().partners.last().databasePath) = text;
                break;
            }
            default: // isc_info_end, isc_info_truncated or anything unknown: the list ends
                m_p = m_end;
                break;
            }
        }
        return list;
    }

private:
    qint64 number(int bytes)
    {
        qint64 v = 0;
        for (int i = 0; i < bytes && m_p < m_end; ++i)
            v |= static_cast<qint64>(*m_p++) << (8 * i);
        return v;
    }
    QString string()
    {
        const auto len = static_cast<int>(number(2));
        const QString text =
            QString::fromUtf8(reinterpret_cast<const char *>(m_p), std::min<int>(len, int(m_end - m_p)));
        m_p += len;
        return text;
    }

    const unsigned char *m_p;
    const unsigned char *m_end;
};

} // namespace

QList<LimboTransaction> Services::limboTransactions(const QString &database)
{
    Xpb spb(m_client, Firebird::IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_repair)
        .string(isc_spb_dbname, database)
        .integer(isc_spb_options, isc_spb_rpr_list_limbo_trans);
    start(spb.buffer(), spb.length());
    return LimboReader(drain(isc_info_svc_limbo_trans)).read();
}

namespace {

/// Takes over prepared transaction @p id of @p connection's database; null
/// with the engine's refusal in @p st when it will not.
Firebird::ITransaction *reconnect(Connection &connection, qint64 id, Status &st)
{
    connection.open();
    unsigned char raw[8];
    for (int i = 0; i < 8; ++i)
        raw[i] = static_cast<unsigned char>(id >> (8 * i));
    const unsigned length = id > 0xffffffffLL ? 8 : 4;
    return connection.attachment()->reconnectTransaction(st.get(), length, raw);
}

} // namespace

void finishLimbo(Connection &connection, qint64 id, bool commit)
{
    // the transaction itself, taken over by id: the repair service's own
    // commit and rollback apply its advice to the partners instead
    Status st(connection.client());
    Firebird::ITransaction *tra = reconnect(connection, id, st);
    st.check();
    if (commit)
        tra->commit(st.get());
    else
        tra->rollback(st.get());
    if (st.failed())
        tra->release();
    st.check();
}

namespace {

/// Whether transaction @p id of @p connection's database still belongs to a
/// live attachment (the monitoring tables list the transactions of running
/// attachments only).
bool stillOwned(Connection &connection, qint64 id)
{
    connection.open();
    return connection.scalar(u"SELECT 1 FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = :ID"_s, {{u"ID"_s, id}})
        .isValid();
}

} // namespace

QList<LimboTransaction::Partner> decodeLimboDescription(const QByteArray &blob)
{
    // the engine's record of a prepared multi-database transaction: a version
    // byte, then items (tag, one length byte, value): a host site, then for
    // each part its database path and its transaction id (little-endian)
    enum : unsigned char { HostSite = 1, DatabasePath = 2, TransactionId = 3, RemoteSite = 4 };
    QList<LimboTransaction::Partner> partners;
    const auto *p = reinterpret_cast<const unsigned char *>(blob.constData());
    const unsigned char *end = p + blob.size();
    if (p == end)
        return partners;
    ++p; // version
    QString remoteSite;
    while (end - p >= 2) {
        const unsigned char tag = p[0];
        const int length = p[1];
        p += 2;
        if (end - p < length)
            break;
        switch (tag) {
        case RemoteSite:
            remoteSite = QString::fromUtf8(reinterpret_cast<const char *>(p), length);
            break;
        case DatabasePath:
            partners.append({0, LimboTransaction::State::Unknown, remoteSite,
                             QString::fromUtf8(reinterpret_cast<const char *>(p), length)});
            break;
        case TransactionId:
            if (!partners.isEmpty()) {
                qint64 id = 0;
                for (int i = length - 1; i >= 0; --i)
                    id = (id << 8) | p[i];
                partners.last().id = id;
            }
            break;
        default:
            break;
        }
        p += length;
    }
    return partners;
}

namespace {

/// The state RDB$TRANSACTIONS records: 1 limbo, 2 committed, 3 rolled back.
LimboTransaction::State stateOfRow(int state)
{
    using State = LimboTransaction::State;
    return state == 1 ? State::Limbo : state == 2 ? State::Committed : state == 3 ? State::RolledBack : State::Unknown;
}

} // namespace

QList<LimboTransaction> limboTransactions(Connection &connection)
{
    connection.open();
    QList<LimboTransaction> list;
    Query q(connection,
            u"SELECT RDB$TRANSACTION_ID, RDB$TRANSACTION_DESCRIPTION FROM RDB$TRANSACTIONS "
            "WHERE RDB$TRANSACTION_STATE = 1 ORDER BY RDB$TRANSACTION_ID"_s);
    q.execute();
    while (q.next()) {
        LimboTransaction t;
        t.id = q.value(0).toLongLong();
        t.partners = decodeLimboDescription(q.value(1).toByteArray());
        t.multiDatabase = t.partners.size() > 1;
        list.append(t);
    }
    return list;
}

namespace {

/// The state of transaction @p id in @p connection's database as the engine
/// reports it when asked to take it over: taken over means it is in limbo
/// (and it is let go untouched); refused, the engine names its state.
LimboTransaction::State stateByReconnect(Connection &connection, qint64 id)
{
    using State = LimboTransaction::State;
    Status st(connection.client());
    Firebird::ITransaction *tra = reconnect(connection, id, st);
    if (!st.failed()) {
        tra->disconnect(st.get()); // stays in limbo
        if (st.failed())
            tra->release();
        return State::Limbo;
    }
    // the refusal: isc_no_recon, then isc_tra_state with the transaction's
    // id and the name of its state ("committed", "rolled back", "dead", ...)
    const ISC_STATUS *v = st.get()->getErrors();
    while (v[0] != isc_arg_end) {
        const bool traState = v[0] == isc_arg_gds && v[1] == isc_tra_state;
        v += 2;
        QByteArrayList args;
        while (v[0] != isc_arg_end && v[0] != isc_arg_gds) {
            if (v[0] == isc_arg_cstring) {
                args.append(QByteArray(reinterpret_cast<const char *>(v[2]), static_cast<qsizetype>(v[1])));
                v += 3;
            } else {
                args.append(v[0] == isc_arg_number ? QByteArray::number(static_cast<qint64>(v[1]))
                                                   : QByteArray(reinterpret_cast<const char *>(v[1])));
                v += 2;
            }
        }
        if (traState && args.size() == 2 && args[0] == QByteArray::number(id)) {
            if (args[1] == "committed")
                return State::Committed;
            // a part that never got prepared, its process gone, can never commit
            if (args[1] == "rolled back" || args[1] == "dead")
                return State::RolledBack;
        }
    }
    return State::Unknown;
}

} // namespace

LimboTransaction::State partnerState(const ConnectParams &account, const LimboTransaction::Partner &partner)
{
    // read in the partner's own database, attached with the account's
    // credentials (the repair service's own reattach has none through a server)
    Connection other(u"LimboPartner"_s);
    other.params() = account;
    other.params().database = partner.databasePath;
    const QVariant row = other.scalar(u"SELECT RDB$TRANSACTION_STATE FROM RDB$TRANSACTIONS "
                                      "WHERE RDB$TRANSACTION_ID = :ID"_s,
                                      {{u"ID"_s, partner.id}});
    if (row.isValid())
        return stateOfRow(row.toInt());
    // no record: the engine drops it when a prepared part commits; the
    // transaction's state on the database's own books tells, as the engine
    // reports it when asked to take the transaction over
    return stateByReconnect(other, partner.id);
}

QList<LimboOutcome> resolveLimbo(const QStringList &databases, const QString &host, const QString &user,
                                 const QString &password, const QString &clientLibrary)
{
    using State = LimboTransaction::State;
    QList<LimboOutcome> done;
    const ConnectParams account{QString(), user, password, {}, clientLibrary};
    for (const QString &database : databases) {
        Connection connection(u"Limbo"_s);
        connection.params() = account;
        connection.params().database = host.isEmpty() ? database : host + u':' + database;
        // in the order of the list: a part finished here shows as such to its partners listed later
        for (LimboTransaction t : limboTransactions(connection)) {
            for (LimboTransaction::Partner &p : t.partners) {
                try {
                    p.state = partnerState(account, p);
                } catch (const DbError &) {
                    p.state = State::Unknown; // unreachable now: it may have committed
                }
            }
            LimboOutcome outcome{database, t.id, LimboOutcome::Action::Left, t.partners};
            const auto partnerIn = [&t](State s) {
                return std::any_of(t.partners.begin(), t.partners.end(),
                                   [s](const LimboTransaction::Partner &p) { return p.state == s; });
            };
            const bool allSettled =
                std::none_of(t.partners.begin(), t.partners.end(),
                             [](const LimboTransaction::Partner &p) { return p.state == State::Unknown; });
            if (partnerIn(State::Committed))
                outcome.action = LimboOutcome::Action::Committed;
            else if (!t.partners.isEmpty() && allSettled)
                outcome.action = LimboOutcome::Action::RolledBack; // every part prepared or rolled back: none committed
            // a workstation between the two phases of its commit right now:
            // its parts are prepared, and its own commit finishes them
            if (outcome.action != LimboOutcome::Action::Left && stillOwned(connection, t.id))
                outcome.action = LimboOutcome::Action::Left;
            if (outcome.action != LimboOutcome::Action::Left)
                finishLimbo(connection, t.id, outcome.action == LimboOutcome::Action::Committed);
            done.append(outcome);
        }
    }
    return done;
}

} // namespace db

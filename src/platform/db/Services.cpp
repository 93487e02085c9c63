// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Services.h"

#include "Connection.h"
#include "DbError.h"
#include "FbClient.h"
#include "FbStatus.h"

#include <algorithm>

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
    const QByteArray name = (host.isEmpty() ? QStringLiteral("service_mgr") : host + QStringLiteral(":service_mgr")).toUtf8();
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
    const auto *end = reinterpret_cast<const unsigned char *>(out.constData()) + 3 + (static_cast<unsigned char>(out[1]) | (static_cast<unsigned char>(out[2]) << 8));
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
    {
    }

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
                    list.last().partners.last().state = v == isc_spb_tra_state_limbo    ? LimboTransaction::State::Limbo
                                                        : v == isc_spb_tra_state_commit ? LimboTransaction::State::Committed
                                                        : v == isc_spb_tra_state_rollback
                                                            ? LimboTransaction::State::RolledBack
                                                            : LimboTransaction::State::Unknown;
                break;
            }
            case isc_spb_tra_advise: {
                const unsigned char v = *m_p++;
                if (!list.isEmpty())
                    list.last().advice = v == isc_spb_tra_advise_commit     ? LimboTransaction::Advice::Commit
                                         : v == isc_spb_tra_advise_rollback ? LimboTransaction::Advice::Rollback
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
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(m_p), std::min<int>(len, int(m_end - m_p)));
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
    spb.tag(isc_action_svc_repair).string(isc_spb_dbname, database).integer(isc_spb_options, isc_spb_rpr_list_limbo_trans);
    start(spb.buffer(), spb.length());
    return LimboReader(drain(isc_info_svc_limbo_trans)).read();
}

void finishLimbo(Connection &connection, qint64 id, bool commit)
{
    // the transaction itself, taken over by id: the repair service's own
    // commit and rollback apply its advice to the partners instead
    connection.open();
    Status st(connection.client());
    unsigned char raw[8];
    for (int i = 0; i < 8; ++i)
        raw[i] = static_cast<unsigned char>(id >> (8 * i));
    const unsigned length = id > 0xffffffffLL ? 8 : 4;
    Firebird::ITransaction *tra = connection.attachment()->reconnectTransaction(st.get(), length, raw);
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
    return connection.scalar(QStringLiteral("SELECT 1 FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = :ID"),
                             {{QStringLiteral("ID"), id}})
        .isValid();
}

} // namespace

QList<LimboOutcome> resolveLimbo(const QStringList &databases, const QString &host, const QString &user,
                                 const QString &password, const QString &clientLibrary)
{
    using State = LimboTransaction::State;
    using Advice = LimboTransaction::Advice;
    QList<LimboOutcome> done;
    Services service(host, user, password, clientLibrary);
    for (const QString &database : databases) {
        Connection connection(QStringLiteral("Limbo"));
        connection.params() = {host.isEmpty() ? database : host + u':' + database, user, password, {}, clientLibrary};
        // in the order of the list: a part rolled back here shows as such to its partners listed later
        for (const LimboTransaction &t : service.limboTransactions(database)) {
            LimboOutcome outcome{database, t.id, LimboOutcome::Action::Left, t.partners};
            const auto partnerIn = [&t](State s) {
                return std::any_of(t.partners.begin(), t.partners.end(),
                                   [s](const LimboTransaction::Partner &p) { return p.state == s; });
            };
            const bool allInLimbo = std::all_of(t.partners.begin(), t.partners.end(),
                                                [](const LimboTransaction::Partner &p) { return p.state == State::Limbo; });
            if (t.advice == Advice::Commit || partnerIn(State::Committed))
                outcome.action = LimboOutcome::Action::Committed;
            else if (t.advice == Advice::Rollback || partnerIn(State::RolledBack) || allInLimbo)
                outcome.action = LimboOutcome::Action::RolledBack;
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

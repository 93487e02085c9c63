// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Services.h"

#include "DbError.h"
#include "FbClient.h"
#include "FbStatus.h"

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

} // namespace db

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// Internal to the database layer: a status vector that turns errors into DbError.
#pragma once

#include "FbClient.h"

#include <firebird/Interface.h>

namespace db::detail {

class Status
{
public:
    explicit Status(FbClient *client)
        : m_client(client)
        , m_raw(client->master()->getStatus())
        , m_wrapper(m_raw)
    { }
    ~Status() { m_raw->dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    Firebird::CheckStatusWrapper *get() { return &m_wrapper; }
    operator Firebird::CheckStatusWrapper *() { return &m_wrapper; }
    /// Throws DbError when the last call failed.
    void check() { m_client->check(&m_wrapper); }
    bool failed() const
    {
        return (const_cast<Firebird::CheckStatusWrapper &>(m_wrapper).getState() & Firebird::IStatus::STATE_ERRORS)
            != 0;
    }
    void clear() { m_wrapper.init(); }

private:
    FbClient *m_client;
    Firebird::IStatus *m_raw;
    Firebird::CheckStatusWrapper m_wrapper;
};

/// Builds a parameter block (DPB, TPB, SPB) through the client's builder.
class Xpb
{
public:
    Xpb(FbClient *client, unsigned kind)
        : m_status(client)
    {
        m_builder = client->util()->getXpbBuilder(m_status.get(), kind, nullptr, 0);
        m_status.check();
    }
    ~Xpb() { m_builder->dispose(); }
    Xpb &tag(unsigned char t)
    {
        m_builder->insertTag(m_status.get(), t);
        m_status.check();
        return *this;
    }
    Xpb &integer(unsigned char t, int v)
    {
        m_builder->insertInt(m_status.get(), t, v);
        m_status.check();
        return *this;
    }
    Xpb &bigint(unsigned char t, qint64 v)
    {
        m_builder->insertBigInt(m_status.get(), t, v);
        m_status.check();
        return *this;
    }
    Xpb &string(unsigned char t, const QString &v)
    {
        const QByteArray b = v.toUtf8();
        m_builder->insertBytes(m_status.get(), t, b.constData(), static_cast<unsigned>(b.size()));
        m_status.check();
        return *this;
    }
    const unsigned char *buffer()
    {
        auto *b = m_builder->getBuffer(m_status.get());
        m_status.check();
        return b;
    }
    unsigned length()
    {
        auto n = m_builder->getBufferLength(m_status.get());
        m_status.check();
        return n;
    }

private:
    Status m_status;
    Firebird::IXpbBuilder *m_builder = nullptr;
};

/// The transaction parameters every transaction of the program uses: read
/// committed, record version, waiting on locks.
inline void transactionParameters(Xpb &tpb, bool readOnly)
{
    tpb.tag(readOnly ? isc_tpb_read : isc_tpb_write)
        .tag(isc_tpb_read_committed)
        .tag(isc_tpb_rec_version)
        .tag(isc_tpb_wait);
}

} // namespace db::detail

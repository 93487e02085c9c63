// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "FbClient.h"

#include "DbError.h"
#include "FirebirdRoot.h"

#include <firebird/Interface.h>

#include <QMutex>
#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace db {

namespace {
// One client per process, read and written only under g_mutex.
FbClient *g_client = nullptr;
QMutex g_mutex;

using MasterFn = Firebird::IMaster *(*)();
using SqlCodeFn = ISC_LONG (*)(const ISC_STATUS *);
// Stays null when the library lacks isc_sqlcode, and check() then reports SQL code 0.
SqlCodeFn g_sqlcode = nullptr;

QList<long> codesOf(const ISC_STATUS *v)
{
    QList<long> codes;
    // Walks the status vector, which is a series of tagged entries. An isc_arg_gds entry yields
    // its code, a C string takes two slots (length and pointer), and any other tag takes one. For
    // example, {isc_arg_gds, isc_update_conflict, isc_arg_string, p, isc_arg_end} yields
    // [isc_update_conflict].
    while (v && *v != isc_arg_end) {
        const ISC_STATUS kind = *v++;
        switch (kind) {
        case isc_arg_gds:
            codes.append(static_cast<long>(*v++));
            break;
        case isc_arg_cstring:
            v += 2;
            break;
        default:
            ++v;
            break;
        }
    }
    return codes;
}
} // namespace

QString FbClient::defaultLibraryName()
{
    return u"libfbclient.so.2"_s;
}

FbClient *FbClient::current()
{
    QMutexLocker lock(&g_mutex);
    return g_client;
}

FbClient *FbClient::load(const QString &libraryName, QString *error)
{
    QMutexLocker lock(&g_mutex);
    // The first successful load wins, and libraryName is ignored afterwards. A failed load leaves
    // g_client null, so a later call tries again.
    if (g_client)
        return g_client;
    const QString name = libraryName.isEmpty() ? defaultLibraryName() : libraryName;
    // the engine reads its root when the library initialises; it never loads
    // from a root that someone else could have filled
    QString rootError;
    if (FirebirdRoot::ensure(&rootError).isEmpty() && !rootError.isEmpty()) {
        qCritical("%s", qUtf8Printable(rootError)); // whatever message the caller shows, the reason is kept
        if (error)
            *error = rootError;
        return nullptr;
    }
    // RTLD_NOW resolves every symbol at once, so a broken library fails here rather than later.
    // RTLD_GLOBAL exposes its symbols to libraries loaded after it.
    void *handle = dlopen(name.toLocal8Bit().constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        if (error)
            *error = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    auto fn = reinterpret_cast<MasterFn>(dlsym(handle, "fb_get_master_interface"));
    if (!fn) {
        if (error)
            *error = u"%1 is not a Firebird 3 client library"_s.arg(name);
        // Without the master entry point the library is unusable, so it is unloaded and no client
        // is kept.
        dlclose(handle);
        return nullptr;
    }
    g_sqlcode = reinterpret_cast<SqlCodeFn>(dlsym(handle, "isc_sqlcode"));
    auto *client = new FbClient;
    client->m_name = name;
    client->m_handle = handle;
    client->m_master = fn();
    client->m_provider = client->m_master->getDispatcher();
    client->m_util = client->m_master->getUtilInterface();
    g_client = client;
    return g_client;
}

QString FbClient::format(Firebird::IStatus *status) const
{
    char buffer[4096];
    const unsigned n = m_util->formatStatus(buffer, sizeof buffer, status);
    // n is clamped to the buffer size, so an overlong message is converted in truncated form
    // rather than read past the buffer.
    return QString::fromUtf8(buffer, static_cast<int>(qMin<unsigned>(n, sizeof buffer))).trimmed();
}

void FbClient::check(Firebird::IStatus *status) const
{
    if (!(status->getState() & Firebird::IStatus::STATE_ERRORS))
        return;
    const ISC_STATUS *v = status->getErrors();
    // The SQL code and error codes are taken before init(), because v points into the status
    // vector that init() clears.
    const int sqlCode = g_sqlcode ? static_cast<int>(g_sqlcode(v)) : 0;
    DbError e(format(status), sqlCode, codesOf(v));
    // Resetting lets the same status object be reused after the error has been caught.
    status->init();
    throw e;
}

DbError::DbError(const QString &text, int sqlCode, QList<long> codes)
    : std::runtime_error(text.toStdString())
    , m_text(text)
    , m_sqlCode(sqlCode)
    , m_codes(std::move(codes))
{ }

bool DbError::isUpdateConflict() const
{
    // The code may appear anywhere in the vector, not only first.
    return hasCode(isc_update_conflict);
}

bool DbError::isLockTimeout() const
{
    return hasCode(isc_lock_timeout);
}

} // namespace db

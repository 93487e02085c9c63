// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "FirebirdServer.h"

#include "KedoConfig.h"
#include "db/Connection.h"
#include "db/SqlText.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kSystemRoot = u"/usr/lib/x86_64-linux-gnu/firebird/3.0"_s;
const QString kSystemSecurity = u"/var/lib/firebird/3.0/system/security3.fdb"_s;
const QString kServer = u"/usr/sbin/firebird"_s;

// Lets the kernel pick a port: the address is value-initialised, so sin_port is 0, and binding to
// loopback with port 0 makes the kernel assign one. getsockname reads the assigned port back, the
// socket is closed, and the port is returned in host byte order.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

bool listening(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

} // namespace

// Stops the server only if it is still running. SIGTERM comes first, with 20 s for an orderly
// exit. If the server is still up after that, SIGKILL follows with 5 s more.
FirebirdServer::~FirebirdServer()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(m_server.processId()), SIGTERM);
    if (!m_server.waitForFinished(20000)) {
        ::kill(static_cast<pid_t>(m_server.processId()), SIGKILL);
        m_server.waitForFinished(5000);
    }
}

bool FirebirdServer::start(QString *error)
{
    if (!QFile::exists(kServer) || !QFile::exists(kSystemSecurity)) {
        *error = u"the Firebird server is not installed (scripts/setup installs firebird3.0-server)"_s;
        return false;
    }
    // The port has to be known before firebird.conf is written, because the file names it as
    // RemoteServicePort and servidor() reports it later.
    m_port = freePort();
    const QString r = m_root.path();
    QFile conf(r + u"/firebird.conf"_s);
    if (!conf.open(QIODevice::WriteOnly)) {
        *error = conf.errorString();
        return false;
    }
    // The server runs SuperClassic, listens on loopback only, and uses the security database
    // copied into the private root rather than the system one.
    conf.write(u"ServerMode = SuperClassic\nRemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
               "SecurityDatabase = %2/security3.fdb\n"_s.arg(m_port)
                   .arg(r)
                   .toUtf8());
    conf.close();
    QDir().mkpath(r + u"/intl"_s);
    for (const QFileInfo &fi : QDir(kSystemRoot + u"/intl"_s).entryInfoList(QDir::Files))
        QFile::copy(fi.absoluteFilePath(), r + u"/intl/"_s + fi.fileName());
    for (const char *e : {"plugins", "firebird.msg", "plugins.conf"})
        QFile::link(kSystemRoot + u'/' + QString::fromLatin1(e), r + u'/' + QString::fromLatin1(e));
    if (!QFile::copy(kSystemSecurity, r + u"/security3.fdb"_s)) {
        *error = u"cannot copy the security database"_s;
        return false;
    }
    // FIREBIRD points the engine root at the private folder. This comes before the embedded "sec"
    // connection below and before the server is launched, so both read this firebird.conf and its
    // security database; the child process inherits the variable.
    qputenv("FIREBIRD", QFile::encodeName(r));

    // the module's account on the server, created embedded before it starts
    const DbAccount account = DbAccount::read();
    db::Connection sec(u"sec"_s);
    sec.params().database = r + u"/security3.fdb"_s;
    sec.params().user = u"SYSDBA"_s;
    sec.open();
    sec.execute(u"CREATE USER "_s + account.user + u" PASSWORD "_s + db::SqlText::quote(account.password));
    sec.close();

    m_server.setProgram(kServer);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start();
    if (!m_server.waitForStarted(10000)) {
        *error = m_server.errorString();
        return false;
    }
    // Polls for up to 20 s for the port to accept connections. It gives up early if the process
    // has exited, and reports the server's merged output as the error.
    const QDeadlineTimer deadline(20000);
    while (!listening(m_port)) {
        if (deadline.hasExpired() || m_server.state() == QProcess::NotRunning) {
            *error = u"the server does not listen: "_s + QString::fromLocal8Bit(m_server.readAll());
            return false;
        }
        m_server.waitForReadyRead(100); // a wait on the server's output, not a sleep
    }
    return true;
}

QString FirebirdServer::servidor() const
{
    return u"127.0.0.1/%1"_s.arg(m_port);
}

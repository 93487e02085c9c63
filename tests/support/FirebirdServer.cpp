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

namespace {

const QString kSystemRoot = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
const QString kSystemSecurity = QStringLiteral("/var/lib/firebird/3.0/system/security3.fdb");
const QString kServer = QStringLiteral("/usr/sbin/firebird");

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
        *error = QStringLiteral("the Firebird server is not installed (scripts/setup installs firebird3.0-server)");
        return false;
    }
    m_port = freePort();
    const QString r = m_root.path();
    QFile conf(r + QStringLiteral("/firebird.conf"));
    if (!conf.open(QIODevice::WriteOnly)) {
        *error = conf.errorString();
        return false;
    }
    conf.write(QStringLiteral("ServerMode = SuperClassic\nRemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                              "SecurityDatabase = %2/security3.fdb\n")
                   .arg(m_port)
                   .arg(r)
                   .toUtf8());
    conf.close();
    QDir().mkpath(r + QStringLiteral("/intl"));
    for (const QFileInfo &fi : QDir(kSystemRoot + QStringLiteral("/intl")).entryInfoList(QDir::Files))
        QFile::copy(fi.absoluteFilePath(), r + QStringLiteral("/intl/") + fi.fileName());
    for (const char *e : {"plugins", "firebird.msg", "plugins.conf"})
        QFile::link(kSystemRoot + u'/' + QString::fromLatin1(e), r + u'/' + QString::fromLatin1(e));
    if (!QFile::copy(kSystemSecurity, r + QStringLiteral("/security3.fdb"))) {
        *error = QStringLiteral("cannot copy the security database");
        return false;
    }
    qputenv("FIREBIRD", QFile::encodeName(r));

    // the module's account on the server, created embedded before it starts
    const DbAccount account = DbAccount::read();
    db::Connection sec(QStringLiteral("sec"));
    sec.params().database = r + QStringLiteral("/security3.fdb");
    sec.params().user = QStringLiteral("SYSDBA");
    sec.open();
    sec.execute(QStringLiteral("CREATE USER ") + account.user + QStringLiteral(" PASSWORD ")
                + db::SqlText::quote(account.password));
    sec.close();

    m_server.setProgram(kServer);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start();
    if (!m_server.waitForStarted(10000)) {
        *error = m_server.errorString();
        return false;
    }
    const QDeadlineTimer deadline(20000);
    while (!listening(m_port)) {
        if (deadline.hasExpired() || m_server.state() == QProcess::NotRunning) {
            *error = QStringLiteral("the server does not listen: ") + QString::fromLocal8Bit(m_server.readAll());
            return false;
        }
        m_server.waitForReadyRead(100); // a wait on the server's output, not a sleep
    }
    return true;
}

QString FirebirdServer::servidor() const
{
    return QStringLiteral("127.0.0.1/%1").arg(m_port);
}

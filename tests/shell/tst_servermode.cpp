// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The program over a Firebird server: the test starts a server of its own on
// 127.0.0.1, connects through Kedo.ini's Servidor and stops it by its id.
#include "KedoConfig.h"
#include "Tdm.h"
#include "TestEnv.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "dialogs/DialogService.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kSystemRoot = u"/usr/lib/x86_64-linux-gnu/firebird/3.0"_qs;
const QString kSystemSecurity = u"/var/lib/firebird/3.0/system/security3.fdb"_qs;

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

class TestServerMode : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    QProcess m_server;
    int m_port = 0;

private slots:
    void initTestCase()
    {
        if (!QFile::exists(u"/usr/sbin/firebird"_qs) || !QFile::exists(kSystemSecurity))
            QFAIL("the Firebird server is not installed (scripts/setup installs firebird3.0-server)");
        // A private engine root for the server and for this process's client.
        m_port = freePort();
        const QString r = m_root.path();
        QFile conf(r + u"/firebird.conf"_qs);
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("ServerMode = SuperClassic\nRemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                                  "SecurityDatabase = %2/security3.fdb\n")
                       .arg(m_port)
                       .arg(r)
                       .toUtf8());
        conf.close();
        QDir().mkpath(r + u"/intl"_qs);
        for (const QFileInfo &fi : QDir(kSystemRoot + u"/intl"_qs).entryInfoList(QDir::Files))
            QVERIFY(QFile::copy(fi.absoluteFilePath(), r + u"/intl/"_qs + fi.fileName()));
        for (const char *e : {"plugins", "firebird.msg", "plugins.conf"})
            QVERIFY(QFile::link(kSystemRoot + u'/' + QString::fromLatin1(e), r + u'/' + QString::fromLatin1(e)));
        QVERIFY(QFile::copy(kSystemSecurity, r + u"/security3.fdb"_qs));
        qputenv("FIREBIRD", QFile::encodeName(r));

        // The module's account on the server, created embedded before it starts.
        const DbAccount account = DbAccount::read();
        db::Connection sec(u"sec"_qs);
        sec.params().database = r + u"/security3.fdb"_qs;
        sec.params().user = u"SYSDBA"_qs;
        sec.open();
        sec.execute(u"CREATE USER "_qs + account.user + u" PASSWORD "_qs + db::SqlText::quote(account.password));
        sec.close();

        m_server.setProgram(u"/usr/sbin/firebird"_qs);
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start();
        QVERIFY2(m_server.waitForStarted(10000), qPrintable(m_server.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(listening(m_port), 20000);
    }

    void connectsThroughServidor()
    {
        TestEnv env(2026);
        env.createYear(2026, {true, 20});
        env.writeKedo({{u"Servidor"_qs, u"127.0.0.1/%1"_qs.arg(m_port)}, {u"SO_Servidor"_qs, u"LINUX"_qs}});
        dialogs::ScriptedDialogs script;
        Tdm data;
        data.start();
        QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'\n')));
        QCOMPARE(data.Conexao.params().database,
                 u"127.0.0.1/%1:"_qs.arg(m_port) + env.folder() + u"ARQ2026/KEDO2026.FDB"_qs);
        const QString protocol = data.Conexao
                                     .scalar(u"SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                             "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"_qs)
                                     .toString();
        QVERIFY2(protocol.startsWith(u"TCP"_qs), qPrintable(protocol)); // through the server, not embedded
        QVERIFY(data.Conexao.scalar(u"SELECT COUNT(*) FROM CADPAT"_qs).toInt() == 20);
        data.Conexao.close();
    }

    void cleanupTestCase()
    {
        if (m_server.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(m_server.processId()), SIGTERM);
            if (!m_server.waitForFinished(20000)) {
                ::kill(static_cast<pid_t>(m_server.processId()), SIGKILL);
                m_server.waitForFinished(5000);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestServerMode)
#include "tst_servermode.moc"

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

using namespace Qt::StringLiterals;

namespace {

// The system Firebird 3.0 installation whose files feed the private engine root.
const QString kSystemRoot = u"/usr/lib/x86_64-linux-gnu/firebird/3.0"_s;
// This security database is copied into the private root, so users created there stay out of the
// system one.
const QString kSystemSecurity = u"/var/lib/firebird/3.0/system/security3.fdb"_s;
// the private server's administrator password, given to the program as its setting
const QString kAdminPassword = u"senha-do-teste"_s;

// Binds a loopback socket to port 0, which the zeroed address leaves in place, so the kernel picks
// a free port. It reads that port back and closes the socket before returning its number.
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

// True when a TCP connect to the loopback port succeeds. initTestCase polls this until the server
// accepts connections.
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

// initTestCase starts one server for all tests, and cleanupTestCase stops it. m_root holds the
// private engine root for the object's lifetime, and m_port is the port chosen for it.
class TestServerMode : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    QProcess m_server;
    int m_port = 0;

    /// Kedo.ini names the private server; the program's settings hold its administrator password.
    void useServer(TestEnv &env)
    {
        // LINUX makes paths on the server side use forward slashes. SenhaSYSDBA in patrimonio.ini
        // is the administrator password the program uses when it must create databases.
        env.writeKedo({{u"Servidor"_s, u"127.0.0.1/%1"_s.arg(m_port)}, {u"SO_Servidor"_s, u"LINUX"_s}});
        env.writeFile(u"patrimonio.ini"_s, "[BancoDeDados]\r\nSenhaSYSDBA=" + kAdminPassword.toUtf8() + "\r\n");
    }

    /// The module's account on @p file through the server.
    std::unique_ptr<db::Connection> throughServer(const QString &file)
    {
        // The same module account that initTestCase created in the security database.
        const DbAccount account = DbAccount::read();
        auto c = std::make_unique<db::Connection>(u"Servidor"_s);
        // The host/port:file form sends the attachment over TCP to the private server.
        c->params().database = u"127.0.0.1/%1:"_s.arg(m_port) + file;
        c->params().user = account.user;
        c->params().password = account.password;
        c->open();
        return c;
    }

    // Runs twice, each round in a fresh environment. Three workstations open the year together,
    // and each logs one entry and one exit. The round then checks the log and photo databases that
    // were created on the fly, and the year folder's exact contents.
    void newYear()
    {
        for (int round = 0; round < 2; ++round) {
            TestEnv env(2026);
            env.createYear(2026);
            useServer(env);
            QStringList users, entries;
            for (int w = 0; w < 3; ++w) {
                // Names carry the round and the workstation, e.g. servidor01 for round 0,
                // workstation 1.
                users << u"servidor%1%2"_s.arg(round).arg(w);
                entries << users.last() + u"|ENTROU - MÓDULO PATRIMONIO"_s
                        << users.last() + u"|SAIU - MÓDULO PATRIMONIO"_s;
            }
            // Sorted so the comparison ignores the order in which the concurrent workstations
            // wrote.
            entries.sort();
            for (const WorkstationRun &run : openYearTogether(users))
                QVERIFY2(run.code == 0, qPrintable(u"%1 (%2): %3"_s.arg(run.user).arg(run.code).arg(run.errors)));

            const QString folder = env.folder() + u"ARQ2026/"_s;
            auto log = throughServer(folder + u"SYSTEM.DAT"_s);
            QCOMPARE(sortedColumn(*log, u"SELECT USUARIO || '|' || LOG FROM LOG"_s), entries);
            // SYSDBA as owner shows the administrator created the log database, not the module's
            // account. trimmed() drops the column's padding.
            QCOMPARE(log->scalar(u"SELECT MON$OWNER FROM MON$DATABASE"_s).toString().trimmed(), u"SYSDBA"_s);
            // Forced writes equal to 1 means the created database has synchronous writes on.
            QCOMPARE(log->scalar(u"SELECT MON$FORCED_WRITES FROM MON$DATABASE"_s).toInt(), 1);
            auto photos = throughServer(folder + u"KEDO2026F.FDB"_s);
            // One photo row is expected per workstation user.
            QCOMPARE(sortedColumn(*photos, u"SELECT CHAPA FROM PATR_FOTOS"_s).size(), users.size());
            // Hidden files are listed too, so any extra file, hidden or not, fails the comparison.
            // Name order matches the list.
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                     (QStringList{u"KEDO2026.FDB"_s, u"KEDO2026F.FDB"_s, u"SYSTEM.DAT"_s}));
        }
    }

    // Runs the admin tool's create-year with five assets through the server. It checks that the
    // module's account can read, update, delete and use a generator, then that a second run fails
    // with "já existe".
    void adminCreatesAYear()
    {
        TestEnv env(2031);
        useServer(env);
        // The year folder is made first, and create-year puts the database inside it.
        QVERIFY(QDir().mkpath(env.folder() + u"ARQ2031"_s));
        const auto admin = [&] {
            QProcess p;
            // ADMIN_PATH is a compile-time macro naming the admin executable.
            p.start(QStringLiteral(ADMIN_PATH),
                    {u"create-year"_s, env.folder(), u"2031"_s, u"--assets"_s, u"5"_s, u"--servidor"_s,
                     u"127.0.0.1/%1"_s.arg(m_port)});
            // Allows up to two minutes for creating the database and its five assets.
            p.waitForFinished(120000);
            return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
        };
        const auto first = admin();
        QVERIFY2(first.first == 0, qPrintable(first.second));

        auto c = throughServer(env.folder() + u"ARQ2031/KEDO2031.FDB"_s);
        QCOMPARE(c->scalar(u"SELECT MON$OWNER FROM MON$DATABASE"_s).toString().trimmed(), u"SYSDBA"_s);
        QCOMPARE(c->scalar(u"SELECT COUNT(*) FROM CADPAT"_s).toInt(), 5);
        // GEN_ID with step 1 advances the generator, which shows the account may use it.
        QVERIFY(c->scalar(u"SELECT GEN_ID(GEN_HISPATCHAPA, 1) FROM RDB$DATABASE"_s).isValid());
        c->execute(u"UPDATE CADCLI SET CLNT1 = 'PREFEITURA'"_s);
        const QString chapa = c->scalar(u"SELECT MIN(CHAPA) FROM CADPAT"_s).toString();
        // Deleting the lowest asset's movements shows delete rights on MOVBEM.
        c->execute(u"DELETE FROM MOVBEM WHERE BEM = :C"_s, {{u"C"_s, chapa}});
        c->close();

        // Run again after the data changed: it must refuse instead of replacing the database.
        const auto second = admin();
        QVERIFY(second.first != 0);
        QVERIFY2(second.second.contains(u"já existe"_s), qPrintable(second.second));
    }

private slots:
    // Builds a private engine root and creates the accounts in its security database, then starts
    // the server and waits until it accepts connections.
    void initTestCase()
    {
        // A missing server fails the whole case rather than skipping it.
        if (!QFile::exists(u"/usr/sbin/firebird"_s) || !QFile::exists(kSystemSecurity))
            QFAIL("the Firebird server is not installed (scripts/setup installs firebird3.0-server)");
        // A private engine root for the server and for this process's client.
        m_port = freePort();
        const QString r = m_root.path();
        QFile conf(r + u"/firebird.conf"_s);
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // SuperClassic on the chosen port, bound to loopback only, with its security database
        // inside the private root.
        conf.write(u"ServerMode = SuperClassic\nRemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                   "SecurityDatabase = %2/security3.fdb\n"_s.arg(m_port)
                       .arg(r)
                       .toUtf8());
        conf.close();
        // intl files are copied into the root. plugins, firebird.msg and plugins.conf are
        // symlinked to the system copies.
        QDir().mkpath(r + u"/intl"_s);
        for (const QFileInfo &fi : QDir(kSystemRoot + u"/intl"_s).entryInfoList(QDir::Files))
            QVERIFY(QFile::copy(fi.absoluteFilePath(), r + u"/intl/"_s + fi.fileName()));
        for (const char *e : {"plugins", "firebird.msg", "plugins.conf"})
            QVERIFY(QFile::link(kSystemRoot + u'/' + QString::fromLatin1(e), r + u'/' + QString::fromLatin1(e)));
        QVERIFY(QFile::copy(kSystemSecurity, r + u"/security3.fdb"_s));
        // FIREBIRD points this process's client, and the server child that inherits the
        // environment, at the private root.
        qputenv("FIREBIRD", QFile::encodeName(r));

        // The module's account on the server, created embedded before it starts.
        const DbAccount account = DbAccount::read();
        // This embedded attachment happens before the server starts, so SYSDBA needs no password
        // here.
        db::Connection sec(u"sec"_s);
        sec.params().database = r + u"/security3.fdb"_s;
        sec.params().user = u"SYSDBA"_s;
        sec.open();
        sec.execute(u"CREATE USER "_s + account.user + u" PASSWORD "_s + db::SqlText::quote(account.password));
        // Sets SYSDBA's password to the value useServer writes into patrimonio.ini.
        sec.execute(u"CREATE OR ALTER USER SYSDBA PASSWORD "_s + db::SqlText::quote(kAdminPassword));
        sec.close();

        m_server.setProgram(u"/usr/sbin/firebird"_s);
        // Stdout and stderr are merged into one channel.
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start();
        QVERIFY2(m_server.waitForStarted(10000), qPrintable(m_server.errorString()));
        // Retries for up to 20 seconds until the port accepts a connection.
        QTRY_VERIFY_WITH_TIMEOUT(listening(m_port), 20000);
    }

    void connectsThroughServidor()
    {
        TestEnv env(2026);
        // createYear is given these options. The COUNT check below expects 20 CADPAT rows from
        // them.
        env.createYear(2026, {true, 20});
        env.writeKedo({{u"Servidor"_s, u"127.0.0.1/%1"_s.arg(m_port)}, {u"SO_Servidor"_s, u"LINUX"_s}});
        dialogs::ScriptedDialogs script;
        Tdm data;
        data.start();
        QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'\n')));
        QCOMPARE(data.Conexao.params().database,
                 u"127.0.0.1/%1:"_s.arg(m_port) + env.folder() + u"ARQ2026/KEDO2026.FDB"_s);
        const QString protocol = data.Conexao
                                     .scalar(u"SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                             "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"_s)
                                     .toString();
        // A TCP remote protocol proves the attachment went through the server, not the embedded
        // engine.
        QVERIFY2(protocol.startsWith(u"TCP"_s), qPrintable(protocol)); // through the server, not embedded
        QVERIFY(data.Conexao.scalar(u"SELECT COUNT(*) FROM CADPAT"_s).toInt() == 20);
        data.Conexao.close();
    }

    /// Workstations opening a year whose log and photo databases do not exist
    /// yet, through a stock server where the module's account may not create
    /// databases: the administrator makes them, the module's account uses them.
    void newYearThroughTheServer()
    {
        // Turns an exception from the helper into a test failure carrying its message.
        try {
            newYear();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
    }
    /// patrimonio-admin create-year through the server: the administrator
    /// creates it, the module's account reads and writes every table,
    /// generator and procedure; a second run replaces nothing.
    void adminCreatesAYearThroughTheServer()
    {
        try {
            adminCreatesAYear();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
    }
    void cleanupTestCase()
    {
        // Sends SIGTERM and waits 20 seconds. If the server is still running, it sends SIGKILL and
        // waits 5 more.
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

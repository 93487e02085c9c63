// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The program as it is started: its session entries reach the audit log, and
// a termination signal ends it as a closed session would.
#include "TestEnv.h"
#include "db/Query.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <csignal>

using namespace Qt::StringLiterals;

class TestExitSignal : public QObject
{
    Q_OBJECT

    /// "ACAO|LOG" of the user's entries, in order; empty while the log cannot be read.
    static QStringList entries(const TestEnv &env, const QString &user)
    {
        QStringList out;
        try {
            db::Connection c(u"Leitor"_s);
            c.params() = env.params(env.year());
            c.params().database = env.folder() + u"ARQ%1/SYSTEM.DAT"_s.arg(env.year());
            db::Query q(c, u"SELECT ACAO, LOG FROM LOG WHERE USUARIO = :U ORDER BY ID"_s);
            q.bind(u"U"_s, user);
            q.execute();
            while (q.next())
                out.append(q.value(0).toString() + u'|' + q.value(1).toString());
        } catch (const std::exception &) {
            out.clear(); // not created yet
        }
        return out;
    }

    /// Attachments to the year database other than the caller's own.
    static int othersAttached(const TestEnv &env)
    {
        try {
            auto c = const_cast<TestEnv &>(env).connect(env.year());
            return c
                ->scalar(u"SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                         "AND MON$SYSTEM_FLAG = 0"_s)
                .toInt();
        } catch (const std::exception &) {
            return -1;
        }
    }

private slots:
    void signalEndsTheSession_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void signalEndsTheSession()
    {
        QFETCH(int, signal);
        TestEnv env;
        env.createYear(env.year());
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(PATRIMONIO_PATH), {u"ok"_s, QString(), u"patr01"_s});
        QVERIFY(program.waitForStarted());

        const QString entered = u"MSG|ENTROU - MÓDULO PATRIMONIO"_s;
        QTRY_COMPARE_WITH_TIMEOUT(entries(env, u"patr01"_s), QStringList{entered}, 60000);
        QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signal), 0);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(entries(env, u"patr01"_s), (QStringList{entered, u"MSG|SAIU - MÓDULO PATRIMONIO"_s}));
    }

    /// A message box shown while the program starts runs an event loop of its
    /// own; a termination signal then must still end the program.
    void signalEndsAStartUpMessage_data()
    {
        QTest::addColumn<QString>("launch");
        QTest::addColumn<bool>("damagedLog");
        QTest::addColumn<QStringList>("expected"); // the session's log entries
        QTest::newRow("launch check refused")
            << u"OK"_s << false << QStringList{u"MSG|ENTROU - MÓDULO PATRIMONIO"_s, u"MSG|SAIU - MÓDULO PATRIMONIO"_s};
        QTest::newRow("damaged log database") << u"ok"_s << true << QStringList();
    }
    void signalEndsAStartUpMessage()
    {
        QFETCH(QString, launch);
        QFETCH(bool, damagedLog);
        QFETCH(QStringList, expected);
        TestEnv env;
        env.createYear(env.year());
        if (damagedLog)
            env.writeFile(u"ARQ%1/SYSTEM.DAT"_s.arg(env.year()), QByteArray(20000, 'x'));
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(PATRIMONIO_PATH), {launch, QString(), u"patr01"_s});
        QVERIFY(program.waitForStarted());
        const auto pid = static_cast<pid_t>(program.processId());
        struct KillLeftover
        {
            QProcess &p;
            ~KillLeftover()
            {
                if (p.state() != QProcess::NotRunning) {
                    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
                    p.waitForFinished(10000);
                }
            }
        } leftover{program};

        // connected to its year, so its message is up or about to be; both must end on the signal
        QTRY_VERIFY_WITH_TIMEOUT(othersAttached(env) > 0, 60000);
        if (damagedLog)
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(env.folder() + u"system.ini"_s), 60000);
        QCOMPARE(::kill(pid, SIGTERM), 0);
        QVERIFY2(program.waitForFinished(60000), "the program ignored the termination signal");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(entries(env, u"patr01"_s), expected);
    }
};

QTEST_MAIN(TestExitSignal)
#include "tst_exitsignal.moc"

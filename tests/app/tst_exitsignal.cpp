// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The program as it is started: its session entries reach the audit log, and
// a termination signal ends it as a closed session would.
#include "TestEnv.h"
#include "db/Query.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <csignal>

class TestExitSignal : public QObject
{
    Q_OBJECT

    /// "ACAO|LOG" of the user's entries, in order; empty while the log cannot be read.
    static QStringList entries(const TestEnv &env, const QString &user)
    {
        QStringList out;
        try {
            db::Connection c(u"Leitor"_qs);
            c.params() = env.params(env.year());
            c.params().database = env.folder() + u"ARQ%1/SYSTEM.DAT"_qs.arg(env.year());
            db::Query q(c, u"SELECT ACAO, LOG FROM LOG WHERE USUARIO = :U ORDER BY ID"_qs);
            q.bind(u"U"_qs, user);
            q.execute();
            while (q.next())
                out.append(q.value(0).toString() + u'|' + q.value(1).toString());
        } catch (const std::exception &) {
            out.clear(); // not created yet
        }
        return out;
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
        program.start(QStringLiteral(PATRIMONIO_PATH), {u"ok"_qs, QString(), u"patr01"_qs});
        QVERIFY(program.waitForStarted());

        const QString entered = u"MSG|ENTROU - MÓDULO PATRIMONIO"_qs;
        QTRY_COMPARE_WITH_TIMEOUT(entries(env, u"patr01"_qs), QStringList{entered}, 60000);
        QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signal), 0);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(entries(env, u"patr01"_qs), (QStringList{entered, u"MSG|SAIU - MÓDULO PATRIMONIO"_qs}));
    }
};

QTEST_MAIN(TestExitSignal)
#include "tst_exitsignal.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// One transaction over two databases: both parts commit or neither does, also
// when the writing process is killed between the two phases of the commit.
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/MultiTransaction.h"
#include "db/Query.h"
#include "db/Services.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

using namespace db;
using namespace Qt::StringLiterals;

class TestMultiTransaction : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_serial = 0;
    QString m_one, m_two;

    ConnectParams paramsOf(const QString &database) const
    {
        ConnectParams p;
        p.database = database;
        p.user = u"SYSDBA"_s;
        return p;
    }
    std::unique_ptr<Connection> open(const QString &database)
    {
        auto c = std::make_unique<Connection>(database.section(u'/', -1));
        c->params() = paramsOf(database);
        c->open();
        return c;
    }
    /// Rows of T in @p database, seen from a connection of its own.
    int rows(const QString &database)
    {
        return open(database)->scalar(u"SELECT COUNT(*) FROM T"_s).toInt();
    }

private slots:
    /// Two fresh databases for every test.
    void init()
    {
        ++m_serial;
        m_one = m_dir.filePath(u"um%1.fdb"_s.arg(m_serial));
        m_two = m_dir.filePath(u"dois%1.fdb"_s.arg(m_serial));
        for (const QString &path : {m_one, m_two}) {
            Connection::createDatabase(paramsOf(path));
            open(path)->execute(u"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, ORIGEM VARCHAR(10))"_s);
        }
    }

    /// The transaction is each connection's explicit one: guards and queries
    /// run in it unchanged, and the end listeners hear its outcome.
    void commitLandsInBothAndRollbackInNeither_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("commit") << true;
        QTest::newRow("rollback") << false;
    }
    void commitLandsInBothAndRollbackInNeither()
    {
        QFETCH(bool, commit);
        auto one = open(m_one), two = open(m_two);
        QList<bool> heard;
        {
            MultiTransaction tx({one.get(), two.get()});
            QVERIFY(one->inTransaction() && two->inSharedTransaction());
            one->onTransactionEnd([&heard](bool committed) { heard << committed; });
            two->onTransactionEnd([&heard](bool committed) { heard << committed; });
            {
                TransactionGuard guard(*one); // inside a shared transaction it leaves the ending to its owner
                QVERIFY(!guard.owns());
                one->execute(u"INSERT INTO T (ID, ORIGEM) VALUES (1, 'um')"_s);
                guard.commit();
            }
            Query q(*two, u"INSERT INTO T (ID, ORIGEM) VALUES (:ID, :O)"_s);
            q.bindAll({{u"ID"_s, 1}, {u"O"_s, u"dois"_s}});
            q.execute();
            // each part sees its own row; the other process sees nothing yet
            QCOMPARE(one->scalar(u"SELECT COUNT(*) FROM T"_s).toInt(), 1);
            QCOMPARE(rows(m_two), 0);
            QVERIFY_THROWS_EXCEPTION(DbError, one->commit());
            if (commit)
                tx.commit();
            // without commit() the transaction rolls back as it goes
        }
        QVERIFY(!one->inTransaction() && !two->inTransaction());
        QCOMPARE(heard, (QList<bool>{commit, commit}));
        QCOMPARE(rows(m_one), commit ? 1 : 0);
        QCOMPARE(rows(m_two), commit ? 1 : 0);
        // the connections carry on with transactions of their own
        TransactionGuard after(*one);
        one->execute(u"INSERT INTO T (ID, ORIGEM) VALUES (2, 'depois')"_s);
        after.commit();
        QCOMPARE(rows(m_one), commit ? 2 : 1);
    }

    /// A process killed between the phases leaves prepared parts; the
    /// resolution finishes them to their partners' outcome without anyone's help.
    void killedCommitIsResolved_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("expectedRows");
        QTest::newRow("after prepare") << u"prepared"_s << 0;
        QTest::newRow("between the commits") << u"one-commit"_s << 1;
    }
    void killedCommitIsResolved()
    {
        QFETCH(QString, step);
        QFETCH(int, expectedRows);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(LIMBO_CHILD), {m_one, m_two, u"SYSDBA"_s, step});
        QVERIFY(child.waitForStarted());
        while (!child.canReadLine())
            QVERIFY2(child.waitForReadyRead(30000), "the child never got there");
        QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
        QCOMPARE(::kill(static_cast<pid_t>(child.processId()), SIGKILL), 0);
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        Services service(QString(), u"SYSDBA"_s, QString());
        const QList<LimboTransaction> limboTwo = service.limboTransactions(m_two);
        QCOMPARE(limboTwo.size(), 1);
        QVERIFY(limboTwo[0].multiDatabase);
        QCOMPARE(limboTwo[0].advice, expectedRows ? LimboTransaction::Advice::Commit : LimboTransaction::Advice::Unknown);
        QCOMPARE(service.limboTransactions(m_one).size(), expectedRows ? 0 : 1);

        // every part still in limbo is finished, each in its own database
        const QList<LimboOutcome> done = resolveLimbo({m_one, m_two}, QString(), u"SYSDBA"_s, QString());
        QCOMPARE(done.size(), expectedRows ? 1 : 2);
        for (const LimboOutcome &o : done) {
            QVERIFY(o.transactionId > 0);
            QCOMPARE(o.action, expectedRows ? LimboOutcome::Action::Committed : LimboOutcome::Action::RolledBack);
            QCOMPARE(o.partners.size(), 2);
        }
        QCOMPARE(done.last().database, m_two);
        QCOMPARE(done.last().transactionId, limboTwo[0].id);
        QVERIFY(std::any_of(limboTwo[0].partners.begin(), limboTwo[0].partners.end(), [&](const LimboTransaction::Partner &p) {
            return p.id == limboTwo[0].id && p.databasePath == m_two && p.state == LimboTransaction::State::Limbo;
        }));
        QCOMPARE(rows(m_one), expectedRows);
        QCOMPARE(rows(m_two), expectedRows);
        QVERIFY(resolveLimbo({m_one, m_two}, QString(), u"SYSDBA"_s, QString()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMultiTransaction)
#include "tst_multitransaction.moc"

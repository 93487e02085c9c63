// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// One transaction over two databases: both parts commit or neither does, also
// when the writing process is killed between the two phases of the commit.
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/MultiTransaction.h"
#include "db/Query.h"
#include "db/Services.h"
#include "FirebirdServer.h"
#include "KedoConfig.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

using namespace db;
using namespace Qt::StringLiterals;

class TestMultiTransaction : public QObject
{
    Q_OBJECT
    FirebirdServer m_server;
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
    /// @p database through the test's server, with the module's account.
    ConnectParams serverParamsOf(const QString &database) const
    {
        const DbAccount account = DbAccount::read();
        ConnectParams p;
        p.database = m_server.servidor() + u':' + database;
        p.user = account.user;
        p.password = account.password;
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
    int rows(const QString &database) { return open(database)->scalar(u"SELECT COUNT(*) FROM T"_s).toInt(); }

    /// Runs the child writing into both databases and kills it by its pid
    /// where @p args have it stop.
    void killChildAt(const QStringList &args)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(LIMBO_CHILD), args);
        QVERIFY(child.waitForStarted());
        while (!child.canReadLine())
            QVERIFY2(child.waitForReadyRead(30000), "the child never got there");
        QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
        QCOMPARE(::kill(static_cast<pid_t>(child.processId()), SIGKILL), 0);
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }

private slots:
    void initTestCase()
    {
        // before the client library loads: the test and its children share the server's engine root
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    /// Two fresh databases for every test, made embedded; the module's
    /// account may write them (as it does through a server at a city hall).
    void init()
    {
        ++m_serial;
        m_one = m_dir.filePath(u"um%1.fdb"_s.arg(m_serial));
        m_two = m_dir.filePath(u"dois%1.fdb"_s.arg(m_serial));
        for (const QString &path : {m_one, m_two}) {
            Connection::createDatabase(paramsOf(path));
            auto c = open(path);
            c->execute(u"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, ORIGEM VARCHAR(10))"_s);
            c->execute(u"GRANT ALL ON T TO "_s + DbAccount::read().user);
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

    /// A table held for protected write waits for its writers; when the wait
    /// runs out nothing is left open on any of the attachments (the part
    /// already started is rolled back), and once the writer is done the
    /// reservation is had.
    void reservationWaitsForWritersAndLeavesNothingOpen()
    {
        auto one = open(m_one), two = open(m_two), writer = open(m_two);
        writer->startTransaction();
        writer->execute(u"INSERT INTO T (ID, ORIGEM) VALUES (1, 'outro')"_s);
        const QList<TableReservation> reserved{{two.get(), u"T"_s}};
        try {
            MultiTransaction tx({one.get(), two.get()}, 1, reserved);
            QFAIL("the table was had while another transaction was writing it");
        } catch (const DbError &e) {
            QVERIFY2(e.isLockTimeout(), qPrintable(e.text()));
        }
        QVERIFY(!one->inTransaction() && !two->inTransaction());
        const QString others = u"SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION "
                               "AND MON$TRANSACTION_ID <> CURRENT_TRANSACTION"_s;
        QCOMPARE(one->scalar(others).toInt(), 0);
        QCOMPARE(two->scalar(others).toInt(), 0);
        writer->commit();
        {
            MultiTransaction tx({one.get(), two.get()}, 1, reserved);
            two->execute(u"INSERT INTO T (ID, ORIGEM) VALUES (2, 'reservada')"_s);
            one->execute(u"INSERT INTO T (ID, ORIGEM) VALUES (2, 'reservada')"_s);
            tx.commit();
        }
        QCOMPARE(rows(m_one), 1);
        QCOMPARE(rows(m_two), 2);
    }

    /// A process killed between the phases leaves prepared parts; the
    /// resolution finishes them to their partners' outcome without anyone's
    /// help, embedded and through a server (where the engine's repair service
    /// cannot reattach to the partners: each part is read in its own database).
    void killedCommitIsResolved_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("expectedRows");
        QTest::newRow("embedded, after prepare") << false << u"prepared"_s << 0;
        QTest::newRow("embedded, between the commits") << false << u"one-commit"_s << 1;
        QTest::newRow("server, after prepare") << true << u"prepared"_s << 0;
        QTest::newRow("server, between the commits") << true << u"one-commit"_s << 1;
    }
    void killedCommitIsResolved()
    {
        QFETCH(bool, server);
        QFETCH(QString, step);
        QFETCH(int, expectedRows);
        const ConnectParams one = server ? serverParamsOf(m_one) : paramsOf(m_one);
        const ConnectParams two = server ? serverParamsOf(m_two) : paramsOf(m_two);
        killChildAt({one.database, two.database, one.user, step, one.password});
        if (QTest::currentTestFailed())
            return;

        // each database's own record of its part, with the parts as the
        // writing process named them
        Connection readTwo(u"two"_s);
        readTwo.params() = two;
        const QList<LimboTransaction> limboTwo = limboTransactions(readTwo);
        readTwo.close();
        QCOMPARE(limboTwo.size(), 1);
        QVERIFY(limboTwo[0].multiDatabase);
        QCOMPARE(limboTwo[0].partners.size(), 2);
        QCOMPARE(limboTwo[0].partners[0].databasePath, one.database);
        QCOMPARE(limboTwo[0].partners[1].databasePath, two.database);
        QCOMPARE(limboTwo[0].partners[1].id, limboTwo[0].id);
        const LimboTransaction::State oneState = partnerState(two, limboTwo[0].partners[0]);
        QCOMPARE(oneState, expectedRows ? LimboTransaction::State::Committed : LimboTransaction::State::Limbo);
        if (!server) {
            // the repair service agrees where it can reach the partners
            Services service(QString(), u"SYSDBA"_s, QString());
            const QList<LimboTransaction> listed = service.limboTransactions(m_two);
            QCOMPARE(listed.size(), 1);
            QCOMPARE(listed[0].id, limboTwo[0].id);
            QCOMPARE(listed[0].advice,
                     expectedRows ? LimboTransaction::Advice::Commit : LimboTransaction::Advice::Unknown);
            QCOMPARE(service.limboTransactions(m_one).size(), expectedRows ? 0 : 1);
        }

        // every part still in limbo is finished, each in its own database
        const QString host = server ? m_server.servidor() : QString();
        const QList<LimboOutcome> done = resolveLimbo({m_one, m_two}, host, one.user, one.password);
        QCOMPARE(done.size(), expectedRows ? 1 : 2);
        for (const LimboOutcome &o : done) {
            QVERIFY(o.transactionId > 0);
            QCOMPARE(o.action, expectedRows ? LimboOutcome::Action::Committed : LimboOutcome::Action::RolledBack);
            QCOMPARE(o.partners.size(), 2);
        }
        QCOMPARE(done.last().database, m_two);
        QCOMPARE(done.last().transactionId, limboTwo[0].id);
        QCOMPARE(rows(m_one), expectedRows);
        QCOMPARE(rows(m_two), expectedRows);
        QVERIFY(resolveLimbo({m_one, m_two}, host, one.user, one.password).isEmpty());
    }

    /// The parts a transaction's record names, as the engine writes them: a
    /// version, the writing host, then each database and its transaction id;
    /// a cut record yields the parts read whole so far.
    void limboDescriptionIsDecoded()
    {
        const QByteArray record = QByteArray::fromHex("010102766d") + '\x02' + char(15) + "127.0.0.1/3050:" + '\x03'
            + '\x04' + QByteArray::fromHex("2a000000") + '\x02' + char(6) + "/b.fdb" + '\x03' + '\x08'
            + QByteArray::fromHex("0100000002000000");
        QList<LimboTransaction::Partner> parts = decodeLimboDescription(record);
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].databasePath, u"127.0.0.1/3050:"_s);
        QCOMPARE(parts[0].id, 42);
        QCOMPARE(parts[1].databasePath, u"/b.fdb"_s);
        QCOMPARE(parts[1].id, 0x200000001LL);
        parts = decodeLimboDescription(record.left(record.size() - 3));
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[1].id, 0);
        QVERIFY(decodeLimboDescription({}).isEmpty());
    }

    /// A part whose partner's state cannot be read (its database gone) is left
    /// alone: it may have committed there.
    void unreachablePartnerIsLeft()
    {
        killChildAt({m_one, m_two, u"SYSDBA"_s, u"prepared"_s});
        if (QTest::currentTestFailed())
            return;
        QVERIFY(QFile::rename(m_one, m_one + u".away"_s));
        const QList<LimboOutcome> done = resolveLimbo({m_two}, QString(), u"SYSDBA"_s, QString());
        QCOMPARE(done.size(), 1);
        QCOMPARE(done[0].action, LimboOutcome::Action::Left);
        QCOMPARE(done[0].partners[0].state, LimboTransaction::State::Unknown);
        QVERIFY(QFile::rename(m_one + u".away"_s, m_one));
        QCOMPARE(resolveLimbo({m_two, m_one}, QString(), u"SYSDBA"_s, QString()).size(), 2);
        QCOMPARE(rows(m_one), 0);
        QCOMPARE(rows(m_two), 0);
    }
};

QTEST_GUILESS_MAIN(TestMultiTransaction)
#include "tst_multitransaction.moc"

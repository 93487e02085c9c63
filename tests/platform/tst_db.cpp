// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The Firebird access layer against a real embedded database.
#include "ScratchDatabase.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/SqlScanner.h"
#include "db/SqlText.h"

#include <QDateTime>
#include <QTest>

using namespace db;

class TestDb : public QObject
{
    Q_OBJECT
    ScratchDatabase m_db{QStringLiteral("t.fdb")};

    std::unique_ptr<Connection> open() { return m_db.connect(); }

private slots:
    void initTestCase()
    {
        m_db.run(QStringLiteral(
            "CREATE TABLE T (ID INTEGER NOT NULL, NOME VARCHAR(30), VALOR DOUBLE PRECISION, AREA NUMERIC(15,3),\n"
            "  QUANDO TIMESTAMP, DIA DATE, FOTO BLOB SUB_TYPE 0, MEMO BLOB SUB_TYPE 1, SIGLA CHAR(2),\n"
            "  CONSTRAINT PK_T PRIMARY KEY (ID));\n"
            "SET TERM ^ ;\n"
            "CREATE PROCEDURE DOBRO (X INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = :X * 2; SUSPEND; END^\n"
            "SET TERM ; ^\n"));
    }

    void valuesRoundTrip_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QByteArray>("foto");
        QTest::newRow("accents and apostrophe") << QStringLiteral("D'Ávila ção ÇÃO") << QVariant(1234.56)
                                                << QByteArray("\x00\x01\xFF", 3);
        QTest::newRow("empty text, null value") << QString(u""_qs) << QVariant() << QByteArray(70000, 'x');
        QTest::newRow("statement-like text") << QStringLiteral("'; DELETE FROM T; --") << QVariant(-0.01)
                                             << QByteArray();
    }
    void valuesRoundTrip()
    {
        QFETCH(QString, nome);
        QFETCH(QVariant, valor);
        QFETCH(QByteArray, foto);
        auto c = open();
        static int id = 0;
        ++id;
        const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 12, 340));
        c->execute(QStringLiteral("INSERT INTO T (ID, NOME, VALOR, AREA, QUANDO, DIA, FOTO, MEMO, SIGLA) "
                                  "VALUES (:ID, :NOME, :VALOR, :AREA, :QUANDO, :DIA, :FOTO, :MEMO, :SIGLA)"),
                   {{QStringLiteral("ID"), id},
                    {QStringLiteral("nome"), nome},
                    {QStringLiteral("VALOR"), valor},
                    {QStringLiteral("AREA"), 12.345},
                    {QStringLiteral("QUANDO"), when},
                    {QStringLiteral("DIA"), QDate(2023, 12, 31)},
                    {QStringLiteral("FOTO"), foto.isEmpty() ? QVariant() : QVariant(foto)},
                    {QStringLiteral("MEMO"), nome + QStringLiteral("\r\nlinha 2")},
                    {QStringLiteral("SIGLA"), QStringLiteral("S")}});
        Query q(*c, QStringLiteral("SELECT * FROM T WHERE NOME = :NOME AND ID = :ID"));
        q.bind(QStringLiteral("NOME"), nome);
        q.bind(QStringLiteral(":id"), id);
        q.execute();
        QVERIFY(q.next());
        QCOMPARE(q.value(QStringLiteral("nome")).toString(), nome);
        QCOMPARE(q.value(QStringLiteral("VALOR")).isNull(), valor.isNull());
        if (!valor.isNull())
            QCOMPARE(q.value(QStringLiteral("VALOR")).toDouble(), valor.toDouble());
        QCOMPARE(q.value(QStringLiteral("AREA")).toDouble(), 12.345);
        QCOMPARE(q.value(QStringLiteral("QUANDO")).toDateTime(), when);
        QCOMPARE(q.value(QStringLiteral("DIA")).toDate(), QDate(2023, 12, 31));
        QCOMPARE(q.value(QStringLiteral("FOTO")).toByteArray(), foto);
        QCOMPARE(q.value(QStringLiteral("FOTO")).isNull(), foto.isEmpty());
        QCOMPARE(q.value(QStringLiteral("MEMO")).toString(), nome + QStringLiteral("\r\nlinha 2"));
        QCOMPARE(q.value(QStringLiteral("SIGLA")).toString(), QStringLiteral("S")); // CHAR padding trimmed
        QVERIFY(!q.next());
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), id); // nothing was deleted
    }

    void sameParameterTwiceAndLikeWithApostrophe()
    {
        auto c = open();
        const int n = c->scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE NOME LIKE :P || '%' OR NOME = :P"),
                                {{QStringLiteral("P"), QStringLiteral("D'Á")}})
                          .toInt();
        QCOMPARE(n, 1);
        // ":X" inside a literal or a comment is text, not a parameter
        QCOMPARE(c->scalar(QStringLiteral("SELECT ':X' /* :Y */ FROM RDB$DATABASE -- :Z\n")).toString(),
                 QStringLiteral(":X"));
        Query q(*c, QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE 1 = :A"));
        QVERIFY_THROWS_EXCEPTION(DbError, q.bind(QStringLiteral("B"), 1));
    }

    void procedureRows()
    {
        auto c = open();
        QCOMPARE(c->scalar(QStringLiteral("SELECT Y FROM DOBRO(:X)"), {{QStringLiteral("X"), 21}}).toInt(), 42);
    }

    void engineErrorsCarryCodesAndText()
    {
        auto c = open();
        c->execute(QStringLiteral("INSERT INTO T (ID) VALUES (1000)"));
        try {
            c->execute(QStringLiteral("INSERT INTO T (ID) VALUES (1000)"));
            QFAIL("duplicate key accepted");
        } catch (const DbError &e) {
            QCOMPARE(e.sqlCode(), -803);
            QVERIFY2(e.text().contains(QStringLiteral("PK_T")), qPrintable(e.text()));
        }
        // a text that is not a number for an integer column fails in the engine, not silently
        QVERIFY_THROWS_EXCEPTION(DbError, c->execute(QStringLiteral("INSERT INTO T (ID) VALUES (:ID)"),
                                                     {{QStringLiteral("ID"), QStringLiteral("12a")}}));
        // too long a text is refused, never cut
        QVERIFY_THROWS_EXCEPTION(DbError, c->execute(QStringLiteral("INSERT INTO T (ID, SIGLA) VALUES (1001, :S)"),
                                                     {{QStringLiteral("S"), QStringLiteral("ABC")}}));
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE ID = 1001")).toInt(), 0);
    }

    void explicitTransactions()
    {
        auto a = open();
        auto b = open();
        const QString count = QStringLiteral("SELECT COUNT(*) FROM T WHERE ID >= 2000");
        {
            TransactionGuard guard(*a);
            a->execute(QStringLiteral("INSERT INTO T (ID) VALUES (2000)"));
            QCOMPARE(a->scalar(count).toInt(), 1); // seen inside its transaction
            QCOMPARE(b->scalar(count).toInt(), 0); // not outside it
        } // no commit: rolled back
        QVERIFY(!a->inTransaction());
        QCOMPARE(a->scalar(count).toInt(), 0);
        {
            TransactionGuard guard(*a);
            a->execute(QStringLiteral("INSERT INTO T (ID) VALUES (2001)"));
            guard.commit();
        }
        QCOMPARE(b->scalar(count).toInt(), 1);
        // a guard inside a transaction somebody else holds leaves it to its owner
        a->startTransaction();
        {
            TransactionGuard inner(*a);
            QVERIFY(!inner.owns());
            a->execute(QStringLiteral("INSERT INTO T (ID) VALUES (2002)"));
        }
        QVERIFY(a->inTransaction());
        a->rollback();
        QCOMPARE(b->scalar(count).toInt(), 1);
    }

    void connectionWithoutKeepOpenClosesWithLastUser()
    {
        Connection c(QStringLiteral("Ant"));
        c.params() = m_db.params();
        c.setKeepConnected(false);
        c.acquire();
        c.acquire();
        QVERIFY(c.isOpen());
        c.release();
        QVERIFY(c.isOpen());
        c.release();
        QVERIFY(!c.isOpen());
    }

    /// The one reading of quotes and comments behind parameters and scripts.
    void sqlTokens_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("token");
        QTest::addColumn<int>("end");
        QTest::newRow("string with a doubled quote") << u"'a''b' x"_qs << int(SqlToken::Quoted) << 5;
        QTest::newRow("quoted identifier") << u"\"Nome\" x"_qs << int(SqlToken::Quoted) << 5;
        QTest::newRow("string left open") << u"'abc"_qs << int(SqlToken::Quoted) << 3;
        QTest::newRow("line comment") << u"-- c\nX"_qs << int(SqlToken::LineComment) << 4;
        QTest::newRow("line comment at the end") << u"-- c"_qs << int(SqlToken::LineComment) << 3;
        QTest::newRow("block comment") << u"/* c */X"_qs << int(SqlToken::BlockComment) << 6;
        QTest::newRow("block comment left open") << u"/* c"_qs << int(SqlToken::BlockComment) << 3;
        QTest::newRow("minus") << u"-x"_qs << int(SqlToken::Code) << 0;
        QTest::newRow("division") << u"/x"_qs << int(SqlToken::Code) << 0;
    }
    void sqlTokens()
    {
        QFETCH(QString, sql);
        QFETCH(int, token);
        QFETCH(int, end);
        int found = -1;
        QCOMPARE(int(sqlTokenAt(sql, 0, &found)), token);
        QCOMPARE(found, end);
    }

    void scriptSplitting_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("plain") << QStringLiteral("A;\nB ;\n") << QStringList{u"A"_qs, u"B"_qs};
        QTest::newRow("semicolon in literal and comment")
            << QStringLiteral("INSERT INTO X VALUES ('a;b''c'); -- x;y\n/* p;q */ C;")
            << QStringList{u"INSERT INTO X VALUES ('a;b''c')"_qs, u"C"_qs};
        QTest::newRow("set term")
            << QStringLiteral("SET TERM ^ ;\nCREATE P AS BEGIN X; Y; END^\nSET TERM ; ^\nD;")
            << QStringList{u"CREATE P AS BEGIN X; Y; END"_qs, u"D"_qs};
        QTest::newRow("commit and dialect dropped") << QStringLiteral("SET SQL DIALECT 3;\nE;\nCOMMIT;\nCOMMIT WORK;")
                                                    << QStringList{u"E"_qs};
    }
    void scriptSplitting()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        QCOMPARE(splitScript(script), statements);
    }

    void sqlTextQuotesAndValidates()
    {
        QCOMPARE(SqlText::quote(QStringLiteral("D'Ávila")), QStringLiteral("'D''Ávila'"));
        QCOMPARE(SqlText::quote(QString()), QStringLiteral("NULL"));
        QCOMPARE(SqlText::number(QStringLiteral(" 42 ")), QStringLiteral("42"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SqlText::number(QStringLiteral("1 OR 1=1")));
        QCOMPARE(SqlText::date(QDate(2024, 2, 9)), QStringLiteral("'09.02.2024'"));
        // what the helper writes is what the engine reads back
        auto c = open();
        const QString odd = QStringLiteral("a'b''c ção");
        QCOMPARE(c->scalar(QStringLiteral("SELECT CAST(") + SqlText::quote(odd)
                           + QStringLiteral(" AS VARCHAR(20)) FROM RDB$DATABASE"))
                     .toString(),
                 odd);
    }
};

QTEST_GUILESS_MAIN(TestDb)
#include "tst_db.moc"

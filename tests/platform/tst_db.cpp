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

using namespace Qt::StringLiterals;

using namespace db;

// Every slot shares the one scratch database in m_db, and the slots run in declaration order, so
// later slots count the rows that earlier ones left. For example,
// sameParameterTwiceAndLikeWithApostrophe expects exactly one name beginning with D'Á, and that
// row comes from valuesRoundTrip.
class TestDb : public QObject
{
    Q_OBJECT
    ScratchDatabase m_db{u"t.fdb"_s};

    // Each call hands back a new, separately owned connection, which is why explicitTransactions
    // can hold two of them and compare what each one sees.
    std::unique_ptr<Connection> open() { return m_db.connect(); }

private slots:
    // The table and the procedure are created once, through a script. SET TERM switches the
    // statement terminator to ^ so that the semicolon inside the procedure body does not end the
    // CREATE PROCEDURE early. The second SET TERM switches the terminator back.
    void initTestCase()
    {
        m_db.run(u"CREATE TABLE T (ID INTEGER NOT NULL, NOME VARCHAR(30), VALOR DOUBLE PRECISION, AREA NUMERIC(15,3),\n"
                 "  QUANDO TIMESTAMP, DIA DATE, FOTO BLOB SUB_TYPE 0, MEMO BLOB SUB_TYPE 1, SIGLA CHAR(2),\n"
                 "  CONSTRAINT PK_T PRIMARY KEY (ID));\n"
                 "SET TERM ^ ;\n"
                 "CREATE PROCEDURE DOBRO (X INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = :X * 2; SUSPEND; END^\n"
                 "SET TERM ; ^\n"_s);
    }

    void valuesRoundTrip_data()
    {
        // Three rows follow. The first has accented text, an apostrophe and binary bytes that
        // include zero. The second has an empty name, a null VALOR and a 70000-byte photo. The
        // third has a name shaped like SQL, which has to be stored as plain text.
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QByteArray>("foto");
        QTest::newRow("accents and apostrophe")
            << u"D'Ávila ção ÇÃO"_s << QVariant(1234.56) << QByteArray("\x00\x01\xFF", 3);
        QTest::newRow("empty text, null value") << QString(u""_s) << QVariant() << QByteArray(70000, 'x');
        QTest::newRow("statement-like text") << u"'; DELETE FROM T; --"_s << QVariant(-0.01) << QByteArray();
    }
    void valuesRoundTrip()
    {
        QFETCH(QString, nome);
        QFETCH(QVariant, valor);
        QFETCH(QByteArray, foto);
        auto c = open();
        // The static counter survives across data rows, so the rows get IDs 1, 2 and 3 and never
        // collide on PK_T. The COUNT check below therefore expects 1, then 2, then 3, which only
        // holds because no earlier slot inserts into T.
        static int id = 0;
        ++id;
        const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 12, 340));
        // Parameter names are matched without regard to case, so "nome" binds :NOME. An empty
        // photo is sent as a null QVariant, so the third row stores NULL, and the FOTO isNull
        // check further down expects exactly that.
        c->execute(u"INSERT INTO T (ID, NOME, VALOR, AREA, QUANDO, DIA, FOTO, MEMO, SIGLA) "
                   "VALUES (:ID, :NOME, :VALOR, :AREA, :QUANDO, :DIA, :FOTO, :MEMO, :SIGLA)"_s,
                   {{u"ID"_s, id},
                    {u"nome"_s, nome},
                    {u"VALOR"_s, valor},
                    {u"AREA"_s, 12.345},
                    {u"QUANDO"_s, when},
                    {u"DIA"_s, QDate(2023, 12, 31)},
                    {u"FOTO"_s, foto.isEmpty() ? QVariant() : QVariant(foto)},
                    {u"MEMO"_s, nome + u"\r\nlinha 2"_s},
                    {u"SIGLA"_s, u"S"_s}});
        Query q(*c, u"SELECT * FROM T WHERE NOME = :NOME AND ID = :ID"_s);
        q.bind(u"NOME"_s, nome);
        // A leading colon in the name is accepted and refers to the same :ID placeholder.
        q.bind(u":id"_s, id);
        q.execute();
        QVERIFY(q.next());
        QCOMPARE(q.value(u"nome"_s).toString(), nome);
        QCOMPARE(q.value(u"VALOR"_s).isNull(), valor.isNull());
        if (!valor.isNull())
            QCOMPARE(q.value(u"VALOR"_s).toDouble(), valor.toDouble());
        QCOMPARE(q.value(u"AREA"_s).toDouble(), 12.345);
        // The time carries 340 ms, so this comparison fails if the millisecond part is lost on the
        // way in or out.
        QCOMPARE(q.value(u"QUANDO"_s).toDateTime(), when);
        QCOMPARE(q.value(u"DIA"_s).toDate(), QDate(2023, 12, 31));
        QCOMPARE(q.value(u"FOTO"_s).toByteArray(), foto);
        QCOMPARE(q.value(u"FOTO"_s).isNull(), foto.isEmpty());
        QCOMPARE(q.value(u"MEMO"_s).toString(), nome + u"\r\nlinha 2"_s);
        QCOMPARE(q.value(u"SIGLA"_s).toString(), u"S"_s); // CHAR padding trimmed
        // The filter on both NOME and ID must match exactly one row. A second row here would mean
        // the insert or the binding had duplicated data.
        QVERIFY(!q.next());
        QCOMPARE(c->scalar(u"SELECT COUNT(*) FROM T"_s).toInt(), id); // nothing was deleted
    }

    void sameParameterTwiceAndLikeWithApostrophe()
    {
        auto c = open();
        // :P appears twice and both places take the same value. LIKE 'D''Á' || '%' matches only
        // the first data row's name, so the count is 1.
        const int n =
            c->scalar(u"SELECT COUNT(*) FROM T WHERE NOME LIKE :P || '%' OR NOME = :P"_s, {{u"P"_s, u"D'Á"_s}}).toInt();
        QCOMPARE(n, 1);
        // ":X" inside a literal or a comment is text, not a parameter
        QCOMPARE(c->scalar(u"SELECT ':X' /* :Y */ FROM RDB$DATABASE -- :Z\n"_s).toString(), u":X"_s);
        // Binding a name that does not occur in the statement throws DbError; it is not silently
        // ignored.
        Query q(*c, u"SELECT 1 FROM RDB$DATABASE WHERE 1 = :A"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, q.bind(u"B"_s, 1));
    }

    void procedureRows()
    {
        auto c = open();
        // DOBRO is a selectable procedure whose SUSPEND yields one row. With X = 21 that row holds
        // Y = 21 * 2 = 42.
        QCOMPARE(c->scalar(u"SELECT Y FROM DOBRO(:X)"_s, {{u"X"_s, 21}}).toInt(), 42);
    }

    void engineErrorsCarryCodesAndText()
    {
        auto c = open();
        // Row 1000 leaves every other column NULL. It stays in T, so later counts must keep clear
        // of it.
        c->execute(u"INSERT INTO T (ID) VALUES (1000)"_s);
        try {
            c->execute(u"INSERT INTO T (ID) VALUES (1000)"_s);
            QFAIL("duplicate key accepted");
        } catch (const DbError &e) {
            // The engine's code and its message text reach DbError unchanged: -803 for the second
            // insert of key 1000, with the text naming the PK_T constraint.
            QCOMPARE(e.sqlCode(), -803);
            QVERIFY2(e.text().contains(u"PK_T"_s), qPrintable(e.text()));
        }
        // a text that is not a number for an integer column fails in the engine, not silently
        QVERIFY_THROWS_EXCEPTION(DbError, c->execute(u"INSERT INTO T (ID) VALUES (:ID)"_s, {{u"ID"_s, u"12a"_s}}));
        // too long a text is refused, never cut
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 c->execute(u"INSERT INTO T (ID, SIGLA) VALUES (1001, :S)"_s, {{u"S"_s, u"ABC"_s}}));
        // SIGLA is CHAR(2) and "ABC" has three characters. Because the insert failed, no row 1001
        // exists, which shows the text was not cut to "AB".
        QCOMPARE(c->scalar(u"SELECT COUNT(*) FROM T WHERE ID = 1001"_s).toInt(), 0);
    }

    void explicitTransactions()
    {
        // a and b are separate connections, so b only sees what a has committed.
        auto a = open();
        auto b = open();
        const QString count = u"SELECT COUNT(*) FROM T WHERE ID >= 2000"_s;
        {
            // This guard starts the transaction and therefore owns it. When the scope ends without
            // commit(), it rolls back, which the checks after the block confirm.
            TransactionGuard guard(*a);
            a->execute(u"INSERT INTO T (ID) VALUES (2000)"_s);
            QCOMPARE(a->scalar(count).toInt(), 1); // seen inside its transaction
            QCOMPARE(b->scalar(count).toInt(), 0); // not outside it
        }                                          // no commit: rolled back
        QVERIFY(!a->inTransaction());
        QCOMPARE(a->scalar(count).toInt(), 0);
        {
            TransactionGuard guard(*a);
            a->execute(u"INSERT INTO T (ID) VALUES (2001)"_s);
            guard.commit();
        }
        // Once the guard has committed, row 2001 becomes visible to b, giving a count of 1.
        QCOMPARE(b->scalar(count).toInt(), 1);
        // a guard inside a transaction somebody else holds leaves it to its owner
        a->startTransaction();
        {
            // a already holds the transaction it started just above, so the guard does not own it.
            // Leaving the scope changes nothing, and the rollback that follows discards 2002, so b
            // still counts only 2001.
            TransactionGuard inner(*a);
            QVERIFY(!inner.owns());
            a->execute(u"INSERT INTO T (ID) VALUES (2002)"_s);
        }
        QVERIFY(a->inTransaction());
        a->rollback();
        QCOMPARE(b->scalar(count).toInt(), 1);
    }

    void connectionWithoutKeepOpenClosesWithLastUser()
    {
        // acquire and release act as a use count. With keepConnected false, the connection is open
        // after two acquires, stays open after the first release, and closes only when the count
        // drops back to zero.
        Connection c(u"Ant"_s);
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
        // sqlTokenAt classifies the token that starts at index 0 and writes into end the index of
        // that token's last character. For "'a''b' x" the doubled quote does not close the string,
        // so end is 5. A quote or comment left open runs to the last index, 3 for "'abc". A line
        // comment's end includes its newline: 4 in "-- c\nX".
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("token");
        QTest::addColumn<int>("end");
        QTest::newRow("string with a doubled quote") << u"'a''b' x"_s << int(SqlToken::Quoted) << 5;
        QTest::newRow("quoted identifier") << u"\"Nome\" x"_s << int(SqlToken::Quoted) << 5;
        QTest::newRow("string left open") << u"'abc"_s << int(SqlToken::Quoted) << 3;
        QTest::newRow("line comment") << u"-- c\nX"_s << int(SqlToken::LineComment) << 4;
        QTest::newRow("line comment at the end") << u"-- c"_s << int(SqlToken::LineComment) << 3;
        QTest::newRow("block comment") << u"/* c */X"_s << int(SqlToken::BlockComment) << 6;
        QTest::newRow("block comment left open") << u"/* c"_s << int(SqlToken::BlockComment) << 3;
        // A lone minus or slash is ordinary code, and end reports the start index, 0, because no
        // quote or comment follows.
        QTest::newRow("minus") << u"-x"_s << int(SqlToken::Code) << 0;
        QTest::newRow("division") << u"/x"_s << int(SqlToken::Code) << 0;
    }
    void sqlTokens()
    {
        QFETCH(QString, sql);
        QFETCH(int, token);
        QFETCH(int, end);
        // found starts at -1, so if sqlTokenAt never writes the out value the comparison fails.
        int found = -1;
        QCOMPARE(int(sqlTokenAt(sql, 0, &found)), token);
        QCOMPARE(found, end);
    }

    void scriptSplitting_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");
        // Each statement is returned without its terminator and without surrounding whitespace, so
        // "B ;" comes back as "B".
        QTest::newRow("plain") << u"A;\nB ;\n"_s << QStringList{u"A"_s, u"B"_s};
        // Semicolons inside a string literal or a comment do not split statements. The line
        // comment and block comment between the two statements do not show up in either result.
        QTest::newRow("semicolon in literal and comment") << u"INSERT INTO X VALUES ('a;b''c'); -- x;y\n/* p;q */ C;"_s
                                                          << QStringList{u"INSERT INTO X VALUES ('a;b''c')"_s, u"C"_s};
        // The SET TERM lines produce no statement of their own. While ^ is the terminator, X; Y;
        // stays inside one statement.
        QTest::newRow("set term") << u"SET TERM ^ ;\nCREATE P AS BEGIN X; Y; END^\nSET TERM ; ^\nD;"_s
                                  << QStringList{u"CREATE P AS BEGIN X; Y; END"_s, u"D"_s};
        // SET SQL DIALECT, COMMIT and COMMIT WORK are dropped, leaving only E.
        QTest::newRow("commit and dialect dropped")
            << u"SET SQL DIALECT 3;\nE;\nCOMMIT;\nCOMMIT WORK;"_s << QStringList{u"E"_s};
    }
    void scriptSplitting()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        QCOMPARE(splitScript(script), statements);
    }

    void sqlTextQuotesAndValidates()
    {
        // quote doubles each apostrophe and wraps the result in single quotes. A null QString
        // becomes the bare word NULL.
        QCOMPARE(SqlText::quote(u"D'Ávila"_s), u"'D''Ávila'"_s);
        QCOMPARE(SqlText::quote(QString()), u"NULL"_s);
        // number trims surrounding spaces and throws invalid_argument for anything that is not a
        // number. date writes day.month.year in quotes, so 9 February 2024 becomes '09.02.2024'.
        QCOMPARE(SqlText::number(u" 42 "_s), u"42"_s);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SqlText::number(u"1 OR 1=1"_s));
        QCOMPARE(SqlText::date(QDate(2024, 2, 9)), u"'09.02.2024'"_s);
        // what the helper writes is what the engine reads back
        auto c = open();
        // odd already holds a doubled quote, so quote produces 'a''b''''c ção'. The engine reads
        // that back as the original ten characters, which fit in VARCHAR(20).
        const QString odd = u"a'b''c ção"_s;
        QCOMPARE(
            c->scalar(u"SELECT CAST("_s + SqlText::quote(odd) + u" AS VARCHAR(20)) FROM RDB$DATABASE"_s).toString(),
            odd);
    }
};

// The GUI-less main is enough here because nothing in these tests uses widgets.
QTEST_GUILESS_MAIN(TestDb)
#include "tst_db.moc"

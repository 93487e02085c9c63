// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The sealed audit log: the hash chain written by several connections, the
// entries other programs write, what the verifier finds after a change, a
// deletion or an insertion by hand, and the log's refusal of UPDATE/DELETE.
#include "Dados_Log.h"
#include "LogReset.h"
#include "LogSeal.h"
#include "Schema.h"
#include "TestEnv.h"
#include "db/DbError.h"
#include "db/Query.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Tests the sealed audit log through its own database: entries written by TdmLog::message on one
// or more connections, rows inserted raw as another program would, and hand changes made with the
// owner's switch. After each step, LogSeal::verify runs over a raw connection and its counters,
// findings and report lines are compared. Most tests build a Fixture, which makes its own year,
// prepares the log in that year's folder and opens the raw connection. Tampering goes through
// asOwner because the log tables refuse UPDATE and DELETE. The metatype declaration lets
// Finding::Kind serve as a QTest data column.
Q_DECLARE_METATYPE(LogSeal::Finding::Kind)

namespace {

QString logFolder(const TestEnv &env)
{
    // The log lives in the year's ARQ folder under the test environment's folder, and SYSTEM.DAT
    // inside it is the log database.
    return env.folder() + u"ARQ%1/"_s.arg(env.year());
}

/// A year with its log prepared through the module, and a raw connection to
/// the log as anyone with the database account has it.
struct Fixture
{
    TestEnv env;
    // Declared before log, so it is destroyed after the log that looks keys up through it.
    std::unique_ptr<db::Connection> main;
    std::unique_ptr<TdmLog> log;
    // Direct connection to the log database that bypasses TdmLog; used to verify and to tamper.
    std::unique_ptr<db::Connection> raw;

    // The year is created before it is connected, and the log is prepared before the raw
    // connection opens its file; a failed prepare throws because a constructor cannot use QVERIFY.
    Fixture()
    {
        env.createYear(env.year());
        main = env.connect(env.year());
        log = std::make_unique<TdmLog>();
        if (!log->prepare(QString(), logFolder(env), QString()))
            throw std::runtime_error(log->problem().toStdString());
        log->useForKeyLookups(*main);
        raw = openRaw();
    }

    std::unique_ptr<db::Connection> openRaw() const
    {
        auto c = std::make_unique<db::Connection>(u"Bruto"_s);
        // Same credentials as the year's connection; only the database path is changed to the log
        // file.
        c->params() = env.params(env.year());
        c->params().database = logFolder(env) + u"SYSTEM.DAT"_s;
        c->open();
        return c;
    }

    double lastId() { return raw->scalar(u"SELECT MAX(ID) FROM LOG"_s).toDouble(); }

    /// What the database owner can do: switch the log's refusal off for one statement.
    void asOwner(const QString &sql) { TestLog::asOwner(*raw, sql); }
};

// Joins the verifier's report lines; used both as a failure message and to check the report's
// wording.
QString describe(const LogSeal::Verification &v)
{
    return v.lines().join(u'\n');
}

} // namespace

class TestLogSeal : public QObject
{
    Q_OBJECT

private slots:
    void interleavedWritersAndForeignEntriesVerifyWhole()
    {
        Fixture f;
        TdmLog other; // a second workstation on the same log
        QVERIFY(other.prepare(QString(), logFolder(f.env), QString()));
        other.useForKeyLookups(*f.main);

        f.log->message(u"ana"_s, u"ENTROU - MÓDULO PATRIMONIO"_s, acMsg);
        f.log->BDLog.startTransaction(); // a save in progress on the first one
        f.log->message(u"ana"_s, u"primeira da gravação"_s, acExecutou);
        other.message(u"bia"_s, u"ENTROU - MÓDULO PATRIMONIO"_s, acMsg); // commits meanwhile
        f.log->message(u"ana"_s, u"segunda da gravação"_s, acExecutou);
        // another program of the suite writes without sealing
        f.raw->execute(u"INSERT INTO LOG (USUARIO, ACAO, LOG) VALUES ('compras', 'MSG', 'outro programa')"_s);
        other.BDLog.startTransaction();
        other.message(u"bia"_s, u"da segunda estação"_s, acExecutou);
        other.BDLog.commit(); // seals its own entry and the other program's, late
        f.log->BDLog.commit();
        f.log->message(u"ana"_s, u"SAIU - MÓDULO PATRIMONIO"_s, acMsg);

        // Seven entries reach the log: four from the first connection (two inside its
        // transaction), two from the second and the raw insert, and only the raw insert was sealed
        // late.
        const LogSeal::Verification v = LogSeal::verify(*f.raw);
        QVERIFY2(v.whole(), qPrintable(describe(v)));
        QCOMPARE(v.checked, 7);
        QCOMPARE(v.sealedLate, 1);
        QCOMPARE(v.sealedNow, 0);
        QCOMPARE(v.pending, 0);
        QCOMPARE(v.firstId.toDouble(), 1.0);
        // the two workstations sealed into chains of their own
        QVERIFY(f.raw->scalar(u"SELECT COUNT(*) FROM LOG_CADEIA WHERE LOTE > 0"_s).toInt() >= 1);
        // Nothing is left waiting to be sealed once both transactions have committed.
        QCOMPARE(f.raw->scalar(u"SELECT COUNT(*) FROM LOG_PENDENTE"_s).toInt(), 0);
    }

    void rolledBackEntriesLeaveNoSeal()
    {
        Fixture f;
        f.log->message(u"ana"_s, u"antes"_s, acMsg);
        f.log->BDLog.startTransaction();
        f.log->message(u"ana"_s, u"desfeita"_s, acMsg);
        f.log->BDLog.rollback();
        f.log->message(u"ana"_s, u"depois"_s, acMsg);
        const LogSeal::Verification v = LogSeal::verify(*f.raw);
        QVERIFY2(v.whole(), qPrintable(describe(v)));
        // Only the two committed entries are counted; the rolled-back one leaves neither a row nor
        // a seal that the verifier would miss.
        QCOMPARE(v.checked, 2);
    }

    void foreignEntryIsSealedLateByTheVerifier()
    {
        Fixture f;
        f.log->message(u"ana"_s, u"um"_s, acMsg);
        f.raw->execute(u"INSERT INTO LOG (USUARIO, ACAO, LOG) VALUES ('compras', 'MSG', 'sem selo')"_s);
        // verify itself seals the unsealed foreign row (sealedNow) and also reports it among the
        // rows sealed late.
        const LogSeal::Verification v = LogSeal::verify(*f.raw);
        QVERIFY2(v.whole(), qPrintable(describe(v)));
        QCOMPARE(v.sealedNow, 1);
        QCOMPARE(v.sealedLate, 1);
        QVERIFY(describe(v).contains(u"Seladas com atraso (gravadas por outros programas): 1"_s));
    }

    void tamperingIsFoundWithItsEntry_data()
    {
        // Each row names a way of altering the six-entry log and the finding kind the verifier
        // must report for it.
        QTest::addColumn<QString>("how");
        QTest::addColumn<LogSeal::Finding::Kind>("kind");
        QTest::newRow("text changed") << u"change"_s << LogSeal::Finding::Kind::Changed;
        QTest::newRow("user changed") << u"user"_s << LogSeal::Finding::Kind::Changed;
        QTest::newRow("entry deleted") << u"delete"_s << LogSeal::Finding::Kind::Deleted;
        QTest::newRow("entry inserted between") << u"insert"_s << LogSeal::Finding::Kind::Inserted;
        QTest::newRow("last entries deleted with their seals") << u"tail"_s << LogSeal::Finding::Kind::Deleted;
    }
    void tamperingIsFoundWithItsEntry()
    {
        QFETCH(QString, how);
        QFETCH(LogSeal::Finding::Kind, kind);
        Fixture f;
        // Six entries on the fixture's new log get IDs 1 to 6, and the chain is checked whole
        // before anything is altered.
        for (int i = 1; i <= 6; ++i)
            f.log->message(u"ana"_s, u"entrada %1"_s.arg(i), acExecutou);
        QVERIFY(LogSeal::verify(*f.raw).whole());
        const double target = 3;
        QVariant expectedId = target;
        // Changing only the text or only the user both break entry 3's seal.
        if (how == u"change"_s) {
            f.asOwner(u"UPDATE LOG SET LOG = 'entrada trocada' WHERE ID = 3"_s);
        } else if (how == u"user"_s) {
            f.asOwner(u"UPDATE LOG SET USUARIO = 'outro' WHERE ID = 3"_s);
        } else if (how == u"delete"_s) {
            f.asOwner(u"DELETE FROM LOG WHERE ID = 3"_s);
        } else if (how == u"insert"_s) {
            // written after the later entries were sealed, with an ID among theirs
            const QVariant sealed = f.raw->scalar(u"SELECT MAX(SELADO_EM) FROM LOG_SELO"_s);
            // Waits until the database clock is at least a second past the latest seal, so the
            // grafted row is clearly written after the seals around it; gives up after three
            // seconds.
            QTRY_VERIFY_WITH_TIMEOUT(
                f.raw->scalar(u"SELECT CAST(CURRENT_TIMESTAMP AS TIMESTAMP) FROM RDB$DATABASE"_s).toDateTime()
                    >= sealed.toDateTime().addSecs(1),
                3000);
            // ID 3.5 sits between entries 3 and 4, which is where the verifier must place the
            // insertion.
            f.raw->execute(u"INSERT INTO LOG (ID, USUARIO, ACAO, LOG) VALUES (3.5, 'ana', 'EXECUTOU', 'enxerto')"_s);
            expectedId = 3.5;
        } else if (how == u"tail"_s) {
            // With one pass per message, LOTE n goes with entry n, so this removes the seals of
            // entries 5 and 6 along with the entries themselves.
            f.asOwner(u"DELETE FROM LOG_SELO WHERE LOTE >= 5"_s); // one pass per message
            f.asOwner(u"DELETE FROM LOG WHERE ID >= 5"_s);
            // No entry is left to name, so the finding carries no ID, and the check below uses its
            // sequence number instead.
            expectedId = QVariant();
        }
        const LogSeal::Verification v = LogSeal::verify(*f.raw);
        QVERIFY(!v.whole());
        // Exactly one finding: the damage is reported once, not again for every entry after it.
        QCOMPARE(v.findings.size(), 1);
        const LogSeal::Finding &found = v.findings.first();
        QCOMPARE(found.kind, kind);
        QCOMPARE(found.id, expectedId);
        // Entry findings carry the entry's action, the current date (the entry was written during
        // the test) and a user.
        if (!expectedId.isNull()) {
            QCOMPARE(found.acao, u"EXECUTOU"_s);
            QCOMPARE(found.data, QDate::currentDate());
            QVERIFY(!found.usuario.isEmpty());
            const QString line = describe(v);
            // The report line reads the kind's text, then ": entrada ID " and the ID, for example
            // ID 3.5 in the insert case.
            QVERIFY2(line.contains(LogSeal::kindText(kind) + u": entrada ID "_s + expectedId.toString()),
                     qPrintable(line));
        } else {
            // The chain ends at sequence 5, the first entry whose seal is gone.
            QCOMPARE(found.seq, 5);
        }

        // a broken chain does not stop the program: the log opens, writes and seals on
        TdmLog again;
        QVERIFY(again.prepare(QString(), logFolder(f.env), QString()));
        again.message(u"ana"_s, u"depois da violação"_s, acMsg);
        const LogSeal::Verification later = LogSeal::verify(*f.raw);
        // The new entry seals on, and the only finding is still the original one.
        QCOMPARE(later.findings.size(), 1);
        QCOMPARE(later.findings.first().kind, kind);
    }

    void logTablesRefuseUpdateAndDelete_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("update LOG") << u"UPDATE LOG SET LOG = 'outro texto' WHERE ID = 1"_s;
        QTest::newRow("delete LOG") << u"DELETE FROM LOG"_s;
        QTest::newRow("update LOG_SELO") << u"UPDATE LOG_SELO SET SELO = ANTERIOR"_s;
        QTest::newRow("delete LOG_SELO") << u"DELETE FROM LOG_SELO"_s;
        QTest::newRow("delete USERS") << u"DELETE FROM USERS"_s;
        QTest::newRow("update USERS") << u"UPDATE USERS SET DT_INCLUSAO = NULL"_s;
    }
    void logTablesRefuseUpdateAndDelete()
    {
        QFETCH(QString, sql);
        // One fixture shared by every data row, built on the first row so the log holds two sealed
        // entries before any refused statement.
        static std::unique_ptr<Fixture> f;
        if (!f) {
            f = std::make_unique<Fixture>();
            f->log->message(u"ana"_s, u"ENTROU"_s, acEntrou);
            f->log->message(u"ana"_s, u"uma"_s, acMsg);
        }
        try {
            // Every statement here must throw; QFAIL runs only if the database accepted it.
            f->raw->execute(sql);
            QFAIL("the statement was accepted");
        } catch (const db::DbError &e) {
            // The refusal must carry both the error name and its explanatory text.
            QVERIFY2(e.text().contains(u"E_LOG_IMUTAVEL"_s), qPrintable(e.text()));
            QVERIFY2(e.text().contains(u"Uma correção é sempre uma entrada nova"_s), qPrintable(e.text()));
        }
        // A refused statement leaves the chain whole.
        QVERIFY(LogSeal::verify(*f->raw).whole());
        // Frees the fixture after the last data row instead of at program exit; the tag must stay
        // that of the last row listed for this to happen.
        if (QTest::currentDataTag() == QByteArray("update USERS"))
            f.reset();
    }

    void logMadeBeforeTheSealIsSealedFromItsNextEntry()
    {
        TestEnv env;
        env.createYear(env.year());
        // a log database as an older version made it, with entries
        const Schema::Location where{QString(), logFolder(env) + u"SYSTEM.DAT"_s, QString()};
        // Builds the log database from log_database.sql alone, before TdmLog has prepared it.
        Schema::ensureDatabase(where, {u"log_database.sql"_s}, Schema::logWholeCheck());
        {
            // Scoped so this connection is destroyed before TdmLog opens the same database.
            db::Connection old(u"Antigo"_s);
            old.params() = where.moduleParams();
            old.open();
            for (int i = 0; i < 3; ++i)
                old.execute(u"INSERT INTO LOG (USUARIO, ACAO, LOG) VALUES ('velho', 'MSG', 'antes do selo')"_s);
        }
        TdmLog log;
        QVERIFY(log.prepare(QString(), logFolder(env), QString()));
        log.message(u"ana"_s, u"primeira selada"_s, acMsg);
        log.message(u"ana"_s, u"segunda selada"_s, acMsg);
        // Verified on the module's own connection, since this test has no raw one.
        const LogSeal::Verification v = LogSeal::verify(log.BDLog);
        QVERIFY2(v.whole(), qPrintable(describe(v)));
        // The three earlier rows are IDs 1 to 3 and stay unsealed; sealing starts at ID 4 with the
        // first message after prepare.
        QCOMPARE(v.firstId.toDouble(), 4.0);
        QCOMPARE(v.unsealedBefore, 3);
        QCOMPARE(v.checked, 2);
        QVERIFY(describe(v).contains(u"LOG selado a partir da entrada ID 4."_s));
    }

    void sealBytesAreTheDocumentedForm()
    {
        LogSeal::Entry e;
        e.id = 12;
        e.data = QDate(2026, 3, 5);
        e.hora = QTime(8, 5, 9);
        e.usuario = u"ana"_s;
        e.acao = u"MSG"_s;
        // TABELA is null here; the last check sets it to an empty string for contrast.
        e.tabela = QVariant();
        e.log = u"é"_s;
        // The length is given because the literal holds zero bytes that would otherwise end it
        // early; the sum counts each field's five-byte header and its text, plus one byte for the
        // null TABELA. The leading field is the 7 passed to entryBytes, and é appears as its two
        // UTF-8 bytes.
        const QByteArray expected = QByteArray("\x01\x00\x00\x00\x01"
                                               "7"
                                               "\x01\x00\x00\x00\x02"
                                               "12"
                                               "\x01\x00\x00\x00\x0a"
                                               "2026-03-05"
                                               "\x01\x00\x00\x00\x08"
                                               "08:05:09"
                                               "\x01\x00\x00\x00\x03"
                                               "ana"
                                               "\x01\x00\x00\x00\x03"
                                               "MSG"
                                               "\x00"
                                               "\x01\x00\x00\x00\x02"
                                               "\xc3\xa9",
                                               5 + 1 + 5 + 2 + 5 + 10 + 5 + 8 + 5 + 3 + 5 + 3 + 1 + 5 + 2);
        QCOMPARE(LogSeal::entryBytes(7, e), expected);
        // sealOf is expected to equal the hex SHA-256 of the previous value followed by the entry
        // bytes; firstPrevious() is the previous value used for the first entry of a chain.
        const QByteArray seal = LogSeal::sealOf(LogSeal::firstPrevious(), 7, e);
        QCOMPARE(seal, QCryptographicHash::hash(QByteArray(32, '\0') + expected, QCryptographicHash::Sha256).toHex());
        // an empty text is not a null
        e.tabela = u""_s;
        QVERIFY(LogSeal::sealOf(LogSeal::firstPrevious(), 7, e) != seal);
    }
};

QTEST_MAIN(TestLogSeal)
#include "tst_logseal.moc"

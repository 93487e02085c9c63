// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The update of the registers from the previous year, on two years that
// differ (YearFixture): what is copied and how exactly, what is left, the
// rejected rows and their reasons, the audit texts, and the runs that must
// leave nothing (a stop halfway, the maintenance lock).
#include "BulkProgress.h"
#include "YearFixture.h"
#include "YearClosure.h"
#include "YearUpdate.h"
#include "AppError.h"
#include "db/Query.h"

using namespace Qt::StringLiterals;
using yearend::UpdateResult;

namespace {

/// Records what the run tells and asks for the stop once @p stopAt rows of
/// table @p stopIn are done.
class Watcher : public BulkProgress
{
public:
    // Table whose run may be stopped. It is matched against the "Atualizando: NAME/" prefix, so
    // the default empty value matches no table, and the watcher never stops.
    QString stopIn;
    // Count of done rows at which the stop is asked. The default -1 has no effect while stopIn is
    // empty.
    int stopAt = -1;
    // One entry per begin call, as text, slash, total. For example, "Atualizando: CADTIP/3" means
    // three rows were read for CADTIP.
    QStringList begun;
    // Holds the latest done value, whichever table it came from.
    int lastAdvance = 0;
    // Once set, this stays true for the rest of the run, so every later cancelRequested call also
    // asks for the stop.
    bool stop = false;

    void begin(const QString &text, int total) override { begun << text + u'/' + QString::number(total); }
    void advance(int done) override
    {
        lastAdvance = done;
        // Only the table begun most recently is checked. The trailing slash keeps stopIn CADPAT
        // from matching "Atualizando: CADPATD/3". With stopIn CADPAT and stopAt 2, advance(2)
        // under "Atualizando: CADPAT/3" sets the stop.
        if (begun.last().startsWith(u"Atualizando: "_s + stopIn + u'/') && done >= stopAt)
            stop = true;
    }
    // The run polls this to learn that a stop was asked.
    bool cancelRequested() override { return stop; }
};

} // namespace

// QtTest runs the slots in declaration order, and they share one fixture. The first slots only
// read the result of the run made in initTestCase. Later slots delete, reseed, close and lock the
// years, so moving a slot earlier changes what the others see.
class TestYearUpdate : public QObject
{
    Q_OBJECT
    YearFixture m_f;
    // Result of the single run made in initTestCase, which the first four slots inspect.
    UpdateResult m_result;
    // Watcher handed to that first run. stopIn is empty, so it only records.
    Watcher m_watcher;

    // Reads one value from the current year's database.
    QVariant currentValue(const QString &sql) { return m_f.current().scalar(sql); }

private slots:
    void initTestCase()
    {
        // The fixture must start before any run, or every slot would work on nothing.
        QVERIFY(m_f.start());
        // Copies from the previous year's connection into the current year. The log gets the audit
        // rows, and patr01 is the user they are recorded under.
        m_result = yearend::updateRegisters(m_f.current(), m_f.data->ConexaoAnt, *m_f.log, u"patr01"_s, &m_watcher);
    }

    void runsEveryTableInOrder()
    {
        QCOMPARE(m_result.outcome, UpdateResult::Outcome::Done);
        // Totals are the rows read from the previous year, not the rows copied. CADTIP reads 3 but
        // copies 2, because code 1 already exists.
        QCOMPARE(m_watcher.begun,
                 QStringList({u"Atualizando: CADTIP/3"_s, u"Atualizando: CADSIT/2"_s, u"Atualizando: CADBAI/2"_s,
                              u"Atualizando: CADPATD/3"_s, u"Atualizando: CADPATG/1"_s, u"Atualizando: CADPATS/2"_s,
                              u"Atualizando: DESFOR/2"_s, u"Atualizando: CADPAT/3"_s, u"Atualizando: PATR_VIDAUTIL/0"_s,
                              u"Atualizando: PATR_VIDAUTIL_BEM/0"_s}));
        // 3 is CADPAT's total. The two zero-row tables that follow leave it unchanged.
        QCOMPARE(m_watcher.lastAdvance, 3);
        QStringList counts;
        for (const yearend::TableCount &t : m_result.tables)
            counts << u"%1 %2 %3"_s.arg(t.table).arg(t.copied).arg(t.rejected);
        QCOMPARE(counts,
                 QStringList({u"CADTIP 2 0"_s, u"CADSIT 2 0"_s, u"CADBAI 0 0"_s, u"CADPATD 1 0"_s, u"CADPATG 0 0"_s,
                              u"CADPATS 1 0"_s, u"DESFOR 1 1"_s, u"CADPAT 1 1"_s, u"PATR_VIDAUTIL 0 0"_s,
                              u"PATR_VIDAUTIL_BEM 0 0"_s}));
    }

    void copiedValues_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("expected");
        const auto row = [](const char *name, const QString &sql, const QVariant &expected) {
            QTest::newRow(name) << sql << expected;
        };
        // A key that is already in the current year keeps the current year's text rather than the
        // previous year's.
        row("existing key untouched", u"SELECT DESCRICAO FROM CADTIP WHERE CODIGO = 1"_s, u"MÓVEIS 2026"_s);
        row("existing asset untouched", u"SELECT DISCR FROM CADPAT WHERE CHAPA = '000001'"_s, u"MESA DE 2026"_s);
        row("missing row copied, quote kept", u"SELECT DESCRICAO FROM CADTIP WHERE CODIGO = 3"_s, u"O'BRIEN"_s);
        // The null column is left out of the insert, as the audit text shows, so it stays null.
        row("null copied as null", u"SELECT COUNT(*) FROM CADTIP WHERE CODIGO = 4 AND DESCRICAO IS NULL"_s, 1);
        // ATIVO is omitted for row 7, so the current year's column default fills it.
        row("null takes the default", u"SELECT ATIVO FROM CADSIT WHERE CODIGO = 7"_s, true);
        row("boolean value", u"SELECT ATIVO FROM CADSIT WHERE CODIGO = 8"_s, false);
        row("numeric not rounded", u"SELECT CAST(FATOR AS VARCHAR(30)) FROM CADSIT WHERE CODIGO = 7"_s, u"1234.5678"_s);
        row("double not rounded", u"SELECT PESO FROM CADSIT WHERE CODIGO = 7"_s, 1234.5678);
        row("date", u"SELECT DESDE FROM CADSIT WHERE CODIGO = 7"_s, QDate(2025, 2, 3));
        row("time", u"SELECT HORA FROM CADSIT WHERE CODIGO = 7"_s, QTime(14, 35, 7));
        row("timestamp keeps its time", u"SELECT MARCA FROM CADSIT WHERE CODIGO = 7"_s,
            QDateTime(QDate(2025, 2, 3), QTime(14, 35, 7)));
        row("text blob", u"SELECT NOTA FROM CADSIT WHERE CODIGO = 7"_s, u"LINHA 1\r\nÇÃO"_s);
        row("binary blob", u"SELECT FOTO FROM CADSIT WHERE CODIGO = 7"_s, YearFixture::photo());
        // NOVA exists only in the current year, so no value is sent for it and its default stays.
        row("column of the current year only keeps its default", u"SELECT NOVA FROM CADSIT WHERE CODIGO = 7"_s, u"N"_s);
        row("computed column computed", u"SELECT DOBRO FROM CADSIT WHERE CODIGO = 7"_s, 14);
        // Three rows means the previous-year unit whose key differs only by a trailing blank
        // counted as existing, and just one unit was added.
        row("unit with trailing blank is the same key", u"SELECT COUNT(*) FROM CADPATD"_s, 3);
        row("sub-unit after its unit", u"SELECT NOSET FROM CADPATS WHERE CODLO = '000002'"_s, u"SALA 1"_s);
        row("supplier copied", u"SELECT NOME FROM DESFOR WHERE CODIF = 10"_s, u"ACME LTDA"_s);
        row("supplier too long rejected", u"SELECT COUNT(*) FROM DESFOR WHERE CODIF = 11"_s, 0);
        row("asset copied", u"SELECT DISCR FROM CADPAT WHERE CHAPA = '000002'"_s, u"O'BRIEN"_s);
        row("asset value exact", u"SELECT VATO1 FROM CADPAT WHERE CHAPA = '000002'"_s, 1234.5678);
        row("asset date and time", u"SELECT DATAE FROM CADPAT WHERE CHAPA = '000002'"_s,
            QDateTime(QDate(2024, 5, 6), QTime(14, 35, 7)));
        // 265.68 is VATO3 minus VATO1 (1500.25 − 1234.5678 = 265.6822) kept to two decimal places.
        row("asset difference by the database rule", u"SELECT VATO2 FROM CADPAT WHERE CHAPA = '000002'"_s, 265.68);
        // This asset refers to supplier 11, which was refused, so it fails too.
        row("asset of the rejected supplier rejected", u"SELECT COUNT(*) FROM CADPAT WHERE CHAPA = '000003'"_s, 0);
        // CADBAI has no key and already holds rows, so the previous year's two rows are skipped
        // and only the current year's one remains.
        row("table without key and with rows takes none", u"SELECT COUNT(*) FROM CADBAI"_s, 1);
    }

    void copiedValues()
    {
        QFETCH(QString, sql);
        QFETCH(QVariant, expected);
        const QVariant got = currentValue(sql);
        // Counts may come back as another integer type, so both sides are compared as int rather
        // than as QVariant.
        if (expected.typeId() == QMetaType::Int)
            QCOMPARE(got.toInt(), expected.toInt());
        else
            QCOMPARE(got, expected);
    }

    void auditTexts()
    {
        // GROUP BY reduces the log to its distinct action and user pairs. Exactly one pair means
        // every row is SQL by patr01.
        QCOMPARE(sortedColumn(m_f.log->BDLog, u"SELECT ACAO || '|' || USUARIO FROM LOG GROUP BY 1"_s),
                 QStringList{u"SQL|patr01"_s});
        db::Query q(m_f.log->BDLog, u"SELECT LOG FROM LOG ORDER BY ID"_s);
        q.execute();
        QStringList texts;
        while (q.next())
            texts << q.value(0).toString();
        // The inserts follow table order and exclude refused rows. The text doubles quotes, drops
        // null columns, writes 2025-02-03 as '02/03/2025', writes booleans as FALSE, and shows a
        // blob only by its size.
        QCOMPARE(texts,
                 QStringList({
                     u"INSERT INTO CADTIP (CODIGO,DESCRICAO) VALUES (3,'O''BRIEN')"_s,
                     u"INSERT INTO CADTIP (CODIGO) VALUES (4)"_s,
                     u"INSERT INTO CADSIT (CODIGO,DESCRICAO,FATOR,PESO,DESDE,HORA,MARCA,NOTA,FOTO) VALUES "
                     "(7,'EM USO',1234.5678,1234.5678,'02/03/2025','14:35:07','02/03/2025 14:35:07',"
                     "'LINHA 1\r\nÇÃO',(binário, 256 bytes))"_s,
                     u"INSERT INTO CADSIT (CODIGO,DESCRICAO,ATIVO) VALUES (8,'PARADO',FALSE)"_s,
                     u"INSERT INTO CADPATD (CODLO,NOUNI) VALUES ('000002','ESCOLA')"_s,
                     u"INSERT INTO CADPATS (CODLO,DESDO,NOSET) VALUES ('000002','001','SALA 1')"_s,
                     u"INSERT INTO DESFOR (CODIF,NOME) VALUES (10,'ACME LTDA')"_s,
                     u"INSERT INTO CADPAT (NATUR,CHAPA,DISCR,CODLO,DESDO,CODIF,DATAE,VATO1,VATO2,VATO3) VALUES "
                     "('001','000002','O''BRIEN','000002','001',10,'05/06/2024 14:35:07',1234.5678,265.68,1500.25)"_s,
                 }));
    }

    void rejectedRowsListedWithReasons()
    {
        QCOMPARE(m_result.rejected.size(), 2);
        const yearend::RejectedRow &supplier = m_result.rejected[0];
        // The first refused row of the run is numbered 1.
        QCOMPARE(supplier.counter, 1);
        QCOMPARE(supplier.table, u"DESFOR"_s);
        QCOMPARE(supplier.statement,
                 u"INSERT INTO DESFOR (CODIF,NOME) VALUES (11,'"_s + YearFixture::longName() + u"')"_s);
        QVERIFY(!supplier.reasons.isEmpty());
        // The first reason line is a fixed heading. The detail follows it.
        QCOMPARE(supplier.reasons.first(), u"Ocorreram Problemas..."_s);

        const yearend::RejectedRow &asset = m_result.rejected[1];
        QCOMPARE(asset.counter, 2); // one counter over the whole run
        QVERIFY(asset.statement.startsWith(u"INSERT INTO CADPAT (NATUR,CHAPA,DISCR,CODLO,DESDO,CODIF,"_s));
        // The asset's reasons name the foreign key to the supplier table that the insert broke.
        QVERIFY2(asset.reasons.join(u'\n').contains(u"Erro de chave estrangeira:\"FK_CADPAT_DESFOR\""_s),
                 qPrintable(asset.reasons.join(u'\n')));
        const QStringList lines = yearend::rejectedLines(asset);
        // rejectedLines puts the counter and the statement on the first line, then the reasons
        // line by line, with no blank line.
        QCOMPARE(lines.first(), u"2 - "_s + asset.statement);
        QCOMPARE(lines.mid(1), asset.reasons);
        for (const QString &line : lines)
            QVERIFY(!line.trimmed().isEmpty());
    }

    void secondRunFindsEverythingThere()
    {
        const QString before = m_f.snapshot();
        const UpdateResult again = yearend::updateRegisters(m_f.current(), m_f.data->ConexaoAnt, *m_f.log, u"patr01"_s);
        // Every row the first run copied is now found existing, so nothing is copied.
        QCOMPARE(again.copied(), 0);
        QCOMPARE(again.rejected.size(), 2); // the supplier and its asset, again
        // the rejected rows wrote nothing, the log included
        QCOMPARE(m_f.snapshot(), before);
    }

    void closedCurrentYearRefusedClosedPreviousYearRead()
    {
        // CADBAI is emptied so that a copy, if one happened, would show up as rows.
        m_f.current().execute(u"DELETE FROM CADBAI"_s);
        YearClosure::setClosed(m_f.current(), *m_f.log, true, u"patr01"_s, u"Prestação de contas"_s);
        try {
            yearend::updateRegisters(m_f.current(), m_f.data->ConexaoAnt, *m_f.log, u"patr01"_s);
            QFAIL("copied into a closed year");
        } catch (const AppError &e) {
            QVERIFY2(e.text().startsWith(u"Exercício encerrado: encerrado por patr01 em "_s), qPrintable(e.text()));
        }
        // The refusal came before any write, so CADBAI stays empty.
        QCOMPARE(currentValue(u"SELECT COUNT(*) FROM CADBAI"_s).toInt(), 0);
        YearClosure::setClosed(m_f.current(), *m_f.log, false, u"patr01"_s, u"Cópia do ano anterior"_s);
        // the previous year closed: the copy reads it as before
        YearClosure::setClosed(*m_f.previous, *m_f.log, true, u"patr01"_s, u"Exercício findo"_s);
        const UpdateResult r = yearend::updateRegisters(m_f.current(), m_f.data->ConexaoAnt, *m_f.log, u"patr01"_s);
        // tables[2] is CADBAI. It is empty here, so both previous-year rows are copied although
        // the previous year is closed.
        QCOMPARE(r.tables[2].copied, 2);
        YearClosure::setClosed(*m_f.previous, *m_f.log, false, u"patr01"_s, u"Fim do teste"_s);
    }

    void tableWithoutKeyCopiedWhenEmpty()
    {
        // The slot before refilled CADBAI, so it is emptied again for the empty-table case.
        m_f.current().execute(u"DELETE FROM CADBAI"_s);
        const UpdateResult r = yearend::updateRegisters(m_f.current(), m_f.data->ConexaoAnt, *m_f.log, u"patr01"_s);
        QCOMPARE(r.tables[2].table, u"CADBAI"_s);
        QCOMPARE(r.tables[2].copied, 2);
        QCOMPARE(sortedColumn(m_f.current(), u"SELECT DESCRICAO FROM CADBAI"_s),
                 QStringList({u"DOAÇÃO"_s, u"VENDA"_s}));
    }

    void stoppedOrLockedLeavesNothing_data()
    {
        QTest::addColumn<QString>("stopIn");
        QTest::addColumn<bool>("locked");
        QTest::newRow("stop in the middle of the assets") << u"CADPAT"_s << false;
        QTest::newRow("stop in the middle of the sub-units") << u"CADPATS"_s << false;
        // The empty stopIn never stops, so only the lock can end this run.
        QTest::newRow("maintenance lock") << QString() << true;
    }

    void stoppedOrLockedLeavesNothing()
    {
        QFETCH(QString, stopIn);
        QFETCH(bool, locked);
        m_f.seed();
        if (locked)
            m_f.current().execute(
                u"UPDATE CADCLI SET BLOQBANCO = 'S', BLOQNOME = 'ADMIN', BLOQMSG = 'BACKUP DO ANO'"_s);
        // Taken after seeding and after any lock, so the comparison covers only what the run
        // itself did.
        const QString before = m_f.snapshot();
        Watcher watcher;
        watcher.stopIn = stopIn;
        // With 2, CADPAT (total 3) stops midway, and CADPATS (total 2) stops at its last row. Both
        // must still undo everything.
        watcher.stopAt = 2;
        const UpdateResult r =
            yearend::updateRegisters(m_f.current(), m_f.data->ConexaoAnt, *m_f.log, u"patr01"_s, &watcher);
        // Lifts the lock in every case, so the slots after this one can write.
        m_f.current().execute(u"UPDATE CADCLI SET BLOQBANCO = 'N'"_s);
        QCOMPARE(m_f.snapshot(), before);
        // A stopped or locked run reports no partial counts or rejections.
        QVERIFY(r.tables.isEmpty() && r.rejected.isEmpty());
        if (locked) {
            QCOMPARE(r.outcome, UpdateResult::Outcome::Locked);
            // The lock message carries the fixed maintenance text and the BLOQNOME set above.
            QVERIFY2(r.lockMessage.contains(u"banco de dados bloqueado para manutenção"_s), qPrintable(r.lockMessage));
            QVERIFY(r.lockMessage.contains(u"Usuário responsável pelo bloqueio: ADMIN"_s));
        } else {
            QCOMPARE(r.outcome, UpdateResult::Outcome::Cancelled);
        }
    }

    void demoYears()
    {
        // the demo's two years as scripts/run makes them
        TestEnv demo(2026);
        demo.createYear(2025, {true, 40, true});
        demo.createYear(2026, {true, 40});
        auto current = demo.connect(2026);
        auto previous = demo.connect(2025);
        const UpdateResult r = yearend::updateRegisters(*current, *previous, *m_f.log, u"patr01"_s);
        QStringList counts;
        // Tables with nothing copied or refused are left out of the comparison.
        for (const yearend::TableCount &t : r.tables)
            if (t.copied || t.rejected)
                counts << u"%1 %2 %3"_s.arg(t.table).arg(t.copied).arg(t.rejected);
        QCOMPARE(counts,
                 QStringList({u"CADTIP 1 0"_s, u"CADPATD 1 0"_s, u"CADPATS 1 0"_s, u"DESFOR 1 1"_s, u"CADPAT 2 1"_s}));
        // The copied demo asset keeps all four decimals of its value.
        QCOMPARE(current->scalar(u"SELECT VATO1 FROM CADPAT WHERE NATUR = '001' AND CHAPA = '900002'"_s).toDouble(),
                 1234.5678);
    }

    void missingPreviousYearFailsAndLeavesNothing()
    {
        m_f.seed();
        const QString before = m_f.snapshot();
        // Same name as the fixture's previous-year connection.
        db::Connection nowhere(u"ConexaoAnt"_s);
        nowhere.params() = m_f.env->params(2025);
        // The 2025 parameters are reused, but the database points at another file in that folder.
        // The run must fail on opening or reading it.
        nowhere.params().database = m_f.env->folder() + u"ARQ2025/KEDO2024.FDB"_s;
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 yearend::updateRegisters(m_f.current(), nowhere, *m_f.log, u"patr01"_s));
        QCOMPARE(m_f.snapshot(), before);
        // The failure must also leave no transaction open on the current year.
        QVERIFY(!m_f.current().inTransaction());
    }
};

// Runs the slots without creating a GUI application object.
QTEST_GUILESS_MAIN(TestYearUpdate)
#include "tst_yearupdate.moc"

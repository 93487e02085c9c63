// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The adjustment of asset records from the previous year: the lists and
// their filters, the comparison of a pair, the search for differences, both
// updates with their audit texts, and the asset without a counterpart; in
// the core and through "patrimonio-admin year-diff" and "year-adjust".
#include "CommandRun.h"
#include "YearAdjust.h"
#include "YearFixture.h"

#include <QProcess>

using namespace Qt::StringLiterals;
using yearend::AssetRow;
using yearend::Comparison;

// Tests the adjustment functions directly and through the admin tool, on the fixture plus the
// assets that init() adds for each test.
class TestYearAdjust : public QObject
{
    Q_OBJECT
    YearFixture m_f;

    // Unlike the fixture's asset helper, this one also sets CODLO_ATUAL and DESDO_ATUAL, whose
    // difference the comparison reports as LOCAL.
    static void asset(db::Connection &c, const QString &chapa, const QString &discr, const QVariant &codlo,
                      const QVariant &codloAtual, const QVariant &codif, const QVariant &vato1, const QVariant &vato3,
                      const QVariant &datae)
    {
        c.execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, CODLO, DESDO, CODLO_ATUAL, DESDO_ATUAL, CODIF, VATO1, "
                  "VATO3, DATAE) VALUES ('001', :C, :D, :L, '001', :LA, '001', :F, :V1, :V3, :DT)"_s,
                  {{u"C"_s, chapa},
                   {u"D"_s, discr},
                   {u"L"_s, codlo},
                   {u"LA"_s, codloAtual},
                   {u"F"_s, codif},
                   {u"V1"_s, vato1},
                   {u"V3"_s, vato3},
                   {u"DT"_s, datae}});
    }

    CommandRun admin(const QStringList &args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"PATRIMONIO_DIR"_s);
        return runCommand(QStringLiteral(ADMIN_PATH), args, env);
    }

    // Returns a pointer into @p rows, valid only while that list lives, or null when the key is
    // absent, which compare() takes as the missing side.
    const AssetRow *find(const QList<AssetRow> &rows, const QString &key)
    {
        for (const AssetRow &r : rows)
            if (r.key() == key)
                return &r;
        return nullptr;
    }

    int logEntries() { return m_f.log->BDLog.scalar(u"SELECT COUNT(*) FROM LOG"_s).toInt(); }

private slots:
    void initTestCase() { QVERIFY(m_f.start()); }

    void init()
    {
        m_f.seed();
        db::Connection &c = m_f.current();
        db::Connection &p = *m_f.previous;
        // Supplier 10 in 2026 lets 000007 be inserted there with CODIF 10.
        c.execute(u"INSERT INTO DESFOR (CODIF, NOME) VALUES (10, 'ACME LTDA')"_s);
        const QDateTime d2023(QDate(2023, 3, 4), QTime(9, 0));
        // 000004 is identical in both years.
        for (db::Connection *year : {&c, &p})
            asset(*year, u"000004"_s, u"IGUAL"_s, u"000001"_s, u"000001"_s, {}, 10.0, 10.0, d2023);
        // 000005 differs only by CODLO_ATUAL, which is null in 2025.
        asset(c, u"000005"_s, u"MUDOU DE LUGAR"_s, u"000001"_s, u"000001"_s, {}, 10.0, 10.0, d2023);
        asset(p, u"000005"_s, u"MUDOU DE LUGAR"_s, u"000001"_s, {}, {}, 10.0, 10.0, d2023);
        // 000006 is only in 2026.
        asset(c, u"000006"_s, u"SÓ NO ATUAL"_s, u"000001"_s, {}, {}, 5.0, 5.0, d2023);
        // 000007 differs in description, which has a quote, and in values; 2025 gives it no
        // supplier.
        asset(c, u"000007"_s, u"VALOR NOVO"_s, u"000001"_s, {}, 10, 1000.0, 1000.0,
              QDateTime(QDate(2024, 1, 1), QTime()));
        asset(p, u"000007"_s, u"D'ÁVILA"_s, u"000001"_s, {}, {}, 1500.5, 1600.0, QDateTime(QDate(2024, 1, 1), QTime()));
    }

    void comparison_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("valuesDiffer");
        QTest::addColumn<QString>("previousValue");
        // previousValue is the previous year's VATO3 without trailing zeros, so 10.0 shows as 10
        // and 1600.0 as 1600; with no previous asset it is empty.
        QTest::newRow("same") << u"001/000004"_s << u"Informações Conferem"_s << false << u"10"_s;
        QTest::newRow("location") << u"001/000005"_s << u"Informações Diferentes (LOCAL)"_s << false << u"10"_s;
        QTest::newRow("description and values")
            << u"001/000007"_s << u"Informações Diferentes (Descrição)"_s << true << u"1600"_s;
        // 000001 in 2026 has no DATAE, a null date, yet it still compares.
        QTest::newRow("description, values, null date")
            << u"001/000001"_s << u"Informações Diferentes (Descrição)"_s << true << u"100"_s;
        QTest::newRow("only in the current year")
            << u"001/000006"_s << u"Bem não encontrado no outro exercício"_s << false << QString();
    }

    void comparison()
    {
        QFETCH(QString, key);
        QFETCH(QString, status);
        QFETCH(bool, valuesDiffer);
        QFETCH(QString, previousValue);
        const QList<AssetRow> current = yearend::listAssets(m_f.current(), {});
        const QList<AssetRow> previous = yearend::listAssets(*m_f.previous, {});
        const Comparison c = yearend::compare(find(current, key), find(previous, key));
        QCOMPARE(c.statusText(), status);
        QCOMPARE(c.valuesDiffer, valuesDiffer);
        QCOMPARE(c.previousValue, previousValue);
    }

    void filters_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("keys");
        // 2025's list in descending acquisition date: 2024-07-08, 2024-05-06, 2024-01-01, then
        // 000004 and 000005 both on 2023-03-04, then 2020-01-02.
        const QStringList all{u"001/000003"_s, u"001/000002"_s, u"001/000007"_s,
                              u"001/000004"_s, u"001/000005"_s, u"001/000001"_s};
        // A bare '/' and the empty date mask both count as no filter.
        QTest::newRow("no filter: assets without a date too") << u"/"_s << u"  /  /    "_s << QString() << all;
        // '1/2' is padded to 001/000002.
        QTest::newRow("plate parts zero-padded") << u"1/2"_s << QString() << QString() << QStringList{u"001/000002"_s};
        // 000002 was acquired at 14:35, so an end date on that same day has to cover the whole day
        // to keep it.
        QTest::newRow("end date is the whole day")
            << QString() << u"06/05/2024"_s << u"06/05/2024"_s << QStringList{u"001/000002"_s};
        // 000007, at midnight on 2024-01-01, counts as from that date.
        QTest::newRow("from a date") << QString() << u"01/01/2024"_s << QString()
                                     << QStringList{u"001/000003"_s, u"001/000002"_s, u"001/000007"_s};
    }

    void filters()
    {
        QFETCH(QString, plate);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, keys);
        QStringList got;
        for (const AssetRow &r : yearend::listAssets(*m_f.previous, {plate, from, to}))
            got << r.key();
        QCOMPARE(got, keys);
    }

    void refusedFilters_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("focus");
        // Refused filters throw AdjustRefused naming the widget to focus: MaskEdit1 for the plate
        // and EvDateEdit1 for a date; a quote is refused like a letter.
        QTest::newRow("letters in the plate") << u"1a/2"_s << QString() << u"MaskEdit1"_s;
        QTest::newRow("quote in the plate") << u"001/0'--"_s << QString() << u"MaskEdit1"_s;
        // 31 February is no real date.
        QTest::newRow("impossible date") << QString() << u"31/02/2024"_s << u"EvDateEdit1"_s;
    }

    void refusedFilters()
    {
        QFETCH(QString, plate);
        QFETCH(QString, from);
        QFETCH(QString, focus);
        try {
            yearend::listAssets(*m_f.previous, {plate, from, {}});
            QFAIL("not refused");
        } catch (const yearend::AdjustRefused &e) {
            QCOMPARE(e.focus(), focus);
        }
    }

    void updatesBindAndLog()
    {
        const QList<AssetRow> previous = yearend::listAssets(*m_f.previous, {u"001/000007"_s, {}, {}});
        QCOMPARE(previous.size(), 1);
        // Both updates run in turn on the same previous row.
        yearend::updateRecord(m_f.current(), *m_f.log, u"patr01"_s, previous.first());
        yearend::updateValues(m_f.current(), *m_f.log, u"patr01"_s, previous.first());
        db::Query q(m_f.current(),
                    u"SELECT DISCR, CODIF, CODLO_ATUAL, VATO1, VATO2, VATO3 FROM CADPAT WHERE "
                    "CHAPA = '000007'"_s);
        q.execute();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), u"D'ÁVILA"_s); // the quote as it is
        QCOMPARE(q.value(1).toInt(), 10);              // no supplier in the previous year: the current one stays
        QVERIFY(q.value(2).isNull());                  // a null writes NULL
        QCOMPARE(q.value(3).toDouble(), 1500.5);
        // 99.5 is VATO3 minus VATO1, 1600 − 1500.5.
        QCOMPARE(q.value(4).toDouble(), 99.5); // the database rule
        QCOMPARE(q.value(5).toDouble(), 1600.0);
        // sortedColumn makes the check independent of entry order; the logged SQL doubles the
        // quote while the stored text keeps one, the values appear as quoted texts, and CODIF is
        // absent from the SET.
        QCOMPARE(sortedColumn(m_f.log->BDLog, u"SELECT ACAO || ' ' || LOG FROM LOG"_s),
                 QStringList({u"SQL UPDATE CADPAT SET DISCR = 'D''ÁVILA', CODLO = '000001', CODLO_ATUAL = NULL, "
                              "DESDO = '001', DESDO_ATUAL = '001' WHERE NATUR = '001' AND CHAPA = '000007'"_s,
                              u"SQL UPDATE CADPAT SET VATO1 = '1500.5', VATO3 = '1600' WHERE NATUR = '001' AND "
                              "CHAPA = '000007'"_s}));
    }

    void noCounterpartRefusedWritesNothing()
    {
        // 000002 is in 2025 but not in 2026 in this test, so both updates have to refuse it.
        const QList<AssetRow> previous = yearend::listAssets(*m_f.previous, {u"001/000002"_s, {}, {}});
        QCOMPARE(previous.size(), 1);
        for (bool record : {true, false}) {
            try {
                if (record)
                    yearend::updateRecord(m_f.current(), *m_f.log, u"patr01"_s, previous.first());
                else
                    yearend::updateValues(m_f.current(), *m_f.log, u"patr01"_s, previous.first());
                QFAIL("not refused");
            } catch (const yearend::AdjustRefused &e) {
                QCOMPARE(e.text(), u"Bem não encontrado no outro exercício"_s);
            }
        }
        // Neither refusal logs anything or creates the asset in 2026.
        QCOMPARE(logEntries(), 0);
        QCOMPARE(m_f.current().scalar(u"SELECT COUNT(*) FROM CADPAT WHERE CHAPA = '000002'"_s).toInt(), 0);
    }

    void commands()
    {
        const QString folder = m_f.env->folder();
        // year-diff prints only the keys whose values differ: 000005 differs by location and
        // 000006 has no counterpart, so neither is listed.
        const CommandRun diff = admin({u"year-diff"_s, u"--config"_s, folder});
        QCOMPARE(diff.code, 0);
        // only value differences, in the list's order (latest acquisition first, no date last)
        QCOMPARE(diff.out, u"001/000007\n001/000001\n"_s);
        // --asset takes the short form and pads it as the filter does.
        QCOMPARE(admin({u"year-diff"_s, u"--config"_s, folder, u"--asset"_s, u"1/1"_s}).out, u"001/000001\n"_s);

        // --values copies 000007's values, after which year-diff lists only 000001.
        const CommandRun values = admin({u"year-adjust"_s, u"--config"_s, folder, u"--user"_s, u"ana"_s, u"--asset"_s,
                                         u"001/000007"_s, u"--values"_s});
        QCOMPARE(values.code, 0);
        QCOMPARE(m_f.current().scalar(u"SELECT VATO1 FROM CADPAT WHERE CHAPA = '000007'"_s).toDouble(), 1500.5);
        QCOMPARE(admin({u"year-diff"_s, u"--config"_s, folder}).out, u"001/000001\n"_s);

        // 000006 has no counterpart: exit 1, with the status text on the error output.
        const CommandRun none = admin({u"year-adjust"_s, u"--config"_s, folder, u"--user"_s, u"ana"_s, u"--asset"_s,
                                       u"001/000006"_s, u"--record"_s});
        QCOMPARE(none.code, 1);
        QCOMPARE(none.err, u"Bem não encontrado no outro exercício\n"_s);

        // Lock for maintenance, run, then unlock at once so later tests are not blocked; the
        // locked run exits 1 and leaves 000001's 2026 description in place.
        m_f.current().execute(u"UPDATE CADCLI SET BLOQBANCO = 'S', BLOQNOME = 'ADMIN'"_s);
        const CommandRun locked = admin({u"year-adjust"_s, u"--config"_s, folder, u"--user"_s, u"ana"_s, u"--asset"_s,
                                         u"001/000001"_s, u"--record"_s});
        m_f.current().execute(u"UPDATE CADCLI SET BLOQBANCO = 'N'"_s);
        QCOMPARE(locked.code, 1);
        QVERIFY2(locked.err.contains(u"banco de dados bloqueado para manutenção"_s), qPrintable(locked.err));
        QCOMPARE(m_f.current().scalar(u"SELECT DISCR FROM CADPAT WHERE CHAPA = '000001'"_s).toString(),
                 u"MESA DE 2026"_s);
        QCOMPARE(logEntries(), 1); // the values update alone
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestYearAdjust)
#include "tst_yearadjust.moc"

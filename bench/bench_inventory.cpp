// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// An inventory campaign over a generated register spread over 500 places:
// the verdict of one scan (statements prepared once), the import of a
// collector file against the raw prepared inserts of the same count rows,
// and the reconciliation against the engine's own grouped query.
// Usage: bench_inventory [ASSETS] (default 200000; the collector file has a
// quarter of them, at most 50000 lines).
#include "Timing.h"
#include "Counting.h"
#include "Dados_Log.h"
#include "Reconciliation.h"
#include "Session.h"
#include "Tdm.h"
#include "TestEnv.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace inventory;
using namespace Qt::StringLiterals;
using bench::timed;

// Builds a 2026 register of the given size (200,000 by default) and spreads its assets over 500
// places. It then opens one campaign and times four things: single-scan verdicts and writes, a
// collector import against bare prepared inserts, and the reconciliation against the engine's
// grouped query. Each figure is printed as soon as it is measured.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int assets = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
    // The collector file holds a quarter of the assets, capped at 50,000 lines: 200,000 assets
    // give 50,000 lines, and 40,000 assets give 10,000.
    const int lines = std::min(50000, assets / 4);
    TestEnv env(2026);
    std::printf("creating a year of %d assets...\n", assets);
    const double made = timed([&] { env.createYear(2026, {true, assets}); });
    std::printf("  %.0f ms\n", made);
    Session::setArguments({u"ok"_s, QString(), u"bench"_s});
    Tdm data;
    data.start();
    TdmLog log;
    // Returns 1 before any timing if the log cannot be prepared in the year's ARQ2026 folder.
    if (!log.prepare(QString(), env.folder() + u"ARQ2026/"_s, QString()))
        return 1;
    db::Connection &main = data.Conexao;

    // 500 places: sub-units 100 to 599 of the first unit, the assets dealt round them
    const QString unit = main.scalar(u"SELECT MIN(CODLO) FROM CADPATD"_s).toString();
    // All 500 sub-unit inserts and the one register update run in a single transaction, so the
    // spread is timed as one commit.
    const double spread = timed([&] {
        db::Connection &c = main;
        c.startTransaction();
        for (int i = 0; i < 500; ++i)
            c.execute(u"INSERT INTO CADPATS (CODLO, DESDO, NOSET) VALUES (:C, :D, :N)"_s,
                      {{u"C"_s, unit}, {u"D"_s, QString::number(100 + i)}, {u"N"_s, u"Sala %1"_s.arg(100 + i)}});
        // Each asset's place is 100 plus its CHAPA modulo 500, as text, so it always names one of
        // the sub-units 100 to 599 just inserted. For example, CHAPA 1234 gives 1234 mod 500 =
        // 234, so place "334". BAIXA and DTPAG are cleared on every row.
        c.execute(u"UPDATE CADPAT SET CODLO_ATUAL = :C, DESDO_ATUAL = CAST(100 + MOD(CAST(CHAPA AS INTEGER), 500) "
                  "AS VARCHAR(3)), BAIXA = NULL, DTPAG = NULL"_s,
                  {{u"C"_s, unit}});
        c.commit();
    });
    std::printf("spread over 500 places: %.0f ms\n", spread);

    Campaign campaign;
    campaign.actNumber = u"Portaria 1/2026"_s;
    campaign.actDate = {2026, 3, 1};
    campaign.opening = {2026, 3, 2};
    campaign.commission = {{u"Comissão"_s, u"Presidente"_s, {}}};
    int numero = 0;
    // The campaign number returned here is the key that both counters and both reconciliations
    // use.
    const double opened = timed([&] { numero = openCampaign(main, log, campaign, u"bench"_s); });
    std::printf("campaign opened (expected rows of %d assets): %.0f ms\n", assets, opened);

    // keys of the register, in random order
    QStringList keys;
    {
        // The key string is NATUR followed directly by CHAPA. The same form is passed to check and
        // scan and written into the collector file.
        db::Query q(main, u"SELECT NATUR || CHAPA FROM CADPAT"_s);
        q.execute();
        while (q.next())
            keys << q.value(0).toString();
    }
    auto *rng = QRandomGenerator::global();
    // The shuffle keeps the probes from following the register's stored order.
    std::shuffle(keys.begin(), keys.end(), *rng);

    Counter counter(main, log, numero, {unit, u"100"_s}, u"bench"_s);
    const int checks = 2000;
    const double checking = timed([&] {
        // The index wraps with i % keys.size(), so a register with fewer than 2,000 keys repeats
        // keys.
        for (int i = 0; i < checks; ++i)
            counter.check(keys[i % keys.size()]);
    });
    std::printf("verdict of one scan: %.3f ms (mean of %d, aim < 5 ms)\n", checking / checks, checks);
    const int scans = 500;
    const double scanning = timed([&] {
        // Scans take keys 0 to 499. This is why the collector file below starts at index scans, so
        // it uses keys not yet counted.
        for (int i = 0; i < scans; ++i)
            counter.scan(keys[i]);
    });
    std::printf("scan checked and written with its audit entry: %.3f ms (mean of %d)\n", scanning / scans, scans);

    // a collector file of keys not yet counted, for place 101
    QByteArray file;
    // Each collector line is a key, a semicolon and a fixed timestamp, ended by CRLF.
    for (int i = scans; i < scans + lines; ++i)
        file += keys[i].toLatin1() + ";10/03/2026 10:00:00\r\n";
    Counter collector(main, log, numero, {unit, u"101"_s}, u"bench"_s);
    ImportPlan plan;
    // planImport only checks the file. Writing the plan is timed separately by importPlan, so the
    // two costs can be printed apart.
    const double checked = timed([&] { plan = collector.planImport(file); });
    // the raw prepared inserts of the same rows, each run in a campaign of its own, once before and once after
    // the import (this machine is shared: the faster run is the one compared against)
    const auto rawRun = [&] {
        // Each raw run opens a copy of the campaign outside its timing. Its rows are written under
        // a new inventory number, away from the campaign the reconciliation reads.
        Campaign other = campaign;
        const int raw = openCampaign(main, log, other, u"bench"_s);
        return timed([&] {
            // One transaction and one statement prepared once, rebound for each good line of the
            // plan. VEREDITO 'O' and ORIGEM 'C' are fixed literals.
            main.startTransaction();
            db::Query ins(main,
                          u"INSERT INTO PATR_INV_CONTAGEM (INVENTARIO, CODLO, DESDO, NATUR, CHAPA, VEREDITO, "
                          "ORIGEM, LIDO_EM, USUARIO) VALUES (:I, :C, :D, :N, :P, 'O', 'C', :T, 'bench')"_s);
            for (const auto &l : plan.good) {
                ins.bindAll({{u"I"_s, raw},
                             {u"C"_s, unit},
                             {u"D"_s, u"101"_s},
                             {u"N"_s, l.key.natur},
                             {u"P"_s, l.key.chapa},
                             {u"T"_s, l.when}});
                ins.execute();
            }
            main.commit();
        });
    };
    const double rawBefore = rawRun();
    const double imported = timed([&] { collector.importPlan(plan); });
    const double rawAfter = rawRun();
    // The faster of the two raw runs is the baseline for every ratio printed below.
    const double rawInserts = std::min(rawBefore, rawAfter);
    std::printf("collector file of %d lines: checked %.0f ms, written %.0f ms, together %.0f ms; raw prepared "
                "inserts %.0f ms (runs of %.0f and %.0f ms); ratio %.2f (aim <= 2)\n",
                lines, checked, imported, checked + imported, rawInserts, rawBefore, rawAfter,
                (checked + imported) / rawInserts);
    std::printf("  of which checked %.2f and written %.2f times the raw inserts\n", checked / rawInserts,
                imported / rawInserts);

    // reconciliation against the engine's grouped query
    Reconciliation rec;
    const double reconciled = timed([&] { rec = reconcile(main, numero); });
    const auto groupedQuery = [&] {
        // One row per place, giving the expected count, the counted count (COUNT(C.ID) skips
        // unmatched left-join rows) and the sum of VATO3.
        db::Query q(main,
                    u"SELECT E.CODLO, E.DESDO, COUNT(*), COUNT(C.ID), SUM(E.VATO3) FROM PATR_INV_ESPERADO E "
                    "LEFT JOIN PATR_INV_CONTAGEM C ON C.INVENTARIO = E.INVENTARIO AND C.NATUR = E.NATUR AND "
                    "C.CHAPA = E.CHAPA WHERE E.INVENTARIO = :I GROUP BY E.CODLO, E.DESDO"_s);
        q.bind(u"I"_s, numero);
        q.execute();
        // Rows are fetched but never read, so only the engine's work is timed.
        while (q.next()) { }
    };
    const double grouped = timed(groupedQuery);
    // Each of these three statements is timed once, and the first 60 characters of its SQL are
    // printed beside the time.
    for (
        const QString &sql :
        {u"SELECT E.CODLO, E.DESDO, COUNT(*), SUM(CASE WHEN C.ID IS NULL THEN 1 ELSE 0 END), "
         "SUM(CAST(COALESCE(E.VATO3, 0) * 100 AS BIGINT)) FROM PATR_INV_ESPERADO E LEFT JOIN PATR_INV_CONTAGEM C ON "
         "C.INVENTARIO = E.INVENTARIO AND C.NATUR = E.NATUR AND C.CHAPA = E.CHAPA WHERE E.INVENTARIO = :I "
         "GROUP BY E.CODLO, E.DESDO"_s,
         u"SELECT E.BALCO, MAX(T.TITCO), COUNT(*) FROM PATR_INV_ESPERADO E LEFT JOIN CONPLA T ON T.BALCO = E.BALCO "
         "WHERE E.INVENTARIO = :I GROUP BY E.BALCO"_s,
         u"SELECT C.CODLO, C.DESDO, COUNT(*) FROM PATR_INV_CONTAGEM C WHERE C.INVENTARIO = :I GROUP BY C.CODLO, C.DESDO"_s}) {
        const double t = timed([&] {
            db::Query q(main, sql);
            q.bind(u"I"_s, numero);
            q.execute();
            while (q.next()) { }
        });
        std::printf("  part %.0f ms: %s\n", t, qPrintable(sql.left(60)));
    }
    Reconciliation summaryOnly;
    // Passing {} and false gives the tallies and account totals alone. The whole reconciliation
    // time minus this one is what the lists cost, as printed below.
    const double summary = timed([&] { summaryOnly = reconcile(main, numero, {}, false); });
    std::printf("reconciliation's tallies and account totals alone: %.0f ms; ratio %.2f\n", summary, summary / grouped);
    std::printf("reconciliation (%lld places, %d missing listed): %.0f ms; engine's grouped query %.0f ms; ratio "
                "%.2f (aim <= 1.5)\n",
                static_cast<long long>(rec.places.size()), int(rec.missing.size()), reconciled, grouped,
                reconciled / grouped);
    std::printf("  of which the lists (%d missing, %d misplaced, %d written off, %d unlabelled): %.0f ms\n",
                int(rec.missing.size()), int(rec.misplaced.size()), int(rec.writtenOff.size()),
                int(rec.unlabelled.size()), reconciled - summary);
    // the same three again, best of three each, against this loaded machine's noise
    double bestGrouped = grouped, bestSummary = summary, bestReconciled = reconciled;
    // Three more runs of each, kept with the first, make the best of four against a loaded
    // machine.
    for (int i = 0; i < 3; ++i) {
        bestGrouped = std::min(bestGrouped, timed(groupedQuery));
        bestSummary = std::min(bestSummary, timed([&] { summaryOnly = reconcile(main, numero, {}, false); }));
        bestReconciled = std::min(bestReconciled, timed([&] { rec = reconcile(main, numero); }));
    }
    std::printf("best of 4: grouped query %.0f ms; tallies and account totals %.0f ms, ratio %.2f; whole "
                "reconciliation %.0f ms, ratio %.2f\n",
                bestGrouped, bestSummary, bestSummary / bestGrouped, bestReconciled, bestReconciled / bestGrouped);
    return 0;
}

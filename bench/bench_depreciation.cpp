// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// Depreciation over a generated year (200,000 assets unless a count is
// given): one monthly run (read the register, compute, insert, log, commit)
// against the raw prepared inserts of the same rows in one transaction; then
// the twelve months run, and the roll-forward of the twelve months against
// the engine's own grouped statements over the same tables.
#include "Timing.h"
#include "Dados_Log.h"
#include "MonthlyRun.h"
#include "RollForward.h"
#include "Session.h"
#include "Tdm.h"
#include "TestEnv.h"
#include "UsefulLife.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

using namespace depreciation;
using namespace Qt::StringLiterals;
using bench::timed;
using bench::best;

namespace {

/// The per-account figures as grouped statements can give them: values and
/// acquisitions, movements of the period by kind, the period's depreciation
/// and the accumulation of the last month.
const QStringList kGrouped{
    u"SELECT P.BALCO, SUM(P.VATO1), SUM(P.VATO3), SUM(IIF(P.DATAE >= :DE, P.VATO1, 0)) FROM CADPAT P GROUP BY P.BALCO"_s,
    u"SELECT P.BALCO, M.TIPO, SUM(M.VALOR), COUNT(*) FROM MOVBEM M JOIN CADPAT P ON P.NATUR = M.NATUR AND P.CHAPA = "
    "M.BEM WHERE M.DATA BETWEEN :DE AND :ATE GROUP BY P.BALCO, M.TIPO"_s,
    u"SELECT P.BALCO, SUM(D.VALOR) FROM PATR_DEPRECIACAO D JOIN CADPAT P ON P.NATUR = D.NATUR AND P.CHAPA = D.CHAPA "
    "WHERE D.COMPETENCIA BETWEEN :DE AND :ATE GROUP BY P.BALCO"_s,
    u"SELECT P.BALCO, SUM(D.ACUMULADA) FROM PATR_DEPRECIACAO D JOIN CADPAT P ON P.NATUR = D.NATUR AND P.CHAPA = "
    "D.CHAPA WHERE D.COMPETENCIA = :ATE GROUP BY P.BALCO"_s,
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int assets = argc > 1 ? QByteArray(argv[1]).toInt() : 200000;
    Session::setArguments({u"ok"_s, QString(), u"bench"_s});
    TestEnv env(2026);
    std::printf("generating %d assets...\n", assets);
    std::fflush(stdout);
    env.createYear(2026, {true, assets});
    Tdm data;
    data.start();
    TdmLog log;
    if (!log.prepare(QString(), env.folder() + u"ARQ2026/"_s, QString()))
        qFatal("log");
    log.useForKeyLookups(data.Conexao);
    db::Connection &main = data.Conexao;
    {
        db::Query q(main, u"SELECT DISTINCT BALCO FROM CADPAT WHERE BALCO IS NOT NULL"_s);
        q.execute();
        while (q.next()) {
            const QString balco = q.value(0).toString();
            const bool land = balco == u"334202"_s;
            saveAccount(main, log, {balco, {}, balco.startsWith(u"334"_s) ? 600 : 60, Decimal::fromInt(10), land},
                        u"bench"_s);
        }
    }
    const QDate today(2026, 12, 31);
    const Month january = 2026 * 12;

    // one monthly run
    RunResult r;
    const double run1 = timed([&] { r = run(main, log, january, 2026, u"bench"_s, nullptr, today); });
    if (r.outcome != RunResult::Outcome::Done)
        qFatal("run");
    // the same rows, read back, and the run undone
    struct Row
    {
        QVariantList values;
    };
    QList<Row> rows;
    {
        db::Query q(main, u"SELECT NATUR, CHAPA, COMPETENCIA, BASE, VALOR, ACUMULADA, LIQUIDO FROM PATR_DEPRECIACAO"_s);
        q.execute();
        while (q.next())
            rows.append({{q.value(0), q.value(1), q.value(2), QVariant::fromValue(*q.decimal(3)),
                          QVariant::fromValue(*q.decimal(4)), QVariant::fromValue(*q.decimal(5)),
                          QVariant::fromValue(*q.decimal(6))}});
    }
    undo(main, log, january, u"bench"_s);
    const double raw = timed([&] {
        db::TransactionGuard g(main);
        db::Query q(main,
                    u"INSERT INTO PATR_DEPRECIACAO (NATUR, CHAPA, COMPETENCIA, BASE, VALOR, ACUMULADA, LIQUIDO) "
                    "VALUES (:NATUR, :CHAPA, :COMPETENCIA, :BASE, :VALOR, :ACUMULADA, :LIQUIDO)"_s);
        const QStringList names{u"NATUR"_s, u"CHAPA"_s,     u"COMPETENCIA"_s, u"BASE"_s,
                                u"VALOR"_s, u"ACUMULADA"_s, u"LIQUIDO"_s};
        for (const Row &row : rows) {
            for (int c = 0; c < names.size(); ++c)
                q.bind(names[c], row.values[c]);
            q.execute();
        }
        g.commit();
    });
    main.execute(u"DELETE FROM PATR_DEPRECIACAO"_s);
    std::printf("monthly run: %d rows, %.0f ms   raw inserts: %.0f ms   ratio %.2f\n", int(rows.size()), run1, raw,
                run1 / raw);
    std::fflush(stdout);

    // the twelve months
    double months = 0;
    for (Month m = january; m < january + 12; ++m)
        months += timed([&] {
            if (run(main, log, m, 2026, u"bench"_s, nullptr, today).outcome != RunResult::Outcome::Done)
                qFatal("run");
        });
    std::printf("twelve runs: %.0f ms (%.0f ms a month)\n", months, months / 12);

    RollForward rf;
    const double rollForwardMs = best([&] { rf = rollForward(main, january, january + 11, 2026); });
    const double grouped = best([&] {
        for (const QString &sql : kGrouped) {
            db::Query q(main, sql);
            for (const QString &p : q.parameterNames())
                q.bind(p,
                       p == u"DE"_s
                           ? firstDay(january)
                           : (sql.contains(u"COMPETENCIA"_s) ? firstDay(january + 11) : lastDay(january + 11)));
            q.execute();
            while (q.next())
                for (int c = 0; c < q.columnCount(); ++c)
                    (void)q.value(c);
        }
    });
    std::printf("roll-forward of 12 months: %.0f ms (%s)   grouped statements: %.0f ms   ratio %.2f\n", rollForwardMs,
                rf.ties() ? "ties" : "DOES NOT TIE", grouped, rollForwardMs / grouped);
    return 0;
}

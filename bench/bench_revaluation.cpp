// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The general revaluation over a generated year of 100,000 assets, every
// writing path starting from the same copy of the year and its log:
// Processar (select, compute, totals) against the raw select of the same
// rows; Salvar (one movement and one audit entry per asset, one transaction
// over both databases) against the raw prepared inserts of the same
// movements (same triggers) plus the raw insert of the same audit entries;
// one commit per row on 2,000 assets; and the whole "patrimonio-admin
// revalue" command. "--processar" measures the reading paths alone.
#include "BenchYear.h"
#include "Dados_Log.h"
#include "Revaluation.h"
#include "Session.h"
#include "Tdm.h"
#include "TestEnv.h"
#include "db/MultiTransaction.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace revaluation;
using namespace Qt::StringLiterals;

namespace {
constexpr int kAssets = 100000;
constexpr int kPerRow = 2000;

const QString kRawSelect = u"SELECT P.NATUR, P.CHAPA, P.DISCR, P.VATO3, P.TIP, P.SITUACAO, P.DATAE, P.BALCO, "
                           "T.DESCRICAO AS TIP_DESCR, S.DESCRICAO AS SIT_DESCR, C.TITCO FROM CADPAT P "
                           "LEFT JOIN CADTIP T ON T.CODIGO=P.TIP LEFT JOIN CADSIT S ON S.CODIGO=P.SITUACAO "
                           "LEFT JOIN CONPLA C ON C.BALCO=P.BALCO WHERE P.BAIXA IS NULL ORDER BY P.NATUR, P.CHAPA"_s;
const QString kInsert =
    u"INSERT INTO MOVBEM (DATA,TIPO,NATUR,BEM,VALOR,DOCUMENTO) VALUES (:DATA,'R',:NATUR,:BEM,:VALOR,:DOCUMENTO)"_s;
const QString kLogInsert = u"INSERT INTO LOG (USUARIO, ACAO, TABELA, LOG) VALUES (:USUARIO, :ACAO, :TABELA, :LOG)"_s;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Session::setArguments({u"ok"_s, QString(), u"bench"_s});
    TestEnv env(2026);
    std::printf("generating %d assets...\n", kAssets);
    std::fflush(stdout);
    env.createYear(2026, {true, kAssets});
    BenchYear year(env);
    year.save();
    const QDate date(2030, 3, 15);
    const QString document = u"BENCH"_s;
    const Percentage percentage = readPercentage(u"10"_s, Sign::Plus);

    // Processar against the raw select
    Selection selection;
    const double processar = best([&] { selection = select(year.data().Conexao, percentage, {}); });
    const double rawSelect = best([&] {
        db::Query q(year.data().Conexao, kRawSelect);
        q.execute();
        int n = 0;
        while (q.next()) {
            for (int c = 0; c < q.columnCount(); ++c)
                (void)q.value(c);
            ++n;
        }
        if (n != selection.rows.size())
            qFatal("raw select: %d rows", n);
    });
    const int rows = int(selection.rows.size());
    if (argc > 1 && qstrcmp(argv[1], "--processar") == 0) { // the reading paths alone
        std::printf("Processar: %.1f ms   raw select: %.1f ms   ratio %.2f\n", processar, rawSelect,
                    processar / rawSelect);
        return 0;
    }

    // Salvar
    const double salvar = timed([&] {
        if (post(year.data().Conexao, year.log(), selection, date, document, u"bench"_s).outcome
            != PostResult::Outcome::Posted)
            qFatal("post");
    });
    year.restore();

    // the raw inserts of the same movements, one transaction
    const QDateTime when(date, QTime(0, 0));
    const auto insertRow = [&](db::Query &q, const Row &r) {
        q.bind(u"DATA"_s, when);
        q.bind(u"NATUR"_s, r.natur);
        q.bind(u"BEM"_s, r.chapa);
        q.bind(u"VALOR"_s, r.amount.posted().toDouble());
        q.bind(u"DOCUMENTO"_s, document);
        q.execute();
    };
    const double rawInserts = timed([&] {
        db::Connection &c = year.data().Conexao;
        db::TransactionGuard g(c);
        db::Query q(c, kInsert);
        for (const Row &r : selection.rows)
            insertRow(q, r);
        g.commit();
    });
    year.restore();

    // the raw insert of the same audit entries, one transaction
    QStringList texts;
    texts.reserve(rows);
    for (const Row &r : selection.rows)
        texts << auditText(r, date, document);
    const double rawAudit = timed([&] {
        db::Connection &c = year.log().BDLog;
        db::TransactionGuard g(c);
        db::Query q(c, kLogInsert);
        for (const QString &t : texts) {
            q.bind(u"USUARIO"_s, u"bench"_s);
            q.bind(u"ACAO"_s, u"SQL"_s);
            q.bind(u"TABELA"_s, QString());
            q.bind(u"LOG"_s, t);
            q.execute();
        }
        g.commit();
    });
    year.restore();

    // one commit per row (both databases, two phases) on the first assets
    const double perRowCommits = timed([&] {
        db::Query q(year.data().Conexao, kInsert);
        for (int i = 0; i < kPerRow; ++i) {
            db::MultiTransaction tx({&year.data().Conexao, &year.log().BDLog});
            insertRow(q, selection.rows[i]);
            year.log().message(u"bench"_s, texts[i], acSql);
            tx.commit();
        }
    });
    year.restore();

    // the whole command, as its own process
    QProcess p;
    double command = timed([&] {
        p.start(QStringLiteral(ADMIN_PATH),
                {u"revalue"_s, u"--config"_s, env.folder(), u"--user"_s, u"bench"_s, u"--date"_s, u"15/03/2030"_s,
                 u"--percent"_s, u"10"_s});
        p.waitForFinished(-1);
    });
    if (p.exitCode() != 0)
        std::printf("revalue failed: %s\n", p.readAllStandardError().constData());

    const double perRowSalvar = salvar / rows, perRowEach = perRowCommits / kPerRow;
    std::printf("assets selected: %d\n", rows);
    std::printf("Processar (select, compute, totals): %9.1f ms   raw select: %9.1f ms   ratio %.2f (aim <= 1.5)\n",
                processar, rawSelect, processar / rawSelect);
    std::printf(
        "Salvar (movements + audit, one unit):%9.1f ms   raw inserts %9.1f ms + raw audit %9.1f ms = %9.1f ms   "
        "ratio %.2f (aim <= 2)\n",
        salvar, rawInserts, rawAudit, rawInserts + rawAudit, salvar / (rawInserts + rawAudit));
    std::printf("one commit per row: %.3f ms/row over %d rows; Salvar %.3f ms/row: %.1fx faster (aim >= 10)\n",
                perRowEach, kPerRow, perRowSalvar, perRowEach / perRowSalvar);
    std::printf("patrimonio-admin revalue, whole: %.1f s (aim < 30 s)\n", command / 1000.0);
    return 0;
}

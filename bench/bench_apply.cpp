// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// Applying 10,000 inserted rows: through the client dataset (with and without
// the audit entry per row), as raw prepared inserts, and as one INSERT ...
// SELECT inside the engine; and the raw insert of the same audit rows.
#include "Timing.h"
#include "Dados_Log.h"
#include "Session.h"
#include "TestEnv.h"
#include "db/ClientDataSet.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace Qt::StringLiterals;
using bench::timed;

namespace {
// The row count for every path; the engine copy adds 1000000 to each code, so its codes stay apart
// from 1..kRows only while kRows is below that offset.
constexpr int kRows = 10000;

// Every path writes the same text for a code, e.g. description(7) gives "TIPO DE BEM NÚMERO 7", so
// the timings compare equal data.
QString description(int i)
{
    return u"TIPO DE BEM NÚMERO %1"_s.arg(i);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Session::setArguments({u"ok"_s, QString(), u"bench"_s});
    TestEnv env(2026);
    env.createYear(2026);
    auto c = env.connect(2026);
    TdmLog log;
    // The audit log is prepared in the year's ARQ2026 folder before anything is timed, and the run
    // ends with 1 if that fails.
    if (!log.prepare(QString(), env.folder() + u"ARQ2026/"_s, QString()))
        return 1;
    log.useForKeyLookups(*c);
    // Empties CADTIP so that a path starts with no rows.
    auto clear = [&] { c->execute(u"DELETE FROM CADTIP"_s); };

    // raw prepared inserts through the access layer
    clear();
    // One transaction with the statement prepared once and rebound per row, on the table clear()
    // just emptied.
    const double raw = timed([&] {
        db::TransactionGuard g(*c);
        db::Query q(*c, u"INSERT INTO CADTIP (CODIGO, DESCRICAO) VALUES (:CODIGO, :DESCRICAO)"_s);
        for (int i = 1; i <= kRows; ++i) {
            q.bind(u"CODIGO"_s, i);
            q.bind(u"DESCRICAO"_s, description(i));
            q.execute();
        }
        g.commit();
    });

    // the same rows inside the engine
    const double inside = timed([&] {
        db::TransactionGuard g(*c);
        // Runs without clear(), so it copies the kRows rows the raw path left, doubling the table;
        // the +1000000 keeps the new codes apart.
        c->execute(u"INSERT INTO CADTIP (CODIGO, DESCRICAO) SELECT CODIGO + 1000000, DESCRICAO FROM CADTIP"_s);
        g.commit();
    });

    auto throughDataSet = [&](bool audit) {
        clear();
        db::ClientDataSet ds(*c);
        // Codes run from 1, so Codigo = -1 opens the dataset with its columns and no rows.
        ds.setCommandText(u"select * from CADTIP where Codigo=:Codigo"_s);
        ds.setParam(u"Codigo"_s, -1);
        ds.provider().tableName = u"CADTIP"_s;
        if (audit)
            ds.provider().afterUpdate = [&](db::ClientDataSet &, const db::RowUpdate &row) {
                log.changeLog(Session::userName(), u"CADTIP"_s, row);
            };
        ds.open();
        // The rows are appended in memory before the timer starts, so only the apply and the
        // commits are timed.
        for (int i = 1; i <= kRows; ++i) {
            ds.append();
            ds.setValue(u"CODIGO"_s, i);
            ds.setValue(u"DESCRICAO"_s, description(i));
            ds.post();
        }
        return timed([&] {
            db::TransactionGuard g(*c);
            if (audit)
                log.BDLog.startTransaction();
            if (ds.applyUpdates(-1) != 0)
                std::abort();
            g.commit();
            if (audit)
                log.BDLog.commit();
        });
    };
    const double dataset = throughDataSet(false);
    // The plain run comes first; the audited run's excess over it is the audit cost reported
    // below.
    const double datasetAudit = throughDataSet(true);

    // the raw insert of one audit row per data row, into the log database
    const double rawLog = timed([&] {
        db::TransactionGuard g(log.BDLog);
        db::Query q(log.BDLog,
                    u"INSERT INTO LOG (USUARIO, ACAO, TABELA, LOG) \r\nVALUES (:USUARIO, :ACAO, :TABELA, :LOG)"_s);
        for (int i = 1; i <= kRows; ++i) {
            q.bind(u"USUARIO"_s, u"bench"_s);
            q.bind(u"ACAO"_s, u"INCLUIU"_s);
            q.bind(u"TABELA"_s, u"CADTIP"_s);
            q.bind(u"LOG"_s,
                   u" -> New PK: CODIGO=%1\r\n\r\n---[ Registro Incluído ]---\r\n\r\nCODIGO=%1\r\nDESCRICAO=%2"_s.arg(i)
                       .arg(description(i)));
            q.execute();
        }
        g.commit();
    });

    std::printf("%d rows\n", kRows);
    std::printf("raw prepared inserts        %8.1f ms\n", raw);
    std::printf("INSERT ... SELECT in engine %8.1f ms  (%.2fx raw)\n", inside, inside / raw);
    std::printf("client dataset apply        %8.1f ms  (%.2fx raw)\n", dataset, dataset / raw);
    std::printf("client dataset + audit      %8.1f ms  (%.2fx raw)\n", datasetAudit, datasetAudit / raw);
    std::printf("raw audit-row inserts       %8.1f ms\n", rawLog);
    // E.g. with dataset 400 ms, audited 700 ms and rawLog 150 ms, this prints 300 ms and 2.00x.
    std::printf("audit entry cost per row    %8.1f ms  (%.2fx a raw audit-row insert)\n", datasetAudit - dataset,
                (datasetAudit - dataset) / rawLog);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The bulk writers of the register on a generated year, every path starting
// from the same copy of the year and its log:
//  - duplication: N copies of a model through the core (under the plate lock,
//    with one audit entry each, one transaction over both databases) against
//    the raw prepared inserts of the same rows plus the raw inserts of the
//    same audit entries, and copies committed one by one;
//  - replication of an audit-court code over N assets against the raw
//    prepared updates plus the same audit entries, and rows written one by one
//    as the grid writes a typed code;
//  - registration of M generated requisition items against the raw inserts,
//    markings and audit entries, and items registered one by one.
// Usage: bench_bulkassets [N] [M] (10000 and 2000 unless given).
#include "BenchYear.h"
#include "Duplication.h"
#include "GridTce.h"
#include "Requisitions.h"
#include "Session.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

using namespace assets;
using namespace Qt::StringLiterals;

namespace {

const QString kLogInsert = u"INSERT INTO LOG (USUARIO, ACAO, TABELA, LOG) VALUES (:USUARIO, :ACAO, :TABELA, :LOG)"_s;
const QString kCode = u"142110300"_s;

/// Resident memory of this process, in kB.
long residentKb()
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

void check(const BulkOutcome &o, const char *what)
{
    if (o.kind != BulkOutcome::Kind::Written)
        qFatal("%s: %s %s", what, qPrintable(o.error), o.refusal ? qPrintable(o.refusal->text()) : "");
}

/// The audit entries a run wrote, to insert them raw.
struct Entry
{
    QString action, table, text;
};
QList<Entry> entries(TdmLog &log)
{
    QList<Entry> e;
    db::Query q(log.BDLog, u"SELECT ACAO, TABELA, LOG FROM LOG ORDER BY ID"_s);
    q.execute();
    while (q.next())
        e.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return e;
}

double rawEntries(TdmLog &log, const QList<Entry> &all)
{
    return timed([&] {
        db::TransactionGuard g(log.BDLog);
        db::Query q(log.BDLog, kLogInsert);
        for (const Entry &e : all) {
            q.bind(u"USUARIO"_s, u"bench"_s);
            q.bind(u"ACAO"_s, e.action);
            q.bind(u"TABELA"_s, e.table.isEmpty() ? QVariant() : QVariant(e.table));
            q.bind(u"LOG"_s, e.text);
            q.execute();
        }
        g.commit();
    });
}

/// Raw prepared statement @p sql run once per row of @p rows (values by
/// parameter name), in one transaction.
double rawRows(db::Connection &c, const QString &sql, const QList<db::Params> &rows)
{
    return timed([&] {
        db::TransactionGuard g(c);
        db::Query q(c, sql);
        for (const db::Params &r : rows) {
            for (const auto &[name, value] : r)
                q.bind(name, value);
            q.execute();
        }
        g.commit();
    });
}

/// The rows a run wrote to CADPAT, as parameters of a raw insert of them.
QList<db::Params> writtenAssets(db::Connection &c, const QString &where, QString *insert)
{
    const QStringList columns = duplication::copiedColumns()
        + QStringList{u"NATUR"_s, u"CHAPA"_s, u"NATURORIG"_s, u"CHAPAORIG"_s, u"DESCRORIG"_s};
    *insert = u"INSERT INTO CADPAT ("_s + columns.join(u',') + u") VALUES (:"_s + columns.join(u",:"_s) + u')';
    QList<db::Params> rows;
    db::Query q(c, u"SELECT "_s + columns.join(u',') + u" FROM CADPAT WHERE "_s + where);
    q.execute();
    while (q.next()) {
        db::Params p;
        for (int i = 0; i < columns.size(); ++i)
            p.append({columns[i], q.value(i)});
        rows.append(p);
    }
    return rows;
}

void report(const char *what, double core, double raw, double rawLog, int rows, double perRow, int perRowCount,
            long memory)
{
    std::printf("%s: %.1f ms   raw %.1f ms + raw audit %.1f ms = %.1f ms   ratio %.2f (aim <= 2)\n", what, core, raw,
                rawLog, raw + rawLog, core / (raw + rawLog));
    std::printf("    one commit per row: %.3f ms/row over %d; the run %.3f ms/row: %.1fx faster (aim >= 10); "
                "memory during the run +%ld kB\n",
                perRow / perRowCount, perRowCount, core / rows, (perRow / perRowCount) / (core / rows), memory);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int copies = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const int items = argc > 2 ? QByteArray(argv[2]).toInt() : 2000;
    Session::setArguments({u"ok"_s, QString(), u"bench"_s});
    TestEnv env(2026);
    std::printf("generating %d assets...\n", copies + 1);
    std::fflush(stdout);
    env.createYear(2026, {true, copies + 1});
    BenchYear year(env);
    {
        db::Connection &c = year.data().Conexao;
        // one account for every asset: the replication runs over all of them below the first
        c.execute(u"UPDATE CADPAT SET BALCO = '331101', BALCO_TCE = NULL"_s);
        c.execute(u"INSERT INTO REQUI (REQUI, DATAE, DESTINO, CODIF, DOCUM) VALUES ('BENCH', '01.02.2026', "
                  "'020000', 1, '7788')"_s);
        db::TransactionGuard g(c);
        db::Query item(c,
                       u"INSERT INTO ICADREQ (REQUI, ITEM, CADPRO, QUAN1, VATO1) VALUES ('BENCH', :i, "
                       "'001.001.001', 1, 599.9)"_s);
        for (int i = 1; i <= items; ++i) {
            item.bind(u"i"_s, i);
            item.execute();
        }
        g.commit();
        year.log().BDLog.execute(u"DELETE FROM LOG"_s);
    }
    year.save();
    const auto first = [&year] {
        db::Query q(year.data().Conexao, u"SELECT FIRST 1 NATUR, CHAPA FROM CADPAT ORDER BY NATUR, CHAPA"_s);
        q.execute();
        q.next();
        return AssetKey{q.value(0).toString(), q.value(1).toString()};
    };
    const AssetKey model = first();

    // ---- duplication
    duplication::Request dup;
    dup.model = model;
    dup.group = model.natur;
    dup.first = 900000;
    dup.last = 900000 + copies - 1;
    long before = residentKb();
    const double dupCore = timed([&] {
        check(duplication::run(year.data(), year.log(), u"bench"_s, dup, PlateKeyMode::GroupPlate), "duplication");
    });
    const long dupMemory = residentKb() - before;
    QString insert;
    const QList<db::Params> dupRows = writtenAssets(year.data().Conexao, u"CHAPA >= '900000'"_s, &insert);
    const QList<Entry> dupEntries = entries(year.log());
    year.restore();
    const double dupRaw = rawRows(year.data().Conexao, insert, dupRows);
    year.restore();
    const double dupRawLog = rawEntries(year.log(), dupEntries);
    year.restore();
    const int perRowCopies = std::max(1, copies / 10);
    const double dupPerRow = timed([&] {
        for (int i = 0; i < perRowCopies; ++i) {
            duplication::Request one = dup;
            one.first = one.last = 950000 + i;
            check(duplication::run(year.data(), year.log(), u"bench"_s, one, PlateKeyMode::GroupPlate), "one copy");
        }
    });
    year.restore();
    report("duplication", dupCore, dupRaw, dupRawLog, copies, dupPerRow, perRowCopies, dupMemory);

    // ---- replication of the audit-court code
    gridtce::TceRows grid(year.data().Conexao, year.log(), u"bench"_s);
    grid.open();
    before = residentKb();
    BulkOutcome replicated;
    const double repCore = timed([&] { replicated = grid.replicate(model, u"331101"_s, kCode, nullptr); });
    check(replicated, "replication");
    const long repMemory = residentKb() - before;
    const QList<Entry> repEntries = entries(year.log());
    QList<db::Params> repRows;
    {
        db::Query q(year.data().Conexao, u"SELECT NATUR, CHAPA FROM CADPAT WHERE BALCO_TCE = :c"_s);
        q.bind(u"c"_s, kCode);
        q.execute();
        while (q.next())
            repRows.append({{u"c"_s, kCode}, {u"n"_s, q.value(0)}, {u"p"_s, q.value(1)}});
    }
    year.restore();
    const double repRaw =
        rawRows(year.data().Conexao, u"UPDATE CADPAT SET BALCO_TCE = :c WHERE NATUR = :n AND CHAPA = :p"_s, repRows);
    year.restore();
    const double repRawLog = rawEntries(year.log(), repEntries);
    year.restore();
    gridtce::TceRows typed(year.data().Conexao, year.log(), u"bench"_s);
    typed.open();
    const int perRowCodes = std::max(1, copies / 10);
    const double repPerRow = timed([&] {
        db::ClientDataSet &rows = typed.rows();
        for (int i = 0; i < perRowCodes; ++i) {
            rows.moveTo(i);
            rows.edit();
            rows.setValue(u"BALCO_TCE"_s, kCode);
            rows.post();
            check(typed.writePending(), "one code");
        }
    });
    year.restore();
    report("replication", repCore, repRaw, repRawLog, replicated.written, repPerRow, perRowCodes, repMemory);

    // ---- registration from requisitions
    QList<requisitions::Item> pending = requisitions::pending(year.data().Conexao);
    QList<requisitions::Item> bench;
    for (requisitions::Item &it : pending)
        if (it.requi == u"BENCH") {
            it.grupo = u"001"_s;
            it.unidade = u"020000"_s;
            it.subUnidade = u"001"_s;
            bench.append(it);
        }
    before = residentKb();
    const double reqCore =
        timed([&] { check(requisitions::run(year.data(), year.log(), u"bench"_s, bench), "registration"); });
    const long reqMemory = residentKb() - before;
    const QList<db::Params> reqRows = writtenAssets(year.data().Conexao, u"REQUI = 'BENCH'"_s, &insert);
    const QList<Entry> reqEntries = entries(year.log());
    year.restore();
    QList<db::Params> marks;
    for (const requisitions::Item &it : bench)
        marks.append({{u"r"_s, it.requi}, {u"i"_s, it.item}});
    const double reqRaw = rawRows(year.data().Conexao, insert, reqRows)
        + rawRows(year.data().Conexao, u"UPDATE ICADREQ SET IMPORTOU = 'S' WHERE REQUI = :r AND ITEM = :i"_s, marks);
    year.restore();
    const double reqRawLog = rawEntries(year.log(), reqEntries);
    year.restore();
    const int perRowItems = std::max(1, items / 10);
    const double reqPerRow = timed([&] {
        for (int i = 0; i < perRowItems; ++i)
            check(requisitions::run(year.data(), year.log(), u"bench"_s, {bench[i]}), "one item");
    });
    report("registration", reqCore, reqRaw, reqRawLog, int(bench.size()), reqPerRow, perRowItems, reqMemory);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The sealed log write against the log write without a seal (the insert
// statement alone on a log database without the chain), with one writer and
// with two writer processes at once on the same log, each entry in a
// transaction of its own (a message) and many entries in one transaction (a
// bulk run). The plain and sealed runs alternate round by round so that both
// meet the same cache and disk.
//
// bench_logseal [ENTRIES]            the whole comparison
// bench_logseal --writer KIND FOLDER ENTRIES BATCH   one writer process
#include "Dados_Log.h"
#include "LogSeal.h"
#include "Schema.h"
#include "Session.h"
#include "TestEnv.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kText = u"Old PK: NATUR=001 CHAPA=000123\r\n\r\n---[ Campo(s) Alterado(s) ]---\r\n\r\n"
                      "VATO3 -> Old=1234.50 -> New=90.50"_s;

/// Connected, says "ready" and waits for a line on its input: the writers
/// of a run start together. Then the time of its writes, in ms, on its output.
void startSignal()
{
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        std::exit(1);
}

void finished(const QElapsedTimer &t)
{
    std::printf("%.3f\n", static_cast<double>(t.nsecsElapsed()) / 1e6);
    std::fflush(stdout);
}

/// Writes @p entries entries into the log in @p folder, @p batch per
/// transaction (1: each commits by itself): "plain" through the bare insert
/// statement on an unsealed log, "sealed" through the module's writer.
int writer(const QString &kind, const QString &folder, int entries, int batch)
{
    QElapsedTimer t;
    if (kind == u"sealed"_s) {
        TdmLog log;
        if (!log.prepare(QString(), folder, QString()))
            return 1;
        startSignal();
        t.start();
        for (int i = 0; i < entries; i += batch) {
            if (batch > 1)
                log.BDLog.startTransaction();
            for (int j = 0; j < batch; ++j)
                log.message(u"bench"_s, kText, acAlterou);
            if (batch > 1)
                log.BDLog.commit();
        }
        finished(t);
        return 0;
    }
    db::Connection c(u"BDLog"_s);
    c.params() = Schema::Location{QString(), folder + u"SYSTEM.DAT"_s, QString()}.moduleParams();
    c.open();
    db::Query insert(c, u"INSERT INTO LOG (USUARIO, ACAO, TABELA, LOG) \r\nVALUES (:USUARIO, :ACAO, :TABELA, :LOG)"_s);
    startSignal();
    t.start();
    for (int i = 0; i < entries; i += batch) {
        if (batch > 1)
            c.startTransaction();
        for (int j = 0; j < batch; ++j) {
            insert.bind(u"USUARIO"_s, u"bench"_s);
            insert.bind(u"ACAO"_s, u"ALTEROU"_s);
            insert.bind(u"TABELA"_s, QVariant());
            insert.bind(u"LOG"_s, kText);
            insert.execute();
            insert.close();
        }
        if (batch > 1)
            c.commit();
    }
    finished(t);
    return 0;
}

[[noreturn]] void fail()
{
    std::fprintf(stderr, "writer failed\n");
    std::exit(1);
}

/// Milliseconds until the last of @p processes writer processes of @p kind,
/// started together, has written its entries.
double run(const QString &kind, const QString &folder, int processes, int entries, int batch)
{
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < processes; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->setReadChannel(QProcess::StandardOutput);
        p->start(QCoreApplication::applicationFilePath(),
                 {u"--writer"_s, kind, folder, QString::number(entries), QString::number(batch)});
        children.push_back(std::move(p));
    }
    for (auto &p : children)
        while (!p->canReadLine())
            if (!p->waitForReadyRead(60000))
                fail();
    for (auto &p : children) {
        p->readLine();
        p->write("go\n");
        p->waitForBytesWritten();
    }
    double slowest = 0;
    for (auto &p : children) {
        if (!p->waitForFinished(600000) || p->exitCode() != 0)
            fail();
        slowest = std::max(slowest, p->readAllStandardOutput().trimmed().toDouble());
    }
    return slowest;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 6 && args[1] == u"--writer"_s)
        return writer(args[2], args[3], args[4].toInt(), args[5].toInt());

    const int entries = args.size() > 1 ? args[1].toInt() : 300;
    Session::setArguments({u"ok"_s, QString(), u"bench"_s});
    TestEnv env(2026);
    const QString plain = env.folder() + u"PLAIN/"_s;
    const QString sealed = env.folder() + u"SEALED/"_s;
    QDir().mkpath(plain);
    QDir().mkpath(sealed);
    Schema::ensureDatabase({QString(), plain + u"SYSTEM.DAT"_s, QString()}, {u"log_database.sql"_s},
                           Schema::logWholeCheck());
    {
        TdmLog log; // made with its seal
        if (!log.prepare(QString(), sealed, QString()))
            return 1;
    }

    std::printf("log write, %d entries per writer, median of 3 rounds (ms per entry)\n", entries);
    std::printf("%-34s %10s %10s %7s\n", "", "unsealed", "sealed", "ratio");
    for (const int batch : {1, 100}) {
        for (const int processes : {1, 2}) {
            std::vector<double> a, b;
            for (int round = 0; round < 3; ++round) {
                a.push_back(run(u"plain"_s, plain, processes, entries, batch));
                b.push_back(run(u"sealed"_s, sealed, processes, entries, batch));
            }
            const double perEntry = static_cast<double>(entries * processes);
            const QByteArray label = (batch == 1 ? u"one entry per commit"_s : u"100 entries per commit"_s)
                                         .append(processes == 1 ? u", 1 writer"_s : u", 2 writers"_s)
                                         .toUtf8();
            std::printf("%-34s %10.3f %10.3f %7.2f\n", label.constData(), median(a) / perEntry, median(b) / perEntry,
                        median(b) / median(a));
        }
    }
    // the two-writer runs interleaved their entries: the chain must be whole
    db::Connection check(u"Verifica"_s);
    check.params() = Schema::Location{QString(), sealed + u"SYSTEM.DAT"_s, QString()}.moduleParams();
    check.open();
    const LogSeal::Verification v = LogSeal::verify(check, false);
    std::printf("chain after the runs: %lld entries checked, %s\n", static_cast<long long>(v.checked),
                v.whole() ? "whole" : "BROKEN");
    return v.whole() ? 0 : 1;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The free plate numbers over a generated year (200,000 assets unless a count
// is given): the list of the fullest group over 1 to 999,999 (one query and
// one pass) in plate key modes "GC" and "C", against the engine's bare scan
// of the same plates fetched raw; the count asked number by number over 1 to
// 2,000 (1 to 100 in mode "C"), extrapolated to the whole range; and the whole range printed to PDF
// by "patrimonio-admin print free-numbers", its peak memory read when it ends.
#include "FreeNumbers.h"
#include "Session.h"
#include "Tdm.h"
#include "TestEnv.h"
#include "Timing.h"
#include "db/Query.h"
#include "report/Report.h"

#include <QGuiApplication>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

using namespace Qt::StringLiterals;
using namespace assets;
using bench::best;
using bench::timed;

namespace {
constexpr int kProbed = 2000;     ///< numbers probed one by one per group ("GC")
constexpr int kProbedAlone = 100; ///< in mode "C" each count reads every plate of the register

void setMode(const QString &ind)
{
    QFile ini(Session::programFile(u"corfoco.ini"_s));
    if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ini.write("[indice]\r\nind=" + ind.toLatin1() + "\r\n");
}

/// The process's resident memory now, in MB.
double residentMb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

/// Reads every row of @p sql raw, as the engine gives it.
qint64 bareScan(db::Connection &main, const QString &sql, const db::Params &params)
{
    db::Query q(main, sql);
    q.bindAll(params);
    q.execute();
    qint64 rows = 0;
    while (q.next())
        ++rows;
    q.close();
    return rows;
}
} // namespace

int main(int argc, char **argv)
{
    // the preview's pages lay text out: fonts, never a display
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int assets = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
    // "preview" after the count: only the preview's page list is measured
    const bool previewOnly = argc > 2 && qstrcmp(argv[2], "preview") == 0;
    TestEnv env(2026);
    std::printf("generating %d assets...\n", assets);
    std::fflush(stdout);
    const double generated = timed([&] { env.createYear(2026, {true, assets}); });
    std::printf("generated in %.1f s\n", generated / 1000);
    Session::setArguments({u"ok"_s, QString(), u"bench"_s});
    Tdm data;
    data.start();
    db::Connection &main = data.Conexao;
    const QString group =
        main.scalar(u"SELECT FIRST 1 NATUR FROM CADPAT GROUP BY NATUR ORDER BY COUNT(*) DESC"_s).toString();
    const qint64 inGroup =
        main.scalar(u"SELECT COUNT(*) FROM CADPAT WHERE NATUR = :N"_s, {{u"N"_s, group}}).toLongLong();
    std::printf("group %s: %lld plates\n\n", qPrintable(group), inGroup);

    for (const QString &mode : previewOnly ? QStringList{} : QStringList{u"GC"_s, u"C"_s}) {
        setMode(mode);
        FreeNumbers::Range range;
        QString why;
        if (!FreeNumbers::read(main, {group, u"1"_s, u"999999"_s}, &range, &why)) {
            std::printf("refused: %s\n", qPrintable(why));
            return 1;
        }
        const bool alone = mode == u"C"_s;
        const double scan = best([&] {
            bareScan(main, alone ? u"SELECT CHAPA FROM CADPAT"_s : u"SELECT CHAPA FROM CADPAT WHERE NATUR = :N"_s,
                     alone ? db::Params{} : db::Params{{u"N"_s, group}});
        });
        size_t free = 0;
        const double list = best([&] { free = FreeNumbers::list(main, range).size(); });
        FreeNumbers::Range probed = range;
        probed.last = alone ? kProbedAlone : kProbed;
        const double probe = timed([&] { FreeNumbers::probeEach(main, probed); });
        const double extrapolated = probe * 999999.0 / probed.last;
        std::printf("mode %s: %zu free of 1..999999\n", qPrintable(mode), free);
        std::printf("  bare scan of the plates     %9.1f ms\n", scan);
        std::printf("  list (query and pass)       %9.1f ms   %.2fx the bare scan\n", list, list / scan);
        std::printf("  count per number, 1..%-5d %9.1f ms   extrapolated to the range: %.0f ms (%.0fx the list)\n\n",
                    probed.last, probe, extrapolated, extrapolated / list);
    }

    setMode(u"GC"_s);
    int exitCode = 0;
    if (!previewOnly) {
        const QString pdf = env.folder() + u"livres.pdf"_s;
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const double printed = timed([&] {
            p.start(QStringLiteral(ADMIN_PATH),
                    {u"print"_s, u"free-numbers"_s, u"--config"_s, env.folder(), u"--group"_s, group, u"--first"_s,
                     u"1"_s, u"--last"_s, u"999999"_s, u"--pdf"_s, pdf});
            p.waitForFinished(-1);
        });
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        std::printf("print free-numbers 1..999999 to PDF: %.1f s, %s, peak memory %.0f MB, %lld bytes\n",
                    printed / 1000, qPrintable(QString::fromUtf8(p.readAllStandardOutput()).trimmed()),
                    usage.ru_maxrss / 1024.0, QFile(pdf).size());
        exitCode = p.exitCode();
    }

    // the window's preview holds every page it shows
    FreeNumbers::Range range;
    QString why;
    FreeNumbers::read(main, {group, u"1"_s, u"999999"_s}, &range, &why);
    FreeNumbers::Document document(range.group, FreeNumbers::list(main, range));
    std::unique_ptr<report::Report> r = document.report();
    const double before = residentMb();
    report::PageList held;
    const double laidOut = timed([&] { held = r->pages(); });
    std::printf("page list of the preview, 1..999999: %zu pages in %.1f s, %.0f MB more while held\n", held.size(),
                laidOut / 1000, residentMb() - before);
    return exitCode;
}

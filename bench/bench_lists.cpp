// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// "Relação dos Bens" without criteria over a generated register, against a
// bare QPdfWriter program that reads the same statement and draws the same
// texts at the same places; the whole "patrimonio-admin print list" command;
// and the annual totals ("Adquiridos", no years) against the raw grouped
// select. Each PDF run is a process of its own, so that its peak memory
// (VmHWM) is its own.
//
//   bench_lists [ASSETS]            runs at 50,000 and ASSETS (default 200,000) assets
//   bench_lists --engine DIR FILE   one list run; prints "pages seconds cpu-seconds peak-kB"
//   bench_lists --bare DIR FILE     one bare-writer run; same output
//   bench_lists --totals DIR        the totals against the raw select; prints "seconds raw-seconds"
//
// The registers are generated once into $BENCH_LISTS_DIR (default /tmp) as
// bench_lists_<assets>/ and kept for later runs.
#include "AnnualTotals.h"
#include "AssetListReport.h"
#include "Session.h"
#include "Tdm.h"
#include "db/Query.h"
#include "report/Output.h"
#include "report/PrinterFonts.h"
#include "report/Report.h"

#include "BenchClock.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <cstdio>
#include <ctime>

using namespace Qt::StringLiterals;
using namespace reports;

namespace {

/// The data module on the program folder @p dir.
std::unique_ptr<Tdm> open(const QString &dir)
{
    // The folder is put into the environment and the session arguments are set before the data
    // module is created and started.
    qputenv("PATRIMONIO_DIR", QFile::encodeName(dir));
    Session::setArguments({u"ok"_s, QString(), u"bench"_s});
    auto data = std::make_unique<Tdm>();
    data->start();
    return data;
}

// Runs in a child process. The timers start after the data module is open, so opening is not
// counted. It prints pages, wall seconds, processor seconds and peak kB in the order child() reads
// them.
int engineRun(const QString &dir, const QString &file)
{
    auto data = open(dir);
    QElapsedTimer t;
    t.start();
    const double cpu0 = cpuSeconds();
    const AssetListStatement s = assetListStatement({});
    AssetListReport list(data->Conexao);
    list.open(s);
    auto r = list.report(ListKind::List, AssetListReport::builtIn(ListKind::List), s.lines, Grouping::None, false);
    QString why;
    if (!report::writePdf(*r, file, &why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    std::printf("%d %.3f %.3f %ld\n", r->pageCount(), t.elapsed() / 1000.0, cpuSeconds() - cpu0, peakKb());
    return 0;
}

/// The same statement drawn straight with QPainter: the page header's
/// labels, each row's detail fields at the built-in layout's places (the
/// description wrapped in its box), the page footer's running totals.
int bareRun(const QString &dir, const QString &file)
{
    auto data = open(dir);
    QElapsedTimer t;
    t.start();
    const double cpu0 = cpuSeconds();
    // Uses the same built-in layout and the same statement (no criteria) as engineRun, so both
    // draw the same rows.
    const report::Layout layout = AssetListReport::builtIn(ListKind::List);
    const AssetListStatement s = assetListStatement({});
    db::Query q(data->Conexao, s.sql);
    q.bindAll(s.params);
    q.execute();

    QPdfWriter writer(file);
    writer.setResolution(static_cast<int>(report::kLayoutDpi));
    // Letter portrait with no printer margins. The layout's left margin is added by hand to every
    // element's left and top in draw.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&writer);
    const double margin = layout.page.marginLeft;
    const auto u = [](double mm) { return report::mmToUnits(mm); };
    const auto draw = [&](const report::Element &e, double y0, const QString &text) {
        p.setFont(report::PrinterFonts::qfont(e.font));
        const QRectF box(u(margin + e.left), u(margin + y0 + e.top), u(e.width), u(e.height));
        const int align = e.align == report::Align::Right ? Qt::AlignRight : Qt::AlignLeft;
        // A memo gets a fixed 40 mm high box with word wrap, so a long description can run past
        // its element's height. Other elements are clipped to their own box.
        if (e.kind == report::ElementKind::Memo)
            p.drawText(QRectF(box.left(), box.top(), box.width(), u(40)), align | Qt::TextWordWrap, text);
        else
            p.drawText(box, align | Qt::AlignTop, text);
    };
    // columns looked up once
    struct Column
    {
        const report::Element *element;
        int column;
    };
    std::vector<Column> columns;
    // Only fields and memos with no parent and no '{' in their field name are drawn. Their column
    // indexes are looked up once, so each row reads by index.
    for (const report::Element &e : layout.detail.elements)
        if ((e.kind == report::ElementKind::Field || e.kind == report::ElementKind::Memo) && e.parent.isEmpty()
            && !e.field.contains(u'{'))
            columns.push_back({&e, q.columnIndex(e.field)});
    const double body = layout.page.printableHeight() - layout.pageHeader.height - layout.pageFooter.height;
    const double rowHeight = 22.8;
    // Rows per page is the body height divided by 22.8, truncated. For example, a body of 250
    // gives 250 / 22.8 = 10.96, so 10 rows.
    const int perPage = int(body / rowHeight);
    const double footerTop = layout.page.printableHeight() - layout.pageFooter.height;
    int pages = 0;
    qint64 count = 0, centsTotal = 0;
    // Fetching the first row before the loop means an empty result writes no page. newPage is
    // called only from the second page on.
    bool more = q.next();
    while (more) {
        if (pages)
            writer.newPage();
        ++pages;
        for (const report::Element &e : layout.pageHeader.elements)
            if (e.kind == report::ElementKind::Label && e.visible)
                draw(e, 0, e.text);
        // more is refreshed after each row, so a page ends when it is full or when the rows run
        // out.
        for (int i = 0; i < perPage && more; ++i, more = q.next()) {
            const double y = layout.pageHeader.height + i * rowHeight;
            for (const Column &c : columns) {
                const QVariant v = q.value(c.column);
                QString text;
                // VATO1 and VATO3 pass through cents and a Log-convention Decimal string before
                // formatting. A value that cents() cannot read becomes the default Decimal.
                if (c.element->field == u"VATO1"_s || c.element->field == u"VATO3"_s)
                    text = report::formatValue(cents(v).value_or(Decimal()).toString(Decimal::Convention::Log),
                                               c.element->format);
                else
                    text = report::formatValue(v, c.element->format);
                draw(*c.element, y, text);
            }
            draw(*layout.detail.find(u"txtAnterior"_s), y,
                 q.value(u"NATURANT"_s).toString() + u'/' + q.value(u"CHAPAANT"_s).toString());
            ++count;
            // count and centsTotal are never reset, so each footer shows running totals up to its
            // page. For example, centsTotal 123456 prints as 1234.56 under "#,0.00".
            centsTotal += cents(q.value(u"VATO3"_s)).value_or(Decimal()).units();
        }
        draw(*layout.pageFooter.find(u"calcQtdGeral"_s), footerTop, QString::number(count));
        draw(*layout.pageFooter.find(u"calcTotGeral"_s), footerTop,
             report::formatValue(Decimal::fromUnits(centsTotal, 2).toString(Decimal::Convention::Log), u"#,0.00"_s));
        draw(*layout.pageFooter.find(u"lblSistema"_s), footerTop, u"Emitido pelo sistema Patrimônio"_s);
    }
    p.end();
    std::printf("%d %.3f %.3f %ld\n", pages, t.elapsed() / 1000.0, cpuSeconds() - cpu0, peakKb());
    return 0;
}

// Runs f three times and returns the fastest, in seconds. The starting value of 1e9 is replaced by
// the first run.
template <class F> double best(F f)
{
    double fastest = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        fastest = std::min(fastest, t.elapsed() / 1000.0);
    }
    return fastest;
}

// Prints the totals time, the raw select time, the row count and the page count. main reads all
// four tokens, the last two only as labels.
int totalsRun(const QString &dir)
{
    auto data = open(dir);
    int rows = 0, pages = 0;
    const double totals = best([&] {
        AnnualTotals t(data->Conexao);
        t.open({});
        rows = t.rows().rowCount();
        // Laying out every page of the totals report is part of the measured time.
        pages = int(t.report(AnnualTotals::builtIn())->pages().size());
    });
    const double raw = best([&] {
        db::Query q(data->Conexao, u"SELECT BALCO, ORIG, SUM(VATO3) FROM CADPAT GROUP BY BALCO, ORIG"_s);
        q.execute();
        while (q.next())
            for (int c = 0; c < q.columnCount(); ++c)
                (void)q.value(c);
    });
    std::printf("%.3f %.3f %d %d\n", totals, raw, rows, pages);
    return 0;
}

// All fields stay zero when a child's output has fewer than four tokens.
struct Result
{
    int pages = 0;
    double seconds = 0, cpu = 0;
    long peak = 0;
};

// Waits with no time limit. stdout and stderr are joined and split on whitespace, so a tool that
// reports on stderr can also be parsed.
QStringList run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(args.join(u' ')), p.readAllStandardError().constData());
    return QString::fromLatin1(p.readAllStandardOutput() + p.readAllStandardError())
        .split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
}

Result child(const QString &mode, const QString &dir, const QString &file)
{
    // Reruns this same executable with a mode flag, so that the peak memory measured is that
    // child's own.
    const QStringList parts = run(QCoreApplication::applicationFilePath(), {mode, dir, file});
    if (parts.size() < 4)
        return {};
    return {parts[0].toInt(), parts[1].toDouble(), parts[2].toDouble(), parts[3].toLong()};
}

/// The program folder of a generated register of @p assets assets.
QString registerOf(int assets)
{
    const QString base = qEnvironmentVariable("BENCH_LISTS_DIR", u"/tmp"_s);
    const QString dir = base + u"/bench_lists_%1/"_s.arg(assets);
    // A register counts as generated once its ARQ2026/KEDO2026.FDB exists. Otherwise the admin
    // create-year command builds it.
    if (!QFile::exists(dir + u"ARQ2026/KEDO2026.FDB"_s)) {
        std::printf("generating %d assets...\n", assets);
        std::fflush(stdout);
        QDir().mkpath(dir);
        QElapsedTimer t;
        t.start();
        run(QStringLiteral(ADMIN_PATH), {u"create-year"_s, dir, u"2026"_s, u"--assets"_s, QString::number(assets)});
        std::printf("generated in %.1f s\n", t.elapsed() / 1000.0);
    }
    // Kedo.ini is rewritten on every call with year 2026, an empty server and this folder as the
    // database path.
    QFile kedo(dir + u"Kedo.ini"_s);
    if (kedo.open(QIODevice::WriteOnly))
        kedo.write(("[KEDO]\r\nAno=2026\r\nServidor=\r\nCaminho_Base_Dados=" + QFile::encodeName(dir) + "\r\n"));
    return dir;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Child modes are chosen by exact argument count. Anything else runs the comparison, with the
    // first argument taken as the asset count.
    if (args.size() == 4 && args[1] == u"--engine"_s)
        return engineRun(args[2], args[3]);
    if (args.size() == 4 && args[1] == u"--bare"_s)
        return bareRun(args[2], args[3]);
    if (args.size() == 3 && args[1] == u"--totals"_s)
        return totalsRun(args[2]);

    const int assets = args.size() > 1 ? args[1].toInt() : 200000;
    std::printf("%10s %8s %8s %10s %14s %10s\n", "run", "assets", "pages", "pages/s", "pages/cpu-s", "peak MB");
    Result lastEngine, lastBare;
    long smallPeak = 0;
    // Runs at min(50,000, ASSETS) and at ASSETS. With 30,000 assets, for example, the same
    // register is measured twice.
    for (int n : {std::min(50000, assets), assets}) {
        const QString dir = registerOf(n);
        const QString out = dir + u"bench.pdf"_s;
        const Result e = child(u"--engine"_s, dir, out);
        const Result b = child(u"--bare"_s, dir, out);
        for (const auto &[name, r] : {std::pair{"engine", e}, std::pair{"bare", b}})
            std::printf("%10s %8d %8d %10.1f %14.1f %10.1f\n", name, n, r.pages, r.pages / r.seconds, r.pages / r.cpu,
                        r.peak / 1024.0);
        // The first iteration's engine peak is the 50,000-asset reference used for the final
        // ratio.
        if (smallPeak == 0)
            smallPeak = e.peak;
        lastEngine = e;
        lastBare = b;

        // the whole command, as a clerk's script would run it
        const QStringList timed = run(u"/usr/bin/time"_s,
                                      {u"-f"_s, u"%e %M"_s, QStringLiteral(ADMIN_PATH), u"print"_s, u"list"_s,
                                       u"--config"_s, dir, u"--pdf"_s, out});
        if (timed.size() >= 2)
            std::printf("print list, %d assets: %s s, peak %.1f MB\n", n, qPrintable(timed[timed.size() - 2]),
                        timed.last().toDouble() / 1024.0);
        const QStringList totals = run(QCoreApplication::applicationFilePath(), {u"--totals"_s, dir});
        // The ratio divides the totals time (token 0) by the raw select time (token 1).
        if (totals.size() >= 4)
            std::printf("annual totals, %d assets: %s s (%s rows, %s pages) against the raw grouped select %s s: "
                        "%.2f x\n",
                        n, qPrintable(totals[0]), qPrintable(totals[2]), qPrintable(totals[3]), qPrintable(totals[1]),
                        totals[0].toDouble() / totals[1].toDouble());
        QFile::remove(out);
    }
    // Both throughput ratios use only the last, largest size's results.
    std::printf("engine / bare throughput at %d assets: %.2f (wall clock), %.2f (processor time)\n", assets,
                (lastEngine.pages / lastEngine.seconds) / (lastBare.pages / lastBare.seconds),
                (lastEngine.pages / lastEngine.cpu) / (lastBare.pages / lastBare.cpu));
    std::printf("engine peak at %d against 50,000 assets: %.2f x\n", assets, double(lastEngine.peak) / smallPeak);
    return 0;
}

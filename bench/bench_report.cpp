// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The report engine against a bare QPdfWriter program: a list-like layout
// (page header with title, date and "Página x de y", column captions, 40
// detail rows a page, a page footer with the running total) to PDF, rows
// computed on the fly. Each run is a process of its own, so that its peak
// memory (VmHWM) is its own.
//
//   bench_report [ROWS]              both runs at ROWS (default 100000) and at a quarter of it
//   bench_report --engine ROWS FILE  one engine run; prints "pages seconds cpu-seconds peak-kB"
//   bench_report --bare ROWS FILE    one bare-writer run; same output
#include "BenchClock.h"
#include "report/Output.h"
#include "report/PrinterFonts.h"
#include "report/Report.h"
#include "report/RowSource.h"
#include "text/Formats.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

using namespace Qt::StringLiterals;

using namespace report;

namespace {

// Forty detail rows fill the letter page's body: 279.4 mm minus two 6.35 mm margins is 266.7 mm,
// less the 22 mm header and 8 mm footer leaves 236.7 mm, and 40 × 5.9 mm is 236 mm.
constexpr int kRowsPerPage = 40;
constexpr double kDetail = 5.9; // mm: 40 rows in the body
constexpr double kHeader = 22.0;
constexpr double kFooter = 8.0;
constexpr double kMargin = 6.35;
const QString kMoney = u"#,0.00;-#,0.00"_s;
const Font kBody{u"Roman 20cpi"_s, 8};
const Font kTitle{u"Draft 10cpi"_s, 12, true};

// the rows: a function of the row number, nothing kept
QString chapa(qint64 r)
{
    // The row number plus one, padded with zeros to six digits: row 0 gives "000001", row 122
    // gives "000123".
    return u"%1"_s.arg(r + 1, 6, 10, QLatin1Char('0'));
}
QString natur(qint64 r)
{
    // Cycles through twelve groups, "001" to "012", so row 12 is back at "001".
    return u"%1"_s.arg(r % 12 + 1, 3, 10, QLatin1Char('0'));
}
QString discr(qint64 r)
{
    // The description repeats every 977 rows, so its text width varies without any stored data.
    return u"MESA DE ESCRITÓRIO EM MADEIRA COM TRÊS GAVETAS MODELO %1"_s.arg(r % 977);
}
QDate datae(qint64 r)
{
    // Acquisition dates repeat every 1800 days, counting from 2020-01-01.
    return QDate(2020, 1, 1).addDays(r % 1800);
}
double vato3(qint64 r)
{
    // (r * 37) % 100000 runs from 0 to 99999, so values fall between 100.00 and 1099.99; row 1
    // gives 100.37.
    return 100.0 + (r * 37 % 100000) / 100.0;
}

// Field and Calc elements take @p t as the source they read, and every other kind shows it as
// literal text; all share a height of 3.5.
Element text(ElementKind k, const QString &name, const QString &t, double left, double top, double width,
             const Font &font = kBody, Align align = Align::Left)
{
    Element e;
    e.kind = k;
    e.name = name;
    e.left = left;
    e.top = top;
    e.width = width;
    e.height = 3.5;
    e.font = font;
    e.align = align;
    if (k == ElementKind::Field || k == ElementKind::Calc)
        e.field = t;
    else
        e.text = t;
    return e;
}

Layout listLayout()
{
    Layout l;
    l.name = u"lista"_s;
    // All four margins are kMargin, which is the same offset the bare run adds by hand to every
    // coordinate.
    l.page.marginLeft = l.page.marginTop = l.page.marginRight = l.page.marginBottom = kMargin;
    l.pageHeader.height = kHeader;
    auto &h = l.pageHeader.elements;
    h.push_back(
        text(ElementKind::Label, u"lblTitulo"_s, u"Relação de Bens Patrimoniais"_s, 40, 2, 120, kTitle, Align::Center));
    // The date element has no text of its own; its content comes from the PrintDate variable.
    Element date = text(ElementKind::SystemVariable, u"sysData"_s, QString(), 150, 2, 53, kBody, Align::Right);
    date.variable = SystemVariable::PrintDate;
    h.push_back(date);
    Element page =
        text(ElementKind::SystemVariable, u"sysPagina"_s, u"Página %1 de %2"_s, 150, 7, 53, kBody, Align::Right);
    page.variable = SystemVariable::PageOfPages;
    h.push_back(page);
    h.push_back(text(ElementKind::Label, u"capChapa"_s, u"Grupo/Chapa"_s, 0, 15, 20));
    h.push_back(text(ElementKind::Label, u"capDescr"_s, u"Descrição"_s, 22, 15, 100));
    h.push_back(text(ElementKind::Label, u"capData"_s, u"Aquisição"_s, 125, 15, 20));
    h.push_back(text(ElementKind::Label, u"capValor"_s, u"Valor Atualizado"_s, 160, 15, 43, kBody, Align::Right));
    // The rule sits 20 mm down and spans 203 mm, the same line the bare run draws from kMargin to
    // kMargin + 203.
    Element rule;
    rule.kind = ElementKind::Line;
    rule.name = u"linCab"_s;
    rule.top = 20;
    rule.width = 203;
    h.push_back(rule);
    l.detail.height = kDetail;
    auto &d = l.detail.elements;
    // The bare run prints the same natur + "/" + chapa text in this column.
    d.push_back(text(ElementKind::Field, u"txtChapa"_s, u"{NATUR}/{CHAPA}"_s, 0, 1, 20));
    d.push_back(text(ElementKind::Field, u"txtDescr"_s, u"DISCR"_s, 22, 1, 100));
    d.push_back(text(ElementKind::Field, u"txtData"_s, u"DATAE"_s, 125, 1, 20));
    Element value = text(ElementKind::Field, u"txtValor"_s, u"VATO3"_s, 160, 1, 43, kBody, Align::Right);
    value.format = kMoney;
    d.push_back(value);
    l.pageFooter.height = kFooter;
    Element total = text(ElementKind::Calc, u"calcTotal"_s, u"VATO3"_s, 160, 1, 43, kBody, Align::Right);
    total.format = kMoney;
    // Report scope keeps the sum going across pages, matching the bare run's running total, which
    // is never reset.
    total.scope = CalcScope::Report;
    l.pageFooter.elements.push_back(text(ElementKind::Label, u"lblTotal"_s, u"Total até esta página:"_s, 100, 1, 55));
    l.pageFooter.elements.push_back(total);
    return l;
}

int engineRun(qint64 rows, const QString &file)
{
    // The column indices follow this name list; the default case handles index 4, VATO3.
    GeneratedRowSource source({u"NATUR"_s, u"CHAPA"_s, u"DISCR"_s, u"DATAE"_s, u"VATO3"_s}, rows,
                              [](qint64 r, int c) -> QVariant {
                                  switch (c) {
                                  case 0:
                                      return natur(r);
                                  case 1:
                                      return chapa(r);
                                  case 2:
                                      return discr(r);
                                  case 3:
                                      return datae(r);
                                  default:
                                      return vato3(r);
                                  }
                              });
    Report report(listLayout());
    report.setSource(&source);
    QElapsedTimer t;
    t.start();
    // Timing starts after the layout and source are built, so it measures only writePdf.
    const double cpu0 = cpuSeconds();
    QString why;
    if (!writePdf(report, file, &why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    // Prints "pages seconds cpu-seconds peak-kB" on one line, the four fields child() splits.
    std::printf("%d %.3f %.3f %ld\n", report.pageCount(), t.elapsed() / 1000.0, cpuSeconds() - cpu0, peakKb());
    return 0;
}

int bareRun(qint64 rows, const QString &file)
{
    QElapsedTimer t;
    t.start();
    const double cpu0 = cpuSeconds();
    QPdfWriter writer(file);
    writer.setResolution(static_cast<int>(kLayoutDpi));
    // Zero page margins, so every position comes only from the kMargin added inside left() and
    // right().
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&writer);
    const QFont body = PrinterFonts::qfont(kBody), title = PrinterFonts::qfont(kTitle);
    const QFontMetricsF bm(body), tm(title);
    const auto u = [](double mm) { return mmToUnits(mm); };
    // Adding the ascent turns y, the top of the text as in an element's top, into the baseline
    // that drawText expects.
    const auto left = [&](double x, double y, const QString &s, const QFontMetricsF &m) {
        p.drawText(QPointF(u(kMargin + x), u(kMargin + y) + m.ascent()), s);
    };
    // x is the right edge. Subtracting the advance right-aligns the text, so 203 matches elements
    // at left 150 with width 53, or at left 160 with width 43.
    const auto right = [&](double x, double y, const QString &s, const QFontMetricsF &m) {
        p.drawText(QPointF(u(kMargin + x) - m.horizontalAdvance(s), u(kMargin + y) + m.ascent()), s);
    };
    // This rounds up: 100000 rows give 2500 pages, and 100001 give 2501.
    const int pages = static_cast<int>((rows + kRowsPerPage - 1) / kRowsPerPage);
    const QString today = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    double running = 0;
    for (int page = 0; page < pages; ++page) {
        if (page)
            writer.newPage();
        p.setFont(title);
        const QString t1 = u"Relação de Bens Patrimoniais"_s;
        // Centres the title in the 120 mm box that starts at 40 mm, the area of the centred title
        // label.
        p.drawText(QPointF(u(kMargin + 40) + (u(120) - tm.horizontalAdvance(t1)) / 2, u(kMargin + 2) + tm.ascent()),
                   t1);
        p.setFont(body);
        right(203, 2, today, bm);
        right(203, 7, u"Página %1 de %2"_s.arg(page + 1).arg(pages), bm);
        left(0, 15, u"Grupo/Chapa"_s, bm);
        left(22, 15, u"Descrição"_s, bm);
        left(125, 15, u"Aquisição"_s, bm);
        right(203, 15, u"Valor Atualizado"_s, bm);
        p.drawLine(QPointF(u(kMargin), u(kMargin + 20)), QPointF(u(kMargin + 203), u(kMargin + 20)));
        // Page p holds rows 40p to 40p + 39, and the last page is cut short at rows; page 2 covers
        // rows 80 to 119.
        for (qint64 r = qint64(page) * kRowsPerPage; r < std::min(rows, qint64(page + 1) * kRowsPerPage); ++r) {
            // Row 41 is second on its page: 22 + 1 × 5.9 + 1 = 28.9 mm. The +1 matches the detail
            // elements' top of 1.
            const double y = kHeader + (r % kRowsPerPage) * kDetail + 1;
            left(0, y, natur(r) + u'/' + chapa(r), bm);
            left(22, y, discr(r), bm);
            left(125, y, datae(r).toString(u"dd/MM/yyyy"_s), bm);
            right(203, y, formats::formatFloat(vato3(r), kMoney), bm);
            running += vato3(r);
        }
        // 279.4 − 12.7 − 8 + 1 = 259.7 mm: the footer band at the bottom of the printable height,
        // plus the element's top of 1.
        const double fy = 279.4 - 2 * kMargin - kFooter + 1;
        left(100, fy, u"Total até esta página:"_s, bm);
        right(203, fy, formats::formatFloat(running, kMoney), bm);
    }
    p.end();
    std::printf("%d %.3f %.3f %ld\n", pages, t.elapsed() / 1000.0, cpuSeconds() - cpu0, peakKb());
    return 0;
}

// Every field stays zero when a child's output cannot be parsed.
struct Result
{
    int pages = 0;
    double seconds = 0; ///< wall clock
    double cpu = 0;     ///< processor time
    long peak = 0;
};

Result child(const QString &mode, qint64 rows, const QString &file)
{
    QProcess p;
    // Each run is a fresh process, so peakKb reports that run's peak alone.
    p.start(QCoreApplication::applicationFilePath(), {mode, QString::number(rows), file});
    // No timeout: this waits as long as the run takes.
    p.waitForFinished(-1);
    const QStringList parts = QString::fromLatin1(p.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(mode), p.readAllStandardError().constData());
        return {};
    }
    // trimmed() drops the newline that follows the last field.
    return {parts[0].toInt(), parts[1].toDouble(), parts[2].toDouble(), parts[3].trimmed().toLong()};
}

} // namespace

int main(int argc, char **argv)
{
    // An offscreen platform lets the painter and fonts work without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Child modes are handled before anything else, so a child never starts runs of its own.
    if (args.size() == 4 && args[1] == u"--engine"_s)
        return engineRun(args[2].toLongLong(), args[3]);
    if (args.size() == 4 && args[1] == u"--bare"_s)
        return bareRun(args[2].toLongLong(), args[3]);

    const qint64 rows = args.size() > 1 ? args[1].toLongLong() : 100000;
    QTemporaryDir dir;
    std::printf("%10s %8s %8s %10s %14s %10s\n", "run", "rows", "pages", "pages/s", "pages/cpu-s", "peak MB");
    Result engineFull;
    Result bareFull;
    // The quarter size runs first, so engineFull and bareFull end up holding the full-size
    // results; 100000 rows gives 25000, then 100000.
    for (qint64 n : {rows / 4, rows}) {
        const Result e = child(u"--engine"_s, n, dir.filePath(u"engine.pdf"_s));
        const Result b = child(u"--bare"_s, n, dir.filePath(u"bare.pdf"_s));
        // peak is in kB, so dividing by 1024 prints MB.
        for (const auto &[name, r] : {std::pair{"engine", e}, std::pair{"bare", b}})
            std::printf("%10s %8lld %8d %10.1f %14.1f %10.1f\n", name, static_cast<long long>(n), r.pages,
                        r.pages / r.seconds, r.pages / r.cpu, r.peak / 1024.0);
        engineFull = e;
        bareFull = b;
    }
    // A ratio above 1 means the engine produced more pages per second than the bare writer.
    std::printf("engine / bare throughput at %lld rows: %.2f (wall clock), %.2f (processor time)\n",
                static_cast<long long>(rows),
                (engineFull.pages / engineFull.seconds) / (bareFull.pages / bareFull.seconds),
                (engineFull.pages / engineFull.cpu) / (bareFull.pages / bareFull.cpu));
    return 0;
}

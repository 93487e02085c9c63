// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// Straight-line schedules against hand-computed ones; the table's values as typed.
#include "Schedule.h"
#include "UsefulLife.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace depreciation;

namespace {

// Dereferences the parse result without checking it, so every literal passed here must be one the
// Log convention accepts.
Decimal money(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text), Decimal::Convention::Log);
}

QDate day(int y, int m, int d)
{
    return QDate(y, m, d);
}

/// "75.00*12 142.84": the amounts in order, with repetitions.
QStringList expand(const QString &compact)
{
    // Example: "75.00*12 142.84" gives twelve "75.00" followed by one "142.84". An empty string
    // splits into nothing and gives an empty list, which is what a row with no schedule compares
    // against.
    QStringList out;
    for (const QString &part : compact.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList p = part.split(u'*');
        // A part without '*' counts once. A count that toInt cannot read becomes 0 and adds
        // nothing.
        for (int i = 0; i < (p.size() > 1 ? p[1].toInt() : 1); ++i)
            out.append(p[0]);
    }
    return out;
}

} // namespace

class TestSchedule : public QObject
{
    Q_OBJECT

private slots:
    void schedules_data();
    void schedules();
    void entryForOneMonth();
    void months();
    void typedValues_data();
    void typedValues();
};

// Each row gives the facts and life of an asset, then the expected schedule as a compact amount
// list that expand() unfolds.
void TestSchedule::schedules_data()
{
    QTest::addColumn<AssetFacts>("asset");
    QTest::addColumn<Life>("life");
    QTest::addColumn<QString>("first");     // first month depreciated
    QTest::addColumn<QString>("amounts");   // every amount, in order
    QTest::addColumn<QString>("lastAccum"); // accumulated after the last month
    QTest::addColumn<QString>("lastNet");   // book value after the last month

    // 1000.00 less a residual of 10 leaves 900.00, and 900.00 over 12 months is 75.00 a month,
    // ending at a net of 100.00.
    const Life year10{12, money("10"), false};
    // Acquired in January, so the first month depreciated is February: a schedule starts the month
    // after acquisition.
    QTest::newRow("straight line to the residual") << AssetFacts{day(2025, 1, 10), money("1000.00"), {}, {}} << year10
                                                   << u"02/2025"_s << u"75.00*12"_s << u"900.00"_s << u"100.00"_s;
    // 1000.00 / 7 = 142.857…, rounded to 142.86. Six of those make 857.16, so the seventh month
    // takes the remaining 142.84 and the total reaches the base exactly.
    QTest::newRow("last month absorbs the rounding")
        << AssetFacts{day(2025, 1, 10), money("1000.00"), {}, {}} << Life{7, {}, false} << u"02/2025"_s
        << u"142.86*6 142.84"_s << u"1000.00"_s << u"0.00"_s;
    // This row and the next differ only in the day of acquisition and expect the same schedule, so
    // the day within the month has no effect.
    QTest::newRow("acquired on the last day of the month")
        << AssetFacts{day(2025, 3, 31), money("1200.00"), {}, {}} << Life{12, {}, false} << u"04/2025"_s
        << u"100.00*12"_s << u"1200.00"_s << u"0.00"_s;
    QTest::newRow("acquired on the first day of the month")
        << AssetFacts{day(2025, 3, 1), money("1200.00"), {}, {}} << Life{12, {}, false} << u"04/2025"_s
        << u"100.00*12"_s << u"1200.00"_s << u"0.00"_s;
    // The write-off on 20 May still gets May's amount. February to May is four months at 100.00,
    // so 400.00 is accumulated and 800.00 is left.
    QTest::newRow("written off mid-life: its month is the last")
        << AssetFacts{day(2025, 1, 15), money("1200.00"), day(2025, 5, 20), {}} << Life{12, {}, false} << u"02/2025"_s
        << u"100.00*4"_s << u"400.00"_s << u"800.00"_s;
    // 3 months at 100 on 1200; from May 1800 over the 9 months left, from zero again
    QTest::newRow("revalued up mid-life")
        << AssetFacts{day(2025, 1, 15), money("1200.00"), {}, {{day(2025, 4, 10), money("1800.00")}}}
        << Life{12, {}, false} << u"02/2025"_s << u"100.00*3 200.00*9"_s << u"1800.00"_s << u"0.00"_s;
    // 2 months at 90 (base 900); from April 500 less 10 % over 8 months
    QTest::newRow("revalued down mid-life, with residual")
        << AssetFacts{day(2025, 1, 5), money("1000.00"), {}, {{day(2025, 3, 20), money("500.00")}}}
        << Life{10, money("10"), false} << u"02/2025"_s << u"90.00*2 56.25*8"_s << u"450.00"_s << u"50.00"_s;
    // 333.33 over 8 months: 41.67 seven times, 41.64 last
    QTest::newRow("revalued down, the rounding absorbed again")
        << AssetFacts{day(2025, 1, 5), money("1000.00"), {}, {{day(2025, 3, 20), money("333.33")}}}
        << Life{10, {}, false} << u"02/2025"_s << u"100.00*2 41.67*7 41.64"_s << u"333.33"_s << u"0.00"_s;
    // The March revaluation to 800.00 replaces the one to 5000.00 earlier that month. From April,
    // 800.00 over the 8 months left is 100.00 again, split out in the list to show that a new base
    // begins.
    QTest::newRow("two revaluations in one month: the latest decides")
        << AssetFacts{day(2025, 1, 5),
                      money("1000.00"),
                      {},
                      {{day(2025, 3, 2), money("5000.00")}, {day(2025, 3, 20), money("800.00")}}}
        << Life{10, {}, false} << u"02/2025"_s << u"100.00*2 100.00*8"_s << u"800.00"_s << u"0.00"_s;
    // A revaluation inside the month of acquisition comes before any depreciation, so the base is
    // 600.00 and 600.00 / 6 = 100.00.
    QTest::newRow("revalued in the month of acquisition: the revalued value is the base")
        << AssetFacts{day(2025, 1, 5), money("1000.00"), {}, {{day(2025, 1, 25), money("600.00")}}}
        << Life{6, {}, false} << u"02/2025"_s << u"100.00*6"_s << u"600.00"_s << u"0.00"_s;
    // 0.05 over 10 months is 0.005 a month, which rounds up to 0.01. Five months reach 0.05 and
    // the schedule stops there, with five entries rather than ten.
    QTest::newRow("cents rounded up stop at the residual")
        << AssetFacts{day(2025, 1, 5), money("0.05"), {}, {}} << Life{10, {}, false} << u"02/2025"_s << u"0.01*5"_s
        << u"0.05"_s << u"0.00"_s;
    // A residual of 100 leaves nothing to depreciate, so no entries are expected. Null strings in
    // the later columns are never read, because schedules() returns on an empty list.
    QTest::newRow("fully residual: nothing to depreciate")
        << AssetFacts{day(2025, 1, 5), money("1000.00"), {}, {}} << Life{10, money("100"), false} << QString()
        << QString() << QString() << QString();
    // The third field of Life set to true gives no schedule, even with 0 months.
    QTest::newRow("not depreciated") << AssetFacts{day(2025, 1, 5), money("1000.00"), {}, {}} << Life{0, {}, true}
                                     << QString() << QString() << QString() << QString();
    // The write-off falls in the month of acquisition, before the first month a schedule would
    // use.
    QTest::newRow("written off in the month of acquisition")
        << AssetFacts{day(2025, 1, 5), money("1000.00"), day(2025, 1, 30), {}} << Life{10, {}, false} << QString()
        << QString() << QString() << QString();
    // The six months run from February to July, so a December revaluation falls after the life and
    // changes nothing.
    QTest::newRow("revalued after the life ended: nothing more")
        << AssetFacts{day(2025, 1, 5), money("600.00"), {}, {{day(2025, 12, 1), money("900.00")}}} << Life{6, {}, false}
        << u"02/2025"_s << u"100.00*6"_s << u"600.00"_s << u"0.00"_s;
}

void TestSchedule::schedules()
{
    QFETCH(AssetFacts, asset);
    QFETCH(Life, life);
    QFETCH(QString, first);
    QFETCH(QString, amounts);
    QFETCH(QString, lastAccum);
    QFETCH(QString, lastNet);

    // The December 2030 horizon lies beyond every row's life, so each schedule ends by its own
    // life or write-off and not by this cutoff.
    const QList<Entry> entries = schedule(asset, life, monthOf(day(2030, 12, 1)));
    QStringList got;
    for (const Entry &e : entries)
        got.append(e.amount.toString(Decimal::Convention::Log, 2));
    QCOMPARE(got, expand(amounts));
    // Rows with no entries have null strings for the remaining columns, so there is nothing
    // further to check.
    if (entries.isEmpty())
        return;
    QCOMPARE(monthText(entries.first().month), first);
    QCOMPARE(entries.last().accumulated.toString(Decimal::Convention::Log, 2), lastAccum);
    QCOMPARE(entries.last().net.toString(Decimal::Convention::Log, 2), lastNet);

    // months follow one another; each base's amounts sum exactly to its
    // depreciable amount, and every row's book value is its gross less its accumulation
    Decimal sum;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        if (i > 0)
            QCOMPARE(e.month, entries[i - 1].month + 1);
        // A change in gross or base marks a revaluation. From that row the accumulation restarts
        // from zero, so the running sum is reset.
        const bool newBase = i == 0 || e.gross != entries[i - 1].gross || e.base != entries[i - 1].base;
        if (newBase)
            sum = Decimal();
        sum += e.amount;
        QCOMPARE(e.accumulated, sum);
        QCOMPARE(e.net, e.gross - e.accumulated);
        const bool lastOfBase =
            i + 1 == entries.size() || entries[i + 1].gross != e.gross || entries[i + 1].base != e.base;
        // A written-off asset stops in its write-off month short of its base. For example 400.00
        // of 1200.00, so the sum check is skipped for it.
        const bool cutShort = asset.writtenOff && e.month == monthOf(*asset.writtenOff);
        // Only the final run is checked to reach its base. Earlier runs are cut off by a
        // revaluation, such as 300.00 of a 1200.00 base.
        if (lastOfBase && !cutShort && i + 1 == entries.size())
            QCOMPARE(sum, e.base);
    }
}

// The April revaluation to 1800.00 takes effect in May. May is the first month of the new base:
// 1800.00 over the 9 months left is 200.00, with accumulation restarted and a net of 1600.00.
void TestSchedule::entryForOneMonth()
{
    const AssetFacts asset{day(2025, 1, 15), money("1200.00"), {}, {{day(2025, 4, 10), money("1800.00")}}};
    const Life life{12, {}, false};
    const std::optional<Entry> may = entryFor(asset, life, monthOf(day(2025, 5, 1)));
    QVERIFY(may);
    QCOMPARE(may->gross, money("1800.00"));
    QCOMPARE(may->base, money("1800.00"));
    QCOMPARE(may->amount, money("200.00"));
    QCOMPARE(may->accumulated, money("200.00"));
    QCOMPARE(may->net, money("1600.00"));
    QVERIFY(!entryFor(asset, life, monthOf(day(2025, 1, 1)))); // the month of acquisition
    // The life runs from February 2025 to January 2026, so February 2026 has no entry.
    QVERIFY(!entryFor(asset, life, monthOf(day(2026, 2, 1)))); // after the life
}

void TestSchedule::months()
{
    // A Month is the flat count year × 12 + (month − 1), so March 2026 is 2026 × 12 + 2. Both
    // "YYYY-MM" and "MM/YYYY" are read.
    QCOMPARE(parseMonth(u"2026-03"_s), std::optional<Month>(2026 * 12 + 2));
    QCOMPARE(parseMonth(u"03/2026"_s), std::optional<Month>(2026 * 12 + 2));
    // Rejected forms: a month outside 01–12, a one-digit month, an empty string and text.
    for (const QString &bad : {u"2026-13"_s, u"2026-3"_s, u"13/2026"_s, u""_s, u"março"_s, u"2026-00"_s})
        QVERIFY2(!parseMonth(bad), qPrintable(bad));
    QCOMPARE(firstDay(monthOf(day(2024, 2, 10))), day(2024, 2, 1));
    // 2024 is a leap year, so February ends on the 29th.
    QCOMPARE(lastDay(monthOf(day(2024, 2, 10))), day(2024, 2, 29));
    // Since a Month is a flat count, adding 1 to December 2026 crosses into January 2027.
    QCOMPARE(monthText(monthOf(day(2026, 12, 31)) + 1), u"01/2027"_s);
}

// A null refusal means both values must be accepted. Otherwise the refusal's exact text is
// expected. Every bad-residual row uses the same refusal text for any reason.
void TestSchedule::typedValues_data()
{
    QTest::addColumn<QString>("months");
    QTest::addColumn<QString>("residual");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("plain") << u"60"_s << u"10"_s << QString();
    QTest::newRow("comma residual") << u"120"_s << u"2,5"_s << QString();
    QTest::newRow("point residual") << u"120"_s << u"2.5%"_s << QString();
    QTest::newRow("blank residual") << u"12"_s << u""_s << QString();
    QTest::newRow("life 0") << u"0"_s << u"10"_s
                            << u"A vida útil deve ser um número inteiro de meses maior que zero."_s;
    QTest::newRow("life negative") << u"-5"_s << u"10"_s
                                   << u"A vida útil deve ser um número inteiro de meses maior que zero."_s;
    QTest::newRow("life text") << u"dez"_s << u"10"_s
                               << u"A vida útil deve ser um número inteiro de meses maior que zero."_s;
    QTest::newRow("residual above 100") << u"12"_s << u"100,01"_s << u"O valor residual deve estar entre 0 e 100%."_s;
    QTest::newRow("residual negative") << u"12"_s << u"-1"_s << u"O valor residual deve estar entre 0 e 100%."_s;
    QTest::newRow("residual three places") << u"12"_s << u"1,125"_s << u"O valor residual deve estar entre 0 e 100%."_s;
}

void TestSchedule::typedValues()
{
    QFETCH(QString, months);
    QFETCH(QString, residual);
    QFETCH(QString, refusal);
    try {
        // A throw here skips readResidual. Rows with a bad life therefore pair it with a valid
        // residual, so the refusal comes from readMonths.
        readMonths(months);
        readResidual(residual);
        QVERIFY2(refusal.isEmpty(), "accepted");
    } catch (const Refused &r) {
        QCOMPARE(r.text(), refusal);
    }
}

QTEST_GUILESS_MAIN(TestSchedule)
#include "tst_schedule.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// Exact decimals: reading and writing both conventions, rounding, sums, and
// the round trip through the engine's NUMERIC and DOUBLE PRECISION columns.
#include "text/Decimal.h"

#include "ScratchDatabase.h"
#include "db/Query.h"

#include <QTest>

using namespace Qt::StringLiterals;
using R = Decimal::Rounding;
using C = Decimal::Convention;

namespace {

// Table values are written in the log convention: a dot for decimals and no grouping. A bad entry
// aborts the whole run through qFatal instead of showing up as a failing row.
Decimal dec(const char *logText)
{
    const auto d = Decimal::parse(QString::fromLatin1(logText), C::Log);
    if (!d)
        qFatal("bad decimal in the test table: %s", logText);
    return *d;
}

} // namespace

class TestDecimal : public QObject
{
    Q_OBJECT
private slots:
    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("convention");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("logText"); // what it reads as, in the log's convention
        // In the program convention a dot groups thousands in threes and a comma marks decimals.
        // "12.34" is refused because only two digits follow the dot, and "1234.56" is refused for
        // the same reason. The log convention accepts a dot for decimals and an optional sign, and
        // refuses commas.
        const int p = int(C::Program), l = int(C::Log);
        QTest::newRow("program grouped") << u"1.234,56"_s << p << true << u"1234.56"_s;
        QTest::newRow("program plain") << u"1234,56"_s << p << true << u"1234.56"_s;
        QTest::newRow("program negative below one") << u"-0,5"_s << p << true << u"-0.5"_s;
        QTest::newRow("program integer") << u"12"_s << p << true << u"12"_s;
        QTest::newRow("program millions") << u" 1.234.567,891 "_s << p << true << u"1234567.891"_s;
        QTest::newRow("program only decimals") << u",25"_s << p << true << u"0.25"_s;
        // The scale is kept as typed, so "10,50" reads as 10.50 and not 10.5.
        QTest::newRow("program keeps trailing zeros") << u"10,50"_s << p << true << u"10.50"_s;
        QTest::newRow("program bad grouping") << u"12.34"_s << p << false << QString();
        QTest::newRow("program log text refused") << u"1234.56"_s << p << false << QString();
        QTest::newRow("program letters") << u"12a"_s << p << false << QString();
        QTest::newRow("program sign alone") << u"-"_s << p << false << QString();
        QTest::newRow("log plain") << u"1234.56"_s << l << true << u"1234.56"_s;
        QTest::newRow("log negative") << u"-0.105"_s << l << true << u"-0.105"_s;
        QTest::newRow("log plus sign") << u"+7"_s << l << true << u"7"_s;
        QTest::newRow("log comma refused") << u"1234,56"_s << l << false << QString();
        QTest::newRow("log grouping refused") << u"1,234.56"_s << l << false << QString();
        QTest::newRow("log empty") << u"  "_s << l << false << QString();
        // The unscaled digits must fit in a signed 64-bit integer: 9223372036854775807 is accepted
        // and one more is refused.
        QTest::newRow("largest 64-bit integer") << u"9223372036854775807"_s << l << true << u"9223372036854775807"_s;
        QTest::newRow("beyond 64 bits") << u"9223372036854775808"_s << l << false << QString();
        // more decimals than 18 places: the digits beyond are rounded half to even
        QTest::newRow("too many decimals") << u"0.1234567890123456785"_s << l << true << u"0.123456789012345678"_s;
    }
    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(int, convention);
        QFETCH(bool, valid);
        QFETCH(QString, logText);
        const auto d = Decimal::parse(text, C(convention));
        QCOMPARE(d.has_value(), valid);
        // The comparison goes through log text so that the scale is checked along with the value.
        if (valid)
            QCOMPARE(d->toString(C::Log), logText);
    }

    void formatting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("log");
        // With -1 places the value keeps its own scale. Otherwise it rounds half away from zero,
        // so 2.675 becomes 2.68, -0.004 becomes 0.00 without a sign, and 999.995 becomes 1000.00,
        // which in program form gains a group dot: 1.000,00.
        QTest::newRow("thousands") << u"1234.56"_s << -1 << u"1.234,56"_s << u"1234.56"_s;
        QTest::newRow("millions, two places") << u"1234567.5"_s << 2 << u"1.234.567,50"_s << u"1234567.50"_s;
        QTest::newRow("below one") << u"0.05"_s << -1 << u"0,05"_s << u"0.05"_s;
        QTest::newRow("negative") << u"-1000"_s << 2 << u"-1.000,00"_s << u"-1000.00"_s;
        QTest::newRow("rounds half away to places") << u"2.675"_s << 2 << u"2,68"_s << u"2.68"_s;
        QTest::newRow("negative rounding to zero has no sign") << u"-0.004"_s << 2 << u"0,00"_s << u"0.00"_s;
        QTest::newRow("carry into a new group") << u"999.995"_s << 2 << u"1.000,00"_s << u"1000.00"_s;
        QTest::newRow("hundreds take no dot") << u"999"_s << 0 << u"999"_s << u"999"_s;
    }
    void formatting()
    {
        QFETCH(QString, value);
        QFETCH(int, places);
        QFETCH(QString, program);
        QFETCH(QString, log);
        const Decimal d = dec(value.toLatin1().constData());
        QCOMPARE(d.toString(C::Program, places), program);
        QCOMPARE(d.toString(C::Log, places), log);
    }

    void rounding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        // The three modes are compared on decimal digits, not binary ones. That is why 0.105 half
        // away gives 0.11 even though its nearest double lies below it.
        const int away = int(R::HalfAwayFromZero), even = int(R::HalfEven), cut = int(R::TowardZero);
        // the double nearest 0.105 is below it, so binary rounding gives 0.10
        QTest::newRow("0.105 half away") << u"0.105"_s << 2 << away << u"0.11"_s;
        QTest::newRow("-0.105 half away") << u"-0.105"_s << 2 << away << u"-0.11"_s;
        // Half even keeps the even last digit: 0.105 gives 0.10 because 0 is even, and 0.115 gives
        // 0.12 because 2 is even.
        QTest::newRow("0.105 half even") << u"0.105"_s << 2 << even << u"0.10"_s;
        QTest::newRow("0.115 half even") << u"0.115"_s << 2 << even << u"0.12"_s;
        // the double nearest 1234.5045 is above it, so binary rounding gives 1234.505
        QTest::newRow("1234.5045 half even") << u"1234.5045"_s << 3 << even << u"1234.504"_s;
        QTest::newRow("1234.5055 half even") << u"1234.5055"_s << 3 << even << u"1234.506"_s;
        QTest::newRow("1234.5045 half away") << u"1234.5045"_s << 3 << away << u"1234.505"_s;
        // The same rule applies to whole numbers and negatives: -2.5 goes to -2 and -3.5 goes to
        // -4.
        QTest::newRow("-2.5 half even") << u"-2.5"_s << 0 << even << u"-2"_s;
        QTest::newRow("-3.5 half even") << u"-3.5"_s << 0 << even << u"-4"_s;
        QTest::newRow("below half stays") << u"1.0049999"_s << 2 << away << u"1.00"_s;
        QTest::newRow("toward zero") << u"-1.999"_s << 2 << cut << u"-1.99"_s;
        QTest::newRow("more places pads") << u"1.5"_s << 3 << even << u"1.500"_s;
        // The carry runs through every nine: 9.9995 to three places becomes 10.000.
        QTest::newRow("carry through nines") << u"9.9995"_s << 3 << away << u"10.000"_s;
    }
    void rounding()
    {
        QFETCH(QString, value);
        QFETCH(int, places);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        const Decimal r = dec(value.toLatin1().constData()).rounded(places, R(mode));
        QCOMPARE(r.toString(C::Log), expected);
        // The result's scale always equals the places asked for, even when digits are padded: 1.5
        // at three places has scale 3.
        QCOMPARE(r.scale(), places);
    }

    void arithmetic()
    {
        // ten times 0.1 is one; a double accumulation gives 0.9999999999999999
        Decimal sum;
        double binary = 0;
        for (int i = 0; i < 10; ++i) {
            sum += dec("0.1");
            binary += 0.1;
        }
        // The double sum differs from 1.0, so the exact decimal result cannot be explained by the
        // literal 0.1 alone.
        QVERIFY(binary != 1.0);
        QCOMPARE(sum.toString(C::Log, 2), u"1.00"_s);
        // Equality compares values, not scale or text.
        QVERIFY(sum == Decimal::fromInt(1));
        QCOMPARE((dec("1234.56") - dec("1000")).toString(C::Log), u"234.56"_s);
        QCOMPARE((dec("0.1") + dec("0.2")).toString(C::Log), u"0.3"_s);
        QCOMPARE((dec("12.5") * dec("-0.03")).toString(C::Log), u"-0.375"_s);
        // divide rounds to the given places: 10/3 gives 3.33, -2/3 gives -0.67, and 1/8 = 0.125
        // under half even gives 0.12.
        QCOMPARE(Decimal::divide(dec("10"), dec("3"), 2).toString(C::Log), u"3.33"_s);
        QCOMPARE(Decimal::divide(dec("-2"), dec("3"), 2).toString(C::Log), u"-0.67"_s);
        QCOMPARE(Decimal::divide(dec("1"), dec("8"), 2, R::HalfEven).toString(C::Log), u"0.12"_s);
        QVERIFY(dec("1.5") == dec("1.50"));
        QVERIFY(dec("-0.01") < dec("0"));
        QVERIFY(dec("2") > dec("1.999999999999999999"));
        // Dividing by zero throws domain_error. Going past the 64-bit unscaled range on addition
        // throws overflow_error.
        QVERIFY_THROWS_EXCEPTION(std::domain_error, Decimal::divide(dec("1"), dec("0"), 2));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, dec("9223372036854775807") + dec("1"));
        // decimals give way before the integer part overflows
        const Decimal big = dec("922337203685477.5807") * dec("10");
        QCOMPARE(big.toString(C::Log), u"9223372036854775.807"_s);
        // normalized removes trailing zeros from the scale.
        QCOMPARE(dec("1.50").normalized().toString(C::Log), u"1.5"_s);
    }

    void fromDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("money") << 1234.56 << u"1234.56"_s;
        QTest::newRow("binary sum") << 0.1 + 0.2 << u"0.30000000000000004"_s;
        QTest::newRow("stored difference") << 1234.56 - 1000 << u"234.55999999999995"_s;
        QTest::newRow("integer") << 1e15 << u"1000000000000000"_s;
        QTest::newRow("small") << 1.5e-7 << u"0.00000015"_s;
        QTest::newRow("negative") << -0.105 << u"-0.105"_s;
        QTest::newRow("zero") << 0.0 << u"0"_s;
    }
    void fromDouble()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        const auto d = Decimal::fromDouble(value);
        QVERIFY(d);
        QCOMPARE(d->toString(C::Log), expected);
        QCOMPARE(d->toDouble(), value);
    }

    void outOfRange()
    {
        // NaN, infinity and 1e20, which is beyond the 64-bit range of about 9.22e18, give no
        // value. 1e-300 gives zero, and -9.2e18 still fits.
        QVERIFY(!Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()));
        QVERIFY(!Decimal::fromDouble(std::numeric_limits<double>::infinity()));
        QVERIFY(!Decimal::fromDouble(1e20));
        QVERIFY(Decimal::fromDouble(1e-300)->isZero()); // below the finest place
        QCOMPARE(Decimal::fromDouble(-9.2e18)->toString(C::Log), u"-9200000000000000000"_s);
        // fromVariant refuses a null variant and a date. It accepts integers, text and Decimal
        // values, and a Decimal keeps its scale, as 7.10 shows.
        QVERIFY(!Decimal::fromVariant(QVariant()));
        QVERIFY(!Decimal::fromVariant(QVariant(QDate(2026, 1, 1))));
        QCOMPARE(Decimal::fromVariant(QVariant(qlonglong(42)))->toString(C::Log), u"42"_s);
        QCOMPARE(Decimal::fromVariant(QVariant(u"-3.25"_s))->toString(C::Log), u"-3.25"_s);
        QCOMPARE(Decimal::fromVariant(QVariant::fromValue(dec("7.10")))->toString(C::Log), u"7.10"_s);
    }

    /// NUMERIC travels as a scaled integer both ways; DOUBLE PRECISION reads
    /// through its shortest text.
    void databaseRoundTrip()
    {
        // This slot uses its own database file and opens and closes the connection explicitly
        // instead of going through ScratchDatabase::connect.
        const ScratchDatabase scratch(u"decimal.fdb"_s);
        db::Connection c(u"Decimal"_s);
        c.params() = scratch.params();
        c.open();
        c.execute(u"CREATE TABLE T (ID INTEGER NOT NULL, N NUMERIC(18,2), D DOUBLE PRECISION, S NUMERIC(9,4))"_s);
        // Stored as NUMERIC(18,2), 92233720368547758.07 is the unscaled integer
        // 9223372036854775807, the largest that 64 bits hold.
        const QList<const char *> values = {"1234.56", "-0.01", "92233720368547758.07", "0", "0.10"};
        int id = 0;
        for (const char *text : values) {
            const Decimal v = dec(text);
            c.execute(u"INSERT INTO T (ID, N, D, S) VALUES (:ID, :N, :D, :S)"_s,
                      {{u"ID"_s, ++id},
                       {u"N"_s, QVariant::fromValue(v)},
                       {u"D"_s, v.toDouble()},
                       {u"S"_s, v < dec("10000") ? QVariant::fromValue(v) : QVariant()}});
        }
        db::Query q(c, u"SELECT ID, N, D, S FROM T ORDER BY ID"_s);
        q.execute();
        for (const char *text : values) {
            QVERIFY(q.next());
            const Decimal v = dec(text);
            // N always comes back at scale 2, so "0" reads as "0.00" and "0.10" stays "0.10".
            QCOMPARE(q.decimal(u"N"_s)->toString(C::Log), v.toString(C::Log, 2));
            if (v < dec("1000000000000")) // a double holds 15 significant digits
                QVERIFY(*q.decimal(u"D"_s) == v);
            if (v < dec("10000"))
                QCOMPARE(q.decimal(u"S"_s)->toString(C::Log), v.toString(C::Log, 4));
        }
        QVERIFY(!q.next());
        // an engine scale below the value's rounds half away from zero, as the engine does
        c.execute(u"UPDATE T SET N = :N WHERE ID = 1"_s, {{u"N"_s, QVariant::fromValue(dec("2.675"))}});
        db::Query one(c, u"SELECT N FROM T WHERE ID = 1"_s);
        one.execute();
        QVERIFY(one.next());
        // 2.675 sent to a column with two places is stored as 2.68.
        QCOMPARE(one.decimal(0)->toString(C::Log), u"2.68"_s);
        one.close();
        // Worked example: -2.675 times 100 is -267.5, and rounding half away from zero gives -268.
        QCOMPARE(dec("-2.675").toScaled(-2), qint64(-268));
        c.close();
    }
};

QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"

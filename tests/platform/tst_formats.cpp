// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// Number pictures, money and date reading, and edit masks.
#include "text/Formats.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace formats;

class TestFormats : public QObject
{
    Q_OBJECT
private slots:
    void pictures_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // In a picture, a comma turns on grouping, which is output as dots, and a dot marks
        // decimals, output as a comma. 0 is a required digit and # an optional one, so "0.00#"
        // shows a third decimal only when it is not zero: 1234.5678 becomes 1.234,568.
        const QString money = u"#,##0.00#"_s;
        // Sections are separated by semicolons: the first is for positive values, the second for
        // negative, and a third for zero.
        const QString report = u"#,0.00;-#,0.00"_s;
        QTest::newRow("money, two decimals kept") << 1234.5 << money << u"1.234,50"_s;
        QTest::newRow("money, third decimal when present") << 1234.5678 << money << u"1.234,568"_s;
        QTest::newRow("money, zero") << 0.0 << money << u"0,00"_s;
        QTest::newRow("money, below one") << 0.125 << money << u"0,125"_s;
        QTest::newRow("money, millions") << 1234567.0 << money << u"1.234.567,00"_s;
        QTest::newRow("money, negative") << -1234.5 << money << u"-1.234,50"_s;
        // 0.1255 is stored as 0.12549999..., its 15 digits read 0.125500...
        QTest::newRow("half away on the decimal digits") << 0.1255 << money << u"0,126"_s;
        // Rounding is half away from zero on the value's 15-digit reading, not on its binary form,
        // so 2.675 gives 2,68 and 1.005 gives 1,01.
        QTest::newRow("2.675 rounds up") << 2.675 << u"0.00"_s << u"2,68"_s;
        QTest::newRow("-2.675 rounds away from zero") << -2.675 << u"0.00"_s << u"-2,68"_s;
        QTest::newRow("1.005 rounds up") << 1.005 << u"0.00"_s << u"1,01"_s;
        // The carry can add a digit and a group: 999.995 becomes 1.000,00.
        QTest::newRow("carry into a new group") << 999.995 << u"#,##0.00"_s << u"1.000,00"_s;
        QTest::newRow("carry from all nines") << 99999.999 << u"#,0.00"_s << u"100.000,00"_s;
        QTest::newRow("no grouping without comma") << 1234567.891 << u"0.00"_s << u"1234567,89"_s;
        // Groups are three digits wide however many # the picture places before the comma.
        QTest::newRow("wide grouping picture") << 1234567.891 << u"###,##0.00"_s << u"1.234.567,89"_s;
        QTest::newRow("report positive") << 1234.5 << report << u"1.234,50"_s;
        QTest::newRow("report negative section") << -1234.5 << report << u"-1.234,50"_s;
        // A value that rounds to zero is written with no minus sign, whichever section is in play.
        QTest::newRow("negative rounding to zero has no sign") << -0.004 << report << u"0,00"_s;
        QTest::newRow("negative rounding to zero, one section") << -0.004 << u"0.00"_s << u"0,00"_s;
        // A negative section supplies its own marks, and the digits appear without a minus: -5
        // becomes (5,00).
        QTest::newRow("negative section with its own text") << -5.0 << u"0.00;(0.00)"_s << u"(5,00)"_s;
        QTest::newRow("zero section") << 0.0 << u"0.00;-0.00;'zero'"_s << u"zero"_s;
        QTest::newRow("literal prefix") << 12.5 << u"'R$ '#,##0.00"_s << u"R$ 12,50"_s;
        // Optional decimals that come out as zero are dropped along with the comma.
        QTest::newRow("optional decimals dropped") << 5.0 << u"0.##"_s << u"5"_s;
        // An integer picture also rounds half away from zero: 2.5 becomes 3.
        QTest::newRow("integer picture rounds") << 2.5 << u"0"_s << u"3"_s;
        QTest::newRow("leading zeros") << 7.0 << u"000"_s << u"007"_s;
        // 123456789012.34 has 14 significant digits, within the 15 that are read, so none are
        // lost.
        QTest::newRow("large value keeps its digits") << 123456789012.34 << money << u"123.456.789.012,34"_s;
    }
    void pictures()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(formatFloat(value, pattern), expected);
    }

    void editNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // editNumber writes a decimal comma, no grouping and the shortest digits, so 0.1 + 0.2
        // shows as 0,3.
        QTest::newRow("decimal comma, no grouping") << 1234.5 << u"1234,5"_s;
        QTest::newRow("integer") << 42.0 << u"42"_s;
        QTest::newRow("binary noise dropped") << 0.1 + 0.2 << u"0,3"_s;
        QTest::newRow("negative") << -0.75 << u"-0,75"_s;
    }
    void editNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(editNumber(value), expected);
        // what the edit shows reads back as the same value
        bool ok = false;
        // value_or(-999) makes a missing value fail. The expected number comes from the same text
        // with its comma turned into a dot.
        QCOMPARE(parseMoney(expected, &ok).value_or(-999), QString(expected).replace(u',', u'.').toDouble());
        QVERIFY(ok);
    }

    void money_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("hasValue");
        QTest::addColumn<double>("value");
        // Here a dot is only a grouping mark, so "1.234" is 1234 and "12.34" is refused. Blank
        // text is ok but has no value; invalid text is not ok and has no value.
        QTest::newRow("grouped") << u"1.234,56"_s << true << true << 1234.56;
        QTest::newRow("two groups") << u"1.234.567,8"_s << true << true << 1234567.8;
        QTest::newRow("plain") << u"1234,56"_s << true << true << 1234.56;
        QTest::newRow("negative below one") << u"-0,5"_s << true << true << -0.5;
        QTest::newRow("no integer part") << u",5"_s << true << true << 0.5;
        QTest::newRow("integer") << u" 12 "_s << true << true << 12.0;
        QTest::newRow("grouped integer") << u"1.234"_s << true << true << 1234.0;
        QTest::newRow("empty is no value") << u""_s << true << false << 0.0;
        QTest::newRow("blank is no value") << u"   "_s << true << false << 0.0;
        QTest::newRow("letters") << u"12a"_s << false << false << 0.0;
        QTest::newRow("bad grouping") << u"12.34"_s << false << false << 0.0;
        QTest::newRow("two commas") << u"1,2,3"_s << false << false << 0.0;
        QTest::newRow("sign alone") << u"-"_s << false << false << 0.0;
        QTest::newRow("comma alone") << u","_s << false << false << 0.0;
    }
    void money()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(bool, hasValue);
        QFETCH(double, value);
        // gotOk starts as the opposite of the expected flag, so a parser that never writes it
        // fails the check.
        bool gotOk = !ok;
        const std::optional<double> got = parseMoney(text, &gotOk);
        QCOMPARE(gotOk, ok);
        QCOMPARE(got.has_value(), hasValue);
        if (hasValue)
            QCOMPARE(*got, value);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDate>("date");
        // Dates are read as day/month/four-digit year. A blank mask, with spaces or underscores,
        // is ok and gives no date. A day or month that is out of range is refused and never rolled
        // over, and 1900 is not a leap year.
        QTest::newRow("plain") << u"15/08/2024"_s << true << QDate(2024, 8, 15);
        QTest::newRow("leap day of a leap year") << u"29/02/2024"_s << true << QDate(2024, 2, 29);
        QTest::newRow("leap day of 2000") << u"29/02/2000"_s << true << QDate(2000, 2, 29);
        // A leading space may stand in for the first digit of the day.
        QTest::newRow("optional digit left blank") << u" 1/02/2024"_s << true << QDate(2024, 2, 1);
        QTest::newRow("blank mask is no date") << u"  /  /    "_s << true << QDate();
        QTest::newRow("blank characters are no date") << u"__/__/____"_s << true << QDate();
        QTest::newRow("31 February is refused, not rolled over") << u"31/02/2024"_s << false << QDate();
        QTest::newRow("29 February of a common year") << u"29/02/2023"_s << false << QDate();
        QTest::newRow("29 February of 1900") << u"29/02/1900"_s << false << QDate();
        QTest::newRow("31 April") << u"31/04/2024"_s << false << QDate();
        QTest::newRow("month 13") << u"12/13/2024"_s << false << QDate();
        QTest::newRow("day 0") << u"00/01/2024"_s << false << QDate();
        QTest::newRow("two-digit year") << u"01/02/24"_s << false << QDate();
        QTest::newRow("year partly typed") << u"01/02/20  "_s << false << QDate();
        QTest::newRow("letters") << u"1a/01/2024"_s << false << QDate();
        QTest::newRow("other separator") << u"01-02-2024"_s << false << QDate();
        QTest::newRow("day missing") << u"  /02/2024"_s << false << QDate();
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QDate, date);
        bool gotOk = !ok;
        const std::optional<QDate> got = parseDate(text, &gotOk);
        QCOMPARE(gotOk, ok);
        QCOMPARE(got.value_or(QDate()), date);
        // Writing a valid date with formatDate and reading it back gives the same date.
        if (date.isValid())
            QCOMPARE(parseDate(formatDate(date)).value_or(QDate()), date);
    }

    void masks_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("inputMask");
        QTest::addColumn<bool>("saves");
        // The source mask takes the form picture;save flag;blank character. Its 9 (optional digit)
        // becomes Qt's 0 and its 0 (required digit) becomes Qt's 9, so "!99/99/0000" turns into
        // "00/00/9999". The leading ! adds nothing to the Qt mask.
        QTest::newRow("date, required year") << u"!99/99/0000;1;_"_s << u"00/00/9999;_"_s << true;
        QTest::newRow("date, optional year") << u"!99/99/9999;1;_"_s << u"00/00/0000;_"_s << true;
        QTest::newRow("code, no sections") << u"######"_s << u"######;_"_s << true;
        QTest::newRow("unit and sub-unit") << u"######-###"_s << u"######-###;_"_s << true;
        // L becomes Qt's A, the source 0 becomes 9, the blank * is kept, and the save flag 0 makes
        // savesLiterals false.
        QTest::newRow("literals not saved, letters, other blank") << u"LL-0;0;*"_s << u"AA-9;*"_s << false;
        // H means something in a Qt mask, so the literal H is escaped as \H. The source's escaped
        // 0 stays escaped.
        QTest::newRow("literal that means something to the edit") << u"0H\\0;1;_"_s << u"9\\H\\0;_"_s << true;
        // Source l becomes a and source a becomes n, while "<>" becomes "!", which turns case
        // conversion off in Qt.
        QTest::newRow("upper case then none") << u">ll<>a"_s << u">aa!n;_"_s << true;
        QTest::newRow("no mask") << u""_s << u""_s << true;
    }
    void masks()
    {
        QFETCH(QString, mask);
        QFETCH(QString, inputMask);
        QFETCH(bool, saves);
        const EditMask m = EditMask::parse(mask);
        QCOMPARE(m.inputMask(), inputMask);
        QCOMPARE(m.savesLiterals(), saves);
        QCOMPARE(m.isEmpty(), mask.isEmpty());
    }

    // The mask put on a real line edit: what is typed and what it is worth.
    void maskedTyping_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("blank");
        QTest::addColumn<bool>("complete");
        QTest::newRow("whole date") << u"!99/99/0000;1;_"_s << u"15082024"_s << u"15/08/2024"_s << false << true;
        QTest::newRow("nothing typed") << u"!99/99/0000;1;_"_s << u""_s << u"  /  /    "_s << true << false;
        QTest::newRow("year cut short") << u"!99/99/0000;1;_"_s << u"150820"_s << u"15/08/20  "_s << false << false;
        QTest::newRow("literals left out") << u"99/99/0000;0;_"_s << u"15082024"_s << u"15082024"_s << false << true;
        QTest::newRow("code with dash") << u"######-###"_s << u"000012001"_s << u"000012-001"_s << false << true;
    }
    void maskedTyping()
    {
        QFETCH(QString, mask);
        QFETCH(QString, typed);
        QFETCH(QString, value);
        QFETCH(bool, blank);
        QFETCH(bool, complete);
        const EditMask m = EditMask::parse(mask);
        QLineEdit edit;
        edit.setInputMask(m.inputMask());
        // The cursor is set to the start so the typed characters fill the mask from its first
        // position.
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, typed);
        // valueOf keeps the literals only when the save flag is 1. With flag 0 the date is saved
        // as "15082024".
        QCOMPARE(m.valueOf(edit.displayText()), value);
        QCOMPARE(m.isBlank(edit.displayText()), blank);
        QCOMPARE(m.isComplete(edit.displayText()), complete);
        // a saved value put back into the edit shows the same
        QLineEdit again;
        again.setInputMask(m.inputMask());
        // Putting the saved value back into a fresh edit with the same mask must reproduce the
        // typed display, including when the value has no literals.
        again.setText(value);
        QCOMPARE(again.displayText(), edit.displayText());
    }
};

// QTEST_MAIN is used here because the tests create QLineEdit widgets, which need a full
// application object.
QTEST_MAIN(TestFormats)
#include "tst_formats.moc"

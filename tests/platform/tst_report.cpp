// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The report engine on small in-memory row sets: pagination of groups,
// totals (ahead of their rows, per page, running), page numbers, growing
// memos and hooks. Reports are compared as page lists.
#include "PageListText.h"
#include "ReportFixtures.h"
#include "report/Report.h"
#include "report/PrinterFonts.h"
#include "report/RowSource.h"
#include "report/TextLayout.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTest>

using namespace report;
using fixture::calc;
using fixture::field;
using fixture::label;

Q_DECLARE_METATYPE(QList<QStringList>)

namespace {

double number(const QString &text)
{
    QString t = text;
    t.remove(u'.');
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        qWarning() << "not a number:" << text;
    return v;
}

/// Rows "G:H:ITEM" (or "G:ITEM") into columns G, H, ITEM, VALOR (VALOR = ITEM).
MemoryRowSource groupedRows(const QStringList &written)
{
    QList<QVariantList> rows;
    for (const QString &s : written) {
        const QStringList p = s.split(u':');
        const QString g = p.first();
        const QString h = p.size() == 3 ? p[1] : QString();
        rows.append({g, h, p.last(), p.last().toDouble()});
    }
    return MemoryRowSource({u"G"_qs, u"H"_qs, u"ITEM"_qs, u"VALOR"_qs}, rows);
}

Group group(const QString &name, const QString &fieldName, const QString &caption)
{
    Group g;
    g.name = name;
    g.field = fieldName;
    g.header = Band(BandKind::GroupHeader, name + u"Header"_qs);
    g.header.height = 10;
    g.header.elements.push_back(field(u"b"_qs + name, caption, 0, 0));
    g.footer = Band(BandKind::GroupFooter, name + u"Footer"_qs);
    return g;
}

/// Every text item of the body (not page header or footer) with its top, page by page.
struct Printed
{
    int page;
    double top;
    QString element;
    QString text;
};

std::vector<Printed> printed(const PageList &pages)
{
    std::vector<Printed> out;
    for (size_t p = 0; p < pages.size(); ++p)
        for (const PageItem &i : pages[p].items)
            out.push_back({static_cast<int>(p) + 1, i.rect.top(), i.element, i.text});
    return out;
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void groupPagination_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("newPage");
        QTest::addColumn<bool>("keepTogether");
        QTest::addColumn<bool>("reprintHeader");
        QTest::addColumn<QList<QStringList>>("expected");

        // six 10 mm slots per page; a group header takes one slot
        QTest::newRow("new page per group")
            << QStringList{u"A:1"_qs, u"A:2"_qs, u"B:3"_qs, u"C:4"_qs, u"C:5"_qs, u"C:6"_qs} << 1 << true << false << false
            << QList<QStringList>{{u"A"_qs, u"1"_qs, u"2"_qs}, {u"B"_qs, u"3"_qs}, {u"C"_qs, u"4"_qs, u"5"_qs, u"6"_qs}};
        QTest::newRow("kept together: moves whole to the next page")
            << QStringList{u"A:1"_qs, u"A:2"_qs, u"A:3"_qs, u"B:4"_qs, u"B:5"_qs, u"B:6"_qs} << 1 << false << true << false
            << QList<QStringList>{{u"A"_qs, u"1"_qs, u"2"_qs, u"3"_qs}, {u"B"_qs, u"4"_qs, u"5"_qs, u"6"_qs}};
        QTest::newRow("not kept together: split at the page end")
            << QStringList{u"A:1"_qs, u"A:2"_qs, u"A:3"_qs, u"B:4"_qs, u"B:5"_qs, u"B:6"_qs} << 1 << false << false << false
            << QList<QStringList>{{u"A"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"B"_qs, u"4"_qs}, {u"5"_qs, u"6"_qs}};
        QTest::newRow("kept together but longer than a page: flows")
            << QStringList{u"A:1"_qs, u"B:2"_qs, u"B:3"_qs, u"B:4"_qs, u"B:5"_qs, u"B:6"_qs, u"B:7"_qs, u"B:8"_qs, u"B:9"_qs}
            << 1 << false << true << false
            << QList<QStringList>{{u"A"_qs, u"1"_qs, u"B"_qs, u"2"_qs, u"3"_qs, u"4"_qs},
                                  {u"5"_qs, u"6"_qs, u"7"_qs, u"8"_qs, u"9"_qs}};
        QTest::newRow("header repeated on the following page")
            << QStringList{u"A:1"_qs, u"A:2"_qs, u"A:3"_qs, u"A:4"_qs, u"A:5"_qs, u"A:6"_qs, u"A:7"_qs, u"B:8"_qs}
            << 1 << false << false << true
            << QList<QStringList>{{u"A"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs},
                                  {u"A"_qs, u"6"_qs, u"7"_qs, u"B"_qs, u"8"_qs}};
        QTest::newRow("inner groups kept together inside an outer group too long to keep")
            << QStringList{u"X:h1:1"_qs, u"X:h1:2"_qs, u"X:h2:3"_qs, u"X:h2:4"_qs, u"X:h2:5"_qs,
                           u"X:h3:6"_qs, u"X:h3:7"_qs, u"X:h3:8"_qs}
            << 2 << false << true << false
            << QList<QStringList>{{u"X"_qs, u"h1"_qs, u"1"_qs, u"2"_qs},
                                  {u"h2"_qs, u"3"_qs, u"4"_qs, u"5"_qs},
                                  {u"h3"_qs, u"6"_qs, u"7"_qs, u"8"_qs}};
        QTest::newRow("same rows, nothing kept together")
            << QStringList{u"X:h1:1"_qs, u"X:h1:2"_qs, u"X:h2:3"_qs, u"X:h2:4"_qs, u"X:h2:5"_qs,
                           u"X:h3:6"_qs, u"X:h3:7"_qs, u"X:h3:8"_qs}
            << 2 << false << false << false
            << QList<QStringList>{{u"X"_qs, u"h1"_qs, u"1"_qs, u"2"_qs, u"h2"_qs, u"3"_qs},
                                  {u"4"_qs, u"5"_qs, u"h3"_qs, u"6"_qs, u"7"_qs, u"8"_qs}};
    }
    void groupPagination()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, levels);
        QFETCH(bool, newPage);
        QFETCH(bool, keepTogether);
        QFETCH(bool, reprintHeader);
        QFETCH(QList<QStringList>, expected);

        Layout l = fixture::smallPage();
        l.detail.elements[0].name = u"bItem"_qs;
        l.groups.push_back(group(u"G"_qs, u"G"_qs, u"{G}"_qs));
        if (levels == 2)
            l.groups.push_back(group(u"H"_qs, u"H"_qs, u"{H}"_qs));
        for (Group &g : l.groups) {
            g.newPage = newPage;
            g.keepTogether = keepTogether;
            g.reprintHeader = reprintHeader;
        }
        MemoryRowSource source = groupedRows(rows);
        Report r(l);
        r.setSource(&source);
        const PageList pages = r.pages();
        QCOMPARE(fixture::textsBy(pages, u"b"_qs), expected);
        QCOMPARE(r.pageCount(), static_cast<int>(expected.size()));
    }

    void lookAheadGroupTotal()
    {
        Layout l = fixture::smallPage();
        l.detail.elements[0] = field(u"bItem"_qs, u"VALOR"_qs, 0, 0);
        l.detail.elements[0].format = u"0.00"_qs;
        Group g = group(u"G"_qs, u"G"_qs, u"{G}"_qs);
        g.reprintHeader = true;
        g.header.elements.push_back(calc(u"hSum"_qs, u"VALOR"_qs, CalcScope::Group, true, 50, 0));
        g.footer.height = 10;
        g.footer.elements.push_back(calc(u"fSum"_qs, u"VALOR"_qs, CalcScope::Group, false, 50, 0));
        l.groups.push_back(g);
        // B runs over two pages, so its header is printed twice
        MemoryRowSource source({u"G"_qs, u"VALOR"_qs},
                               {{u"A"_qs, 1.5}, {u"A"_qs, 2.25}, {u"B"_qs, 10.0}, {u"B"_qs, 20.0}, {u"B"_qs, 30.0},
                                {u"B"_qs, 40.0}, {u"B"_qs, 50.0}, {u"B"_qs, 60.5}, {u"C"_qs, 0.75}});
        Report r(l);
        r.setSource(&source);
        QVERIFY(r.needsTwoPasses());
        const PageList pages = r.pages();

        // every header total equals the sum of the detail rows of its group that follow it
        QMap<QString, double> headerTotal, footerTotal, rowSum;
        QString current;
        int headers = 0;
        for (const Printed &p : printed(pages)) {
            if (p.element == u"bG"_qs) {
                current = p.text;
            } else if (p.element == u"hSum"_qs) {
                ++headers;
                if (headerTotal.contains(current))
                    QCOMPARE(number(p.text), headerTotal[current]); // the repeated header says the same
                headerTotal[current] = number(p.text);
            } else if (p.element == u"bItem"_qs) {
                rowSum[current] += number(p.text);
            } else if (p.element == u"fSum"_qs) {
                footerTotal[current] = number(p.text);
            }
        }
        QCOMPARE(headers, 5); // A, B three times (it spans three pages), C
        QCOMPARE(headerTotal.keys(), (QStringList{u"A"_qs, u"B"_qs, u"C"_qs}));
        for (const QString &k : headerTotal.keys()) {
            QCOMPARE(headerTotal[k], rowSum[k]);
            QCOMPARE(footerTotal[k], rowSum[k]);
        }
        QCOMPARE(headerTotal[u"B"_qs], 210.5);
    }

    void runningPageTotals()
    {
        Layout l = fixture::smallPage();
        l.detail.elements[0] = field(u"bItem"_qs, u"VALOR"_qs, 0, 0);
        l.detail.elements[0].format = u"0.00"_qs;
        l.pageHeader.elements.push_back(calc(u"hGrand"_qs, u"VALOR"_qs, CalcScope::Report, true, 0, 0));
        l.pageFooter.elements.push_back(calc(u"fPage"_qs, u"VALOR"_qs, CalcScope::Page, false, 0, 0));
        l.pageFooter.elements.push_back(calc(u"fRun"_qs, u"VALOR"_qs, CalcScope::Report, false, 50, 0));
        Element count = calc(u"fCount"_qs, QString(), CalcScope::Report, false, 100, 0);
        count.function = CalcFunction::Count;
        count.format = u"##########"_qs;
        l.pageFooter.elements.push_back(count);
        QList<QVariantList> rows;
        double grand = 0;
        for (int i = 1; i <= 20; ++i) {
            rows.append(QVariantList{i * 1.25});
            grand += i * 1.25;
        }
        MemoryRowSource source({u"VALOR"_qs}, rows);
        Report r(l);
        r.setSource(&source);
        const PageList pages = r.pages();
        QCOMPARE(pages.size(), size_t(4)); // 6 + 6 + 6 + 2

        double running = 0;
        int rowsSoFar = 0;
        for (const Page &p : pages) {
            double pageSum = 0;
            for (const PageItem &i : p.items)
                if (i.element == u"bItem"_qs) {
                    pageSum += number(i.text);
                    ++rowsSoFar;
                }
            running += pageSum;
            QCOMPARE(number(p.byElement(u"fPage"_qs)->text), pageSum);
            QCOMPARE(number(p.byElement(u"fRun"_qs)->text), running);
            QCOMPARE(p.byElement(u"fCount"_qs)->text.trimmed(), QString::number(rowsSoFar));
            QCOMPARE(number(p.byElement(u"hGrand"_qs)->text), grand);
        }
        QCOMPARE(number(pages.back().byElement(u"fRun"_qs)->text), grand);
    }

    void pageOfPages_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Página x de y") << u"Página %1 de %2"_qs << 0
                                       << QStringList{u"Página 1 de 3"_qs, u"Página 2 de 3"_qs, u"Página 3 de 3"_qs};
        QTest::newRow("Pag. 00 de 00") << u"Pag. %1 de %2"_qs << 2
                                       << QStringList{u"Pag. 01 de 03"_qs, u"Pag. 02 de 03"_qs, u"Pag. 03 de 03"_qs};
    }
    void pageOfPages()
    {
        QFETCH(QString, format);
        QFETCH(int, digits);
        QFETCH(QStringList, expected);
        Layout l = fixture::smallPage();
        Element e = fixture::text(ElementKind::SystemVariable, u"hPage"_qs, format, 80, 0);
        e.variable = SystemVariable::PageOfPages;
        e.digits = digits;
        l.pageHeader.elements.push_back(e);
        QList<QVariantList> rows;
        for (int i = 0; i < 15; ++i)
            rows.append(QVariantList{i});
        MemoryRowSource source({u"ITEM"_qs}, rows);
        Report r(l);
        r.setSource(&source);
        const PageList pages = r.pages();
        QStringList got;
        for (const Page &p : pages)
            got << p.byElement(u"hPage"_qs)->text;
        QCOMPARE(got, expected);
    }

    void growingMemoPushesWhatIsBelow()
    {
        Layout l = fixture::smallPage();
        l.page.height = 200;
        l.detail.elements.clear();
        l.detail.height = 12;
        l.detail.growing = true;
        Element memo = fixture::text(ElementKind::Memo, u"mDesc"_qs, u"DESCR"_qs, 0, 0, 30, 5);
        memo.stretch = true;
        l.detail.elements = {memo, field(u"fBelow"_qs, u"CODE"_qs, 0, 6), field(u"fBeside"_qs, u"CODE"_qs, 35, 6)};
        Element rule;
        rule.kind = ElementKind::Line;
        rule.name = u"lRule"_qs;
        rule.top = 11;
        rule.width = 100;
        l.detail.elements.push_back(rule);
        const QString longText = u"uma descrição longa que não cabe em uma linha de trinta milímetros e continua"_qs;
        MemoryRowSource source({u"DESCR"_qs, u"CODE"_qs},
                               {{u"curta"_qs, u"1"_qs}, {longText, u"2"_qs}, {u"curta"_qs, u"3"_qs}});
        Report r(l);
        r.setSource(&source);
        const PageList pages = r.pages();
        QCOMPARE(pages.size(), size_t(1));
        std::vector<const PageItem *> memos, below, beside, rules;
        for (const PageItem &i : pages[0].items) {
            if (i.element == u"mDesc"_qs)
                memos.push_back(&i);
            if (i.element == u"fBelow"_qs)
                below.push_back(&i);
            if (i.element == u"fBeside"_qs)
                beside.push_back(&i);
            if (i.element == u"lRule"_qs)
                rules.push_back(&i);
        }
        QCOMPARE(memos.size(), size_t(3));
        const double top0 = 20; // margin + page header
        // a short text keeps the design heights
        QCOMPARE(memos[0]->rect.height(), 5.0);
        QCOMPARE(below[0]->rect.top(), top0 + 6);
        // the long one grows and pushes what lies under it, not what lies beside it
        const double growth = memos[1]->rect.height() - 5;
        QVERIFY2(growth > 3, qPrintable(QString::number(growth)));
        const double top1 = top0 + 12;
        QCOMPARE(memos[1]->rect.top(), top1);
        QCOMPARE(below[1]->rect.top(), top1 + 6 + growth);
        QCOMPARE(beside[1]->rect.top(), top1 + 6);
        QCOMPARE(rules[1]->rect.top(), top1 + 11 + growth);
        // and the next band starts below the grown one
        QCOMPARE(memos[2]->rect.top(), top1 + 12 + growth);
        COMPARE_PAGE_LIST(pages, u"growing_memo"_qs); // every line of the memo, every box
    }

    void hooksSetHideMoveAndHideRegions()
    {
        Layout l = fixture::smallPage();
        l.page.height = 250;
        l.detail.elements.clear();
        l.detail.height = 30;
        l.detail.growing = true;
        Element region;
        region.kind = ElementKind::Region;
        region.name = u"rExtra"_qs;
        region.top = 10;
        region.width = 100;
        region.height = 20;
        Element child = field(u"fChild"_qs, u"CODE"_qs, 0, 12);
        child.parent = region.name;
        l.detail.elements = {field(u"fCode"_qs, u"CODE"_qs, 0, 0), field(u"fLine"_qs, u"CODE"_qs, 50, 0),
                             field(u"fMoved"_qs, u"CODE"_qs, 0, 5), region, child};
        MemoryRowSource source({u"CODE"_qs, u"KIND"_qs},
                               {{u"1"_qs, u"S"_qs}, {u"2"_qs, u"N"_qs}, {u"3"_qs, u"S"_qs}});
        Report r(l);
        r.setSource(&source);
        r.beforeElement(u"fLine"_qs, [](Element &e, PrintContext &ctx) {
            e.setText(u"Código "_qs + ctx.text(u"CODE"_qs));
        });
        r.beforeElement(u"fMoved"_qs, [](Element &e, PrintContext &ctx) {
            e.left = 70;
            e.visible = ctx.text(u"CODE"_qs) != u"3"_qs;
        });
        r.beforeBand(u"Detail"_qs, [](PrintContext &ctx) {
            ctx.element(u"rExtra"_qs)->visible = ctx.text(u"KIND"_qs) == u"S"_qs;
        });
        const PageList pages = r.pages();
        const Page &p = pages.at(0);
        QCOMPARE(fixture::textsBy(pages, u"fLine"_qs).first(),
                 (QStringList{u"Código 1"_qs, u"Código 2"_qs, u"Código 3"_qs}));
        QCOMPARE(fixture::textsBy(pages, u"fMoved"_qs).first(), (QStringList{u"1"_qs, u"2"_qs}));
        QCOMPARE(p.byElement(u"fMoved"_qs)->rect.left(), 10 + 70.0);
        // the region's child prints with the region only; a band without it shrinks
        QCOMPARE(fixture::textsBy(pages, u"fChild"_qs).first(), (QStringList{u"1"_qs, u"3"_qs}));
        const auto codes = p.find(u"3"_qs);
        const double top3 = codes.front()->rect.top();
        QCOMPARE(top3, 20.0 + 30 + 10); // row 2 ends with its last visible field, 10 mm down
        COMPARE_PAGE_LIST(pages, u"hooks_hide_and_move"_qs);
        // the layout itself is untouched by the hooks
        QCOMPARE(r.layout().detail.find(u"fMoved"_qs)->left, 0.0);
        QVERIFY(r.layout().detail.find(u"rExtra"_qs)->visible);
    }

    void valuesAsPrinted_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("printed");
        QTest::newRow("money") << QVariant(1234.5) << u"#,0.00;-#,0.00"_qs << u"1.234,50"_qs;
        QTest::newRow("negative money") << QVariant(-0.456) << u"#,0.00;-#,0.00"_qs << u"-0,46"_qs;
        QTest::newRow("bracketed negative") << QVariant(-12.0) << u"#,0.00;(#,0.00)"_qs << u"(12,00)"_qs;
        QTest::newRow("count") << QVariant(qlonglong(42)) << u"##########"_qs << u"42"_qs;
        QTest::newRow("integer, no format") << QVariant(2742) << QString() << u"2742"_qs;
        QTest::newRow("float, no format") << QVariant(0.25) << QString() << u"0,25"_qs;
        QTest::newRow("date") << QVariant(QDate(2026, 3, 5)) << QString() << u"05/03/2026"_qs;
        QTest::newRow("timestamp at midnight") << QVariant(QDateTime(QDate(2026, 3, 5), QTime(0, 0))) << QString()
                                               << u"05/03/2026"_qs;
        QTest::newRow("timestamp, own format") << QVariant(QDateTime(QDate(2026, 3, 5), QTime(14, 30)))
                                               << u"dd/MM/yy HH:mm"_qs << u"05/03/26 14:30"_qs;
        QTest::newRow("null") << QVariant() << u"#,0.00"_qs << QString();
        QTest::newRow("decimal read as text") << QVariant(u"1500.125"_qs) << u"#,0.000"_qs << u"1.500,125"_qs;
        QTest::newRow("text") << QVariant(u"ABC"_qs) << QString() << u"ABC"_qs;
    }
    void valuesAsPrinted()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, printed);
        QCOMPARE(formatValue(value, format), printed);
    }

    void fieldsAreCutAtTheirWidth()
    {
        Layout l = fixture::smallPage();
        l.detail.elements = {field(u"fCut"_qs, u"ITEM"_qs, 0, 0, 15), field(u"fWhole"_qs, u"ITEM"_qs, 0, 5, 15)};
        l.detail.elements[1].clip = false;
        const QString longText = u"PATRIMÔNIO MUNICIPAL DE SANTA AURORA"_qs;
        MemoryRowSource source({u"ITEM"_qs}, {{longText}, {u"CURTO"_qs}});
        Report r(l);
        r.setSource(&source);
        const PageList pages = r.pages();
        const QStringList cut = fixture::textsBy(pages, u"fCut"_qs).first();
        QCOMPARE(cut.size(), 2);
        QVERIFY(longText.startsWith(cut[0]) && cut[0].size() < longText.size());
        const Font font = l.detail.elements[0].font;
        QVERIFY(TextLayout::advance(cut[0], font) <= 15.1);
        QVERIFY(TextLayout::advance(longText.left(cut[0].size() + 1), font) > 15.0); // the longest that fits
        QCOMPARE(cut[1], u"CURTO"_qs);
        QCOMPARE(fixture::textsBy(pages, u"fWhole"_qs).first().first(), longText);
    }

    void printerFontsResolveToInstalledFamilies()
    {
        const QStringList installed = QFontDatabase::families();
        for (const QString &name : PrinterFonts::printerFontNames())
            QVERIFY2(installed.contains(PrinterFonts::resolve(name).family), qPrintable(name));
        QCOMPARE(PrinterFonts::resolve(u"draft 10CPI"_qs).family, PrinterFonts::resolve(u"Draft 10cpi"_qs).family);
        QVERIFY(installed.contains(PrinterFonts::resolve(u"Fonte Que Não Existe"_qs).family));
        QCOMPARE(PrinterFonts::resolve(u"DejaVu Serif"_qs).family, u"DejaVu Serif"_qs);
        // the condensed pitches print narrower than the plain ones of the same face
        const QString sample = u"Relação de Bens Patrimoniais"_qs;
        QVERIFY(TextLayout::advance(sample, Font{u"Roman 20cpi"_qs, 10}) < TextLayout::advance(sample, Font{u"Roman 10cpi"_qs, 10}));
    }

    void noRowsPrintsHeadersAndZeroTotals()
    {
        Layout l = fixture::smallPage();
        l.pageHeader.elements.push_back(label(u"hTitle"_qs, u"Relação"_qs, 0, 0));
        l.summary.height = 10;
        l.summary.elements.push_back(calc(u"sTotal"_qs, u"VALOR"_qs, CalcScope::Report, false, 0, 0));
        MemoryRowSource source({u"VALOR"_qs}, {});
        Report r(l);
        r.setSource(&source);
        const PageList pages = r.pages();
        QCOMPARE(pages.size(), size_t(1));
        QCOMPARE(pages[0].texts(), (QStringList{u"Relação"_qs, u"0,00"_qs}));
    }

    /// Totals add in decimals: a thousand rows of 1234.56 total 1234560, where
    /// a double accumulation reaches 1234560.0000000312 and prints its error
    /// under a picture that shows the significant decimals.
    void totalsAreExact()
    {
        Layout l = fixture::smallPage();
        l.detail.height = 0.01; // a thousand rows on one page
        l.summary.height = 10;
        Element total = calc(u"sTotal"_qs, u"VALOR"_qs, CalcScope::Report, false, 0, 0);
        total.format = u"0.##########"_qs;
        Element average = calc(u"sAverage"_qs, u"VALOR"_qs, CalcScope::Report, false, 50, 0);
        average.function = CalcFunction::Average;
        average.format = total.format;
        l.summary.elements = {total, average};
        QList<QVariantList> rows;
        double binary = 0;
        for (int i = 0; i < 1000; ++i) {
            rows.append(QVariantList{1234.56});
            binary += 1234.56;
        }
        QCOMPARE(formatValue(binary, total.format), u"1234560,00000003"_qs);
        MemoryRowSource source({u"VALOR"_qs}, rows);
        Report r(l);
        r.setSource(&source);
        const PageList pages = r.pages();
        QCOMPARE(fixture::textsBy(pages, u"s"_qs).last(), (QStringList{u"1234560"_qs, u"1234,56"_qs}));
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"

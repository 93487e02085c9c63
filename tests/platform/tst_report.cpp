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

using namespace Qt::StringLiterals;

using namespace report;
using fixture::calc;
using fixture::field;
using fixture::label;

// Registers the list-of-lists type with the meta-type system so that a QTest data column and
// QFETCH can carry the expected texts of each page, as groupPagination_data does.
Q_DECLARE_METATYPE(QList<QStringList>)

namespace {

// Reads back a number printed in the report's own notation, where dots group thousands and the
// comma marks decimals: "1.234,50" loses its dots to give "1234,50", then the comma becomes a dot,
// giving 1234.5.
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
        // A two-part row has no H and gets an empty one; ITEM is the last part either way, so
        // "X:h1:3" gives X, h1, "3", 3.0 and "A:2" gives A, "", "2", 2.0.
        const QString h = p.size() == 3 ? p[1] : QString();
        // VALOR is ITEM read as a double, so an ITEM that is not numeric totals as 0.
        rows.append({g, h, p.last(), p.last().toDouble()});
    }
    return MemoryRowSource({u"G"_s, u"H"_s, u"ITEM"_s, u"VALOR"_s}, rows);
}

// Builds a group on fieldName whose header is 10 high and holds one field, named "b" plus the
// group name, that prints caption; the footer gets a band but no height or elements. The "b"
// prefix is shared with the detail's "bItem", so collecting texts by "b" interleaves group
// captions and items, as the expected lists in groupPagination show.
Group group(const QString &name, const QString &fieldName, const QString &caption)
{
    Group g;
    g.name = name;
    g.field = fieldName;
    g.header = Band(BandKind::GroupHeader, name + u"Header"_s);
    g.header.height = 10;
    g.header.elements.push_back(field(u"b"_s + name, caption, 0, 0));
    g.footer = Band(BandKind::GroupFooter, name + u"Footer"_s);
    return g;
}

/// Every text item of the body (not page header or footer) with its top, page by page.
struct Printed
{
    // One-based page number, counted from the page's position in the list.
    int page;
    double top;
    QString element;
    QString text;
};

// Flattens the pages into one list in print order, so a single pass can follow group headers,
// totals and detail rows across page breaks.
std::vector<Printed> printed(const PageList &pages)
{
    std::vector<Printed> out;
    for (size_t p = 0; p < pages.size(); ++p)
        for (const PageItem &i : pages[p].items)
            out.push_back({static_cast<int>(p) + 1, i.rect.top(), i.element, i.text});
    return out;
}

} // namespace

// Each slot builds a small Layout, feeds it a MemoryRowSource, and checks the pages that
// Report::pages() returns, either text by text or against a stored page list.
class TestReport : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the detail rows, the number of group levels and the three flags that
    // groupPagination sets on every level, then the texts expected on each page.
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
            << QStringList{u"A:1"_s, u"A:2"_s, u"B:3"_s, u"C:4"_s, u"C:5"_s, u"C:6"_s} << 1 << true << false << false
            << QList<QStringList>{{u"A"_s, u"1"_s, u"2"_s}, {u"B"_s, u"3"_s}, {u"C"_s, u"4"_s, u"5"_s, u"6"_s}};
        // A takes four slots (header and three rows), leaving two; B needs four, so keeping it
        // together moves all of B to page 2.
        QTest::newRow("kept together: moves whole to the next page")
            << QStringList{u"A:1"_s, u"A:2"_s, u"A:3"_s, u"B:4"_s, u"B:5"_s, u"B:6"_s} << 1 << false << true << false
            << QList<QStringList>{{u"A"_s, u"1"_s, u"2"_s, u"3"_s}, {u"B"_s, u"4"_s, u"5"_s, u"6"_s}};
        // Without keeping, B's header and row 4 fill slots 5 and 6 of page 1, and rows 5 and 6 go
        // on to page 2.
        QTest::newRow("not kept together: split at the page end")
            << QStringList{u"A:1"_s, u"A:2"_s, u"A:3"_s, u"B:4"_s, u"B:5"_s, u"B:6"_s} << 1 << false << false << false
            << QList<QStringList>{{u"A"_s, u"1"_s, u"2"_s, u"3"_s, u"B"_s, u"4"_s}, {u"5"_s, u"6"_s}};
        // B needs nine slots (header and eight rows), more than a page holds, so it starts right
        // after A's two slots and flows: four of its slots on page 1 and five on page 2.
        QTest::newRow("kept together but longer than a page: flows")
            << QStringList{u"A:1"_s, u"B:2"_s, u"B:3"_s, u"B:4"_s, u"B:5"_s, u"B:6"_s, u"B:7"_s, u"B:8"_s, u"B:9"_s}
            << 1 << false << true << false
            << QList<QStringList>{{u"A"_s, u"1"_s, u"B"_s, u"2"_s, u"3"_s, u"4"_s},
                                  {u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s}};
        // A's header and rows 1 to 5 fill page 1; page 2 opens with A's header again, then rows 6
        // and 7, then B's header and row 8.
        QTest::newRow("header repeated on the following page")
            << QStringList{u"A:1"_s, u"A:2"_s, u"A:3"_s, u"A:4"_s, u"A:5"_s, u"A:6"_s, u"A:7"_s, u"B:8"_s} << 1 << false
            << false << true
            << QList<QStringList>{{u"A"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s},
                                  {u"A"_s, u"6"_s, u"7"_s, u"B"_s, u"8"_s}};
        // X's header, h1's header and two rows use four slots; h2 needs four and only two are
        // left, so it opens page 2; h3 needs four with two left and opens page 3. X itself spans
        // all three pages.
        QTest::newRow("inner groups kept together inside an outer group too long to keep")
            << QStringList{u"X:h1:1"_s, u"X:h1:2"_s, u"X:h2:3"_s, u"X:h2:4"_s,
                           u"X:h2:5"_s, u"X:h3:6"_s, u"X:h3:7"_s, u"X:h3:8"_s}
            << 2 << false << true << false
            << QList<QStringList>{{u"X"_s, u"h1"_s, u"1"_s, u"2"_s},
                                  {u"h2"_s, u"3"_s, u"4"_s, u"5"_s},
                                  {u"h3"_s, u"6"_s, u"7"_s, u"8"_s}};
        // The same eight rows packed slot by slot fill two pages of six.
        QTest::newRow("same rows, nothing kept together")
            << QStringList{u"X:h1:1"_s, u"X:h1:2"_s, u"X:h2:3"_s, u"X:h2:4"_s,
                           u"X:h2:5"_s, u"X:h3:6"_s, u"X:h3:7"_s, u"X:h3:8"_s}
            << 2 << false << false << false
            << QList<QStringList>{{u"X"_s, u"h1"_s, u"1"_s, u"2"_s, u"h2"_s, u"3"_s},
                                  {u"4"_s, u"5"_s, u"h3"_s, u"6"_s, u"7"_s, u"8"_s}};
    }
    // The flags from the data row apply to every group level alike, and the page count must equal
    // the number of expected pages.
    void groupPagination()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, levels);
        QFETCH(bool, newPage);
        QFETCH(bool, keepTogether);
        QFETCH(bool, reprintHeader);
        QFETCH(QList<QStringList>, expected);

        Layout l = fixture::smallPage();
        // The detail element is renamed into the "b" family so its texts are collected together
        // with the group captions.
        l.detail.elements[0].name = u"bItem"_s;
        l.groups.push_back(group(u"G"_s, u"G"_s, u"{G}"_s));
        if (levels == 2)
            l.groups.push_back(group(u"H"_s, u"H"_s, u"{H}"_s));
        for (Group &g : l.groups) {
            g.newPage = newPage;
            g.keepTogether = keepTogether;
            g.reprintHeader = reprintHeader;
        }
        MemoryRowSource source = groupedRows(rows);
        Report r(l);
        r.setSource(&source);
        const PageList pages = r.pages();
        QCOMPARE(fixture::textsBy(pages, u"b"_s), expected);
        QCOMPARE(r.pageCount(), static_cast<int>(expected.size()));
    }

    // The header and footer totals differ only in the flag passed to calc; the header one must
    // already show the total of the rows that follow it, which is why the report asks for two
    // passes.
    void lookAheadGroupTotal()
    {
        Layout l = fixture::smallPage();
        l.detail.elements[0] = field(u"bItem"_s, u"VALOR"_s, 0, 0);
        l.detail.elements[0].format = u"0.00"_s;
        Group g = group(u"G"_s, u"G"_s, u"{G}"_s);
        g.reprintHeader = true;
        g.header.elements.push_back(calc(u"hSum"_s, u"VALOR"_s, CalcScope::Group, true, 50, 0));
        g.footer.height = 10;
        g.footer.elements.push_back(calc(u"fSum"_s, u"VALOR"_s, CalcScope::Group, false, 50, 0));
        l.groups.push_back(g);
        // B runs over two pages, so its header is printed twice
        MemoryRowSource source({u"G"_s, u"VALOR"_s},
                               {{u"A"_s, 1.5},
                                {u"A"_s, 2.25},
                                {u"B"_s, 10.0},
                                {u"B"_s, 20.0},
                                {u"B"_s, 30.0},
                                {u"B"_s, 40.0},
                                {u"B"_s, 50.0},
                                {u"B"_s, 60.5},
                                {u"C"_s, 0.75}});
        Report r(l);
        r.setSource(&source);
        // A header total can only be printed before its rows if the rows have been summed once
        // already.
        QVERIFY(r.needsTwoPasses());
        const PageList pages = r.pages();

        // every header total equals the sum of the detail rows of its group that follow it
        QMap<QString, double> headerTotal, footerTotal, rowSum;
        QString current;
        int headers = 0;
        for (const Printed &p : printed(pages)) {
            if (p.element == u"bG"_s) {
                // The caption of the last printed group header says which group the following
                // totals and rows belong to.
                current = p.text;
            } else if (p.element == u"hSum"_s) {
                ++headers;
                // A header printed again on a later page must show the same total as the first
                // time it was printed.
                if (headerTotal.contains(current))
                    QCOMPARE(number(p.text), headerTotal[current]); // the repeated header says the same
                headerTotal[current] = number(p.text);
            } else if (p.element == u"bItem"_s) {
                rowSum[current] += number(p.text);
            } else if (p.element == u"fSum"_s) {
                footerTotal[current] = number(p.text);
            }
        }
        QCOMPARE(headers, 5); // A, B three times (it spans three pages), C
        QCOMPARE(headerTotal.keys(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
        for (const QString &k : headerTotal.keys()) {
            QCOMPARE(headerTotal[k], rowSum[k]);
            QCOMPARE(footerTotal[k], rowSum[k]);
        }
        // B's rows 10 + 20 + 30 + 40 + 50 + 60.5 make 210.5, printed under "0.00" as "210,50" and
        // read back by number().
        QCOMPARE(headerTotal[u"B"_s], 210.5);
    }

    // Twenty rows of 1.25 × i make a grand total of 1.25 × 210 = 262.5. The page header's report
    // total (flag true) must show it on every page; the footer shows the page sum, the running sum
    // and a row count.
    void runningPageTotals()
    {
        Layout l = fixture::smallPage();
        l.detail.elements[0] = field(u"bItem"_s, u"VALOR"_s, 0, 0);
        l.detail.elements[0].format = u"0.00"_s;
        l.pageHeader.elements.push_back(calc(u"hGrand"_s, u"VALOR"_s, CalcScope::Report, true, 0, 0));
        l.pageFooter.elements.push_back(calc(u"fPage"_s, u"VALOR"_s, CalcScope::Page, false, 0, 0));
        l.pageFooter.elements.push_back(calc(u"fRun"_s, u"VALOR"_s, CalcScope::Report, false, 50, 0));
        // A Count with no field counts rows, not values.
        Element count = calc(u"fCount"_s, QString(), CalcScope::Report, false, 100, 0);
        count.function = CalcFunction::Count;
        count.format = u"##########"_s;
        l.pageFooter.elements.push_back(count);
        QList<QVariantList> rows;
        double grand = 0;
        for (int i = 1; i <= 20; ++i) {
            rows.append(QVariantList{i * 1.25});
            grand += i * 1.25;
        }
        MemoryRowSource source({u"VALOR"_s}, rows);
        Report r(l);
        r.setSource(&source);
        const PageList pages = r.pages();
        QCOMPARE(pages.size(), size_t(4)); // 6 + 6 + 6 + 2

        double running = 0;
        int rowsSoFar = 0;
        // Traced: page 1 holds rows 1 to 6, 26.25; page 2 holds 7 to 12, 71.25, running 97.5; page
        // 3 holds 13 to 18, 116.25, running 213.75; page 4 holds 19 and 20, 48.75, running 262.5.
        for (const Page &p : pages) {
            double pageSum = 0;
            for (const PageItem &i : p.items)
                if (i.element == u"bItem"_s) {
                    pageSum += number(i.text);
                    ++rowsSoFar;
                }
            running += pageSum;
            QCOMPARE(number(p.byElement(u"fPage"_s)->text), pageSum);
            QCOMPARE(number(p.byElement(u"fRun"_s)->text), running);
            // The count's text is trimmed before it is compared, so padding from its picture does
            // not matter.
            QCOMPARE(p.byElement(u"fCount"_s)->text.trimmed(), QString::number(rowsSoFar));
            QCOMPARE(number(p.byElement(u"hGrand"_s)->text), grand);
        }
        QCOMPARE(number(pages.back().byElement(u"fRun"_s)->text), grand);
    }

    // %1 takes the page number and %2 the page count; digits 2 pads both with zeros, while 0
    // leaves them as they are.
    void pageOfPages_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Página x de y") << u"Página %1 de %2"_s << 0
                                       << QStringList{u"Página 1 de 3"_s, u"Página 2 de 3"_s, u"Página 3 de 3"_s};
        QTest::newRow("Pag. 00 de 00") << u"Pag. %1 de %2"_s << 2
                                       << QStringList{u"Pag. 01 de 03"_s, u"Pag. 02 de 03"_s, u"Pag. 03 de 03"_s};
    }
    void pageOfPages()
    {
        QFETCH(QString, format);
        QFETCH(int, digits);
        QFETCH(QStringList, expected);
        Layout l = fixture::smallPage();
        Element e = fixture::text(ElementKind::SystemVariable, u"hPage"_s, format, 80, 0);
        e.variable = SystemVariable::PageOfPages;
        e.digits = digits;
        l.pageHeader.elements.push_back(e);
        QList<QVariantList> rows;
        // Fifteen rows at six per page give three pages: 6, 6 and 3.
        for (int i = 0; i < 15; ++i)
            rows.append(QVariantList{i});
        MemoryRowSource source({u"ITEM"_s}, rows);
        Report r(l);
        r.setSource(&source);
        const PageList pages = r.pages();
        QStringList got;
        for (const Page &p : pages)
            got << p.byElement(u"hPage"_s)->text;
        QCOMPARE(got, expected);
    }

    // The memo is 30 wide and 5 high at the band's top left; fBelow sits under it at 6, fBeside at
    // 6 but starting at 35, to the right of the memo, and the rule at 11. A page 200 high keeps
    // all three rows on one page.
    void growingMemoPushesWhatIsBelow()
    {
        Layout l = fixture::smallPage();
        l.page.height = 200;
        l.detail.elements.clear();
        l.detail.height = 12;
        l.detail.growing = true;
        Element memo = fixture::text(ElementKind::Memo, u"mDesc"_s, u"DESCR"_s, 0, 0, 30, 5);
        memo.stretch = true;
        l.detail.elements = {memo, field(u"fBelow"_s, u"CODE"_s, 0, 6), field(u"fBeside"_s, u"CODE"_s, 35, 6)};
        Element rule;
        rule.kind = ElementKind::Line;
        rule.name = u"lRule"_s;
        rule.top = 11;
        rule.width = 100;
        l.detail.elements.push_back(rule);
        const QString longText = u"uma descrição longa que não cabe em uma linha de trinta milímetros e continua"_s;
        MemoryRowSource source({u"DESCR"_s, u"CODE"_s},
                               {{u"curta"_s, u"1"_s}, {longText, u"2"_s}, {u"curta"_s, u"3"_s}});
        Report r(l);
        r.setSource(&source);
        const PageList pages = r.pages();
        QCOMPARE(pages.size(), size_t(1));
        std::vector<const PageItem *> memos, below, beside, rules;
        for (const PageItem &i : pages[0].items) {
            if (i.element == u"mDesc"_s)
                memos.push_back(&i);
            if (i.element == u"fBelow"_s)
                below.push_back(&i);
            if (i.element == u"fBeside"_s)
                beside.push_back(&i);
            if (i.element == u"lRule"_s)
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
        // Only elements that lie under the memo move down by the growth; fBeside, clear of the
        // memo's width, keeps its design top.
        QCOMPARE(below[1]->rect.top(), top1 + 6 + growth);
        QCOMPARE(beside[1]->rect.top(), top1 + 6);
        QCOMPARE(rules[1]->rect.top(), top1 + 11 + growth);
        // and the next band starts below the grown one
        QCOMPARE(memos[2]->rect.top(), top1 + 12 + growth);
        COMPARE_PAGE_LIST(pages, u"growing_memo"_s); // every line of the memo, every box
    }

    // The element hooks change fLine's text and move fMoved to left 70, hiding it for code 3; the
    // band hook shows the region only for KIND "S". The row hooks act on each row as it prints.
    void hooksSetHideMoveAndHideRegions()
    {
        Layout l = fixture::smallPage();
        l.page.height = 250;
        l.detail.elements.clear();
        l.detail.height = 30;
        l.detail.growing = true;
        Element region;
        region.kind = ElementKind::Region;
        region.name = u"rExtra"_s;
        region.top = 10;
        region.width = 100;
        region.height = 20;
        Element child = field(u"fChild"_s, u"CODE"_s, 0, 12);
        child.parent = region.name;
        l.detail.elements = {field(u"fCode"_s, u"CODE"_s, 0, 0), field(u"fLine"_s, u"CODE"_s, 50, 0),
                             field(u"fMoved"_s, u"CODE"_s, 0, 5), region, child};
        MemoryRowSource source({u"CODE"_s, u"KIND"_s}, {{u"1"_s, u"S"_s}, {u"2"_s, u"N"_s}, {u"3"_s, u"S"_s}});
        Report r(l);
        r.setSource(&source);
        r.beforeElement(u"fLine"_s,
                        [](Element &e, PrintContext &ctx) { e.setText(u"Código "_s + ctx.text(u"CODE"_s)); });
        r.beforeElement(u"fMoved"_s, [](Element &e, PrintContext &ctx) {
            e.left = 70;
            e.visible = ctx.text(u"CODE"_s) != u"3"_s;
        });
        r.beforeBand(u"Detail"_s,
                     [](PrintContext &ctx) { ctx.element(u"rExtra"_s)->visible = ctx.text(u"KIND"_s) == u"S"_s; });
        const PageList pages = r.pages();
        const Page &p = pages.at(0);
        QCOMPARE(fixture::textsBy(pages, u"fLine"_s).first(),
                 (QStringList{u"Código 1"_s, u"Código 2"_s, u"Código 3"_s}));
        QCOMPARE(fixture::textsBy(pages, u"fMoved"_s).first(), (QStringList{u"1"_s, u"2"_s}));
        // The hook's left of 70 is placed 10 further right on the page.
        QCOMPARE(p.byElement(u"fMoved"_s)->rect.left(), 10 + 70.0);
        // the region's child prints with the region only; a band without it shrinks
        QCOMPARE(fixture::textsBy(pages, u"fChild"_s).first(), (QStringList{u"1"_s, u"3"_s}));
        const auto codes = p.find(u"3"_s);
        const double top3 = codes.front()->rect.top();
        // Row 1 keeps its region and uses the full 30 of the band, from 20 to 50, so row 3 starts
        // 10 below that.
        QCOMPARE(top3, 20.0 + 30 + 10); // row 2 ends with its last visible field, 10 mm down
        COMPARE_PAGE_LIST(pages, u"hooks_hide_and_move"_s);
        // the layout itself is untouched by the hooks
        QCOMPARE(r.layout().detail.find(u"fMoved"_s)->left, 0.0);
        QVERIFY(r.layout().detail.find(u"rExtra"_s)->visible);
    }

    // A picture may have a negative section after ';'. It is written with ',' for grouping and '.'
    // for decimals, but prints with '.' and ',' the other way round. Without a picture, floats use
    // a decimal comma and dates print as dd/MM/yyyy.
    void valuesAsPrinted_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("printed");
        QTest::newRow("money") << QVariant(1234.5) << u"#,0.00;-#,0.00"_s << u"1.234,50"_s;
        // -0.456 rounds to two decimals as -0,46.
        QTest::newRow("negative money") << QVariant(-0.456) << u"#,0.00;-#,0.00"_s << u"-0,46"_s;
        QTest::newRow("bracketed negative") << QVariant(-12.0) << u"#,0.00;(#,0.00)"_s << u"(12,00)"_s;
        QTest::newRow("count") << QVariant(qlonglong(42)) << u"##########"_s << u"42"_s;
        QTest::newRow("integer, no format") << QVariant(2742) << QString() << u"2742"_s;
        QTest::newRow("float, no format") << QVariant(0.25) << QString() << u"0,25"_s;
        QTest::newRow("date") << QVariant(QDate(2026, 3, 5)) << QString() << u"05/03/2026"_s;
        // A timestamp at midnight prints as its date alone, with no time.
        QTest::newRow("timestamp at midnight")
            << QVariant(QDateTime(QDate(2026, 3, 5), QTime(0, 0))) << QString() << u"05/03/2026"_s;
        QTest::newRow("timestamp, own format")
            << QVariant(QDateTime(QDate(2026, 3, 5), QTime(14, 30))) << u"dd/MM/yy HH:mm"_s << u"05/03/26 14:30"_s;
        // A null value prints as an empty string, even under a numeric picture.
        QTest::newRow("null") << QVariant() << u"#,0.00"_s << QString();
        // A decimal that arrives as text is still formatted as a number under the picture.
        QTest::newRow("decimal read as text") << QVariant(u"1500.125"_s) << u"#,0.000"_s << u"1.500,125"_s;
        QTest::newRow("text") << QVariant(u"ABC"_s) << QString() << u"ABC"_s;
    }
    void valuesAsPrinted()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, printed);
        QCOMPARE(formatValue(value, format), printed);
    }

    // Both fields are 15 wide; fCut is clipped by default, while fWhole has clipping turned off
    // and prints the whole text.
    void fieldsAreCutAtTheirWidth()
    {
        Layout l = fixture::smallPage();
        l.detail.elements = {field(u"fCut"_s, u"ITEM"_s, 0, 0, 15), field(u"fWhole"_s, u"ITEM"_s, 0, 5, 15)};
        l.detail.elements[1].clip = false;
        const QString longText = u"PATRIMÔNIO MUNICIPAL DE SANTA AURORA"_s;
        MemoryRowSource source({u"ITEM"_s}, {{longText}, {u"CURTO"_s}});
        Report r(l);
        r.setSource(&source);
        const PageList pages = r.pages();
        const QStringList cut = fixture::textsBy(pages, u"fCut"_s).first();
        QCOMPARE(cut.size(), 2);
        QVERIFY(longText.startsWith(cut[0]) && cut[0].size() < longText.size());
        const Font font = l.detail.elements[0].font;
        // The 0.1 margin allows for rounding in the measured advance.
        QVERIFY(TextLayout::advance(cut[0], font) <= 15.1);
        // Adding one more character must overflow the width, so the cut keeps the longest prefix
        // that fits.
        QVERIFY(TextLayout::advance(longText.left(cut[0].size() + 1), font) > 15.0); // the longest that fits
        QCOMPARE(cut[1], u"CURTO"_s);
        QCOMPARE(fixture::textsBy(pages, u"fWhole"_s).first().first(), longText);
    }

    // Every printer font name must map to a family that is actually installed. Names are matched
    // without regard to case, an unknown name still falls back to an installed family, and an
    // installed family resolves to itself.
    void printerFontsResolveToInstalledFamilies()
    {
        const QStringList installed = QFontDatabase::families();
        for (const QString &name : PrinterFonts::printerFontNames())
            QVERIFY2(installed.contains(PrinterFonts::resolve(name).family), qPrintable(name));
        QCOMPARE(PrinterFonts::resolve(u"draft 10CPI"_s).family, PrinterFonts::resolve(u"Draft 10cpi"_s).family);
        QVERIFY(installed.contains(PrinterFonts::resolve(u"Fonte Que Não Existe"_s).family));
        QCOMPARE(PrinterFonts::resolve(u"DejaVu Serif"_s).family, u"DejaVu Serif"_s);
        // the condensed pitches print narrower than the plain ones of the same face
        const QString sample = u"Relação de Bens Patrimoniais"_s;
        QVERIFY(TextLayout::advance(sample, Font{u"Roman 20cpi"_s, 10})
                < TextLayout::advance(sample, Font{u"Roman 10cpi"_s, 10}));
    }

    // With no rows, the page header and the summary still print once, and the report total shows a
    // zero under its default format.
    void noRowsPrintsHeadersAndZeroTotals()
    {
        Layout l = fixture::smallPage();
        l.pageHeader.elements.push_back(label(u"hTitle"_s, u"Relação"_s, 0, 0));
        l.summary.height = 10;
        l.summary.elements.push_back(calc(u"sTotal"_s, u"VALOR"_s, CalcScope::Report, false, 0, 0));
        MemoryRowSource source({u"VALOR"_s}, {});
        Report r(l);
        r.setSource(&source);
        const PageList pages = r.pages();
        QCOMPARE(pages.size(), size_t(1));
        QCOMPARE(pages[0].texts(), (QStringList{u"Relação"_s, u"0,00"_s}));
    }

    /// Totals add in decimals: a thousand rows of 1234.56 total 1234560, where
    /// a double accumulation reaches 1234560.0000000312 and prints its error
    /// under a picture that shows the significant decimals.
    void totalsAreExact()
    {
        // A detail height of 0.01 puts the thousand rows in 10 of height, so the summary lands on
        // the same page.
        Layout l = fixture::smallPage();
        l.detail.height = 0.01; // a thousand rows on one page
        l.summary.height = 10;
        Element total = calc(u"sTotal"_s, u"VALOR"_s, CalcScope::Report, false, 0, 0);
        // This picture shows up to ten decimals and drops trailing zeros, so an exact total prints
        // with no decimal part at all.
        total.format = u"0.##########"_s;
        Element average = calc(u"sAverage"_s, u"VALOR"_s, CalcScope::Report, false, 50, 0);
        average.function = CalcFunction::Average;
        average.format = total.format;
        l.summary.elements = {total, average};
        QList<QVariantList> rows;
        double binary = 0;
        for (int i = 0; i < 1000; ++i) {
            rows.append(QVariantList{1234.56});
            binary += 1234.56;
        }
        QCOMPARE(formatValue(binary, total.format), u"1234560,00000003"_s);
        MemoryRowSource source({u"VALOR"_s}, rows);
        Report r(l);
        r.setSource(&source);
        const PageList pages = r.pages();
        // The exact sum 1234560 prints bare, and the average, 1234560 / 1000, prints as "1234,56".
        QCOMPARE(fixture::textsBy(pages, u"s"_s).last(), (QStringList{u"1234560"_s, u"1234,56"_s}));
    }
};

// QTEST_MAIN creates a full QApplication here, which QFontDatabase and the text measuring in these
// tests need.
QTEST_MAIN(TestReport)
#include "tst_report.moc"

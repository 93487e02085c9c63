// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// Layout templates: a layout written and read back is the same layout and
// prints the same pages; damaged documents and unknown versions are refused
// with a reason.
#include "ReportFixtures.h"
#include "report/Report.h"
#include "report/RowSource.h"
#include "report/Template.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace report;

namespace {

/// A layout that uses every kind of element and most properties.
Layout everything()
{
    // Starts from the small page, switches to landscape A4 with a fractional left margin, and sets
    // non-default values on many properties, so any property that is lost on save or load shows up
    // as a difference.
    Layout l = fixture::smallPage();
    l.page.setPaper(u"A4"_s, true);
    l.page.marginLeft = 12.5;
    Element logo;
    logo.kind = ElementKind::Image;
    logo.name = u"imgLogo"_s;
    logo.imageMode = ImageMode::Stretch;
    logo.file = u"logo.png"_s;
    l.pageHeader.elements.push_back(logo);
    // A page-of-pages variable with two digits and right alignment; the print-date variable below
    // sits next to it in the page header.
    Element page = fixture::text(ElementKind::SystemVariable, u"sysPage"_s, u"Pag. %1 de %2"_s, 100, 0);
    page.variable = SystemVariable::PageOfPages;
    page.digits = 2;
    page.align = Align::Right;
    l.pageHeader.elements.push_back(page);
    Element date = fixture::text(ElementKind::SystemVariable, u"sysDate"_s, QString(), 100, 5);
    date.variable = SystemVariable::PrintDate;
    l.pageHeader.elements.push_back(date);
    Element rule;
    rule.kind = ElementKind::Line;
    rule.name = u"linDouble"_s;
    rule.lineStyle = LineStyle::Double;
    rule.weight = 1.5;
    rule.top = 9;
    rule.width = 120;
    l.pageHeader.elements.push_back(rule);
    // Copied from rule, so the dotted vertical line keeps the weight of 1.5 and the width of 120
    // and differs only in name, direction and style.
    Element vertical = rule;
    vertical.name = u"linDotted"_s;
    vertical.vertical = true;
    vertical.lineStyle = LineStyle::Dotted;
    l.detail.elements.push_back(vertical);
    Element memo = fixture::text(ElementKind::Memo, u"memText"_s, u"ITEM"_s, 50, 0, 60, 5);
    memo.stretch = true;
    memo.richText = true;
    memo.align = Align::Justify;
    memo.font = Font{u"Roman 20cpi"_s, 8, true, true, true};
    l.detail.elements.push_back(memo);
    l.detail.growing = true;
    Element region;
    region.kind = ElementKind::Region;
    region.name = u"regExtra"_s;
    region.visible = false;
    l.detail.elements.push_back(region);
    // The child is linked to the hidden regExtra region by parent name, with clipping off and a
    // number format, so the load must restore the parent link as well as the element's own fields.
    Element child = fixture::field(u"txtChild"_s, u"{ITEM}/{G}"_s, 0, 5);
    child.parent = region.name;
    child.clip = false;
    child.format = u"#,0.00"_s;
    l.detail.elements.push_back(child);
    // The group breaks on field G with new page, keep together and header reprint set. Its header
    // holds an averaging calc scoped to the group, and its footer is hidden.
    Group g;
    g.name = u"Grupo"_s;
    g.field = u"G"_s;
    g.newPage = true;
    g.keepTogether = true;
    g.reprintHeader = true;
    g.header = Band(BandKind::GroupHeader, u"GrupoHeader"_s);
    g.header.height = 8;
    Element total = fixture::calc(u"calcGroup"_s, u"VALOR"_s, CalcScope::Group, true, 0, 0);
    total.function = CalcFunction::Average;
    total.group = g.name;
    g.header.elements.push_back(total);
    g.footer = Band(BandKind::GroupFooter, u"GrupoFooter"_s);
    g.footer.visible = false;
    l.groups.push_back(g);
    l.summary.height = 6;
    l.summary.elements.push_back(fixture::label(u"lblFim"_s, u"Fim — ação"_s, 0, 0));
    return l;
}

// Compares the two lists page by page and item by item in order: page size, item count, and each
// item's kind, rect, text, font, alignment, element and line style; any difference, including a
// change of order, gives false.
bool samePages(const PageList &a, const PageList &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t p = 0; p < a.size(); ++p) {
        if (a[p].size != b[p].size || a[p].items.size() != b[p].items.size())
            return false;
        for (size_t i = 0; i < a[p].items.size(); ++i) {
            const PageItem &x = a[p].items[i], &y = b[p].items[i];
            // Font is compared through operator== and negated, while the other fields use !=.
            if (x.kind != y.kind || x.rect != y.rect || x.text != y.text || !(x.font == y.font) || x.align != y.align
                || x.element != y.element || x.lineStyle != y.lineStyle)
                return false;
        }
    }
    return true;
}

} // namespace

class TestReportTemplate : public QObject
{
    Q_OBJECT

private slots:
    // Saves and loads the layout, then prints both the original and the loaded layout from the
    // same rows and print time. The pages must be identical, and a one-millimetre shift of memText
    // must make them differ.
    void roundTripKeepsTheLayoutAndItsPages()
    {
        const Layout original = everything();
        QTemporaryDir dir;
        const QString file = dir.filePath(u"layout"_s);
        QString why;
        QVERIFY2(Template::save(original, file, &why), qPrintable(why));
        const std::optional<Layout> loaded = Template::load(file, &why);
        QVERIFY2(loaded.has_value(), qPrintable(why));
        QCOMPARE(*loaded, original);

        QList<QVariantList> rows;
        // Rows 0 to 7 have G = "A" and rows 8 to 13 have "B". The group on G therefore breaks
        // once, and its newPage setting gives at least two pages.
        for (int i = 0; i < 14; ++i)
            rows.append({i < 8 ? u"A"_s : u"B"_s, QString::number(i), i * 1.5});
        MemoryRowSource source({u"G"_s, u"ITEM"_s, u"VALOR"_s}, rows);
        Report a(original), b(*loaded);
        a.setSource(&source);
        b.setSource(&source);
        // A fixed print time makes the PrintDate items equal in both reports.
        const QDateTime moment(QDate(2026, 1, 2), QTime(3, 4));
        a.setPrintTime(moment);
        b.setPrintTime(moment);
        const PageList pa = a.pages(), pb = b.pages();
        QVERIFY(pa.size() >= 2);
        QVERIFY(samePages(pa, pb));
        // and the pages do depend on the layout: a changed one prints differently
        Layout moved = *loaded;
        // Moving memText 1 mm to the right changes its item's rect, which samePages detects.
        moved.findElement(u"memText"_s)->left += 1;
        Report c(moved);
        c.setSource(&source);
        c.setPrintTime(moment);
        QVERIFY(!samePages(pa, c.pages()));
    }

    // Each row pairs a JSON text that must be refused with a piece of text that the reason from
    // fromJson must contain.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("reason");
        // The first 300 bytes of a valid document are not complete JSON, so they fail like the
        // non-object and empty inputs.
        QTest::newRow("cut short") << Template::toJson(everything()).left(300) << u"conteúdo danificado"_s;
        QTest::newRow("not an object") << QByteArray("[1, 2]") << u"conteúdo danificado"_s;
        QTest::newRow("empty file") << QByteArray() << u"conteúdo danificado"_s;
        QTest::newRow("another document")
            << QByteArray("{\"format\": \"other\", \"version\": 1}") << u"não é um layout de relatório"_s;
        // Only version 1 loads; the reason names the version found, or "?" when the key is absent.
        QTest::newRow("newer version") << QByteArray("{\"format\": \"patrimonio-layout\", \"version\": 2}")
                                       << u"versão de layout desconhecida (2)"_s;
        QTest::newRow("no version") << QByteArray("{\"format\": \"patrimonio-layout\"}")
                                    << u"versão de layout desconhecida (?)"_s;
        QTest::newRow("unknown element") << QByteArray("{\"format\": \"patrimonio-layout\", \"version\": 1, \"bands\": "
                                                       "{\"detail\": {\"elements\": [{\"type\": \"box\"}]}}}")
                                         << u"valor \"box\" inválido em \"type\""_s;
        QTest::newRow("text for a number")
            << QByteArray("{\"format\": \"patrimonio-layout\", \"version\": 1, \"bands\": "
                          "{\"detail\": {\"elements\": [{\"type\": \"label\", "
                          "\"left\": \"10\"}]}}}")
            << u"número inválido em \"left\""_s;
        QTest::newRow("negative height") << QByteArray("{\"format\": \"patrimonio-layout\", \"version\": 1, \"bands\": "
                                                       "{\"detail\": {\"height\": -3}}}")
                                         << u"altura negativa"_s;
        // A zero width is refused, and so is a height of 1e9 mm.
        QTest::newRow("no paper") << QByteArray("{\"format\": \"patrimonio-layout\", \"version\": 1, \"page\": "
                                                "{\"width\": 0}}")
                                  << u"tamanho de papel inválido"_s;
        QTest::newRow("paper kilometres long")
            << QByteArray("{\"format\": \"patrimonio-layout\", \"version\": 1, \"page\": "
                          "{\"height\": 1e9}}")
            << u"tamanho de papel inválido"_s;
        // Left and right margins of 60 + 60 mm exceed the 100 mm width.
        QTest::newRow("margins wider than the paper")
            << QByteArray("{\"format\": \"patrimonio-layout\", \"version\": 1, \"page\": "
                          "{\"width\": 100, \"marginLeft\": 60, \"marginRight\": 60}}")
            << u"margens inválidas"_s;
        // The printable height is 100 - 5 - 5 = 90 mm, so 90.5 is refused here while exactly 90
        // loads in layoutAtTheLimitsIsAccepted; the reason names the band.
        QTest::newRow("band taller than the page")
            << QByteArray("{\"format\": \"patrimonio-layout\", \"version\": 1, \"page\": {\"height\": 100, "
                          "\"marginTop\": 5, \"marginBottom\": 5}, \"bands\": {\"detail\": {\"height\": 90.5}}}")
            << u"a banda \"Detail\" é mais alta que a página"_s;
        // A group's footer band is named after the group with "Footer" appended, and that name is
        // what the reason shows.
        QTest::newRow("group footer taller than the page")
            << QByteArray("{\"format\": \"patrimonio-layout\", \"version\": 1, \"groups\": [{\"name\": \"Unidade\", "
                          "\"footer\": {\"height\": 5000}}]}")
            << u"a banda \"UnidadeFooter\" é mais alta que a página"_s;
        // Font sizes must lie in a range: 90000 and 0.001 are refused, while 200 is accepted in
        // layoutAtTheLimitsIsAccepted.
        QTest::newRow("absurd font size")
            << QByteArray("{\"format\": \"patrimonio-layout\", \"version\": 1, \"bands\": {\"detail\": {\"height\": 5, "
                          "\"elements\": [{\"type\": \"label\", \"font\": {\"name\": \"Arial\", \"size\": 90000}}]}}}")
            << u"tamanho de fonte inválido"_s;
        QTest::newRow("vanishing font size")
            << QByteArray("{\"format\": \"patrimonio-layout\", \"version\": 1, \"bands\": {\"detail\": {\"height\": 5, "
                          "\"elements\": [{\"type\": \"field\", \"font\": {\"size\": 0.001}}]}}}")
            << u"tamanho de fonte inválido"_s;
    }
    void refused()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, reason);
        QString why;
        // The check uses contains rather than equality, so the reason text may include more than
        // the expected phrase.
        QVERIFY(!Template::fromJson(json, &why).has_value());
        QVERIFY2(why.contains(reason), qPrintable(why));
    }

    void layoutAtTheLimitsIsAccepted()
    {
        // a band exactly as tall as the printable page and the largest font still load
        const QByteArray json("{\"format\": \"patrimonio-layout\", \"version\": 1, \"page\": {\"height\": 100, "
                              "\"marginTop\": 5, \"marginBottom\": 5}, \"bands\": {\"detail\": {\"height\": 90, "
                              "\"elements\": [{\"type\": \"label\", \"font\": {\"size\": 200}}]}}}");
        QString why;
        const auto layout = Template::fromJson(json, &why);
        QVERIFY2(layout.has_value(), qPrintable(why));
        QCOMPARE(layout->detail.height, 90.0);
    }

    // Saving applies the same limits as loading: a detail band 1 mm taller than the printable
    // height is refused, and the file saved earlier still loads as the original layout.
    void layoutThatWouldBeRefusedIsNotSaved()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"bens"_s);
        QVERIFY(Template::save(everything(), path));
        Layout tall = everything();
        tall.detail.height = tall.page.printableHeight() + 1;
        QString why;
        QVERIFY(!Template::save(tall, path, &why));
        QVERIFY2(why.contains(u"mais alta que a página"_s), qPrintable(why));
        QCOMPARE(Template::load(path).value(), everything()); // the old file stays
    }

    // A missing file and an unwritable folder both fail with a reason that is not empty.
    void missingFileAndUnwritableFolder()
    {
        QString why;
        QVERIFY(!Template::load(u"/nonexistent/folder/bens"_s, &why).has_value());
        QVERIFY(!why.isEmpty());
        why.clear();
        QVERIFY(!Template::save(everything(), u"/nonexistent/folder/bens"_s, &why));
        QVERIFY(!why.isEmpty());
    }
};

QTEST_MAIN(TestReportTemplate)
#include "tst_reporttemplate.moc"

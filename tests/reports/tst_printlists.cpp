// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// "patrimonio-admin print list|inventory|totals|term": each document straight
// to a PDF file, run as its own process with no display, giving the pages
// the screens give for the same criteria; refusals leave no file.
#include "AnnualTotals.h"
#include "AssetListReport.h"
#include "CommandRun.h"
#include "ModuleFixture.h"
#include "PdfFacts.h"
#include "PdfText.h"
#include "ResponsibilityTerm.h"
#include "report/Report.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace reports;

namespace {

// Removes display settings and PATRIMONIO_DIR before running the admin program, so every document
// is printed without a display and finds its folder only through --config.
CommandRun admin(const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"QT_QPA_PLATFORM"_s);
    env.remove(u"DISPLAY"_s);
    env.remove(u"PATRIMONIO_DIR"_s);
    return runCommand(QStringLiteral(ADMIN_PATH), args, env);
}

} // namespace

// The fixture starts one module for all slots. Its connection builds the same reports inside the
// test process, and each PDF written by the command is compared with them.
class TestPrintLists : public QObject
{
    Q_OBJECT
    ModuleFixture m_module;
    QTemporaryDir m_out;

    // Every call follows the same order: the document name, --config with the fixture's folder,
    // the row's options, and finally --pdf with the target path.
    CommandRun print(const QString &document, const QStringList &options, const QString &pdf)
    {
        return admin(QStringList{u"print"_s, document, u"--config"_s, m_module.env->folder()} + options
                     + QStringList{u"--pdf"_s, pdf});
    }

private slots:
    void initTestCase() { m_module.start({true, 120}); }

    // The kind column is turned into a ListKind for the in-process report. The rows pair 0 with
    // list and 1 with inventory.
    void listAndInventory_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("totalsOnly");
        QTest::newRow("list by group of one group")
            << u"list"_s << QStringList{u"--group"_s, u"1"_s, u"--group-by"_s, u"group"_s} << 0 << false;
        QTest::newRow("list in use by description")
            << u"list"_s << QStringList{u"--condition"_s, u"in-use"_s, u"--order"_s, u"description"_s} << 0 << false;
        QTest::newRow("inventory by unit")
            << u"inventory"_s << QStringList{u"--group-by"_s, u"unit-sector"_s} << 1 << false;
        QTest::newRow("inventory totals only") << u"inventory"_s << QStringList{u"--totals-only"_s} << 1 << true;
    }
    // Rebuilds the row's criteria by looking for whole elements of the option list. For example,
    // "group" matches only the value after --group-by, never the "--group" flag. The in-process
    // page list then sets the expected page count, and every text on its first page must appear in
    // the PDF.
    void listAndInventory()
    {
        QFETCH(QString, document);
        QFETCH(QStringList, options);
        QFETCH(int, kind);
        QFETCH(bool, totalsOnly);
        const QString pdf = m_out.filePath(document + u".pdf"_s);
        const CommandRun r = print(document, options, pdf);
        QVERIFY2(r.code == 0, qPrintable(r.err));

        // the same criteria through the core the screen uses
        AssetListCriteria c;
        // On the command line the group is given as 1, but the screen's criteria use the padded
        // code 001 together with its name.
        if (options.contains(u"--group"_s))
            c[Code::Group] = {u"001"_s, u"Móveis e Utensílios"_s};
        if (options.contains(u"group"_s))
            c.grouping = Grouping::Group;
        if (options.contains(u"unit-sector"_s))
            c.grouping = Grouping::UnitSector;
        if (options.contains(u"in-use"_s))
            c.condition = Condition::InUse;
        if (options.contains(u"description"_s))
            c.order = Order::Description;
        const AssetListStatement s = assetListStatement(c);
        AssetListReport list(m_module.data->Conexao);
        list.open(s);
        const ListKind k = ListKind(kind);
        const report::PageList pages =
            list.report(k, AssetListReport::builtIn(k), s.lines, c.grouping, totalsOnly)->pages();
        const PdfFacts facts = PdfFacts::read(pdf);
        QVERIFY(facts.valid);
        QCOMPARE(facts.pages, int(pages.size()));
        QVERIFY(r.out.contains(u"Impresso: "_s));
        // the PDF shows what the page list holds
        const QString text = PdfText::squeezed(PdfText::read(pdf));
        for (const QString &shown : pages.front().texts())
            QVERIFY2(text.contains(PdfText::squeezed(shown)), qPrintable(shown));
        QVERIFY(text.contains(u"PREFEITURAMUNICIPALDESANTAAURORA"_s));
        if (options.contains(u"--group"_s)) // the code was padded and named as on the screen
            QVERIFY(text.contains(u"Grupo:001-MóveiseUtensílios"_s));
    }

    // Prints the annual totals of written-off assets, then the responsibility term for unit 020000
    // with values hidden. Each PDF must have as many pages as the same report built in-process.
    void totalsAndTerm()
    {
        const QString totals = m_out.filePath(u"totals.pdf"_s);
        CommandRun r = print(u"totals"_s, {u"--kind"_s, u"written-off"_s}, totals);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        AnnualTotals t(m_module.data->Conexao);
        t.open({u""_s, u""_s, TotalsKind::WrittenOff});
        QCOMPARE(PdfFacts::read(totals).pages, int(t.report(AnnualTotals::builtIn())->pages().size()));
        QVERIFY(PdfText::squeezed(PdfText::read(totals)).contains(u"TotalizaçãoAnualdasBaixas"_s));
        QVERIFY(PdfText::squeezed(PdfText::read(totals)).contains(u"TOTALGERAL"_s));

        const QString term = m_out.filePath(u"term.pdf"_s);
        r = print(u"term"_s, {u"--unit"_s, u"020000"_s, u"--values"_s, u"hide"_s}, term);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        ResponsibilityTerm rt(m_module.data->Conexao);
        QVERIFY(rt.open({u"020000"_s, u""_s, u""_s, u""_s, u""_s, false}));
        const report::PageList termPages = rt.report(ResponsibilityTerm::builtIn())->pages();
        QCOMPARE(PdfFacts::read(term).pages, int(termPages.size()));
        const QString termText = PdfText::squeezed(PdfText::read(term));
        QVERIFY(termText.contains(u"TERMODERESPONSABILIDADE"_s));
        // The responsible person named on every in-process page must appear in the PDF. Because
        // values are hidden, no "VALOR$" label may show up.
        for (const report::Page &p : termPages) // each sector's responsible person signs
            QVERIFY(termText.contains(PdfText::squeezed(p.byElement(u"txtResponsa"_s)->text)));
        QVERIFY(!termText.contains(u"VALOR$"_s));
    }

    // Each row fails a different way: a date that does not exist, letters where a number is
    // expected, a three-digit year, a unit with no assets, and an unknown --group-by value.
    void refusalsLeaveNoFile_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        QTest::newRow("impossible date") << u"list"_s << QStringList{u"--from-date"_s, u"31/02/2024"_s}
                                         << u"'31/02/2024' não é uma data válida"_s;
        QTest::newRow("letters in a supplier")
            << u"inventory"_s << QStringList{u"--supplier"_s, u"1A"_s} << u"'1A' não é um valor inteiro válido"_s;
        QTest::newRow("letters in a process")
            << u"list"_s << QStringList{u"--process-from"_s, u"1"_s, u"--process-to"_s, u"1A"_s}
            << u"'1A' não é um valor inteiro válido"_s;
        QTest::newRow("short year") << u"totals"_s << QStringList{u"--from-year"_s, u"207"_s}
                                    << u"'207' não é um ano válido"_s;
        QTest::newRow("empty term") << u"term"_s << QStringList{u"--unit"_s, u"999999"_s}
                                    << u"Não foram encontrados Bens para o Local especificado"_s;
        QTest::newRow("unknown grouping")
            << u"list"_s << QStringList{u"--group-by"_s, u"colour"_s} << u"Valor inválido para --group-by"_s;
    }
    // Only a nonzero exit code is required here. The run must also leave no refused.pdf and no
    // hidden or temporary file whose name contains "refused".
    void refusalsLeaveNoFile()
    {
        QFETCH(QString, document);
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        const QString pdf = m_out.filePath(u"refused.pdf"_s);
        const CommandRun r = print(document, options, pdf);
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(QDir(m_out.path()).entryList({u"*refused*"_s}, QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_MAIN(TestPrintLists)
#include "tst_printlists.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The asset list and the inventory over a real year database: criteria into
// statement, bound values and filter lines; the process-number and period
// rules; the listings' group and grand totals, the real-estate region and
// exact cents; the inventory's totals only; the screen's fields, print run
// and "Layout" menu.
#include "AssetList.h"
#include "AssetListReport.h"
#include "Gestures.h"
#include "ListFixture.h"
#include "ModuleFixture.h"
#include "PesqGrupo.h"
#include "UserLayout.h"
#include "db/Query.h"
#include "dialogs/DialogService.h"
#include "report/PreviewWindow.h"
#include "report/Report.h"
#include "report/Template.h"
#include "uRelacaoBens.h"
#include "widgets/RadioGroup.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace reports;

namespace {

// An empty criteria set: no codes, bounds, dates or process range. With it, withoutCriteria and
// the totals-only inventory both count all fifteen fixture assets.
AssetListCriteria none()
{
    return {};
}

} // namespace

class TestRelacaoBens : public QObject
{
    Q_OBJECT
    ModuleFixture m_module;

    // The year database that the module fixture opened. Every query and report below runs on this
    // one connection.
    db::Connection &db() { return m_module.data->Conexao; }

    // Runs the statement as the report gets it, with its parameters bound rather than spliced in.
    // It returns the CHAPA column in the statement's own order, so tests check both the selection
    // and the ORDER BY.
    QStringList plates(const AssetListCriteria &c)
    {
        const AssetListStatement s = assetListStatement(c);
        db::Query q(db(), s.sql);
        q.bindAll(s.params);
        q.execute();
        QStringList out;
        while (q.next())
            out << q.value(u"CHAPA"_s).toString();
        return out;
    }

    // Builds a listing end to end: the statement's rows are opened, then laid out with the kind's
    // built-in layout, the statement's filter lines and the criteria's grouping. With totalsOnly,
    // the inventory test expects only the totals to print.
    report::PageList pages(ListKind kind, const AssetListCriteria &c, bool totalsOnly = false)
    {
        AssetListReport list(db());
        const AssetListStatement s = assetListStatement(c);
        list.open(s);
        auto r = list.report(kind, AssetListReport::builtIn(kind), s.lines, c.grouping, totalsOnly);
        return r->pages();
    }

    /// The distinct titles printed.
    static QStringList titles(const report::PageList &p)
    {
        // The title repeats on each page, so duplicates are dropped to compare which layout
        // printed, not how many pages it took.
        QStringList t = printed(p, u"lblTitulo"_s);
        t.removeDuplicates();
        return t;
    }

    // Deletes the saved user layouts of both the list and the inventory. It runs after each test,
    // so a layout saved by one test never changes another's output.
    static void removeLayoutFiles()
    {
        for (const LayoutMember *m : {&LayoutMembers::relBens(), &LayoutMembers::relInventario()})
            for (const QString &f : UserLayout::existingFiles(*m))
                QFile::remove(f);
    }

    /// Prints through the screen; the preview's pages (none when no preview opened).
    report::PageList printFromScreen(TFrmRelacaoBens &w, dialogs::ScriptedDialogs &script)
    {
        // The click goes through the real button, so the screen's own gathering of criteria, its
        // refusals and its choice of layout all run.
        return previewOf(script,
                         [&w] { QTest::mouseClick(w.findChild<QPushButton *>(u"BtnImprimir"_s), Qt::LeftButton); });
    }

private slots:
    void initTestCase()
    {
        m_module.start({true, 0});
        // Account 331201 is the fixture's real-estate account. Asset 000001 uses it, so the
        // listing's real-estate region has a row to print.
        db().execute(u"INSERT INTO CONPLA (BALCO, TITCO, TIP, D_C) VALUES ('331201', 'Terrenos Urbanos', '3', 'D')"_s);
        // Write-off code 1 belongs to asset 000003. UPDATE OR INSERT lets the step run on a
        // database that already holds the code.
        db().execute(u"UPDATE OR INSERT INTO CADBAI (CODIGO, DESCRICAO) VALUES (1, 'Inservível') MATCHING (CODIGO)"_s);
        // 000003 is the only write-off (2026-01-20). 000004 is acquired at 14:30, so the end-day
        // test has a time of day. The process texts mix a year suffix, a bare number, a leading
        // letter, a dash suffix and a 23-digit number.
        const FixtureAsset assets[] = {
            {"001",
             "000001",
             "TERRENO DA PRAÇA",
             1000.50,
             "331201",
             u"C"_s,
             "010000",
             "001",
             "2026-02-15",
             nullptr,
             {},
             u"0123/2024"_s},
            {"001",
             "000002",
             "MESA DE REUNIÃO",
             250.25,
             "331101",
             u"D"_s,
             "010000",
             "002",
             "2026-02-15",
             nullptr,
             {},
             u"45"_s},
            {"002",
             "000003",
             "COMPUTADOR",
             99.99,
             "331102",
             {},
             "020000",
             "001",
             "2025-06-01",
             "2026-01-20",
             1,
             u"ABC/1"_s},
            {"003",
             "000004",
             "VEÍCULO",
             10,
             "331103",
             u"C"_s,
             "020000",
             "002",
             "2024-03-10 14:30:00",
             nullptr,
             {},
             u"124-x"_s},
            {"003",
             "000005",
             "CAMINHÃO",
             20,
             "331103",
             u"C"_s,
             "020000",
             "002",
             "2024-03-11",
             nullptr,
             {},
             u"99999999999999999999999"_s},
        };
        for (const FixtureAsset &a : assets)
            insertAsset(db(), a);
        for (int i = 0; i < 10; ++i) // ten values of 0,105
            insertAsset(db(),
                        {"005", QByteArray::number(101 + i).rightJustified(6, '0').constData(), "CADEIRA", 0.105});
        // Only 000001 gets the NESCR, ESCR, NREGIS, PROPRI and AREATOT values that the real-estate
        // region prints, so txtNescr shows 4411 exactly once.
        db().execute(u"UPDATE CADPAT SET NESCR = 4411, ESCR = '2º Ofício', NREGIS = 'M-9921', PROPRI = 'Município', "
                     "AREATOT = 1250.5 WHERE NATUR = '001' AND CHAPA = '000001'"_s);
        // TIP 2 on 000002 alone is what lets the type criterion in linesAndBoundValues pick one
        // asset out of group 001.
        db().execute(u"UPDATE CADPAT SET TIP = 2 WHERE NATUR = '001' AND CHAPA = '000002'"_s);
    }

    void cleanup() { removeLayoutFiles(); }

    // ---- criteria into statement ---------------------------------------------

    void withoutCriteria()
    {
        const AssetListStatement s = assetListStatement(none());
        // Without grouping, the group columns are constants: every row falls in one group '-'
        // named SEM AGRUPAMENTO.
        QVERIFY(s.sql.startsWith(u"SELECT  '-' AS GRUPO, 'SEM AGRUPAMENTO' AS NGRUPO, CADPAT.NATUR"_s));
        QVERIFY2(
            s.sql.endsWith(u"WHERE CADPAT.CHAPA IS NOT NULL  ORDER BY CADPAT.CHAPA , CADPAT.NATUR, CADPAT.CHAPA"_s),
            qPrintable(s.sql.right(120)));
        QVERIFY(s.params.isEmpty());
        QCOMPARE(s.lines, QStringList({u"Agrupado por: SEM AGRUPAMENTO"_s, u"Ordenado por: GRUPO / CHAPA "_s}));
        // All fifteen are listed, the written-off 000003 included, since no condition filters on
        // write-off.
        QCOMPARE(plates(none()).size(), 15);
    }

    void linesAndBoundValues()
    {
        AssetListCriteria c;
        c[Code::Group] = {u"001"_s, u"Móveis e Utensílios"_s};
        c[Code::Type] = {u" 2 "_s, u"Bem Imóvel"_s};
        c[Code::Unit] = {u"010000"_s, u"Gabinete do Prefeito"_s};
        c.processFrom = u"1"_s;
        c.processTo = u"500"_s;
        c.dateFrom = u"01/01/2026"_s;
        // An unfilled date mask counts as no date, so the period line below reads only "A partir
        // de" with the start date.
        c.dateTo = u"  /  /    "_s;
        c.condition = Condition::InUse;
        c.grouping = Grouping::UnitSector;
        c.order = Order::Description;
        const AssetListStatement s = assetListStatement(c);
        QCOMPARE(s.lines,
                 QStringList({u"Grupo: 001 - Móveis e Utensílios"_s, u"Tipo do Patrimonio: 2 - Bem Imóvel"_s,
                              u"Unidade: 010000 - Gabinete do Prefeito"_s, u"Processo: 1 até 500"_s,
                              u"Período por Aquisição: A partir de: 01/01/2026"_s, u"Na Condição de: EM USO "_s,
                              u"Agrupado por: UNIDADE / SETOR "_s, u"Ordenado por: DESCRIÇÃO "_s}));
        // Codes become named parameters. The type's " 2 " is trimmed and bound as an integer, as
        // params[1] shows.
        QVERIFY(s.sql.contains(u" AND CADPAT.NATUR = :NATUR  AND CADPAT.TIP = :TIP "_s));
        QVERIFY(s.sql.contains(u"ORDER BY CADPAT.CODLO_ATUAL, CADPAT.DESDO_ATUAL , CADPAT.DISCR , CADPAT.NATUR"_s));
        QVERIFY(!s.sql.contains(u"2026"_s)); // values are bound, never written into the text
        QCOMPARE(s.params.size(), 6);
        QCOMPARE(s.params[1].second.toLongLong(), 2);
        // Only 000002 passes: it is group 001's lone TIP 2 asset, its process 45 lies in 1–500, it
        // was acquired on 2026-02-15 and it has no write-off.
        QCOMPARE(plates(c), QStringList({u"000002"_s}));
    }

    void onlyAnEndDateWithWriteOff()
    {
        AssetListCriteria c;
        c.period = Period::WriteOff;
        c.dateTo = u"20/01/2026"_s;
        const AssetListStatement s = assetListStatement(c);
        // The end bound is compared with < yet 000003, written off on 20/01/2026 itself, is found,
        // so the whole typed end day is included.
        QVERIFY(s.sql.contains(u" AND CADPAT.DTPAG < :DATAFIM "_s));
        QVERIFY(!s.sql.contains(u">= :DATAINI"_s));
        QCOMPARE(s.lines.first(), u"Período por Baixa: Até: 20/01/2026"_s);
        QCOMPARE(plates(c), QStringList({u"000003"_s}));
    }

    void theWholeEndDayCounts()
    {
        AssetListCriteria c;
        c.dateFrom = u"10/03/2024"_s;
        c.dateTo = u"10/03/2024"_s;
        QCOMPARE(plates(c), QStringList({u"000004"_s})); // acquired at 14:30 of that day
        // With both dates the line reads "De … até". With only one date it reads "A partir de" or
        // "Até", as the other tests show.
        QCOMPARE(assetListStatement(c).lines.first(), u"Período por Aquisição: De: 10/03/2024 até: 10/03/2024"_s);
    }

    void processRange_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("expected");
        // "0123/2024" counts as 123 and "124-x" as 124. Only the leading digits are compared, so
        // both fall in 100–200.
        QTest::newRow("by the leading number") << u"100"_s << u"200"_s << QStringList{u"000001"_s, u"000004"_s};
        QTest::newRow("a bare number") << u"45"_s << u"45"_s << QStringList{u"000002"_s};
        // "ABC/1" begins with no digit and the 23-digit number exceeds every bound
        QTest::newRow("everything with a number")
            << u"0"_s << u"999999999999999999"_s << QStringList{u"000001"_s, u"000002"_s, u"000004"_s};
        // With a single bound the process criterion is dropped, not treated as open-ended: it adds
        // no SQL and no filter line.
        QTest::newRow("only one bound: no range") << u"100"_s << u""_s << QStringList();
    }
    void processRange()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, expected);
        AssetListCriteria c;
        c.processFrom = from;
        c.processTo = to;
        // An empty expectation marks the single-bound row, which checks the statement instead of
        // running it.
        if (expected.isEmpty()) {
            const AssetListStatement s = assetListStatement(c);
            QVERIFY(!s.sql.contains(u"PROCESSO"_s));
            QVERIFY(!s.lines.first().startsWith(u"Processo"_s));
            return;
        }
        QCOMPARE(plates(c), expected);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("impossible day") << 0 << u"'31/02/2024' não é uma data válida"_s << u"EditDataIni"_s;
        QTest::newRow("letters in a type") << 1 << u"'1A' não é um valor inteiro válido"_s << u"EditTipoBem"_s;
        QTest::newRow("letters in a process") << 2 << u"'1A' não é um valor inteiro válido"_s << u"edProcesso1"_s;
    }
    void refusals()
    {
        QFETCH(int, which);
        QFETCH(QString, text);
        QFETCH(QString, field);
        AssetListCriteria c;
        // which picks the field to spoil: 0 the start date, 1 the type code, 2 the upper process
        // bound. The lower bound stays valid, so only the second value is at fault.
        if (which == 0)
            c.dateFrom = u"31/02/2024"_s;
        else if (which == 1)
            c[Code::Type].text = u"1A"_s;
        else {
            c.processFrom = u"1"_s;
            c.processTo = u"1A"_s;
        }
        // The refusal is thrown while the statement is built, before any SQL runs. It carries both
        // the message and the name of the screen field it belongs to.
        try {
            assetListStatement(c);
            QFAIL("not refused");
        } catch (const CriteriaRefused &r) {
            QCOMPARE(r.text(), text);
            QCOMPARE(r.field(), field);
        }
    }

    void typedQuotesStayValues()
    {
        AssetListCriteria c;
        // A quote in the account and an OR clause in the group stay inside bound values. No asset
        // has such codes, so nothing is listed, and the clause never enters the SQL text.
        c[Code::Account].text = u"33'11"_s;
        c[Code::Group].text = u"0' OR '1'='1"_s;
        QVERIFY(plates(c).isEmpty());
        QVERIFY(!assetListStatement(c).sql.contains(u"'1'='1"_s));
    }

    // ---- the listings ------------------------------------------------------------

    void groupTotalsAndGrandTotals()
    {
        AssetListCriteria c;
        c.grouping = Grouping::Group;
        const report::PageList p = pages(ListKind::List, c);
        // One header per group that holds assets, in code order.
        QCOMPARE(printed(p, u"txtGrupo"_s), QStringList({u"001"_s, u"002"_s, u"003"_s, u"005"_s}));
        // Counts per group: 2 + 1 + 2 + 10 = 15.
        QCOMPARE(printed(p, u"calcQtdGrupo"_s), QStringList({u"2"_s, u"1"_s, u"2"_s, u"10"_s}));
        // 001 is 1000,50 + 250,25 = 1.250,75. 003 is 10 + 20 = 30,00. 005 gives 1,10 for its ten
        // 0,105 chairs (see centsAsPrinted).
        QCOMPARE(printed(p, u"calcTotGrupo"_s), QStringList({u"1.250,75"_s, u"99,99"_s, u"30,00"_s, u"1,10"_s}));
        QCOMPARE(lastOnLastPage(p, u"calcQtdGeral"_s), u"15"_s);
        // The grand total, read from the last page: 1.250,75 + 99,99 + 30,00 + 1,10 = 1.381,84.
        QCOMPARE(lastOnLastPage(p, u"calcTotGeral"_s), u"1.381,84"_s);
        QVERIFY(printed(p, u"MemoFiltros"_s).first().contains(u"Agrupado por: GRUPO "_s));
        QCOMPARE(printed(p, u"cli"_s).first(), u"PREFEITURA MUNICIPAL DE SANTA AURORA"_s);
    }

    void centsAsPrinted()
    {
        AssetListCriteria c;
        c[Code::Group].text = u"005"_s;
        c.grouping = Grouping::Group;
        const report::PageList p = pages(ListKind::List, c);
        // Each 0,105 prints as 0,11, and the totals add those printed cents: 10 × 0,11 = 1,10, not
        // the 1,05 of an exact sum.
        QCOMPARE(printed(p, u"txtVato3"_s), QStringList(10, u"0,11"_s));
        QCOMPARE(printed(p, u"calcTotGrupo"_s), QStringList({u"1,10"_s}));
        QCOMPARE(lastOnLastPage(p, u"calcTotGeral"_s), u"1,10"_s);
    }

    void realEstateRegionOnlyFor3312()
    {
        AssetListCriteria c;
        c[Code::Group].text = u"001"_s;
        const report::PageList p = pages(ListKind::List, c);
        QCOMPARE(printed(p, u"txtChapa"_s), QStringList({u"000001"_s, u"000002"_s}));
        // Only 000001, on account 331201, prints the real-estate fields. 000002, on 331101, gets
        // no region.
        QCOMPARE(printed(p, u"txtNescr"_s), QStringList({u"4411"_s}));
        QCOMPARE(printed(p, u"lblNescr"_s).size(), 1);
        // the region takes its height only where it prints
        double first = -1, second = -1, after = -1;
        // Scans the first page: the first two detail lines are the two assets, and the footer rule
        // must come after both.
        for (const report::PageItem &i : p.front().items) {
            if (i.element == u"linDetalhe"_s) {
                if (first < 0)
                    first = i.rect.top();
                else
                    second = i.rect.top();
            }
            if (i.element == u"linRodape1"_s)
                after = i.rect.top();
        }
        // More than 50 units between the two detail lines: the region printed under 000001 pushed
        // 000002 down.
        QVERIFY(second - first > 50);
        QVERIFY(after > second);
        QVERIFY2(printed(p, u"linImovel2"_s).size() == 1, "one closing rule");
    }

    void inventoryTotalsOnlyWithoutGrouping()
    {
        const report::PageList p = pages(ListKind::Inventory, none(), true);
        // Totals only and no grouping leave just the header and the grand totals, which fit on one
        // page.
        QCOMPARE(int(p.size()), 1);
        QVERIFY(printed(p, u"txtChapa"_s).isEmpty());
        QVERIFY(printed(p, u"txtDiscr"_s).isEmpty());
        QVERIFY(printed(p, u"txtNGrupo"_s).isEmpty());
        QVERIFY(printed(p, u"txtSubAtu"_s).isEmpty());
        QCOMPARE(printed(p, u"lblTitulo"_s), QStringList({u"Inventário dos Bens Patrimoniais"_s}));
        QCOMPARE(printed(p, u"calcQtdGeral"_s), QStringList({u"15"_s}));
        QCOMPARE(printed(p, u"calcTotGeral"_s), QStringList({u"1.381,84"_s}));
        QCOMPARE(printed(p, u"lblSistema"_s), QStringList({u"Emitido pelo sistema Patrimônio"_s}));

        AssetListCriteria grouped;
        grouped.grouping = Grouping::Group;
        const report::PageList all = pages(ListKind::Inventory, grouped);
        // Without the totals-only flag, the inventory prints every asset. Grouped by group, it
        // shows the same four totals as the list.
        QCOMPARE(printed(all, u"txtChapa"_s).size(), 15);
        QCOMPARE(printed(all, u"calcTotGrupo"_s), QStringList({u"1.250,75"_s, u"99,99"_s, u"30,00"_s, u"1,10"_s}));
    }

    // ---- the screen ------------------------------------------------------------------

    void codeFieldsOnLeaving()
    {
        TFrmRelacaoBens w;
        QVERIFY(showActive(&w));
        dialogs::ScriptedDialogs script;
        auto *grupo = w.findChild<QLineEdit *>(u"EditGrupo"_s);
        auto *tipo = w.findChild<QLineEdit *>(u"EditTipoBem"_s);
        grupo->setFocus();
        QTest::keyClicks(grupo, u"5"_s);
        tipo->setFocus();
        // Leaving the field left-pads the code to three digits and fills the label with the
        // group's name.
        QCOMPARE(grupo->text(), u"005"_s);
        QCOMPARE(w.findChild<QLabel *>(u"LbGrupo"_s)->text(), u"Máquinas e Ferramentas"_s);

        // an unregistered group opens the group search
        bool searched = false;
        // The scripted search is rejected, so the typed code stays, only padded.
        script.onExec([&searched](QDialog *d) {
            searched = qobject_cast<registers::TFrmPesqGrupo *>(d) != nullptr;
            return int(QDialog::Rejected);
        });
        grupo->setFocus();
        grupo->setText(u"77"_s);
        tipo->setFocus();
        QVERIFY(searched);
        QCOMPARE(grupo->text(), u"077"_s);

        // letters in a numeric code
        tipo->setText(u"1A"_s);
        // The check runs when focus leaves the type field, so the message appears on moving to the
        // group field.
        grupo->setFocus();
        QCOMPARE(script.texts().last(), u"'1A' não é um valor inteiro válido"_s);
    }

    void reportKindShowsPrintChoice()
    {
        TFrmRelacaoBens w;
        QVERIFY(showActive(&w));
        auto *kind = w.findChild<widgets::RadioGroup *>(u"RgTipoRelatorio"_s);
        auto *imprimir = w.findChild<widgets::RadioGroup *>(u"RgImprimir"_s);
        // The print choice belongs to the inventory (button 1) and hides again on going back to
        // the list.
        QVERIFY(!imprimir->isVisible());
        kind->button(1)->click();
        QVERIFY(imprimir->isVisible());
        kind->button(0)->click();
        QVERIFY(!imprimir->isVisible());
    }

    void printRunFromTheScreen()
    {
        TFrmRelacaoBens w;
        QVERIFY(showActive(&w));
        dialogs::ScriptedDialogs script;
        auto *ini = w.findChild<QLineEdit *>(u"EditDataIni"_s);
        ini->setText(u"31/02/2024"_s);
        QTest::mouseClick(w.findChild<QPushButton *>(u"BtnImprimir"_s), Qt::LeftButton);
        QCOMPARE(script.execCount(), 0); // no preview
        QCOMPARE(script.texts().last(), u"'31/02/2024' não é uma data válida"_s);
        // After a refusal both buttons are usable again, so the print can be retried.
        QVERIFY(w.findChild<QPushButton *>(u"BtnImprimir"_s)->isEnabled());
        QVERIFY(w.findChild<QPushButton *>(u"BtnLayout"_s)->isEnabled());

        ini->setFocus();
        QTest::keyClick(ini, Qt::Key_Delete); // clears the whole field
        // Only the mask separators remain, and the statement treats that as no start date.
        QCOMPARE(w.criteria().dateFrom.trimmed(), u"/  /"_s);
        // Button 1 picks the inventory, which shows RgImprimir. Index 1 there gives totals only,
        // as the empty txtChapa below shows.
        w.findChild<widgets::RadioGroup *>(u"RgTipoRelatorio"_s)->button(1)->click();
        w.findChild<widgets::RadioGroup *>(u"RgImprimir"_s)->setItemIndex(1);
        // Condition 0 is "in use", which drops the written-off 000003: 15 − 1 = 14.
        w.findChild<widgets::RadioGroup *>(u"RgCondicao"_s)->setItemIndex(0);
        const report::PageList p = printFromScreen(w, script);
        QCOMPARE(printed(p, u"calcQtdGeral"_s), QStringList({u"14"_s})); // in use
        QVERIFY(printed(p, u"txtChapa"_s).isEmpty());
        // memoAux holds the filter lines of the last run. There is no period line, since the start
        // date was cleared.
        QCOMPARE(w.memoAux(),
                 QStringList({u"Na Condição de: EM USO "_s, u"Agrupado por: SEM AGRUPAMENTO"_s,
                              u"Ordenado por: GRUPO / CHAPA "_s}));
    }

    void exportsTheSelection()
    {
        TFrmRelacaoBens w;
        QVERIFY(showActive(&w));
        dialogs::ScriptedDialogs script;
        w.findChild<widgets::RadioGroup *>(u"RgCondicao"_s)->setItemIndex(0); // in use
        QTemporaryDir dir;
        // The scripted file dialog answers with this path, so the export writes into the temporary
        // directory.
        script.onFile(dir.filePath(u"relacao.csv"_s));
        QTest::mouseClick(w.findChild<QPushButton *>(u"BtnExportar"_s), Qt::LeftButton);
        QFile csv(dir.filePath(u"relacao.csv"_s));
        QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(script.texts().join(u'|')));
        const QStringList lines = QString::fromUtf8(csv.readAll().mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 15); // the titles and the 14 assets in use, as the printed inventory counts them
        QVERIFY2(lines[0].contains(u"CHAPA"_s, Qt::CaseInsensitive), qPrintable(lines[0]));

        // a refused criterion exports nothing and is told at its field
        w.findChild<QLineEdit *>(u"EditDataIni"_s)->setText(u"31/02/2024"_s);
        script.onFile(dir.filePath(u"recusado.csv"_s));
        QTest::mouseClick(w.findChild<QPushButton *>(u"BtnExportar"_s), Qt::LeftButton);
        QCOMPARE(script.texts().last(), u"'31/02/2024' não é uma data válida"_s);
        // A refused criterion writes no file at all, not even an empty one.
        QVERIFY(!QFile::exists(dir.filePath(u"recusado.csv"_s)));
    }

    void layoutFilesAndRestore()
    {
        const LayoutMember &m = LayoutMembers::relBens();
        report::Layout user = AssetListReport::builtIn(ListKind::List);
        user.findElement(u"lblTitulo"_s)->text = u"LISTA DA PREFEITURA"_s;
        // A user layout saved as BENS in the list's folder is what the next print from the screen
        // uses.
        QVERIFY(report::Template::save(user, QDir(UserLayout::folder(m)).filePath(u"BENS"_s)));

        auto w = std::make_unique<TFrmRelacaoBens>();
        QVERIFY(showActive(w.get()));
        dialogs::ScriptedDialogs script;
        QCOMPARE(titles(printFromScreen(*w, script)), QStringList({u"LISTA DA PREFEITURA"_s}));

        // Answering No keeps the file on disk and leaves the screen open.
        script.answer(QMessageBox::No);
        w->RestaurarRelBensClick();
        QVERIFY(UserLayout::exists(m));
        QVERIFY(w->isVisible());

        // Answering Yes deletes the user layout, reports it and closes the screen.
        script.answer(QMessageBox::Yes);
        w->RestaurarRelBensClick();
        QVERIFY(!UserLayout::exists(m));
        QCOMPARE(script.texts().last(), u"Layout inicial da Relação de Bens restaurado!"_s);
        QVERIFY(!w->isVisible());

        // A fresh screen prints with the built-in layout again, since nothing is left on disk.
        w = std::make_unique<TFrmRelacaoBens>();
        QVERIFY(showActive(w.get()));
        QCOMPARE(titles(printFromScreen(*w, script)), QStringList({u"Relação de Bens Patrimoniais"_s}));

        // a damaged file is refused with a message and the built-in layout prints
        QFile damaged(QDir(UserLayout::folder(LayoutMembers::relInventario())).filePath(u"Inventar"_s));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("{ not a layout");
        damaged.close();
        // Button 1 switches to the inventory, whose layout file is the damaged one. The list's
        // file was removed above.
        w->findChild<widgets::RadioGroup *>(u"RgTipoRelatorio"_s)->button(1)->click();
        QCOMPARE(titles(printFromScreen(*w, script)), QStringList({u"Inventário dos Bens Patrimoniais"_s}));
        QVERIFY(script.texts().last().startsWith(u"O arquivo de layout"_s));
    }
};

QTEST_MAIN(TestRelacaoBens)
#include "tst_relacaobens.moc"

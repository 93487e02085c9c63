// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The annual totals over a real year database: purchases (with the assets
// of no or empty origin) and donations per account, write-offs per type
// with and without years, the summary accounts' title lines, blank zero
// lines, exact cents and "TOTAL GERAL"; the window's years and variant.
#include "AnnualTotals.h"
#include "AssetList.h"
#include "Gestures.h"
#include "ListFixture.h"
#include "ModuleFixture.h"
#include "RelTotAnual.h"
#include "dialogs/DialogService.h"
#include "report/PreviewWindow.h"
#include "report/Report.h"
#include "widgets/RadioGroup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace reports;

class TestRelTotAnual : public QObject
{
    Q_OBJECT
    ModuleFixture m_module;

    // Opens the totals for the criteria and prints them with the built-in layout.
    report::PageList pages(const TotalsCriteria &c)
    {
        AnnualTotals totals(m_module.data->Conexao);
        totals.open(c);
        return totals.report(AnnualTotals::builtIn())->pages();
    }

    /// The left edge of element @p element on the row of account @p balco.
    static double leftOf(const report::PageList &p, const QString &balco, const QString &element)
    {
        // Relies on item order: an element is found only after the account's txtBalco and on the
        // same top, within half a unit. It returns -1 when there is no such row or element.
        double top = -1;
        for (const report::PageItem &i : p.front().items) {
            if (i.element == u"txtBalco"_s && i.text == balco)
                top = i.rect.top();
            if (top >= 0 && i.element == element && qAbs(i.rect.top() - top) < 0.5)
                return i.rect.left();
        }
        return -1;
    }

private slots:
    void initTestCase()
    {
        m_module.start({true, 0});
        auto &c = m_module.data->Conexao;
        c.execute(u"UPDATE OR INSERT INTO CADBAI (CODIGO, DESCRICAO) VALUES (1, 'Inservível') MATCHING (CODIGO)"_s);
        // Two write-off types give account 331102 two named lines in the write-off report.
        c.execute(u"UPDATE OR INSERT INTO CADBAI (CODIGO, DESCRICAO) VALUES (2, 'Alienação') MATCHING (CODIGO)"_s);
        // Account 331101 has origins C, none, empty and D. 000005 and 000006 are written off in
        // 2007 and 2008 with codes 1 and 2. 000007 is worth zero.
        const FixtureAsset assets[] = {
            {"001", "000001", "MESA", 100.00, "331101", u"C"_s, nullptr, nullptr, "2007-05-01"},
            {"001", "000002", "CADEIRA", 0.105, "331101", {}, nullptr, nullptr, "2007-05-02"},
            {"001", "000003", "ARMÁRIO", 10, "331101", u""_s, nullptr, nullptr, "2008-01-01"},
            {"001", "000004", "ESTANTE", 25.50, "331101", u"D"_s, nullptr, nullptr, "2008-02-01"},
            {"002", "000005", "SERVIDOR", 1000, "331102", u"C"_s, nullptr, nullptr, "2006-01-01", "2007-08-10", 1},
            {"002", "000006", "MONITOR", 500, "331102", u"C"_s, nullptr, nullptr, "2006-01-01", "2008-01-05", 2},
            {"003", "000007", "SUCATA", 0, "331103", u"C"_s, nullptr, nullptr, "2009-01-01"},
        };
        for (const FixtureAsset &a : assets)
            insertAsset(c, a);
    }

    void acquired()
    {
        const report::PageList p = pages({});
        QCOMPARE(int(p.size()), 1);
        QCOMPARE(printed(p, u"txtBalco"_s),
                 QStringList({u"331000"_s, u"331100"_s, u"331101"_s, u"331102"_s, u"331103"_s, u"334200"_s}));
        // the summary accounts have no total; a detail account's is the sum of its lines
        QCOMPARE(printed(p, u"calcTotConta"_s), QStringList({u"135,61"_s, u"1.500,00"_s, u"0,00"_s}));
        QCOMPARE(printed(p, u"txtTipo"_s), QStringList({u"COMPRA"_s, u"DOAÇÃO"_s, u"COMPRA"_s, u"COMPRA"_s}));
        // purchases with no and with an empty origin count as purchases; a zero line is blank
        QCOMPARE(printed(p, u"txtTotal"_s), QStringList({u"110,11"_s, u"25,50"_s, u"1.500,00"_s}));
        // 135,61 + 1.500,00 = 1.635,61.
        QCOMPARE(printed(p, u"calcTotalGeral"_s), QStringList({u"1.635,61"_s}));
        QCOMPARE(printed(p, u"lblTotalGeral"_s), QStringList({u"TOTAL GERAL"_s}));
        QCOMPARE(printed(p, u"lblTitulo"_s), QStringList({u"Totalização Anual dos Bens Patrimoniais"_s}));
        QCOMPARE(printed(p, u"lblExercicio"_s), QStringList({u"Exercício: Todos"_s}));
        // title placed by account kind, type text by variant
        QVERIFY(qAbs(leftOf(p, u"331101"_s, u"txtTitco"_s) - leftOf(p, u"331100"_s, u"txtTitco"_s) - (43.1 - 36.2))
                < 0.2);
        const double margin = report::PageSetup().marginLeft;
        bool placed = false;
        for (const report::PageItem &i : p.front().items)
            if (i.element == u"txtTipo"_s)
                placed = qAbs(i.rect.left() - margin - 156.7) < 0.1;
        QVERIFY(placed);
    }

    void acquiredInYears()
    {
        const report::PageList p = pages({u"2007"_s, u"2007"_s, TotalsKind::Acquired});
        // 2007 holds only 000001 and 000002: 100 + 0,11 = 100,11.
        QCOMPARE(printed(p, u"txtTotal"_s), QStringList({u"100,11"_s}));
        QCOMPARE(printed(p, u"lblExercicio"_s), QStringList({u"Exercício: 2007 à 2007"_s}));
        // With only one year given, the label reads "Apartir de" or "Até".
        QCOMPARE(printed(pages({u"2008"_s, u""_s, TotalsKind::Acquired}), u"lblExercicio"_s),
                 QStringList({u"Exercício: Apartir de 2008"_s}));
        QCOMPARE(printed(pages({u""_s, u"2008"_s, TotalsKind::Acquired}), u"lblExercicio"_s),
                 QStringList({u"Exercício: Até 2008"_s}));
    }

    void writtenOffWithoutYears()
    {
        const report::PageList p = pages({u""_s, u""_s, TotalsKind::WrittenOff});
        QCOMPARE(printed(p, u"lblTitulo"_s), QStringList({u"Totalização Anual das Baixas"_s}));
        // every asset: those in use under an empty type first
        QCOMPARE(printed(p, u"txtTipo"_s), QStringList({u""_s, u"Alienação"_s, u"Inservível"_s, u""_s}));
        // The empty type in 331101 sums the in-use assets to 135,61. 331102 splits into Alienação
        // 500 (000006) and Inservível 1.000 (000005). The zero line prints no value.
        QCOMPARE(printed(p, u"txtTotal"_s), QStringList({u"135,61"_s, u"500,00"_s, u"1.000,00"_s}));
        QCOMPARE(printed(p, u"calcTotalGeral"_s), QStringList({u"1.635,61"_s}));
        const double margin = report::PageSetup().marginLeft;
        for (const report::PageItem &i : p.front().items)
            if (i.element == u"txtTipo"_s)
                QVERIFY(qAbs(i.rect.left() - margin - 46.0) < 0.1);
    }

    void writtenOffInAYear()
    {
        const report::PageList p = pages({u"2007"_s, u"2007"_s, TotalsKind::WrittenOff});
        // Only 000005 was written off in 2007.
        QCOMPARE(printed(p, u"txtTipo"_s), QStringList({u"Inservível"_s}));
        QCOMPARE(printed(p, u"calcTotConta"_s), QStringList({u"1.000,00"_s}));
        QCOMPARE(printed(p, u"calcTotalGeral"_s), QStringList({u"1.000,00"_s}));
        // the structure stays
        QVERIFY(printed(p, u"txtBalco"_s).contains(u"334200"_s));
    }

    void yearsNeedFourDigits()
    {
        try {
            // A three-digit year is refused, and the refusal names the first year field.
            annualTotalsStatement({u"207"_s, u""_s, TotalsKind::Acquired});
            QFAIL("not refused");
        } catch (const CriteriaRefused &r) {
            QCOMPARE(r.field(), u"MaskEdit1"_s);
        }
        const TotalsStatement s = annualTotalsStatement({u"2007"_s, u"2008"_s, TotalsKind::WrittenOff});
        // Write-off years are compared with DTPAG's year and bound as ANO1 and ANO2, never written
        // into the text.
        QVERIFY(s.sql.contains(u" WHERE  extract(year from CADPAT.DTPAG)>= :ANO1 AND  extract(year from "
                               "CADPAT.DTPAG)<= :ANO2"_s));
        QVERIFY(!s.sql.contains(u"2007"_s));
    }

    void theWindow()
    {
        TFrmRelTotAnual w;
        QVERIFY(showActive(&w));
        QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
        dialogs::ScriptedDialogs script;
        w.findChild<QLineEdit *>(u"MaskEdit1"_s)->setText(u"207"_s);
        QTest::mouseClick(w.findChild<QPushButton *>(u"BitBtn1"_s), Qt::LeftButton);
        // The refused year opens no preview.
        QCOMPARE(script.execCount(), 0);
        QVERIFY(script.texts().last().startsWith(u"'207' não é um ano válido"_s));

        w.findChild<QLineEdit *>(u"MaskEdit1"_s)->setText(u"2007"_s);
        w.findChild<QLineEdit *>(u"MaskEdit2"_s)->setText(u"2007"_s);
        // Button 1 picks the write-off variant, whose title the preview shows.
        w.findChild<widgets::RadioGroup *>(u"tipo"_s)->button(1)->click();
        const report::PageList got =
            previewOf(script, [&w] { QTest::mouseClick(w.findChild<QPushButton *>(u"BitBtn1"_s), Qt::LeftButton); });
        QCOMPARE(printed(got, u"lblTitulo"_s), QStringList({u"Totalização Anual das Baixas"_s}));
        QCOMPARE(printed(got, u"lblExercicio"_s), QStringList({u"Exercício: 2007 à 2007"_s}));
        QCOMPARE(printed(got, u"calcTotalGeral"_s), QStringList({u"1.000,00"_s}));
    }
};

QTEST_MAIN(TestRelTotAnual)
#include "tst_reltotanual.moc"

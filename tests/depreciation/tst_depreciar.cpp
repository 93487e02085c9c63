// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The useful-life table's window and the monthly depreciation window, driven
// as an accountant would.
#include "CadVidaUtil.h"
#include "DepreciationFixture.h"
#include "Depreciar.h"
#include "Gestures.h"
#include "Navigation.h"
#include "dialogs/DialogService.h"
#include "widgets/StripedGrid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace depreciation;

class TestDepreciar : public QObject
{
    Q_OBJECT
    DepreciationFixture f;
    // Stands in for message boxes, file pickers and dialog execs: it records each text shown and
    // answers with whatever the test queued beforehand.
    dialogs::ScriptedDialogs m_dialogs;

    /// Replaces what an edit holds, its mask's blanks included.
    static void type(QWidget *w, const QString &name, const QString &text)
    {
        // Clearing first makes the typed text replace the whole content instead of being added to
        // what the mask already shows.
        auto *edit = child<QLineEdit>(w, name);
        edit->clear();
        typeInto(edit, text);
    }
    static int rows(QWidget *w, const QString &grid)
    {
        return child<widgets::StripedGrid>(w, grid)->model()->rowCount();
    }
    // Returns null when the window cannot be shown and activated, so the caller's QVERIFY fails
    // before any click reaches a hidden window.
    template <class W> std::unique_ptr<W> open()
    {
        auto w = std::make_unique<W>();
        if (!showActive(w.get()))
            return {};
        return w;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(f.start());
        // Installed once for the whole case and removed in cleanupTestCase, so no real dialog
        // blocks the run.
        dialogs::DialogService::install(&m_dialogs);
        // For the duration of the test case, a handler that ignores its argument replaces the
        // usual one; it is cleared again at the end.
        Navigation::setHandler([](bool) {});
    }
    void cleanupTestCase()
    {
        Navigation::setHandler({});
        dialogs::DialogService::install(nullptr);
    }
    void init()
    {
        // Every test starts from the fixture's data with no recorded dialog texts, so
        // texts().last() always belongs to the current test.
        f.reset();
        m_dialogs.clear();
    }

    void tableWindow()
    {
        auto w = open<TFrmCadVidaUtil>();
        QVERIFY(w);
        // Three account rows and two asset exceptions, as the fixture sets them up.
        QCOMPARE(rows(w.get(), u"gridContas"_s), 3);
        QCOMPARE(rows(w.get(), u"gridBens"_s), 2);
        type(w.get(), u"EditBalco"_s, u"331105"_s);
        type(w.get(), u"EditMeses"_s, u"0"_s);
        click(w.get(), u"btnGravar"_s);
        QCOMPARE(m_dialogs.texts(), QStringList{u"A vida útil deve ser um número inteiro de meses maior que zero."_s});
        // After the refusal, focus returns to the months edit so the user can correct the value
        // there.
        QCOMPARE(w->focusWidget(), child(w.get(), u"EditMeses"_s));
        type(w.get(), u"EditMeses"_s, u"120"_s);
        type(w.get(), u"EditResidual"_s, u"101"_s);
        click(w.get(), u"btnGravar"_s);
        QCOMPARE(m_dialogs.texts().last(), u"O valor residual deve estar entre 0 e 100%."_s);
        // The refused residual added nothing: the grid still has three accounts.
        QCOMPARE(rows(w.get(), u"gridContas"_s), 3);
        // The window takes a comma as the decimal mark, so "2,5" is stored as 2.5 %.
        type(w.get(), u"EditResidual"_s, u"2,5"_s);
        click(w.get(), u"btnGravar"_s);
        QCOMPARE(m_dialogs.texts().last(), u"Alteração concluida!"_s);
        QCOMPARE(rows(w.get(), u"gridContas"_s), 4);
        // The table is ordered by account code, so the new 331105 lands third, between 331102 and
        // 334202.
        const QList<AccountLife> table = accounts(f.main());
        QCOMPARE(table[2],
                 (AccountLife{u"331105"_s, u"Aparelhos e Equipamentos de Comunicação"_s, 120, f.money("2.5"), false}));

        // an exception for an asset that is not registered is refused
        type(w.get(), u"EditGrupo"_s, u"9"_s);
        type(w.get(), u"EditChapa"_s, u"1"_s);
        child<QCheckBox>(w.get(), u"CheckNaoDepreciaBem"_s)->setChecked(true);
        click(w.get(), u"btnGravarBem"_s);
        QCOMPARE(m_dialogs.texts().last(), u"Bem não Cadastrado !!!"_s);
        QCOMPARE(rows(w.get(), u"gridBens"_s), 2);
        // Group 2 with plate 1 is a registered asset, so its exception is saved and the grid grows
        // to three.
        type(w.get(), u"EditGrupo"_s, u"2"_s);
        click(w.get(), u"btnGravarBem"_s);
        QCOMPARE(rows(w.get(), u"gridBens"_s), 3);
        // The removal asks for confirmation first; the queued Yes lets it go ahead.
        m_dialogs.answer(QMessageBox::Yes);
        click(w.get(), u"btnExcluirBem"_s);
        QCOMPARE(rows(w.get(), u"gridBens"_s), 2);
    }

    void runWindow()
    {
        auto w = open<TFrmDepreciar>();
        QVERIFY(w);
        // The month offered is the first one not yet run; after a successful run it moves on to
        // the next.
        QCOMPARE(child<QLineEdit>(w.get(), u"EditCompetencia"_s)->text(), u"01/2026"_s);
        m_dialogs.answer(QMessageBox::Yes);
        click(w.get(), u"btnProcessar"_s);
        // The total is 75.00 + 100.00 + 90.00 for the three assets depreciated in January.
        QCOMPARE(m_dialogs.texts().last(), u"Depreciação da competência 01/2026 calculada: 3 bens, total 265,00."_s);
        QCOMPARE(rows(w.get(), u"gridExecucoes"_s), 1);
        // 002/000002 is listed as not depreciated because its account 331199 has no useful-life
        // row.
        QVERIFY(child<QPlainTextEdit>(w.get(), u"memoNaoDepreciados"_s)->toPlainText().contains(u"002/000002"_s));
        QCOMPARE(child<QLineEdit>(w.get(), u"EditCompetencia"_s)->text(), u"02/2026"_s);

        // the same month again changes nothing
        type(w.get(), u"EditCompetencia"_s, u"012026"_s);
        m_dialogs.answer(QMessageBox::Yes);
        click(w.get(), u"btnProcessar"_s);
        // The repeated run is still confirmed, but it only reports the month as done, and the
        // three January rows stay.
        QCOMPARE(m_dialogs.texts().last(), u"A competência 01/2026 já foi processada: nada foi alterado."_s);
        QCOMPARE(f.rows(), 3);

        // the book value of an asset
        type(w.get(), u"EditGrupo"_s, u"1"_s);
        type(w.get(), u"EditChapa"_s, u"2"_s);
        click(w.get(), u"btnValor"_s);
        QCOMPARE(child<QLineEdit>(w.get(), u"edBruto"_s)->text(), u"1.000,00"_s);
        // 001/000002 depreciates 100.00 a month over 10 months from its November acquisition;
        // December is caught up into January, giving 200.00.
        QCOMPARE(child<QLineEdit>(w.get(), u"edAcumulada"_s)->text(), u"200,00"_s);
        QCOMPARE(child<QLineEdit>(w.get(), u"edLiquido"_s)->text(), u"800,00"_s);

        // the roll-forward: printed (previewed) and exported
        type(w.get(), u"EditDe"_s, u"012026"_s);
        type(w.get(), u"EditAte"_s, u"012026"_s);
        // Returning 0 closes the preview at once; execCount shows that printing opened exactly one
        // dialog.
        m_dialogs.onExec([](QDialog *) { return 0; });
        click(w.get(), u"btnImprimir"_s);
        QCOMPARE(m_dialogs.execCount(), 1);
        QTemporaryDir dir;
        m_dialogs.onFile(dir.filePath(u"evolucao.xlsx"_s));
        click(w.get(), u"btnExportar"_s);
        QFile xlsx(dir.filePath(u"evolucao.xlsx"_s));
        QVERIFY(xlsx.open(QIODevice::ReadOnly));
        // An xlsx file is a zip archive, which begins with the bytes "PK".
        QCOMPARE(xlsx.read(2), QByteArray("PK"));
        m_dialogs.onFile(dir.filePath(u"evolucao.txt"_s));
        click(w.get(), u"btnExportar"_s);
        // A target ending in anything other than .xlsx or .csv is refused with a message.
        QVERIFY(m_dialogs.texts().last().endsWith(u"deve terminar em .xlsx ou .csv."_s));

        // undo asks first, and takes the month away
        m_dialogs.answer(QMessageBox::No);
        // With No answered, the undo does nothing and the rows stay.
        click(w.get(), u"btnDesfazer"_s);
        QCOMPARE(f.rows(), 3);
        m_dialogs.answer(QMessageBox::Yes);
        click(w.get(), u"btnDesfazer"_s);
        QCOMPARE(m_dialogs.texts().last(), u"Depreciação da competência 01/2026 desfeita: 3 linhas removidas."_s);
        QCOMPARE(f.rows(), 0);
        // Undoing the only run empties the runs grid too.
        QCOMPARE(rows(w.get(), u"gridExecucoes"_s), 0);
    }
};

QTEST_MAIN(TestDepreciar)
#include "tst_depreciar.moc"

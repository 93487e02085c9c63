// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The inventory window driven as a clerk drives it: choose the campaign,
// start counting a place, scan into the always-focused field (each scan
// checked and written at once, its row coloured), import a collector file
// after accepting its bad lines, reconcile and process with one confirmation.
#include "Counting.h"
#include "FrmInventario.h"
#include "Gestures.h"
#include "InventoryFixture.h"
#include "dialogs/DialogService.h"
#include "report/PreviewWindow.h"

#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace inventory;
using namespace Qt::StringLiterals;

// Drives TFrmInventario through its widgets, found by object name, against the fixture's database.
// Every message box, file dialog and modal dialog goes to the scripted dialog service installed
// for the whole run. Each test resets the fixture, opens the window on the first campaign row, and
// fills the unit and sector fields and presses start before anything can be scanned. Results are
// checked three ways: the grids' cells and colours, the messages the scripted service recorded,
// and rows read back from the database. Scripted answers must be queued before the click that asks
// for them.
class TstFrmInventario : public QObject
{
    Q_OBJECT
    InventoryFixture f;
    // Holds queued answers, file names and exec hooks, and records each message shown; init()
    // empties it so no answer or message leaks into the next test.
    dialogs::ScriptedDialogs m_dialogs;

    // Returns an empty string when the grid is not found or the cell has no item, so an absent row
    // fails the comparison instead of crashing the test.
    static QString cell(QWidget *w, const QString &grid, int row, int column)
    {
        auto *g = w->findChild<QTableWidget *>(grid);
        return g && g->item(row, column) ? g->item(row, column)->text() : QString();
    }

    // Returns a null pointer when the window is never exposed, which callers turn into a failed
    // QVERIFY; selecting row 0 of the campaign grid makes the first listed campaign current, the
    // one each test expects as number 1.
    std::unique_ptr<TFrmInventario> opened()
    {
        auto w = std::make_unique<TFrmInventario>();
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return {};
        w->findChild<QTableWidget *>(u"grdInventarios"_s)->selectRow(0);
        return w;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(f.start());
        // Installed once for the whole run and removed in cleanupTestCase, so every dialog the
        // window raises reaches m_dialogs.
        dialogs::DialogService::install(&m_dialogs);
    }
    void cleanupTestCase() { dialogs::DialogService::install(nullptr); }
    void init() { m_dialogs.clear(); }

    void scanningAPlace()
    {
        // Restores the fixture's data so counts from other tests do not turn these scans into
        // already-counted ones.
        f.reset();
        auto w = opened();
        QVERIFY(w);
        QCOMPARE(w->currentCampaign(), 1);
        auto *scan = w->findChild<QLineEdit *>(u"EditLeitura"_s);
        // The scan field stays disabled until a place has been started.
        QVERIFY(!scan->isEnabled());
        // Unpadded on purpose: the counting pads 10000 and 1 to 010000/001, the place the
        // expectations below use.
        typeInto(w->findChild<QLineEdit *>(u"EditUnidade"_s), u"10000"_s);
        typeInto(w->findChild<QLineEdit *>(u"EditSetor"_s), u"1"_s);
        click(w.get(), u"BtnIniciar"_s);
        QVERIFY(scan->isEnabled());
        // Polled, because focus can arrive through queued events after the click returns.
        QTRY_VERIFY(scan->hasFocus());
        // counts is the running total of stored counts: only the in-place and elsewhere scans add
        // a row, so the unknown plate and the malformed code leave it at 2.
        const struct
        {
            QString typed;
            QString text;
            Verdict verdict;
            int counts;
        } scans[] = {
            {u"001000001"_s, u"Localizado no local"_s, Verdict::InPlace, 1},
            {u"001000003"_s, u"Localizado em outro local (esperado em 010000/002)"_s, Verdict::Elsewhere, 2},
            {u"009000009"_s, u"Chapa não cadastrada"_s, Verdict::Unknown, 2},
            {u"12"_s, u"Código inválido"_s, Verdict::Malformed, 2},
        };
        for (const auto &s : scans) {
            // Row 0 holds the newest scan, so each pass reads back the verdict its own Return
            // produced, in column 2.
            QTest::keyClicks(scan, s.typed);
            QTest::keyClick(scan, Qt::Key_Return);
            // the newest row on top, with its colour; the field is empty and keeps the focus
            QCOMPARE(cell(w.get(), u"grdLeituras"_s, 0, 2), s.text);
            QCOMPARE(w->findChild<QTableWidget *>(u"grdLeituras"_s)->item(0, 2)->background().color(),
                     verdictColour(s.verdict));
            QVERIFY(scan->text().isEmpty());
            QVERIFY(scan->hasFocus());
            QCOMPARE(f.counts(), s.counts);
        }
        QVERIFY(m_dialogs.messages().isEmpty()); // the verdicts are told at the field, not in boxes

        // a collector file for the same place: one bad line, accepted
        QTemporaryDir dir;
        const QString file = dir.filePath(u"coletor.csv"_s);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The second line's key is malformed, so the import has one good line and one bad one.
        out.write("001000002;10/03/2026 10:00:00\r\nXYZ;10/03/2026 10:01:00\r\n");
        out.close();
        // Both queued before the click: the file dialog returns this path and the question about
        // the bad line gets Yes.
        m_dialogs.onFile(file);
        m_dialogs.answer(QMessageBox::Yes);
        click(w.get(), u"BtnImportar"_s);
        // First the listing of bad lines with their line numbers, then the number imported.
        QCOMPARE(m_dialogs.messages().size(), 2);
        QVERIFY(m_dialogs.messages()[0].text.contains(u"Linha 2: Código inválido"_s));
        QCOMPARE(m_dialogs.messages()[1].text, u"1 leituras importadas."_s);
        // Two counts stored by the scans plus the one imported line.
        QCOMPARE(f.counts(), 3);

        // reconciliation, then processing with one confirmation
        click(w.get(), u"BtnConciliar"_s);
        auto *rec = w->findChild<QTableWidget *>(u"grdConciliacao"_s);
        // The totals row is the grid's last, whatever the number of place rows above it.
        const int total = rec->rowCount() - 1;
        QCOMPARE(cell(w.get(), u"grdConciliacao"_s, total, 0), u"TOTAL DO INVENTÁRIO"_s);
        QCOMPARE(cell(w.get(), u"grdConciliacao"_s, total, 1), u"5"_s);
        QCOMPARE(cell(w.get(), u"grdConciliacao"_s, total, 4), u"2"_s);
        // the missing list in the preview
        bool previewed = false;
        // Returning 0 ends the modal preview at once; the hook only notes whether the dialog was a
        // PreviewWindow.
        m_dialogs.onExec([&](QDialog *d) {
            previewed = qobject_cast<report::PreviewWindow *>(d) != nullptr;
            return 0;
        });
        click(w.get(), u"BtnFaltantes"_s);
        QVERIFY(previewed);
        // Drops the exec hook and earlier messages so the processing messages are counted alone.
        m_dialogs.clear();
        m_dialogs.answer(QMessageBox::Yes);
        click(w.get(), u"BtnProcessar"_s);
        QCOMPARE(m_dialogs.messages().size(), 2);
        // Only 001/000003 was counted away from its expected place, so one transfer is offered.
        QVERIFY(m_dialogs.messages()[0].text.startsWith(u"Gerar 1 transferências"_s));
        QCOMPARE(m_dialogs.messages()[1].text, u"1 transferências geradas."_s);
        // The transfer sets the register's current place to where the asset was counted,
        // 010000/001, rather than its expected 010000/002.
        QCOMPARE(f.main()
                     .scalar(u"SELECT CODLO_ATUAL || DESDO_ATUAL FROM CADPAT WHERE NATUR = '001' AND "
                             "CHAPA = '000003'"_s)
                     .toString(),
                 u"010000001"_s);
    }

    void takingUpAPlaceAgainListsItsCounts()
    {
        f.reset();
        // Passes opened()'s null pointer through unchanged so the caller's QVERIFY fails.
        const auto start = [&](const QString &unit, const QString &sector) {
            auto w = opened();
            if (!w)
                return w;
            typeInto(w->findChild<QLineEdit *>(u"EditUnidade"_s), unit);
            typeInto(w->findChild<QLineEdit *>(u"EditSetor"_s), sector);
            click(w.get(), u"BtnIniciar"_s);
            return w;
        };
        {
            // The first session counts in place, elsewhere and an unknown plate, then records an
            // unlabelled find; leaving the block destroys the window.
            auto w = start(u"010000"_s, u"001"_s);
            QVERIFY(w);
            auto *scan = w->findChild<QLineEdit *>(u"EditLeitura"_s);
            // 009000009 gets no row, so these three scans leave two stored counts.
            for (const QString &k : {u"001000001"_s, u"001000003"_s, u"009000009"_s}) {
                QTest::keyClicks(scan, k);
                QTest::keyClick(scan, Qt::Key_Return);
            }
            typeInto(w->findChild<QLineEdit *>(u"EditDescricao"_s), u"Armario sem plaqueta"_s);
            click(w.get(), u"BtnSemPlaca"_s);
        }
        // another workstation counts here too, and elsewhere
        Counter other(f.main(), *f.log, 1, {u"010000"_s, u"001"_s}, u"patr02"_s);
        QVERIFY(other.scan(u"003000001"_s).counted());
        Counter elsewhere(f.main(), *f.log, 1, {u"020000"_s, u"001"_s}, u"patr02"_s);
        QVERIFY(elsewhere.scan(u"002000001"_s).counted());

        // the window opened again: the place's counts, newest on top (what counted nothing is not kept)
        auto w = start(u"10000"_s, u"1"_s);
        QVERIFY(w);
        auto *rows = w->findChild<QTableWidget *>(u"grdLeituras"_s);
        // The first session's two counts, its unlabelled find and the other workstation's
        // written-off find; the count at 020000/001 belongs to another place.
        QCOMPARE(rows->rowCount(), 4);
        const QStringList expected{u"Bem baixado localizado"_s, u"Bem sem plaqueta"_s,
                                   u"Localizado em outro local (esperado em 010000/002)"_s, u"Localizado no local"_s};
        for (int row = 0; row < 4; ++row)
            QCOMPARE(cell(w.get(), u"grdLeituras"_s, row, 2), expected[row]);
        // Column 0 shows the newest row's scanned key, column 1 the unlabelled find's description.
        QCOMPARE(cell(w.get(), u"grdLeituras"_s, 0, 0), u"003000001"_s);
        QCOMPARE(cell(w.get(), u"grdLeituras"_s, 1, 1), u"Armario sem plaqueta"_s);
        QCOMPARE(rows->item(2, 2)->background().color(), verdictColour(Verdict::Elsewhere));
        // a listed count takes a remark like one just made
        rows->selectRow(3);
        typeInto(w->findChild<QLineEdit *>(u"EditObs"_s), u"etiqueta gasta"_s);
        click(w.get(), u"BtnObs"_s);
        // A successful remark shows no message.
        QVERIFY(m_dialogs.messages().isEmpty());
        QCOMPARE(f.main()
                     .scalar(u"SELECT OBS FROM PATR_INV_CONTAGEM WHERE NATUR = '001' AND CHAPA = '000001'"_s)
                     .toString(),
                 u"etiqueta gasta"_s);
    }

    void closingStopsTheCounting()
    {
        f.reset();
        auto w = opened();
        QVERIFY(w);
        typeInto(w->findChild<QLineEdit *>(u"EditUnidade"_s), u"020000"_s);
        typeInto(w->findChild<QLineEdit *>(u"EditSetor"_s), u"001"_s);
        click(w.get(), u"BtnIniciar"_s);
        // Closing asks for confirmation; Yes is queued before the click.
        m_dialogs.answer(QMessageBox::Yes);
        click(w.get(), u"BtnEncerrar"_s);
        QVERIFY(!w->findChild<QLineEdit *>(u"EditLeitura"_s)->isEnabled());
        // load() reads the campaign from the database, so this checks the stored state, not the
        // window's.
        QVERIFY(!load(f.main(), 1).open);
        // starting again is refused at the place fields
        m_dialogs.clear();
        click(w.get(), u"BtnIniciar"_s);
        // Exactly one message, the refusal naming campaign 1.
        QCOMPARE(m_dialogs.messages().size(), 1);
        QCOMPARE(m_dialogs.messages()[0].text, u"O inventário nº 1 está encerrado: não aceita contagens."_s);
        // reopening asks first; No leaves it closed
        m_dialogs.answer(QMessageBox::No);
        click(w.get(), u"BtnReabrir"_s);
        // With No the stored campaign stays closed.
        QVERIFY(!load(f.main(), 1).open);
    }
};

QTEST_MAIN(TstFrmInventario)
#include "tst_frminventario.moc"

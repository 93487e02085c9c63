// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The asset-group register and search: three-digit numbering from the
// greatest code, and the code search padded when the text box is left.
#include "CadGrupo.h"
#include "PesqGrupo.h"
#include "RegisterFixture.h"
#include "dialogs/DialogService.h"
#include "widgets/RadioGroup.h"

#include <QRadioButton>

using namespace Qt::StringLiterals;

using registers::TFrmCadGrupo;
using registers::TFrmPesqGrupo;

class TestGrupos : public QObject
{
    Q_OBJECT
    RegisterFixture f;

    // Inserts one group row per code, named "GRUPO " followed by the code. An empty list writes
    // nothing, which is how the first-group case starts from an empty register.
    void addGroups(const QStringList &codes)
    {
        for (const QString &code : codes)
            f.db().execute(u"INSERT INTO CADPATG (NATUR, NOGRU) VALUES (:N, :G)"_s,
                           {{u"N"_s, code}, {u"G"_s, u"GRUPO "_s + code}});
    }

    // Reads the NATUR column of each row in the search window's current result, through the shared
    // listedRows helper.
    QStringList listed(TFrmPesqGrupo &s) { return listedRows(s, {u"NATUR"_s}); }

private slots:
    void initTestCase() { f.start(); }
    // Runs before every test row. It empties the register tables and closes cdsCadPatg, so no case
    // inherits the rows or the open data set of the one before.
    void init()
    {
        f.clear();
        f.data->cdsCadPatg.close();
    }

    // Each row seeds the table with existing codes and gives the code the window should assign.
    // The next code is one more than the greatest code, even across gaps: 001 and 099 give 100,
    // not 002. With 001 and ABC, ABC sorts after 001 as text, so it is the greatest code; it is
    // not a number, so the save is refused.
    void numbering_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected"); // empty: refused, nothing written
        QStringList upTo41;
        // Builds "001" to "041": arg pads to width 3 with '0', so i = 7 gives "007".
        for (int i = 1; i <= 41; ++i)
            upTo41.append(u"%1"_s.arg(i, 3, 10, QChar(u'0')));
        QTest::newRow("first group") << QStringList{} << u"001"_s;
        QTest::newRow("after 041") << upTo41 << u"042"_s;
        QTest::newRow("after 099, a gap below") << QStringList{u"001"_s, u"099"_s} << u"100"_s;
        QTest::newRow("greatest code not a number") << QStringList{u"001"_s, u"ABC"_s} << QString();
    }
    // Drives the register as a user would. BitBtn1 begins a new record, the description is typed,
    // and btnOK saves. The checks then follow whichever outcome the data row expects.
    void numbering()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        addGroups(existing);
        dialogs::ScriptedDialogs script;
        std::unique_ptr<TFrmCadGrupo> cad(new TFrmCadGrupo);
        QVERIFY(showActive(cad.get()));
        QCOMPARE(cad->windowTitle(), u"Cadastro de Grupos de Bens"_s);
        click(cad.get(), u"BitBtn1"_s);
        auto *code = child<QLineEdit>(cad.get(), u"edtCodigo"_s);
        QVERIFY(!code->isEnabled()); // the key is given by the window
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(cad.get(), u"edtdescricao"_s));
        QTest::keyClicks(child<QLineEdit>(cad.get(), u"edtdescricao"_s), u"Novo grupo"_s);
        click(cad.get(), u"btnOK"_s);
        // On refusal, exactly one message names the offending code. The row count is unchanged and
        // the record is still in editing state, so the user can retry.
        if (expected.isEmpty()) {
            // the conversion error is reported and nothing is written
            QCOMPARE(script.messages().size(), 1);
            QVERIFY2(script.texts().first().contains(u"ABC"_s), qPrintable(script.texts().first()));
            QCOMPARE(f.count(u"CADPATG"_s), existing.size());
            QVERIFY(cad->config().record->isEditing());
        } else {
            QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'|')));
            QCOMPARE(f.count(u"CADPATG"_s), existing.size() + 1);
            QCOMPARE(f.db().scalar(u"SELECT NOGRU FROM CADPATG WHERE NATUR = :N"_s, {{u"N"_s, expected}}).toString(),
                     u"Novo grupo"_s);
            QCOMPARE(code->text(), expected); // the new group stays shown
        }
        // Whether the save succeeds or is refused, no database transaction may be left open.
        QVERIFY(!f.db().inTransaction());
    }

    // Checks that the register's locate button finds a group by its NATUR code. The scripted exec
    // handler plays the part of the search window opened by BitBtn5.
    void locateReadsNatur()
    {
        addGroups({u"001"_s, u"002"_s});
        dialogs::ScriptedDialogs script;
        std::unique_ptr<TFrmCadGrupo> cad(new TFrmCadGrupo);
        QVERIFY(showActive(cad.get()));
        // The handler takes the code criterion (index 0), types 002 and searches with Enter. It
        // records whether exactly one row came back, then confirms with BitBtn1. It returns
        // Rejected when the window is of another type, cannot be shown or found nothing, so
        // recordShown fails.
        script.onExec([](QDialog *d) {
            auto *s = qobject_cast<TFrmPesqGrupo *>(d);
            if (!s || !showActive(s))
                return int(QDialog::Rejected);
            choose(child<widgets::RadioGroup>(s, u"RadioGroup1"_s), 0);
            QTest::keyClicks(child<QLineEdit>(s, u"MaskEdit1"_s), u"002"_s);
            QTest::keyClick(child<QLineEdit>(s, u"MaskEdit1"_s), Qt::Key_Return);
            // Read before BitBtn1, because confirming closes the window.
            const bool found = s->Query1().recordCount() == 1;
            click(s, u"BitBtn1"_s);
            return found ? s->result() : int(QDialog::Rejected);
        });
        click(cad.get(), u"BitBtn5"_s);
        QCOMPARE(script.execCount(), 1);
        QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'|')));
        QVERIFY(cad->recordShown());
        QCOMPARE(child<QLineEdit>(cad.get(), u"edtdescricao"_s)->text(), u"GRUPO 002"_s);
    }

    // The code search has two paths. Enter searches by prefix, so "4" finds 400 and 412 but not
    // 004 or 040. Leaving the box with the mouse first pads the text to three digits, so "4"
    // becomes "004" and matches that code exactly. An empty box lists everything with Enter, but
    // with the mouse it becomes "000", which matches no code.
    void searchByCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("textAfter");
        QTest::newRow("4 with Enter: codes starting with 4")
            << u"4"_s << true << QStringList{u"400"_s, u"412"_s} << u"4"_s;
        QTest::newRow("4 with the mouse: padded to 004") << u"4"_s << false << QStringList{u"004"_s} << u"004"_s;
        QTest::newRow("empty with Enter: all in code order")
            << QString() << true << QStringList{u"004"_s, u"040"_s, u"400"_s, u"412"_s} << QString();
        QTest::newRow("empty with the mouse: 000, nothing") << QString() << false << QStringList{} << u"000"_s;
    }
    void searchByCode()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(QStringList, expected);
        QFETCH(QString, textAfter);
        addGroups({u"412"_s, u"004"_s, u"400"_s, u"040"_s});
        dialogs::ScriptedDialogs script;
        TFrmPesqGrupo s;
        QVERIFY(showActive(&s));
        QCOMPARE(s.windowTitle(), u" Pesquisa Grupos de Bens"_s);
        choose(child<widgets::RadioGroup>(&s, u"RadioGroup1"_s), 0);
        auto *text = child<QLineEdit>(&s, u"MaskEdit1"_s);
        // The mask allows three digits only, the width the padding fills.
        QCOMPARE(text->inputMask(), u"###"_s);
        QTest::keyClicks(text, typed);
        if (enter)
            QTest::keyClick(text, Qt::Key_Return);
        else
            click(&s, u"BitBtn3"_s);
        QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'|')));
        QStringList got = listed(s);
        got.sort(); // the code search has no ordering of its own
        QCOMPARE(got, expected);
        if (!enter) // after a search by Enter the focus goes to the grid: padded then
            QCOMPARE(text->text(), textAfter);
    }

    // Name searches match regardless of case. The order follows the stored text as is: 'VEICULOS
    // PESADOS' (002) comes before 'Veiculos leves' (001).
    void searchByName()
    {
        f.db().execute(u"INSERT INTO CADPATG (NATUR, NOGRU) VALUES ('001', 'Veiculos leves')"_s);
        f.db().execute(u"INSERT INTO CADPATG (NATUR, NOGRU) VALUES ('002', 'VEICULOS PESADOS')"_s);
        f.db().execute(u"INSERT INTO CADPATG (NATUR, NOGRU) VALUES ('003', 'Móveis de escritório')"_s);
        f.db().execute(u"INSERT INTO CADPATG (NATUR, NOGRU) VALUES ('004', 'Antigos veiculos')"_s);
        dialogs::ScriptedDialogs script;
        TFrmPesqGrupo s;
        QVERIFY(showActive(&s));
        auto *text = child<QLineEdit>(&s, u"MaskEdit1"_s);
        // the second criterion is chosen when the window opens; typed text is upper case
        QTest::keyClicks(text, u"vei"_s);
        QCOMPARE(text->text(), u"VEI"_s);
        QTest::keyClick(text, Qt::Key_Return);
        // Criterion 1 matches names starting with VEI: 001 and 002, but not 004, which only
        // contains it.
        QCOMPARE(listed(s), (QStringList{u"002"_s, u"001"_s})); // ordered by name
        choose(child<widgets::RadioGroup>(&s, u"RadioGroup1"_s), 2);
        QVERIFY(text->text().isEmpty());
        QTest::keyClicks(text, u"CULOS"_s);
        QTest::keyClick(text, Qt::Key_Return);
        // Criterion 2 matches names containing CULOS. 'Antigos veiculos' sorts first, and 'Móveis
        // de escritório' is left out.
        QCOMPARE(listed(s), (QStringList{u"004"_s, u"002"_s, u"001"_s}));
    }
};

QTEST_MAIN(TestGrupos)
#include "tst_grupos.moc"

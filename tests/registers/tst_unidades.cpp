// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// Units and sub-units: the typed unit code padded and checked for
// duplicates, the unit search by prefix, sub-units numbered within their
// unit, and the sub-unit search by unit part and by the caller's Tag.
#include "CadSubUnidade.h"
#include "CadUnidade.h"
#include "PesqSubUnidade.h"
#include "PesqUnidade.h"
#include "RegisterFixture.h"
#include "dialogs/DialogService.h"
#include "widgets/RadioGroup.h"

#include <QRadioButton>

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

using namespace Qt::StringLiterals;

using namespace registers;
using forms::TFrmCad;

namespace {

// Returns field `name` of every row as text, in row order. A closed dataset gives an empty list,
// so comparing with an empty list also passes when a search never ran. The rows are fetched before
// the loop so that the count read by `recordCount` covers all of them.
QStringList column(db::ClientDataSet &q, const QString &name)
{
    QStringList out;
    if (!q.isActive())
        return out;
    q.fetchAll();
    for (int r = 0; r < q.recordCount(); ++r)
        out.append(q.value(r, q.fieldIndex(name)).toString());
    return out;
}

// Finds the line edit by its object name.
QLineEdit *edit(QWidget *w, const QString &name)
{
    return child<QLineEdit>(w, name);
}

} // namespace

class TestUnidades : public QObject
{
    Q_OBJECT
    RegisterFixture f;

    // Inserts a unit row straight into CADPATD with SQL, without going through the form, so a test
    // can start from units that already exist.
    void addUnit(const QString &code, const QString &name)
    {
        f.db().execute(u"INSERT INTO CADPATD (CODLO, NOUNI) VALUES (:C, :N)"_s, {{u"C"_s, code}, {u"N"_s, name}});
    }
    // Inserts a sub-unit row straight into CADPATS: the unit it belongs to (CODLO), its number
    // within that unit (DESDO) and its name (NOSET).
    void addSubUnit(const QString &unit, const QString &number, const QString &name)
    {
        f.db().execute(u"INSERT INTO CADPATS (CODLO, DESDO, NOSET) VALUES (:C, :D, :N)"_s,
                       {{u"C"_s, unit}, {u"D"_s, number}, {u"N"_s, name}});
    }

    /// Includes a sub-unit through the window: the unit typed and left, the name, OK.
    void includeSubUnit(TFrmCadSubUnidade *cad, const QString &unit, const QString &name)
    {
        // BitBtn1 starts a new record. The focus must land in the unit field, and the number field
        // must stay disabled because the number is not typed; subUnitNumbering reads it back after
        // OK.
        click(cad, u"BitBtn1"_s);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(cad, u"edtUnidade"_s));
        QVERIFY(!edit(cad, u"edtDesdo"_s)->isEnabled());
        QTest::keyClicks(edit(cad, u"edtUnidade"_s), unit);
        // Leaving the unit field runs its exit handling, the unit lookup, before the name is typed
        // and OK is pressed.
        leave(edit(cad, u"edtUnidade"_s));
        edit(cad, u"edtNome"_s)->setFocus();
        QTest::keyClicks(edit(cad, u"edtNome"_s), name);
        click(cad, u"btnOK"_s);
    }

private slots:
    // The fixture is started once for the whole test case; init only empties it between test
    // functions.
    void initTestCase() { f.start(); }
    void init()
    {
        // Movements and sub-units are deleted before the units they refer to by CODLO. The two
        // cached datasets are then closed so that the next form opens them against the emptied
        // tables, not rows left over from an earlier test.
        f.clear();
        for (const char *table : {"MOVBEM", "CADPATS", "CADPATD"})
            f.db().execute(u"DELETE FROM "_s + QString::fromLatin1(table));
        f.data->cdsCadPatd.close();
        f.data->cdsCadPats.close();
    }

    // Empty "saved" means the code must be refused. Otherwise the code is padded with leading
    // zeros to six digits, so "12" becomes "000012", and "123456" stays as it is. The rows without
    // leaving the field show that OK alone pads the code or refuses letters.
    void unitCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leaveField");
        QTest::addColumn<QString>("saved"); // empty: refused
        QTest::newRow("12, field left") << u"12"_s << true << u"000012"_s;
        QTest::newRow("12, OK by its accelerator without leaving") << u"12"_s << false << u"000012"_s;
        QTest::newRow("six digits") << u"123456"_s << true << u"123456"_s;
        QTest::newRow("letters, field left") << u"12A"_s << true << QString();
        QTest::newRow("letters, OK by its accelerator") << u"12A"_s << false << QString();
    }
    void unitCode()
    {
        QFETCH(QString, typed);
        QFETCH(bool, leaveField);
        QFETCH(QString, saved);
        dialogs::ScriptedDialogs script;
        std::unique_ptr<TFrmCadUnidade> cad(new TFrmCadUnidade);
        QVERIFY(showActive(cad.get()));
        // BitBtn1 opens a new record, with the code field editable and holding the focus.
        click(cad.get(), u"BitBtn1"_s);
        QLineEdit *code = edit(cad.get(), u"edtCodigo"_s);
        QVERIFY(code->isEnabled() && !code->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), code);
        // the description first, so that the code is typed last
        edit(cad.get(), u"edtdescricao"_s)->setFocus();
        QTest::keyClicks(edit(cad.get(), u"edtdescricao"_s), u"Unidade nova"_s);
        code->setFocus();
        QTest::keyClicks(code, typed);
        // Only when the field is left does its exit check run before OK. It pads a valid code, or
        // shows exactly one message and keeps the text as typed.
        if (leaveField) {
            leave(code);
            // padded when left, or the text stays as typed with a message
            QCOMPARE(code->text(), saved.isEmpty() ? typed : saved);
            QCOMPARE(script.messages().size(), saved.isEmpty() ? 1 : 0);
        }
        // OK as its accelerator does it: the focus stays in the field
        child<QAbstractButton>(cad.get(), u"btnOK"_s)->click();
        // On a refused code: the warning names the typed code and uses the caption "Atenção",
        // nothing is written, the record stays in edit, and the field still shows the typed text.
        if (saved.isEmpty()) {
            QVERIFY(!script.messages().isEmpty());
            QCOMPARE(script.messages().last().caption, u"Atenção"_s);
            QVERIFY2(script.texts().last().contains(typed), qPrintable(script.texts().last()));
            QCOMPARE(f.count(u"CADPATD"_s), 0);
            QVERIFY(cad->config().record->isEditing());
            QCOMPARE(code->text(), typed);
        } else {
            // On an accepted code: no message, and exactly one row, with the padded code and the
            // description.
            QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'|')));
            QCOMPARE(f.db().scalar(u"SELECT CODLO FROM CADPATD"_s).toString(), saved);
            QCOMPARE(f.count(u"CADPATD"_s, u"CODLO = '"_s + saved + u"' AND NOUNI = 'Unidade nova'"_s), 1);
            QCOMPARE(f.count(u"CADPATD"_s), 1);
        }
        // Both outcomes must leave no database transaction open.
        QVERIFY(!f.db().inTransaction());
    }

    // "12" is padded to "000012" when the field is left, which collides with the existing unit.
    // The error must return the focus to the code field, keep the record in edit, and leave the
    // existing row and its name untouched.
    void duplicateUnitRefused()
    {
        addUnit(u"000012"_s, u"Existente"_s);
        dialogs::ScriptedDialogs script;
        std::unique_ptr<TFrmCadUnidade> cad(new TFrmCadUnidade);
        QVERIFY(showActive(cad.get()));
        click(cad.get(), u"BitBtn1"_s);
        QTest::keyClicks(edit(cad.get(), u"edtCodigo"_s), u"12"_s);
        leave(edit(cad.get(), u"edtCodigo"_s));
        QTest::keyClicks(edit(cad.get(), u"edtdescricao"_s), u"Outra"_s);
        click(cad.get(), u"btnOK"_s);
        QCOMPARE(script.texts(), QStringList{u"Código da Unidade já Existe !"_s});
        QCOMPARE(script.messages().first().caption, u"Atenção"_s);
        QCOMPARE(script.messages().first().icon, dialogs::Icon::Error);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(cad.get(), u"edtCodigo"_s));
        QVERIFY(cad->config().record->isEditing());
        QCOMPARE(f.count(u"CADPATD"_s), 1);
        QCOMPARE(f.db().scalar(u"SELECT NOUNI FROM CADPATD"_s).toString(), u"Existente"_s);
        QVERIFY(!f.db().inTransaction());
    }

    // With Enter, the typed "12" is searched as a prefix, so 120000 and 123456 match and 000012
    // and 012000 do not. The expected rows are in code order, not insertion order. A mouse click
    // on the search button makes the field lose focus first, its exit pads the text to "000012",
    // and only that unit matches.
    void unitSearchEnterVersusMouse_data()
    {
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Enter: codes starting with 12") << true << QStringList{u"120000"_s, u"123456"_s};
        QTest::newRow("mouse: the field is left first, 000012") << false << QStringList{u"000012"_s};
    }
    void unitSearchEnterVersusMouse()
    {
        QFETCH(bool, enter);
        QFETCH(QStringList, expected);
        for (const char *code : {"123456", "000012", "012000", "120000"})
            addUnit(QString::fromLatin1(code), u"Unidade "_s + QString::fromLatin1(code));
        dialogs::ScriptedDialogs script;
        TFrmPesqUnidade s;
        QVERIFY(showActive(&s));
        // Option 0 is the search whose text box has the six-digit mask checked next.
        choose(child<widgets::RadioGroup>(&s, u"RadioGroup1"_s), 0);
        auto *text = edit(&s, u"MaskEdit1"_s);
        QCOMPARE(text->inputMask(), u"######"_s);
        QTest::keyClicks(text, u"12"_s);
        if (enter)
            QTest::keyClick(text, Qt::Key_Return);
        else
            click(&s, u"BitBtn3"_s);
        QCOMPARE(column(s.Query1(), u"CODLO"_s), expected);
        QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'|')));
        QCOMPARE(text->text(), u"000012"_s); // the focus has left the text box either way
    }

    // Enter with nothing typed lists every unit in code order (Zeta 000001, Alfa 000002, Meio
    // 000003).
    void unitSearchTitleClick()
    {
        addUnit(u"000001"_s, u"Zeta"_s);
        addUnit(u"000002"_s, u"Alfa"_s);
        addUnit(u"000003"_s, u"Meio"_s);
        dialogs::ScriptedDialogs script;
        TFrmPesqUnidade s;
        QVERIFY(showActive(&s));
        choose(child<widgets::RadioGroup>(&s, u"RadioGroup1"_s), 0);
        QTest::keyClick(edit(&s, u"MaskEdit1"_s), Qt::Key_Return);
        QCOMPARE(column(s.Query1(), u"NOUNI"_s), (QStringList{u"Zeta"_s, u"Alfa"_s, u"Meio"_s}));
        auto *header = child<QTableView>(&s, u"DBGrid1"_s)->horizontalHeader();
        // Clicks 5 pixels inside header section 1, at half the header's height. The query must
        // then be reordered by name and put back on its first record (recNo 0).
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        QCOMPARE(column(s.Query1(), u"NOUNI"_s), (QStringList{u"Alfa"_s, u"Meio"_s, u"Zeta"_s}));
        QCOMPARE(s.Query1().recNo(), 0);
    }

    // Each unit numbers its sub-units on its own, from 001. The second entry in 000001 gets 002,
    // while the first in 000002 gets 001 again.
    void subUnitNumbering()
    {
        addUnit(u"000001"_s, u"Gabinete"_s);
        addUnit(u"000002"_s, u"Finanças"_s);
        dialogs::ScriptedDialogs script;
        std::unique_ptr<TFrmCadSubUnidade> cad(new TFrmCadSubUnidade);
        QVERIFY(showActive(cad.get()));
        const QList<std::tuple<QString, QString, QString>> steps{
            {u"000001"_s, u"Recepcao"_s, u"001"_s},
            {u"000001"_s, u"Assessoria"_s, u"002"_s},
            {u"000002"_s, u"Tesouraria"_s, u"001"_s}, // each unit counts on its own
        };
        for (const auto &[unit, name, number] : steps) {
            includeSubUnit(cad.get(), unit, name);
            // Each inclusion must pass without any message before its row is checked by unit and
            // number.
            QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'|')));
            QCOMPARE(f.db()
                         .scalar(u"SELECT NOSET FROM CADPATS WHERE CODLO = :C AND DESDO = :D"_s,
                                 {{u"C"_s, unit}, {u"D"_s, number}})
                         .toString(),
                     name);
            QCOMPARE(edit(cad.get(), u"edtDesdo"_s)->text(), number); // read back and shown
        }
        // the unit's name beside the field, from the join
        QCOMPARE(child<QLabel>(cad.get(), u"DBText2"_s)->text(), u"Finanças"_s);
        QCOMPARE(f.count(u"CADPATS"_s), 3);
    }

    // Two refusals of a new sub-unit: no unit typed, caption "Erro"; and unit 000009, caption
    // "Atenção". Unit 000009 holds a single sub-unit, numbered 999, so the refusal follows the
    // highest number rather than a count of rows.
    void subUnitRefusals_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::newRow("no unit") << QString() << u"O campo Unidade é obrigatório. Você deve selecionar uma Unidade!!!"_s
                                 << u"Erro"_s;
        QTest::newRow("a 1000th sub-unit")
            << u"000009"_s
            << u"A Unidade 000009 já possui 999 SubUnidades.\rNão é possível incluir outra SubUnidade nesta Unidade."_s
            << u"Atenção"_s;
    }
    void subUnitRefusals()
    {
        QFETCH(QString, unit);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        addUnit(u"000009"_s, u"Cheia"_s);
        addSubUnit(u"000009"_s, u"999"_s, u"Ultima"_s);
        dialogs::ScriptedDialogs script;
        std::unique_ptr<TFrmCadSubUnidade> cad(new TFrmCadSubUnidade);
        QVERIFY(showActive(cad.get()));
        // The inclusion is refused on OK. The test then checks that the focus is back in the unit
        // field, the record is still in edit and CADPATS still holds only its one row.
        includeSubUnit(cad.get(), unit, u"Mais uma"_s);
        QCOMPARE(script.texts(), QStringList{message});
        QCOMPARE(script.messages().first().caption, caption);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(cad.get(), u"edtUnidade"_s));
        QVERIFY(cad->config().record->isEditing());
        QCOMPARE(f.count(u"CADPATS"_s), 1);
        QVERIFY(!f.db().inTransaction());
    }

    // The sub-unit form does not pad "1" on exit, so no unit matches. An information message
    // appears and the unit search is opened once; the script rejects it. The typed text then stays
    // "1" and the unit name label stays empty.
    void unknownUnitOffersSearch()
    {
        addUnit(u"000001"_s, u"Gabinete"_s);
        dialogs::ScriptedDialogs script;
        std::unique_ptr<TFrmCadSubUnidade> cad(new TFrmCadSubUnidade);
        QVERIFY(showActive(cad.get()));
        click(cad.get(), u"BitBtn1"_s);
        script.onExec([](QDialog *d) { return qobject_cast<TFrmPesqUnidade *>(d) ? int(QDialog::Rejected) : -1; });
        QTest::keyClicks(edit(cad.get(), u"edtUnidade"_s), u"1"_s); // not padded: no such unit
        leave(edit(cad.get(), u"edtUnidade"_s));
        QCOMPARE(script.texts(), QStringList{u"Unidade não Cadastrada !!!"_s});
        QCOMPARE(script.messages().first().icon, dialogs::Icon::Information);
        QCOMPARE(script.execCount(), 1); // the unit search was offered
        QCOMPARE(edit(cad.get(), u"edtUnidade"_s)->text(), u"1"_s);
        QCOMPARE(child<QLabel>(cad.get(), u"DBText2"_s)->text(), QString());
    }

    /// Esc abandons the record at once: the field holding a bad or unknown
    /// code is neither checked nor looked up on the way out.
    void escRunsNoExitCheck_data()
    {
        QTest::addColumn<bool>("subUnit");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("sub-unit: unit 999999 not registered") << true << u"edtUnidade"_s << u"999999"_s;
        QTest::newRow("unit: a code with letters") << false << u"edtCodigo"_s << u"12a"_s;
    }
    void escRunsNoExitCheck()
    {
        QFETCH(bool, subUnit);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        addUnit(u"000001"_s, u"Gabinete"_s);
        dialogs::ScriptedDialogs script;
        // Both register forms are handled through their shared TFrmCad base, so one test body
        // covers either form.
        std::unique_ptr<TFrmCad> cad(subUnit ? static_cast<TFrmCad *>(new TFrmCadSubUnidade)
                                             : static_cast<TFrmCad *>(new TFrmCadUnidade));
        QVERIFY(showActive(cad.get()));
        click(cad.get(), u"BitBtn1"_s);
        auto *e = edit(cad.get(), field);
        e->setFocus();
        QTest::keyClicks(e, typed);
        QTest::keyClick(e, Qt::Key_Escape);
        // Escape must raise no message and open no search window. It must leave the record out of
        // edit (or the dataset closed), disable the field and keep the focus inside the form. No
        // row may be written in either table.
        QCOMPARE(script.texts(), QStringList());
        QCOMPARE(script.execCount(), 0); // no search either
        QVERIFY(!cad->config().record->isActive() || !cad->config().record->isEditing());
        QVERIFY(!e->isEnabled());
        QVERIFY(cad->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == cad.get());
        QCOMPARE(f.count(u"CADPATD"_s), 1);
        QCOMPARE(f.count(u"CADPATS"_s), 0);
    }

    /// Localizar's search offers "&Novo" in the sub-unit register only.
    void localizarNovo_data()
    {
        QTest::addColumn<bool>("subUnit");
        QTest::addColumn<bool>("novo");
        QTest::newRow("sub-unit register") << true << true;
        QTest::newRow("unit register") << false << false;
    }
    void localizarNovo()
    {
        QFETCH(bool, subUnit);
        QFETCH(bool, novo);
        dialogs::ScriptedDialogs script;
        std::unique_ptr<TFrmCad> cad(subUnit ? static_cast<TFrmCad *>(new TFrmCadSubUnidade)
                                             : static_cast<TFrmCad *>(new TFrmCadUnidade));
        QVERIFY(showActive(cad.get()));
        int offered = -1;
        // Reads whether the search window shows BitBtn4. If the window has no such button,
        // `offered` stays -1 and the comparison with 0 or 1 fails.
        script.onExec([&offered](QDialog *d) {
            if (auto *b = d->findChild<QWidget *>(u"BitBtn4"_s))
                offered = b->isHidden() ? 0 : 1;
            return int(QDialog::Rejected);
        });
        // BitBtn5 opens the search window, which the script rejects after it has been inspected.
        click(cad.get(), u"BitBtn5"_s);
        QCOMPARE(script.execCount(), 1);
        QCOMPARE(offered, int(novo));
    }

    // The sub-unit search text has the mask unit-sector (six digits, a dash, three digits). Typing
    // only the unit part and pressing Enter lists every sub-unit of that unit, with the unit's
    // name from CADPATD beside each one.
    void subUnitSearchByUnitPart()
    {
        addUnit(u"000001"_s, u"Gabinete"_s);
        addUnit(u"000002"_s, u"Finanças"_s);
        addSubUnit(u"000001"_s, u"001"_s, u"Recepcao"_s);
        addSubUnit(u"000001"_s, u"002"_s, u"Assessoria"_s);
        addSubUnit(u"000001"_s, u"003"_s, u"Juridico"_s);
        addSubUnit(u"000002"_s, u"001"_s, u"Contabilidade"_s);
        dialogs::ScriptedDialogs script;
        TFrmPesqSubUnidade s;
        QVERIFY(showActive(&s));
        QCOMPARE(s.windowTitle(), u" Pesquisa Setor/SubUnidade"_s);
        choose(child<widgets::RadioGroup>(&s, u"RadioGroup1"_s), 0);
        auto *text = edit(&s, u"MaskEdit1"_s);
        QCOMPARE(text->inputMask(), u"######-###"_s);
        QTest::keyClicks(text, u"000001"_s);
        QTest::keyClick(text, Qt::Key_Return);
        // every sub-unit of that unit, ordered by name
        QCOMPARE(column(s.Query1(), u"NOME"_s), (QStringList{u"Assessoria"_s, u"Juridico"_s, u"Recepcao"_s}));
        QCOMPARE(column(s.Query1(), u"UNIDADE"_s), (QStringList(3, u"000001"_s)));
        // both parts, short, left with the mouse: padded to 000001-003
        text->setFocus();
        text->clear();
        // The spaces fill the rest of the unit part of the mask, so this types unit "1" and sector
        // "3". Clicking the button leaves the field, whose exit pads each part separately.
        QTest::keyClicks(text, u"1     3"_s);
        click(&s, u"BitBtn3"_s);
        QCOMPARE(text->text(), u"000001-003"_s);
        QCOMPARE(column(s.Query1(), u"NOME"_s), QStringList{u"Juridico"_s});
        QCOMPARE(column(s.Query1(), u"NOUNI"_s), QStringList{u"Gabinete"_s});
    }

    // The caller's Tag, set with setCaller, decides what is preset and searched on showing. It
    // also decides whether the later search by name stays inside the preset unit. Tag 0 presets
    // nothing and opens no query. Tags 1 and 2 keep the name search within their unit. Tag 3 pads
    // unit "2" and sector "2" to "000002-002". Tags 3 and 4 search names in every unit.
    void subUnitSearchTag_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("sector");
        QTest::addColumn<QString>("preset");     // the text searched on showing ("" for none)
        QTest::addColumn<QStringList>("onShow"); // names listed on showing
        QTest::addColumn<QStringList>("byName"); // names containing "A"
        const QStringList all{u"Assessoria"_s, u"Contabilidade"_s, u"Tesouraria"_s};
        QTest::newRow("0: nothing preset, names anywhere")
            << 0 << QString() << QString() << QString() << QStringList{} << all;
        QTest::newRow("1: movement form's unit")
            << 1 << u"000002"_s << QString() << u"000002-"_s << QStringList{u"Contabilidade"_s, u"Tesouraria"_s}
            << QStringList{u"Contabilidade"_s, u"Tesouraria"_s};
        QTest::newRow("2: asset record's unit") << 2 << u"000001"_s << QString() << u"000001-"_s
                                                << QStringList{u"Assessoria"_s} << QStringList{u"Assessoria"_s};
        QTest::newRow("3: report's unit and sector, padded")
            << 3 << u"2"_s << u"2"_s << u"000002-002"_s << QStringList{u"Tesouraria"_s} << all;
        QTest::newRow("4: term's unit, names anywhere")
            << 4 << u"000001"_s << QString() << u"000001-"_s << QStringList{u"Assessoria"_s} << all;
    }
    void subUnitSearchTag()
    {
        QFETCH(int, tag);
        QFETCH(QString, unit);
        QFETCH(QString, sector);
        QFETCH(QString, preset);
        QFETCH(QStringList, onShow);
        QFETCH(QStringList, byName);
        addUnit(u"000001"_s, u"Gabinete"_s);
        addUnit(u"000002"_s, u"Finanças"_s);
        addSubUnit(u"000001"_s, u"001"_s, u"Assessoria"_s);
        addSubUnit(u"000002"_s, u"001"_s, u"Contabilidade"_s);
        addSubUnit(u"000002"_s, u"002"_s, u"Tesouraria"_s);
        dialogs::ScriptedDialogs script;
        TFrmPesqSubUnidade s;
        // setCaller must come before the window is shown, because the preset search runs on
        // showing.
        s.setCaller(tag, unit, sector);
        QVERIFY(showActive(&s));
        auto *text = edit(&s, u"MaskEdit1"_s);
        QCOMPARE(QApplication::focusWidget(), text);
        // Without a preset the query is never opened, so the column helper returns the empty list
        // expected by row 0.
        if (preset.isEmpty()) {
            QVERIFY(!s.Query1().isActive());
        } else {
            QCOMPARE(child<widgets::RadioGroup>(&s, u"RadioGroup1"_s)->itemIndex(), 0);
            QCOMPARE(text->text(), preset);
        }
        QCOMPARE(column(s.Query1(), u"NOME"_s), onShow);
        // Option 2 searches by name; "a" matches the names listed in `byName`.
        choose(child<widgets::RadioGroup>(&s, u"RadioGroup1"_s), 2);
        text->clear();
        QTest::keyClicks(text, u"a"_s);
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(column(s.Query1(), u"NOME"_s), byName);
        QVERIFY(script.messages().isEmpty());
    }
};

QTEST_MAIN(TestUnidades)
#include "tst_unidades.moc"

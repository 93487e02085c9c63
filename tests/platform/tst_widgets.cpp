// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// Data-bound controls, the striped grid with its lazy model, and the browse
// and edit switches, over a real year database.
#include "Gestures.h"
#include "Navigation.h"
#include "ScratchDatabase.h"
#include "Switches.h"
#include "db/DataSource.h"
#include "dialogs/DialogService.h"
#include "widgets/BoundCheckBox.h"
#include "widgets/BoundComboBox.h"
#include "widgets/BoundImage.h"
#include "widgets/BoundLineEdit.h"
#include "widgets/BoundMemo.h"
#include "widgets/DataSetModel.h"
#include "widgets/DbNavigator.h"
#include "widgets/RadioGroup.h"
#include "widgets/StripedGrid.h"

#include <QApplication>
#include <QGroupBox>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace widgets;

namespace {

/// A record window over ITEM: the fields the asset record binds, set up as
/// the data module sets them (money display format, date edit mask).
struct AssetWindow
{
    // Drives the data-bound controls, the striped grid over its lazy model and the browse and edit
    // switches against a scratch database. initTestCase creates the ITEM and TIPO tables and one
    // shared connection. Each test reseeds the rows it needs, builds widgets over a ClientDataSet
    // and DataSource, and acts through clicks, keys, focus changes and emitted signals. It then
    // checks what the widgets show, what the dataset holds and, after post, applyUpdates and a
    // committed TransactionGuard, what the database holds. ScriptedDialogs collects the messages
    // that tests count and read. Tests that run the switches on framed windows end with
    // Navigation::setEnabled(true).
    QWidget window;
    db::ClientDataSet ds;
    // Members initialise in declaration order: window and source must come before the add<>
    // initialisers below, which parent to window and bind to source.
    db::DataSource source{&ds};
    BoundLineEdit *discr = add<BoundLineEdit>("DISCR");
    BoundLineEdit *quan1 = add<BoundLineEdit>("QUAN1");
    BoundLineEdit *vato1 = add<BoundLineEdit>("VATO1");
    BoundLineEdit *datae = add<BoundLineEdit>("DATAE");
    BoundMemo *obs = add<BoundMemo>("OBS");
    BoundRadioGroup *orig = add<BoundRadioGroup>("ORIG");
    DbNavigator *navigator = new DbNavigator(&window);
    // A focus target: moving the focus here makes the field being edited lose it, which is what
    // writes or refuses its value.
    QPushButton *other = new QPushButton(u"outro"_s, &window);

    explicit AssetWindow(db::Connection &c)
        : ds(c)
    {
        // The layout takes, in creation order, only the children that exist now. Controls that
        // tests add later with add<> are still children of the window but stay outside the layout.
        new QVBoxLayout(&window);
        for (QWidget *w : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            window.layout()->addWidget(w);
        // Items and values pair by index: ORIG 'C' shows item 0 and 'D' item 1, as the row data in
        // controlsShowTheCurrentRow expects.
        orig->setItems({u"Compra"_s, u"Doação"_s});
        orig->setValues({u"C"_s, u"D"_s});
        navigator->setDataSource(&source);
        ds.setCommandText(u"SELECT * FROM ITEM ORDER BY CHAPA"_s);
        ds.provider().tableName = u"ITEM"_s;
        ds.open();
        // With this format the tests expect 1234.5 to show as "1.234,50" and 0.125 as "0,125": at
        // least two decimals, a third only when present, a dot for thousands and a comma for
        // decimals.
        ds.field(u"VATO1"_s).displayFormat = u"#,##0.00#"_s;
        ds.field(u"VATO1"_s).currency = true;
        ds.field(u"DATAE"_s).editMask = u"!99/99/0000;1;_"_s;
        ds.refresh(); // fields and their settings are kept across reopening
    }

    // Names each control after its field, so edit() and findChild can reach it by that name, then
    // binds it to the shared source.
    template <class T> T *add(const char *field)
    {
        auto *w = new T(&window);
        w->setObjectName(QString::fromLatin1(field));
        w->setDataSource(&source, QString::fromLatin1(field));
        return w;
    }

    // Focus changes drive the writes, so tests check this result before typing.
    bool show() { return showActive(&window); }
    // Only finds line edits, and only by the field name that add<> gave them.
    BoundLineEdit *edit(const QString &name) { return window.findChild<BoundLineEdit *>(name); }
};

/// What a window's exit check does first as a field loses the focus: it
/// writes what the field holds (and stops when that is refused).
struct ExitCheck : QObject
{
    // Counts the focus-outs on which commit() turned the value down.
    int refused = 0;
    // Returns false so the event still reaches the field. On one exit the value is therefore tried
    // twice, here and by the field itself, and the test checks that only one message results.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            if (auto *e = qobject_cast<BoundLineEdit *>(watched); e && !e->commit())
                ++refused;
        return false;
    }
};

} // namespace

class TestWidgets : public QObject
{
    Q_OBJECT
    std::unique_ptr<ScratchDatabase> m_db;
    // Declared after m_db, so it is destroyed first, before the database it connects to.
    std::unique_ptr<db::Connection> m_c;

    // Two rows, ordered by CHAPA. Row 0 (000001) has a two-line OBS joined by CR LF. Row 1
    // (000002) has no OBS, and neither row has a TIP.
    void seedAssets()
    {
        m_c->execute(u"DELETE FROM ITEM"_s);
        m_c->execute(
            u"INSERT INTO ITEM (NATUR, CHAPA, DISCR, QUAN1, VATO1, DATAE, ORIG, OBS) VALUES "
            "('001', '000001', 'MESA', 2, 1234.5, '2024-08-15', 'C', 'linha 1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'linha 2')"_s);
        m_c->execute(u"INSERT INTO ITEM (NATUR, CHAPA, DISCR, QUAN1, VATO1, DATAE, ORIG) VALUES "
                     "('001', '000002', 'CADEIRA', 1, 0.125, '2023-01-02', 'D')"_s);
    }
    // Codes 1..n with descriptions "TIPO 1".."TIPO n"; seedTypes(3) gives 1/TIPO 1, 2/TIPO 2,
    // 3/TIPO 3.
    void seedTypes(int n)
    {
        m_c->execute(u"DELETE FROM ITEM"_s); // items refer to their type
        m_c->execute(u"DELETE FROM TIPO"_s);
        for (int i = 1; i <= n; ++i)
            m_c->execute(u"INSERT INTO TIPO (CODIGO, DESCRICAO) VALUES (:C, :D)"_s,
                         {{u"C"_s, i}, {u"D"_s, u"TIPO %1"_s.arg(i)}});
    }
    // Reads straight from the database, bypassing any dataset. The column name is put into the SQL
    // text, and the key is bound as a parameter.
    QVariant asset(const QString &chapa, const QString &column)
    {
        return m_c->scalar(u"SELECT %1 FROM ITEM WHERE CHAPA = :C"_s.arg(column), {{u"C"_s, chapa}});
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<ScratchDatabase>();
        // items (the fields an asset record binds) and the types they refer to
        m_db->run(
            u"CREATE TABLE TIPO (CODIGO INTEGER NOT NULL, DESCRICAO VARCHAR(30), CONSTRAINT PK_TIPO PRIMARY KEY "
            u"(CODIGO));\n"
            "CREATE TABLE ITEM (NATUR VARCHAR(3) NOT NULL, CHAPA VARCHAR(6) NOT NULL, DISCR VARCHAR(255),\n"
            "  ORIG VARCHAR(1), TIP INTEGER, OBS VARCHAR(255), DATAE TIMESTAMP, VATO1 DOUBLE PRECISION, QUAN1 "
            "INTEGER,\n"
            "  CONSTRAINT PK_ITEM PRIMARY KEY (NATUR, CHAPA), CONSTRAINT FK_ITEM_TIPO FOREIGN KEY (TIP) REFERENCES TIPO (CODIGO));\n"_s);
        // One connection serves every test; each test reseeds its own rows.
        m_c = m_db->connect();
    }

    // ---- bound controls ----------------------------------------------------

    void controlsShowTheCurrentRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("discr");
        QTest::addColumn<QString>("vato1");
        QTest::addColumn<QString>("datae");
        QTest::addColumn<QString>("obs");
        QTest::addColumn<int>("orig");
        // orig is the radio index (C is 0, D is 1). The stored CR LF in OBS shows as a single line
        // break.
        QTest::newRow("first row") << 0 << u"MESA"_s << u"1.234,50"_s << u"15/08/2024"_s << u"linha 1\nlinha 2"_s << 0;
        QTest::newRow("second row, reached by the navigator")
            << 1 << u"CADEIRA"_s << u"0,125"_s << u"02/01/2023"_s << u""_s << 1;
    }
    void controlsShowTheCurrentRow()
    {
        QFETCH(int, row);
        QFETCH(QString, discr);
        QFETCH(QString, vato1);
        QFETCH(QString, datae);
        QFETCH(QString, obs);
        QFETCH(int, orig);
        seedAssets();
        AssetWindow w(*m_c);
        // The navigator's buttons are found by their object names.
        auto *next = w.navigator->findChild<QToolButton *>(u"nbNext"_s);
        auto *prior = w.navigator->findChild<QToolButton *>(u"nbPrior"_s);
        for (int i = 0; i < row; ++i)
            next->click();
        QCOMPARE(w.ds.recNo(), row);
        QCOMPARE(w.discr->text(), discr);
        QCOMPARE(w.vato1->text(), vato1);
        QCOMPARE(w.datae->text(), datae);
        QCOMPARE(w.obs->toPlainText(), obs);
        QCOMPARE(w.orig->itemIndex(), orig);
        // Two rows: prior works only past row 0, and next only before row 1.
        QCOMPARE(prior->isEnabled(), row > 0);
        QCOMPARE(next->isEnabled(), row < 1);
        // closing the dataset empties every control
        w.ds.close();
        QCOMPARE(w.discr->text(), QString());
        QCOMPARE(w.orig->itemIndex(), -1);
        // Closing also disables navigation.
        QVERIFY(!next->isEnabled());
    }

    void typedValuesReachTheDatabase_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shownWhileTyping");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("text") << u"DISCR"_s << u"MESA REDONDA"_s << u"MESA REDONDA"_s << u"DISCR"_s
                              << QVariant(u"MESA REDONDA"_s);
        QTest::newRow("integer") << u"QUAN1"_s << u"12"_s << u"12"_s << u"QUAN1"_s << QVariant(12);
        // Typing with a dot shows a comma and stores the number 1234.56.
        QTest::newRow("money: a typed dot is a comma")
            << u"VATO1"_s << u"1234.56"_s << u"1234,56"_s << u"VATO1"_s << QVariant(1234.56);
        QTest::newRow("money below one") << u"VATO1"_s << u",5"_s << u",5"_s << u"VATO1"_s << QVariant(0.5);
        QTest::newRow("date through its mask") << u"DATAE"_s << u"29022024"_s << u"29/02/2024"_s << u"DATAE"_s
                                               << QVariant(QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
        // Typing nothing leaves the mask's placeholders showing, and the column must become NULL.
        QTest::newRow("date emptied") << u"DATAE"_s << QString() << u"__/__/____"_s << u"DATAE"_s << QVariant();
        QTest::newRow("text emptied") << u"DISCR"_s << QString() << QString() << u"DISCR"_s << QVariant();
    }
    void typedValuesReachTheDatabase()
    {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(QString, shownWhileTyping);
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        seedAssets();
        dialogs::ScriptedDialogs script;
        AssetWindow w(*m_c);
        QVERIFY(w.show());
        w.ds.edit();
        BoundLineEdit *e = w.edit(control);
        typeInto(e, typed);
        // With nothing to type, the Delete key is what empties the field.
        if (typed.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        QCOMPARE(e->displayText(), shownWhileTyping);
        w.other->setFocus(); // leaving the field writes it
        // No message means the value was accepted.
        QVERIFY(script.messages().isEmpty());
        // post ends the edit. applyUpdates runs inside the guard's transaction, which is committed
        // before asset() reads the row back.
        w.ds.post();
        db::TransactionGuard guard(*m_c);
        QCOMPARE(w.ds.applyUpdates(-1), 0);
        guard.commit();
        const QVariant got = asset(u"000001"_s, column);
        // Null-ness is compared first, so an emptied field must be stored as NULL rather than as
        // an empty value. The values are compared only when one is expected.
        QCOMPARE(got.isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(got, stored);
        // the other row keeps its value
        QVERIFY(!asset(u"000002"_s, column).isNull());
    }

    void clickIntoAnEmptyMaskedFieldStartsAtItsBeginning()
    {
        seedAssets();
        dialogs::ScriptedDialogs script;
        AssetWindow w(*m_c);
        QVERIFY(w.show());
        w.ds.edit();
        BoundLineEdit *e = w.edit(u"DATAE"_s);
        e->setFixedWidth(200);
        // With the value cleared, the masked field holds only its placeholders.
        w.ds.clearValue(u"DATAE"_s);
        // x=190 in a 200-wide field lies near its right end, far from position 0.
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(190, e->height() / 2));
        QCOMPARE(e->cursorPosition(), 0);
        QTest::keyClicks(e, u"05032026"_s);
        QCOMPARE(e->displayText(), u"05/03/2026"_s);
        // a filled field keeps the place clicked
        w.other->setFocus();
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(190, e->height() / 2));
        // 10 is the length of "05/03/2026": on a filled field the click far right lands after the
        // last character.
        QCOMPARE(e->cursorPosition(), 10);
    }

    void radioGroupAndMemoWrite()
    {
        seedAssets();
        AssetWindow w(*m_c);
        QVERIFY(w.show());
        w.ds.edit();
        // Button 1 is "Doação", whose value is D.
        w.orig->button(1)->click();
        w.obs->setFocus();
        // Selecting all first makes the typing replace both stored lines.
        w.obs->selectAll();
        QTest::keyClicks(w.obs, u"um"_s);
        QTest::keyClick(w.obs, Qt::Key_Return);
        QTest::keyClicks(w.obs, u"dois"_s);
        // Leaving the memo is what writes it, together with the radio group's choice, before post.
        w.other->setFocus();
        w.ds.post();
        db::TransactionGuard guard(*m_c);
        QCOMPARE(w.ds.applyUpdates(-1), 0);
        guard.commit();
        QCOMPARE(asset(u"000001"_s, u"ORIG"_s).toString(), u"D"_s);
        QCOMPARE(asset(u"000001"_s, u"OBS"_s).toString(), u"um\r\ndois"_s); // stored line breaks are CR LF
    }

    void refusedValuesChangeNothing_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("restored"); // shown again when the edit is cancelled
        // restored is what shows after cancel: row 0's QUAN1 of 2, VATO1 as "1.234,50" and DATAE
        // as "15/08/2024".
        QTest::newRow("letters in an integer, leaving") << u"QUAN1"_s << u"12a"_s << false << u"2"_s;
        QTest::newRow("letters in an integer, Enter") << u"QUAN1"_s << u"1x"_s << true << u"2"_s;
        QTest::newRow("letters in money") << u"VATO1"_s << u"12x"_s << false << u"1.234,50"_s;
        QTest::newRow("31 February") << u"DATAE"_s << u"31022024"_s << false << u"15/08/2024"_s;
        QTest::newRow("29 February of a common year") << u"DATAE"_s << u"29022023"_s << true << u"15/08/2024"_s;
        // Six digits leave the year's last two places unfilled.
        QTest::newRow("year cut short") << u"DATAE"_s << u"010220"_s << false << u"15/08/2024"_s;
    }
    void refusedValuesChangeNothing()
    {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(QString, restored);
        seedAssets();
        dialogs::ScriptedDialogs script;
        AssetWindow w(*m_c);
        QVERIFY(w.show());
        w.ds.edit();
        const QVariant before = w.ds.value(control);
        BoundLineEdit *e = w.edit(control);
        typeInto(e, typed);
        const QString asTyped = e->displayText();
        if (byEnter)
            QTest::keyClick(e, Qt::Key_Return);
        else
            w.other->setFocus();
        // Exactly one warning per refused attempt, whether by Enter or by leaving.
        QCOMPARE(script.messages().size(), 1);
        const dialogs::MessageRequest &m = script.messages().first();
        QCOMPARE(m.caption, u"Atenção"_s);
        QCOMPARE(m.icon, dialogs::Icon::Warning);
        QVERIFY2(!m.text.isEmpty(), qPrintable(m.text));
        // The focus may return only after pending events run, so the check is retried until it
        // holds.
        QTRY_VERIFY(e->hasFocus()); // the focus comes back to the field
        // The typed text stays for correction, while the dataset keeps its old value and no
        // change.
        QCOMPARE(e->displayText(), asTyped);
        QCOMPARE(w.ds.value(control), before);
        QVERIFY(!w.ds.modified());
        // a second attempt is refused again, not let through
        w.other->setFocus();
        // Refusal is not a one-time event: the second exit adds a second message.
        QCOMPARE(script.messages().size(), 2);
        QTRY_VERIFY(e->hasFocus());
        // Esc's cancel gives the stored value back
        w.ds.cancel();
        QCOMPARE(e->displayText(), restored);
    }

    /// One attempt to leave, one message, also when the window's exit check
    /// tried the value before the edit itself.
    void refusalToldOncePerExitWithAWindowCheck()
    {
        seedAssets();
        dialogs::ScriptedDialogs script;
        AssetWindow w(*m_c);
        ExitCheck check;
        // As an event filter, the check sees the focus-out before the field's own handling does.
        w.datae->installEventFilter(&check);
        QVERIFY(w.show());
        w.ds.edit();
        typeInto(w.datae, u"31022024"_s);
        // After exit n the check has refused n times and the list holds n copies of the same text.
        // Each exit therefore adds one message, although the value was tried twice.
        for (int exit = 1; exit <= 3; ++exit) {
            w.other->setFocus();
            QCOMPARE(check.refused, exit);
            QCOMPARE(script.texts(), QStringList(exit, u"'31/02/2024' não é uma data válida"_s));
            QTRY_VERIFY(w.datae->hasFocus());
        }
        // Enter is an attempt of its own
        QTest::keyClick(w.datae, Qt::Key_Return);
        // Enter adds a fourth message without any focus change.
        QCOMPARE(script.messages().size(), 4);
        w.ds.cancel();
    }

    /// The browse switch locks the focused control without letting the focus
    /// out of the window (into the host around a framed task).
    void browseKeepsTheFocusInTheWindow()
    {
        // The host stands for the frame around a task. hostButton lies outside the task and must
        // not take the focus when the task switches.
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        auto *task = new QWidget(&host);
        task->setProperty("framedTask", true);
        auto *field = new QLineEdit(task);
        auto *cancel = new QPushButton(task);
        cancel->setObjectName(u"btncancelar"_s);
        (new QVBoxLayout(task))->addWidget(field);
        task->layout()->addWidget(cancel);
        layout->addWidget(task);
        auto *hostButton = new QPushButton(u"Ocultar Botões de Atalho"_s, &host);
        layout->addWidget(hostButton);
        QVERIFY(showActive(&host));
        // Edit first so the field is enabled and can take the focus.
        Switches::edit(task);
        field->setFocus();
        QVERIFY(field->hasFocus());
        Switches::browse(task);
        QVERIFY(!field->isEnabled());
        // The focus moves to the task widget itself rather than to the next focusable widget,
        // which would be hostButton in the host.
        QCOMPARE(QApplication::focusWidget(), task);
        // a browse switch with the focus elsewhere leaves it there
        Switches::edit(task);
        hostButton->setFocus();
        Switches::browse(task);
        QCOMPARE(QApplication::focusWidget(), hostButton);
        // Leaves navigation on for the tests that follow.
        Navigation::setEnabled(true);
    }

    void nothingIsWrittenWhileBrowsing()
    {
        seedAssets();
        dialogs::ScriptedDialogs script;
        AssetWindow w(*m_c);
        QVERIFY(w.show());
        // The dataset is not in edit mode here.
        typeInto(w.discr, u"OUTRA"_s);
        w.other->setFocus();
        QCOMPARE(w.discr->text(), u"MESA"_s); // back to the field's value
        QCOMPARE(w.ds.value(u"DISCR"_s).toString(), u"MESA"_s);
        w.orig->button(1)->click();
        // The click is undone: the row's 'C' keeps item 0.
        QCOMPARE(w.orig->itemIndex(), 0);
        QVERIFY(script.messages().isEmpty());
        // Nothing was queued for the database.
        QCOMPARE(w.ds.changeCount(), 0);
    }

    void checkBoxAndComboWriteTheirValues()
    {
        seedTypes(3);
        db::ClientDataSet ds(*m_c);
        ds.setCommandText(u"SELECT * FROM TIPO ORDER BY CODIGO"_s);
        ds.provider().tableName = u"TIPO"_s;
        ds.open();
        db::DataSource source(&ds);
        BoundCheckBox check;
        // Checked stands for "TIPO 1", unchecked for "OUTRO".
        check.setValues(u"TIPO 1"_s, u"OUTRO"_s);
        check.setDataSource(&source, u"DESCRICAO"_s);
        BoundComboBox combo;
        combo.setItems({u"Primeiro"_s, u"Segundo"_s}, {u"TIPO 1"_s, u"TIPO 2"_s});
        // The lowercase field name still binds to DESCRICAO.
        combo.setDataSource(&source, u"descricao"_s);
        QVERIFY(check.isChecked());
        QCOMPARE(combo.currentIndex(), 0);
        ds.next();
        // Row 1 holds "TIPO 2", which is not the checked value, so the box clears; the combo shows
        // the item paired with "TIPO 2".
        QVERIFY(!check.isChecked());
        QCOMPARE(combo.currentText(), u"Segundo"_s);
        ds.next();
        QCOMPARE(combo.currentIndex(), -1); // "TIPO 3" is no item
        ds.first();
        ds.edit();
        // Clicking a checked box writes the unchecked value.
        check.click();
        QCOMPARE(ds.value(u"DESCRICAO"_s).toString(), u"OUTRO"_s);
        // Emitting activated stands for the user picking item 1, whose value "TIPO 2" is written.
        // The check box follows, since the value is not "TIPO 1".
        emit combo.activated(1);
        QCOMPARE(ds.value(u"DESCRICAO"_s).toString(), u"TIPO 2"_s);
        QVERIFY(!check.isChecked());
        // Read-only: the pick is ignored and the combo returns to the item of the stored value.
        combo.setReadOnly(true);
        emit combo.activated(0);
        QCOMPARE(ds.value(u"DESCRICAO"_s).toString(), u"TIPO 2"_s);
        QCOMPARE(combo.currentIndex(), 1);
    }

    void lookupComboListsAndWritesKeys()
    {
        seedTypes(3);
        seedAssets();
        m_c->execute(u"UPDATE ITEM SET TIP = 2 WHERE CHAPA = '000001'"_s);
        db::ClientDataSet list(*m_c);
        list.setCommandText(u"SELECT CODIGO, DESCRICAO FROM TIPO ORDER BY CODIGO"_s);
        list.setPacketRecords(1); // the list reads every row all the same
        list.open();
        db::DataSource listSource(&list);
        AssetWindow w(*m_c);
        // Added after construction, so it is bound to TIP but outside the layout.
        auto *tip = w.add<BoundLookupCombo>("TIP");
        tip->setListSource(&listSource, u"CODIGO"_s, u"DESCRICAO"_s);
        QCOMPARE(tip->count(), 3);
        // Row 0 has TIP 2, shown by its description.
        QCOMPARE(tip->currentText(), u"TIPO 2"_s);
        w.ds.next();
        QCOMPARE(tip->currentIndex(), -1); // no type

        QSignalSpy chosen(tip, &BoundLookupCombo::keyChosen);
        emit tip->activated(0); // browsing: nothing is written
        QVERIFY(w.ds.value(u"TIP"_s).isNull());
        QCOMPARE(tip->currentIndex(), -1);
        w.ds.edit();
        // Index 2 of the list ordered by CODIGO is code 3, which is both written to TIP and
        // reported once through keyChosen.
        emit tip->activated(2);
        QCOMPARE(w.ds.value(u"TIP"_s).toInt(), 3);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toInt(), 3);

        // unbound, as a filter list: the key survives a reload that still has it
        BoundLookupCombo filter;
        filter.setListSource(&listSource, u"CODIGO"_s, u"DESCRICAO"_s);
        // Unbound: the key is set directly, not read from a field.
        filter.setKeyValue(3);
        QCOMPARE(filter.currentText(), u"TIPO 3"_s);
        list.close();
        list.setCommandText(u"SELECT CODIGO, DESCRICAO FROM TIPO WHERE CODIGO > 1 ORDER BY CODIGO"_s);
        list.open();
        // Codes 2 and 3 remain, so key 3 is still chosen.
        QCOMPARE(filter.count(), 2);
        QCOMPARE(filter.keyValue().toInt(), 3);
        list.close();
        list.setCommandText(u"SELECT CODIGO, DESCRICAO FROM TIPO WHERE CODIGO < 3 ORDER BY CODIGO"_s);
        list.open();
        // Code 3 is gone, so the key becomes null instead of moving to another row.
        QVERIFY(filter.keyValue().isNull());
    }

    void imageStoresAndShowsAPicture()
    {
        db::Connection photos(u"ConFotos"_s);
        // The pictures live in a database of their own, on a second connection.
        photos.params() = m_db->createAnother(u"fotos.fdb"_s);
        photos.open();
        photos.execute(
            u"CREATE TABLE FOTOS (NATUR VARCHAR(3) NOT NULL, CHAPA VARCHAR(6) NOT NULL, FOTO1 BLOB SUB_TYPE 0,"
            " CONSTRAINT PK_FOTOS PRIMARY KEY (NATUR, CHAPA))"_s);
        photos.execute(u"INSERT INTO FOTOS (NATUR, CHAPA) VALUES ('001', '000001')"_s);
        db::ClientDataSet ds(photos);
        ds.setCommandText(u"SELECT * FROM FOTOS"_s);
        ds.provider().tableName = u"FOTOS"_s;
        ds.open();
        db::DataSource source(&ds);
        BoundImage image;
        image.resize(80, 60);
        image.setDataSource(&source, u"FOTO1"_s);
        QVERIFY(image.image().isNull());

        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(Qt::red);
        // Without edit mode the picture is neither shown as stored nor written.
        QVERIFY(!image.setPicture(red)); // browsing: nothing is stored
        QVERIFY(ds.value(u"FOTO1"_s).isNull());
        // The database file exists but is not an image, so loading fails.
        QVERIFY(!image.loadFromFile(photos.params().database)); // not a picture

        ds.edit();
        QVERIFY(image.setPicture(red));
        QCOMPARE(image.image().size(), QSize(40, 30));
        ds.post();
        {
            db::TransactionGuard guard(photos);
            QCOMPARE(ds.applyUpdates(-1), 0);
            guard.commit();
        }
        const QByteArray stored = photos.scalar(u"SELECT FOTO1 FROM FOTOS"_s).toByteArray();
        // "BM" begins the BMP file format.
        QVERIFY(stored.startsWith("BM")); // stored as a bitmap
        const QImage back = QImage::fromData(stored);
        QCOMPARE(back.size(), QSize(40, 30));
        // The middle pixel survives the round trip.
        QCOMPARE(QColor(back.pixel(20, 15)), QColor(Qt::red));

        // Reread from the database, the picture comes back into the control.
        ds.refresh(); // read again from the database
        QCOMPARE(image.image().size(), QSize(40, 30));
        QVERIFY(!image.pixmap().isNull());
        // The shown pixmap must fit the control's 80x60.
        QVERIFY(image.pixmap().width() <= 80 && image.pixmap().height() <= 60);
    }

    // ---- grid --------------------------------------------------------------

    void gridFetchesLazily()
    {
        seedTypes(100);
        db::ClientDataSet ds(*m_c);
        ds.setCommandText(u"SELECT * FROM TIPO ORDER BY CODIGO"_s);
        // The dataset fetches ten rows at a time and the model asks for ten at a time. Only the
        // first packet is read on open.
        ds.setPacketRecords(10);
        ds.open();
        db::DataSource source(&ds);
        DataSetModel model(&source);
        model.setFetchSize(10);
        model.setColumns({{u"CODIGO"_s, u"Código"_s}, {u"DESCRICAO"_s, {}}});
        StripedGrid grid;
        grid.setModel(&model);
        grid.resize(300, 150); // a few rows visible
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCoreApplication::processEvents();
        QCOMPARE(model.rowCount(), 10);
        QCOMPARE(ds.recordCount(), 10);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"Código"_s);
        // An empty title falls back to the field name.
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), u"DESCRICAO"_s);
        QCOMPARE(model.index(9, 1).data().toString(), u"TIPO 10"_s);

        QList<int> counts;
        // Each pass scrolls to the bottom so the view asks the model for more. The size check
        // stops the loop with a failure if the rows never run out: 100 rows in packets of ten need
        // nine more asks.
        while (model.canFetchMore({})) {
            QCoreApplication::processEvents(); // the scroll range follows the new rows
            QScrollBar *bar = grid.verticalScrollBar();
            bar->setValue(bar->maximum()); // scrolled to the bottom: the view asks for more
            counts.append(model.rowCount());
            QVERIFY(counts.size() <= 10);
        }
        while (counts.size() > 1 && counts.last() == counts[counts.size() - 2])
            counts.removeLast(); // the last ask may only find the end of the rows
        // After the first packet, each ask adds exactly ten rows.
        QCOMPARE(counts, (QList<int>{20, 30, 40, 50, 60, 70, 80, 90, 100}));
        QCOMPARE(model.index(99, 0).data().toString(), u"100"_s);
        // The numeric column is right-aligned.
        QCOMPARE(model.index(99, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
                 Qt::AlignRight);

        // reopening starts over with one packet
        ds.refresh();
        QCOMPARE(model.rowCount(), 10);
    }

    void gridFollowsTheDataSetAndChooses()
    {
        seedTypes(30);
        db::ClientDataSet ds(*m_c);
        ds.setCommandText(u"SELECT * FROM TIPO ORDER BY CODIGO"_s);
        ds.setPacketRecords(10);
        ds.open();
        db::DataSource source(&ds);
        DataSetModel model(&source);
        StripedGrid grid;
        grid.setModel(&model);
        grid.resize(300, 200);
        QVERIFY(showActive(&grid));
        QCOMPARE(grid.currentIndex().row(), 0);

        // Moving the dataset moves the grid's current row, and moving the grid's current row moves
        // the dataset.
        ds.moveTo(5);
        QCOMPARE(grid.currentIndex().row(), 5);
        grid.setCurrentIndex(model.index(3, 1));
        QCOMPARE(ds.recNo(), 3);
        ds.last(); // fetches everything; the grid shows it and follows
        QCOMPARE(model.rowCount(), 30);
        QCOMPARE(grid.currentIndex().row(), 29);

        QSignalSpy chosen(&grid, &StripedGrid::chosen);
        QSignalSpy enter(&grid, &StripedGrid::enterPressed);
        // Enter both reports the key and chooses the row.
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(enter.size(), 1);
        QCOMPARE(chosen.size(), 1);
        const QRect cell = grid.visualRect(model.index(29, 1));
        // The single click does not choose; only the double click adds the second choice.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(chosen.size(), 2);
        grid.edit(model.index(29, 1));
        QVERIFY(!grid.viewport()->findChild<QLineEdit *>()); // no cell editor ever opens
        // The dataset stays on the last row, whose code is 30.
        QCOMPARE(ds.value(u"CODIGO"_s).toInt(), 30);
    }

    void gridIsStriped()
    {
        seedTypes(6);
        db::ClientDataSet ds(*m_c);
        ds.setCommandText(u"SELECT * FROM TIPO ORDER BY CODIGO"_s);
        ds.open();
        db::DataSource source(&ds);
        DataSetModel model(&source);
        StripedGrid grid;
        grid.setModel(&model);
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Row 2 becomes current before the shot, so its selected colour is captured.
        ds.moveTo(2);
        const QImage shot = grid.viewport()->grab().toImage();
        auto colourOfRow = [&](int row) {
            const QRect r = grid.visualRect(model.index(row, 1));
            return QColor(shot.pixel(r.right() - 2, r.center().y())); // past the text
        };
        // Rows 0 and 4 share one colour and rows 1 and 3 another; the selected row 2 has its own.
        QCOMPARE(colourOfRow(0), QColor(239, 239, 230)); // first row counts as odd
        QCOMPARE(colourOfRow(1), QColor(247, 247, 239));
        QCOMPARE(colourOfRow(2), QColor(247, 222, 156)); // selected
        QCOMPARE(colourOfRow(3), QColor(247, 247, 239));
        QCOMPARE(colourOfRow(4), QColor(239, 239, 230));
    }

    // ---- switches ----------------------------------------------------------

    void switchesSetEachKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("browseEnabled");
        QTest::addColumn<bool>("editEnabled");
        // Each row gives a control's expected enabled state after browse and after edit, its
        // expected fill colour, and whether its text is cleared.
        QTest::addColumn<QColor>("browseColour"); // invalid: not checked
        QTest::addColumn<QColor>("editColour");
        QTest::addColumn<bool>("browseClears");
        QTest::addColumn<bool>("editClears");
        // Browse fills editable controls grey, and edit gives them the palette's base colour. The
        // unbound image is the one that shows the button colour in browse.
        const QColor grey(232, 232, 232);
        const QColor window = QApplication::palette().color(QPalette::Base);
        const QColor face = QApplication::palette().color(QPalette::Button);
        const QColor none;
        QTest::newRow("bound edit") << u"DISCR"_s << false << true << grey << window << false << false;
        QTest::newRow("bound memo") << u"OBS"_s << false << true << grey << window << false << false;
        QTest::newRow("bound rich edit") << u"richObs"_s << false << true << grey << window << true << false;
        // Stays enabled in browse, but becomes read-only, as checked further down.
        QTest::newRow("bound combo box stays enabled")
            << u"comboOrig"_s << true << true << grey << window << false << false;
        QTest::newRow("bound image") << u"image"_s << false << true << face << window << false << false;
        QTest::newRow("plain edit") << u"plainEdit"_s << false << true << grey << window << true << true;
        QTest::newRow("masked edit, in a group box")
            << u"maskEdit"_s << false << true << grey << window << true << true;
        QTest::newRow("plain memo, on a tab page") << u"plainMemo"_s << false << true << grey << window << true << true;
        QTest::newRow("plain combo box keeps its text")
            << u"plainCombo"_s << false << true << grey << window << false << false;
        QTest::newRow("bound radio group") << u"ORIG"_s << false << true << none << none << false << false;
        QTest::newRow("plain check box") << u"plainCheck"_s << false << true << none << none << false << false;
        QTest::newRow("tool button") << u"SpeedButton1"_s << false << true << none << none << false << false;
        // The navigator and other push buttons are the reverse of the fields: enabled in browse
        // and disabled in edit.
        QTest::newRow("navigator") << u"navigator"_s << true << false << none << none << false << false;
        QTest::newRow("btnOK") << u"btnOK"_s << false << true << none << none << false << false;
        QTest::newRow("btncancelar") << u"btncancelar"_s << false << true << none << none << false << false;
        QTest::newRow("other push button") << u"BitBtn1"_s << true << false << none << none << false << false;
        // Only the exact names btnOK and btncancelar follow the fields; btnOk is treated as any
        // other button.
        QTest::newRow("name differing in case is another button")
            << u"btnOk"_s << true << false << none << none << false << false;
    }
    void switchesSetEachKind()
    {
        QFETCH(QString, name);
        QFETCH(bool, browseEnabled);
        QFETCH(bool, editEnabled);
        QFETCH(QColor, browseColour);
        QFETCH(QColor, editColour);
        QFETCH(bool, browseClears);
        QFETCH(bool, editClears);
        seedAssets();
        AssetWindow w(*m_c);
        // A second control bound to OBS, under its own name so it can be found apart from the
        // memo.
        auto *rich = w.add<BoundRichEdit>("OBS");
        rich->setObjectName(u"richObs"_s);
        auto *combo = w.add<BoundComboBox>("ORIG");
        combo->setObjectName(u"comboOrig"_s);
        combo->setItems({u"C"_s, u"D"_s});
        w.add<BoundImage>("image"); // no such field: it shows nothing
        w.navigator->setObjectName(u"navigator"_s);
        auto *plain = new QLineEdit(&w.window);
        plain->setObjectName(u"plainEdit"_s);
        auto *group = new QGroupBox(&w.window);
        auto *mask = new QLineEdit(group);
        mask->setObjectName(u"maskEdit"_s);
        mask->setInputMask(u"######;_"_s);
        auto *tabs = new QTabWidget(&w.window);
        // The page has no parent until addTab takes it into the tab widget.
        auto *page = new QWidget;
        tabs->addTab(page, u"Página"_s);
        auto *memo = new QPlainTextEdit(page);
        memo->setObjectName(u"plainMemo"_s);
        auto *plainCombo = new QComboBox(page);
        plainCombo->setObjectName(u"plainCombo"_s);
        plainCombo->setEditable(true);
        (new QCheckBox(&w.window))->setObjectName(u"plainCheck"_s);
        (new QToolButton(group))->setObjectName(u"SpeedButton1"_s);
        for (const char *b : {"btnOK", "btncancelar", "BitBtn1", "btnOk"})
            (new QPushButton(&w.window))->setObjectName(QString::fromLatin1(b));

        // Before each switch, puts text back in the plain controls and moves to row 0 so the bound
        // ones show data again.
        auto fill = [&] {
            plain->setText(u"texto"_s);
            mask->setText(u"123"_s);
            memo->setPlainText(u"texto"_s);
            plainCombo->setEditText(u"texto"_s);
            w.ds.first();
        };
        // Controls without text give a non-empty marker, so their cleared columns must be false.
        auto textOf = [&](QWidget *c) -> QString {
            if (auto *e = qobject_cast<QLineEdit *>(c))
                return e->text();
            if (auto *p = qobject_cast<QPlainTextEdit *>(c))
                return p->toPlainText();
            if (auto *cb = qobject_cast<QComboBox *>(c))
                return cb->currentText();
            return u"(no text)"_s;
        };
        QWidget *c = w.window.findChild<QWidget *>(name);
        QVERIFY(c);

        fill();
        const QString filled = textOf(c);
        Switches::browse(&w.window);
        QCOMPARE(c->isEnabled(), browseEnabled);
        if (browseColour.isValid())
            QCOMPARE(fillColor(c), browseColour);
        // Empty is expected when the switch clears this kind, or when nothing was there to clear.
        QCOMPARE(textOf(c).isEmpty(), browseClears || filled.isEmpty());
        if (name == u"comboOrig")
            QVERIFY(combo->isReadOnly());

        fill();
        Switches::edit(&w.window);
        QCOMPARE(c->isEnabled(), editEnabled);
        if (editColour.isValid())
            QCOMPARE(fillColor(c), editColour);
        QCOMPARE(textOf(c).isEmpty(), editClears || filled.isEmpty());
        if (name == u"comboOrig")
            QVERIFY(!combo->isReadOnly());
        // clearing what a bound control shows never touches its field
        QCOMPARE(w.ds.value(u"OBS"_s).toString(), u"linha 1\r\nlinha 2"_s);
        // Neither switch left a change to apply.
        QCOMPARE(w.ds.changeCount(), 0);
    }

    void navigatorKeepsItsButtonsWorking()
    {
        seedAssets();
        AssetWindow w(*m_c);
        // After edit then browse, the navigator is enabled in browse as a whole.
        Switches::edit(&w.window);
        Switches::browse(&w.window);
        // the switches set the navigator as a whole, not its buttons one by one
        QVERIFY(w.navigator->isEnabled());
        // On row 0 of two rows, its buttons keep their own state: next is on and prior is off.
        QVERIFY(w.navigator->findChild<QToolButton *>(u"nbNext"_s)->isEnabled());
        QVERIFY(!w.navigator->findChild<QToolButton *>(u"nbPrior"_s)->isEnabled());
    }

    void switchesTurnNavigationForFramedWindows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("owns");
        QTest::newRow("plain window") << u"plain"_s << false;
        QTest::newRow("window marked as framed task") << u"marked"_s << true;
        QTest::newRow("window inside the main frame") << u"inside"_s << true;
        QTest::newRow("the main window") << u"main"_s << true;
    }
    void switchesTurnNavigationForFramedWindows()
    {
        QFETCH(QString, kind);
        QFETCH(bool, owns);
        QList<bool> calls;
        // Records every on or off request the switches make to navigation.
        Navigation::setHandler([&](bool on) { calls.append(on); });
        QMainWindow main;
        QWidget plain;
        QWidget *target = &plain;
        if (kind == u"marked")
            plain.setProperty("framedTask", true);
        else if (kind == u"inside")
            main.setCentralWidget(target = new QWidget);
        else if (kind == u"main")
            target = &main;
        // The button gives a visible sign that the switches ran on the target.
        auto *ok = new QPushButton(target);
        ok->setObjectName(u"btnOK"_s);

        Switches::edit(target);
        QVERIFY(ok->isEnabled());
        Switches::browse(target);
        QVERIFY(!ok->isEnabled());
        // The handler is cleared while calls still exists, since its lambda refers to that local
        // list.
        Navigation::setHandler({});
        // For a framed window, edit turns navigation off and browse turns it back on, giving false
        // then true. A plain window makes no calls.
        QCOMPARE(calls, owns ? (QList<bool>{false, true}) : QList<bool>{});
        Navigation::setEnabled(true);
    }

    void switchingTheMainWindowLeavesTheFramedTaskAlone()
    {
        QMainWindow main;
        auto *task = new QWidget;
        task->setProperty("framedTask", true);
        main.setCentralWidget(task);
        auto *taskOk = new QPushButton(task);
        taskOk->setObjectName(u"btnOK"_s);
        // Enabled before the switch, so staying enabled shows that browsing the main window left
        // it alone.
        taskOk->setEnabled(true);
        Switches::browse(&main);
        QVERIFY(taskOk->isEnabled()); // the task window's own switch decides
        Navigation::setEnabled(true);
    }
};

// The widgets need a full application object.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"

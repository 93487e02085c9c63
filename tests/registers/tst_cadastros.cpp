// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The register-form family on its three code/description members, driven
// through the real windows offscreen over a real year database.
#include "CadSituacaoBem.h"
#include "CadTipoBai.h"
#include "CadTipoBem.h"
#include "FrmPesq.h"
#include "Navigation.h"
#include "PesqSitua.h"
#include "PesqTipBai.h"
#include "PesqTipBem.h"
#include "RegisterFixture.h"
#include "dialogs/DialogService.h"
#include "report/PreviewWindow.h"
#include "widgets/BoundControl.h"
#include "widgets/RadioGroup.h"
#include "widgets/StripedGrid.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <functional>

using namespace Qt::StringLiterals;

using forms::TFrmCad;
using forms::TFrmPesq;

namespace {

// One entry of the table-driven tests: the table a register window edits, the texts its window,
// delete question and report are expected to show, and factories that build its register and
// search windows. The callers take ownership of each window returned, in a unique_ptr.
struct Member
{
    // Name of the code/description table. The fixture's insert, count and description helpers
    // paste it into SQL as it stands, so it holds a bare table name.
    QString table;
    QString assetColumn; ///< the CADPAT column that refers to the table
    // Expected window title. The header label Panel6 shows the same text after two leading spaces,
    // as insertThenChange checks.
    QString caption;
    // The exact text of the Yes/No question the window asks before deleting, compared whole in
    // deleteQuestion.
    QString question;
    // Subject put after "Relação de " in the list report's title. The preview window's title is
    // expected to be the same text.
    QString reportSubject;
    std::function<TFrmCad *()> makeRegister;
    std::function<TFrmPesq *()> makeSearch;
};

// The three members are built once, on first use, and handed out by reference. Their index order
// 0, 1, 2 must match addMemberRows and the loops over 0..2 in the _data functions.
const std::array<Member, 3> &members()
{
    static const std::array<Member, 3> m{{
        {u"CADTIP"_s, u"TIP"_s, u"Cadastro de Tipos de Bens"_s, u"Deseja excluir Tipo de Bem ?"_s, u"Tipos de Bens"_s,
         [] { return new registers::TFrmCadTipoBem; }, [] { return new registers::TFrmPesqTipBem; }},
        {u"CADBAI"_s, u"BAIXA"_s, u"Cadastro de Tipos de Baixa"_s, u"Deseja excluir Tipo de Baixa ?"_s,
         u"Tipos de Baixa"_s, [] { return new registers::TFrmCadTipoBai; },
         [] { return new registers::TFrmPesqTipBai; }},
        {u"CADSIT"_s, u"SITUACAO"_s, u"Cadastro de Situações de Bens"_s, u"Deseja excluir Situação de Bem ?"_s,
         u"Situações de Bens"_s, [] { return new registers::TFrmCadSituacaoBem; },
         [] { return new registers::TFrmPesqSitua; }},
    }};
    return m;
}

// Adds the "member" column that member() fetches, with one row per entry of members(). The row
// values index that array, so they must stay in step with its order.
void addMemberRows()
{
    QTest::addColumn<int>("member");
    QTest::newRow("asset types") << 0;
    QTest::newRow("write-off types") << 1;
    QTest::newRow("situations") << 2;
}

QLineEdit *edit(QWidget *w, const QString &name)
{
    return child<QLineEdit>(w, name);
}

// True only in the browsing state: all five of BitBtn1..BitBtn5 enabled, and OK and Cancelar both
// disabled. A window where some buttons are in one state and some in the other fails both this
// check and editingButtons.
bool browsingButtons(QWidget *w)
{
    for (const char *name : {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn5"})
        if (!child<QAbstractButton>(w, QString::fromLatin1(name))->isEnabled())
            return false;
    return !child<QAbstractButton>(w, u"btnOK"_s)->isEnabled()
        && !child<QAbstractButton>(w, u"btncancelar"_s)->isEnabled();
}

// The exact mirror of browsingButtons: BitBtn1..BitBtn5 all disabled, and OK and Cancelar both
// enabled, as while including or changing.
bool editingButtons(QWidget *w)
{
    for (const char *name : {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn5"})
        if (child<QAbstractButton>(w, QString::fromLatin1(name))->isEnabled())
            return false;
    return child<QAbstractButton>(w, u"btnOK"_s)->isEnabled()
        && child<QAbstractButton>(w, u"btncancelar"_s)->isEnabled();
}

/// Clicks row @p row of the "Listagem" grid.
void clickListRow(TFrmCad *cad, int row, bool doubleClick = false)
{
    // Switches to the list page before clicking, so the grid is on screen when the mouse events
    // arrive.
    child<QTabWidget>(cad, u"PG"_s)->setCurrentIndex(1);
    auto *grid = child<widgets::StripedGrid>(cad, u"DBGrid1"_s);
    // Aims at the centre of the row's first cell in viewport coordinates. QTest mouse events sent
    // to the viewport take positions in those coordinates.
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    // The double click follows a full single click, so the row is selected first as with a real
    // mouse.
    if (doubleClick)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

/// Works a search window as the user: criterion "Código", the code, Enter,
/// then OK (or Esc).
std::function<int(QDialog *)> chooseCode(const QString &code, bool ok = true)
{
    // Handed to ScriptedDialogs as an exec handler. It gets the dialog about to run modally, plays
    // the user's steps and returns the dialog's result as exec would. A dialog that is not a
    // search window, or does not become active, counts as rejected.
    return [code, ok](QDialog *d) {
        auto *s = qobject_cast<TFrmPesq *>(d);
        if (!s || !showActive(s))
            return int(QDialog::Rejected);
        // Criterion 0 searches by code, and Enter runs the search. With ok set, OK (BitBtn1) takes
        // the found row; otherwise Esc closes the search and the caller sees a rejection.
        choose(child<widgets::RadioGroup>(s, u"RadioGroup1"_s), 0);
        typeInto(child<QLineEdit>(s, u"MaskEdit1"_s), code);
        QTest::keyClick(child<QLineEdit>(s, u"MaskEdit1"_s), Qt::Key_Return);
        if (ok)
            QTest::mouseClick(child<QAbstractButton>(s, u"BitBtn1"_s), Qt::LeftButton);
        else
            QTest::keyClick(s, Qt::Key_Escape);
        // Read after the click or the Esc, so it reflects how the search was closed.
        return s->result();
    };
}

} // namespace

// Holds one fixture for the whole run. initTestCase starts the database once, and init empties the
// tables before each test function and each data row.
class TestCadastros : public QObject
{
    Q_OBJECT
    RegisterFixture f;

    // Only valid inside a data-driven test whose rows include an int "member" column. QFETCH fails
    // the test otherwise.
    const Member &member()
    {
        QFETCH(int, member);
        return members()[static_cast<size_t>(member)];
    }
    // Builds and shows the member's register window. It returns an empty pointer if the window did
    // not become active, which each caller checks with QVERIFY before going on.
    std::unique_ptr<TFrmCad> openRegister(const Member &m)
    {
        std::unique_ptr<TFrmCad> cad(m.makeRegister());
        if (!showActive(cad.get()))
            return {};
        return cad;
    }

private slots:
    void initTestCase()
    {
        // Runs once per run. The constraint added below stays for every test, since clear() only
        // deletes rows.
        f.start();
        // the database itself refuses this description: a rejected row
        f.db().execute(u"ALTER TABLE CADTIP ADD CONSTRAINT CHK_CADTIP_TESTE CHECK (DESCRICAO <> 'PROIBIDO')"_s);
    }
    // Runs before every test function and every data row. Emptying the tables and closing the
    // three cached datasets gives each row empty tables. Navigation is switched back on so each
    // row starts from the same main-window state, which newFromSearch reads at its end.
    void init()
    {
        f.clear();
        Navigation::setEnabled(true);
    }

    void insertThenChange_data() { addMemberRows(); }
    // Drives two insertions and one change through the window as the user would, then checks the
    // rows written, the mode shown and the buttons' states after each step.
    void insertThenChange()
    {
        const Member &m = member();
        dialogs::ScriptedDialogs script;
        auto cad = openRegister(m);
        QVERIFY(cad);
        QCOMPARE(cad->windowTitle(), m.caption);
        QCOMPARE(child<QLabel>(cad.get(), u"Panel6"_s)->text(), u"  "_s + m.caption);
        QVERIFY(browsingButtons(cad.get()));
        QVERIFY(!edit(cad.get(), u"edtdescricao"_s)->isEnabled());

        // the first record of an empty table gets code 1, the next one 2
        for (const QString &text : {u"Primeiro"_s, u"Segundo"_s}) {
            // BitBtn1 is Incluir. The code edit stays disabled because the code is given at save
            // time: 1 for the first row of the empty table, then 2.
            click(cad.get(), u"BitBtn1"_s);
            QCOMPARE(cad->modeText(), u"Incluindo"_s);
            QVERIFY(editingButtons(cad.get()));
            QVERIFY(!edit(cad.get(), u"edtCodigo"_s)->isEnabled());
            QCOMPARE(QApplication::focusWidget(), edit(cad.get(), u"edtdescricao"_s));
            QTest::keyClicks(edit(cad.get(), u"edtdescricao"_s), text);
            click(cad.get(), u"btnOK"_s);
            // Joins the texts into the failure message, so an unexpected dialog reports what it
            // said.
            QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'|')));
            QVERIFY(browsingButtons(cad.get()));
            QVERIFY(cad->recordShown()); // the new record stays shown, read back
            QCOMPARE(edit(cad.get(), u"edtdescricao"_s)->text(), text);
        }
        // After the loop the second saved record is still shown, so its code reads 2.
        QCOMPARE(edit(cad.get(), u"edtCodigo"_s)->text(), u"2"_s);
        QCOMPARE(f.description(m.table, 1), u"Primeiro"_s);
        QCOMPARE(f.description(m.table, 2), u"Segundo"_s);
        // The saves leave no transaction open.
        QVERIFY(!f.db().inTransaction());

        // change the shown record: message, and the page is left empty
        click(cad.get(), u"BitBtn2"_s);
        // BitBtn2 is Alterar. With a record already shown it edits that record at once; with none
        // shown it searches first, as locate checks.
        QCOMPARE(cad->modeText(), u"Alterando"_s);
        QCOMPARE(QApplication::focusWidget(), edit(cad.get(), u"edtdescricao"_s));
        typeInto(edit(cad.get(), u"edtdescricao"_s), u"Segundo alterado"_s);
        click(cad.get(), u"btnOK"_s);
        // ScriptedDialogs records message boxes instead of showing them, and texts() lists their
        // texts in order.
        QCOMPARE(script.texts(), QStringList{u"Alteração concluida!"_s});
        QCOMPARE(script.messages().first().caption, u"OK"_s);
        QCOMPARE(script.messages().first().icon, dialogs::Icon::Information);
        QVERIFY(!cad->recordShown());
        QCOMPARE(edit(cad.get(), u"edtdescricao"_s)->text(), QString());
        QCOMPARE(f.description(m.table, 2), u"Segundo alterado"_s);
        // Still two rows: the change updated row 2 in place rather than inserting.
        QCOMPARE(f.count(m.table), 2);
        // the list was read when the window opened, and only then
        QCOMPARE(cad->cdsRelacao().recordCount(), 0);
    }

    // Crosses the three members with both answers, for six rows named after the table and the
    // answer.
    void deleteQuestion_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<bool>("yes");
        for (int i = 0; i < 3; ++i) {
            QTest::addRow("%s, No", qPrintable(members()[i].table)) << i << false;
            QTest::addRow("%s, Yes", qPrintable(members()[i].table)) << i << true;
        }
    }
    void deleteQuestion()
    {
        QFETCH(bool, yes);
        const Member &m = member();
        f.insert(m.table, 1, u"Único"_s);
        dialogs::ScriptedDialogs script;
        auto cad = openRegister(m);
        QVERIFY(cad);
        clickListRow(cad.get(), 0);
        QVERIFY(cad->recordShown());
        // The answer must be queued before the click, because the question is asked while the
        // click is handled.
        script.answer(yes ? QMessageBox::Yes : QMessageBox::No);
        click(cad.get(), u"BitBtn3"_s);
        QCOMPARE(script.texts(), QStringList{m.question});
        QCOMPARE(script.messages().first().caption, u"Aviso"_s);
        QCOMPARE(script.messages().first().icon, dialogs::Icon::Question);
        QCOMPARE(script.messages().first().buttons, QMessageBox::Yes | QMessageBox::No);
        // whatever the answer, the record is closed and the window browses
        QVERIFY(!cad->recordShown());
        QVERIFY(browsingButtons(cad.get()));
        // No keeps the row and Yes removes it. Either way the checks above expect the same window
        // state.
        QCOMPARE(f.count(m.table), yes ? 0 : 1);
        QVERIFY(!f.db().inTransaction());
    }

    void deletionRefusedByForeignKey_data() { addMemberRows(); }
    // An asset in CADPAT points at code 1 through the member's column, so deleting code 1 goes
    // through the question and then fails in the database.
    void deletionRefusedByForeignKey()
    {
        const Member &m = member();
        f.insert(m.table, 1, u"Em uso"_s);
        // The group row is written before the asset that names the same NATUR '001'.
        f.db().execute(u"INSERT INTO CADPATG (NATUR, NOGRU) VALUES ('001', 'MOVEIS')"_s);
        f.db().execute(u"INSERT INTO CADPAT (NATUR, CHAPA, "_s + m.assetColumn + u") VALUES ('001', '000001', 1)"_s);
        dialogs::ScriptedDialogs script;
        auto cad = openRegister(m);
        QVERIFY(cad);
        clickListRow(cad.get(), 0);
        script.answer(QMessageBox::Yes);
        click(cad.get(), u"BitBtn3"_s);
        // the question, then the translated refusal; the window adds nothing
        QCOMPARE(script.messages().size(), 2);
        // Only the start of the text is checked, since the rest of the message comes from the
        // database's error.
        QVERIFY2(script.texts().at(1).contains(u"Erro de chave estrangeira:"_s), qPrintable(script.texts().at(1)));
        QCOMPARE(script.messages().at(1).caption, u"Erro"_s);
        QCOMPARE(f.count(m.table), 1);
        QVERIFY(!f.db().inTransaction());
        QVERIFY(!cad->recordShown());
        QVERIFY(browsingButtons(cad.get()));
    }

    // Uses CADTIP only, the one table that carries the CHECK constraint added in initTestCase, so
    // this save is refused by the database.
    void rejectedSaveWritesNothing()
    {
        const Member &m = members()[0];
        dialogs::ScriptedDialogs script;
        auto cad = openRegister(m);
        QVERIFY(cad);
        click(cad.get(), u"BitBtn1"_s);
        QTest::keyClicks(edit(cad.get(), u"edtdescricao"_s), u"PROIBIDO"_s);
        click(cad.get(), u"btnOK"_s);
        // Two messages for one refused save. Only the last is checked: the window's own
        // cancellation notice, with an error icon.
        QCOMPARE(script.messages().size(), 2);
        QCOMPARE(script.texts().last(), u"Operação cancelada !!!"_s);
        QCOMPARE(script.messages().last().caption, u"Erro"_s);
        QCOMPARE(script.messages().last().icon, dialogs::Icon::Error);
        QCOMPARE(f.count(m.table), 0);
        QVERIFY(!f.db().inTransaction());
        // the record stays shown and the window browses
        QVERIFY(cad->recordShown());
        QVERIFY(browsingButtons(cad.get()));
        // The refused text is still in the edit, so the record was not reloaded or cleared.
        QCOMPARE(edit(cad.get(), u"edtdescricao"_s)->text(), u"PROIBIDO"_s);

        // a new insertion saves only itself
        script.clear();
        // The next insertion gets code 1 and is the only row, so the refused save wrote nothing.
        click(cad.get(), u"BitBtn1"_s);
        QTest::keyClicks(edit(cad.get(), u"edtdescricao"_s), u"PERMITIDO"_s);
        click(cad.get(), u"btnOK"_s);
        QVERIFY(script.messages().isEmpty());
        QCOMPARE(f.count(m.table), 1);
        QCOMPARE(f.description(m.table, 1), u"PERMITIDO"_s);
    }

    // A tag of 2 marks a register opened by a search's Novo button. Such a window starts including
    // as soon as it is shown, so that row clicks nothing before typing.
    void escape_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("tag");
        QTest::newRow("browsing a record") << u"browsing"_s << 0;
        QTest::newRow("including") << u"including"_s << 0;
        QTest::newRow("changing") << u"changing"_s << 0;
        QTest::newRow("opened by Novo, including") << u"including"_s << 2;
    }
    void escape()
    {
        QFETCH(QString, state);
        QFETCH(int, tag);
        const Member &m = members()[0];
        f.insert(m.table, 1, u"Antes"_s);
        dialogs::ScriptedDialogs script;
        std::unique_ptr<TFrmCad> cad(m.makeRegister());
        // The tag is set before the window is shown, since showing a window tagged 2 starts an
        // insertion straight away.
        cad->setTag(tag);
        QVERIFY(showActive(cad.get()));
        if (state == u"browsing" || state == u"changing")
            clickListRow(cad.get(), 0);
        if (state == u"including" && tag == 0)
            click(cad.get(), u"BitBtn1"_s);
        if (state == u"changing")
            click(cad.get(), u"BitBtn2"_s);
        if (state != u"browsing") {
            QVERIFY(editingButtons(cad.get()));
            typeInto(edit(cad.get(), u"edtdescricao"_s), u"Depois"_s);
        }
        QVERIFY(cad->recordShown());
        // Esc goes to whichever widget has the focus, as a real key would. The window must react
        // to it from any focused control, including the description edit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!cad->recordShown());
        QVERIFY(browsingButtons(cad.get()));
        // The row is unchanged: Esc drops the typed "Depois" without writing it, in every state.
        QCOMPARE(f.count(m.table), 1);
        QCOMPARE(f.description(m.table, 1), u"Antes"_s);
        QVERIFY(!f.db().inTransaction());
        // a window opened by a search's "&Novo" also closes
        QCOMPARE(cad->isVisible(), tag != 2);
        // A window tagged 2 ends its modal run rejected, so the search that opened it knows
        // nothing was added.
        if (tag == 2)
            QCOMPARE(cad->result(), int(QDialog::Rejected));
        QVERIFY(script.messages().isEmpty());
    }

    // Uses the write-off types member with two rows. Each search is run through ScriptedDialogs,
    // whose execCount grows by one for each modal run.
    void locate()
    {
        const Member &m = members()[1];
        f.insert(m.table, 1, u"Um"_s);
        f.insert(m.table, 2, u"Dois"_s);
        dialogs::ScriptedDialogs script;
        auto cad = openRegister(m);
        QVERIFY(cad);

        // Localizar cancelled: no record, Cancelar enabled to dismiss
        script.onExec(chooseCode(u"2"_s, false));
        // BitBtn5 is Localizar, and the handler cancels its search with Esc.
        click(cad.get(), u"BitBtn5"_s);
        QCOMPARE(script.execCount(), 1);
        QVERIFY(!cad->recordShown());
        // Cancelar stays enabled after the cancelled search, so the user can leave the state the
        // window is now in.
        QVERIFY(child<QAbstractButton>(cad.get(), u"btncancelar"_s)->isEnabled());

        // Alterar with no record shown searches first, then changes the chosen one
        script.onExec(chooseCode(u"2"_s));
        // Alterar with no record shown opens the search first. The handler picks code 2, which is
        // then loaded in change mode.
        click(cad.get(), u"BitBtn2"_s);
        QCOMPARE(script.execCount(), 2);
        QVERIFY(cad->recordShown());
        QCOMPARE(cad->modeText(), u"Alterando"_s);
        QCOMPARE(edit(cad.get(), u"edtCodigo"_s)->text(), u"2"_s);
        QVERIFY(editingButtons(cad.get()));
        // Cancelar leaves change mode, so the delete below again starts with no record shown.
        click(cad.get(), u"btncancelar"_s);

        // Excluir with no record: the search is cancelled, nothing is asked
        script.onExec(chooseCode(QString(), false));
        // The search is cancelled with an empty code, so no question is asked and both rows stay.
        click(cad.get(), u"BitBtn3"_s);
        QCOMPARE(script.execCount(), 3);
        QVERIFY(script.messages().isEmpty());
        QCOMPARE(f.count(m.table), 2);
    }

    void newFromSearch_data() { addMemberRows(); }
    // Opens the search window itself and presses its Novo button. This runs a register window
    // modally, and the handler works that window in place of the user.
    void newFromSearch()
    {
        const Member &m = member();
        f.insert(m.table, 1, u"Um"_s);
        f.insert(m.table, 2, u"Dois"_s);
        dialogs::ScriptedDialogs script;
        std::unique_ptr<TFrmPesq> search(m.makeSearch());
        QVERIFY(showActive(search.get()));
        bool started = false;
        // The handler acts only on a top-level register window tagged 2 that becomes active, and
        // rejects any other dialog. It types and saves, then returns the register's result to the
        // search.
        script.onExec([&](QDialog *d) {
            auto *cad = qobject_cast<TFrmCad *>(d);
            if (!cad || cad->tag() != 2 || !cad->isWindow() || !showActive(cad))
                return int(QDialog::Rejected);
            started = cad->modeText() == u"Incluindo"_s && editingButtons(cad); // an insertion at once
            QTest::keyClicks(edit(cad, u"edtdescricao"_s), u"Tres"_s);
            QTest::keyClick(edit(cad, u"edtdescricao"_s), Qt::Key_Return); // on to OK
            QTest::mouseClick(child<QAbstractButton>(cad, u"btnOK"_s), Qt::LeftButton);
            return cad->result();
        });
        // BitBtn4 is the search's Novo button.
        click(search.get(), u"BitBtn4"_s);
        QCOMPARE(script.execCount(), 1);
        QVERIFY(started);
        QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'|')));
        // Code 3 comes after the two existing rows.
        QCOMPARE(f.description(m.table, 3), u"Tres"_s);
        // back in the search: criterion "Código", the new key, the search run
        QCOMPARE(child<widgets::RadioGroup>(search.get(), u"RadioGroup1"_s)->itemIndex(), 0);
        QCOMPARE(child<QLineEdit>(search.get(), u"MaskEdit1"_s)->text(), u"3"_s);
        QCOMPARE(search->Query1().recordCount(), 1);
        // result("codigo") reads the code of the found row, the value a caller of the search
        // receives.
        QCOMPARE(search->result(u"codigo"_s).toInt(), 3);
        // a modal register leaves the main window's navigation alone
        QVERIFY(Navigation::enabled());
    }

    // 75 rows, more than the 30 read at first, check that the list fetches rows as the grid needs
    // them and reads the rest when asked for the last one.
    void listPage()
    {
        const Member &m = members()[2];
        // The number is padded to two digits, Situação 01 to Situação 75, so descriptions sort the
        // same way as codes.
        for (int i = 1; i <= 75; ++i)
            f.insert(m.table, i, u"Situação %1"_s.arg(i, 2, 10, QChar(u'0')));
        dialogs::ScriptedDialogs script;
        auto cad = openRegister(m);
        QVERIFY(cad);
        QCOMPARE(cad->cdsRelacao().recordCount(), 30); // fetched as the grid needs them
        child<QTabWidget>(cad.get(), u"PG"_s)->setCurrentIndex(1);
        click(cad.get(), u"BtnUltimo"_s);
        QCOMPARE(cad->cdsRelacao().recordCount(), 75);
        // recNo counts from 0: the 75th row is 74, and First followed by Next gives 1.
        QCOMPARE(cad->cdsRelacao().recNo(), 74);
        click(cad.get(), u"BtnPrimeiro"_s);
        click(cad.get(), u"BtnProximo"_s);
        QCOMPARE(cad->cdsRelacao().recNo(), 1);

        // a double click shows the row and changes it
        clickListRow(cad.get(), 4, true);
        // Row index 4 holds code 5. The double click also returns to page 0 and starts a change.
        QCOMPARE(cad->modeText(), u"Alterando"_s);
        QCOMPARE(child<QTabWidget>(cad.get(), u"PG"_s)->currentIndex(), 0);
        QCOMPARE(edit(cad.get(), u"edtCodigo"_s)->text(), u"5"_s);
        QVERIFY(editingButtons(cad.get()));
        // while editing, a click on the list does not replace the record
        clickListRow(cad.get(), 9);
        // Row index 9 would hold code 10. The edit still shows 5 and the record is still being
        // edited.
        QCOMPARE(edit(cad.get(), u"edtCodigo"_s)->text(), u"5"_s);
        QVERIFY(cad->config().record->isEditing());
    }

    // Enter and Down both move the focus to the next control that can take it. The code edit is
    // disabled while including, so after the description that control is OK.
    void entryKeys()
    {
        dialogs::ScriptedDialogs script;
        auto cad = openRegister(members()[0]);
        QVERIFY(cad);
        click(cad.get(), u"BitBtn1"_s);
        QLineEdit *description = edit(cad.get(), u"edtdescricao"_s);
        QTest::keyClicks(description, u"Com Enter"_s);
        QTest::keyClick(description, Qt::Key_Return);
        // the next control that can take the focus, and the value written
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(cad.get(), u"btnOK"_s));
        // Enter alone has already written the typed text into the record, before OK is pressed.
        QCOMPARE(cad->config().record->value(u"DESCRICAO"_s).toString(), u"Com Enter"_s);
        description->setFocus();
        QTest::keyClick(description, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(cad.get(), u"btnOK"_s));
    }

    // listReport gives codes 3, 1 and 2 to ALFA, CHARLIE and BRAVO. Code order and description
    // order are then exact reverses, so the two orders cannot be confused.
    void listReport_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("rows");
        for (int i = 0; i < 3; ++i) {
            QTest::addRow("%s by code", qPrintable(members()[i].table))
                << i << 0 << QStringList{u"CHARLIE"_s, u"BRAVO"_s, u"ALFA"_s};
            QTest::addRow("%s by description", qPrintable(members()[i].table))
                << i << 1 << QStringList{u"ALFA"_s, u"BRAVO"_s, u"CHARLIE"_s};
        }
    }
    void listReport()
    {
        QFETCH(int, order);
        QFETCH(QStringList, rows);
        const Member &m = member();
        f.insert(m.table, 3, u"ALFA"_s);
        f.insert(m.table, 1, u"CHARLIE"_s);
        f.insert(m.table, 2, u"BRAVO"_s);
        // The single CADCLI name is printed in the report header as lbPrefeitura.
        f.db().execute(u"INSERT INTO CADCLI (CLNT1) VALUES ('PREFEITURA MUNICIPAL DE SÃO TESTE')"_s);
        dialogs::ScriptedDialogs script;
        auto cad = openRegister(m);
        QVERIFY(cad);
        // PopupMenu1 holds one item per order: index 0 by code, index 1 by description, matching
        // the data's order column.
        const QList<QAction *> items = child<QMenu>(cad.get(), u"PopupMenu1"_s)->actions();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[order]->text(),
                 order == 0 ? u"Impressão em Ordem de Código"_s : u"Impressão em Ordem de Descrição"_s);

        // the order's menu item previews the report
        report::PageList pages;
        QString previewTitle;
        // The preview runs modally. The handler copies its pages and title while it is open, and
        // returns Accepted for any dialog.
        script.onExec([&](QDialog *d) {
            if (auto *preview = qobject_cast<report::PreviewWindow *>(d)) {
                pages = preview->pages();
                previewTitle = preview->windowTitle();
            }
            return int(QDialog::Accepted);
        });
        // trigger() runs the menu item as a click would, without opening the menu.
        items[order]->trigger();
        QCOMPARE(script.execCount(), 1);
        QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'|')));
        QCOMPARE(pages.size(), size_t(1));
        const report::Page &page = pages.front();
        const QString title = u"Relação de "_s + m.reportSubject
            + (order == 0 ? u" por ordem de Código"_s : u" por ordem de Descrição"_s);
        QCOMPARE(page.byElement(u"tit2"_s)->text, title);
        QCOMPARE(previewTitle, title);
        QCOMPARE(page.byElement(u"lbPrefeitura"_s)->text, u"PREFEITURA MUNICIPAL DE SÃO TESTE"_s);
        // Three rows fit on one page, so the counter reads 1 of 1.
        QCOMPARE(page.byElement(u"ppSystemVariable1"_s)->text, u"Página 1 de 1"_s);
        QCOMPARE(page.byElement(u"ppLabel0"_s)->text, forms::makerLine());
        QCOMPARE(page.byElement(u"ppSystemVariable2"_s)->text, QDate::currentDate().toString(u"dd/MM/yyyy"_s));
        QStringList printed;
        // Items of ppDBText2 are gathered in page order, the order of printing, to compare with
        // the expected descriptions.
        for (const report::PageItem &item : page.items)
            if (item.element == u"ppDBText2")
                printed.append(item.text);
        QCOMPARE(printed, rows);
        // each row's code is printed on its line, below the header
        const auto codes = page.find(u"3"_s);
        // ALFA carries code 3. The single item reading "3" must share ALFA's top edge and lie
        // below the header line ppLine2.
        QCOMPARE(codes.size(), size_t(1));
        QCOMPARE(codes.front()->rect.top(), page.find(u"ALFA"_s).front()->rect.top());
        QVERIFY(codes.front()->rect.top() > page.byElement(u"ppLine2"_s)->rect.top());
        QVERIFY(!cad->Query1().isActive()); // opened for the print and closed again
    }
};

// Builds the application and runs the private slots in declaration order, with init before each
// test function and row.
QTEST_MAIN(TestCadastros)
#include "tst_cadastros.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The search-form family on its three code/description members: criteria
// over a small register, typed text, refusals and the calling contract.
#include "PesqSitua.h"
#include "PesqTipBai.h"
#include "PesqTipBem.h"
#include "RegisterFixture.h"
#include "dialogs/DialogService.h"
#include "widgets/RadioGroup.h"
#include "widgets/StripedGrid.h"

#include <QHeaderView>
#include <QRadioButton>
#include <functional>

using namespace Qt::StringLiterals;

using forms::TFrmPesq;

namespace {

// Describes one search form of the family. It holds the table the form reads, the window caption
// and second-criterion label the tests expect, and a factory for a new window of that form.
struct Member
{
    QString table;
    QString caption;
    QString startingWith;
    // Returns a new window each call; the caller takes ownership, as open() does with unique_ptr.
    std::function<TFrmPesq *()> make;
};

// Built once on first call. Data rows refer to a member by its index, 0 to 2.
const std::array<Member, 3> &members()
{
    static const std::array<Member, 3> m{{
        {u"CADTIP"_s, u" Pesquisa Tipos de Bens"_s, u"Descrição começando com"_s,
         [] { return new registers::TFrmPesqTipBem; }},
        {u"CADBAI"_s, u" Pesquisa Tipos de Baixa"_s, u"Descrição començando com"_s,
         [] { return new registers::TFrmPesqTipBai; }},
        {u"CADSIT"_s, u" Pesquisa Situações de Bens"_s, u"Descrição començando com"_s,
         [] { return new registers::TFrmPesqSitua; }},
    }};
    return m;
}

/// The codes of the result, in the order listed.
QList<int> codes(TFrmPesq &s)
{
    // An inactive query means nothing was searched yet, and the result is then an empty list.
    QList<int> out;
    db::ClientDataSet &q = s.Query1();
    if (!q.isActive())
        return out;
    // Fetches every row first, so recordCount covers the whole result rather than only the rows
    // loaded so far.
    q.fetchAll();
    for (int r = 0; r < q.recordCount(); ++r)
        out.append(q.value(r, q.fieldIndex(u"CODIGO"_s)).toInt());
    return out;
}

QLineEdit *text(TFrmPesq &s)
{
    return child<QLineEdit>(&s, u"MaskEdit1"_s);
}

} // namespace

class TestPesquisas : public QObject
{
    Q_OBJECT
    RegisterFixture f;

    // Reseeds the member's table with five rows and opens its window. In description order the
    // rows are ARMARIO D'AGUA (4), BANCO DE MADEIRA (5), CADEIRA (3), MESA DE MADEIRA (1) and mesa
    // redonda (2); lower case sorts after upper case. Returns an empty pointer when the window
    // cannot be shown, so callers QVERIFY it.
    std::unique_ptr<TFrmPesq> open(int member)
    {
        const Member &m = members()[static_cast<size_t>(member)];
        f.clear();
        f.insert(m.table, 1, u"MESA DE MADEIRA"_s);
        f.insert(m.table, 2, u"mesa redonda"_s);
        f.insert(m.table, 3, u"CADEIRA"_s);
        f.insert(m.table, 4, u"ARMARIO D'AGUA"_s);
        f.insert(m.table, 5, u"BANCO DE MADEIRA"_s);
        std::unique_ptr<TFrmPesq> s(m.make());
        if (!showActive(s.get()))
            return {};
        return s;
    }

private slots:
    void initTestCase() { f.start(); }

    // Each case runs against all three members, giving 33 rows named "TABLE: case". Criteria are 0
    // code, 1 starting with, 2 containing. Typed text is matched in upper case, so "mesa" finds
    // both MESA DE MADEIRA and mesa redonda. A code too large for the column finds nothing without
    // a message. Apostrophes are searched as plain text: "'" starts no description, while "d'ag"
    // is found inside ARMARIO D'AGUA.
    void criteria_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("expected");
        const struct
        {
            const char *name;
            int criterion;
            QString typed;
            QList<int> expected;
        } cases[] = {
            {"code, empty: all in code order", 0, QString(), {1, 2, 3, 4, 5}},
            {"code", 0, u"3"_s, {3}},
            {"code with blanks", 0, u" 4 "_s, {4}},
            {"code not registered", 0, u"99"_s, {}},
            {"code beyond the column's range", 0, u"99999999999"_s, {}},
            {"starting with, typed in lower case", 1, u"mesa"_s, {1, 2}},
            {"starting with nothing: all by description", 1, QString(), {4, 5, 3, 1, 2}},
            {"starting with an apostrophe", 1, u"'"_s, {}},
            {"containing", 2, u"madeira"_s, {5, 1}},
            {"containing an apostrophe", 2, u"d'ag"_s, {4}},
            {"containing, lower case in the table", 2, u"redon"_s, {2}},
        };
        for (int m = 0; m < 3; ++m)
            for (const auto &c : cases)
                QTest::addRow("%s: %s", qPrintable(members()[m].table), c.name)
                    << m << c.criterion << c.typed << c.expected;
    }
    void criteria()
    {
        QFETCH(int, member);
        QFETCH(int, criterion);
        QFETCH(QString, typed);
        QFETCH(QList<int>, expected);
        dialogs::ScriptedDialogs script;
        auto s = open(member);
        QVERIFY(s);
        // The window opens without running its query; only a search activates it.
        QVERIFY(!s->Query1().isActive()); // nothing is searched until asked
        search(*s, criterion, typed);
        QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'|')));
        QVERIFY(s->Query1().isActive());
        QCOMPARE(codes(*s), expected);
        // The box shows the typed text upper-cased with any blanks kept, so " 4 " stays " 4 ".
        QCOMPARE(text(*s)->text(), typed.toUpper()); // shown as searched
    }

    void windowOfEachMember_data()
    {
        QTest::addColumn<int>("member");
        QTest::newRow("asset types") << 0;
        QTest::newRow("write-off types") << 1;
        QTest::newRow("situations") << 2;
    }
    // Checks each member's caption, criterion labels, starting criterion, initial focus and grid
    // headers. It also checks that changing the criterion clears the text box.
    void windowOfEachMember()
    {
        QFETCH(int, member);
        const Member &m = members()[static_cast<size_t>(member)];
        auto s = open(member);
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), m.caption);
        auto *group = child<widgets::RadioGroup>(s.get(), u"RadioGroup1"_s);
        QCOMPARE(group->items(), (QStringList{u"Código"_s, m.startingWith, u"Descrição contendo"_s}));
        QCOMPARE(group->itemIndex(), 1);                 // the second criterion at opening
        QCOMPARE(QApplication::focusWidget(), text(*s)); // the cursor waits in the text box
        auto *grid = child<widgets::StripedGrid>(s.get(), u"DBGrid1"_s);
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), u"Código"_s);
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), u"Descrição"_s);

        // choosing a criterion empties the text box and gives it the focus
        QTest::keyClicks(text(*s), u"abc"_s);
        QCOMPARE(text(*s)->text(), u"ABC"_s);
        choose(group, 2);
        QCOMPARE(text(*s)->text(), QString());
        QCOMPARE(QApplication::focusWidget(), text(*s));
    }

    // A full code search first leaves five rows. Then "12a" as a code is refused with the warning.
    // The earlier five rows must survive the refusal, and the focus returns to the text box for
    // correction.
    void lettersAsCodeAreRefused()
    {
        dialogs::ScriptedDialogs script;
        auto s = open(0);
        QVERIFY(s);
        search(*s, 0, QString());
        QCOMPARE(codes(*s).size(), 5);
        search(*s, 0, u"12a"_s);
        QCOMPARE(script.texts(), QStringList{forms::onlyNumbersMessage()});
        QCOMPARE(script.messages().first().caption, u"Atenção"_s);
        QCOMPARE(script.messages().first().icon, dialogs::Icon::Warning);
        // the last result stays as it was
        QCOMPARE(codes(*s).size(), 5);
        QCOMPARE(QApplication::focusWidget(), text(*s));
    }

    // Code 3 is the third row of the full code-order list. Esc rejects the window, yet the current
    // row stays readable. Searching 77 finds nothing: OK still accepts, but the result reads as
    // code 0 and an empty description.
    void choosing_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("code");
        QTest::newRow("Enter in the grid") << u"enter"_s << int(QDialog::Accepted) << 3;
        QTest::newRow("double click") << u"double click"_s << int(QDialog::Accepted) << 3;
        QTest::newRow("OK") << u"ok"_s << int(QDialog::Accepted) << 3;
        QTest::newRow("Esc") << u"esc"_s << int(QDialog::Rejected) << 3;
        QTest::newRow("OK with nothing found") << u"ok, nothing"_s << int(QDialog::Accepted) << 0;
    }
    void choosing()
    {
        QFETCH(QString, gesture);
        QFETCH(int, result);
        QFETCH(int, code);
        dialogs::ScriptedDialogs script;
        auto s = open(2);
        QVERIFY(s);
        // An empty code search lists all five rows in code order, so two Down presses from the
        // first row reach row 2, code 3.
        search(*s, 0, gesture == u"ok, nothing" ? u"77"_s : QString());
        auto *grid = child<widgets::StripedGrid>(s.get(), u"DBGrid1"_s);
        QCOMPARE(QApplication::focusWidget(), grid); // the search hands the focus to the grid
        if (gesture != u"ok, nothing") {
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Down);
        }
        if (gesture == u"enter")
            QTest::keyClick(grid, Qt::Key_Return);
        else if (gesture == u"double click") {
            // Aims at the centre of row 2, column 1. The single click makes that cell current
            // before the double click chooses it.
            const QPoint at = grid->visualRect(grid->model()->index(2, 1)).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        } else if (gesture == u"esc")
            QTest::keyClick(grid, Qt::Key_Escape);
        else
            click(s.get(), u"BitBtn1"_s);
        // The window is closed and its result code set in every case, including Esc.
        QCOMPARE(s->result(), result);
        QVERIFY(!s->isVisible());
        // the caller reads the chosen row by column name, in any case
        QCOMPARE(s->result(u"codigo"_s).toInt(), code);
        QCOMPARE(s->result(u"Descricao"_s).toString(), code == 3 ? u"CADEIRA"_s : QString());
    }

    // The navigation buttons move through the result: BitBtn8 to the last row (5), BitBtn9 back
    // one (4), BitBtn10 to the first (1), BitBtn7 forward one (2). Before any search, pressing
    // them leaves the query inactive.
    void navigationButtons()
    {
        auto s = open(1);
        QVERIFY(s);
        click(s.get(), u"BitBtn8"_s); // nothing happens while nothing was searched
        QVERIFY(!s->Query1().isActive());
        search(*s, 0, QString());
        click(s.get(), u"BitBtn8"_s);
        QCOMPARE(s->result(u"CODIGO"_s).toInt(), 5);
        click(s.get(), u"BitBtn9"_s);
        QCOMPARE(s->result(u"CODIGO"_s).toInt(), 4);
        click(s.get(), u"BitBtn10"_s);
        QCOMPARE(s->result(u"CODIGO"_s).toInt(), 1);
        click(s.get(), u"BitBtn7"_s);
        QCOMPARE(s->result(u"CODIGO"_s).toInt(), 2);
    }
};

QTEST_MAIN(TestPesquisas)
#include "tst_pesquisas.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The asset search over a small register: every criterion with its masks and
// reformatting, word-by-word descriptions, accents and apostrophes, refusals,
// written-off rows in their colour, sorting by a title click, "&Novo" and
// the calling contract; the export of what was found.
#include <QRadioButton>

#include "../registers/RegisterFixture.h"
#include "CadBens.h"
#include "PesqBem.h"
#include "dialogs/DialogService.h"
#include "widgets/RadioGroup.h"
#include "widgets/StripedGrid.h"

#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

using assets::TFrmPesqBem;

namespace {

/// group/plate of the rows listed, in order.
QStringList keys(TFrmPesqBem &s)
{
    // Each listed row as group "/" plate, in list order, the form used in the data rows below.
    return listedRows(s, {u"NATUR"_s, u"CHAPA"_s});
}

// The search text box whose input mask changes with the criterion.
QLineEdit *text(TFrmPesqBem &s)
{
    return child<QLineEdit>(&s, u"MaskEdit1"_s);
}

// The result grid; the criteria test expects focus there after a search.
widgets::StripedGrid *grid(TFrmPesqBem &s)
{
    return child<widgets::StripedGrid>(&s, u"DBGrid1"_s);
}

// Selects a criterion by its index in RadioGroup1.
void chooseCriterion(TFrmPesqBem &s, int criterion)
{
    choose(child<widgets::RadioGroup>(&s, u"RadioGroup1"_s), criterion);
}

// In the same order as RadioGroup1's items, checked in windowAndMasks, so each value is a valid
// item index.
enum { Plate, Unit, Starting, Containing, Invoice, Commitment, Previous, Original };

} // namespace

// One register is filled once in initTestCase and shared by every test. novo removes the only row
// it adds.
class TestPesqBem : public QObject
{
    Q_OBJECT
    RegisterFixture f;

    // Stores one asset with sub-unit 001 for both the registration and the current unit. anterior
    // and original are given as "group/plate" and stored in two columns each; empty stores null in
    // both.
    void asset(const QString &natur, const QString &chapa, const QString &discr, const QString &codlo,
               const QString &atual, const QVariant &nota, const QVariant &nempg, const QVariant &dtpag,
               const QString &anterior, const QString &original)
    {
        // For "009/000001", index 0 gives "009" and index 1 gives "000001". An empty key gives a
        // null QVariant.
        auto part = [](const QString &key, int i) -> QVariant {
            return key.isEmpty() ? QVariant() : QVariant(key.split(u'/').at(i));
        };
        f.db().execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, CODLO, DESDO, CODLO_ATUAL, DESDO_ATUAL, NOTA, NEMPG,"
                       " DTPAG, NATURANT, CHAPAANT, NATURORIG, CHAPAORIG) VALUES (:N, :C, :D, :U, '001', :A, '001',"
                       " :NOTA, :E, :B, :NA, :CA, :NO, :CO)"_s,
                       {{u"N"_s, natur},
                        {u"C"_s, chapa},
                        {u"D"_s, discr},
                        {u"U"_s, codlo},
                        {u"A"_s, atual},
                        {u"NOTA"_s, nota},
                        {u"E"_s, nempg},
                        {u"B"_s, dtpag},
                        {u"NA"_s, part(anterior, 0)},
                        {u"CA"_s, part(anterior, 1)},
                        {u"NO"_s, part(original, 0)},
                        {u"CO"_s, part(original, 1)}});
    }

    // The tag is set before showing, since it decides whether "&Novo" is visible.
    std::unique_ptr<TFrmPesqBem> open(int tag = 0)
    {
        std::unique_ptr<TFrmPesqBem> s(new TFrmPesqBem);
        s->setTag(tag);
        if (!showActive(s.get()))
            return {};
        return s;
    }

private slots:
    // Registers the groups and the units with sub-unit 001 used by the assets, and one write-off
    // reason. 001/000123 is the only asset given a DTPAG; the colour and export tests treat it as
    // written off.
    void initTestCase()
    {
        f.start();
        f.clear();
        for (const char *g : {"001", "002", "007", "009", "100"})
            f.db().execute(u"INSERT INTO CADPATG (NATUR) VALUES (:N)"_s, {{u"N"_s, QString::fromLatin1(g)}});
        for (const char *u : {"000012", "000034", "000120"}) {
            f.db().execute(u"INSERT INTO CADPATD (CODLO) VALUES (:U)"_s, {{u"U"_s, QString::fromLatin1(u)}});
            f.db().execute(u"INSERT INTO CADPATS (CODLO, DESDO) VALUES (:U, '001')"_s,
                           {{u"U"_s, QString::fromLatin1(u)}});
        }
        f.db().execute(u"INSERT INTO CADBAI (CODIGO, DESCRICAO) VALUES (1, 'VENDA')"_s);
        const QVariant none;
        // Registered at unit 000012 but now at 000034, so a unit search for 000034 must not find
        // it.
        asset(u"001"_s, u"000057"_s, u"MESA DE MADEIRA"_s, u"000012"_s, u"000034"_s, u"123"_s, 10, none,
              u"009/000001"_s, u"001/000057"_s);
        asset(u"001"_s, u"000123"_s, u"CADEIRA GIRATÓRIA"_s, u"000034"_s, u"000034"_s, u"0123"_s, 20,
              QDateTime(QDate(2025, 3, 1), QTime()), QString(), u"007/000500"_s);
        asset(u"002"_s, u"000057"_s, u"MADEIRA PARA MESA"_s, u"000012"_s, u"000012"_s, u"1234"_s, 11, none,
              u"009/000002"_s, QString());
        asset(u"002"_s, u"000999"_s, u"ARMÁRIO D'ÁGUA"_s, u"000120"_s, u"000120"_s, u"555"_s, 30, none, QString(),
              QString());
        // A lower-case description with no invoice or commitment; it lists first when sorting by
        // commitment.
        asset(u"100"_s, u"570001"_s, u"mesa redonda de jacarandá"_s, u"000034"_s, u"000034"_s, none, none, none,
              QString(), QString());
    }

    void criteria_data()
    {
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{u"001/000057"_s, u"001/000123"_s, u"002/000057"_s, u"002/000999"_s, u"100/570001"_s};
        // Nine digits fill the ###/###### mask as group 001 and plate 000057.
        QTest::newRow("plate, exact") << int(Plate) << u"001000057"_s << QStringList{u"001/000057"_s};
        QTest::newRow("plate, group only") << int(Plate) << u"001"_s << QStringList{u"001/000057"_s, u"001/000123"_s};
        // A blank group with only the plate matches that plate in every group.
        QTest::newRow("plate, plate only")
            << int(Plate) << u"   000057"_s << QStringList{u"001/000057"_s, u"002/000057"_s};
        // Searched without leaving the box, "1/57" is not reformatted. It matches groups starting
        // with 1 and plates starting with 57, so only 100/570001.
        QTest::newRow("plate 1/57 with Enter: prefixes") << int(Plate) << u"1/57"_s << QStringList{u"100/570001"_s};
        // An empty text lists all five, ordered by group and plate.
        QTest::newRow("plate, empty: all by group and plate") << int(Plate) << QString() << all;
        QTest::newRow("unit of registration, not the current one")
            << int(Unit) << u"000034"_s << QStringList{u"001/000123"_s, u"100/570001"_s};
        QTest::newRow("unit, empty") << int(Unit) << QString() << all;
        // "MESA DE MADEIRA" starts with MESA, yet "MESA MADEIRA" finds nothing.
        QTest::newRow("starting: every word must begin") << int(Starting) << u"MESA MADEIRA"_s << QStringList{};
        // Lower-case text matches both the upper-case and the lower-case description.
        QTest::newRow("starting, lower case in the table")
            << int(Starting) << u"mesa"_s << QStringList{u"001/000057"_s, u"100/570001"_s};
        // An apostrophe alone finds nothing and raises no message; criteria checks that none is
        // shown.
        QTest::newRow("starting with an apostrophe") << int(Starting) << u"'"_s << QStringList{};
        // Both descriptions hold both words; the rows come in description order, "MADEIRA PARA
        // MESA" first.
        QTest::newRow("containing, two words in any order")
            << int(Containing) << u"MESA MADEIRA"_s << QStringList{u"002/000057"_s, u"001/000057"_s};
        QTest::newRow("containing, blanks and tab between words")
            << int(Containing) << u"  madeira \tmesa "_s << QStringList{u"002/000057"_s, u"001/000057"_s};
        QTest::newRow("containing, accent typed in lower case")
            << int(Containing) << u"jacarandá"_s << QStringList{u"100/570001"_s};
        QTest::newRow("containing, apostrophe and accent")
            << int(Containing) << u"d'água"_s << QStringList{u"002/000999"_s};
        QTest::newRow("containing, one word missing") << int(Containing) << u"MESA PINHO"_s << QStringList{};
        // Invoices "0123" and "123" end with 123, "1234" does not; "0123" lists first.
        QTest::newRow("invoice ending with")
            << int(Invoice) << u"123"_s << QStringList{u"001/000123"_s, u"001/000057"_s};
        QTest::newRow("commitment") << int(Commitment) << u"10"_s << QStringList{u"001/000057"_s};
        // Null commitment first, then 10, 11, 20 and 30.
        QTest::newRow("commitment, empty: by number, none first")
            << int(Commitment) << QString()
            << QStringList{u"100/570001"_s, u"001/000057"_s, u"002/000057"_s, u"001/000123"_s, u"002/000999"_s};
        // A number too large for the column finds nothing rather than raising an error message.
        QTest::newRow("commitment beyond the column's range") << int(Commitment) << u"99999999999"_s << QStringList{};
        QTest::newRow("previous plate, group")
            << int(Previous) << u"009"_s << QStringList{u"001/000057"_s, u"002/000057"_s};
        QTest::newRow("previous plate, exact") << int(Previous) << u"009000002"_s << QStringList{u"002/000057"_s};
        QTest::newRow("original plate") << int(Original) << u"007000500"_s << QStringList{u"001/000123"_s};
    }
    // Nothing is searched at opening. After the search there is no message, the query is open, the
    // rows match and focus moves to the grid.
    void criteria()
    {
        QFETCH(int, criterion);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        dialogs::ScriptedDialogs script;
        auto s = open();
        QVERIFY(s);
        QVERIFY(!s->Query1().isActive()); // nothing is searched at opening
        search(*s, criterion, typed);
        QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'|')));
        QVERIFY(s->Query1().isActive());
        QCOMPARE(keys(*s), expected);
        QCOMPARE(QApplication::focusWidget(), grid(*s));
    }

    // The file dialog is answered with a path in a temporary folder. The first three bytes are
    // dropped before decoding, and the rows split on CRLF with ';' between fields. Row 2 is
    // 001/000123, whose date is written day/month/year.
    void exportsWhatWasFound()
    {
        dialogs::ScriptedDialogs script;
        auto s = open();
        QVERIFY(s);
        search(*s, Plate, QString());
        QTemporaryDir dir;
        script.onFile(dir.filePath(u"bens.csv"_s));
        click(s.get(), u"BitBtnExportar"_s);
        QFile csv(dir.filePath(u"bens.csv"_s));
        QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(script.texts().join(u'|')));
        const QStringList lines = QString::fromUtf8(csv.readAll().mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 6); // the titles and every asset found
        QVERIFY2(lines[0].contains(u";Discriminação;"_s), qPrintable(lines[0]));
        QVERIFY2(lines[2].contains(u";CADEIRA GIRATÓRIA;"_s) && lines[2].contains(u";01/03/2025"_s),
                 qPrintable(lines[2]));
    }

    // Opening selects Unidade but sets no mask. Each chosen criterion empties the box, which holds
    // a typed "1" at that point, sets its mask and keeps focus there.
    void windowAndMasks()
    {
        auto s = open();
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), u" Pesquisa Bem Patrimonial"_s);
        auto *group = child<widgets::RadioGroup>(s.get(), u"RadioGroup1"_s);
        QCOMPARE(group->items(),
                 (QStringList{u"Chapa"_s, u"Unidade"_s, u"Descrição começando"_s, u"Descrição contendo"_s,
                              u"Nº Nota Fiscal"_s, u"Nº Empenho"_s, u"Chapa Anterior"_s, u"Chapa Original"_s}));
        QCOMPARE(group->itemIndex(), 1);
        QCOMPARE(text(*s)->inputMask(), QString()); // no mask until a criterion is chosen
        QCOMPARE(QApplication::focusWidget(), text(*s));
        QCOMPARE(grid(*s)->model()->headerData(3, Qt::Horizontal).toString(), u"Discriminação"_s);
        QCOMPARE(grid(*s)->model()->headerData(11, Qt::Horizontal).toString(), u"Dt Baixa"_s);
        const struct
        {
            int criterion;
            QString mask;
        } masks[] = {{Plate, u"###/######"_s}, {Unit, u"######"_s},         {Containing, QString()},
                     {Commitment, QString()},  {Previous, u"###/######"_s}, {Original, u"###/######"_s}};
        for (const auto &m : masks) {
            QTest::keyClicks(text(*s), u"1"_s);
            chooseCriterion(*s, m.criterion);
            // Only the mask part before ';' is compared, ignoring the blank character.
            QCOMPARE(text(*s)->inputMask().section(u';', 0, 0), m.mask);
            // A plate mask keeps its '/' literal in an empty box, so it is removed before
            // checking.
            QCOMPARE(text(*s)->text().remove(u'/'), QString()); // emptied
            QCOMPARE(QApplication::focusWidget(), text(*s));
        }
    }

    // Clicking BitBtn3 leaves the text box, which reformats the text before the search runs.
    void reformattedOnLeaving_data()
    {
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("plate 1/57") << int(Plate) << u"1/57"_s << u"001/000057"_s << QStringList{u"001/000057"_s};
        // A group with an empty plate stays as typed and lists the whole group.
        QTest::newRow("plate with the group only is kept")
            << int(Plate) << u"002/"_s << u"002/"_s << QStringList{u"002/000057"_s, u"002/000999"_s};
        QTest::newRow("unit 12") << int(Unit) << u"12"_s << u"000012"_s
                                 << QStringList{u"001/000057"_s, u"002/000057"_s};
        // Previous-plate text stays "9/2", so no plate matches it.
        QTest::newRow("previous plate is not reformatted") << int(Previous) << u"9/2"_s << u"9/2"_s << QStringList{};
    }
    void reformattedOnLeaving()
    {
        QFETCH(int, criterion);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QStringList, found);
        dialogs::ScriptedDialogs script;
        auto s = open();
        QVERIFY(s);
        chooseCriterion(*s, criterion);
        QTest::keyClicks(text(*s), typed);
        click(s.get(), u"BitBtn3"_s); // leaving the text box reformats it before the search
        QCOMPARE(text(*s)->text(), shown);
        QCOMPARE(keys(*s), found);
        QVERIFY(script.messages().isEmpty());
    }

    void lettersOrSignsAreRefused_data()
    {
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("commitment") << int(Commitment) << u"12a"_s << u"Informe somente números para o Nº Empenho."_s;
        QTest::newRow("plate with a sign")
            << int(Plate) << u"+/57"_s << u"Informe somente números para o grupo e a chapa."_s;
        QTest::newRow("unit with a sign") << int(Unit) << u"-1"_s << u"Informe somente números para a unidade."_s;
    }
    // A full list is made first. The refused search then shows one warning, keeps those five rows
    // without querying, and returns focus to the text box.
    void lettersOrSignsAreRefused()
    {
        QFETCH(int, criterion);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        dialogs::ScriptedDialogs script;
        auto s = open();
        QVERIFY(s);
        search(*s, Plate, QString());
        QCOMPARE(keys(*s).size(), 5);
        search(*s, criterion, typed);
        QCOMPARE(script.texts(), QStringList{message});
        QCOMPARE(script.messages().first().icon, dialogs::Icon::Warning);
        QCOMPARE(keys(*s).size(), 5); // the last list stays, no database error
        QCOMPARE(QApplication::focusWidget(), text(*s));
    }

    // In group and plate order the written-off 001/000123 is row 1. BitBtn8 moves the selection to
    // the last row, record 4, so rows 0–3 show their unselected colours. Each colour is sampled
    // one pixel inside the top-left of the row's first cell.
    void writtenOffRowsAreLightGreen()
    {
        auto s = open();
        QVERIFY(s);
        search(*s, Plate, QString());
        const QStringList listed = keys(*s);
        const int writtenOff = static_cast<int>(listed.indexOf(u"001/000123"_s));
        QCOMPARE(writtenOff, 1);
        click(s.get(), u"BitBtn8"_s); // the selection away from the rows looked at
        QCOMPARE(s->Query1().recNo(), 4);
        const QImage shot = grid(*s)->viewport()->grab().toImage();
        auto background = [&](int row) {
            const QRect r = grid(*s)->visualRect(grid(*s)->model()->index(row, 0));
            return shot.pixelColor(r.left() + 1, r.top() + 1);
        };
        QCOMPARE(background(writtenOff), TFrmPesqBem::writtenOffColor());
        QCOMPARE(background(0), widgets::StripedGrid::oddRowColor());
        QCOMPARE(background(2), widgets::StripedGrid::oddRowColor());
        QCOMPARE(background(3), widgets::StripedGrid::evenRowColor());
        QCOMPARE(background(4), widgets::StripedGrid::selectedRowColor());
    }

    // Ctrl+End moves to the last row first, so the test can see that a title click returns the
    // current row to the top.
    void titleClickSorts()
    {
        auto s = open();
        QVERIFY(s);
        search(*s, Unit, QString());
        QTest::keyClick(grid(*s), Qt::Key_End, Qt::ControlModifier);
        QHeaderView *header = grid(*s)->horizontalHeader();
        auto clickTitle = [&](int column) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        };
        // Description order; the lower-case "mesa redonda" comes last.
        clickTitle(3); // "Discriminação"
        QCOMPARE(keys(*s),
                 (QStringList{u"002/000999"_s, u"001/000123"_s, u"002/000057"_s, u"001/000057"_s, u"100/570001"_s}));
        QCOMPARE(s->Query1().recNo(), 0);
        QCOMPARE(grid(*s)->currentIndex().row(), 0);
        clickTitle(8); // "Nº Empenho": none first, then by number
        QCOMPARE(keys(*s),
                 (QStringList{u"100/570001"_s, u"001/000057"_s, u"002/000057"_s, u"001/000123"_s, u"002/000999"_s}));
    }

    // With packets of two, only two rows are fetched at first. sortBy fetches the other three and
    // resets the position to 0, although next had moved it to 1.
    void sortingTakesTheRowsNotYetFetched()
    {
        // the title click's in-memory order covers every row found, not only
        // those fetched so far
        db::ClientDataSet q(f.db());
        q.setPacketRecords(2);
        q.setCommandText(u"select natur, chapa, discr from cadpat order by natur, chapa"_s);
        q.open();
        QCOMPARE(q.recordCount(), 2);
        q.next();
        q.sortBy(u"discr"_s);
        QCOMPARE(q.recordCount(), 5);
        QCOMPARE(q.recNo(), 0);
        QStringList order;
        for (int r = 0; r < q.recordCount(); ++r)
            order.append(q.value(r, q.fieldIndex(u"CHAPA"_s)).toString());
        QCOMPARE(order, (QStringList{u"000999"_s, u"000123"_s, u"000057"_s, u"000057"_s, u"570001"_s}));
    }

    void choosing_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("discr");
        // Esc rejects the window, but the current row's values stay readable.
        QTest::newRow("Enter in the grid") << u"enter"_s << int(QDialog::Accepted) << u"MADEIRA PARA MESA"_s;
        QTest::newRow("OK") << u"ok"_s << int(QDialog::Accepted) << u"MADEIRA PARA MESA"_s;
        QTest::newRow("Esc: nothing chosen") << u"esc"_s << int(QDialog::Rejected) << u"MADEIRA PARA MESA"_s;
    }
    // Every gesture hides the window. result(field) reads the current row whatever the case of the
    // field name; the first row found is 002/000057.
    void choosing()
    {
        QFETCH(QString, gesture);
        QFETCH(int, result);
        QFETCH(QString, discr);
        auto s = open();
        QVERIFY(s);
        search(*s, Containing, u"MESA MADEIRA"_s);
        if (gesture == u"enter")
            QTest::keyClick(grid(*s), Qt::Key_Return);
        else if (gesture == u"esc")
            QTest::keyClick(grid(*s), Qt::Key_Escape);
        else
            click(s.get(), u"BitBtn1"_s);
        QCOMPARE(s->result(), result);
        QVERIFY(!s->isVisible());
        QCOMPARE(s->result(u"natur"_s).toString(), u"002"_s);
        QCOMPARE(s->result(u"CHAPA"_s).toString(), u"000057"_s);
        QCOMPARE(s->result(u"discr"_s).toString(), discr);
    }

    // Tag 0 shows "&Novo"; tag 1 hides it, and the test stops there.
    void novo_data()
    {
        QTest::addColumn<int>("tag");
        QTest::newRow("from a movement or report window") << 0;
        QTest::newRow("from the asset record window") << 1;
    }
    void novo()
    {
        QFETCH(int, tag);
        auto s = open(tag);
        QVERIFY(s);
        auto *novo = child<QPushButton>(s.get(), u"BitBtn4"_s);
        QCOMPARE(novo->isVisible(), tag == 0);
        if (tag != 0)
            return;
        // "&Novo" opens the asset record window including at once; its save
        // hands the new asset back as group + "/" + plate
        dialogs::ScriptedDialogs script;
        int seenTag = -1;
        QString seenMode;
        // Only the record window is filled in and confirmed; any other dialog is rejected. It must
        // arrive with tag 2 in "Incluindo" mode.
        script.onExec([&](QDialog *d) {
            auto *cad = qobject_cast<assets::TFrmCadBens *>(d);
            if (!cad)
                return int(QDialog::Rejected);
            cad->show();
            seenTag = cad->tag();
            seenMode = cad->modeText();
            auto &pat = f.data->cdsCadPat;
            pat.setValue(u"NATUR"_s, u"002"_s);
            pat.setValue(u"DISCR"_s, u"ARMÁRIO D'AÇO"_s);
            pat.setValue(u"DATAE"_s, QDate(2026, 3, 10));
            pat.setValue(u"NOTA"_s, u"77"_s);
            click(cad, u"btnOK"_s);
            return cad->result();
        });
        // After one record window, the completion message, the Plate criterion and a list holding
        // only the new asset, 002/001000, whose description is returned.
        click(s.get(), u"BitBtn4"_s);
        QCOMPARE(script.execCount(), 1);
        QCOMPARE(seenTag, 2);
        QCOMPARE(seenMode, u"Incluindo"_s);
        QVERIFY(script.texts().contains(u"Inclusão concluida!"_s));
        QCOMPARE(child<widgets::RadioGroup>(s.get(), u"RadioGroup1"_s)->itemIndex(), int(Plate));
        QCOMPARE(keys(*s), QStringList{u"002/001000"_s}); // group 002 goes up to 000999
        QCOMPARE(s->result(u"DISCR"_s).toString(), u"ARMÁRIO D'AÇO"_s);
        QCOMPARE(QApplication::focusWidget(), text(*s));
        // Removes the new asset so the register again holds the five rows set up in initTestCase.
        f.db().execute(u"DELETE FROM CADPAT WHERE NATUR = '002' AND CHAPA = '001000'"_s);
    }
};

QTEST_MAIN(TestPesqBem)
#include "tst_pesqbem.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The asset search over a small register: every criterion with its masks and
// reformatting, word-by-word descriptions, accents and apostrophes, refusals,
// written-off rows in their colour, sorting by a title click, "&Novo" and
// the calling contract.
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

using assets::TFrmPesqBem;

namespace {

/// group/plate of the rows listed, in order.
QStringList keys(TFrmPesqBem &s)
{
    return listedRows(s, {u"NATUR"_qs, u"CHAPA"_qs});
}

QLineEdit *text(TFrmPesqBem &s)
{
    return child<QLineEdit>(&s, u"MaskEdit1"_qs);
}

widgets::StripedGrid *grid(TFrmPesqBem &s)
{
    return child<widgets::StripedGrid>(&s, u"DBGrid1"_qs);
}

void chooseCriterion(TFrmPesqBem &s, int criterion)
{
    choose(child<widgets::RadioGroup>(&s, u"RadioGroup1"_qs), criterion);
}

enum { Plate, Unit, Starting, Containing, Invoice, Commitment, Previous, Original };

} // namespace

class TestPesqBem : public QObject
{
    Q_OBJECT
    RegisterFixture f;

    void asset(const QString &natur, const QString &chapa, const QString &discr, const QString &codlo,
               const QString &atual, const QVariant &nota, const QVariant &nempg, const QVariant &dtpag,
               const QString &anterior, const QString &original)
    {
        auto part = [](const QString &key, int i) -> QVariant {
            return key.isEmpty() ? QVariant() : QVariant(key.split(u'/').at(i));
        };
        f.db().execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, CODLO, DESDO, CODLO_ATUAL, DESDO_ATUAL, NOTA, NEMPG,"
                       " DTPAG, NATURANT, CHAPAANT, NATURORIG, CHAPAORIG) VALUES (:N, :C, :D, :U, '001', :A, '001',"
                       " :NOTA, :E, :B, :NA, :CA, :NO, :CO)"_qs,
                       {{u"N"_qs, natur}, {u"C"_qs, chapa}, {u"D"_qs, discr}, {u"U"_qs, codlo}, {u"A"_qs, atual},
                        {u"NOTA"_qs, nota}, {u"E"_qs, nempg}, {u"B"_qs, dtpag}, {u"NA"_qs, part(anterior, 0)},
                        {u"CA"_qs, part(anterior, 1)}, {u"NO"_qs, part(original, 0)},
                        {u"CO"_qs, part(original, 1)}});
    }

    std::unique_ptr<TFrmPesqBem> open(int tag = 0)
    {
        std::unique_ptr<TFrmPesqBem> s(new TFrmPesqBem);
        s->setTag(tag);
        if (!showActive(s.get()))
            return {};
        return s;
    }

private slots:
    void initTestCase()
    {
        f.start();
        f.clear();
        for (const char *g : {"001", "002", "007", "009", "100"})
            f.db().execute(u"INSERT INTO CADPATG (NATUR) VALUES (:N)"_qs, {{u"N"_qs, QString::fromLatin1(g)}});
        for (const char *u : {"000012", "000034", "000120"}) {
            f.db().execute(u"INSERT INTO CADPATD (CODLO) VALUES (:U)"_qs, {{u"U"_qs, QString::fromLatin1(u)}});
            f.db().execute(u"INSERT INTO CADPATS (CODLO, DESDO) VALUES (:U, '001')"_qs,
                           {{u"U"_qs, QString::fromLatin1(u)}});
        }
        f.db().execute(u"INSERT INTO CADBAI (CODIGO, DESCRICAO) VALUES (1, 'VENDA')"_qs);
        const QVariant none;
        asset(u"001"_qs, u"000057"_qs, u"MESA DE MADEIRA"_qs, u"000012"_qs, u"000034"_qs, u"123"_qs, 10, none,
              u"009/000001"_qs, u"001/000057"_qs);
        asset(u"001"_qs, u"000123"_qs, u"CADEIRA GIRATÓRIA"_qs, u"000034"_qs, u"000034"_qs, u"0123"_qs, 20,
              QDateTime(QDate(2025, 3, 1), QTime()), QString(), u"007/000500"_qs);
        asset(u"002"_qs, u"000057"_qs, u"MADEIRA PARA MESA"_qs, u"000012"_qs, u"000012"_qs, u"1234"_qs, 11, none,
              u"009/000002"_qs, QString());
        asset(u"002"_qs, u"000999"_qs, u"ARMÁRIO D'ÁGUA"_qs, u"000120"_qs, u"000120"_qs, u"555"_qs, 30, none,
              QString(), QString());
        asset(u"100"_qs, u"570001"_qs, u"mesa redonda de jacarandá"_qs, u"000034"_qs, u"000034"_qs, none, none, none,
              QString(), QString());
    }

    void criteria_data()
    {
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{u"001/000057"_qs, u"001/000123"_qs, u"002/000057"_qs, u"002/000999"_qs,
                              u"100/570001"_qs};
        QTest::newRow("plate, exact") << int(Plate) << u"001000057"_qs << QStringList{u"001/000057"_qs};
        QTest::newRow("plate, group only") << int(Plate) << u"001"_qs
                                           << QStringList{u"001/000057"_qs, u"001/000123"_qs};
        QTest::newRow("plate, plate only") << int(Plate) << u"   000057"_qs
                                           << QStringList{u"001/000057"_qs, u"002/000057"_qs};
        QTest::newRow("plate 1/57 with Enter: prefixes") << int(Plate) << u"1/57"_qs
                                                         << QStringList{u"100/570001"_qs};
        QTest::newRow("plate, empty: all by group and plate") << int(Plate) << QString() << all;
        QTest::newRow("unit of registration, not the current one") << int(Unit) << u"000034"_qs
                                                                   << QStringList{u"001/000123"_qs, u"100/570001"_qs};
        QTest::newRow("unit, empty") << int(Unit) << QString() << all;
        QTest::newRow("starting: every word must begin") << int(Starting) << u"MESA MADEIRA"_qs << QStringList{};
        QTest::newRow("starting, lower case in the table") << int(Starting) << u"mesa"_qs
                                                           << QStringList{u"001/000057"_qs, u"100/570001"_qs};
        QTest::newRow("starting with an apostrophe") << int(Starting) << u"'"_qs << QStringList{};
        QTest::newRow("containing, two words in any order") << int(Containing) << u"MESA MADEIRA"_qs
                                                            << QStringList{u"002/000057"_qs, u"001/000057"_qs};
        QTest::newRow("containing, blanks and tab between words") << int(Containing) << u"  madeira \tmesa "_qs
                                                                  << QStringList{u"002/000057"_qs, u"001/000057"_qs};
        QTest::newRow("containing, accent typed in lower case") << int(Containing) << u"jacarandá"_qs
                                                                << QStringList{u"100/570001"_qs};
        QTest::newRow("containing, apostrophe and accent") << int(Containing) << u"d'água"_qs
                                                           << QStringList{u"002/000999"_qs};
        QTest::newRow("containing, one word missing") << int(Containing) << u"MESA PINHO"_qs << QStringList{};
        QTest::newRow("invoice ending with") << int(Invoice) << u"123"_qs
                                             << QStringList{u"001/000123"_qs, u"001/000057"_qs};
        QTest::newRow("commitment") << int(Commitment) << u"10"_qs << QStringList{u"001/000057"_qs};
        QTest::newRow("commitment, empty: by number, none first")
            << int(Commitment) << QString()
            << QStringList{u"100/570001"_qs, u"001/000057"_qs, u"002/000057"_qs, u"001/000123"_qs, u"002/000999"_qs};
        QTest::newRow("commitment beyond the column's range") << int(Commitment) << u"99999999999"_qs << QStringList{};
        QTest::newRow("previous plate, group") << int(Previous) << u"009"_qs
                                               << QStringList{u"001/000057"_qs, u"002/000057"_qs};
        QTest::newRow("previous plate, exact") << int(Previous) << u"009000002"_qs << QStringList{u"002/000057"_qs};
        QTest::newRow("original plate") << int(Original) << u"007000500"_qs << QStringList{u"001/000123"_qs};
    }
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

    void windowAndMasks()
    {
        auto s = open();
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), u" Pesquisa Bem Patrimonial"_qs);
        auto *group = child<widgets::RadioGroup>(s.get(), u"RadioGroup1"_qs);
        QCOMPARE(group->items(), (QStringList{u"Chapa"_qs, u"Unidade"_qs, u"Descrição começando"_qs,
                                              u"Descrição contendo"_qs, u"Nº Nota Fiscal"_qs, u"Nº Empenho"_qs,
                                              u"Chapa Anterior"_qs, u"Chapa Original"_qs}));
        QCOMPARE(group->itemIndex(), 1);
        QCOMPARE(text(*s)->inputMask(), QString()); // no mask until a criterion is chosen
        QCOMPARE(QApplication::focusWidget(), text(*s));
        QCOMPARE(grid(*s)->model()->headerData(3, Qt::Horizontal).toString(), u"Discriminação"_qs);
        QCOMPARE(grid(*s)->model()->headerData(11, Qt::Horizontal).toString(), u"Dt Baixa"_qs);
        const struct
        {
            int criterion;
            QString mask;
        } masks[] = {{Plate, u"###/######"_qs}, {Unit, u"######"_qs},     {Containing, QString()},
                     {Commitment, QString()},   {Previous, u"###/######"_qs}, {Original, u"###/######"_qs}};
        for (const auto &m : masks) {
            QTest::keyClicks(text(*s), u"1"_qs);
            chooseCriterion(*s, m.criterion);
            QCOMPARE(text(*s)->inputMask().section(u';', 0, 0), m.mask);
            QCOMPARE(text(*s)->text().remove(u'/'), QString()); // emptied
            QCOMPARE(QApplication::focusWidget(), text(*s));
        }
    }

    void reformattedOnLeaving_data()
    {
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("plate 1/57") << int(Plate) << u"1/57"_qs << u"001/000057"_qs << QStringList{u"001/000057"_qs};
        QTest::newRow("plate with the group only is kept") << int(Plate) << u"002/"_qs << u"002/"_qs
                                                           << QStringList{u"002/000057"_qs, u"002/000999"_qs};
        QTest::newRow("unit 12") << int(Unit) << u"12"_qs << u"000012"_qs
                                 << QStringList{u"001/000057"_qs, u"002/000057"_qs};
        QTest::newRow("previous plate is not reformatted") << int(Previous) << u"9/2"_qs << u"9/2"_qs
                                                           << QStringList{};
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
        click(s.get(), u"BitBtn3"_qs); // leaving the text box reformats it before the search
        QCOMPARE(text(*s)->text(), shown);
        QCOMPARE(keys(*s), found);
        QVERIFY(script.messages().isEmpty());
    }

    void lettersOrSignsAreRefused_data()
    {
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("commitment") << int(Commitment) << u"12a"_qs << u"Informe somente números para o Nº Empenho."_qs;
        QTest::newRow("plate with a sign") << int(Plate) << u"+/57"_qs
                                           << u"Informe somente números para o grupo e a chapa."_qs;
        QTest::newRow("unit with a sign") << int(Unit) << u"-1"_qs << u"Informe somente números para a unidade."_qs;
    }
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

    void writtenOffRowsAreLightGreen()
    {
        auto s = open();
        QVERIFY(s);
        search(*s, Plate, QString());
        const QStringList listed = keys(*s);
        const int writtenOff = static_cast<int>(listed.indexOf(u"001/000123"_qs));
        QCOMPARE(writtenOff, 1);
        click(s.get(), u"BitBtn8"_qs); // the selection away from the rows looked at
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
        clickTitle(3); // "Discriminação"
        QCOMPARE(keys(*s), (QStringList{u"002/000999"_qs, u"001/000123"_qs, u"002/000057"_qs, u"001/000057"_qs,
                                        u"100/570001"_qs}));
        QCOMPARE(s->Query1().recNo(), 0);
        QCOMPARE(grid(*s)->currentIndex().row(), 0);
        clickTitle(8); // "Nº Empenho": none first, then by number
        QCOMPARE(keys(*s), (QStringList{u"100/570001"_qs, u"001/000057"_qs, u"002/000057"_qs, u"001/000123"_qs,
                                        u"002/000999"_qs}));
    }

    void sortingTakesTheRowsNotYetFetched()
    {
        // the title click's in-memory order covers every row found, not only
        // those fetched so far
        db::ClientDataSet q(f.db());
        q.setPacketRecords(2);
        q.setCommandText(u"select natur, chapa, discr from cadpat order by natur, chapa"_qs);
        q.open();
        QCOMPARE(q.recordCount(), 2);
        q.next();
        q.sortBy(u"discr"_qs);
        QCOMPARE(q.recordCount(), 5);
        QCOMPARE(q.recNo(), 0);
        QStringList order;
        for (int r = 0; r < q.recordCount(); ++r)
            order.append(q.value(r, q.fieldIndex(u"CHAPA"_qs)).toString());
        QCOMPARE(order, (QStringList{u"000999"_qs, u"000123"_qs, u"000057"_qs, u"000057"_qs, u"570001"_qs}));
    }

    void choosing_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("discr");
        QTest::newRow("Enter in the grid") << u"enter"_qs << int(QDialog::Accepted) << u"MADEIRA PARA MESA"_qs;
        QTest::newRow("OK") << u"ok"_qs << int(QDialog::Accepted) << u"MADEIRA PARA MESA"_qs;
        QTest::newRow("Esc: nothing chosen") << u"esc"_qs << int(QDialog::Rejected) << u"MADEIRA PARA MESA"_qs;
    }
    void choosing()
    {
        QFETCH(QString, gesture);
        QFETCH(int, result);
        QFETCH(QString, discr);
        auto s = open();
        QVERIFY(s);
        search(*s, Containing, u"MESA MADEIRA"_qs);
        if (gesture == u"enter")
            QTest::keyClick(grid(*s), Qt::Key_Return);
        else if (gesture == u"esc")
            QTest::keyClick(grid(*s), Qt::Key_Escape);
        else
            click(s.get(), u"BitBtn1"_qs);
        QCOMPARE(s->result(), result);
        QVERIFY(!s->isVisible());
        QCOMPARE(s->result(u"natur"_qs).toString(), u"002"_qs);
        QCOMPARE(s->result(u"CHAPA"_qs).toString(), u"000057"_qs);
        QCOMPARE(s->result(u"discr"_qs).toString(), discr);
    }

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
        auto *novo = child<QPushButton>(s.get(), u"BitBtn4"_qs);
        QCOMPARE(novo->isVisible(), tag == 0);
        if (tag != 0)
            return;
        // "&Novo" opens the asset record window including at once; its save
        // hands the new asset back as group + "/" + plate
        dialogs::ScriptedDialogs script;
        int seenTag = -1;
        QString seenMode;
        script.onExec([&](QDialog *d) {
            auto *cad = qobject_cast<assets::TFrmCadBens *>(d);
            if (!cad)
                return int(QDialog::Rejected);
            cad->show();
            seenTag = cad->tag();
            seenMode = cad->modeText();
            auto &pat = f.data->cdsCadPat;
            pat.setValue(u"NATUR"_qs, u"002"_qs);
            pat.setValue(u"DISCR"_qs, u"ARMÁRIO D'AÇO"_qs);
            pat.setValue(u"DATAE"_qs, QDate(2026, 3, 10));
            pat.setValue(u"NOTA"_qs, u"77"_qs);
            click(cad, u"btnOK"_qs);
            return cad->result();
        });
        click(s.get(), u"BitBtn4"_qs);
        QCOMPARE(script.execCount(), 1);
        QCOMPARE(seenTag, 2);
        QCOMPARE(seenMode, u"Incluindo"_qs);
        QVERIFY(script.texts().contains(u"Inclusão concluida!"_qs));
        QCOMPARE(child<widgets::RadioGroup>(s.get(), u"RadioGroup1"_qs)->itemIndex(), int(Plate));
        QCOMPARE(keys(*s), QStringList{u"002/001000"_qs}); // group 002 goes up to 000999
        QCOMPARE(s->result(u"DISCR"_qs).toString(), u"ARMÁRIO D'AÇO"_qs);
        QCOMPARE(QApplication::focusWidget(), text(*s));
        f.db().execute(u"DELETE FROM CADPAT WHERE NATUR = '002' AND CHAPA = '001000'"_qs);
    }
};

QTEST_MAIN(TestPesqBem)
#include "tst_pesqbem.moc"

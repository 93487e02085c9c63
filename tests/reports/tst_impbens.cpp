// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The registration card screen over a real year database: ranges, the two
// layouts, the supplier line, the logo, the empty range, the field rules and
// the "Layout" menu with its layout files (design, print, restore).
#include "FichaCadastral.h"
#include "ImpBens.h"
#include "ModuleFixture.h"
#include "PageListText.h"
#include "UserLayout.h"
#include "db/ClientDataSet.h"
#include "db/Query.h"
#include "report/RowSource.h"
#include "dialogs/DialogService.h"
#include "report/DesignCanvas.h"
#include "report/PreviewWindow.h"
#include "report/Report.h"
#include "report/ReportDesigner.h"
#include "report/Template.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;

using report::PageList;

namespace {

// Drives the asset registration-card print screen against the fixture's year database.
// initTestCase seeds that database once with six assets and a supplier without a name. Most tests
// fill the range fields and the paper combo through print(). print() gives the scripted dialogs a
// handler that captures the pages of whichever PreviewWindow is executed. The tests then compare
// those pages with expected texts or with reference page files. After each test, cleanup deletes
// the saved layout files of both papers and clears the logo, so a layout or logo set by one test
// does not reach the next; kEmpty is the notice expected for an empty range.
const QString kEmpty = u"Não existem Bens a serem impressos nesse intervalo!"_s;

/// The plain paper's dated line holds today's date: its text and box are left
/// out of the reference files (the tests check it themselves).
const QMap<QString, QString> kToday{{u"cid"_s, u"<cidade, data de hoje>"_s}};

QString txt(const report::Page &p, const char *element)
{
    const report::PageItem *i = p.byElement(QString::fromLatin1(element));
    return i ? i->text : u"<none>"_s;
}

} // namespace

class TestImpBens : public QObject
{
    Q_OBJECT
    ModuleFixture m_module;
    // Written by print's dialog handler from the last preview's window state. It is reset to false
    // at the start of each print, so a run that opens no preview reads false.
    bool m_previewMaximised = false;

    // The year folder below the environment folder. The layout files PATPRINT and pa2print are
    // written and checked here.
    QString dataFolder() const { return m_module.env->folder() + u"ARQ2026/"_s; }

    /// Prints through the screen and returns the preview's pages (none when no preview opened).
    PageList print(TFrmImpBens &f, const QString &from, const QString &to, int paper = -1,
                   dialogs::ScriptedDialogs *scriptIn = nullptr)
    {
        // Without a caller's script, a local ScriptedDialogs lives for this call only. Callers
        // pass their own when they must read its messages after print returns.
        std::optional<dialogs::ScriptedDialogs> own;
        if (!scriptIn)
            own.emplace();
        dialogs::ScriptedDialogs &script = scriptIn ? *scriptIn : *own;
        // Index -1 leaves the combo with nothing chosen. openedWithTheAssetOfTheForm shows that
        // this means plain paper, so -1 prints the same layout as 0.
        f.findChild<QComboBox *>(u"ComboBox1"_s)->setCurrentIndex(paper);
        // Each bound "GGG/PPPPPP" is split at the slash: the part before it goes to the group
        // field and the part after it to the plate field. For example, "001/000010" puts 001 in
        // Edit1 and 000010 in chapa1.
        f.findChild<QLineEdit *>(u"Edit1"_s)->setText(from.section(u'/', 0, 0));
        f.findChild<QLineEdit *>(u"chapa1"_s)->setText(from.section(u'/', 1, 1));
        f.findChild<QLineEdit *>(u"Edit2"_s)->setText(to.section(u'/', 0, 0));
        f.findChild<QLineEdit *>(u"chapa2"_s)->setText(to.section(u'/', 1, 1));
        PageList pages;
        m_previewMaximised = false;
        // Every executed dialog is accepted at once, so the modal exec returns. Only a
        // PreviewWindow contributes pages and the maximised flag.
        script.onExec([this, &pages](QDialog *d) {
            if (auto *preview = qobject_cast<report::PreviewWindow *>(d)) {
                pages = preview->pages();
                m_previewMaximised = preview->windowState().testFlag(Qt::WindowMaximized);
            }
            return int(QDialog::Accepted);
        });
        // pages is filled by the handler while this call runs, which is why the lambda holds it by
        // reference.
        f.btnOKClick();
        return pages;
    }

    // Returns one number per page. The plain paper names the asset txtCadAtual and the card names
    // it txtCadastro, so the plain element is tried first and the card's is used otherwise.
    static QStringList cardNumbers(const PageList &pages)
    {
        QStringList n; // the plain paper's current number, or the card's
        for (const report::Page &p : pages) {
            const report::PageItem *i = p.byElement(u"txtCadAtual"_s);
            n << (i ? i : p.byElement(u"txtCadastro"_s))->text;
        }
        return n;
    }

private slots:
    void initTestCase()
    {
        // initTestCase runs once, so the rows inserted below are present for every test in this
        // class.
        m_module.start({true, 0});
        auto &c = m_module.data->Conexao;
        c.execute(u"INSERT INTO DESFOR (CODIF, NOME) VALUES (900, NULL)"_s); // a supplier without a name
        // Every asset shares note 000777, acquisition value 1234.5, current value 1000 and date
        // 2026-02-15. The plain paper prints these as 000777, 1.234,50, 1.000,00 and 15/02/2026.
        // Only the group, plate, description and supplier code vary.
        const auto asset = [&c](const char *natur, const char *chapa, const QVariant &codif, const char *discr) {
            c.execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, CODIF, NOTA, VATO1, VATO3, DATAE) "
                      "VALUES (:N, :C, :D, :F, '000777', 1234.5, 1000, '2026-02-15')"_s,
                      {{u"N"_s, QString::fromLatin1(natur)},
                       {u"C"_s, QString::fromLatin1(chapa)},
                       {u"D"_s, QString::fromUtf8(discr)},
                       {u"F"_s, codif}});
        };
        // Group 001 gets three assets: one with supplier 1, one with no supplier and one with the
        // nameless supplier 900, which supplierLinePrintedPerCard checks page by page.
        asset("001", "000001", 1, "MESA DE ESCRITÓRIO");
        asset("001", "000002", QVariant(), "CADEIRA GIRATÓRIA");
        asset("001", "000015", 900, "ARMÁRIO DE AÇO");
        // Groups 002 and 003 share plate 000012. This lets a range show that the group bounds and
        // the plate bounds are applied each on its own.
        asset("002", "000012", 2, "COMPUTADOR");
        asset("002", "000030", 2, "IMPRESSORA");
        asset("003", "000012", QVariant(), "CAMINHONETE");
    }

    void cleanup()
    {
        // Removes every existing file of both layout members, so the next test prints with the
        // built-in layouts.
        for (const LayoutMember *m : {&LayoutMembers::patPrint(), &LayoutMembers::pa2Print()})
            for (const QString &f : UserLayout::existingFiles(*m))
                QFile::remove(f);
        // Hides and empties the logo again, undoing the update made by logoFollowsMostra.
        m_module.data->Conexao.execute(u"UPDATE LOGO SET MOSTRA = 'N', LOGO = NULL"_s);
    }

    // The group and plate bounds are compared separately, not as one combined key. From 001/000010
    // to 002/000020 picks 001/000015 and 002/000012. It skips 001/000001 and 001/000002 because
    // their plates are below 10, and 002/000030 because its plate is above 20.
    void rangesSelectGroupAndPlateIndependently_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("cards");
        QTest::newRow("groups 001-002, plates 10-20")
            << u"001/000010"_s << u"002/000020"_s << QStringList{u"001/000015"_s, u"002/000012"_s};
        QTest::newRow("all of group 001")
            << u"001/000000"_s << u"001/999999"_s << QStringList{u"001/000001"_s, u"001/000002"_s, u"001/000015"_s};
        QTest::newRow("one asset") << u"002/000030"_s << u"002/000030"_s << QStringList{u"002/000030"_s};
        // The range 000 to 999 with plate 12 at both ends lists plate 000012 in each group that
        // has it, including group 003, whose DTPAG the test body sets.
        QTest::newRow("plate 12 in every group, written-off included")
            << u"000/000012"_s << u"999/000012"_s << QStringList{u"002/000012"_s, u"003/000012"_s};
    }
    void rangesSelectGroupAndPlateIndependently()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, cards);
        // Sets DTPAG on group 003, which the last data row calls written off; that row shows such
        // an asset is still printed. cleanup does not undo this update, so it stays for the tests
        // that follow.
        m_module.data->Conexao.execute(u"UPDATE CADPAT SET DTPAG = '2026-05-01' WHERE NATUR = '003'"_s);
        TFrmImpBens f;
        // The same screen is reused for both papers. print() rewrites every range field and the
        // combo each time, so the first run leaves nothing behind for the second.
        for (int paper : {0, 1}) { // plain paper and the card: one page per asset, in group and plate order
            const PageList pages = print(f, from, to, paper);
            QCOMPARE(cardNumbers(pages), cards);
        }
    }

    void plainPaperPrintsEachAssetOnItsPage()
    {
        TFrmImpBens f;
        // Paper -1 falls back to plain paper. The range covers the three group-001 assets, one
        // page each.
        const PageList pages = print(f, u"001/000001"_s, u"001/000015"_s);
        QCOMPARE(pages.size(), size_t(3));
        // The preview window is expected to open maximised for this paper.
        QVERIFY(m_previewMaximised);
        const report::Page &p = pages[0];
        // Page sizes are in millimetres: 215.9 x 279.4 is US Letter in portrait.
        QCOMPARE(p.size, QSizeF(215.9, 279.4));
        const double m = 6.35; // margins: the band starts there
        const QStringList expected{u"PREFEITURA MUNICIPAL DE SANTA AURORA"_s,
                                   u"45.781.632/0001-78"_s,
                                   u"PRAÇA DA MATRIZ, 100 - CENTRO"_s,
                                   u"001/000001"_s,
                                   u"000777"_s,
                                   u"MESA DE ESCRITÓRIO"_s,
                                   u"15/02/2026"_s,
                                   u"1.234,50"_s,
                                   u"1.000,00"_s,
                                   u"Página 1 de 3"_s};
        // Paired by index with expected. The first three are the client header lines, then the
        // asset number, note, description, date, the two values and the page counter.
        const char *elements[] = {"cli",
                                  "cgc",
                                  "ender",
                                  "txtCadAtual",
                                  "txtNota",
                                  "memDescricao",
                                  "txtDataAquisicao",
                                  "txtValorAquisicao",
                                  "txtValorAtualizado",
                                  "sysPagina"};
        // expected and elements must keep the same length and order, because the loop indexes both
        // with i.
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(txt(p, elements[i]), expected[i]);
        QCOMPARE(p.byElement(u"txtValorAquisicao"_s)->align, report::Align::Right);
        // the dated line: the city and today written out, centred at 100 mm
        const report::PageItem *date = p.byElement(u"cid"_s);
        // The city prefix comes from the fixture's client data. The date part is longDate of
        // today, which is why kToday keeps this item out of the reference comparison.
        QCOMPARE(date->text, u"Santa Aurora, "_s + FichaCadastral::longDate(QDate::currentDate()));
        // The centre lies 100 mm past the band start, that is 6.35 + 100 = 106.35 mm from the
        // page's left edge.
        QCOMPARE(date->rect.center().x(), m + 100.0);
        // The counter reads "Página n de total", and the total is 3 on every page of this run.
        QCOMPARE(txt(pages[2], "sysPagina"), u"Página 3 de 3"_s);
        QCOMPARE(txt(pages[2], "txtCadAtual"), u"001/000015"_s);
        // every position, font and text of the three pages
        COMPARE_PAGE_LIST(pages, u"plain_paper_3_assets"_s, kToday);
    }

    void supplierLine_data()
    {
        QTest::addColumn<QVariant>("codif");
        QTest::addColumn<QVariant>("nome");
        QTest::addColumn<QString>("expected");
        // The line reads "Adquirido de: NAME (code) - Nota N". A missing or blank name drops the
        // name but keeps the code in parentheses. A code that is missing, zero or negative gives
        // an empty string whatever the name.
        QTest::newRow("named") << QVariant(1) << QVariant(u"MOVELARIA SERRA AZUL LTDA"_s)
                               << u"Adquirido de: MOVELARIA SERRA AZUL LTDA (1) - Nota 000777"_s;
        QTest::newRow("without a name") << QVariant(900) << QVariant() << u"Adquirido de: (900) - Nota 000777"_s;
        QTest::newRow("blank name") << QVariant(900) << QVariant(u"  "_s) << u"Adquirido de: (900) - Nota 000777"_s;
        QTest::newRow("code zero") << QVariant(0) << QVariant(u"X"_s) << QString();
        QTest::newRow("negative code") << QVariant(-3) << QVariant(u"X"_s) << QString();
        QTest::newRow("no code") << QVariant() << QVariant() << QString();
    }
    void supplierLine()
    {
        QFETCH(QVariant, codif);
        QFETCH(QVariant, nome);
        QFETCH(QString, expected);
        // Calls the static helper directly, with no database or screen involved.
        QCOMPARE(FichaCadastral::supplierLine(codif, nome, u"000777"_s), expected);
    }

    void supplierLinePrintedPerCard()
    {
        TFrmImpBens f;
        // Same range as plainPaperPrintsEachAssetOnItsPage. Pages follow plates 000001, 000002 and
        // 000015, so supplier 1, no supplier and supplier 900 fall on pages 0, 1 and 2.
        const PageList pages = print(f, u"001/000001"_s, u"001/000015"_s);
        QCOMPARE(pages.size(), size_t(3));
        QCOMPARE(txt(pages[0], "txtFornecedor"), u"Adquirido de: MOVELARIA SERRA AZUL LTDA (1) - Nota 000777"_s);
        QCOMPARE(txt(pages[1], "txtFornecedor"), QString()); // no supplier: an empty line
        QCOMPARE(txt(pages[2], "txtFornecedor"), u"Adquirido de: (900) - Nota 000777"_s);
        COMPARE_PAGE_LIST(pages, u"plain_paper_3_assets"_s, kToday); // the line's place
    }

    void logoFollowsMostra_data()
    {
        QTest::addColumn<QString>("mostra");
        QTest::addColumn<bool>("shown");
        QTest::newRow("S") << u"S"_s << true;
        QTest::newRow("N") << u"N"_s << false;
    }
    void logoFollowsMostra()
    {
        QFETCH(QString, mostra);
        QFETCH(bool, shown);
        // A 40x30 dark-blue image is encoded as PNG into memory. It is stored in the LOGO table
        // together with the data row's MOSTRA flag.
        QImage logo(40, 30, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        m_module.data->Conexao.execute(u"UPDATE LOGO SET MOSTRA = :M, LOGO = :L"_s, {{u"M"_s, mostra}, {u"L"_s, png}});
        TFrmImpBens f;
        for (int paper : {0, 1}) {
            // One asset on each paper: the logo rule must hold for the plain layout and for the
            // card layout alike.
            const PageList pages = print(f, u"002/000012"_s, u"002/000012"_s, paper);
            QCOMPARE(pages.size(), size_t(1));
            const report::PageItem *img = pages[0].byElement(u"imgLogo"_s);
            // The image element exists only when MOSTRA is S. When it is shown, it keeps the
            // stored pixel size of 40x30.
            QCOMPARE(img != nullptr, shown);
            if (img)
                QCOMPARE(img->image.size(), QSize(40, 30));
        }
    }

    void cardPaper()
    {
        TFrmImpBens f;
        // Paper index 1 is the card: one page of 130 x 100 mm per asset.
        const PageList pages = print(f, u"001/000001"_s, u"001/000002"_s, 1);
        QCOMPARE(pages.size(), size_t(2));
        for (const report::Page &p : pages) {
            QCOMPARE(p.size, QSizeF(130, 100));
            QCOMPARE(txt(p, "cli"), u"PREFEITURA MUNICIPAL DE SANTA AURORA"_s);
            QCOMPARE(txt(p, "lblTitulo"), u"FICHA CADASTRAL - SERVIÇO DE PATRIMÔNIO"_s);
            QCOMPARE(p.byElement(u"cid"_s), nullptr); // the dated line is the plain paper's only
        }
        QCOMPARE(cardNumbers(pages), (QStringList{u"001/000001"_s, u"001/000002"_s}));
        // The card reference is compared without kToday because the card has no dated line to
        // hide.
        COMPARE_PAGE_LIST(pages, u"card_paper_2_assets"_s);
    }

    void emptyRangeSaysSo()
    {
        TFrmImpBens f;
        dialogs::ScriptedDialogs script;
        // Group 007 has no assets. The test passes its own script so it can read the notice after
        // print returns.
        const PageList pages = print(f, u"007/000001"_s, u"007/999999"_s, -1, &script);
        QVERIFY(pages.empty());
        // Nothing was executed, so no preview opened. The notice went out as a message with
        // caption Atenção and an information icon.
        QCOMPARE(script.execCount(), 0);
        QCOMPARE(script.texts(), QStringList{kEmpty});
        QCOMPARE(script.messages().first().caption, u"Atenção"_s);
        QCOMPARE(script.messages().first().icon, dialogs::Icon::Information);
    }

    // On leaving a field, groups are padded to 3 digits and plates to 6: 5 becomes 005 and 12
    // becomes 000012. Six digits stay as typed and a blank field stays blank. Text with non-digits
    // stays unchanged, raises an error message that quotes it, and keeps the focus.
    void fieldsArePaddedOnExit_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("message");
        QTest::newRow("group 5") << u"Edit1"_s << u"5"_s << u"005"_s << QString();
        QTest::newRow("plate 12") << u"chapa1"_s << u"12"_s << u"000012"_s << QString();
        QTest::newRow("end plate 000123") << u"chapa2"_s << u"000123"_s << u"000123"_s << QString();
        QTest::newRow("blank stays blank") << u"Edit2"_s << QString() << QString() << QString();
        QTest::newRow("letters in a group")
            << u"Edit2"_s << u"1a"_s << u"1a"_s << u"'1a' não é um valor inteiro válido"_s;
        QTest::newRow("letters in a plate")
            << u"chapa1"_s << u"abc"_s << u"abc"_s << u"'abc' não é um valor inteiro válido"_s;
    }
    void fieldsArePaddedOnExit()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(QString, message);
        dialogs::ScriptedDialogs script;
        TFrmImpBens f;
        // The form is shown, exposed and activated so the line edit really takes and loses
        // keyboard focus. The padding and the checks run when the focus leaves the field.
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto *edit = f.findChild<QLineEdit *>(field);
        f.activateWindow();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return); // Enter moves on, leaving the field
        // Only the field under test is checked. The row's expected text is its content after Enter
        // has tried to move the focus on.
        QCOMPARE(edit->text(), after);
        if (message.isEmpty()) {
            QVERIFY(script.texts().isEmpty());
            QVERIFY(!edit->hasFocus());
        } else {
            QCOMPARE(script.texts(), QStringList{message});
            QCOMPARE(script.messages().first().icon, dialogs::Icon::Error);
            QVERIFY(edit->hasFocus()); // refused: the field keeps the focus
        }
    }

    void openedWithTheAssetOfTheForm()
    {
        // Given a group and a plate, the constructor sets both ends of the range to that single
        // asset.
        TFrmImpBens f(nullptr, u"002"_s, u"000030"_s);
        QCOMPARE(f.findChild<QLineEdit *>(u"Edit1"_s)->text(), u"002"_s);
        QCOMPARE(f.findChild<QLineEdit *>(u"Edit2"_s)->text(), u"002"_s);
        QCOMPARE(f.findChild<QLineEdit *>(u"chapa1"_s)->text(), u"000030"_s);
        QCOMPARE(f.findChild<QLineEdit *>(u"chapa2"_s)->text(), u"000030"_s);
        QCOMPARE(f.paper(), FichaCadastral::Paper::Plain); // nothing chosen: plain paper
    }

    void builtInLayoutsSurviveTheirTemplateFiles()
    {
        // built-in -> saved file -> loaded: the same pages
        for (const LayoutMember *m : {&LayoutMembers::patPrint(), &LayoutMembers::pa2Print()}) {
            // For each member, the built-in layout is saved to its file path and read back by
            // forPrinting, with an empty Layout as the second argument. The loaded layout must
            // equal the built-in one and render the same pages item by item.
            const report::Layout builtIn = UserLayout::builtIn(*m);
            QVERIFY(report::Template::save(builtIn, UserLayout::filePath(*m)));
            const report::Layout loaded = UserLayout::forPrinting(*m, report::Layout());
            QCOMPARE(loaded, builtIn);
            FichaCadastral ficha(m_module.data->Conexao);
            // The range 001/000000 to 002/999999 selects five assets: three in group 001 and two
            // in group 002. Group 003 lies outside it.
            QVERIFY(ficha.open(u"001"_s, u"000000"_s, u"002"_s, u"999999"_s));
            auto a = ficha.report(builtIn);
            auto b = ficha.report(loaded);
            // Both reports get the same print time, so any printed time stamp matches between
            // them.
            const QDateTime moment(QDate(2026, 3, 5), QTime(10, 0));
            a->setPrintTime(moment);
            b->setPrintTime(moment);
            const PageList pa = a->pages(), pb = b->pages();
            QCOMPARE(pa.size(), size_t(5));
            QCOMPARE(pb.size(), pa.size());
            // Items are compared by position in each page's list, so the loaded layout must
            // produce its items in the same order as the built-in one.
            for (size_t i = 0; i < pa.size(); ++i) {
                QCOMPARE(pb[i].items.size(), pa[i].items.size());
                for (size_t k = 0; k < pa[i].items.size(); ++k) {
                    QCOMPARE(pb[i].items[k].text, pa[i].items[k].text);
                    QCOMPARE(pb[i].items[k].rect, pa[i].items[k].rect);
                    QCOMPARE(pb[i].items[k].font, pa[i].items[k].font);
                }
            }
        }
    }

    void rowSourcesOverTheDatabase()
    {
        // a client dataset and a bare query feed a report alike
        report::Layout l;
        // A minimal layout: one field element per detail row, whose text is built as
        // "{NATUR}/{CHAPA}" from the row's columns.
        l.page.setPaper(u"A4"_s, false);
        l.detail.height = 5;
        report::Element e;
        e.kind = report::ElementKind::Field;
        e.name = u"txt"_s;
        e.field = u"{NATUR}/{CHAPA}"_s;
        e.width = 60;
        l.detail.elements.push_back(e);
        // All six seeded assets, in NATUR and CHAPA order, are expected on the first page at 5 mm
        // per row.
        const QStringList expected{u"001/000001"_s, u"001/000002"_s, u"001/000015"_s,
                                   u"002/000012"_s, u"002/000030"_s, u"003/000012"_s};
        const QString sql = u"SELECT NATUR, CHAPA FROM CADPAT ORDER BY NATUR, CHAPA"_s;

        db::ClientDataSet ds(m_module.data->Conexao);
        ds.setCommandText(sql);
        ds.setPacketRecords(2); // rows still to fetch when the report starts
        ds.open();
        // The dataset is moved to record 1 first. Listing all six rows then shows the source reads
        // from the first row, and recNo shows it puts the position back.
        ds.moveTo(1);
        report::DataSetRowSource fromDataSet(ds);
        report::Report a(l);
        a.setSource(&fromDataSet);
        QCOMPARE(a.pages().at(0).texts(), expected);
        QCOMPARE(ds.recNo(), 1); // the dataset's own position did not move

        db::Query q(m_module.data->Conexao, sql);
        report::QueryRowSource fromQuery(q);
        report::Report b(l);
        b.setSource(&fromQuery);
        QCOMPARE(b.pages().at(0).texts(), expected);
        QCOMPARE(b.pages().at(0).texts(), expected); // run again: the query is run again
    }

    void designedLayoutChangesTheNextPrintAndRestoreUndoesIt()
    {
        TFrmImpBens f;
        // PATPRINT is the plain paper's file in the year folder. It must be absent at the start,
        // which cleanup ensures after earlier tests.
        const QString file = dataFolder() + u"PATPRINT"_s;
        QVERIFY(!QFile::exists(file));
        dialogs::ScriptedDialogs script;
        QStringList hidden, shown;
        // Rejects every dialog except the designer. In the designer, the handler records which of
        // the File, Edit and Help menus are visible, drags txtCadAtual and triggers Save.
        script.onExec([&](QDialog *d) {
            auto *designer = qobject_cast<report::ReportDesigner *>(d);
            if (!designer)
                return int(QDialog::Rejected);
            for (const char *menu : {"File", "Edit", "Help"})
                (designer->menu(QString::fromLatin1(menu))->menuAction()->isVisible() ? shown : hidden)
                    << QString::fromLatin1(menu);
            // the user drags the current number 20 mm to the right and saves
            report::DesignCanvas &canvas = designer->canvas();
            const report::ElementRef ref = designer->document().find(u"txtCadAtual"_s);
            canvas.select(ref);
            const QPoint start = canvas.elementRect(ref).center().toPoint();
            QTest::mousePress(&canvas, Qt::LeftButton, {}, start);
            // kScale converts millimetres to canvas pixels. The 20 mm move becomes int(20 *
            // kScale) pixels, truncated toward zero.
            QTest::mouseMove(&canvas, start + QPoint(int(20 * report::DesignCanvas::kScale), 0));
            QTest::mouseRelease(&canvas, Qt::LeftButton, {}, start + QPoint(int(20 * report::DesignCanvas::kScale), 0));
            designer->findChild<QAction *>(u"actSave"_s)->trigger();
            return int(QDialog::Accepted);
        });
        // AlterarBranco opens the designer on the plain-paper layout, and the handler above runs
        // inside this call.
        f.findChild<QAction *>(u"AlterarBranco"_s)->trigger();
        QCOMPARE(hidden, (QStringList{u"File"_s, u"Help"_s}));
        QCOMPARE(shown, QStringList{u"Edit"_s});
        QVERIFY(QFile::exists(file));
        // 71.6 is the element's left edge after the move. It is read from the screen's current
        // plain layout without reopening the screen.
        QCOMPARE(f.plainLayout().findElement(u"txtCadAtual"_s)->left, 71.6); // in effect on this screen at once

        // another screen (another workstation on the same folder) prints with it
        {
            TFrmImpBens other;
            // The shared script is passed in so its messages can be shown by QVERIFY2 if the page
            // count is wrong.
            const PageList pages = print(other, u"001/000001"_s, u"001/000001"_s, -1, &script);
            QVERIFY2(pages.size() == 1, qPrintable(script.texts().join(u'|')));
            COMPARE_PAGE_LIST(pages, u"plain_paper_number_moved"_s, kToday); // the number 20 mm to the right
        }

        // restore answered No: file and screen stay
        f.show();
        // Each phase clears the script, so its message list holds only that phase's messages.
        script.clear();
        // The answer No keeps the file and leaves the screen open. The single question message has
        // caption ATENÇÃO.
        script.answer(QMessageBox::No);
        f.findChild<QAction *>(u"RestaurarBranco"_s)->trigger();
        QVERIFY(QFile::exists(file));
        QVERIFY(f.isVisible());
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().first().caption, u"ATENÇÃO"_s);
        QCOMPARE(script.messages().first().icon, dialogs::Icon::Question);

        // restore answered Yes: the file goes, the message, the screen closes
        script.clear();
        // The answer Yes deletes the file, shows the question and then the confirmation, and
        // closes the screen with Rejected as its result.
        script.answer(QMessageBox::Yes);
        f.findChild<QAction *>(u"RestaurarBranco"_s)->trigger();
        QVERIFY(!QFile::exists(file));
        QCOMPARE(script.texts(),
                 (QStringList{u"Todas as alterações efetuadas no layout serão desfeitas! Deseja realmente restaurar o "
                              "Layout Padrão ?"_s,
                              u"Layout Padrão para o PAPEL BRANCO Restaurado!"_s}));
        QCOMPARE(script.messages()[1].icon, dialogs::Icon::Information);
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Rejected));

        // A new screen loads the layouts again. With the file gone, it prints with the built-in
        // plain layout.
        TFrmImpBens reopened;
        const PageList pages = print(reopened, u"001/000001"_s, u"001/000001"_s, -1, &script);
        COMPARE_PAGE_LIST(pages, u"plain_paper_1_asset"_s, kToday); // the built-in layout again
    }

    void layoutFileNamesIgnoreCase()
    {
        // a file saved as "pa2print" by another workstation is the card's file
        report::Layout l = UserLayout::builtIn(LayoutMembers::pa2Print());
        l.findElement(u"lblTitulo"_s)->setText(u"FICHA DO BEM"_s);
        QVERIFY(report::Template::save(l, dataFolder() + u"pa2print"_s));
        QCOMPARE(UserLayout::filePath(LayoutMembers::pa2Print()), dataFolder() + u"pa2print"_s);
        TFrmImpBens f;
        const PageList pages = print(f, u"001/000001"_s, u"001/000001"_s, 1);
        QCOMPARE(txt(pages[0], "lblTitulo"), u"FICHA DO BEM"_s);

        dialogs::ScriptedDialogs script;
        script.answer(QMessageBox::Yes);
        f.findChild<QAction *>(u"RestaurarFicha"_s)->trigger();
        QVERIFY(!QFile::exists(dataFolder() + u"pa2print"_s));
        QCOMPARE(script.texts().last(), u"Layout Padrão para o PAPEL TAMANHO FICHA (10x13) Restaurado!"_s);
    }

    void damagedLayoutFileFallsBackToTheBuiltIn_data()
    {
        // Five kinds of damage: text cut short, an unknown version, content that is not a layout,
        // a detail band taller than the page and a font size far too large. Each one must make the
        // whole file be refused.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("cut short") << QByteArray(
            "{\"format\": \"patrimonio-layout\", \"version\": 1, \"page\": {\"wid");
        QTest::newRow("unknown version") << QByteArray(
            "{\"format\": \"patrimonio-layout\", \"version\": 7, \"bands\": {}}");
        QTest::newRow("not a layout") << QByteArray("PK\x03\x04 binary");
        QTest::newRow("band taller than the page") << QByteArray(
            "{\"format\": \"patrimonio-layout\", \"version\": 1, \"bands\": {\"detail\": {\"height\": 400}}}");
        QTest::newRow("absurd font size") << QByteArray(
            "{\"format\": \"patrimonio-layout\", \"version\": 1, \"bands\": {\"detail\": {\"height\": 20, "
            "\"elements\": [{\"type\": \"label\", \"font\": {\"size\": 5000}}]}}}");
    }
    void damagedLayoutFileFallsBackToTheBuiltIn()
    {
        QFETCH(QByteArray, content);
        const QString file = dataFolder() + u"PATPRINT"_s;
        {
            // The file is written and closed within this block, before the screen reads it.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        TFrmImpBens f;
        dialogs::ScriptedDialogs script;
        // Plain paper (index 0) with the two group-001 assets numbered 000001 and 000002.
        const PageList pages = print(f, u"001/000001"_s, u"001/000002"_s, 0, &script);
        QCOMPARE(pages.size(), size_t(2)); // printed with the built-in layout
        COMPARE_PAGE_LIST(pages, u"plain_paper_2_assets"_s, kToday);
        // Exactly one warning comes out. Its text starts with "O arquivo de layout", mentions
        // "layout padrão" and has caption Atenção.
        QCOMPARE(script.messages().size(), 1);
        QVERIFY2(script.texts().first().startsWith(u"O arquivo de layout"_s), qPrintable(script.texts().first()));
        QVERIFY(script.texts().first().contains(u"layout padrão"_s));
        QCOMPARE(script.messages().first().caption, u"Atenção"_s);
        // The fallback neither rewrites nor deletes the damaged file: its bytes still match
        // content.
        QFile again(file); // left as it was
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), content);
    }
};

// Creates the QApplication that the widget tests need and runs the private slots in declaration
// order, with init and cleanup around each one.
QTEST_MAIN(TestImpBens)
#include "tst_impbens.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The movement documents: the movement report, the transfer-term list and the
// three histories, through their cores, their windows and their commands.
#include "AssetHistoryWindow.h"
#include "MovementDocuments.h"
#include "MovementFixture.h"
#include "Searches.h"
#include "URelMovBens.h"
#include "URelTrans.h"
#include "UserLayout.h"
#include "dialogs/DialogService.h"
#include "report/PreviewWindow.h"
#include "report/Report.h"
#include "report/Template.h"
#include "widgets/RadioGroup.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace movementfixture;

// Tests the movement report, the transfer-term list and the three asset histories at three levels.
// The first level is their core classes over the seeded database. The second is their windows
// driven with simulated input. The third is the admin print command, whose PDF is compared with
// the preview's pages. A single ScriptedDialogs is installed as the dialog service for the whole
// run: previewOf gives it a handler that captures PreviewWindow pages, and init empties its
// messages and removes any saved movement-report layout before each test. The metatype declaration
// lets MovementCriteria values travel through QTest data rows.
Q_DECLARE_METATYPE(MovementCriteria)

namespace {
// Sets only the type, order, dates and reason, so each data row names just what it filters. A null
// date leaves that end open, and reason 0 admits any write-off reason. natur, chapa and newPage
// keep their defaults.
MovementCriteria criteria(MovementCriteria::Type type, MovementCriteria::Order order = {}, QDate start = {},
                          QDate end = {}, int reason = 0)
{
    MovementCriteria c;
    c.type = type;
    c.order = order;
    c.start = start;
    c.end = end;
    c.reason = reason;
    return c;
}
} // namespace

class TestMovementDocs : public QObject
{
    Q_OBJECT
    ModuleFixture f;
    // Installed as the dialog service in initTestCase and removed in cleanupTestCase. Messages and
    // modal execs from the windows in these tests arrive here.
    dialogs::ScriptedDialogs m_dialogs;
    // Holds the command's PDF files and is deleted together with the test object.
    QTemporaryDir m_out;

    db::Connection &db() { return f.db(); }

    /// Runs @p act, which opens a preview; the pages it shows (none when it opened none).
    report::PageList previewOf(const std::function<void()> &act)
    {
        // pages is captured by reference, so act must execute the preview before it returns. Every
        // dialog is accepted so the modal exec does not block.
        report::PageList pages;
        m_dialogs.onExec([&pages](QDialog *d) {
            if (auto *preview = qobject_cast<report::PreviewWindow *>(d))
                pages = preview->pages();
            return int(QDialog::Accepted);
        });
        act();
        return pages;
    }
    report::PageList history(History::Kind kind, const AssetPeriod &c)
    {
        // Opens the core for one kind and period, renders the pages through its report and closes
        // it again before returning, so no history stays open between calls.
        History h(db(), kind);
        h.open(c);
        const report::PageList pages = h.report()->pages();
        h.close();
        return pages;
    }
    /// The command's PDF against @p pages.
    void commandMatches(const QStringList &args, const report::PageList &pages)
    {
        // Every comparison reuses the same file name. Removing it first stops an earlier PDF from
        // being compared if the command writes none.
        const QString pdf = m_out.filePath(u"doc.pdf"_s);
        QFile::remove(pdf);
        // The command gets the fixture's config folder, so it reads the same database and layout
        // files as the windows.
        const CommandRun r =
            admin(QStringList{u"print"_s} + args + QStringList{u"--config"_s, f.env->folder(), u"--pdf"_s, pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QString why;
        // pdfMatches fills why on a mismatch, and the failure text starts with the command's
        // arguments.
        QVERIFY2(pdfMatches(pdf, pages, &why), qPrintable(args.join(u' ') + u": "_s + why));
    }

private slots:
    void initTestCase()
    {
        // Fails the run at once when pdftotext is not on the path, because the PDF comparisons
        // rely on it.
        QVERIFY2(!QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty(), "pdftotext (poppler-utils) is needed");
        f.start();
        dialogs::DialogService::install(&m_dialogs);
        // Seeds the movement data once: the expected assets, dates and totals in every test below
        // come from this seed.
        seed(db());
    }
    void cleanupTestCase()
    {
        // Uninstalls the service and empties the two search hooks that historyWindows replaced, so
        // nothing keeps pointing at this test's lambdas.
        dialogs::DialogService::install(nullptr);
        Searches::setAssetSearch({});
        Searches::setMovementSearch({});
    }
    void init()
    {
        // Runs before each test: the message list starts empty and any saved movement-report
        // layout is removed, so each test prints the built-in layout unless it saves its own.
        m_dialogs.clear();
        for (const QString &file : UserLayout::existingFiles(LayoutMembers::repMovBens()))
            QFile::remove(file);
    }

    // ---- the movement report -------------------------------------------------------

    void movementReport_data()
    {
        using T = MovementCriteria::Type;
        using O = MovementCriteria::Order;
        // Each row gives the criteria, the expected order of assets read from txtNaturChapa, and
        // the number of movement rows counted from txtData. The seed holds nine movements over
        // four assets.
        QTest::addColumn<MovementCriteria>("criteria");
        QTest::addColumn<QStringList>("assets");
        QTest::addColumn<int>("rows");
        QTest::newRow("all, by group and plate")
            << criteria(T::All) << QStringList{u"001/000010"_s, u"001/000011"_s, u"001/000012"_s, u"002/000010"_s} << 9;
        // by plate alone 001/000010 and 002/000010 stay two assets, each with its movements
        QTest::newRow("by plate") << criteria(T::All, O::Plate)
                                  << QStringList{u"001/000010"_s, u"002/000010"_s, u"001/000011"_s, u"001/000012"_s}
                                  << 9;
        QTest::newRow("by description") << criteria(
            T::All, O::Description) << QStringList{u"001/000011"_s, u"001/000012"_s, u"002/000010"_s, u"001/000010"_s}
                                        << 9;
        QTest::newRow("write-offs of any reason")
            << criteria(T::WriteOff) << QStringList{u"001/000010"_s, u"002/000010"_s} << 2;
        QTest::newRow("write-offs of reason 2")
            << criteria(T::WriteOff, {}, {}, {}, 2) << QStringList{u"002/000010"_s} << 1;
        // the end date includes its whole day: the transfer at 14:30 is listed
        QTest::newRow("transfers of one day") << criteria(T::Transfer, {}, QDate(2026, 3, 10), QDate(2026, 3, 10))
                                              << QStringList{u"001/000010"_s, u"001/000011"_s, u"002/000010"_s} << 3;
        QTest::newRow("revaluations from a start date alone")
            << criteria(T::Revaluation, {}, QDate(2026, 3, 1)) << QStringList{u"001/000010"_s, u"001/000012"_s} << 3;
        // A start date after every movement: no asset and no rows are returned.
        QTest::newRow("nothing") << criteria(T::All, {}, QDate(2027, 1, 1)) << QStringList{} << 0;
    }
    void movementReport()
    {
        QFETCH(MovementCriteria, criteria);
        QFETCH(QStringList, assets);
        QFETCH(int, rows);
        MovementReport report(db());
        report.open(criteria);
        // Renders the opened rows through the built-in layout rather than any user file.
        const report::PageList pages = report.report(MovementReport::builtIn())->pages();
        QCOMPARE(column(pages, u"txtNaturChapa"_s), assets);
        QCOMPARE(column(pages, u"txtData"_s).size(), rows);
    }

    void movementReportOfOneAsset()
    {
        // With natur and chapa set, the report covers that single asset. newPage is set as well.
        MovementCriteria c;
        c.natur = u"001"_s;
        c.chapa = u"000010"_s;
        c.newPage = true;
        MovementReport report(db());
        report.open(c);
        const report::PageList pages = report.report(MovementReport::builtIn())->pages();
        QCOMPARE(column(pages, u"txtNaturChapa"_s), QStringList{u"001/000010"_s});
        // its movements in the order they happened, under the current value (not the first movement's)
        QCOMPARE(column(pages, u"txtData"_s), (QStringList{u"10/03/2026"_s, u"15/04/2026"_s, u"30/06/2026"_s}));
        // The expected current value is read from CADPAT and formatted with the report's mask,
        // which for this asset gives 1.200,40.
        const QString vato3 =
            report::formatValue(db().scalar(u"SELECT VATO3 FROM CADPAT WHERE NATUR = '001' AND CHAPA = "
                                            "'000010'"_s),
                                u"#,0.00;(#,0.00)"_s);
        QCOMPARE(column(pages, u"txtVato3"_s), QStringList{vato3});
        QCOMPARE(vato3, u"1.200,40"_s);
        QCOMPARE(column(pages, u"txtGrupo"_s), QStringList{u"MÓVEIS"_s});
        QCOMPARE(column(pages, u"txtFornecedor"_s), QStringList{u"MOVELARIA CENTRAL"_s});
    }

    void movementReportWindow()
    {
        // opened from the movement form showing a movement of 001/000010: that asset only
        TFRelMovBens w(nullptr, u"001"_s, u"000010"_s);
        // Opened from the movement form with 001/000010, the window limits the report to that
        // asset. The command's --asset 1/10 must print the same pages, with group 1 and plate 10
        // standing for 001/000010 unpadded.
        QVERIFY(showActive(&w));
        const report::PageList pages = previewOf([&] { click(&w, u"btnOK"_s); });
        QCOMPARE(column(pages, u"txtNaturChapa"_s), QStringList{u"001/000010"_s});
        commandMatches({u"movements"_s, u"--asset"_s, u"1/10"_s}, pages);

        // the write-off list shows only while "Baixa" is chosen, with the types that occur
        auto *reasons = child<QComboBox>(&w, u"dblTBaixa"_s);
        QVERIFY(!reasons->isVisible());
        // Index 1 of RadioGroup5 selects write-offs, which shows the reason combo with three
        // entries.
        choose(child<widgets::RadioGroup>(&w, u"RadioGroup5"_s), 1);
        QVERIFY(reasons->isVisible());
        QCOMPARE(reasons->count(), 3);
        // With INSERVÍVEL chosen, only the 30/06/2026 write-off is listed.
        reasons->setCurrentIndex(reasons->findText(u"INSERVÍVEL"_s));
        QCOMPARE(column(previewOf([&] { click(&w, u"btnOK"_s); }), u"txtData"_s), QStringList{u"30/06/2026"_s});

        // an impossible date is refused at its field and nothing is printed
        m_dialogs.clear();
        // 31/02/2026 does not exist. btnOK reports "Data Inválida!", opens no preview and puts the
        // focus back on the date field.
        typeInto(child<QLineEdit>(&w, u"MaskEdit3"_s), u"31022026"_s);
        click(&w, u"btnOK"_s);
        QCOMPARE(m_dialogs.texts(), QStringList{u"Data Inválida!"_s});
        QCOMPARE(m_dialogs.execCount(), 0);
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&w, u"MaskEdit3"_s));
    }

    void movementReportLayout()
    {
        TFRelMovBens w;
        QVERIFY(showActive(&w));
        // A saved layout for repMovBens changes the window's print and the command's print alike.
        // RestaurarLayout answered Yes then deletes the file and closes the window.
        report::Layout changed = MovementReport::builtIn();
        changed.findElement(u"lblTitulo"_s)->setText(u"MOVIMENTAÇÃO DA PREFEITURA"_s);
        const QString path = UserLayout::filePath(LayoutMembers::repMovBens());
        QVERIFY(report::Template::save(changed, path));
        const report::PageList pages = previewOf([&] { click(&w, u"btnOK"_s); });
        QVERIFY(pages.front().texts().contains(u"MOVIMENTAÇÃO DA PREFEITURA"_s));
        commandMatches({u"movements"_s}, pages); // the command prints with the same file

        m_dialogs.answer(QMessageBox::Yes);
        child<QAction>(&w, u"RestaurarLayout"_s)->trigger();
        QVERIFY(!QFile::exists(path));
        QVERIFY(m_dialogs.texts().contains(u"Layout inicial da Movimentação de Bens restaurado!"_s));
        QVERIFY(!w.isVisible()); // the screen closes
    }

    // ---- the transfer-term list --------------------------------------------------------

    void transferTerms()
    {
        TFRelTrans w;
        // Sets the date, destination unit 000034 and sector 001 with no origin. Showing the window
        // looks up their names into the two labels.
        w.prefill(QDate(2026, 3, 10), u"000034"_s, u"001"_s, {}, {});
        QVERIFY(showActive(&w));
        QCOMPARE(child<QLabel>(&w, u"editnome"_s)->text(), u"SECRETARIA DE SAÚDE"_s);
        QCOMPARE(child<QLabel>(&w, u"Label2"_s)->text(), u"POSTO CENTRAL"_s);
        const report::PageList pages = previewOf([&] { click(&w, u"btnOK"_s); });
        // one complete term per origin unit and sector: 000012/001 (the table), 000012/002 (the truck, then the
        // cupboard moved later that day)
        QCOMPARE(pages.size(), size_t(2));
        // Every page must carry the fixed term texts, the destination and the signature lines.
        // Only the origin sector and its person differ between the pages.
        const QList<QStringList> texts = pageTexts(pages);
        for (const QStringList &page : texts)
            for (const QString &t : {u"TERMO DE TRANSFERÊNCIA DE BENS PATRIMONIAIS"_s, u"DA UNIDADE / SETOR:"_s,
                                     u"PARA A UNIDADE / SETOR:"_s, u"Página 1"_s, u"Chefe da Unidade que Transfere"_s,
                                     u"Chefe da Unidade que Recebe"_s, u"MARIA"_s, u"POSTO CENTRAL"_s})
                QVERIFY2(page.contains(t), qPrintable(t));
        QVERIFY(texts[0].contains(u"ALMOXARIFADO"_s) && texts[0].contains(u"JOÃO"_s));
        QVERIFY(texts[1].contains(u"OFICINA"_s) && texts[1].contains(u"PEDRO"_s));
        // Detail rows across both pages: plates and groups in term order, the second term holding
        // two assets.
        QCOMPARE(column(pages, u"txtBem"_s), (QStringList{u"000010"_s, u"000010"_s, u"000011"_s}));
        QCOMPARE(column(pages, u"txtNatur"_s), (QStringList{u"001"_s, u"002"_s, u"001"_s}));
        // The command gets the same day and the unpadded codes 34 and 1, and must print the same
        // two terms.
        commandMatches({u"transfer-terms"_s, u"--start"_s, u"10/03/2026"_s, u"--end"_s, u"10/03/2026"_s, u"--unit"_s,
                        u"34"_s, u"--sector"_s, u"1"_s},
                       pages);

        // with an origin: its term alone
        child<QLineEdit>(&w, u"Edit1"_s)->setText(u"12"_s);
        child<QLineEdit>(&w, u"Edit2"_s)->setText(u"2"_s);
        const report::PageList one = previewOf([&] { click(&w, u"btnOK"_s); });
        QCOMPARE(one.size(), size_t(1));
        QCOMPARE(column(one, u"txtBem"_s), (QStringList{u"000010"_s, u"000011"_s}));
    }

    void transferRefusals_data()
    {
        using F = TransferCriteria::Field;
        // Each row lists six typed values in the order start, end, unit, sector, origin unit and
        // origin sector, followed by the refusal text and the field that read reports. A blank
        // date mask in start alone reports Start, while two empty dates report End.
        QTest::addColumn<QStringList>("typed"); // start, end, unit, sector, origin unit, origin sector
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("field");
        const QString d = u"10/03/2026"_s;
        QTest::newRow("no start") << QStringList{u"  /  /    "_s, d, u"34"_s, u"1"_s, {}, {}} << u"Data Inválida!"_s
                                  << int(F::Start);
        QTest::newRow("no dates") << QStringList{{}, {}, u"34"_s, u"1"_s, {}, {}} << u"Data Inválida!"_s << int(F::End);
        QTest::newRow("impossible date") << QStringList{d, u"31/02/2026"_s, u"34"_s, u"1"_s, {}, {}}
                                         << u"Data Inválida!"_s << int(F::End);
        QTest::newRow("no unit") << QStringList{d, d, {}, u"1"_s, {}, {}}
                                 << u"Unidade de Destino não pode ficar vázio!"_s << int(F::Unit);
        QTest::newRow("no sector") << QStringList{d, d, u"34"_s, {}, {}, {}}
                                   << u"Setor/SubUnidade de Destino não pode ficar vázio!"_s << int(F::Sector);
        // Letters in the unit fail the digits check before any lookup is made.
        QTest::newRow("letters") << QStringList{d, d, u"3A"_s, u"1"_s, {}, {}}
                                 << u"O campo [Unidade] aceita somente números !!!"_s << int(F::Unit);
        QTest::newRow("unit not registered")
            << QStringList{d, d, u"99"_s, u"1"_s, {}, {}} << u"Unidade não Cadastrada !!!"_s << int(F::Unit);
        QTest::newRow("sector not registered")
            << QStringList{d, d, u"34"_s, u"7"_s, {}, {}} << u"Setor/SubUnidade não Cadastrada !!!"_s << int(F::Sector);
        // Origin unit 12 with sector 9: the sector lookup fails and OriginSector is reported.
        QTest::newRow("origin not registered") << QStringList{d, d, u"34"_s, u"1"_s, u"12"_s, u"9"_s}
                                               << u"Setor/SubUnidade não Cadastrada !!!"_s << int(F::OriginSector);
    }
    void transferRefusals()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(int, field);
        TransferCriteria c;
        QString why;
        TransferCriteria::Field at = TransferCriteria::Field::None;
        // read must return false and fill why and at. c is not checked here.
        QVERIFY(
            !TransferCriteria::read(db(), typed[0], typed[1], typed[2], typed[3], typed[4], typed[5], &c, &why, &at));
        QCOMPARE(why, message);
        QCOMPARE(int(at), field);

        // the command refuses the same way, with no file written
        const QString pdf = m_out.filePath(u"refused.pdf"_s);
        QStringList args{u"print"_s, u"transfer-terms"_s, u"--config"_s, f.env->folder(), u"--pdf"_s, pdf};
        const char *const options[] = {"--start", "--end", "--unit", "--sector", "--origin-unit", "--origin-sector"};
        // Only non-blank values become options, so a blank mask such as "  /  /    " reaches the
        // command as a missing option.
        for (int i = 0; i < 6; ++i)
            if (!typed[i].trimmed().isEmpty())
                args << QString::fromLatin1(options[i]) << typed[i];
        const CommandRun r = admin(args);
        // The command must exit with a non-zero code, print the same text on stderr and write no
        // PDF.
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(pdf));
    }

    // ---- the histories ---------------------------------------------------------------------

    void movementHistory()
    {
        // An empty AssetPeriod selects every asset over the whole period.
        const report::PageList pages = history(History::Kind::Movements, {});
        // in date order, equal dates by group, plate and number; the header again when the asset changes
        QCOMPARE(column(pages, u"txtNaturBem"_s),
                 (QStringList{u"001/000012"_s, u"001/000010"_s, u"002/000010"_s, u"001/000011"_s, u"001/000010"_s,
                              u"001/000012"_s, u"001/000010"_s, u"002/000010"_s}));
        QCOMPARE(column(pages, u"txtTipo"_s).mid(0, 5),
                 (QStringList{u"Reavaliação"_s, u"Reavaliação"_s, u"Transferência"_s, u"Transferência"_s,
                              u"Transferência"_s}));
        // the type's description reaches the layout as Tipo_1, the current value as vato3
        QVERIFY(column(pages, u"txtTipo1"_s).contains(u"BEM MÓVEL"_s));
        QCOMPARE(column(pages, u"txtVato3"_s).at(1), u"1.200,40"_s);

        // a group without plate, or a single date, sets no condition
        AssetPeriod groupOnly;
        groupOnly.natur = u"001"_s;
        groupOnly.start = QDate(2026, 6, 1);
        // Because a group without a plate and a start without an end set no condition, all nine
        // movements come back.
        QCOMPARE(column(history(History::Kind::Movements, groupOnly), u"txtData"_s).size(), 9);
        // Group, plate and both dates given: only the movements of 10/03 and 15/04 remain, and the
        // one on 30/06 falls outside.
        AssetPeriod one;
        one.natur = u"001"_s;
        one.chapa = u"000010"_s;
        one.start = QDate(2026, 3, 10);
        one.end = QDate(2026, 4, 15);
        QCOMPARE(column(history(History::Kind::Movements, one), u"txtData"_s),
                 (QStringList{u"10/03/2026"_s, u"15/04/2026"_s}));
    }

    void revaluationHistory()
    {
        AssetPeriod chair;
        chair.natur = u"001"_s;
        chair.chapa = u"000012"_s;
        report::PageList pages = history(History::Kind::Revaluations, chair);
        QCOMPARE(column(pages, u"txtNaturBem"_s), QStringList{u"001/000012"_s});
        // Three revaluations of one asset. The acquisition total of 240,00 is 80,00 counted on
        // each of three rows, and 90,01 + 95,01 + 100,01 = 285,03.
        QCOMPARE(column(pages, u"txtValor"_s), (QStringList{u"90,01"_s, u"95,01"_s, u"100,01"_s}));
        // three revaluations count the acquisition three times; the sum is of what each row prints
        QCOMPARE(column(pages, u"calcTotAq"_s), QStringList{u"240,00"_s});
        QCOMPARE(column(pages, u"calcTotReav"_s), QStringList{u"285,03"_s});

        // All assets: three rows, with both totals summed over every row.
        pages = history(History::Kind::Revaluations, {});
        QCOMPARE(column(pages, u"txtNaturBem"_s), (QStringList{u"001/000012"_s, u"001/000010"_s, u"001/000012"_s}));
        QCOMPARE(column(pages, u"calcTotAq"_s), QStringList{u"1.240,10"_s});
        QCOMPARE(column(pages, u"calcTotReav"_s), QStringList{u"1.485,43"_s});
    }

    void plateChangeHistory()
    {
        AssetPeriod shelf;
        shelf.natur = u"001"_s;
        shelf.chapa = u"000020"_s;
        const report::PageList pages = history(History::Kind::PlateChanges, shelf);
        // The plate-change history prints on Letter paper in landscape, 279.4 x 215.9 mm.
        QCOMPARE(pages.front().size, QSizeF(279.4, 215.9));
        QCOMPARE(column(pages, u"txtChapaOrig"_s), QStringList{u"000020"_s});
        // Two changes, 000020 to 000021 and then to 000022, both under the original plate 000020.
        QCOMPARE(column(pages, u"txtChapaAnt"_s), (QStringList{u"001/000020"_s, u"001/000021"_s}));
        QCOMPARE(column(pages, u"txtChapaAtu"_s), (QStringList{u"001/000021"_s, u"001/000022"_s}));
        AssetPeriod group;
        group.natur = u"001"_s;
        // Group 001 alone: the originals come in report order, 000020 first and then 000005.
        QCOMPARE(column(history(History::Kind::PlateChanges, group), u"txtChapaOrig"_s),
                 (QStringList{u"000020"_s, u"000005"_s}));
    }

    void historyWindows()
    {
        // the movement history: letters refused, an unknown asset opens the movement search
        Searches::setMovementSearch([](QWidget *) { return Searches::Asset{u"001"_s, u"000012"_s, QString()}; });
        TFrmHistBens w;
        QVERIFY(showActive(&w));
        // enter types the text and leaves the field, so the group 1 is padded to 001.
        enter(&w, u"MaskEdit1"_s, u"1"_s);
        QCOMPARE(child<QLineEdit>(&w, u"MaskEdit1"_s)->text(), u"001"_s);
        // Plate 99 is not registered: the message appears, the search fills in 000012, and the
        // focus goes back to the group field.
        enter(&w, u"MaskEdit2"_s, u"99"_s);
        QCOMPARE(m_dialogs.texts(), QStringList{u"Bem não Cadastrado !!!"_s});
        QCOMPARE(child<QLineEdit>(&w, u"MaskEdit2"_s)->text(), u"000012"_s);
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&w, u"MaskEdit1"_s));
        // The dates are typed as digits only into the masks, 01/03/2026 to 01/05/2026. This leaves
        // two movements of 001/000012.
        typeInto(child<QLineEdit>(&w, u"MaskEdit3"_s), u"01032026"_s);
        typeInto(child<QLineEdit>(&w, u"MaskEdit4"_s), u"01052026"_s);
        const report::PageList pages = previewOf([&] { click(&w, u"btnOK"_s); });
        QCOMPARE(column(pages, u"txtData"_s), (QStringList{u"01/03/2026"_s, u"01/05/2026"_s}));
        commandMatches(
            {u"history"_s, u"--asset"_s, u"001/000012"_s, u"--start"_s, u"01/03/2026"_s, u"--end"_s, u"01/05/2026"_s},
            pages);

        // the revaluation history's window and command
        TFHisReaval r;
        QVERIFY(showActive(&r));
        // With no filter, the revaluation window lists all four revaluations. The bare
        // "revaluations" command must print the same pages.
        const report::PageList all = previewOf([&] { click(&r, u"btnOK"_s); });
        QCOMPARE(column(all, u"txtValor"_s).size(), 4);
        commandMatches({u"revaluations"_s}, all);
        m_dialogs.clear();
        // A plate with a letter is refused at btnOK and no preview is opened.
        child<QLineEdit>(&r, u"MaskEdit2"_s)->setText(u"12A"_s);
        click(&r, u"btnOK"_s);
        QCOMPARE(m_dialogs.texts().last(), u"O campo [Chapa] aceita somente números !!!"_s);
        QCOMPARE(m_dialogs.execCount(), 0);

        // the plate-change history: the search gives the asset's original identification
        Searches::setAssetSearch([](QWidget *) { return Searches::Asset{u"001"_s, u"000022"_s, u"ESTANTE"_s}; });
        TFRelChapaOrig c;
        QVERIFY(showActive(&c));
        click(&c, u"SpeedButton8"_s);
        QCOMPARE(child<QLineEdit>(&c, u"MaskEdit1"_s)->text(), u"001"_s);
        QCOMPARE(child<QLineEdit>(&c, u"MaskEdit2"_s)->text(), u"000020"_s);
        QCOMPARE(child<QLabel>(&c, u"Label3"_s)->text(), u"ESTANTE"_s);
        const report::PageList changes = previewOf([&] { click(&c, u"btnOK"_s); });
        QCOMPARE(column(changes, u"txtChapaAtu"_s).size(), 2);
        commandMatches({u"plate-changes"_s, u"--asset"_s, u"001/000020"_s}, changes);
    }
};

// Creates the QApplication that the windows need and runs the private slots in declaration order,
// with init before each one.
QTEST_MAIN(TestMovementDocs)
#include "tst_movementdocs.moc"

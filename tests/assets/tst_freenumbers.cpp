// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The free plate numbers: the list against its cases and against the count
// asked number by number, its lines, its window and its command.
#include "../reports/MovementFixture.h"
#include "FreeNumbers.h"
#include "Session.h"
#include "UNumber.h"
#include "dialogs/DialogService.h"
#include "report/PreviewWindow.h"
#include "report/Report.h"

#include <QFile>
#include <QLineEdit>
#include <QToolButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace assets;
using Numbers = std::vector<int>;
// Registers std::vector<int> with the meta-type system so it can be a QTest data column and be
// read back with QFETCH in list().
Q_DECLARE_METATYPE(Numbers)

class TestFreeNumbers : public QObject
{
    Q_OBJECT
    ModuleFixture f;
    // Installed as the dialog service in initTestCase and cleared in init, so each test sees only
    // its own messages and dialog runs.
    dialogs::ScriptedDialogs m_dialogs;
    // Holds the PDFs written by the command in windowAndCommand; the directory is removed with the
    // test object.
    QTemporaryDir m_out;

    db::Connection &db() { return f.db(); }
    // Truncates corfoco.ini in the program folder and writes only the [indice] section with CRLF
    // line ends. FreeNumbers reads the mode from there: GC counts a number as taken only in the
    // chosen group, C in any group. A failed open makes only this helper return, with the failure
    // recorded.
    void setMode(const QString &ind)
    {
        QFile ini(Session::programFile(u"corfoco.ini"_s));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[indice]\r\nind=" + ind.toLatin1() + "\r\n");
    }
    // Stores the plate text exactly as given. This is how unpadded plates such as "57" and
    // non-numeric ones such as "ABC123" reach CADPAT.
    void addPlate(const QString &natur, const QString &chapa)
    {
        db().execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR) VALUES (:N, :C, 'BEM')"_s,
                     {{u"N"_s, natur}, {u"C"_s, chapa}});
    }

private slots:
    // Group 001 holds plates 1–5 and 8, plus "57", "ABC123" and "0000X9". Group 002 holds 6 and 9.
    // Group 003 stays empty until listEqualsProbe fills it.
    void initTestCase()
    {
        f.start();
        dialogs::DialogService::install(&m_dialogs);
        for (const char *g : {"001", "002", "003"})
            db().execute(u"INSERT INTO CADPATG (NATUR, NOGRU) VALUES (:N, 'GRUPO')"_s,
                         {{u"N"_s, QString::fromLatin1(g)}});
        for (const char *p : {"000001", "000002", "000003", "000004", "000005", "000008", "57", "ABC123", "0000X9"})
            addPlate(u"001"_s, QString::fromLatin1(p));
        for (const char *p : {"000006", "000009"})
            addPlate(u"002"_s, QString::fromLatin1(p));
    }
    void cleanupTestCase() { dialogs::DialogService::install(nullptr); }
    // Resets the mode to GC before each test, since list and listEqualsProbe switch it.
    void init()
    {
        m_dialogs.clear();
        setMode(u"GC"_s);
    }

    void list_data()
    {
        // Typed texts are the group, the first number and the last number, as a user would enter
        // them.
        QTest::addColumn<QStringList>("typed"); // group, first, last
        QTest::addColumn<QString>("mode");
        QTest::addColumn<Numbers>("free");
        QTest::addColumn<QString>("refusal");
        // In group 001 under GC, 1–5 and 8 are taken. Of 1..10 that leaves 6, 7, 9 and 10.
        QTest::newRow("1 to 10") << QStringList{u"001"_s, u"1"_s, u"10"_s} << u"GC"_s << Numbers{6, 7, 9, 10}
                                 << QString();
        // Group "1" is padded to "001", and "000001" reads as 1, so the result matches the row
        // above.
        QTest::newRow("group padded") << QStringList{u"1"_s, u"000001"_s, u"10"_s} << u"GC"_s << Numbers{6, 7, 9, 10}
                                      << QString();
        // under "C" a number used in any group is taken
        QTest::newRow("plate alone") << QStringList{u"001"_s, u"1"_s, u"10"_s} << u"C"_s << Numbers{7, 10} << QString();
        // Group 001's unpadded "57" counts as 000057, so 57 is missing from 55..58.
        QTest::newRow("57 is 000057") << QStringList{u"001"_s, u"55"_s, u"58"_s} << u"GC"_s << Numbers{55, 56, 58}
                                      << QString();
        // A one-number range at the lower bound; 0 is not used by any plate, so it is free.
        QTest::newRow("zero") << QStringList{u"001"_s, u"0"_s, u"0"_s} << u"GC"_s << Numbers{0} << QString();
        // The top of the accepted range. Group 002 has nothing there, so both numbers are free.
        QTest::newRow("the last number") << QStringList{u"002"_s, u"999998"_s, u"999999"_s} << u"GC"_s
                                         << Numbers{999998, 999999} << QString();
        // A reversed range is read without refusal and simply lists nothing.
        QTest::newRow("last below first")
            << QStringList{u"001"_s, u"10"_s, u"1"_s} << u"GC"_s << Numbers{} << QString();
        // An empty group and an unregistered one (9, padded to 009, is not in CADPATG) give the
        // same message.
        const QString group = u"Grupo do Bem não Cadastrado ou Inválido !!!"_s;
        QTest::newRow("no group") << QStringList{u""_s, u"1"_s, u"10"_s} << u"GC"_s << Numbers{} << group;
        QTest::newRow("group not registered") << QStringList{u"9"_s, u"1"_s, u"10"_s} << u"GC"_s << Numbers{} << group;
        QTest::newRow("letters in the group") << QStringList{u"0A1"_s, u"1"_s, u"10"_s} << u"GC"_s << Numbers{}
                                              << u"O campo [Grupo] aceita somente números !!!"_s;
        // 1000000 is one past the 999999 upper bound, so read refuses and names the typed text.
        QTest::newRow("beyond the last plate") << QStringList{u"001"_s, u"1"_s, u"1000000"_s} << u"GC"_s << Numbers{}
                                               << u"'1000000' não é um número de chapa válido (0 a 999999)."_s;
        QTest::newRow("negative") << QStringList{u"001"_s, u"-1"_s, u"10"_s} << u"GC"_s << Numbers{}
                                  << u"'-1' não é um número de chapa válido (0 a 999999)."_s;
    }
    // Checks the refusal text first, then that read succeeds exactly when there is none. Only on
    // success are both the single query and the per-number count compared with the expected list,
    // and so with each other.
    void list()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, mode);
        QFETCH(Numbers, free);
        QFETCH(QString, refusal);
        setMode(mode);
        FreeNumbers::Range range;
        QString why;
        // Passes the three texts unchanged; read does the padding and range checks and fills range
        // only on success.
        const bool read = FreeNumbers::read(db(), {typed[0], typed[1], typed[2]}, &range, &why);
        QCOMPARE(why, refusal);
        QCOMPARE(read, refusal.isEmpty());
        if (!read)
            return;
        QCOMPARE(FreeNumbers::list(db(), range), free);
        QCOMPARE(FreeNumbers::probeEach(db(), range), free);
    }

    /// Random plates, some unpadded, some not numbers: the one query and the
    /// count per number agree in both modes.
    void listEqualsProbe()
    {
        // A fixed seed, so the same plates are drawn on every run.
        QRandomGenerator random(20261213);
        for (int i = 0; i < 150; ++i) {
            // Numbers below 400, so all fall inside the 0..420 range read below.
            const int n = int(random.bounded(400));
            // One plate in three is stored unpadded, mixing "57" with "000057" forms in group 003.
            const QString plate = random.bounded(3) == 0 ? QString::number(n) : u"%1"_s.arg(n, 6, 10, QLatin1Char('0'));
            // Skips a repeat of the same plate text in group 003. "57" and "000057" differ as
            // text, so both forms of one number can be present.
            if (!db().scalar(u"SELECT 1 FROM CADPAT WHERE NATUR = '003' AND CHAPA = :C"_s, {{u"C"_s, plate}}).isValid())
                addPlate(u"003"_s, plate);
        }
        // A plate with letters after digits, which neither method may count as 12.
        addPlate(u"003"_s, u"12A"_s);
        for (const QString &mode : {u"GC"_s, u"C"_s}) {
            setMode(mode);
            FreeNumbers::Range range;
            QString why;
            // Group "3" pads to 003; the range covers every drawn number plus 20 never drawn.
            QVERIFY(FreeNumbers::read(db(), {u"3"_s, u"0"_s, u"420"_s}, &range, &why));
            const Numbers free = FreeNumbers::list(db(), range);
            // A loose sanity bound. At most 150 numbers are drawn out of 421, so the list can be
            // neither near empty nor complete.
            QVERIFY(free.size() > 100 && free.size() < 400);
            QCOMPARE(free, FreeNumbers::probeEach(db(), range));
        }
    }

    // The heading and line texts are fixed columns. The Document's ppMemo1 column must hold the
    // heading, then one line per number in the given order.
    void lines()
    {
        QCOMPARE(FreeNumbers::heading(), u"CHAPA\t       NÚMERO\t\tDISPONIVEL"_s);
        QCOMPARE(FreeNumbers::line(u"001"_s, 6), u"001            000006                SIM"_s);
        FreeNumbers::Document document(u"001"_s, {6, 7, 9, 10});
        const report::PageList pages = document.report()->pages();
        QCOMPARE(movementfixture::column(pages, u"ppMemo1"_s),
                 (QStringList{FreeNumbers::heading(), FreeNumbers::line(u"001"_s, 6), FreeNumbers::line(u"001"_s, 7),
                              FreeNumbers::line(u"001"_s, 9), FreeNumbers::line(u"001"_s, 10)}));
        // The first page also carries the title, the page count and the end marker.
        const QStringList texts = pages.front().texts();
        for (const QString &t : {u"CADASTRO DE PATRIMONIO"_s, u"Relação de Númeração Disponivel para Cadastro"_s,
                                 u"Pag. 01 de 01"_s, u"F I M"_s})
            QVERIFY2(texts.contains(t), qPrintable(t));
        // the heading alone when nothing is free
        FreeNumbers::Document empty(u"001"_s, {});
        // With no free numbers the report still prints, with the heading as its only memo line.
        QCOMPARE(movementfixture::column(empty.report()->pages(), u"ppMemo1"_s), QStringList{FreeNumbers::heading()});
    }

    // The window refuses without a group, pads the group when it is entered, and previews one page
    // set. The command-line print with the same input must produce a PDF matching that preview. A
    // refused group on the command line fails and writes no file. The mode is GC, as set by init.
    void windowAndCommand()
    {
        TFNumber w;
        QVERIFY(showActive(&w));
        // SpeedButton2 opens the sectors / sub-units lookup.
        QCOMPARE(child<QToolButton>(&w, u"SpeedButton2"_s)->toolTip(), u"Consulta Setores / Subunidades"_s);
        // refused: nothing is printed
        enter(&w, u"edChapaIni"_s, u"1"_s);
        enter(&w, u"edChapaFim"_s, u"10"_s);
        click(&w, u"BitBtn1"_s);
        QCOMPARE(m_dialogs.texts(), QStringList{u"Grupo do Bem não Cadastrado ou Inválido !!!"_s});
        // No dialog was executed, so no preview was opened for the refused input.
        QCOMPARE(m_dialogs.execCount(), 0);

        enter(&w, u"Edit1"_s, u"1"_s);
        // Entering "1" shows it padded to "001".
        QCOMPARE(child<QLineEdit>(&w, u"Edit1"_s)->text(), u"001"_s);
        report::PageList pages;
        // Keeps the preview's pages and accepts every executed dialog, so the print run does not
        // block.
        m_dialogs.onExec([&pages](QDialog *d) {
            if (auto *preview = qobject_cast<report::PreviewWindow *>(d))
                pages = preview->pages();
            return int(QDialog::Accepted);
        });
        click(&w, u"BitBtn1"_s);
        // Heading plus the four free numbers 6, 7, 9 and 10 of group 001.
        QCOMPARE(movementfixture::column(pages, u"ppMemo1"_s).size(), 5);

        const QString pdf = m_out.filePath(u"livres.pdf"_s);
        CommandRun r =
            movementfixture::admin({u"print"_s, u"free-numbers"_s, u"--config"_s, f.env->folder(), u"--group"_s, u"1"_s,
                                    u"--first"_s, u"1"_s, u"--last"_s, u"10"_s, u"--pdf"_s, pdf});
        // The error output is shown if the command fails.
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QString why;
        QVERIFY2(movementfixture::pdfMatches(pdf, pages, &why), qPrintable(why));

        const QString refused = m_out.filePath(u"nada.pdf"_s);
        r = movementfixture::admin({u"print"_s, u"free-numbers"_s, u"--config"_s, f.env->folder(), u"--group"_s, u"9"_s,
                                    u"--first"_s, u"1"_s, u"--last"_s, u"10"_s, u"--pdf"_s, refused});
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(u"Grupo do Bem não Cadastrado ou Inválido !!!"_s), qPrintable(r.err));
        // A refused command leaves no partial PDF behind.
        QVERIFY(!QFile::exists(refused));
    }
};

// Runs the test object under a QApplication.
QTEST_MAIN(TestFreeNumbers)
#include "tst_freenumbers.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// "patrimonio-admin print card": the registration card of a range straight to
// a PDF file, run as its own process with no display.
#include "CommandRun.h"
#include "PdfFacts.h"
#include "TestEnv.h"
#include "UserLayout.h"
#include "db/Connection.h"
#include "report/Template.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Run = CommandRun;

// Runs the admin program with display settings removed, so each test shows that printing needs no
// display. The exit code and the captured output and error text come back in the returned run for
// the checks.
Run admin(const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"QT_QPA_PLATFORM"_s); // no display and no platform chosen for it
    env.remove(u"DISPLAY"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    env.remove(u"PATRIMONIO_DIR"_s); // --config alone says where the program folder is
    return runCommand(QStringLiteral(ADMIN_PATH), args, env);
}

} // namespace

// All slots share one TestEnv, built in initTestCase. QtTest calls initTestCase before any _data
// function, which lets outputThatMustNotBeReplacedIsRefused_data read folder and database paths
// from m_env.
class TestPrintCard : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> m_env;
    // Every PDF the tests write goes here, and the whole folder goes away with the test object.
    // The badInput rows all reuse bad.pdf, which works only because none of them may create it.
    QTemporaryDir m_out;

    // Counts assets in the 2026 database whose group and plate both lie in the inclusive ranges.
    // This is the page count the tests expect, one page per asset, as printsTheRangeToPdf compares
    // it with the PDF's pages.
    int assetsIn(const QString &n1, const QString &c1, const QString &n2, const QString &c2)
    {
        auto c = m_env->connect(2026);
        return c
            ->scalar(u"SELECT COUNT(*) FROM CADPAT WHERE NATUR BETWEEN :N1 AND :N2 "
                     "AND CHAPA BETWEEN :C1 AND :C2"_s,
                     {{u"N1"_s, n1}, {u"N2"_s, n2}, {u"C1"_s, c1}, {u"C2"_s, c2}})
            .toInt();
    }

private slots:
    // The environment and every assetsIn count use 2026. So a pass also shows that the command
    // printed from the year Kedo.ini names, and not from 2025.
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>(2026);
        m_env->createYear(2026, {true, 120});
        // another year in the same folder: Kedo.ini decides which one prints
        m_env->createYear(2025, {true, 0});
    }

    // Sizes are in PDF points, 72 per inch. Plain paper is 612 x 792, US Letter. The card is 130 x
    // 100 mm: 130/25.4*72 ≈ 368.5 and 100/25.4*72 ≈ 283.46, which toSize rounds to 369 x 283.
    void printsTheRangeToPdf_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QSizeF>("points");
        QTest::newRow("plain paper") << u"plain"_s << QSizeF(612, 792);
        QTest::newRow("card") << u"card"_s << QSizeF(130 / 25.4 * 72, 100 / 25.4 * 72);
    }
    // Prints plates 000001 to 000050 of group 001 on the given paper. The check that expected is
    // above 1 makes sure the page-count comparison covers more than a single card. The first media
    // box must match the row's paper, and standard output must report the same page count followed
    // by "páginas".
    void printsTheRangeToPdf()
    {
        QFETCH(QString, paper);
        QFETCH(QSizeF, points);
        const int expected = assetsIn(u"001"_s, u"000001"_s, u"001"_s, u"000050"_s);
        QVERIFY(expected > 1);
        const QString pdf = m_out.filePath(paper + u".pdf"_s);
        const Run r = admin({u"print"_s, u"card"_s, u"--config"_s, m_env->folder(), u"--from"_s, u"001/000001"_s,
                             u"--to"_s, u"001/000050"_s, u"--paper"_s, paper, u"--pdf"_s, pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const PdfFacts facts = PdfFacts::read(pdf);
        QVERIFY(facts.valid);
        QCOMPARE(facts.pages, expected);
        QVERIFY(!facts.mediaBoxes.isEmpty());
        QCOMPARE(facts.mediaBoxes.first().toSize(), points.toSize()); // whole points
        QVERIFY(r.out.contains(QString::number(expected) + u" páginas"_s));
    }

    // Takes the built-in layout from resources, switches its paper to A4 and saves it as patprint
    // in the year's ARQ2026 folder. The command must then pick up that saved file instead of its
    // own layout.
    void userLayoutFileOfTheYearIsUsed()
    {
        // a layout saved for the year (here: on A4 paper) replaces the built-in one
        report::Layout a4 = report::Template::load(u":/layouts/patprint.json"_s).value();
        a4.page.setPaper(u"A4"_s, false);
        QVERIFY(report::Template::save(a4, m_env->folder() + u"ARQ2026/patprint"_s));
        const QString pdf = m_out.filePath(u"a4.pdf"_s);
        const Run r = admin({u"print"_s, u"card"_s, u"--config"_s, m_env->folder(), u"--from"_s, u"001/000001"_s,
                             u"--to"_s, u"001/000003"_s, u"--pdf"_s, pdf});
        // The saved layout is removed before any check. A failing QVERIFY returns at once, and a
        // leftover layout would change the paper size in the tests that follow.
        QFile::remove(m_env->folder() + u"ARQ2026/patprint"_s);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const PdfFacts facts = PdfFacts::read(pdf);
        QCOMPARE(facts.pages, assetsIn(u"001"_s, u"000001"_s, u"001"_s, u"000003"_s));
        // A4 is 595 x 842 points, different from both paper sizes in printsTheRangeToPdf, so this
        // size can only come from the saved layout.
        QCOMPARE(facts.mediaBoxes.first().toSize(), QSize(595, 842));
    }

    // Exit code 2 marks an argument that cannot be parsed: letters in a group or plate, or a value
    // with no "/plate" part. Exit code 1 marks a well-formed range that holds no assets.
    void badInput_data()
    {
        QTest::addColumn<QStringList>("range");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters in a group")
            << QStringList{u"0a1/000001"_s, u"001/000050"_s} << 2 << u"'0a1' não é um valor inteiro válido"_s;
        QTest::newRow("letters in a plate")
            << QStringList{u"001/000001"_s, u"001/00x050"_s} << 2 << u"'00x050' não é um valor inteiro válido"_s;
        QTest::newRow("no plate") << QStringList{u"001"_s, u"001/000050"_s} << 2 << u"Grupo/chapa inválido: 001"_s;
        QTest::newRow("empty range") << QStringList{u"001/900000"_s, u"001/900010"_s} << 1
                                     << u"Não existem Bens a serem impressos nesse intervalo!"_s;
    }
    // Whatever the cause, a refused run must write no PDF at all.
    void badInput()
    {
        QFETCH(QStringList, range);
        QFETCH(int, code);
        QFETCH(QString, message);
        const QString pdf = m_out.filePath(u"bad.pdf"_s);
        const Run r = admin({u"print"_s, u"card"_s, u"--config"_s, m_env->folder(), u"--from"_s, range[0], u"--to"_s,
                             range[1], u"--pdf"_s, pdf});
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(pdf));
    }

    // The targets cover the year database, Kedo.ini, a symlink to the database, an existing
    // non-PDF file, a folder, a path inside a folder that does not exist, and a place that cannot
    // be written. Each one must be refused with its own message.
    void outputThatMustNotBeReplacedIsRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        const QString folder = m_env->folder();
        QTest::newRow("the year database") << m_env->databasePath(2026) << u"é um arquivo do sistema"_s;
        QTest::newRow("Kedo.ini") << folder + u"Kedo.ini"_s << u"é um arquivo do sistema"_s;
        QTest::newRow("a link to the year database") << m_out.filePath(u"link.pdf"_s) << u"é um arquivo do sistema"_s;
        QTest::newRow("a text file") << m_out.filePath(u"notes.txt"_s) << u"já existe e não é um PDF"_s;
        QTest::newRow("a folder") << m_out.filePath(u"folder.pdf"_s) << u"não é um arquivo"_s;
        QTest::newRow("a missing folder") << m_out.filePath(u"missing/card.pdf"_s) << u"Não foi possível gravar"_s;
        QTest::newRow("a folder nobody may write") << u"/proc/self/card.pdf"_s << u"Não foi possível gravar"_s;
    }
    // Builds the row's target first, then snapshots the file it finally points to and the list of
    // entries beside it. After the run it checks that the contents are unchanged, that no new
    // entry or temporary file was left, and that the year database can still be queried.
    void outputThatMustNotBeReplacedIsRefused()
    {
        QFETCH(QString, target);
        QFETCH(QString, message);
        if (target.endsWith(u"notes.txt"_s)) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the clerk's notes\n");
        } else if (target.endsWith(u"folder.pdf"_s)) {
            QVERIFY(QDir().mkpath(target));
        } else if (target.endsWith(u"link.pdf"_s)) {
            // QFile::link does not overwrite an existing file, so any earlier link is removed
            // first.
            QFile::remove(target);
            QVERIFY(QFile::link(m_env->databasePath(2026), target));
        }
        const QFileInfo shown(target);
        // For the symlink row the content snapshot follows the link, so the check covers the
        // database bytes and not the link itself.
        const QString watched = shown.isSymLink() ? shown.symLinkTarget() : target;
        QByteArray before;
        // For the folder, missing and unwritable rows the target is not a file, so before stays
        // empty and the content check below is skipped.
        if (QFileInfo(watched).isFile()) {
            QFile f(watched);
            QVERIFY(f.open(QIODevice::ReadOnly));
            before = f.readAll();
        }
        // Hidden entries are listed too, because a temporary file left next to the target could be
        // hidden.
        const QStringList besideBefore = QFileInfo(target).dir().entryList(QDir::AllEntries | QDir::Hidden);

        const Run r = admin({u"print"_s, u"card"_s, u"--config"_s, m_env->folder(), u"--from"_s, u"001/000001"_s,
                             u"--to"_s, u"001/000003"_s, u"--pdf"_s, target});
        QCOMPARE(r.code, 1); // an ordinary refusal, not an abort
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        if (!before.isEmpty()) {
            QFile f(watched);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll() == before); // untouched
        }
        // nothing left beside it
        QCOMPARE(QFileInfo(target).dir().entryList(QDir::AllEntries | QDir::Hidden), besideBefore);
        QVERIFY(assetsIn(u"001"_s, u"000001"_s, u"001"_s, u"000003"_s) > 0); // the database still opens
    }

    // An existing file that begins with a PDF header may be overwritten, unlike notes.txt in the
    // refusal rows. The new file must be a valid PDF with the right page count, and no hidden
    // ".again.pdf" sibling may remain.
    void anEarlierPdfIsReplacedWhole()
    {
        const QString pdf = m_out.filePath(u"again.pdf"_s);
        {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4\nan earlier print\n");
        }
        const Run r = admin({u"print"_s, u"card"_s, u"--config"_s, m_env->folder(), u"--from"_s, u"001/000001"_s,
                             u"--to"_s, u"001/000002"_s, u"--pdf"_s, pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const PdfFacts facts = PdfFacts::read(pdf);
        QVERIFY(facts.valid);
        QCOMPARE(facts.pages, assetsIn(u"001"_s, u"000001"_s, u"001"_s, u"000002"_s));
        const QStringList beside = QDir(m_out.path()).entryList({u".again.pdf*"_s}, QDir::Files | QDir::Hidden);
        QVERIFY2(beside.isEmpty(), qPrintable(beside.join(u' ')));
    }

    // Uses a fresh folder whose Kedo.ini names year 2031 and points the database path at that same
    // folder, where no database exists. The lines end in CRLF, and the run must end with exit code
    // 1 and a message saying the database was not found.
    void missingYearDatabaseIsTold()
    {
        QTemporaryDir other;
        QFile kedo(other.filePath(u"Kedo.ini"_s));
        QVERIFY(kedo.open(QIODevice::WriteOnly));
        kedo.write("[KEDO]\r\nAno=2031\r\nServidor=\r\nCaminho_Base_Dados=" + other.path().toUtf8() + "/\r\n");
        kedo.close();
        const Run r = admin({u"print"_s, u"card"_s, u"--config"_s, other.path(), u"--from"_s, u"001/000001"_s,
                             u"--to"_s, u"001/000050"_s, u"--pdf"_s, other.filePath(u"x.pdf"_s)});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(u"Base de Dados do sistema não encontrada"_s), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestPrintCard)
#include "tst_printcard.moc"

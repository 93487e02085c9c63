// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The launch contract and the start sequence, driven through the real main
// window offscreen with the dialog service scripted.
#include "ConnectionSetup.h"
#include "FrmPrincipal.h"
#include "RecordingLog.h"
#include "Session.h"
#include "Startup.h"
#include "Tdm.h"
#include "TestEnv.h"
#include "dialogs/DialogService.h"
#include "text/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// Each case drives the launch through runProgram, or through Tdm and the main window directly,
// against a fresh TestEnv folder, with the dialogs scripted and the audit log recorded. It then
// checks the messages shown, the termination flag and the log calls.
class TestStartup : public QObject
{
    Q_OBJECT

    static QString launchMessage() { return u"Este programa só pode ser executado pelo Módulo Principal !"_s; }

private slots:
    // The termination flag is process-wide state, so it is cleared first; otherwise a request left
    // by an earlier case would make every check of terminationRequested() pass.
    void init() { Session::resetTermination(); }
    // The flag is reset after the events are processed, so a request raised while those queued
    // events run is cleared as well.
    void cleanup()
    {
        QCoreApplication::processEvents(); // a pending quit request must not reach the next case
        Session::resetTermination();
    }

    // Each row fails the launch check: no arguments, an upper-case OK, or ok outside the first
    // position. The user column is the third argument, which prefixes the log entries; with no
    // arguments it is empty.
    void failedLaunchCheck_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("user");
        QTest::newRow("no arguments") << QStringList() << QString();
        QTest::newRow("OK in upper case") << QStringList{u"OK"_s, QString(), u"patr01"_s} << u"patr01"_s;
        QTest::newRow("ok elsewhere") << QStringList{u"design"_s, u"ok"_s, u"patr01"_s} << u"patr01"_s;
    }
    // A refused launch still runs the whole sequence: the log is prepared, the arrival is logged,
    // the message is shown, and the exit is logged when the loop ends. runProgram then returns 0.
    void failedLaunchCheck()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, user);
        TestEnv env;
        env.createYear(env.year());
        dialogs::ScriptedDialogs script;
        RecordingLog log;
        Session::setArguments(args);

        // the whole sequence runs: the program appears and ends when the loop takes control
        const int rc = runProgram(*qApp, log);
        QCOMPARE(rc, 0);
        QVERIFY(Session::terminationRequested());
        QCOMPARE(script.texts(), QStringList{launchMessage()});
        QCOMPARE(script.messages().first().caption, u"Atenção"_s);
        QCOMPARE(script.messages().first().icon, dialogs::Icon::Error);
        // Preparation happens exactly once, even though the program stops right after the message.
        QCOMPARE(log.prepared.size(), 1);
        // Entries have the form user|action|8. Arrival comes before departure, and with no
        // arguments each entry starts with a bare "|".
        QCOMPARE(log.entries,
                 (QStringList{user + u"|ENTROU - MÓDULO PATRIMONIO|8"_s, user + u"|SAIU - MÓDULO PATRIMONIO|8"_s}));
    }

    // The main database of the current year is absent while the previous year's exists. The launch
    // does not fall back to that year; it shows the database error with its own caption.
    void missingYearDatabase()
    {
        TestEnv env;
        env.createYear(env.year() - 1); // only the previous year exists
        dialogs::ScriptedDialogs script;
        RecordingLog log;
        Session::setArguments({u"ok"_s, QString(), u"patr01"_s});
        runProgram(*qApp, log);
        QVERIFY(Session::terminationRequested());
        QCOMPARE(script.texts(), QStringList{ConnectionSetup::missingDatabaseMessage()});
        QCOMPARE(script.messages().first().caption, u"Erro na Base de Dados"_s);
        QCOMPARE(script.messages().first().icon, dialogs::Icon::Error);
    }

    // With a non-numeric Ano in Kedo.ini, no year folder is created. The launch reports the same
    // missing-database text rather than a separate parsing error.
    void yearNotANumber()
    {
        TestEnv env;
        env.writeKedo({{u"Ano"_s, u"dois mil"_s}});
        dialogs::ScriptedDialogs script;
        RecordingLog log;
        Session::setArguments({u"ok"_s, QString(), u"patr01"_s});
        runProgram(*qApp, log);
        QVERIFY(Session::terminationRequested());
        QCOMPARE(script.texts(), QStringList{ConnectionSetup::missingDatabaseMessage()});
    }

    // A file of 16384 'z' bytes at the main database's path (named here for 2026) counts as a
    // database not found.
    void notADatabase()
    {
        TestEnv env;
        env.writeFile(u"ARQ2026/KEDO2026.FDB"_s, QByteArray(16384, 'z'));
        dialogs::ScriptedDialogs script;
        RecordingLog log;
        Session::setArguments({u"ok"_s, QString(), u"patr01"_s});
        runProgram(*qApp, log);
        QVERIFY(Session::terminationRequested());
        QCOMPARE(script.texts(), QStringList{ConnectionSetup::missingDatabaseMessage()});
    }

    // Two ways Kedo.ini can be unreadable. The problem column holds the text placed before the
    // file's full path.
    void unreadableConfiguration_data()
    {
        QTest::addColumn<bool>("folderInItsPlace");
        QTest::addColumn<QString>("problem");
        QTest::newRow("missing") << false << u"Arquivo de configuração não encontrado: "_s;
        QTest::newRow("a folder in its place") << true << u"Não foi possível ler o arquivo de configuração: "_s;
    }
    // The expected text is the missing-database message, a carriage return, the problem, and the
    // absolute path of Kedo.ini.
    void unreadableConfiguration()
    {
        QFETCH(bool, folderInItsPlace);
        QFETCH(QString, problem);
        TestEnv env;
        env.createYear(env.year());
        const QString kedo = env.folder() + u"Kedo.ini"_s;
        // The remove must succeed, which also confirms the fixture had written Kedo.ini in that
        // folder.
        QVERIFY(QFile::remove(kedo));
        if (folderInItsPlace)
            QVERIFY(QDir().mkpath(kedo));
        dialogs::ScriptedDialogs script;
        RecordingLog log;
        Session::setArguments({u"ok"_s, QString(), u"patr01"_s});
        runProgram(*qApp, log);
        QVERIFY(Session::terminationRequested());
        // the message of a database not found, then what is wrong and where
        QCOMPARE(script.texts(), QStringList{ConnectionSetup::missingDatabaseMessage() + u'\r' + problem + kedo});
    }

    // No RecordingLog is passed here, so the real audit log opens SYSTEM.DAT, which is 20000 bytes
    // of 'x'. The message has three parts joined by carriage returns, the last naming the damaged
    // file.
    void damagedLogDatabase()
    {
        TestEnv env;
        env.createYear(env.year());
        const QByteArray damaged(20000, 'x');
        env.writeFile(u"ARQ2026/SYSTEM.DAT"_s, damaged);
        dialogs::ScriptedDialogs script;
        Session::setArguments({u"ok"_s, QString(), u"patr01"_s});
        runProgram(*qApp); // the real audit log
        QVERIFY(Session::terminationRequested());
        const QString file = env.folder() + u"ARQ2026/SYSTEM.DAT"_s;
        QCOMPARE(script.texts(),
                 QStringList{u"Problemas ao criar Banco de Dados de Log. O sistema será encerrado.\r"
                             "Entre em Contato com o Suporte Técnico\r"
                             "O arquivo "_s
                             + file + u" está danificado ou não é um banco de dados."_s});
        // the damaged file is left for support to look at
        QFile f(file);
        // Comparing the whole content fails the test if the log setup rewrote or truncated the
        // file.
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), damaged);
    }

    // Tdm and the window are built directly, without runProgram, so no event loop ever runs. The
    // test checks what creating and showing the window puts in the status bar, title and log.
    void normalStartFillsTheStatusBar()
    {
        TestEnv env;
        env.createYear(env.year());
        {
            // The braces end the test's own connection c before Tdm starts.
            auto c = env.connect(env.year());
            // MEXER is set to 2007, unlike the folder's year, so panel 0 is shown to come from
            // CADCLI. The doubled quote in the SQL appears as one quote in panel 3.
            c->execute(u"UPDATE CADCLI SET MEXER = 2007, CLNT1 = 'PREFEITURA MUNICIPAL DE SÃO JOÃO D''OESTE'"_s);
        }
        dialogs::ScriptedDialogs script;
        RecordingLog log;
        Session::setArguments({u"ok"_s, QString(), u"patr01"_s});
        Tdm data;
        data.start();
        TFrmPrincipal_Patrimonio window(data, log);
        QCOMPARE(window.panel(2)->text(), u"Usuário: patr01"_s); // set at creation
        window.show();
        QVERIFY(script.messages().isEmpty());
        QVERIFY(!Session::terminationRequested());
        // The remaining panels are checked only after show() and an empty message list.
        QCOMPARE(window.panel(0)->text(), u"Ano 2007"_s);
        // The date panel is today's date in Brazilian Portuguese long format, whatever the system
        // locale.
        QCOMPARE(window.panel(1)->text(),
                 QLocale(QLocale::Portuguese, QLocale::Brazil).toString(QDate::currentDate(), QLocale::LongFormat));
        QCOMPARE(window.panel(3)->text(), u"PREFEITURA MUNICIPAL DE SÃO JOÃO D'OESTE"_s);
        QCOMPARE(window.panel(4)->text(), u"Versão : "_s + Session::version());
        // The version must have four dot-separated numbers, such as 1.2.3.4.
        QVERIFY(QRegularExpression(u"^\\d+\\.\\d+\\.\\d+\\.\\d+$"_s).match(Session::version()).hasMatch());
        QVERIFY(window.windowTitle().startsWith(u"KEDO 8.0 - MÓDULO PATRIMÔNIO - Atualizado dia "_s));
        QVERIFY(window.windowTitle().endsWith(u" Versão : "_s + Session::version()));
        // All five panels take their widths from kPanelWidths in order, and each is centred.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(window.panel(i)->width(), TFrmPrincipal_Patrimonio::kPanelWidths[static_cast<size_t>(i)]);
            QCOMPARE(window.panel(i)->alignment(), Qt::AlignCenter);
        }
        // the log folder: base path + "ARQ" + year + the base path's last character
        QCOMPARE(log.prepared, QStringList{u"|"_s + env.folder() + u"ARQ2026/|"_s});
        QVERIFY(log.pointedAtMain);
        // Only the arrival entry is written, because no termination was requested.
        QCOMPARE(log.entries, QStringList{u"patr01|ENTROU - MÓDULO PATRIMONIO|8"_s});
    }

    // When "design" is the second argument, the start shows the Package Information dialog once.
    // The scripted exec handler reads the dialog, records whether the main window was visible,
    // then requests termination so runProgram can return.
    void designFlagShowsThePackageInformation()
    {
        TestEnv env;
        env.createYear(env.year());
        dialogs::ScriptedDialogs script;
        RecordingLog log;
        Session::setArguments({u"ok"_s, u"design"_s, u"patr01"_s});
        QString caption, program;
        bool mainWindowShown = false;
        script.onExec([&](QDialog *d) {
            caption = d->windowTitle();
            // The dialog's tree must be named TreeView1 and have a first top-level item, or this
            // dereference fails.
            program = d->findChild<QTreeWidget *>(u"TreeView1"_s)->topLevelItem(0)->text(0);
            // The global pointer is checked for null before visibility is asked.
            mainWindowShown = FrmPrincipal_Patrimonio && FrmPrincipal_Patrimonio->isVisible();
            Session::requestTermination(); // the clerk then leaves
            return 0;
        });
        runProgram(*qApp, log);
        QCOMPARE(script.execCount(), 1);
        QCOMPARE(caption, u"Package Information"_s);
        // The first column of the first item is the running executable's absolute path.
        QCOMPARE(program, QCoreApplication::applicationFilePath());
        QVERIFY(mainWindowShown); // before the message loop, once the start is through
    }

    // When prepare returns false, a warning (not an error) is shown under the Atenção caption.
    void failedLogPreparation()
    {
        TestEnv env;
        env.createYear(env.year());
        dialogs::ScriptedDialogs script;
        RecordingLog log;
        log.prepareResult = false;
        Session::setArguments({u"ok"_s, QString(), u"patr01"_s});
        runProgram(*qApp, log);
        QVERIFY(Session::terminationRequested());
        QCOMPARE(script.texts(),
                 QStringList{u"Problemas ao criar Banco de Dados de Log. O sistema será encerrado.\r"
                             "Entre em Contato com o Suporte Técnico"_s});
        QCOMPARE(script.messages().first().caption, u"Atenção"_s);
        QCOMPARE(script.messages().first().icon, dialogs::Icon::Warning);
        QCOMPARE(log.entries.size(), 2); // both entries, as after any requested termination
    }

    // The plate-key setting is ind in section indice of corfoco.ini. A blank or missing value
    // becomes GC, C and GC are kept, and section and key names match regardless of case.
    void plateKeySetting_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank becomes GC") << QByteArray("[indice]\r\nind=   \r\n") << u"GC"_s;
        QTest::newRow("missing key becomes GC") << QByteArray("[corfoco]\r\ncor=12058623\r\n") << u"GC"_s;
        QTest::newRow("C kept") << QByteArray("[indice]\r\nind=C\r\n") << u"C"_s;
        QTest::newRow("GC kept") << QByteArray("[INDICE]\r\nIND=GC\r\n") << u"GC"_s;
        QTest::newRow("no file stays absent") << QByteArray() << QString();
    }
    // Constructing the window, without showing it, is enough to normalise the setting.
    void plateKeySetting()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        TestEnv env;
        env.createYear(env.year());
        if (!content.isEmpty())
            env.writeFile(u"corfoco.ini"_s, content);
        dialogs::ScriptedDialogs script;
        RecordingLog log;
        Session::setArguments({u"ok"_s, QString(), u"patr01"_s});
        Tdm data;
        data.start();
        TFrmPrincipal_Patrimonio window(data, log);
        const QString path = env.folder() + u"corfoco.ini"_s;
        // When corfoco.ini does not exist, window creation leaves it absent instead of writing a
        // default file.
        QCOMPARE(QFileInfo::exists(path), !content.isEmpty());
        if (!content.isEmpty()) {
            QCOMPARE(IniFile::read(path, u"indice"_s, u"ind"_s), expected);
            // Writing ind keeps the other section's cor value intact.
            if (content.contains("cor="))
                QCOMPARE(IniFile::read(path, u"corfoco"_s, u"cor"_s), u"12058623"_s);
        }
    }
};

// QTEST_MAIN builds the application object that runProgram receives as *qApp.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

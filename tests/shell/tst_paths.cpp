// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The path builder over Kedo.ini, and the connection probe over real files.
#include "AppError.h"
#include "PathBuilder.h"
#include "TestEnv.h"
#include "dialogs/DialogService.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

using Keys = QMap<QString, QString>;
// Registers the key-map alias as a metatype so QTest can hold it in a data column. The alias also
// keeps the map's comma out of the macro arguments.
Q_DECLARE_METATYPE(Keys)

class TestPaths : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the Kedo.ini keys, a path kind and the expected path. The kind is matched in
    // any case. A trailing A goes back one year, and A followed by a number goes back that many
    // years. B and D give the same path when no server is set.
    void build_data()
    {
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        // With no Servidor, B and D both give Caminho_Base_Dados plus ARQ and the year. For
        // example, "/dados/" + "ARQ" + "2007" + "/".
        const Keys local{{u"Ano"_s, u"2007"_s}, {u"Caminho_Base_Dados"_s, u"/dados/"_s}};
        QTest::newRow("B local") << local << u"B"_s << u"/dados/ARQ2007/"_s;
        QTest::newRow("b lower case") << local << u"b"_s << u"/dados/ARQ2007/"_s;
        QTest::newRow("BA previous year") << local << u"BA"_s << u"/dados/ARQ2006/"_s;
        QTest::newRow("ba like BA") << local << u"ba"_s << u"/dados/ARQ2006/"_s;
        QTest::newRow("BA2 two back") << local << u"BA2"_s << u"/dados/ARQ2005/"_s;
        QTest::newRow("D local") << local << u"D"_s << u"/dados/ARQ2007/"_s;
        QTest::newRow("DA local") << local << u"DA"_s << u"/dados/ARQ2006/"_s;

        // With a server, B becomes the server name, a colon and the server-side base path. D
        // switches to Diretorio_Servidor, the folder as the workstation sees it.
        Keys linux = local;
        linux[u"Servidor"_s] = u"srv1"_s;
        linux[u"SO_Servidor"_s] = u"LINUX"_s;
        linux[u"Diretorio_Servidor"_s] = u"/mnt/kedo/"_s;
        QTest::newRow("B server LINUX") << linux << u"B"_s << u"srv1:/dados/ARQ2007/"_s;
        // BA3 goes back three years: 2007 - 3 = 2004.
        QTest::newRow("BA3 server LINUX") << linux << u"BA3"_s << u"srv1:/dados/ARQ2004/"_s;
        QTest::newRow("D server: workstation view") << linux << u"D"_s << u"/mnt/kedo/ARQ2007/"_s;
        QTest::newRow("DA server") << linux << u"DA"_s << u"/mnt/kedo/ARQ2006/"_s;

        // Only the exact value "LINUX" is treated as Linux. Lower-case "linux" falls to the other
        // branch, so the folder ends with a backslash while the base part is kept as written.
        Keys lower = linux;
        lower[u"SO_Servidor"_s] = u"linux"_s;
        QTest::newRow("so_servidor lower case gives backslash") << lower << u"B"_s << u"srv1:/dados/ARQ2007\\"_s;
        // Without SO_Servidor the server is taken as Windows: the year folder is joined to the
        // Windows base with backslashes.
        Keys windows = linux;
        windows.remove(u"SO_Servidor"_s);
        windows[u"Caminho_Base_Dados"_s] = u"C:\\KEDO_8\\"_s;
        QTest::newRow("server WINDOWS by default") << windows << u"B"_s << u"srv1:C:\\KEDO_8\\ARQ2007\\"_s;
        // A port written as host/port is kept as it stands before the colon.
        Keys port = linux;
        port[u"Servidor"_s] = u"127.0.0.1/3051"_s;
        QTest::newRow("server with port") << port << u"B"_s << u"127.0.0.1/3051:/dados/ARQ2007/"_s;
    }
    void build()
    {
        QFETCH(Keys, keys);
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        TestEnv env;
        // Servidor and Diretorio_Servidor are always written, empty by default. Each row's keys
        // then overwrite these defaults.
        Keys all{{u"Servidor"_s, QString()}, {u"Diretorio_Servidor"_s, QString()}};
        for (auto it = keys.begin(); it != keys.end(); ++it)
            all[it.key()] = it.value();
        env.writeKedo(all);
        // Reading Kedo.ini back proves the Windows row really lacks the key, rather than holding
        // an empty SO_Servidor.
        if (!keys.contains(u"SO_Servidor"_s)) {
            // write the file without the key: its absence means WINDOWS
            QFile f(env.folder() + u"Kedo.ini"_s);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray text = f.readAll();
            f.close();
            QVERIFY(!text.contains("SO_Servidor"));
        }
        // buildPath reads the Kedo.ini just written, so env must still be alive here.
        QCOMPARE(buildPath(kind), expected);
    }

    // RTM resolves to an RTM folder under the base path and creates it on first use. A second call
    // with the folder present returns the same path.
    void reportFolderIsCreated()
    {
        TestEnv env;
        const QString expected = env.folder() + u"RTM/"_s;
        // The folder must not exist yet, so its existence afterwards can only come from buildPath.
        QVERIFY(!QDir(expected).exists());
        QCOMPARE(buildPath(u"RTM"_s), expected);
        QVERIFY(QDir(expected).exists());
        QCOMPARE(buildPath(u"rtm"_s), expected); // exists already: fine

        // a base folder that is a file cannot hold the report folder
        env.writeFile(u"arquivo"_s, "x");
        // The base path now points through a plain file, so the RTM folder cannot be made under it
        // and buildPath must throw.
        env.writeKedo({{u"Caminho_Base_Dados"_s, env.folder() + u"arquivo/"_s}});
        try {
            buildPath(u"RTM"_s);
            QFAIL("no error");
        } catch (const AppError &e) {
            // The error names the full folder that could not be created.
            QCOMPARE(e.text(), u"Não é possível criar o diretório: "_s + env.folder() + u"arquivo/RTM/"_s);
        }
    }

    void badNumbersAreConversionErrors_data()
    {
        QTest::addColumn<QString>("ano");
        QTest::addColumn<QString>("kind");
        QTest::newRow("year not a number") << u"20x7"_s << u"BA"_s;
        // "DAx" has a non-numeric count after the A.
        QTest::newRow("count not a number") << u"2007"_s << u"DAx"_s;
        QTest::newRow("unknown kind") << u"2007"_s << u"Q"_s;
    }
    void badNumbersAreConversionErrors()
    {
        QFETCH(QString, ano);
        QFETCH(QString, kind);
        TestEnv env;
        env.writeKedo({{u"Ano"_s, ano}});
        // Each bad year, count or kind must raise AppError, not return a path.
        QVERIFY_THROWS_EXCEPTION(AppError, buildPath(kind));
    }

    // probeDatabase(file, kind) answers whether the named database file opens in the folder that
    // kind resolves to. Every failure must show as false with no dialog.
    void probe()
    {
        dialogs::ScriptedDialogs script;
        TestEnv env(2026);
        env.createYear(2026);
        env.createYear(2025);
        QVERIFY(probeDatabase(u"KEDO2026.FDB"_s, u"D"_s));
        QVERIFY(probeDatabase(u"KEDO2026.FDB"_s, u"B"_s));
        // DA resolves to the previous year, 2025, which was created above.
        QVERIFY(probeDatabase(u"KEDO2025.FDB"_s, u"DA"_s));
        QVERIFY(!probeDatabase(u"KEDO2024.FDB"_s, u"DA"_s)); // no such year
        QVERIFY(!probeDatabase(u"KEDO2026F.FDB"_s, u"D"_s)); // missing file
        // 8192 bytes of 'x' form a file that exists but is not a database.
        env.writeFile(u"ARQ2026/LIXO.FDB"_s, QByteArray(8192, 'x'));
        QVERIFY(!probeDatabase(u"LIXO.FDB"_s, u"D"_s)); // not a database
        // Port 1 on loopback is expected to have no server listening.
        env.writeKedo({{u"Servidor"_s, u"127.0.0.1/1"_s}});
        QVERIFY(!probeDatabase(u"KEDO2026.FDB"_s, u"D"_s)); // unreachable server
        QVERIFY(script.messages().isEmpty());               // a probe never shows anything
    }
};

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"

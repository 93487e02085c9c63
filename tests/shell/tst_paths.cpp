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

using Keys = QMap<QString, QString>;
Q_DECLARE_METATYPE(Keys)

class TestPaths : public QObject
{
    Q_OBJECT
private slots:
    void build_data()
    {
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        const Keys local{{u"Ano"_qs, u"2007"_qs}, {u"Caminho_Base_Dados"_qs, u"/dados/"_qs}};
        QTest::newRow("B local") << local << u"B"_qs << u"/dados/ARQ2007/"_qs;
        QTest::newRow("b lower case") << local << u"b"_qs << u"/dados/ARQ2007/"_qs;
        QTest::newRow("BA previous year") << local << u"BA"_qs << u"/dados/ARQ2006/"_qs;
        QTest::newRow("ba like BA") << local << u"ba"_qs << u"/dados/ARQ2006/"_qs;
        QTest::newRow("BA2 two back") << local << u"BA2"_qs << u"/dados/ARQ2005/"_qs;
        QTest::newRow("D local") << local << u"D"_qs << u"/dados/ARQ2007/"_qs;
        QTest::newRow("DA local") << local << u"DA"_qs << u"/dados/ARQ2006/"_qs;

        Keys linux = local;
        linux[u"Servidor"_qs] = u"srv1"_qs;
        linux[u"SO_Servidor"_qs] = u"LINUX"_qs;
        linux[u"Diretorio_Servidor"_qs] = u"/mnt/kedo/"_qs;
        QTest::newRow("B server LINUX") << linux << u"B"_qs << u"srv1:/dados/ARQ2007/"_qs;
        QTest::newRow("BA3 server LINUX") << linux << u"BA3"_qs << u"srv1:/dados/ARQ2004/"_qs;
        QTest::newRow("D server: workstation view") << linux << u"D"_qs << u"/mnt/kedo/ARQ2007/"_qs;
        QTest::newRow("DA server") << linux << u"DA"_qs << u"/mnt/kedo/ARQ2006/"_qs;

        Keys lower = linux;
        lower[u"SO_Servidor"_qs] = u"linux"_qs;
        QTest::newRow("so_servidor lower case gives backslash") << lower << u"B"_qs << u"srv1:/dados/ARQ2007\\"_qs;
        Keys windows = linux;
        windows.remove(u"SO_Servidor"_qs);
        windows[u"Caminho_Base_Dados"_qs] = u"C:\\KEDO_8\\"_qs;
        QTest::newRow("server WINDOWS by default") << windows << u"B"_qs << u"srv1:C:\\KEDO_8\\ARQ2007\\"_qs;
        Keys port = linux;
        port[u"Servidor"_qs] = u"127.0.0.1/3051"_qs;
        QTest::newRow("server with port") << port << u"B"_qs << u"127.0.0.1/3051:/dados/ARQ2007/"_qs;
    }
    void build()
    {
        QFETCH(Keys, keys);
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        TestEnv env;
        Keys all{{u"Servidor"_qs, QString()}, {u"Diretorio_Servidor"_qs, QString()}};
        for (auto it = keys.begin(); it != keys.end(); ++it)
            all[it.key()] = it.value();
        env.writeKedo(all);
        if (!keys.contains(u"SO_Servidor"_qs)) {
            // write the file without the key: its absence means WINDOWS
            QFile f(env.folder() + u"Kedo.ini"_qs);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray text = f.readAll();
            f.close();
            QVERIFY(!text.contains("SO_Servidor"));
        }
        QCOMPARE(buildPath(kind), expected);
    }

    void reportFolderIsCreated()
    {
        TestEnv env;
        const QString expected = env.folder() + u"RTM/"_qs;
        QVERIFY(!QDir(expected).exists());
        QCOMPARE(buildPath(u"RTM"_qs), expected);
        QVERIFY(QDir(expected).exists());
        QCOMPARE(buildPath(u"rtm"_qs), expected); // exists already: fine

        // a base folder that is a file cannot hold the report folder
        env.writeFile(u"arquivo"_qs, "x");
        env.writeKedo({{u"Caminho_Base_Dados"_qs, env.folder() + u"arquivo/"_qs}});
        try {
            buildPath(u"RTM"_qs);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.text(), u"Não é possível criar o diretório: "_qs + env.folder() + u"arquivo/RTM/"_qs);
        }
    }

    void badNumbersAreConversionErrors_data()
    {
        QTest::addColumn<QString>("ano");
        QTest::addColumn<QString>("kind");
        QTest::newRow("year not a number") << u"20x7"_qs << u"BA"_qs;
        QTest::newRow("count not a number") << u"2007"_qs << u"DAx"_qs;
        QTest::newRow("unknown kind") << u"2007"_qs << u"Q"_qs;
    }
    void badNumbersAreConversionErrors()
    {
        QFETCH(QString, ano);
        QFETCH(QString, kind);
        TestEnv env;
        env.writeKedo({{u"Ano"_qs, ano}});
        QVERIFY_THROWS_EXCEPTION(AppError, buildPath(kind));
    }

    void probe()
    {
        dialogs::ScriptedDialogs script;
        TestEnv env(2026);
        env.createYear(2026);
        env.createYear(2025);
        QVERIFY(probeDatabase(u"KEDO2026.FDB"_qs, u"D"_qs));
        QVERIFY(probeDatabase(u"KEDO2026.FDB"_qs, u"B"_qs));
        QVERIFY(probeDatabase(u"KEDO2025.FDB"_qs, u"DA"_qs));
        QVERIFY(!probeDatabase(u"KEDO2024.FDB"_qs, u"DA"_qs)); // no such year
        QVERIFY(!probeDatabase(u"KEDO2026F.FDB"_qs, u"D"_qs)); // missing file
        env.writeFile(u"ARQ2026/LIXO.FDB"_qs, QByteArray(8192, 'x'));
        QVERIFY(!probeDatabase(u"LIXO.FDB"_qs, u"D"_qs)); // not a database
        env.writeKedo({{u"Servidor"_qs, u"127.0.0.1/1"_qs}});
        QVERIFY(!probeDatabase(u"KEDO2026.FDB"_qs, u"D"_qs)); // unreachable server
        QVERIFY(script.messages().isEmpty()); // a probe never shows anything
    }
};

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"

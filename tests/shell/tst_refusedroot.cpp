// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// A private engine folder planted by another account is refused before the
// engine loads; the start-up message names the folder, not a missing library.
// Its own process: the engine must not have been loaded before.
#include "ConnectionSetup.h"
#include "Session.h"
#include "TestEnv.h"
#include "db/Connection.h"
#include "db/FbClient.h"
#include "dialogs/DialogService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestRefusedRoot : public QObject
{
    Q_OBJECT
private slots:
    void plantedFolderIsNamedInTheStartMessage()
    {
        QTemporaryDir shared;
        QVERIFY(shared.isValid());
        const QString planted = shared.filePath(u"patrimonio-firebird-%1"_s.arg(getuid()));
        QVERIFY(QDir().mkpath(planted));
        QVERIFY(QFile::setPermissions(planted, QFileDevice::Permissions(0x7777))); // open to everyone
        qunsetenv("FIREBIRD");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(shared.path()));

        QTemporaryDir program;
        QVERIFY(program.isValid());
        qputenv("PATRIMONIO_DIR", QFile::encodeName(program.path()));
        QFile kedo(program.filePath(u"Kedo.ini"_s));
        QVERIFY(kedo.open(QIODevice::WriteOnly));
        kedo.write("[KEDO]\r\nAno=2026\r\nServidor=\r\nCaminho_Base_Dados=" + QFile::encodeName(program.path())
                   + "/\r\nDLL=\r\n");
        kedo.close();

        dialogs::ScriptedDialogs script;
        Session::resetTermination();
        db::Connection c(u"Conexao"_s);
        ConnectionSetup::setUpMain(c);

        QCOMPARE(script.messages().size(), 1);
        const QString text = script.messages().first().text;
        QVERIFY2(text.contains(planted), qPrintable(text));
        QVERIFY2(text.endsWith(u"O Sistema será finalizado."_s), qPrintable(text));
        QVERIFY2(!text.contains(u"DBEXPIDA"_s), qPrintable(text)); // not the missing-library message
        QVERIFY(Session::terminationRequested());
        QVERIFY(c.params().database.isEmpty());
        QVERIFY(db::FbClient::current() == nullptr);            // the engine was never loaded from that folder
        QVERIFY(!QFile::exists(planted + u"/firebird.conf"_s)); // nothing written into it
    }
};

QTEST_GUILESS_MAIN(TestRefusedRoot)
#include "tst_refusedroot.moc"

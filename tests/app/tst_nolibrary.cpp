// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// A client library that cannot be loaded: the one message, and the program ends.
#include "ConnectionSetup.h"
#include "RecordingLog.h"
#include "Session.h"
#include "Startup.h"
#include "TestEnv.h"
#include "dialogs/DialogService.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

class TestNoLibrary : public QObject
{
    Q_OBJECT
private slots:
    // writeKedo names a client library file that does not exist. runProgram must then ask for
    // termination and show exactly one message: the missing-driver text, with the "Erro na Base de
    // Dados" caption and the error icon.
    void clientLibraryMissing()
    {
        TestEnv env;
        env.writeKedo({{u"DLL"_s, u"libcliente-inexistente.so"_s}});
        dialogs::ScriptedDialogs script;
        RecordingLog log;
        Session::setArguments({u"ok"_s, QString(), u"patr01"_s});
        runProgram(*qApp, log);
        QVERIFY(Session::terminationRequested());
        QCOMPARE(script.texts(), QStringList{ConnectionSetup::missingDriverMessage()});
        QCOMPARE(script.messages().first().caption, u"Erro na Base de Dados"_s);
        QCOMPARE(script.messages().first().icon, dialogs::Icon::Error);
    }
};

QTEST_MAIN(TestNoLibrary)
#include "tst_nolibrary.moc"

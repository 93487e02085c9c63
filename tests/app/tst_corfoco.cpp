// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The focus-colour window over a real corfoco.ini, and the stored colour
// applied when the main window is made again (the next start).
#include "CorFoco.h"
#include "FocusColour.h"
#include "FrmPrincipal.h"
#include "ModuleFixture.h"
#include "RecordingLog.h"
#include "dialogs/DialogService.h"
#include "text/IniFile.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Each case builds its own window or focus object, while the fixture is started once for the whole
// test and its folder holds the corfoco.ini being read and written.
class TestCorFoco : public QObject
{
    Q_OBJECT
    ModuleFixture f;

    QString ini() const { return f.env->folder() + u"corfoco.ini"_s; }
    // The stored choice is the "cor" key of section "corfoco", read back as text so the cases can
    // compare it with the decimal string they expect.
    QString stored() const { return IniFile::read(ini(), u"corfoco"_s, u"cor"_s); }

    /// Opens the window on @p focus, chooses @p choice (invalid: cancel) and clicks "Alterar Cor".
    void choose(FocusColour &focus, const QColor &choice)
    {
        // The scripted dialogs answer the colour request with choice, and an invalid QColor stands
        // for the user cancelling.
        dialogs::ScriptedDialogs script;
        script.onColor(choice);
        Tfrmcor window(focus);
        QCOMPARE(window.objectName(), u"frmcor"_s);
        QCOMPARE(window.size(), QSize(355, 120));
        window.show();
        window.findChild<QPushButton *>(u"BitBtn1"_s)->click();
        QCOMPARE(window.focusWidget(), window.findChild<QLineEdit *>(u"Edit1"_s));
    }

private slots:
    void initTestCase() { f.start(); }
    // Removing the file before each case keeps one case's stored colour out of the next, so every
    // case starts with the default.
    void init() { QFile::remove(ini()); }

    void choices_data()
    {
        QTest::addColumn<QColor>("choice");
        QTest::addColumn<QString>("cor");
        // The stored value is red + green·256 + blue·65536. (231,3,0) gives 231 + 768 = 999, which
        // is replaced by 1200 like black's 0, while (232,3,0) gives 1000 and is kept. Blue 255
        // gives 255·65536 = 16711680.
        QTest::newRow("black becomes 1200") << QColor(0, 0, 0) << u"1200"_s;
        QTest::newRow("999 becomes 1200") << QColor(231, 3, 0) << u"1200"_s;
        QTest::newRow("1000 is kept") << QColor(232, 3, 0) << u"1000"_s;
        QTest::newRow("blue") << QColor(0, 0, 255) << u"16711680"_s;
    }
    void choices()
    {
        QFETCH(QColor, choice);
        QFETCH(QString, cor);
        // A section the window does not own is written first, so the case can check that saving
        // the colour leaves it alone.
        f.env->writeFile(u"corfoco.ini"_s, "[indice]\r\nind=C\r\n");
        FocusColour focus;
        choose(focus, choice);
        QCOMPARE(stored(), cor);
        QCOMPARE(focus.colour(), FocusColour::fromBgr(cor.toInt()));   // applied at once
        QCOMPARE(IniFile::read(ini(), u"indice"_s, u"ind"_s), u"C"_s); // the other keys stay
    }

    void cancelWritesNothing()
    {
        FocusColour focus;
        choose(focus, QColor());
        QVERIFY(!QFile::exists(ini()));
        QCOMPARE(focus.colour(), FocusColour::defaultColour());
    }

    void appliedAtTheNextStart_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("bgr");
        QTest::newRow("stored") << QByteArray("[corfoco]\r\ncor=1200\r\n") << 1200;
        // A value that is not a number, 16777216 (one past the 24-bit maximum 16777215) and a
        // missing file all fall back to the same default, 12058623.
        QTest::newRow("not a number") << QByteArray("[corfoco]\r\ncor=azul\r\n") << 12058623;
        QTest::newRow("out of range") << QByteArray("[corfoco]\r\ncor=16777216\r\n") << 12058623;
        QTest::newRow("missing") << QByteArray() << 12058623;
    }
    void appliedAtTheNextStart()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, bgr);
        if (!content.isEmpty())
            f.env->writeFile(u"corfoco.ini"_s, content);
        RecordingLog log;
        dialogs::ScriptedDialogs script;
        // Only constructing the main window reads the file, so the colour is compared with no
        // further call.
        TFrmPrincipal_Patrimonio window(*f.data, log);
        QCOMPARE(window.focusColour().colour(), FocusColour::fromBgr(bgr));
    }

    void chosenThenRestarted()
    {
        RecordingLog log;
        dialogs::ScriptedDialogs script;
        {
            TFrmPrincipal_Patrimonio first(*f.data, log);
            choose(first.focusColour(), QColor(0, 0, 0));
        }
        TFrmPrincipal_Patrimonio second(*f.data, log);
        QCOMPARE(second.focusColour().colour(), FocusColour::fromBgr(1200));
    }
};

QTEST_MAIN(TestCorFoco)
#include "tst_corfoco.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The plate key mode setting over a real corfoco.ini in a temporary program
// folder, driven through the window offscreen.
#include "CadIndices.h"
#include "Gestures.h"
#include "TestEnv.h"
#include "dialogs/DialogService.h"
#include "text/IniFile.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

using assets::TFCadIndices;

namespace {

// Looks a radio button up by object name; it returns null when no child has that name.
QRadioButton *radio(QWidget *w, const char *name)
{
    return w->findChild<QRadioButton *>(QString::fromLatin1(name));
}

/// corfoco.ini as the suite keeps it: the focus colour section beside ours.
QByteArray corfoco(const QByteArray &ind)
{
    // Puts a [corfoco] section before [indice], so tests can check that saving the mode keeps the
    // rest of the file.
    return "[corfoco]\r\ncor=16777088\r\n[indice]\r\nind=" + ind + "\r\n";
}

// Reads ind from [indice] in the file the window itself uses.
QString storedMode()
{
    return IniFile::read(TFCadIndices::iniPath(), u"indice"_s, u"ind"_s);
}

} // namespace

// Each test gets a fresh program folder; the window reads corfoco.ini from it on opening and
// writes it on OK.
class TestIndices : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Returns null when the window cannot be shown active; every caller checks it with QVERIFY.
    std::unique_ptr<TFCadIndices> open()
    {
        auto w = std::make_unique<TFCadIndices>();
        if (!showActive(w.get()))
            return {};
        return w;
    }

private slots:
    // A new TestEnv per test means each starts without corfoco.ini, which missingFileIsCreated
    // checks first.
    void init() { env = std::make_unique<TestEnv>(2026); }
    void cleanup() { env.reset(); }

    // what is checked on opening, and what OK stores without a change
    void storedValue_data()
    {
        // stored is written to ind before opening. chapa and grupoChapa tell whether r1 and r2 are
        // checked. afterOk is what OK then leaves in the file.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("chapa");
        QTest::addColumn<bool>("grupoChapa");
        QTest::addColumn<QString>("afterOk");
        QTest::newRow("C") << QByteArray("C") << true << false << u"C"_s;
        QTest::newRow("GC") << QByteArray("GC") << false << true << u"GC"_s;
        // Any value other than exactly C or GC checks neither button, and OK without a choice
        // stores GC.
        QTest::newRow("another value") << QByteArray("X") << false << false << u"GC"_s;
        // The comparison is case-sensitive: "c" is not C.
        QTest::newRow("lower case is another value") << QByteArray("c") << false << false << u"GC"_s;
        QTest::newRow("empty") << QByteArray() << false << false << u"GC"_s;
    }
    // OK without touching the buttons closes the window as accepted and stores afterOk. The other
    // section stays and no message is shown.
    void storedValue()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, chapa);
        QFETCH(bool, grupoChapa);
        QFETCH(QString, afterOk);
        env->writeFile(u"corfoco.ini"_s, corfoco(stored));
        dialogs::ScriptedDialogs script;
        auto w = open();
        QVERIFY(w);
        QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(radio(w.get(), "r1")->isChecked(), chapa);
        QCOMPARE(radio(w.get(), "r2")->isChecked(), grupoChapa);
        click(w.get(), u"BitBtn1"_s);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(storedMode(), afterOk);
        // the rest of the file is kept
        QCOMPARE(IniFile::read(TFCadIndices::iniPath(), u"corfoco"_s, u"cor"_s), u"16777088"_s);
        QVERIFY(script.messages().isEmpty());
    }

    // each choice is saved; Cancela saves nothing
    void choice_data()
    {
        // Picks r1 or r2 over a stored value, then closes with OK (BitBtn1) or Cancela (BitBtn2).
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Chapa over GC") << QByteArray("GC") << u"r1"_s << true << u"C"_s;
        QTest::newRow("Grupo / Chapa over C") << QByteArray("C") << u"r2"_s << true << u"GC"_s;
        QTest::newRow("Chapa over another value") << QByteArray("X") << u"r1"_s << true << u"C"_s;
        // Cancela rejects the window and leaves GC in the file although r1 was picked.
        QTest::newRow("cancelled") << QByteArray("GC") << u"r1"_s << false << u"GC"_s;
    }
    void choice()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, button);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        env->writeFile(u"corfoco.ini"_s, corfoco(stored));
        dialogs::ScriptedDialogs script;
        auto w = open();
        QVERIFY(w);
        // pick checks the button through a user gesture; the next line confirms it took effect.
        pick(radio(w.get(), qPrintable(button)));
        QVERIFY(radio(w.get(), qPrintable(button))->isChecked());
        click(w.get(), ok ? u"BitBtn1"_s : u"BitBtn2"_s);
        QCOMPARE(w->result(), int(ok ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(storedMode(), expected);
        // a window opened afterwards shows what was stored
        auto again = open();
        QVERIFY(again);
        QCOMPARE(radio(again.get(), "r1")->isChecked(), expected == u"C");
        QCOMPARE(radio(again.get(), "r2")->isChecked(), expected == u"GC");
    }

    // With no corfoco.ini the window opens with neither button checked, and OK creates the file
    // with the choice.
    void missingFileIsCreated()
    {
        QVERIFY(!QFile::exists(TFCadIndices::iniPath()));
        auto w = open();
        QVERIFY(w);
        QVERIFY(!radio(w.get(), "r1")->isChecked() && !radio(w.get(), "r2")->isChecked());
        pick(radio(w.get(), "r1"));
        click(w.get(), u"BitBtn1"_s);
        QCOMPARE(storedMode(), u"C"_s);
    }

    // A directory at the file's path makes the write fail. OK then shows one "Erro" message naming
    // the file, and the window stays visible, not accepted.
    void unwritableFileKeepsTheWindowOpen()
    {
        // a folder in the file's place cannot be written, whoever runs the test
        QVERIFY(QDir(env->folder()).mkdir(u"corfoco.ini"_s));
        dialogs::ScriptedDialogs script;
        auto w = open();
        QVERIFY(w);
        click(w.get(), u"BitBtn1"_s);
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().first().caption, u"Erro"_s);
        QVERIFY(script.messages().first().text.contains(u"corfoco.ini"_s));
        QVERIFY(w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected)); // not closed with OK
    }
};

QTEST_MAIN(TestIndices)
#include "tst_indices.moc"

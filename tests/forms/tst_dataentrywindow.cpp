// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The data-entry window base: the controls each state enables, the guarded
// first-show and close steps, where the mode is kept and the guarded wiring
// of buttons.
#include "AppError.h"
#include "DataEntryWindow.h"
#include "FormParts.h"
#include "dialogs/DialogService.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

using forms::Mode;
using forms::ModeKeeping;

namespace {

/// A member with three buttons, a key field and a control no list names.
class Window : public forms::DataEntryWindow
{
public:
    // The widgets are reparented so they are destroyed with the window. The object name matters
    // under ModeKeeping::Member, where the kept mode is found by it.
    explicit Window(ModeKeeping keeping = ModeKeeping::Window, const QString &name = u"FrmTeste"_s)
        : DataEntryWindow(nullptr, keeping)
    {
        setObjectName(name);
        for (QWidget *w : std::initializer_list<QWidget *>{incluir, ok, duplicar, key, other})
            w->setParent(this);
        // The handler is connected through the base class's wire, whose failures the base reports
        // in a dialog instead of letting them escape.
        wire(incluir, &Window::incluirClick);
    }

    void FormShow() override
    {
        ++shows;
        if (failShow)
            throw AppError(u"show failed"_s);
    }
    void FormClose() override
    {
        ++closes;
        if (failClose)
            throw AppError(u"close failed"_s);
    }
    void incluirClick()
    {
        // The mode is set before the optional throw, so a test can see that the handler ran on
        // this window even when it fails.
        setMode(Mode::Including);
        if (failClick)
            throw AppError(u"click failed"_s);
    }
    void modeChanged(Mode mode) override { seenModes.append(mode); }

    using DataEntryWindow::setBrowsingButtons;
    using DataEntryWindow::setEditingButtons;
    using DataEntryWindow::setMode;
    using DataEntryWindow::setStateControls;

    // Created without a parent. The constructor gives each one the window as parent.
    QPushButton *incluir = new QPushButton(u"&Incluir"_s);
    QPushButton *ok = new QPushButton(u"&OK"_s);
    QPushButton *duplicar = new QPushButton(u"&Duplicar"_s);
    QLineEdit *key = new QLineEdit;
    QLineEdit *other = new QLineEdit;
    int shows = 0;
    int closes = 0;
    bool failShow = false;
    bool failClose = false;
    bool failClick = false;
    QList<Mode> seenModes;
};

// The Base palette role is the field's fill, the colour that distinguishes key fields while
// editing.
QColor fill(QWidget *w)
{
    return w->palette().color(QPalette::Base);
}

} // namespace

class TestDataEntryWindow : public QObject
{
    Q_OBJECT
    dialogs::ScriptedDialogs m_dialogs;

private slots:
    // Cleared before each test so that every comparison sees only that test's messages.
    void init() { m_dialogs.clear(); }

    void stateControls_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("yellowKeys");
        QTest::addColumn<QColor>("keyColour");
        QTest::newRow("browsing") << false << true << forms::keyGrey();
        QTest::newRow("editing, keys painted") << true << true << forms::keyYellow();
        // the member paints them itself: they keep the browsing grey
        QTest::newRow("editing, keys left to the member") << true << false << forms::keyGrey();
    }
    void stateControls()
    {
        QFETCH(bool, editing);
        QFETCH(bool, yellowKeys);
        QFETCH(QColor, keyColour);
        Window w;
        w.other->setEnabled(false);
        forms::StateControls states;
        states.browsing = {w.incluir};
        states.editing = {w.ok};
        states.never = {w.duplicar};
        states.keys = {w.key};
        states.yellowKeysWhileEditing = yellowKeys;
        w.setStateControls(states);
        // from the opposite state, so that every list really changes
        editing ? w.setBrowsingButtons() : w.setEditingButtons();
        // Enabled by hand so that the never list must switch it off again.
        w.duplicar->setEnabled(true);
        editing ? w.setEditingButtons() : w.setBrowsingButtons();
        QCOMPARE(w.incluir->isEnabled(), !editing);
        QCOMPARE(w.ok->isEnabled(), editing);
        QVERIFY(!w.duplicar->isEnabled());
        QCOMPARE(fill(w.key), keyColour);
        QVERIFY(!w.other->isEnabled()); // named by no list: left as it was
    }

    void firstShowRunsOnceAndIsGuarded()
    {
        Window w;
        w.failShow = true;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.shows, 1);
        // the failure is reported and the window stays open
        QCOMPARE(m_dialogs.texts(), QStringList{u"show failed"_s});
        QVERIFY(w.isVisible());
        w.hide();
        w.show();
        // Hiding and showing again does not repeat the first-show step.
        QCOMPARE(w.shows, 1);
    }

    void closeStepIsGuarded()
    {
        Window w;
        w.failClose = true;
        w.show();
        // close() still succeeds when the close step throws. The failure appears only as a dialog.
        QVERIFY(w.close());
        QCOMPARE(w.closes, 1);
        QCOMPARE(m_dialogs.texts(), QStringList{u"close failed"_s});
        QVERIFY(!w.isVisible());
    }

    void wiredHandlerIsGuarded()
    {
        Window w;
        w.failClick = true;
        w.show();
        QTest::mouseClick(w.incluir, Qt::LeftButton);
        // the member's handler ran on the member, and its failure was reported
        QCOMPARE(w.mode(), Mode::Including);
        QCOMPARE(m_dialogs.texts(), QStringList{u"click failed"_s});
    }

    void modeTexts_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("text");
        // Browsing and Correcting have no text.
        QTest::newRow("browsing") << Mode::Browsing << QString();
        QTest::newRow("including") << Mode::Including << u"Incluindo"_s;
        QTest::newRow("altering") << Mode::Altering << u"Alterando"_s;
        QTest::newRow("correcting") << Mode::Correcting << QString();
    }
    void modeTexts()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, text);
        QCOMPARE(forms::modeText(mode), text);
        Window w;
        w.setMode(mode);
        QCOMPARE(w.modeText(), text);
        // One setMode call produces exactly one modeChanged call, with that mode.
        QCOMPARE(w.seenModes, QList<Mode>{mode});
    }

    void memberModeOutlivesTheWindow()
    {
        {
            // The inner scope destroys this window before the next one is built, so the mode it
            // set must survive outside any window, keyed by the name "FrmMembro".
            Window first(ModeKeeping::Member, u"FrmMembro"_s);
            QCOMPARE(first.mode(), Mode::Browsing);
            first.setMode(Mode::Altering);
        }
        Window again(ModeKeeping::Member, u"FrmMembro"_s);
        QCOMPARE(again.mode(), Mode::Altering);
        Window otherMember(ModeKeeping::Member, u"FrmOutro"_s);
        QCOMPARE(otherMember.mode(), Mode::Browsing);
        // a window keeping its own mode starts browsing whatever its name
        Window own(ModeKeeping::Window, u"FrmMembro"_s);
        QCOMPARE(own.mode(), Mode::Browsing);
    }
};

QTEST_MAIN(TestDataEntryWindow)
#include "tst_dataentrywindow.moc"

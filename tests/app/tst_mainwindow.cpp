// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The main window's frame: opening tasks from the menus, the pop-up menu and
// the shortcut bar, the close button, navigation during an edit, the focus
// colour and the calculator button, over the real window offscreen.
#include "Calculator.h"
#include "FocusColour.h"
#include "FrmCad.h"
#include "FrmPrincipal.h"
#include "Gestures.h"
#include "ModuleFixture.h"
#include "Navigation.h"
#include "RecordingLog.h"
#include "dialogs/DialogService.h"
#include "widgets/BoundControl.h"
#include "widgets/StripedGrid.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBox>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

/// Every menu item and speed button the main window's navigation switches.
QList<QObject *> navigationControls(TFrmPrincipal_Patrimonio &w)
{
    // Collects named actions that are neither separators nor submenu openers, together with the
    // tool buttons whose names start with SpeedButton. Unnamed actions are left out.
    QList<QObject *> out;
    for (QAction *a : w.findChildren<QAction *>())
        if (!a->objectName().isEmpty() && !a->isSeparator() && !a->menu())
            out.append(a);
    for (QToolButton *b : w.findChildren<QToolButton *>())
        if (b->objectName().startsWith(u"SpeedButton"))
            out.append(b);
    return out;
}

// The list mixes actions and widgets, and anything that is not an action is treated as a QWidget,
// which holds for what navigationControls returns.
bool isEnabled(QObject *o)
{
    if (auto *a = qobject_cast<QAction *>(o))
        return a->isEnabled();
    return static_cast<QWidget *>(o)->isEnabled();
}

// Actions are triggered directly, but buttons get a real mouse click so that their enabled state
// decides whether anything happens.
void trigger(QObject *o)
{
    if (auto *a = qobject_cast<QAction *>(o))
        a->trigger();
    else
        QTest::mouseClick(static_cast<QWidget *>(o), Qt::LeftButton);
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
    ModuleFixture f;

    // Returns an empty pointer when showActive fails, so every caller checks with QVERIFY(w)
    // before use. The size is set before the window is shown.
    std::unique_ptr<TFrmPrincipal_Patrimonio> openWindow(RecordingLog &log)
    {
        auto w = std::make_unique<TFrmPrincipal_Patrimonio>(*f.data, log);
        w->resize(1000, 700);
        if (!showActive(w.get()))
            return {};
        return w;
    }

private slots:
    void initTestCase()
    {
        f.start();
        // This seeded asset type (code 1) gives the asset-type grid a row to click, and
        // editDisablesNavigation deletes only codes above 1 so that it survives.
        f.data->Conexao.execute(u"INSERT INTO CADTIP (CODIGO, DESCRICAO) VALUES (1, 'MOVEL')"_s);
    }
    void init()
    {
        // The termination flag and the navigation switch are process-wide, so every case starts
        // with the flag cleared and navigation on.
        Session::resetTermination();
        Navigation::setEnabled(true);
    }
    void cleanup()
    {
        QCoreApplication::processEvents(); // a pending quit request must not reach the next case
        // The reset comes after processing events, so a quit request delivered by those events is
        // cleared as well.
        Session::resetTermination();
    }

    void opensTasks_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("title");
        const QString tipos = u"Cadastro de Tipos de Bens"_s;
        const QString situacoes = u"Cadastro de Situações de Bens"_s;
        const QString baixas = u"Cadastro de Tipos de Baixa"_s;
        // For each task, the menu action, the bar's SpeedButton and the pop-up action must all
        // open the same framed window under the same title.
        QTest::newRow("menu, asset types") << u"Tipo1"_s << u"FrmCadTipoBem"_s << tipos;
        QTest::newRow("menu, situations") << u"Situao1"_s << u"FrmCadSituacaoBem"_s << situacoes;
        QTest::newRow("menu, write-off types") << u"TiposdeBaixas1"_s << u"FrmCadTipoBai"_s << baixas;
        QTest::newRow("bar, asset types") << u"SpeedButton2"_s << u"FrmCadTipoBem"_s << tipos;
        QTest::newRow("bar, situations") << u"SpeedButton3"_s << u"FrmCadSituacaoBem"_s << situacoes;
        QTest::newRow("bar, write-off types") << u"SpeedButton1"_s << u"FrmCadTipoBai"_s << baixas;
        QTest::newRow("pop-up, asset types") << u"popTiposBens"_s << u"FrmCadTipoBem"_s << tipos;
        QTest::newRow("pop-up, situations") << u"popSituacoes"_s << u"FrmCadSituacaoBem"_s << situacoes;
        QTest::newRow("pop-up, write-off types") << u"popTiposBaixa"_s << u"FrmCadTipoBai"_s << baixas;
        const QString bens = u"Cadastro de Bens Patrimoniais"_s;
        QTest::newRow("menu, assets") << u"MenuItem1"_s << u"FrmCadBens"_s << bens;
        QTest::newRow("bar, assets") << u"SpeedButton10"_s << u"FrmCadBens"_s << bens;
        QTest::newRow("pop-up, assets") << u"popBens"_s << u"FrmCadBens"_s << bens;
    }
    void opensTasks()
    {
        QFETCH(QString, control);
        QFETCH(QString, window);
        QFETCH(QString, title);
        dialogs::ScriptedDialogs script;
        RecordingLog log;
        auto w = openWindow(log);
        QVERIFY(w);
        // The SpeedButton rows need their group page to be the current one, so that the click
        // reaches a shown button.
        child<QToolBox>(w.get(), u"RzGroupBar1"_s)->setCurrentIndex(1); // the "Cadastros" group
        QObject *c = child<QObject>(w.get(), control);
        QVERIFY2(c, qPrintable(control));
        trigger(c);
        QVERIFY(w->taskWindow());
        QCOMPARE(w->taskWindow()->objectName(), window);
        QVERIFY(!w->taskWindow()->isWindow()); // framed, filling the frame
        QVERIFY(w->taskWindow()->isVisible());
        QCOMPARE(child<QLabel>(w.get(), u"Titulo"_s)->text(), title);
        // No message box may appear while a task opens.
        QVERIFY(script.messages().isEmpty());
    }

    void openingReplacesTheCurrentTask()
    {
        dialogs::ScriptedDialogs script;
        RecordingLog log;
        auto w = openWindow(log);
        QVERIFY(w);
        child<QAction>(w.get(), u"Tipo1"_s)->trigger();
        // A QPointer turns null when its widget is deleted, which is how the later check sees the
        // first task destroyed.
        QPointer<QWidget> first = w->taskWindow();
        // a record shown in the data module's dataset
        auto *grid = child<widgets::StripedGrid>(first, u"DBGrid1"_s);
        // The grid sits on the tab with index 1. Clicking the centre of row 0, column 0 selects a
        // record, so cdsTipBem is active before the switch.
        child<QTabWidget>(first, u"PG"_s)->setCurrentIndex(1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
        QVERIFY(f.data->cdsTipBem.isActive());

        child<QAction>(w.get(), u"Situao1"_s)->trigger();
        QVERIFY(!first);                        // destroyed
        QVERIFY(!f.data->cdsTipBem.isActive()); // its closing rules ran
        QCOMPARE(w->taskWindow()->objectName(), u"FrmCadSituacaoBem"_s);
        QCOMPARE(child<QLabel>(w.get(), u"Titulo"_s)->text(), u"Cadastro de Situações de Bens"_s);
        // Exactly one TFrmCad remains, so the replaced task left no second form in the frame.
        QCOMPARE(w->findChildren<forms::TFrmCad *>().size(), 1);
    }

    void fichaLeavesTheFrameEmpty()
    {
        dialogs::ScriptedDialogs script;
        RecordingLog log;
        auto w = openWindow(log);
        QVERIFY(w);
        child<QAction>(w.get(), u"Tipo1"_s)->trigger();
        QPointer<QWidget> task = w->taskWindow();
        bool whileOpen = false;
        // The handler runs while the dialog is modal, so it sees the state during the dialog.
        // Returning Rejected closes the dialog without any action.
        script.onExec([&](QDialog *d) {
            // the task window is gone and the menus and buttons are off meanwhile
            whileOpen = d->objectName() == u"FrmImpBens" && !task && !child<QAction>(w.get(), u"Tipo1"_s)->isEnabled()
                && !child<QToolButton>(w.get(), u"SpeedButton16"_s)->isEnabled();
            return int(QDialog::Rejected);
        });
        // SpeedButton16 sits on group page 0, which is made current so that the click lands.
        child<QToolBox>(w.get(), u"RzGroupBar1"_s)->setCurrentIndex(0);
        QTest::mouseClick(child<QToolButton>(w.get(), u"SpeedButton16"_s), Qt::LeftButton);
        QCOMPARE(script.execCount(), 1);
        QVERIFY(whileOpen);
        QVERIFY(!w->taskWindow());
        // Once the dialog is closed the frame stays empty, the title keeps the last task's text,
        // and navigation is back on.
        QCOMPARE(child<QLabel>(w.get(), u"Titulo"_s)->text(), u"Cadastro de Tipos de Bens"_s);
        QVERIFY(child<QAction>(w.get(), u"Tipo1"_s)->isEnabled());
        QVERIFY(child<QAction>(w.get(), u"FichaCadastral1"_s)->isEnabled());
    }

    void closeButton()
    {
        dialogs::ScriptedDialogs script;
        RecordingLog log;
        auto w = openWindow(log);
        QVERIFY(w);
        // Clicking SpeedButton13 hides the bar, and SpeedButton12 is then the button shown in its
        // place.
        auto *close = child<QToolButton>(w.get(), u"SpeedButton14"_s);
        child<QAction>(w.get(), u"TiposdeBaixas1"_s)->trigger();
        QPointer<QWidget> task = w->taskWindow();
        // with the bar hidden, closing the task shows it again
        QTest::mouseClick(child<QToolButton>(w.get(), u"SpeedButton13"_s), Qt::LeftButton);
        QVERIFY(!child<QToolBox>(w.get(), u"RzGroupBar1"_s)->isVisible());
        QVERIFY(child<QToolButton>(w.get(), u"SpeedButton12"_s)->isVisible());

        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!task);
        QVERIFY(!Session::terminationRequested()); // a task was open: only it closes
        QCOMPARE(child<QLabel>(w.get(), u"Titulo"_s)->text(), u"Patrimônio"_s);
        QVERIFY(close->isVisible());
        QVERIFY(child<QToolBox>(w.get(), u"RzGroupBar1"_s)->isVisible());
        QVERIFY(!child<QToolButton>(w.get(), u"SpeedButton12"_s)->isVisible());
        QVERIFY(child<QToolButton>(w.get(), u"SpeedButton13"_s)->isVisible());

        QTest::mouseClick(close, Qt::LeftButton); // no task: the program ends
        QVERIFY(Session::terminationRequested());
    }

    void editDisablesNavigation_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("OK") << u"btnOK"_s;
        QTest::newRow("Cancelar") << u"btncancelar"_s;
    }
    void editDisablesNavigation()
    {
        QFETCH(QString, ending);
        dialogs::ScriptedDialogs script;
        RecordingLog log;
        auto w = openWindow(log);
        QVERIFY(w);
        const QList<QObject *> controls = navigationControls(*w);
        // More than 40 controls are required, so that the checks below run over the menus, the
        // pop-up menu and the bar, not over a near-empty list.
        QVERIFY(controls.size() > 40);
        // entries whose windows are not part of the program are disabled
        for (const char *name : {"RelaodeNmerosDisponiveis1"})
            QVERIFY2(!isEnabled(child<QObject>(w.get(), QString::fromLatin1(name))), name);
        // Records the controls that were on before the edit. Afterwards the same names must be on
        // in the same order, so an entry disabled from the start stays off.
        QStringList enabledBefore;
        for (QObject *c : controls)
            if (isEnabled(c))
                enabledBefore.append(c->objectName());
        QVERIFY(enabledBefore.contains(u"Tipo1"_s));
        for (const char *name :
             {"MenuItem1", "SpeedButton10", "popBens", "Grupos1", "UnidadeSetor1", "Setores1", "Fornecedores1",
              "Indices1", "SpeedButton5", "Movimentao1", "SpeedButton15", "popMovimentacao"})
            QVERIFY2(enabledBefore.contains(QString::fromLatin1(name)), name);
        QVERIFY(enabledBefore.contains(u"MenuItem3"_s));
        QVERIFY(enabledBefore.contains(u"SpeedButton14"_s));

        child<QAction>(w.get(), u"Tipo1"_s)->trigger();
        QWidget *task = w->taskWindow();
        // BitBtn1 starts an insert, and for as long as the edit lasts every navigation control
        // must be off.
        QTest::mouseClick(child<QWidget>(task, u"BitBtn1"_s), Qt::LeftButton); // Incluir
        for (QObject *c : controls)
            QVERIFY2(!isEnabled(c), qPrintable(c->objectName()));
        QTest::keyClicks(child<QLineEdit>(task, u"edtdescricao"_s), u"Outro"_s);
        // Both the OK row and the Cancelar row must give back exactly the set that was on before
        // the edit.
        QTest::mouseClick(child<QWidget>(task, ending), Qt::LeftButton);
        QStringList enabledAfter;
        for (QObject *c : controls)
            if (isEnabled(c))
                enabledAfter.append(c->objectName());
        QCOMPARE(enabledAfter, enabledBefore);
        // The OK row stores "Outro". Deleting codes above 1 removes it and keeps the seeded row
        // for the later cases.
        f.data->Conexao.execute(u"DELETE FROM CADTIP WHERE CODIGO > 1"_s);
    }

    void taskButtonsWinTheirLetters()
    {
        dialogs::ScriptedDialogs script;
        RecordingLog log;
        auto w = openWindow(log);
        QVERIFY(w);
        child<QAction>(w.get(), u"Tipo1"_s)->trigger();
        QWidget *task = w->taskWindow();
        auto *ok = child<QWidget>(task, u"btnOK"_s);
        child<QWidget>(task, u"BitBtn5"_s)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier); // "&Incluir"
        QTRY_VERIFY(ok->isEnabled());
        auto *description = child<QLineEdit>(task, u"edtdescricao"_s);
        description->setFocus();
        QTest::keyClicks(description, u"Rascunho"_s);
        // "&Cancelar" of the task, not the menu "&Cadastros Auxiliares"
        QTest::keyClick(description, Qt::Key_C, Qt::AltModifier);
        // btnOK turning off again shows the task's cancel ran, and the checks below show no menu
        // opened and that the typed draft was neither kept in the field nor saved.
        QTRY_VERIFY(!ok->isEnabled());
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(description->text(), QString()); // nothing of the key reached the field
        QCOMPARE(f.data->Conexao.scalar(u"SELECT COUNT(*) FROM CADTIP WHERE DESCRICAO = 'Rascunho'"_s).toInt(), 0);
    }

    void focusColour()
    {
        dialogs::ScriptedDialogs script;
        RecordingLog log;
        auto w = openWindow(log);
        QVERIFY(w);
        // 183·65536 + 255·256 + 255 = 12058623, the default stored colour in the same layout the
        // focus-colour test uses.
        const QColor yellow(255, 255, 183); // 12058623
        QCOMPARE(w->focusColour().colour(), yellow);
        child<QAction>(w.get(), u"Tipo1"_s)->trigger();
        QWidget *task = w->taskWindow();
        QTest::mouseClick(child<QWidget>(task, u"BitBtn1"_s), Qt::LeftButton);
        auto *description = child<QLineEdit>(task, u"edtdescricao"_s);
        QCOMPARE(QApplication::focusWidget(), description);
        // The control that takes the focus when the insert starts is painted in the focus colour.
        QCOMPARE(widgets::fillColor(description), yellow);

        // a colour the window gives the control while it is focused is what it gets back
        widgets::setFillColor(description, QColor(10, 20, 30));
        // While the control is focused its fill still reads as the focus colour. Key_Down moves
        // the focus away, and the colour set during focus comes back.
        QCOMPARE(widgets::fillColor(description), yellow);
        QTest::keyClick(description, Qt::Key_Down);
        QVERIFY(QApplication::focusWidget() != description);
        QCOMPARE(widgets::fillColor(description), QColor(10, 20, 30));

        // a new colour applies at once
        description->setFocus();
        // Setting a new colour repaints the control that has the focus at once, without a focus
        // change.
        w->focusColour().setColour(QColor(200, 230, 255));
        QCOMPARE(widgets::fillColor(description), QColor(200, 230, 255));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // browse switch: grey and disabled
        QCOMPARE(widgets::fillColor(description), QColor(232, 232, 232));
    }

    void calculator()
    {
        dialogs::ScriptedDialogs script;
        RecordingLog log;
        auto w = openWindow(log);
        QVERIFY(w);
        // PATH is saved and restored by a scope guard. Meanwhile it holds only the empty temporary
        // folder, so no calculator installed on the system can be found.
        const QByteArray path = qgetenv("PATH");
        const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
        QTemporaryDir bin;
        qputenv("PATH", bin.path().toLocal8Bit());
        auto *button = child<QToolButton>(w.get(), u"SpeedButton7"_s);
        QCOMPARE(button->toolTip(), u"Calculadora"_s);

        QTest::mouseClick(button, Qt::LeftButton); // none installed
        QCOMPARE(script.texts(), QStringList{Calculator::noneInstalledMessage()});
        QCOMPARE(script.messages().first().caption, u"Atenção"_s);

        // an installed calculator is started
        const QString marker = bin.filePath(u"started"_s);
        // The fake galculator is a shell script that appends to the marker file. It needs the
        // owner-execute permission to be run from PATH.
        QFile fake(bin.filePath(u"galculator"_s));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\necho started >> '" + marker.toLocal8Bit() + "'\n");
        fake.close();
        fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QTest::mouseClick(button, Qt::LeftButton);
        // QTRY_VERIFY polls until the script has written the marker, since the click does not wait
        // for the started process.
        QTRY_VERIFY(QFile::exists(marker));
        // There is still only the first message, so the successful start showed none.
        QCOMPARE(script.messages().size(), 1);
    }

    void resize800x600()
    {
        dialogs::ScriptedDialogs script;
        RecordingLog log;
        auto w = openWindow(log);
        QVERIFY(w);
        // The menu action resizes the window from the 1000x700 set in openWindow to exactly
        // 800x600.
        child<QAction>(w.get(), u"Visualizarem800x6001"_s)->trigger();
        QCOMPARE(w->size(), QSize(800, 600));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

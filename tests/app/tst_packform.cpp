// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The package information window: the tree from module descriptions, the
// modules of this very process, and the window itself.
#include "PackForm.h"

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {
// Builds a node with text and no children, which keeps the expected trees short.
PackageNode leaf(const QString &text)
{
    return {text, {}};
}
} // namespace

class TestPackForm : public QObject
{
    Q_OBJECT
private slots:
    void unitFlags_data()
    {
        QTest::addColumn<bool>("main");
        QTest::addColumn<bool>("package");
        QTest::addColumn<bool>("weak");
        QTest::addColumn<QString>("flags");
        // With no flag set the result is a single space. Set flags appear inside parentheses in
        // the order Main, Package, Weak, whichever of them are set.
        QTest::newRow("none") << false << false << false << u" "_s;
        QTest::newRow("main") << true << false << false << u" ( Main Unit )"_s;
        QTest::newRow("all, in order") << true << true << true << u" ( Main Unit Package Unit Weak Unit )"_s;
        QTest::newRow("weak") << false << false << true << u" ( Weak Unit )"_s;
    }
    void unitFlags()
    {
        QFETCH(bool, main);
        QFETCH(bool, package);
        QFETCH(bool, weak);
        QFETCH(QString, flags);
        // The unit name "X" does not appear in the result, which holds only the flags text.
        QCOMPARE(::unitFlags({u"X"_s, main, package, weak}), flags);
    }

    void treeFromModules()
    {
        PackageModule program;
        program.fileName = u"/opt/patrimonio/bin/patrimonio"_s;
        // {u"Dados"_s} leaves all three flags false, so its leaf reads "Dados " with the single
        // space unitFlags gives.
        program.units = {{u"Principal"_s, true, false, false}, {u"Dados"_s}};
        program.needs = {u"libQt6Widgets.so.6"_s};
        PackageModule described;
        described.fileName = u"/usr/lib/libdesenho.so.1"_s;
        described.description = u"Desenho"_s;
        described.designOnly = true;
        described.runOnly = true;
        PackageModule marksWithoutDescription;
        marksWithoutDescription.fileName = u"/usr/lib/libsemdescricao.so"_s;
        marksWithoutDescription.designOnly = true;

        // Each module becomes a top node named by its file, with "Contains" listing its units and
        // "Requires" listing its needs.
        const QList<PackageNode> tree = packageTree({program, described, marksWithoutDescription});
        QCOMPARE(tree.size(), 3);
        QCOMPARE(tree[0],
                 (PackageNode{u"/opt/patrimonio/bin/patrimonio"_s,
                              {{u"Contains"_s, {leaf(u"Principal ( Main Unit )"_s), leaf(u"Dados "_s)}},
                               {u"Requires"_s, {leaf(u"libQt6Widgets.so.6"_s)}}}}));
        // A described module adds "Description:" followed by its text, then "Design Only" and "Run
        // Only", for five children in that order.
        QCOMPARE(tree[1].children.size(), 5);
        QCOMPARE(tree[1].children[2].text, u"Description: Desenho"_s);
        QCOMPARE(tree[1].children[3].text, u"Design Only"_s);
        QCOMPARE(tree[1].children[4].text, u"Run Only"_s);
        // no description: the file name, Contains and Requires only
        QCOMPARE(tree[2], (PackageNode{u"/usr/lib/libsemdescricao.so"_s, {leaf(u"Contains"_s), leaf(u"Requires"_s)}}));
    }

    void modulesOfThisProcess()
    {
        // loadedModules reads this test process itself, so its first entry is the test executable,
        // whose only main unit is "main".
        const QList<PackageModule> modules = loadedModules();
        QVERIFY(modules.size() > 3);
        QCOMPARE(modules.first().fileName, QCoreApplication::applicationFilePath());
        QStringList mainUnits;
        for (const PackageModule::Unit &u : modules.first().units)
            if (u.main)
                mainUnits << u.name;
        QCOMPARE(mainUnits, QStringList{u"main"_s});
        bool core = false;
        // mid(1) skips the executable, so the Qt core library has to be found, by its full path,
        // among the modules loaded after it.
        for (const PackageModule &m : modules.mid(1))
            core = core || (m.fileName.startsWith(u'/') && m.fileName.contains(u"libQt6Core.so"_s));
        QVERIFY(core); // full paths, in load order after the program
        QVERIFY(modules.first().needs.contains(u"libQt6Core.so.6"_s));
        for (const PackageModule &m : modules)
            QVERIFY(m.description.isEmpty());
    }

    void window()
    {
        TForm1 form(loadedModules());
        QCOMPARE(form.windowTitle(), u"Package Information"_s);
        QCOMPARE(form.size(), QSize(588, 415));
        // The tree is drawn with an indentation of 19, green text and a fixed-pitch font, and it
        // is filled from the modules handed to the constructor.
        QCOMPARE(form.TreeView1->indentation(), 19);
        QCOMPARE(form.TreeView1->palette().color(QPalette::Text), QColor(0, 255, 0));
        QVERIFY(QFontInfo(form.TreeView1->font()).fixedPitch());
        QCOMPARE(form.TreeView1->topLevelItem(0)->text(0), QCoreApplication::applicationFilePath());
        QCOMPARE(form.TreeView1->topLevelItem(0)->child(0)->text(0), u"Contains"_s);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Escape closes the shown form, leaving it hidden.
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
    }
};

QTEST_MAIN(TestPackForm)
#include "tst_packform.moc"

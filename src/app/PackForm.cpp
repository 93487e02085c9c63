// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PackForm.h"

#include "ProgramUnits.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <elf.h>
#include <link.h>

using namespace Qt::StringLiterals;

// Starts from a single blank and lets each set flag append its words plus a trailing blank. With
// no flag set the text stays " " and is returned as it is. With only main set it becomes " Main
// Unit " and is wrapped as " ( Main Unit )".
QString unitFlags(const PackageModule::Unit &unit)
{
    QString text = u" "_s;
    if (unit.main)
        text += u"Main Unit "_s;
    if (unit.package)
        text += u"Package Unit "_s;
    if (unit.weak)
        text += u"Weak Unit "_s;
    return text == u" "_s ? text : u" ("_s + text + u')';
}

// Gives one root per module, in the order of the input. "Contains" and "Requires" are always
// added, even when they have no children.
QList<PackageNode> packageTree(const QList<PackageModule> &modules)
{
    QList<PackageNode> tree;
    for (const PackageModule &m : modules) {
        PackageNode root{m.fileName, {}};
        PackageNode contains{u"Contains"_s, {}};
        for (const PackageModule::Unit &u : m.units)
            contains.children.append({u.name + unitFlags(u), {}});
        PackageNode required{u"Requires"_s, {}};
        for (const QString &r : m.needs)
            required.children.append({r, {}});
        root.children << contains << required;
        // "Design Only" and "Run Only" appear only under a non-empty description, so a module
        // without a description never shows them.
        if (!m.description.isEmpty()) {
            root.children.append({u"Description: "_s + m.description, {}});
            if (m.designOnly)
                root.children.append({u"Design Only"_s, {}});
            if (m.runOnly)
                root.children.append({u"Run Only"_s, {}});
        }
        tree.append(root);
    }
    return tree;
}

namespace {

/// The libraries a loaded object names as needed, from its dynamic section.
QStringList neededLibraries(const dl_phdr_info *info)
{
    QStringList needed;
    // Takes the dynamic section from the first PT_DYNAMIC program header. Its address is the
    // object's load base plus the header's p_vaddr.
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type != PT_DYNAMIC)
            continue;
        const auto *dyn = reinterpret_cast<const ElfW(Dyn) *>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
        ElfW(Addr) strtab = 0;
        for (const ElfW(Dyn) *d = dyn; d->d_tag != DT_NULL; ++d)
            if (d->d_tag == DT_STRTAB)
                strtab = d->d_un.d_ptr;
        // Without a string table no library name can be read, so the list stays empty.
        if (!strtab)
            break;
        // the loader relocates the entry in place, except in objects it maps read-only
        if (strtab < info->dlpi_addr)
            strtab += info->dlpi_addr;
        // This is a second pass because DT_STRTAB may follow the DT_NEEDED entries. Each DT_NEEDED
        // value is an offset into that string table.
        for (const ElfW(Dyn) *d = dyn; d->d_tag != DT_NULL; ++d)
            if (d->d_tag == DT_NEEDED)
                needed << QString::fromLocal8Bit(reinterpret_cast<const char *>(strtab + d->d_un.d_val));
        // Only the first dynamic segment is read.
        break;
    }
    return needed;
}

// This is the dl_iterate_phdr callback, with the module list passed as @p data. Returning 0 keeps
// the iteration going.
int collect(dl_phdr_info *info, size_t, void *data)
{
    auto &modules = *static_cast<QList<PackageModule> *>(data);
    PackageModule m;
    const bool program = modules.isEmpty(); // the loader reports the program first, without a name
    m.fileName = program ? QCoreApplication::applicationFilePath() : QString::fromLocal8Bit(info->dlpi_name);
    // Objects that have no file name are left out of the list.
    if (m.fileName.isEmpty())
        return 0;
    if (program) {
        // PATRIMONIO_UNITS is a comma-separated list, and empty items are skipped. Only a unit
        // named exactly "main" is marked as the main unit, and none is marked package or weak.
        for (const QString &name : QString::fromUtf8(PATRIMONIO_UNITS).split(u',', Qt::SkipEmptyParts))
            m.units.append({name, name == u"main"_s, false, false});
    }
    m.needs = neededLibraries(info);
    modules.append(m);
    return 0;
}

} // namespace

QList<PackageModule> loadedModules()
{
    QList<PackageModule> modules;
    dl_iterate_phdr(&collect, &modules);
    return modules;
}

namespace {
// Recurses depth first. Top-level nodes become items of the tree, and deeper nodes become children
// of their parent's item.
void addNodes(QTreeWidgetItem *parent, QTreeWidget *tree, const QList<PackageNode> &nodes)
{
    for (const PackageNode &n : nodes) {
        auto *item = parent ? new QTreeWidgetItem(parent, {n.text}) : new QTreeWidgetItem(tree, {n.text});
        addNodes(item, tree, n.children);
    }
}
} // namespace

TForm1::TForm1(const QList<PackageModule> &modules, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"Form1"_s);
    setWindowTitle(u"Package Information"_s);
    resize(588, 415);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(u"TreeView1"_s);
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(19);
    QFont font(u"Courier New"_s);
    font.setStyleHint(QFont::TypeWriter); // a monospace family where Courier New is missing
    TreeView1->setFont(font);
    QPalette p = TreeView1->palette();
    p.setColor(QPalette::Text, QColor(0, 255, 0)); // lime
    TreeView1->setPalette(p);
    layout->addWidget(TreeView1);
    // The tree is filled once, here, from the modules given. Later changes to the process are not
    // shown.
    addNodes(nullptr, TreeView1, packageTree(modules));
    // Centres the dialog on the primary screen's free area. Without a primary screen it stays
    // where it was placed.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// Escape closes the dialog. Every other key gets the normal QDialog handling.
void TForm1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

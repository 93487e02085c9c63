// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QTreeWidget;

/// One module loaded into the process as the package window describes it.
struct PackageModule
{
    struct Unit
    {
        QString name;
        bool main = false;    ///< the unit with the program's entry point
        bool package = false; ///< the package's own unit
        bool weak = false;    ///< weakly packaged
    };
    QString fileName; ///< full, uncut
    QList<Unit> units;
    QStringList needs; ///< the libraries it requires
    QString description;
    bool designOnly = false;
    bool runOnly = false;
};

/// A node of the package tree.
struct PackageNode
{
    QString text;
    QList<PackageNode> children;
    bool operator==(const PackageNode &) const = default;
};

/// The flags text after a unit's name: " " when it has none, else " (" +
/// the flags, each followed by a blank + ")": " ( Main Unit )".
QString unitFlags(const PackageModule::Unit &unit);

/// The tree: per module its file name, with "Contains" (units and flags),
/// "Requires" (needed libraries) and, when it has a description,
/// "Description: ...", "Design Only" and "Run Only" as marked.
QList<PackageNode> packageTree(const QList<PackageModule> &modules);

/// The modules of this process: the program file first, containing the
/// program's own units (main.cpp's is the main unit), then every loaded
/// shared library in load order, each with the libraries it requires.
QList<PackageModule> loadedModules();

/// "Package Information": the tree of the loaded modules. Esc closes it.
class TForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm1(const QList<PackageModule> &modules, QWidget *parent = nullptr);
    QTreeWidget *TreeView1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

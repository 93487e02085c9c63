// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "report/Layout.h"

#include <QString>
#include <QStringList>

class QWidget;

/// The reports whose layout the user may change: each has a built-in layout
/// and, when the user saved one, a layout file of a fixed name in the year's
/// data folder (the "RTM" folder for the transfer term) that replaces it.
/// The state (file or no file) is shared by every workstation on that folder.
struct LayoutMember
{
    enum class Warning { None, WarningBox, Plain };

    QString report;          ///< the report's name in its screen
    QString file;            ///< the layout file's fixed name
    QString folderKind;      ///< path builder kind of its folder: "D" or "RTM"
    QString builtIn;         ///< resource of the built-in layout (empty: the screen supplies it)
    QStringList hiddenMenus; ///< designer menus hidden for it ("File", "Help")
    Warning warningStyle = Warning::None;
    QString warning;
    QString confirmation;
    QString restoredMessage;
    bool closesScreen = true; ///< a restore closes the screen
};

/// The members, one row each.
namespace LayoutMembers {
const LayoutMember &relBens();
const LayoutMember &relInventario();
const LayoutMember &repMovBens();
const LayoutMember &responsa();
const LayoutMember &patPrint();
const LayoutMember &pa2Print();
const LayoutMember &termoMov();
const LayoutMember &evolucao();
const LayoutMember &evolucaoBens();
const LayoutMember &etiquetas();
const LayoutMember &inventarioFisico();
} // namespace LayoutMembers

/// Finding, reading, designing and restoring a member's layout file.
namespace UserLayout {

/// The member's folder (the path builder's; "RTM" is created when missing).
QString folder(const LayoutMember &m);
/// Every file of the folder whose name is the member's, compared without
/// regard to case and to a leading path separator; sorted.
QStringList existingFiles(const LayoutMember &m);
/// The file in use: the first existing one, else the one to create.
QString filePath(const LayoutMember &m);
bool exists(const LayoutMember &m);

/// The member's built-in layout (from its resource).
report::Layout builtIn(const LayoutMember &m);
/// The built-in layout of the program's resource @p resource.
report::Layout builtIn(const QString &resource);

/// The layout to print with: the file's when present; a damaged file or one
/// from an unknown version is refused with a message and @p fallback is used
/// (the file is left as it is).
report::Layout forPrinting(const LayoutMember &m, const report::Layout &fallback, QWidget *parent = nullptr);

/// Opens the designer on the member's layout (the file's when present, else
/// @p current), bound to the file, with the member's warning first and its
/// menus hidden. What the user saves is put into @p current as well.
void alter(const LayoutMember &m, report::Layout &current, QWidget *parent = nullptr);

/// Asks the member's confirmation; on Yes deletes the file (every case
/// variant), shows the restore message and returns true. Whether the screen
/// then closes is the member's closesScreen.
bool restore(const LayoutMember &m, QWidget *parent = nullptr);

/// The message shown when a layout file is refused.
QString refusedMessage(const QString &path, const QString &why);

} // namespace UserLayout

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "UserLayout.h"

#include "AppError.h"
#include "PathBuilder.h"
#include "dialogs/DialogService.h"
#include "report/ReportDesigner.h"
#include "report/Template.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace LayoutMembers {

namespace {

// Names of the designer menus that a member can hide through hiddenMenus.
const QString kFile = u"File"_s;
const QString kHelp = u"Help"_s;

// Two wordings of the restore question: A for members restored to their "layout inicial", B for
// those restored to the "Layout Padrão".
const QString kConfirmationA =
    u"Todas alterações efetuadas no layout serão desfeitas! Deseja realmente restaurar o layout inicial?"_s;
const QString kConfirmationB =
    u"Todas as alterações efetuadas no layout serão desfeitas! Deseja realmente restaurar o Layout Padrão ?"_s;

// kW1 is shown in a warning box (relBens), kW2 in a plain message (repMovBens), and kW3, with its
// carriage-return line breaks, in a plain message (responsa).
const QString kW1 =
    u"Atenção os objetos desse relatório não poderão ser excluidos, caso não queira que algum campo não apareça "
    "simplesmente clique sobre ele com o botão direito do mouse e desmarque a opção visivel. Procure mudar somente "
    "as fontes, tamanho de papel e posição dos campos."_s;
const QString kW2 =
    u"Atenção os objetos desse relatório não poderão ser excluidos, caso não queira qua algum campo não apareça "
    "simplesmente clique sobre ele com o botão direito do mouse e desmarque a opção visivel. Procure mudar somente "
    "as fontes, tamanho de papel e posição dos campos."_s;
const QString kW3 =
    u"Atenção os objetos desse relatório não poderão ser excluidos, caso não queira que algum campo não \rapareça "
    "simplesmente clique sobre ele com o botão direito do mouse e desmarque a opção visivel.\rProcure mudar somente "
    "as fontes, tamanho de papel e posição dos campos."_s;

} // namespace

// The aggregate fields follow LayoutMember's order: report, file, folderKind, builtIn,
// hiddenMenus, warningStyle, warning, confirmation, restoredMessage, closesScreen. An empty
// builtIn means the screen supplies the default layout.
const LayoutMember &relBens()
{
    static const LayoutMember m{u"RelBens"_s, u"bens"_s,      u"D"_s,
                                {},           {kHelp},        LayoutMember::Warning::WarningBox,
                                kW1,          kConfirmationA, u"Layout inicial da Relação de Bens restaurado!"_s,
                                true};
    return m;
}

// Hides both designer menus and shows no warning before the designer opens.
const LayoutMember &relInventario()
{
    static const LayoutMember m{u"RelInventario"_s,
                                u"inventar"_s,
                                u"D"_s,
                                {},
                                {kHelp, kFile},
                                LayoutMember::Warning::None,
                                {},
                                kConfirmationA,
                                u"Layout inicial do inventario restaurado!"_s,
                                true};
    return m;
}

// Hides no designer menus and shows its warning as a plain message.
const LayoutMember &repMovBens()
{
    static const LayoutMember m{u"RepMovBens"_s,
                                u"MovBens"_s,
                                u"D"_s,
                                {},
                                {},
                                LayoutMember::Warning::Plain,
                                kW2,
                                kConfirmationA,
                                u"Layout inicial da Movimentação de Bens restaurado!"_s,
                                true};
    return m;
}

// Its file name carries its own extension; the folder search compares that whole name.
const LayoutMember &responsa()
{
    static const LayoutMember m{u"relatorio"_s,
                                u"Responsa.rtm"_s,
                                u"D"_s,
                                {},
                                {kHelp},
                                LayoutMember::Warning::Plain,
                                kW3,
                                kConfirmationA,
                                u"Layout inicial restaurado!"_s,
                                true};
    return m;
}

// Built-in layout comes from a program resource, so builtIn(m) can supply it.
const LayoutMember &patPrint()
{
    static const LayoutMember m{u"relatorio"_s,
                                u"PATPRINT"_s,
                                u"D"_s,
                                u":/layouts/patprint.json"_s,
                                {kFile, kHelp},
                                LayoutMember::Warning::None,
                                {},
                                kConfirmationB,
                                u"Layout Padrão para o PAPEL BRANCO Restaurado!"_s,
                                true};
    return m;
}

const LayoutMember &pa2Print()
{
    static const LayoutMember m{u"RELATORIO2"_s,
                                u"PA2PRINT"_s,
                                u"D"_s,
                                u":/layouts/pa2print.json"_s,
                                {kFile, kHelp},
                                LayoutMember::Warning::None,
                                {},
                                kConfirmationB,
                                u"Layout Padrão para o PAPEL TAMANHO FICHA (10x13) Restaurado!"_s,
                                true};
    return m;
}

// Lives in the "RTM" folder instead of the year's data folder, and a restore leaves the screen
// open.
const LayoutMember &termoMov()
{
    static const LayoutMember m{
        u"TermoMov"_s,  u"PAT_TERMO_TRANSFERENCIA.RTM"_s, u"RTM"_s, {}, {kFile, kHelp}, LayoutMember::Warning::None, {},
        kConfirmationB, u"Layout Padrão Restaurado!"_s,   false};
    return m;
}

// layout files of the year's data folder with a built-in resource, restored
// without closing the screen: the roll-forward of the asset accounts and its
// per-asset detail, the plate labels, the inventory campaign's documents
namespace {
// Shared shape of the members restored with the screen kept open: "D" folder, File and Help menus
// hidden, no warning, confirmation B. Only the restore message may differ from the default.
LayoutMember keptScreenMember(const QString &report, const QString &file, const QString &resource,
                              const QString &restored = u"Layout Padrão Restaurado!"_s)
{
    return {report,   file,           u"D"_s,
            resource, {kFile, kHelp}, LayoutMember::Warning::None,
            {},       kConfirmationB, restored,
            false};
}
} // namespace

const LayoutMember &evolucao()
{
    static const LayoutMember m = keptScreenMember(u"Evolucao"_s, u"evolucao"_s, u":/depreciation/rollforward.json"_s);
    return m;
}

const LayoutMember &evolucaoBens()
{
    static const LayoutMember m =
        keptScreenMember(u"EvolucaoBens"_s, u"evolucao_bens"_s, u":/depreciation/rollforward_assets.json"_s);
    return m;
}

// the plate labels (one label's design) and the inventory campaign's documents
const LayoutMember &etiquetas()
{
    static const LayoutMember m = keptScreenMember(u"Etiquetas"_s, u"etiquetas"_s, u":/inventory/etiqueta.json"_s,
                                                   u"Layout Padrão das Etiquetas Restaurado!"_s);
    return m;
}

const LayoutMember &inventarioFisico()
{
    static const LayoutMember m =
        keptScreenMember(u"InventarioFisico"_s, u"inventario_fisico"_s, u":/inventory/inventario.json"_s,
                         u"Layout Padrão do Inventário Físico Restaurado!"_s);
    return m;
}

} // namespace LayoutMembers

namespace UserLayout {

namespace {

// Caption of restore's question and restore message.
const QString kCaption = u"ATENÇÃO"_s;

/// The member's file name without a leading path separator.
QString bareName(const LayoutMember &m)
{
    // Strips every leading separator of either kind. For example, "\/x.rtm" becomes "x.rtm" after
    // two passes of the loop.
    QString name = m.file;
    while (name.startsWith(u'/') || name.startsWith(u'\\'))
        name.remove(0, 1);
    return name;
}

} // namespace

// The path is shown with the platform's separators, and "\r" puts the fallback notice on a line of
// its own.
QString refusedMessage(const QString &path, const QString &why)
{
    return u"O arquivo de layout \"%1\" não pode ser usado (%2).\rSerá utilizado o layout padrão."_s.arg(
        QDir::toNativeSeparators(path), why);
}

QString folder(const LayoutMember &m)
{
    return buildPath(m.folderKind);
}

// Lists regular and hidden files (not folders), sorted by name, and keeps each one equal to the
// bare name when case is ignored. For example, "bens" matches both "BENS" and "Bens". A missing
// folder gives an empty list.
QStringList existingFiles(const LayoutMember &m)
{
    const QDir dir(folder(m));
    const QString name = bareName(m);
    QStringList found;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            found << dir.filePath(entry);
    return found;
}

QString filePath(const LayoutMember &m)
{
    const QStringList found = existingFiles(m);
    // With no match, the result is the path where the designer will create the file, under the
    // bare name.
    return found.isEmpty() ? QDir(folder(m)).filePath(bareName(m)) : found.first();
}

bool exists(const LayoutMember &m)
{
    return !existingFiles(m).isEmpty();
}

report::Layout builtIn(const LayoutMember &m)
{
    return builtIn(m.builtIn);
}

// A resource that fails to load throws AppError naming the resource and the loader's reason; no
// fallback is attempted.
report::Layout builtIn(const QString &resource)
{
    QString why;
    const auto layout = report::Template::load(resource, &why);
    if (!layout) // a resource of the program itself: a build fault, not a user's
        throw AppError(u"Layout padrão inválido (%1): %2"_s.arg(resource, why));
    return *layout;
}

// Only the first matching file, in name order, is read; other case variants are ignored. A refused
// file produces a warning and the caller's fallback, and the file stays on disk.
report::Layout forPrinting(const LayoutMember &m, const report::Layout &fallback, QWidget *parent)
{
    const QStringList found = existingFiles(m);
    if (found.isEmpty())
        return fallback;
    QString why;
    if (auto layout = report::Template::load(found.first(), &why))
        return *layout;
    dialogs::message(refusedMessage(found.first(), why), u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok,
                     QMessageBox::NoButton, parent);
    return fallback;
}

void alter(const LayoutMember &m, report::Layout &current, QWidget *parent)
{
    // The warning style decides the dialog: WarningBox shows a warning icon, Plain shows no icon
    // under the program's caption, and None shows nothing.
    if (m.warningStyle == LayoutMember::Warning::WarningBox)
        dialogs::message(m.warning, u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton,
                         parent);
    else if (m.warningStyle == LayoutMember::Warning::Plain)
        dialogs::message(m.warning, u"Patrimônio"_s, dialogs::Icon::None, QMessageBox::Ok, QMessageBox::NoButton,
                         parent);
    // The designer starts from the file's layout when it loads, else from the caller's current
    // layout.
    const report::Layout start = forPrinting(m, current, parent);
    report::ReportDesigner designer(start, parent);
    // Binding the designer to filePath makes a save write the file that forPrinting reads next.
    designer.setFileName(filePath(m));
    designer.hideMenus(m.hiddenMenus);
    // The lambda holds current by reference. That is sound because the designer, and with it the
    // connection, is destroyed when alter returns.
    QObject::connect(&designer, &report::ReportDesigner::saved,
                     [&current](const report::Layout &saved) { current = saved; });
    designer.setWindowState(designer.windowState() | Qt::WindowMaximized);
    dialogs::DialogService::instance().exec(&designer);
}

// Any answer other than Yes returns false and touches nothing. With no file present, the restore
// message still shows and true is returned.
bool restore(const LayoutMember &m, QWidget *parent)
{
    if (dialogs::message(m.confirmation, kCaption, dialogs::Icon::Question, QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::NoButton, parent)
        != QMessageBox::Yes)
        return false;
    // Every case variant is removed. The first failed removal stops the loop and returns false;
    // files removed before it stay removed.
    for (const QString &f : existingFiles(m))
        if (!QFile::remove(f)) { // not restored: say so rather than claim it
            dialogs::error(u"Não foi possível excluir o arquivo de layout: "_s + QDir::toNativeSeparators(f), parent);
            return false;
        }
    dialogs::message(m.restoredMessage, kCaption, dialogs::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton,
                     parent);
    return true;
}

} // namespace UserLayout

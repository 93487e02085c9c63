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

namespace LayoutMembers {

namespace {

const QString kFile = QStringLiteral("File");
const QString kHelp = QStringLiteral("Help");

const QString kConfirmationA = QStringLiteral(
    "Todas alterações efetuadas no layout serão desfeitas! Deseja realmente restaurar o layout inicial?");
const QString kConfirmationB = QStringLiteral(
    "Todas as alterações efetuadas no layout serão desfeitas! Deseja realmente restaurar o Layout Padrão ?");

const QString kW1 = QStringLiteral(
    "Atenção os objetos desse relatório não poderão ser excluidos, caso não queira que algum campo não apareça "
    "simplesmente clique sobre ele com o botão direito do mouse e desmarque a opção visivel. Procure mudar somente "
    "as fontes, tamanho de papel e posição dos campos.");
const QString kW2 = QStringLiteral(
    "Atenção os objetos desse relatório não poderão ser excluidos, caso não queira qua algum campo não apareça "
    "simplesmente clique sobre ele com o botão direito do mouse e desmarque a opção visivel. Procure mudar somente "
    "as fontes, tamanho de papel e posição dos campos.");
const QString kW3 = QStringLiteral(
    "Atenção os objetos desse relatório não poderão ser excluidos, caso não queira que algum campo não \rapareça "
    "simplesmente clique sobre ele com o botão direito do mouse e desmarque a opção visivel.\rProcure mudar somente "
    "as fontes, tamanho de papel e posição dos campos.");

} // namespace

const LayoutMember &relBens()
{
    static const LayoutMember m{QStringLiteral("RelBens"), QStringLiteral("bens"), QStringLiteral("D"), {},
                                {kHelp}, LayoutMember::Warning::WarningBox, kW1, kConfirmationA,
                                QStringLiteral("Layout inicial da Relação de Bens restaurado!"), true};
    return m;
}

const LayoutMember &relInventario()
{
    static const LayoutMember m{QStringLiteral("RelInventario"), QStringLiteral("inventar"), QStringLiteral("D"), {},
                                {kHelp, kFile}, LayoutMember::Warning::None, {}, kConfirmationA,
                                QStringLiteral("Layout inicial do inventario restaurado!"), true};
    return m;
}

const LayoutMember &repMovBens()
{
    static const LayoutMember m{QStringLiteral("RepMovBens"), QStringLiteral("MovBens"), QStringLiteral("D"), {},
                                {}, LayoutMember::Warning::Plain, kW2, kConfirmationA,
                                QStringLiteral("Layout inicial da Movimentação de Bens restaurado!"), true};
    return m;
}

const LayoutMember &responsa()
{
    static const LayoutMember m{QStringLiteral("relatorio"), QStringLiteral("Responsa.rtm"), QStringLiteral("D"), {},
                                {kHelp}, LayoutMember::Warning::Plain, kW3, kConfirmationA,
                                QStringLiteral("Layout inicial restaurado!"), true};
    return m;
}

const LayoutMember &patPrint()
{
    static const LayoutMember m{QStringLiteral("relatorio"), QStringLiteral("PATPRINT"), QStringLiteral("D"),
                                QStringLiteral(":/layouts/patprint.json"), {kFile, kHelp}, LayoutMember::Warning::None,
                                {}, kConfirmationB,
                                QStringLiteral("Layout Padrão para o PAPEL BRANCO Restaurado!"), true};
    return m;
}

const LayoutMember &pa2Print()
{
    static const LayoutMember m{QStringLiteral("RELATORIO2"), QStringLiteral("PA2PRINT"), QStringLiteral("D"),
                                QStringLiteral(":/layouts/pa2print.json"), {kFile, kHelp}, LayoutMember::Warning::None,
                                {}, kConfirmationB,
                                QStringLiteral("Layout Padrão para o PAPEL TAMANHO FICHA (10x13) Restaurado!"), true};
    return m;
}

const LayoutMember &termoMov()
{
    static const LayoutMember m{QStringLiteral("TermoMov"), QStringLiteral("PAT_TERMO_TRANSFERENCIA.RTM"),
                                QStringLiteral("RTM"), {}, {kFile, kHelp}, LayoutMember::Warning::None, {}, kConfirmationB,
                                QStringLiteral("Layout Padrão Restaurado!"), false};
    return m;
}

} // namespace LayoutMembers

namespace UserLayout {

namespace {

const QString kCaption = QStringLiteral("ATENÇÃO");

/// The member's file name without a leading path separator.
QString bareName(const LayoutMember &m)
{
    QString name = m.file;
    while (name.startsWith(u'/') || name.startsWith(u'\\'))
        name.remove(0, 1);
    return name;
}

} // namespace

QString refusedMessage(const QString &path, const QString &why)
{
    return QStringLiteral("O arquivo de layout \"%1\" não pode ser usado (%2).\rSerá utilizado o layout padrão.")
        .arg(QDir::toNativeSeparators(path), why);
}

QString folder(const LayoutMember &m)
{
    return buildPath(m.folderKind);
}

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

report::Layout builtIn(const QString &resource)
{
    QString why;
    const auto layout = report::Template::load(resource, &why);
    if (!layout) // a resource of the program itself: a build fault, not a user's
        throw AppError(QStringLiteral("Layout padrão inválido (%1): %2").arg(resource, why));
    return *layout;
}

report::Layout forPrinting(const LayoutMember &m, const report::Layout &fallback, QWidget *parent)
{
    const QStringList found = existingFiles(m);
    if (found.isEmpty())
        return fallback;
    QString why;
    if (auto layout = report::Template::load(found.first(), &why))
        return *layout;
    dialogs::message(refusedMessage(found.first(), why), QStringLiteral("Atenção"), dialogs::Icon::Warning,
                     QMessageBox::Ok, QMessageBox::NoButton, parent);
    return fallback;
}

void alter(const LayoutMember &m, report::Layout &current, QWidget *parent)
{
    if (m.warningStyle == LayoutMember::Warning::WarningBox)
        dialogs::message(m.warning, QStringLiteral("Atenção"), dialogs::Icon::Warning, QMessageBox::Ok,
                         QMessageBox::NoButton, parent);
    else if (m.warningStyle == LayoutMember::Warning::Plain)
        dialogs::message(m.warning, QStringLiteral("Patrimônio"), dialogs::Icon::None, QMessageBox::Ok,
                         QMessageBox::NoButton, parent);
    const report::Layout start = forPrinting(m, current, parent);
    report::ReportDesigner designer(start, parent);
    designer.setFileName(filePath(m));
    designer.hideMenus(m.hiddenMenus);
    QObject::connect(&designer, &report::ReportDesigner::saved,
                     [&current](const report::Layout &saved) { current = saved; });
    designer.setWindowState(designer.windowState() | Qt::WindowMaximized);
    dialogs::DialogService::instance().exec(&designer);
}

bool restore(const LayoutMember &m, QWidget *parent)
{
    if (dialogs::message(m.confirmation, kCaption, dialogs::Icon::Question, QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::NoButton, parent)
        != QMessageBox::Yes)
        return false;
    for (const QString &f : existingFiles(m))
        if (!QFile::remove(f)) { // not restored: say so rather than claim it
            dialogs::error(QStringLiteral("Não foi possível excluir o arquivo de layout: ") + QDir::toNativeSeparators(f),
                           parent);
            return false;
        }
    dialogs::message(m.restoredMessage, kCaption, dialogs::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton,
                     parent);
    return true;
}

} // namespace UserLayout

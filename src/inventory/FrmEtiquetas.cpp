// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "FrmEtiquetas.h"

#include "AssetList.h"
#include "EntityHeading.h"
#include "Labels.h"
#include "Session.h"
#include "Tdm.h"
#include "UserLayout.h"
#include "dialogs/DialogService.h"
#include "funcoes.h"
#include "report/OutputFile.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace inventory {

namespace {

/// "001/123" as "001/000123"; empty stays empty.
QString keyText(const QString &typed)
{
    // An empty or blank field gives an empty string, which is passed on to labelsFor as that end
    // of the plate range; any other text must hold exactly one "/".
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return {};
    const QStringList parts = t.split(u'/');
    // "001" or "1/2/3" fail here. The AppError reaches BtnImprimirClick's catch and is shown as a
    // message, so nothing is printed.
    if (parts.size() != 2)
        throw AppError(u"Grupo/chapa inválido: %1"_s.arg(t));
    // Both parts are left-padded with zeros to the key's widths: "001/123" gives "001/000123".
    return zeroPad(parts[0], 3) + u'/' + zeroPad(parts[1], 6);
}

} // namespace

// Builds a single form column. Rows appear in the order the fields are added, and each caption
// label is its edit's buddy.
TFrmEtiquetas::TFrmEtiquetas(QWidget *parent)
    : DataEntryWindow(parent)
{
    setObjectName(u"FrmEtiquetas"_s);
    setWindowTitle(u"Etiquetas de Plaqueta"_s);
    auto *form = new QFormLayout(this);
    // Sets the member pointer through the reference, so each Edit* field is valid once its call
    // returns.
    const auto field = [&](QLineEdit *&e, const QString &name, const QString &caption) {
        e = new QLineEdit(this);
        e->setObjectName(name);
        auto *l = new QLabel(caption, this);
        l->setBuddy(e);
        form->addRow(l, e);
    };
    field(EditGrupo, u"EditGrupo"_s, u"Grupo"_s);
    field(EditUnidade, u"EditUnidade"_s, u"Unidade"_s);
    field(EditSetor, u"EditSetor"_s, u"Setor"_s);
    field(EditConta, u"EditConta"_s, u"Código Patrimonial"_s);
    field(EditDe, u"EditDe"_s, u"Da chapa (grupo/chapa)"_s);
    field(EditAte, u"EditAte"_s, u"Até a chapa (grupo/chapa)"_s);
    cbFolha = new QComboBox(this);
    cbFolha->setObjectName(u"cbFolha"_s);
    // The sheet's name chosen here is looked up in etiquetas.ini in the program folder when
    // printing.
    cbFolha->addItems(sheetNames());
    auto *lbFolha = new QLabel(u"Folha"_s, this);
    lbFolha->setBuddy(cbFolha);
    form->addRow(lbFolha, cbFolha);
    field(EditInicio, u"EditInicio"_s, u"Primeira posição livre"_s);
    // Position 1 is the first position of a fresh sheet. A higher number lets a partly used sheet
    // be filled from its first free position.
    EditInicio->setText(u"1"_s);
    auto *bar = new QHBoxLayout;
    // Each tuple holds a button's object name, its caption and the member that wire connects to
    // its click.
    for (auto [name, caption, handler] :
         std::initializer_list<std::tuple<QString, QString, void (TFrmEtiquetas::*)()>>{
             {u"BtnImprimir"_s, u"&Imprimir"_s, &TFrmEtiquetas::BtnImprimirClick},
             {u"BtnLayout"_s, u"Alterar &Layout"_s, &TFrmEtiquetas::BtnLayoutClick},
             {u"BtnRestaurar"_s, u"&Restaurar Layout Padrão"_s, &TFrmEtiquetas::BtnRestaurarClick}}) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        wire(b, handler);
        bar->addWidget(b);
    }
    form->addRow(QString(), bar);
}

void TFrmEtiquetas::BtnImprimirClick()
{
    try {
        bool ok = false;
        // toInt with the ok flag rejects empty or non-numeric text before any query runs. The
        // range of the number is not checked here.
        const int start = EditInicio->text().trimmed().toInt(&ok);
        if (!ok)
            throw AppError(u"Posição inicial inválida: %1"_s.arg(EditInicio->text()));
        const SheetLayout sheet = sheetLayout(cbFolha->currentText(), Session::programFolder() + u"etiquetas.ini"_s);
        reports::AssetListCriteria c;
        // Only assets in use are chosen. Each non-empty field narrows the choice by its code,
        // padded by paddedCode; blank fields add no condition.
        c.condition = reports::Condition::InUse;
        for (const auto &[edit, code] :
             {std::pair{EditGrupo, reports::Code::Group}, std::pair{EditUnidade, reports::Code::Unit},
              std::pair{EditSetor, reports::Code::Sector}, std::pair{EditConta, reports::Code::Account}})
            if (!edit->text().trimmed().isEmpty())
                c[code].text = reports::paddedCode(code, edit->text());
        // keyText may throw for a malformed bound. No labels at all is treated as a refusal, not
        // as an empty PDF.
        const QList<Label> labels = labelsFor(dm->Conexao, c, keyText(EditDe->text()), keyText(EditAte->text()));
        if (labels.isEmpty())
            throw AppError(u"Nenhum bem selecionado para as etiquetas."_s);
        const QString target = dialogs::DialogService::instance().saveFileName(
            this, u"Salvar etiquetas"_s, QDir::homePath() + u"/etiquetas.pdf"_s, u"PDF (*.pdf)"_s);
        // An empty name means the clerk cancelled the dialog, so the method returns quietly.
        if (target.isEmpty())
            return;
        report::OutputFile output(target);
        QString why;
        if (!output.open(&why))
            throw AppError(why);
        // The labels are written to the output's temporary path; commit must then succeed before
        // the page count is reported.
        const int pages =
            writeLabels(output.temporaryPath(), labels, sheet, start, EntityHeading::read(dm->Conexao).name,
                        labelDesignToPrint(this));
        if (!output.commit(&why))
            throw AppError(why);
        dialogs::message(u"%1 etiquetas impressas em %2 (%3 páginas)."_s.arg(labels.size()).arg(target).arg(pages),
                         u"OK"_s, dialogs::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton, this);
    } catch (const reports::CriteriaRefused &e) {
        dialogs::message(e.text(), u"Atenção"_s, dialogs::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton,
                         this);
    } catch (const AppError &e) {
        dialogs::message(e.text(), u"Atenção"_s, dialogs::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton,
                         this);
    }
}

void TFrmEtiquetas::BtnLayoutClick()
{
    // The designer starts from the built-in label design under the etiquetas layout member.
    report::Layout design = builtInLabelDesign();
    UserLayout::alter(LayoutMembers::etiquetas(), design, this);
}

void TFrmEtiquetas::BtnRestaurarClick()
{
    // Acts on the same layout member that BtnLayoutClick alters.
    UserLayout::restore(LayoutMembers::etiquetas(), this);
}

} // namespace inventory

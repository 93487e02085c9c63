// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CadSubUnidade.h"

#include "CadUnidade.h"
#include "ErrorReport.h"
#include "FormParts.h"
#include "PesqSubUnidade.h"
#include "PesqUnidade.h"
#include "Tdm.h"
#include "dialogs/DialogService.h"
#include "funcoes.h"
#include "widgets/BoundImage.h"
#include "widgets/BoundLineEdit.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace registers {

namespace {

// Object names of the two key edits, shared by the config, buildEdits, codeEditWhileEditing,
// eventFilter and the focus calls.
const QString kUnidade = u"edtUnidade"_s;
const QString kDesdo = u"edtDesdo"_s;
// The start of every print query: sub-units with their unit's name from CADPATD through a left
// join, so a sub-unit whose unit is missing still prints. Each order appends its columns after
// "order by ".
const QString kJoin =
    u"select cadpats.codlo, cadpatd.nouni, cadpats.desdo, cadpats.noset, cadpats.responsa  from cadpats "
    "left join cadpatd on cadpats.codlo=cadpatd.codlo  order by "_s;

// The sub-unit register: a two-column key CODLO plus DESDO, four edits, three print orders, report
// columns and a logo box.
forms::RegisterConfig subUnitConfig()
{
    forms::RegisterConfig c;
    c.name = u"FrmCadSubUnidade"_s;
    c.caption = u"Cadastro de SubUnidades"_s;
    c.record = &dm->cdsCadPats;
    c.source = &dm->dtsCadpats;
    c.key = {{u"Unidade"_s, u"CODLO"_s, u"Unidade"_s, QString()},
             {u"Codigo"_s, u"DESDO"_s, u"SubUnidade"_s, QString()}};
    c.listSql = u"select *\r\nfrom CADPATS\r\norder by CODLO, DESDO"_s;
    c.edits = {{u"Unidade"_s, kUnidade, u"CODLO"_s, true},
               {u"SubUnidade"_s, kDesdo, u"DESDO"_s, true},
               {u"Nome da SubUnidade"_s, u"edtNome"_s, u"NOSET"_s, false},
               {u"Responsável pela SubUnidade"_s, u"DBEdit1"_s, u"RESPONSA"_s, false}};
    // The number is the code edit, which codeEditWhileEditing disables while including.
    c.codeEdit = kDesdo;
    c.focusAfterIncluir = kUnidade;
    c.focusAfterAlterar = u"edtNome"_s;
    c.deleteQuestion = u"Deseja excluir SubUnidade ?"_s;
    c.excluirShowsCadastro = true;
    c.cancelClosesModal = false;
    c.localizarEnablesCancel = false;
    c.localizarHidesNovo = false; // a sub-unit can be registered from its Localizar
    const QString title = u"Relação de Unidades/SubUnidades por ordem de "_s;
    c.orders = {{u"Impressão em Ordem de Código"_s, u"ImpressoemOrdemdeCdigo1"_s,
                 kJoin + u"cadpats.codlo, cadpats.desdo "_s, title + u"Código"_s},
                {u"Impressão em Ordem de Nome"_s, u"ImpressoemOrdemdeDescrio1"_s,
                 kJoin + u"cadpatd.nouni, cadpats.noset "_s, title + u"Nome"_s},
                {u"Impressão em Ordem de Responsável"_s, u"ImpressoemOrdemdeResponsvel1"_s,
                 kJoin + u"cadpats.responsa "_s, title + u"Responsável"_s}};
    c.reportColumns.columns = {{u"Código"_s, u"CODLO"_s, 9.8, 11.0},
                               {u"Nome da Unidade"_s, u"NOUNI"_s, 21.7, 63.8},
                               {u"Código"_s, u"DESDO"_s, 88.6, 11.0},
                               {u"Nome da SubUnidade"_s, u"NOSET"_s, 100.5, 51.9},
                               {u"Responsável pela SubUnidade"_s, u"RESPONSA"_s, 154.8, 42.1}};
    c.reportColumns.logo = QRectF(3.2, 2.4, 19.6, 17.5);
    c.reportColumns.textLeft = 24.9;
    c.createSearch = [](QWidget *p) { return new TFrmPesqSubUnidade(p); };
    return c;
}

} // namespace

TFrmCadSubUnidade::TFrmCadSubUnidade(QWidget *parent)
    : forms::TFrmCad(subUnitConfig(), parent)
{
    buildUi();
}

// A three-column grid. The first row holds the unit label and the unit-name label; the second
// holds the unit edit, its "..." look-up button and the unit name bound to NOUNI. Each remaining
// edit goes below its label across all three columns, and column 2 takes the spare width.
void TFrmCadSubUnidade::buildEdits(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(16, 12, 16, 12);
    const QList<forms::DataEdit> &edits = config().edits;
    int row = 0;
    auto label = [&](const QString &text, const QString &name) {
        auto *l = new QLabel(text, page);
        l->setObjectName(name);
        return l;
    };
    // the unit, its look-up button and its name
    auto *unitLabel = label(edits[0].label, u"Label1"_s);
    widgets::BoundLineEdit *unit = addEdit(page, edits[0]);
    // A unit code is at most six characters. The event filter catches its focus-out for
    // edtUnidadeExit.
    unit->setMaxLength(6);
    unit->setMaximumWidth(90);
    unit->installEventFilter(this);
    unitLabel->setBuddy(unit);
    SpeedButton1 = new QToolButton(page);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    SpeedButton1->setText(u"..."_s);
    SpeedButton1->setToolTip(u"Pesquisar Unidade"_s);
    SpeedButton1->setAccessibleName(u"Pesquisar Unidade"_s);
    // The click runs SpeedButton1Click through guarded, as the unit's focus-out runs
    // edtUnidadeExit.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButton1Click(); }); });
    auto *nameLabel = label(u"Nome da Unidade"_s, u"Label5"_s);
    auto *DBText2 = new widgets::BoundLabel(page);
    DBText2->setObjectName(u"DBText2"_s);
    DBText2->setDataSource(config().source, u"NOUNI"_s);
    DBText2->setStyleSheet(u"color: navy;"_s);
    nameLabel->setBuddy(DBText2);
    grid->addWidget(unitLabel, row, 0);
    grid->addWidget(nameLabel, row++, 2);
    grid->addWidget(unit, row, 0);
    grid->addWidget(SpeedButton1, row, 1);
    grid->addWidget(DBText2, row++, 2);
    // Edit 1, the number, is narrow like the unit; the name and responsible edits are at least 320
    // pixels wide. Their labels are named Label2 to Label4.
    for (int i = 1; i < edits.size(); ++i) {
        auto *l = label(edits[i].label, u"Label%1"_s.arg(i + 1));
        widgets::BoundLineEdit *edit = addEdit(page, edits[i]);
        l->setBuddy(edit);
        if (i == 1)
            edit->setMaximumWidth(90);
        else
            edit->setMinimumWidth(320);
        grid->addWidget(l, row++, 0, 1, 3);
        grid->addWidget(edit, row++, 0, 1, 3, Qt::AlignLeft);
    }
    grid->setColumnStretch(2, 1);
}

void TFrmCadSubUnidade::codeEditWhileEditing()
{
    // Both key edits get the yellow fill while editing.
    for (const QString &name : {kUnidade, kDesdo}) {
        if (auto *w = findChild<QWidget *>(name))
            widgets::setFillColor(w, forms::keyYellow());
    }
    // the number is given on OK to a new sub-unit
    if (auto *desdo = findChild<QWidget *>(kDesdo))
        desdo->setEnabled(mode() != forms::Mode::Including);
}

// On focus leaving the unit edit, checks it through edtUnidadeExit and then still passes the event
// to the base filter; the focus move is not stopped.
bool TFrmCadSubUnidade::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched->objectName() == kUnidade)
        guarded([this] { edtUnidadeExit(); });
    return forms::TFrmCad::eventFilter(watched, event);
}

// Does nothing unless the record is editing and the typed text commits into the record, and leaves
// an empty code alone. Otherwise it fetches the unit's name and whether the unit exists; an
// unknown unit gets a message and the unit search.
void TFrmCadSubUnidade::edtUnidadeExit()
{
    auto *unit = findChild<widgets::BoundLineEdit *>(kUnidade);
    if (!record().isEditing() || !unit || !unit->commit())
        return;
    const QString code = unit->text().trimmed();
    if (code.isEmpty())
        return;
    // the code is not padded: it is typed in full
    const QVariant name =
        dm->Conexao.scalar(u"select nouni from cadpatd where codlo= :Unidade"_s, {{u"Unidade"_s, unit->text()}});
    // Counting rows separately from reading the name tells a missing unit from a registered unit
    // whose name is null.
    const bool found =
        dm->Conexao.scalar(u"select count(*) from cadpatd where codlo= :Unidade"_s, {{u"Unidade"_s, unit->text()}})
            .toInt()
        > 0;
    if (!found) {
        dialogs::message(u"Unidade não Cadastrada !!!"_s, u"Atenção"_s, dialogs::Icon::Information, QMessageBox::Ok,
                         QMessageBox::NoButton, this);
        SpeedButton1Click();
    }
    // Checked again because the message and the search are modal, and the edit may have ended
    // meanwhile.
    if (record().isEditing())
        record().setValue(u"NOUNI"_s, found ? name.toString() : QString());
}

// Runs the unit search modally; on Accepted, while still editing, its CODLO goes into the record.
// The focus returns to the unit edit whatever the outcome.
void TFrmCadSubUnidade::SpeedButton1Click()
{
    {
        // The unique_ptr deletes the dialog at the closing brace, so it is gone before the focus
        // moves back.
        std::unique_ptr<TFrmPesqUnidade> search(new TFrmPesqUnidade(this));
        if (dialogs::DialogService::instance().exec(search.get()) == QDialog::Accepted && record().isEditing())
            record().setValue(u"CODLO"_s, search->result(u"CODLO"_s).toString());
    }
    focusEdit(kUnidade);
}

// Only a new sub-unit is checked. A unit is required; then the number is the unit's greatest DESDO
// plus one. The header gives "001" for a unit's first sub-unit, and a greatest "999" makes next
// 1000, so the save is refused.
bool TFrmCadSubUnidade::checkBeforePost()
{
    if (mode() != forms::Mode::Including)
        return true;
    const QString unit = record().text(u"CODLO"_s);
    if (unit.trimmed().isEmpty()) {
        dialogs::error(u"O campo Unidade é obrigatório. Você deve selecionar uma Unidade!!!"_s, this);
        focusEdit(kUnidade);
        return false;
    }
    // the next number within the unit; the greatest one as text, so every
    // number has three digits
    const QString last =
        dm->Conexao
            .scalar(u"select max(desdo) as Codigo from cadpats where codlo= :Unidade\r\n"_s, {{u"Unidade"_s, unit}})
            .toString();
    // An empty or null max means the unit has no sub-units yet, so numbering starts at 1.
    const qlonglong next = last.trimmed().isEmpty() ? 1 : zeroPad(last, 3).toLongLong() + 1;
    if (next > 999) {
        dialogs::message(
            u"A Unidade %1 já possui 999 SubUnidades.\rNão é possível incluir outra SubUnidade nesta Unidade."_s.arg(
                unit),
            u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton, this);
        focusEdit(kUnidade);
        return false;
    }
    // Written only after every check passed, so a refused OK leaves DESDO untouched.
    record().setValue(u"DESDO"_s, zeroPad(QString::number(next), 3));
    return true;
}

} // namespace registers

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "URelTrans.h"

#include "DocumentInput.h"
#include "DocumentWindow.h"
#include "ErrorReport.h"
#include "MovementDocuments.h"
#include "PesqSubUnidade.h"
#include "PesqUnidade.h"
#include "Tdm.h"
#include "dialogs/DialogService.h"
#include "report/Report.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Makes the empty label that shows a looked-up name next to a code field; the 220-pixel minimum
// width keeps the grid from collapsing while the label is still blank.
QLabel *nameLabel(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(220);
    return l;
}

/// A unit and sector box: "Unidade" code, search, name; "Setor/SubUnidade" code, search, name.
QGroupBox *locationBox(QWidget *parent, const QString &title, QLineEdit *unit, QToolButton *unitSearch,
                       QLabel *unitName, QLineEdit *sector, QToolButton *sectorSearch, QLabel *sectorName)
{
    // Each label's buddy is set to its code field, so the label's mnemonic moves focus to the
    // field. Row 0 holds the unit and row 1 the sector, each laid out as label, code, search
    // button, name.
    auto *box = new QGroupBox(title, parent);
    auto *grid = new QGridLayout(box);
    auto *u = new QLabel(u"Unidade"_s, box);
    u->setBuddy(unit);
    auto *s = new QLabel(u"Setor/SubUnidade"_s, box);
    s->setBuddy(sector);
    grid->addWidget(u, 0, 0);
    grid->addWidget(unit, 0, 1);
    grid->addWidget(unitSearch, 0, 2);
    grid->addWidget(unitName, 0, 3);
    grid->addWidget(s, 1, 0);
    grid->addWidget(sector, 1, 1);
    grid->addWidget(sectorSearch, 1, 2);
    grid->addWidget(sectorName, 1, 3);
    return box;
}

} // namespace

// The upper box is the destination (editunidade, editdesdo) and the lower box is the origin
// (Edit1, Edit2). Each search button's handler passes its own box's widgets to pickUnit or
// pickSector.
TFRelTrans::TFRelTrans(QWidget *parent)
    : QDialog(parent)
{
    DocumentWindow::setUp(this, u"FRelTrans"_s, u"Lista de Termo de Trânsferencia"_s);
    editunidade = DocumentWindow::codeEdit(this, u"editunidade"_s, 6, u"Unidade"_s);
    // sectors are numbered in three digits within their unit (the field takes six characters)
    editdesdo = DocumentWindow::codeEdit(this, u"editdesdo"_s, 3, u"Setor/SubUnidade"_s, 6);
    Edit1 = DocumentWindow::codeEdit(this, u"Edit1"_s, 6, u"Unidade"_s);
    Edit2 = DocumentWindow::codeEdit(this, u"Edit2"_s, 3, u"Setor/SubUnidade"_s, 6);
    editnome = nameLabel(this, u"editnome"_s);
    Label2 = nameLabel(this, u"Label2"_s);
    Label7 = nameLabel(this, u"Label7"_s);
    Label9 = nameLabel(this, u"Label9"_s);
    btnconsulta = DocumentWindow::searchButton(this, u"btnconsulta"_s, u"Consulta Unidades"_s);
    SpeedButton1 = DocumentWindow::searchButton(this, u"SpeedButton1"_s, u"Consulta Setores / Subunidades"_s);
    SpeedButton2 = DocumentWindow::searchButton(this, u"SpeedButton2"_s, u"Consulta Unidades"_s);
    SpeedButton3 = DocumentWindow::searchButton(this, u"SpeedButton3"_s, u"Consulta Setores / Subunidades"_s);
    // The "Tag" property carries the same number that SpeedButton1Click and SpeedButton3Click pass
    // to pickSector (5 for the destination, 6 for the origin).
    SpeedButton1->setProperty("Tag", 5);
    SpeedButton3->setProperty("Tag", 6);

    EditDataIni = DocumentWindow::dateEdit(this, u"EditDataIni"_s);
    EditDataFim = DocumentWindow::dateEdit(this, u"EditDataFim"_s);
    auto *period = new QGroupBox(u"Periodo de Movimentação"_s, this);
    period->setLayout(DocumentWindow::rangeRow(period, u"De:"_s, EditDataIni, u"Até:"_s, EditDataFim));

    btnOK = DocumentWindow::button(this, u"btnOK"_s, u"OK"_s);
    btnCancela = DocumentWindow::button(this, u"btnCancela"_s, u"Cancela"_s);

    auto *box = new QVBoxLayout(this);
    box->addWidget(locationBox(this, u" :: - PARA A UNIDADE / SETOR - ::"_s, editunidade, btnconsulta, editnome,
                               editdesdo, SpeedButton1, Label2));
    box->addWidget(period);
    box->addWidget(
        locationBox(this, u":: - DA UNIDADE / SETOR - ::"_s, Edit1, SpeedButton2, Label7, Edit2, SpeedButton3, Label9));
    box->addLayout(DocumentWindow::buttonRow({}, {btnOK, btnCancela}));
    // The keyboard chain runs from the destination codes through the period to the origin codes
    // and ends on OK, in the order the boxes appear.
    setTabOrder(editunidade, editdesdo);
    setTabOrder(editdesdo, EditDataIni);
    setTabOrder(EditDataIni, EditDataFim);
    setTabOrder(EditDataFim, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, btnOK);

    // Besides the clicks, finishing an edit in any of the four code fields refreshes all four name
    // labels through showNames, inside guarded so a failing lookup is reported rather than thrown
    // out of the slot.
    connect(btnconsulta, &QToolButton::clicked, this, &TFRelTrans::btnconsultaClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFRelTrans::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFRelTrans::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFRelTrans::SpeedButton3Click);
    connect(btnOK, &QPushButton::clicked, this, &TFRelTrans::btnOKClick);
    connect(btnCancela, &QPushButton::clicked, this, &TFRelTrans::reject);
    for (QLineEdit *e : {editunidade, editdesdo, Edit1, Edit2})
        connect(e, &QLineEdit::editingFinished, this, [this] { guarded([this] { showNames(); }); });
}

// Both period ends get the same date, so the period is that single day. Every code is trimmed, and
// the names are looked up at once so the labels match the codes.
void TFRelTrans::prefill(const QDate &date, const QString &unit, const QString &sector, const QString &originUnit,
                         const QString &originSector)
{
    EditDataIni->setText(date.toString(u"dd/MM/yyyy"_s));
    EditDataFim->setText(date.toString(u"dd/MM/yyyy"_s));
    editunidade->setText(unit.trimmed());
    editdesdo->setText(sector.trimmed());
    Edit1->setText(originUnit.trimmed());
    Edit2->setText(originSector.trimmed());
    showNames();
}

// Rebuilds both boxes' name labels from the current codes. A label whose code is not a plain
// number is cleared instead of queried.
void TFRelTrans::showNames()
{
    db::Connection &main = dm->Conexao;
    // An empty code counts as not numeric. For example, "" and "12A" both give false, so nothing
    // is queried for them.
    const auto digitsOnly = [](const QString &t) {
        return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
    };
    const auto show = [&](QLineEdit *unit, QLineEdit *sector, QLabel *unitName, QLabel *sectorName) {
        const QString u = unit->text().trimmed(), s = sector->text().trimmed();
        unitName->setText(digitsOnly(u) ? DocumentInput::unitName(main, u) : QString());
        // A sector name needs both codes numeric, because the sector is looked up within its unit.
        // For example, unit "12" with an empty sector shows the unit's name and clears the sector
        // label.
        sectorName->setText(digitsOnly(u) && digitsOnly(s) ? DocumentInput::subUnitName(main, u, s) : QString());
    };
    show(editunidade, editdesdo, editnome, Label2);
    show(Edit1, Edit2, Label7, Label9);
}

void TFRelTrans::pickUnit(QLineEdit *code, QLabel *name)
{
    guarded([&] {
        // The unit search returns its "codlo" column when a row was chosen; on cancel the code
        // field and its label stay as they were.
        if (const auto unit = forms::pick<registers::TFrmPesqUnidade>(this, "codlo")) {
            code->setText(*unit);
            name->setText(DocumentInput::unitName(dm->Conexao, *unit));
        }
        // Focus goes back to the code field whether or not a unit was chosen.
        code->setFocus(Qt::OtherFocusReason);
    });
}

void TFRelTrans::pickSector(int tag, QLineEdit *unit, QLineEdit *code)
{
    guarded([&] {
        registers::TFrmPesqSubUnidade search(this);
        // The search is told the calling tag and the unit already typed, trimmed.
        search.setCaller(tag, unit->text().trimmed());
        if (dialogs::DialogService::instance().exec(&search) == QDialog::Accepted) {
            const QString codlo = search.result(u"Unidade"_s).toString().trimmed();
            const QString desdo = search.result(u"Subunidade"_s).toString().trimmed();
            // A choice without a sector changes nothing. When the search also returns a unit, it
            // replaces the typed one, so the sector is always shown with the unit it belongs to.
            if (!desdo.isEmpty()) {
                if (!codlo.isEmpty())
                    unit->setText(codlo);
                code->setText(desdo);
                showNames();
            }
        }
        code->setFocus(Qt::OtherFocusReason);
    });
}

void TFRelTrans::btnconsultaClick()
{
    pickUnit(editunidade, editnome);
}

void TFRelTrans::SpeedButton1Click()
{
    pickSector(5, editunidade, editdesdo);
}

void TFRelTrans::SpeedButton2Click()
{
    pickUnit(Edit1, Label7);
}

void TFRelTrans::SpeedButton3Click()
{
    pickSector(6, Edit1, Edit2);
}

// TransferCriteria::read checks the raw texts of both dates and all four codes; on failure it
// gives the reason and the field at fault.
void TFRelTrans::btnOKClick()
{
    guarded([this] {
        TransferCriteria c;
        QString why;
        TransferCriteria::Field field = TransferCriteria::Field::None;
        if (!TransferCriteria::read(dm->Conexao, EditDataIni->text(), EditDataFim->text(), editunidade->text(),
                                    editdesdo->text(), Edit1->text(), Edit2->text(), &c, &why, &field)) {
            QWidget *at = nullptr;
            // Maps the refused field to its widget so the refusal leaves focus where the user must
            // correct it. None has no widget of its own and shares the last field, Edit2.
            switch (field) {
            case TransferCriteria::Field::Start:
                at = EditDataIni;
                break;
            case TransferCriteria::Field::End:
                at = EditDataFim;
                break;
            case TransferCriteria::Field::Unit:
                at = editunidade;
                break;
            case TransferCriteria::Field::Sector:
                at = editdesdo;
                break;
            case TransferCriteria::Field::OriginUnit:
                at = Edit1;
                break;
            case TransferCriteria::Field::OriginSector:
            case TransferCriteria::Field::None:
                at = Edit2;
                break;
            }
            DocumentWindow::refuse(this, why, at);
            return;
        }
        // The terms are opened on the main connection with the accepted criteria. The report is
        // built from them before the preview is shown, and the list is closed only after preview
        // returns.
        TransferTermList terms(dm->Conexao);
        terms.open(c);
        std::unique_ptr<report::Report> r = terms.report();
        DocumentWindow::preview(*r, windowTitle(), this);
        terms.close();
    });
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "AssetHistoryWindow.h"

#include "DocumentWindow.h"
#include "ErrorReport.h"
#include "Searches.h"
#include "Tdm.h"
#include "report/Report.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The heading label is added only when the config has one. The plate-changes kind gets Label3 for
// the asset's description instead of the two date edits, so MaskEdit3 and MaskEdit4 stay null for
// it, and Label3 stays null for the other kinds.
AssetHistoryWindow::AssetHistoryWindow(const Config &config, QWidget *parent)
    : QDialog(parent)
    , m_config(config)
{
    DocumentWindow::setUp(this, config.name, config.caption);
    auto *box = new QVBoxLayout(this);
    if (!config.heading.isEmpty()) {
        auto *heading = new QLabel(config.heading, this);
        heading->setObjectName(u"Label1"_s);
        QFont f = heading->font();
        f.setBold(true);
        heading->setFont(f);
        box->addWidget(heading);
    }
    auto *grid = new QGridLayout;
    // The group is three characters and the plate six.
    MaskEdit1 = DocumentWindow::codeEdit(this, u"MaskEdit1"_s, 3, u"Grupo"_s);
    MaskEdit2 = DocumentWindow::codeEdit(this, u"MaskEdit2"_s, 6, u"Chapa"_s);
    SpeedButton8 = DocumentWindow::searchButton(this, u"SpeedButton8"_s, u"Consulta Bens"_s);
    auto *assetLabel = new QLabel(config.assetCaption, this);
    assetLabel->setBuddy(MaskEdit1);
    grid->addWidget(assetLabel, 0, 0);
    auto *assetRow = new QHBoxLayout;
    assetRow->addWidget(MaskEdit1);
    assetRow->addWidget(new QLabel(u"/"_s, this));
    assetRow->addWidget(MaskEdit2);
    assetRow->addWidget(SpeedButton8);
    assetRow->addStretch();
    grid->addLayout(assetRow, 0, 1);
    if (config.kind == History::Kind::PlateChanges) {
        Label3 = new QLabel(this);
        Label3->setObjectName(u"Label3"_s);
        grid->addWidget(Label3, 1, 1);
    } else {
        MaskEdit3 = DocumentWindow::dateEdit(this, u"MaskEdit3"_s);
        MaskEdit4 = DocumentWindow::dateEdit(this, u"MaskEdit4"_s);
        auto *periodLabel = new QLabel(config.kind == History::Kind::Movements ? u"Períodos"_s : u"Período:"_s, this);
        grid->addWidget(periodLabel, 1, 0);
        grid->addLayout(DocumentWindow::rangeRow(this, u"De"_s, MaskEdit3, u"Até"_s, MaskEdit4), 1, 1);
    }
    box->addLayout(grid);

    btnOK = DocumentWindow::button(this, u"btnOK"_s, u"OK"_s);
    btnCancela = DocumentWindow::button(this, u"btnCancela"_s, u"Cancela"_s);
    box->addLayout(DocumentWindow::buttonRow({}, {btnOK, btnCancela}));

    connect(SpeedButton8, &QToolButton::clicked, this, &AssetHistoryWindow::SpeedButton8Click);
    connect(btnOK, &QPushButton::clicked, this, &AssetHistoryWindow::btnOKClick);
    connect(btnCancela, &QPushButton::clicked, this, &AssetHistoryWindow::reject);
    // Only the period kinds check the plate when it is left; the plate-changes window fills group
    // and plate from the search alone.
    if (withPeriod())
        connect(MaskEdit2, &QLineEdit::editingFinished, this, &AssetHistoryWindow::MaskEdit2Exit);
}

// m_searching blocks a second search while one is open, including one started from MaskEdit2Exit.
// A cancelled search leaves both edits as they were.
void AssetHistoryWindow::SpeedButton8Click()
{
    if (m_searching)
        return;
    m_searching = true;
    guarded([this] {
        const bool plateChanges = m_config.kind == History::Kind::PlateChanges;
        // The plate-changes window searches the assets; the other kinds search through the
        // movements.
        const std::optional<Searches::Asset> a = plateChanges ? Searches::asset(this) : Searches::movement(this);
        if (!a)
            return;
        QString natur = a->natur, chapa = a->chapa;
        if (plateChanges) {
            // the history is kept under the identification the asset was registered with
            originalIdentification(dm->Conexao, &natur, &chapa);
            // Label3 exists only for the plate-changes kind, so it is written only inside this
            // branch.
            Label3->setText(a->discr);
        }
        MaskEdit1->setText(natur);
        MaskEdit2->setText(chapa);
        MaskEdit1->setFocus(Qt::OtherFocusReason);
    });
    m_searching = false;
}

void AssetHistoryWindow::MaskEdit2Exit()
{
    // A blank plate means all assets, so it is not checked; the check is also skipped while a
    // search or a refusal box has the focus.
    if (m_searching || MaskEdit2->text().trimmed().isEmpty())
        return;
    m_searching = true; // the box and the search take the focus: no second check meanwhile
    // The scope guard clears the flag on every way out of this method, including when guarded()
    // returns early.
    const auto done = qScopeGuard([this] { m_searching = false; });
    guarded([this] {
        if (assetRegistered(dm->Conexao, MaskEdit1->text().trimmed(), MaskEdit2->text().trimmed()))
            return;
        DocumentWindow::refuse(this, u"Bem não Cadastrado !!!"_s);
        // The flag is cleared so SpeedButton8Click does not stop at its own guard, then set again
        // so the focus moves that follow cannot start another check before the scope guard ends
        // it.
        m_searching = false;
        SpeedButton8Click();
        m_searching = true;
        MaskEdit1->setFocus(Qt::OtherFocusReason);
    });
}

// The plate-changes kind has no date edits, so it passes empty period texts. On a refusal the
// field reported selects the edit to focus: Group gives MaskEdit1, Plate gives MaskEdit2, Start
// gives MaskEdit3, and any other field gives MaskEdit4.
void AssetHistoryWindow::btnOKClick()
{
    guarded([this] {
        AssetPeriod criteria;
        QString why;
        AssetPeriod::Field field = AssetPeriod::Field::None;
        if (!AssetPeriod::read(MaskEdit1->text(), MaskEdit2->text(), MaskEdit3 ? MaskEdit3->text() : QString(),
                               MaskEdit4 ? MaskEdit4->text() : QString(), &criteria, &why, &field)) {
            QLineEdit *at = field == AssetPeriod::Field::Group ? MaskEdit1
                : field == AssetPeriod::Field::Plate           ? MaskEdit2
                : field == AssetPeriod::Field::Start           ? MaskEdit3
                                                               : MaskEdit4;
            DocumentWindow::refuse(this, why, at);
            return;
        }
        // The history's own refusal is shown at the plate. Otherwise the history is opened, its
        // report is built from the open data, and it is closed only after the preview call
        // returns.
        History history(dm->Conexao, m_config.kind);
        if (history.refuses(criteria, &why)) {
            DocumentWindow::refuse(this, why, MaskEdit2);
            return;
        }
        history.open(criteria);
        std::unique_ptr<report::Report> r = history.report();
        DocumentWindow::preview(*r, windowTitle(), this);
        history.close();
    });
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "UNumber.h"

#include "DocumentWindow.h"
#include "ErrorReport.h"
#include "FreeNumbers.h"
#include "PesqGrupo.h"
#include "Tdm.h"
#include "report/Report.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace assets {

// The dialog has a group edit of 3 characters and a range of two 6-character plate edits. The OK
// button lists and previews, and Cancel closes without a result.
TFNumber::TFNumber(QWidget *parent)
    : QDialog(parent)
{
    DocumentWindow::setUp(this, u"FNumber"_s, u"Relação de Disponibilidade de Número"_s);

    auto *groupBox = new QGroupBox(u"Grupo: "_s, this);
    Edit1 = DocumentWindow::codeEdit(groupBox, u"Edit1"_s, 3, u"Grupo"_s);
    // the hint is the one the clerks know, though the button searches the groups
    SpeedButton2 = DocumentWindow::searchButton(groupBox, u"SpeedButton2"_s, u"Consulta Setores / Subunidades"_s);
    SpeedButton2->setAccessibleName(u"Consulta Grupos"_s);
    auto *groupRow = new QHBoxLayout(groupBox);
    groupRow->addWidget(Edit1);
    groupRow->addWidget(SpeedButton2);
    groupRow->addStretch();

    auto *plateBox = new QGroupBox(u"Chapa: "_s, this);
    edChapaIni = DocumentWindow::codeEdit(plateBox, u"edChapaIni"_s, 6, u"Chapa"_s);
    edChapaFim = DocumentWindow::codeEdit(plateBox, u"edChapaFim"_s, 6, u"Chapa"_s);
    plateBox->setLayout(DocumentWindow::rangeRow(plateBox, u"de"_s, edChapaIni, u"até"_s, edChapaFim));

    BitBtn1 = DocumentWindow::button(this, u"BitBtn1"_s, u"OK"_s);
    BitBtn2 = DocumentWindow::button(this, u"BitBtn2"_s, u"Cancela"_s);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setValue(0);

    auto *box = new QVBoxLayout(this);
    box->addWidget(groupBox);
    box->addWidget(plateBox);
    box->addLayout(DocumentWindow::buttonRow({}, {BitBtn1, BitBtn2}));
    box->addWidget(ProgressBar1);

    connect(SpeedButton2, &QToolButton::clicked, this, &TFNumber::SpeedButton2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFNumber::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFNumber::reject);
}

// A cancelled search leaves the typed group as it was.
void TFNumber::SpeedButton2Click()
{
    guarded([this] {
        if (const auto natur = forms::pick<registers::TFrmPesqGrupo>(this, "natur"))
            Edit1->setText(*natur);
    });
}

// FreeNumbers::read validates the group and the range together. On failure, its reason text
// chooses the field that gets the focus: the group edit when the text mentions "Grupo", otherwise
// the first plate.
void TFNumber::BitBtn1Click()
{
    guarded([this] {
        FreeNumbers::Range range;
        QString why;
        if (!FreeNumbers::read(dm->Conexao, {Edit1->text(), edChapaIni->text(), edChapaFim->text()}, &range, &why)) {
            DocumentWindow::refuse(this, why, why.contains(u"Grupo"_s) ? Edit1 : edChapaIni);
            return;
        }
        // The bar's maximum is the width of the range, never below 0. It goes from empty to full
        // once the list is made, with no steps in between.
        ProgressBar1->setRange(0, std::max(range.last - range.first, 0));
        ProgressBar1->setValue(0);
        FreeNumbers::Document document(range.group, FreeNumbers::list(dm->Conexao, range));
        ProgressBar1->setValue(ProgressBar1->maximum());
        // The report is owned here until preview returns.
        std::unique_ptr<report::Report> r = document.report();
        DocumentWindow::preview(*r, windowTitle(), this);
    });
}

} // namespace assets

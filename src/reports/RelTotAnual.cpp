// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "RelTotAnual.h"

#include "AssetList.h"
#include "EntryKeys.h"
#include "ErrorReport.h"
#include "FormParts.h"
#include "Tdm.h"
#include "dialogs/DialogService.h"
#include "report/PreviewWindow.h"
#include "report/Report.h"
#include "widgets/RadioGroup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The window has no frame, so it carries its own title bar and an "X" button that rejects.
TFrmRelTotAnual::TFrmRelTotAnual(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(u"FrmRelTotAnual"_s);
    setWindowTitle(u"Totalização Anual dos Bens Patrimoniais"_s);
    setModal(true);
    resize(301, 167);

    auto *heading = forms::titleBar(u"Panel1"_s, u" Totalização Anual dos Bens Patrimoniais"_s, this);
    auto *close = new QToolButton(this);
    close->setObjectName(u"SpeedButton1"_s);
    close->setText(u"X"_s);
    close->setAccessibleName(u"Fechar"_s);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    auto *top = new QHBoxLayout;
    top->addWidget(heading, 1);
    top->addWidget(close);

    const auto yearEdit = [this](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        // The mask "9999" takes digits only, four at most; the years are not checked here.
        e->setInputMask(u"9999"_s);
        e->setFixedWidth(60);
        forms::installEntryKeys(e);
        return e;
    };
    MaskEdit1 = yearEdit(u"MaskEdit1"_s);
    MaskEdit2 = yearEdit(u"MaskEdit2"_s);
    auto *years = new QGridLayout;
    years->addWidget(new QLabel(u"Informe o intervalo de Exercícios : "_s, this), 0, 0, 1, 4);
    years->addWidget(forms::buddyLabel(u"De:"_s, this, MaskEdit1), 1, 0);
    years->addWidget(MaskEdit1, 1, 1);
    years->addWidget(forms::buddyLabel(u"Até:"_s, this, MaskEdit2), 1, 2);
    years->addWidget(MaskEdit2, 1, 3);

    // Index 0 (Adquiridos) is the default. criteria maps index 1 to WrittenOff and any other index
    // to Acquired.
    tipo = new widgets::RadioGroup(this);
    tipo->setObjectName(u"tipo"_s);
    tipo->setTitle(u"Tipo"_s);
    tipo->setItems({u"Adquiridos"_s, u"Baixados"_s});
    tipo->setColumns(2);
    tipo->setItemIndex(0);

    BitBtn1 = forms::formButton(u"BitBtn1"_s, u"OK"_s, this);
    BitBtn2 = forms::formButton(u"BitBtn2"_s, u"Cancela"_s, this);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addLayout(years);
    box->addWidget(tipo);
    box->addLayout(buttons);
    setTabOrder(MaskEdit1, MaskEdit2);
}

// Hands over the raw year texts. Checking them is left to AnnualTotals::open, which refuses them
// by throwing CriteriaRefused.
reports::TotalsCriteria TFrmRelTotAnual::criteria() const
{
    return {MaskEdit1->text(), MaskEdit2->text(),
            tipo->itemIndex() == 1 ? reports::TotalsKind::WrittenOff : reports::TotalsKind::Acquired};
}

// When the criteria are refused, the message is shown and focus moves to the child whose object
// name equals r.field(), for example "MaskEdit1". That only works while those names match the ones
// set in the constructor. The report always uses the built-in layout. totals lives until the
// preview closes, because the report reads from it.
void TFrmRelTotAnual::BitBtn1Click()
{
    reports::AnnualTotals totals(dm->Conexao);
    try {
        totals.open(criteria());
    } catch (const reports::CriteriaRefused &r) {
        dialogs::error(r.text(), this);
        if (auto *w = findChild<QWidget *>(r.field()))
            w->setFocus();
        return;
    }
    std::unique_ptr<report::Report> r = totals.report(reports::AnnualTotals::builtIn());
    report::PreviewWindow preview(r->pages(), windowTitle(), this);
    dialogs::DialogService::instance().exec(&preview);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "DupBens.h"

#include "Aguarde.h"
#include "Dados_Log.h"
#include "Duplication.h"
#include "EntryKeys.h"
#include "FormParts.h"
#include "PesqBem.h"
#include "Session.h"
#include "Tdm.h"
#include "funcoes.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace assets {

namespace {

QLineEdit *codeEdit(const char *name, int width, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // Groups take 3 characters and plates 6; the fixed width is 48 pixels for a group and 80 for
    // any other width.
    e->setMaxLength(width + 1); // one more than the code: a longer plate is told, not cut
    e->setFixedWidth(width == 3 ? 48 : 80);
    forms::installEntryKeys(e);
    return e;
}

} // namespace

TFrmDupBens::TFrmDupBens(QWidget *parent)
    : DataEntryWindow(parent)
{
    setObjectName(u"FrmDupBens"_s);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(u"Cadastrar Bens Idênticos"_s);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *model = new QGroupBox(u"Nº da Chapa"_s, this);
    model->setObjectName(u"GroupBox1"_s);
    auto *modelRow = new QHBoxLayout(model);
    // MaskEdit3 and MaskEdit4 hold the model's group and plate; MaskEdit1/MaskEdit2 and
    // MaskEdit5/MaskEdit6 hold the first and last group and plate.
    MaskEdit3 = codeEdit("MaskEdit3", 3, model);
    MaskEdit4 = codeEdit("MaskEdit4", 6, model);
    SpeedButton8 = forms::searchButton(u"SpeedButton8"_s, u"Pesquisar o Bem modelo"_s, model);
    Label3 = new QLabel(u"..."_s, model);
    Label3->setObjectName(u"Label3"_s);
    Label3->setMinimumWidth(260);
    Label3->setBuddy(MaskEdit3);
    modelRow->addWidget(MaskEdit3);
    modelRow->addWidget(new QLabel(u"/"_s, model));
    modelRow->addWidget(MaskEdit4);
    modelRow->addWidget(SpeedButton8);
    modelRow->addWidget(Label3, 1);
    layout->addWidget(model);
    layout->addWidget(forms::titleBar(u"Panel1"_s, u"CADASTRAR BENS IDÊNTICOS AUTOMATICAMENTE"_s, this));

    auto *range = new QGridLayout;
    MaskEdit1 = codeEdit("MaskEdit1", 3, this);
    MaskEdit2 = codeEdit("MaskEdit2", 6, this);
    MaskEdit5 = codeEdit("MaskEdit5", 3, this);
    MaskEdit6 = codeEdit("MaskEdit6", 6, this);
    range->addWidget(forms::buddyLabel(u"Nº da Chapa Inicial"_s, this, MaskEdit1), 0, 0);
    range->addWidget(MaskEdit1, 0, 1);
    range->addWidget(MaskEdit2, 0, 2);
    range->addWidget(forms::buddyLabel(u"Nº da Chapa Final"_s, this, MaskEdit5), 1, 0);
    range->addWidget(MaskEdit5, 1, 1);
    range->addWidget(MaskEdit6, 1, 2);
    range->setColumnStretch(3, 1);
    layout->addLayout(range);

    auto *buttons = new QHBoxLayout;
    BitBtn1 = forms::formButton(u"BitBtn1"_s, u"OK"_s, this, QStyle::SP_DialogOkButton);
    BitBtn2 = forms::formButton(u"BitBtn2"_s, u"Cancel"_s, this, QStyle::SP_DialogCancelButton);
    // The buttons get the same entry-key handling as the code fields.
    for (QWidget *b : {static_cast<QWidget *>(BitBtn1), static_cast<QWidget *>(BitBtn2)})
        forms::installEntryKeys(b);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);

    wire(SpeedButton8, &TFrmDupBens::SpeedButton8Click);
    wire(BitBtn1, &TFrmDupBens::BitBtn1Click);
    wire(BitBtn2, &TFrmDupBens::BitBtn2Click);
    cancelOnEscape(&TFrmDupBens::BitBtn2Click);
    // Only leaving the model's plate starts the lookup; changing the model's group alone does not.
    connect(MaskEdit4, &QLineEdit::editingFinished, this, [this] { guarded([this] { MaskEdit4Exit(); }); });
    // Tab runs through the model, the first plate, the last plate, then OK and Cancel.
    const QList<QWidget *> order{MaskEdit3, MaskEdit4, MaskEdit1, MaskEdit2, MaskEdit5, MaskEdit6, BitBtn1, BitBtn2};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TFrmDupBens::SpeedButton8Click()
{
    TFrmPesqBem search(this);
    search.setTag(0);
    search.hideNovo();
    // A cancelled search, or one whose NATUR is null, leaves the fields as they were.
    if (dialogs::DialogService::instance().exec(&search) != QDialog::Accepted || search.result(u"NATUR"_s).isNull())
        return;
    MaskEdit3->setText(search.result(u"NATUR"_s).toString());
    MaskEdit4->setText(search.result(u"CHAPA"_s).toString());
    Label3->setText(search.result(u"DISCR"_s).toString());
    // Focus goes to the first plate's group once a model is chosen.
    MaskEdit1->setFocus();
}

void TFrmDupBens::MaskEdit4Exit()
{
    // A blank plate skips the lookup, so leaving the field empty shows no message.
    if (MaskEdit4->text().trimmed().isEmpty())
        return;
    // Both codes go through zeroPad to 3 and 6 digits, the same padding read gives the model.
    const QVariant discr = dm->Conexao.scalar(
        u"select discr from cadpat where natur = :natur and chapa = :chapa"_s,
        {{u"natur"_s, zeroPad(MaskEdit3->text().trimmed(), 3)}, {u"chapa"_s, zeroPad(MaskEdit4->text().trimmed(), 6)}});
    // No such asset gives an invalid value: the description is reset and the asset search is
    // opened.
    if (!discr.isValid()) {
        Label3->setText(u"..."_s);
        dialogs::message(u"Bem não Cadastrado !!!"_s, u"Atenção"_s, dialogs::Icon::Information, QMessageBox::Ok,
                         QMessageBox::NoButton, this);
        SpeedButton8Click();
        return;
    }
    Label3->setText(discr.toString());
}

void TFrmDupBens::focusControl(const QString &name)
{
    // The names a refusal gives ("MaskEdit1" and the like) match the object names set by codeEdit;
    // an unknown name moves nothing.
    if (auto *w = findChild<QWidget *>(name))
        w->setFocus();
}

void TFrmDupBens::BitBtn1Click()
{
    duplication::Request request;
    try {
        // read throws on the first field it refuses; its message is shown and focus goes to that
        // field.
        request = duplication::read({MaskEdit3->text(), MaskEdit4->text(), MaskEdit1->text(), MaskEdit2->text(),
                                     MaskEdit5->text(), MaskEdit6->text()});
    } catch (const BulkRefused &r) {
        r.tell(this);
        focusControl(r.focus());
        return;
    }
    // Only ranges whose last and first plate differ by more than 50 are asked about; any answer
    // but Yes ends with the cancellation notice.
    if (duplication::needsQuestion(request)
        && dialogs::message(duplication::questionText(request), u"Atenção"_s, dialogs::Icon::Question,
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this)
            != QMessageBox::Yes) {
        dialogs::message(u"Operação Cancelada !"_s, u"Aviso"_s, dialogs::Icon::Warning, QMessageBox::Ok,
                         QMessageBox::NoButton, this);
        return;
    }
    if (!dmLog) {
        dialogs::error(u"O banco de dados de LOG não está disponível."_s, this);
        return;
    }
    BulkOutcome outcome;
    {
        // The wait window lives only inside this scope, so it is gone before any outcome is told.
        AguardeProgress progress(window(), true);
        outcome = duplication::run(*dm, *dmLog, Session::userName(), request, plateKeyMode(), &progress);
    }
    // told once the run's transaction has ended
    switch (outcome.kind) {
    // Written closes accepted; Refused stays open with focus on the named field; Cancelled stays
    // open; Failed closes rejected.
    case BulkOutcome::Kind::Written:
        dialogs::message(duplication::kDone, u"OK"_s, dialogs::Icon::Information, QMessageBox::Ok,
                         QMessageBox::NoButton, this);
        accept();
        return;
    case BulkOutcome::Kind::Refused:
        tellOutcome(outcome, this);
        focusControl(outcome.refusal->focus());
        return;
    case BulkOutcome::Kind::Cancelled:
        tellOutcome(outcome, this);
        return;
    case BulkOutcome::Kind::Failed:
        tellOutcome(outcome, this);
        reject();
        return;
    }
}

void TFrmDupBens::BitBtn2Click()
{
    reject();
}

} // namespace assets

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "EncerraExercicio.h"

#include "Dados_Log.h"
#include "ErrorReport.h"
#include "KedoConfig.h"
#include "Session.h"
#include "Tdm.h"
#include "YearClosure.h"
#include "dialogs/DialogService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace integrity {

// Grid layout: the status label spans both columns on row 0, the reason with its label is on row
// 1, and the buttons are on row 2. The status is filled before the dialog is first shown.
TFrmEncerraExercicio::TFrmEncerraExercicio(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"FrmEncerraExercicio"_s);
    setWindowTitle(u"Encerramento do Exercício"_s);
    auto *layout = new QGridLayout(this);
    lbSituacao = new QLabel(this);
    lbSituacao->setObjectName(u"lbSituacao"_s);
    lbSituacao->setWordWrap(true);
    layout->addWidget(lbSituacao, 0, 0, 1, 2);
    auto *label = new QLabel(u"&Motivo:"_s, this);
    label->setObjectName(u"lbMotivo"_s);
    EditMotivo = new QLineEdit(this);
    EditMotivo->setObjectName(u"EditMotivo"_s);
    // The reason is limited to 250 characters.
    EditMotivo->setMaxLength(250);
    EditMotivo->setMinimumWidth(420);
    label->setBuddy(EditMotivo);
    layout->addWidget(label, 1, 0);
    layout->addWidget(EditMotivo, 1, 1);
    auto *buttons = new QHBoxLayout;
    BtnEncerrar = new QPushButton(u"&Encerrar"_s, this);
    BtnEncerrar->setObjectName(u"BtnEncerrar"_s);
    BtnReabrir = new QPushButton(u"&Reabrir"_s, this);
    BtnReabrir->setObjectName(u"BtnReabrir"_s);
    auto *fechar = new QPushButton(u"&Fechar"_s, this);
    fechar->setObjectName(u"BtnFechar"_s);
    buttons->addWidget(BtnEncerrar);
    buttons->addWidget(BtnReabrir);
    buttons->addStretch(1);
    buttons->addWidget(fechar);
    layout->addLayout(buttons, 2, 0, 1, 2);
    connect(BtnEncerrar, &QPushButton::clicked, this, [this] { BtnEncerrarClick(); });
    connect(BtnReabrir, &QPushButton::clicked, this, [this] { BtnReabrirClick(); });
    // Only Fechar ends the dialog. Closing or reopening the year keeps it open and refreshes the
    // status, so the user sees the result of the change.
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    guarded([this] { showState(); });
}

// Re-reads the closure state from the main connection and the year from the configuration on each
// call. Only the action that fits is enabled: an open year allows only Encerrar, and a closed one
// only Reabrir.
void TFrmEncerraExercicio::showState()
{
    const YearClosure::State s = YearClosure::state(dm->Conexao);
    const QString year = KedoConfig::read().ano;
    if (s.closed)
        lbSituacao->setText(u"Exercício %1 encerrado por %2 em %3.\nMotivo: %4"_s.arg(
            year, s.user, s.when.toString(u"dd/MM/yyyy HH:mm"_s), s.reason));
    else
        lbSituacao->setText(u"Exercício %1 aberto."_s.arg(year));
    BtnEncerrar->setEnabled(!s.closed);
    BtnReabrir->setEnabled(s.closed);
}

void TFrmEncerraExercicio::BtnEncerrarClick()
{
    change(true);
}

void TFrmEncerraExercicio::BtnReabrirClick()
{
    change(false);
}

void TFrmEncerraExercicio::change(bool close)
{
    const QString year = KedoConfig::read().ano;
    // The close question warns that the closure applies to every station; "\r" breaks its line.
    const QString question = close
        ? u"Encerrar o exercício %1?\rDepois de encerrado, nenhuma inclusão, alteração ou exclusão será aceita "
          "nele, de nenhuma estação."_s.arg(year)
        : u"Reabrir o exercício %1?"_s.arg(year);
    // Answering no leaves everything as it was, the typed reason included.
    if (!dialogs::ask(question, u"Atenção"_s, true, this))
        return;
    try {
        // A missing log module goes through the same Refused path, so the user gets a warning
        // rather than an error report.
        if (!dmLog)
            throw YearClosure::Refused(u"O LOG do exercício não está disponível: nada foi alterado."_s);
        YearClosure::setClosed(dm->Conexao, *dmLog, close, Session::userName(), EditMotivo->text().trimmed());
    } catch (const YearClosure::Refused &r) {
        dialogs::message(r.text(), u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    } catch (const std::exception &e) {
        reportError(e);
        return;
    }
    // Reached only after setClosed succeeds: the reason is cleared, the label and buttons are
    // refreshed for the new state, then the outcome is confirmed.
    EditMotivo->clear();
    guarded([this] { showState(); });
    dialogs::message(close ? u"Exercício %1 encerrado."_s.arg(year) : u"Exercício %1 reaberto."_s.arg(year), u"OK"_s,
                     dialogs::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton, this);
}

} // namespace integrity

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Integridade.h"

#include "Dados_Log.h"
#include "ErrorReport.h"
#include "IntegrityReport.h"
#include "KedoConfig.h"
#include "ListReport.h"
#include "Session.h"
#include "Tdm.h"
#include "dialogs/DialogService.h"
#include "report/Output.h"
#include "report/OutputFile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace integrity {

TFrmIntegridadeLog::TFrmIntegridadeLog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"FrmIntegridadeLog"_s);
    setWindowTitle(u"Integridade do Log"_s);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(u"&Resultado da verificação:"_s, this);
    label->setObjectName(u"lbResultado"_s);
    MemoResultado = new QPlainTextEdit(this);
    MemoResultado->setObjectName(u"MemoResultado"_s);
    MemoResultado->setReadOnly(true);
    MemoResultado->setMinimumSize(560, 280);
    label->setBuddy(MemoResultado);
    layout->addWidget(label);
    layout->addWidget(MemoResultado, 1);

    auto *buttons = new QHBoxLayout;
    // Creates each button, names it and appends it to the row in call order, so the stretch added
    // after "Salvar PDF" pushes Fechar to the right.
    const auto button = [this, buttons](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    QPushButton *verificar = button(u"BtnVerificar"_s, u"&Verificar"_s);
    BtnImprimir = button(u"BtnImprimir"_s, u"&Imprimir"_s);
    BtnPdf = button(u"BtnPdf"_s, u"Salvar &PDF"_s);
    buttons->addStretch(1);
    QPushButton *fechar = button(u"BtnFechar"_s, u"&Fechar"_s);
    layout->addLayout(buttons);
    // Printing and PDF have nothing to work on until a verification fills m_result.
    BtnImprimir->setEnabled(false);
    BtnPdf->setEnabled(false);
    // Each click handler runs inside guarded, like the other integrity windows' actions.
    connect(verificar, &QPushButton::clicked, this, [this] { guarded([this] { BtnVerificarClick(); }); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { guarded([this] { BtnImprimirClick(); }); });
    connect(BtnPdf, &QPushButton::clicked, this, [this] { guarded([this] { BtnPdfClick(); }); });
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmIntegridadeLog::BtnVerificarClick()
{
    // Without a prepared log module the user is warned, and m_result and the buttons are left
    // untouched. A result from an earlier verification therefore stays printable.
    if (!dmLog || !dmLog->isPrepared()) {
        dialogs::message(u"O LOG do exercício não está disponível."_s, u"Atenção"_s, dialogs::Icon::Warning,
                         QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    // Each verification replaces the previous result; its lines are shown joined by newlines.
    m_result = LogSeal::verify(dmLog->BDLog);
    MemoResultado->setPlainText(m_result->lines().join(u'\n'));
    BtnImprimir->setEnabled(true);
    BtnPdf->setEnabled(true);
}

void TFrmIntegridadeLog::BtnImprimirClick()
{
    // Guards against a direct call before any verification.
    if (!m_result)
        return;
    // The pages are rebuilt on each call from the current year and the session's user.
    forms::previewPages(integrityPages(dm->Conexao, *m_result, KedoConfig::read().ano, Session::userName()),
                        reportTitle(), this);
}

void TFrmIntegridadeLog::BtnPdfClick()
{
    if (!m_result)
        return;
    const QString file =
        dialogs::DialogService::instance().saveFileName(this, reportTitle(), QString(), u"PDF (*.pdf)"_s);
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    report::OutputFile output(file);
    QString why;
    // Open, write the PDF to the output's temporary path, then commit. The chain stops at the
    // first step that fails, and that step fills why. On success it returns without any message.
    if (output.open(&why)
        && report::writePdf(integrityPages(dm->Conexao, *m_result, KedoConfig::read().ano, Session::userName()),
                            output.temporaryPath(), &why)
        && output.commit(&why))
        return;
    // Reached only when a step failed; its reason is shown as a warning.
    dialogs::message(why, u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton, this);
}

} // namespace integrity

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "LogSeal.h"

#include <QDialog>
#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace integrity {

/// "Integridade do Log" (Utilitários): verifies the chain of the year's
/// audit log, shows what the verifier found and prints it as the "Relatório
/// de Integridade do Log" (preview, printer or PDF). Shown modally; it never
/// blocks the clerks: a broken chain is reported, nothing else.
class TFrmIntegridadeLog : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmIntegridadeLog(QWidget *parent = nullptr);

    /// "Verificar": seals what other programs left unsealed and walks the chain.
    void BtnVerificarClick();
    /// "Imprimir": the report of the last verification in the preview.
    void BtnImprimirClick();
    /// "Salvar PDF": the report of the last verification into a PDF file.
    void BtnPdfClick();

    const std::optional<LogSeal::Verification> &result() const { return m_result; }

private:
    QPlainTextEdit *MemoResultado = nullptr;
    QPushButton *BtnImprimir = nullptr;
    QPushButton *BtnPdf = nullptr;
    std::optional<LogSeal::Verification> m_result;
};

} // namespace integrity

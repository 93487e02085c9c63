// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace integrity {

/// "Encerramento do Exercício" (Utilitários): shows whether the year is
/// closed, by whom and when, and closes or reopens it with a reason, after
/// a confirmation. Shown modally.
class TFrmEncerraExercicio : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmEncerraExercicio(QWidget *parent = nullptr);

    /// "Encerrar" / "Reabrir": asks, then closes or reopens the year as the
    /// session's operator with the typed reason; a refusal is told and
    /// nothing changes.
    void BtnEncerrarClick();
    void BtnReabrirClick();

private:
    void change(bool close);
    void showState();

    QLabel *lbSituacao = nullptr;
    QLineEdit *EditMotivo = nullptr;
    QPushButton *BtnEncerrar = nullptr;
    QPushButton *BtnReabrir = nullptr;
};

} // namespace integrity

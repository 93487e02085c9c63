// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "FrmPesq.h"

class QFrame;
class QLineEdit;

namespace registers {

/// The chart-of-accounts lookup: lists only the asset accounts of the table
/// named by Tabela (CONPLA: codes starting with 331 or 3342; CONPLA_TCE:
/// codes starting with 142), result columns BALCO and TITCO. Its "&Novo"
/// opens the new-account panel, which adds an asset account to CONPLA and
/// logs the statement under the action "SQL"; for CONPLA_TCE "&Novo" is hidden.
class TFrmPesqPlanoContas : public forms::TFrmPesq
{
    Q_OBJECT
public:
    explicit TFrmPesqPlanoContas(QWidget *parent = nullptr);

    /// The table searched; set by the caller before showing, "CONPLA" when empty.
    QString Tabela;

    void BitBtn4Click(); ///< "&Novo": the new-account panel
    void BitBtn5Click(); ///< the panel's "OK"
    void BitBtn6Click(); ///< the panel's "Cancela"

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool isTce() const;
    forms::SearchStatement statement(int criterion, const QString &text) const;

    QFrame *Panel4 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
};

} // namespace registers

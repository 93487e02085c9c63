// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QDialog>

class QPlainTextEdit;
class TdmLog;

namespace db {
class Connection;
}

namespace yearend {

/// The list of the rows the register update could not copy: caption "Log de
/// Erros na Importação", centred, one memo `Memo1` with a vertical scroll bar.
class TFrmImportaErro : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmImportaErro(QWidget *parent = nullptr);
    QPlainTextEdit *Memo1 = nullptr;
};

/// The main window's "Atualizar Cadastros (Exercício Anterior)": the
/// question, the run of updateRegisters() under the wait window (tag 1, with
/// Cancelar), the rejected rows in TFrmImportaErro, and the final message.
/// The main window's navigation is off during the run. A failure outside a
/// row propagates (to the default error report) once both windows are closed
/// and everything was rolled back.
void AtuCad(db::Connection &current, db::Connection &previous, TdmLog &log, const QString &user, QWidget *mainWindow);

} // namespace yearend

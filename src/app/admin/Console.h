// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>
#include <QTextStream>

/// What patrimonio-admin says: what a clerk would read on the screen on
/// standard output, refusals and errors on standard error, with the exit
/// codes every command shares (0 done, 1 refused or failed, 2 usage).
namespace admin {

QTextStream &out();
QTextStream &err();

/// The text of --help.
QString helpText();

/// Says @p problem and the help on standard error; the usage's exit code (2).
int usage(const QString &problem);

/// Says @p text on standard error, its line breaks ('\r') as the console's;
/// the exit code of a refusal (1).
int refused(const QString &text);

/// Says that a run was cancelled (by SIGINT or SIGTERM) and wrote nothing;
/// the exit code 1.
int cancelled();

/// Says @p what of a run that failed and rolled back, then the reason
/// @p error in the program's words (the error translation, on the
/// console); the exit code 1.
int runFailed(const QString &what, const QString &error);

/// Says "Erro: " and @p why on standard error; the exit code of a failure (1).
int failed(const QString &why);

} // namespace admin

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QChar>
#include <QString>

class QWidget;
namespace db {
class ClientDataSet;
}

/// Small routines shared by many windows.

/// Adds @p ch in front (direction '-') or at the end ('+') of @p text until it
/// is @p n characters long; a longer text, or any other direction, leaves the
/// text unchanged.
QString pad(const QString &text, int n, QChar ch, QChar direction);

/// The integer in @p text written in decimal, left-padded with '0' to @p n
/// characters ("0012", 3 gives "012"). Throws AppError when @p text is not an
/// integer.
QString zeroPad(const QString &text, int n);

/// Check digits of a CPF given as its bare digits; characters after the 11th
/// are ignored. Throws AppError when the text is shorter or one of the first
/// 11 characters is not a digit (punctuation included).
bool cpfValido(const QString &cpf);
/// Check digits of a CNPJ given as its bare digits (the first 14 characters),
/// with the same errors as cpfValido().
bool cnpjValido(const QString &cnpj);

/// @p text with every @p ch replaced by @p replacement.
QString replaceChar(const QString &text, QChar ch, const QString &replacement);

/// Opens @p source when needed, goes to its first row, appends a row to
/// @p target and copies every source column into each target column of the
/// same name (compared without regard to case). The target row is left in
/// insert state for the caller to complete and post. An empty source gives an
/// empty new row.
void recordCopy(db::ClientDataSet &source, db::ClientDataSet &target);

/// Gives a window its system menu, minimise and maximise buttons.
void addBorderIcons(QWidget *window);

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/// Turns a database error text into the user's messages (caption "Erro",
/// error icon). The checks run in a fixed order on the text with a–z in upper
/// case, each on its own, so one text may give several messages: a check
/// constraint named VALOR_MENOR_ANULADO, a foreign key (FK_), a primary key or
/// unique index, a required value, the maintenance lock, which is looked
/// up in the year's database, and the closed year. When none of them showed a message, or the lock
/// lookup failed, "Ocorreram Problemas..." and the text are shown.
///
/// Returns false when the generic message was shown, true when the error was
/// recognised and told in its own words. Never throws.
bool trataErros(const QString &erro);

/// The clerk's message for a write the database refused because the fiscal
/// year is closed ("Exercício encerrado: ..." with who closed it and when);
/// nothing for any other error text.
std::optional<QString> closedYearMessage(const QString &erro);
/// The messages trataErros() shows for @p erro, in order, without showing
/// them (a list of rejected rows tells them beside each row). @p recognised:
/// whether the error was told in its own words.
QStringList errorMessages(const QString &erro, bool *recognised = nullptr);

/// Whether @p erro is a write refused by the maintenance lock.
bool isLockRefusal(const QString &erro);

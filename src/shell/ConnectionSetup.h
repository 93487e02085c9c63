// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>
#include <functional>

namespace db {
class Connection;
}

/// The set-ups that run before every connect of the module's connections.
/// They read Kedo.ini afresh, probe the database and set the connection's
/// parameters; what goes wrong is told to the user here and, where the
/// program cannot go on, termination is requested. The connect that follows
/// a failed set-up fails with the engine's own error.
namespace ConnectionSetup {

/// Conexao: the current fiscal year's main database.
void setUpMain(db::Connection &c);
/// ConexaoAnt: the previous fiscal year's main database.
void setUpPrevious(db::Connection &c);
/// ConFotos: the photo database, made sure of by @p create (it opens what is
/// there and whole and creates what is missing; AppError says what is wrong).
void setUpPhotos(db::Connection &c, const std::function<void(const QString &database)> &create);

/// Wires the three connections to their set-ups; ConexaoAnt only stays
/// connected while a dataset uses it.
void install(db::Connection &conexao, db::Connection &conexaoAnt, db::Connection &conFotos,
             std::function<void(const QString &database)> createPhotos);

/// Message texts shown by the set-ups.
QString missingDriverMessage();
QString missingDatabaseMessage();
} // namespace ConnectionSetup

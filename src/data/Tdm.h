// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "db/Connection.h"

/// The data module: the module's connections to the current year, the
/// previous year and the photos, and the start-up upgrade. It lives for the
/// whole run.
class Tdm
{
public:
    Tdm();
    ~Tdm();

    /// Connects the main database (running its set-up) and upgrades it.
    void start();

    db::Connection Conexao{QStringLiteral("Conexao")};
    db::Connection ConexaoAnt{QStringLiteral("ConexaoAnt")};
    db::Connection ConFotos{QStringLiteral("ConFotos")};
};

/// The one data module of the program (nullptr before it is created).
extern Tdm *dm;

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Tdm.h"

#include "ConnectionSetup.h"
#include "Schema.h"

Tdm *dm = nullptr;

Tdm::Tdm()
{
    ConnectionSetup::install(Conexao, ConexaoAnt, ConFotos, [this](const QString &database) {
        db::ConnectParams p = ConFotos.params();
        p.database = database;
        Schema::createPhotoDatabase(p);
    });
    dm = this;
}

Tdm::~Tdm()
{
    if (dm == this)
        dm = nullptr;
}

void Tdm::start()
{
    // the first use of the main connection runs its set-up
    Conexao.open();
    Schema::upgradeMovementIncorpa(Conexao);
}

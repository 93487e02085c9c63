// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "ScratchDatabase.h"

#include "db/Script.h"

using namespace Qt::StringLiterals;

// The user is set first because createAnother copies m_params. The result keeps SYSDBA and adds
// the new database's path in the temporary folder.
ScratchDatabase::ScratchDatabase(const QString &name)
{
    m_params.user = u"SYSDBA"_s;
    m_params = createAnother(name);
}

QString ScratchDatabase::folder() const
{
    return m_dir.path() + u'/';
}

db::ConnectParams ScratchDatabase::createAnother(const QString &name) const
{
    db::ConnectParams p = m_params;
    p.database = folder() + name;
    db::Connection::createDatabase(p);
    return p;
}

std::unique_ptr<db::Connection> ScratchDatabase::connect() const
{
    auto c = std::make_unique<db::Connection>(u"Rascunho"_s);
    c->params() = m_params;
    c->open();
    return c;
}

// Each call opens its own connection, which is released as soon as the script has run.
void ScratchDatabase::run(const QString &script) const
{
    db::runScript(*connect(), script);
}

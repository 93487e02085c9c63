// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Schema.h"

#include "AppError.h"
#include "KedoConfig.h"
#include "db/Services.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Script.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace Schema {

namespace {

/// Removes a database file that a failed creation left behind (local paths only).
void removeLocal(const QString &database)
{
    if (!database.contains(u':') || database.startsWith(u'/'))
        QFile::remove(database);
}

bool isLocal(const QString &database)
{
    return database.startsWith(u'/');
}

} // namespace

QString script(const QString &name, int year, int count)
{
    QFile f(QStringLiteral(":/sql/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Script interno não encontrado: ") + name);
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QStringLiteral("{{YEAR}}"), QString::number(year));
    text.replace(QStringLiteral("{{PREV}}"), QString::number(year - 1));
    text.replace(QStringLiteral("{{COUNT}}"), QString::number(count));
    return text;
}

bool upgradeMovementIncorpa(db::Connection &main)
{
    const QVariant found = main.scalar(QStringLiteral(
        "SELECT * FROM RDB$RELATION_FIELDS WHERE  RDB$RELATION_NAME='MOVBEM' AND RDB$FIELD_NAME='INCORPA' "));
    if (found.isValid())
        return false;
    main.execute(QStringLiteral("ALTER TABLE MOVBEM ADD INCORPA VARCHAR(1);"));
    return true;
}

namespace {

/// The statements of script @p name that start with @p prefix (case ignored).
QStringList statementsOf(const QString &name, const QString &prefix)
{
    QStringList found;
    for (const QString &s : db::splitScript(script(name)))
        if (s.startsWith(prefix, Qt::CaseInsensitive))
            found.append(s);
    return found;
}

} // namespace

bool upgradeLockRows(db::Connection &main)
{
    const auto tableExists = [&main] {
        return main.scalar(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PATR_TRAVA'")).isValid();
    };
    bool added = false;
    if (!tableExists()) {
        try {
            for (const QString &s : statementsOf(QStringLiteral("year_tables.sql"), QStringLiteral("CREATE TABLE PATR_TRAVA ")))
                main.execute(s);
            added = true;
        } catch (const db::DbError &) {
            if (!tableExists()) // not made by another start meanwhile: a real failure
                throw;
        }
    }
    static const QRegularExpression name(QStringLiteral("VALUES\s*\(\s*'([^']*)'"));
    for (const QString &s : statementsOf(QStringLiteral("year_tables.sql"), QStringLiteral("INSERT INTO PATR_TRAVA "))) {
        const QString row = name.match(s).captured(1);
        const auto rowExists = [&main, &row] {
            return main.scalar(QStringLiteral("SELECT 1 FROM PATR_TRAVA WHERE NOME = :NOME"), {{QStringLiteral("NOME"), row}})
                .isValid();
        };
        if (rowExists())
            continue;
        try {
            main.execute(s);
            added = true;
        } catch (const db::DbError &) {
            if (!rowExists()) // inserted by another start meanwhile, else a real failure
                throw;
        }
    }
    return added;
}

namespace {

QString collapsed(const QString &text)
{
    return text.simplified();
}

} // namespace

QStringList upgradedYearTriggers()
{
    return {QStringLiteral("TR_CADPAT_VATO2")};
}

bool upgradeYearTrigger(db::Connection &main, const QString &trigger)
{
    static const QRegularExpression body(QStringLiteral("\\bAS\\b"), QRegularExpression::CaseInsensitiveOption);
    QString statement;
    for (const QString &s : db::splitScript(script(QStringLiteral("year_rules.sql"))))
        if (s.startsWith(QStringLiteral("CREATE OR ALTER TRIGGER ") + trigger + u' ', Qt::CaseInsensitive))
            statement = s;
    if (statement.isEmpty())
        throw AppError(QStringLiteral("Regra não encontrada no script do ano: ") + trigger);
    const QString wanted = collapsed(statement.mid(statement.indexOf(body)));
    auto current = [&main, &trigger] {
        return collapsed(main.scalar(QStringLiteral("SELECT RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :NOME"),
                                     {{QStringLiteral("NOME"), trigger}})
                             .toString());
    };
    if (current() == wanted)
        return false;
    try {
        main.execute(statement);
    } catch (const db::DbError &) {
        // another start changed it at the same moment, or the table is busy: next start
        return false;
    }
    return current() == wanted;
}

void createYearDatabase(const db::ConnectParams &params, int year, const YearContent &content)
{
    if (isLocal(params.database) && QFileInfo::exists(params.database))
        throw AppError(QStringLiteral("O banco de dados já existe e não será substituído: ") + params.database);
    db::Connection::createDatabase(params);
    try {
        db::Connection c(QStringLiteral("NovoAno"));
        c.params() = params;
        c.open();
        db::runScript(c, script(QStringLiteral("year_tables.sql"), year));
        upgradeMovementIncorpa(c);
        db::runScript(c, script(QStringLiteral("year_rules.sql"), year));
        if (content.demo || content.assets > 0) {
            db::runScript(c, script(QStringLiteral("demo_seed.sql"), year), true);
            if (content.assets > 0)
                db::runScript(c, script(QStringLiteral("generate_assets.sql"), year, content.assets), true);
        } else {
            c.execute(QStringLiteral("INSERT INTO CADCLI (MEXER, BLOQBANCO) VALUES (:ANO, 'N')"), {{QStringLiteral("ANO"), year}});
            c.execute(QStringLiteral("INSERT INTO LOGO (MOSTRA) VALUES ('N')"));
        }
        c.close();
        db::Connection::setForcedWrites(params, true);
    } catch (...) {
        removeLocal(params.database);
        throw;
    }
}

void createPhotoDatabase(const db::ConnectParams &params)
{
    db::Connection::createDatabase(params);
    try {
        db::Connection c(QStringLiteral("NovasFotos"));
        c.params() = params;
        c.open();
        db::runScript(c, script(QStringLiteral("photos.sql")));
        c.close();
        db::Connection::setForcedWrites(params, true);
    } catch (...) {
        removeLocal(params.database);
        throw;
    }
}

void ensureServerAccount(const QString &host, const QString &clientLibrary)
{
    if (host.trimmed().isEmpty())
        return;
    const DbAccount account = DbAccount::read();
    db::Services security(host.trimmed(), QStringLiteral("SYSDBA"), DbAccount::sysdbaPassword(), clientLibrary);
    if (!security.users().contains(account.user, Qt::CaseInsensitive))
        security.addUser(account.user, account.password);
}

void applyServerSettings(const QString &host, const QString &path, const QString &clientLibrary)
{
    if (host.trimmed().isEmpty())
        return;
    const DbAccount account = DbAccount::read();
    try {
        db::Services config(host.trimmed(), account.user, account.password, clientLibrary);
        config.setForcedWrites(path, true);
        config.setDialect(path, 3);
    } catch (const db::DbError &) {
        // the database works without them; the service is closed
    }
}

} // namespace Schema

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Schema.h"

#include "AppError.h"
#include "KedoConfig.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Services.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Schema {

namespace {

const QString kAdmin = u"SYSDBA"_s;

QString quotedIdentifier(const QString &name)
{
    QString n = name;
    n.replace(u'"', u"\"\""_s);
    return u'"' + n + u'"';
}

/// Gives @p from the name @p to unless something already has it: renameat2
/// refuses to replace; on a file system without it a hard link does the same.
/// False when the name is taken.
bool publish(const QString &from, const QString &to)
{
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    int error = errno;
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
        if (::link(a.constData(), b.constData()) == 0) {
            ::unlink(a.constData());
            return true;
        }
        error = errno;
    }
    if (error == EEXIST)
        return false;
    throw AppError(u"Não foi possível dar o nome %1 ao banco de dados novo: %2"_s.arg(to, qt_error_string(error)));
}

/// On a server: every table, generator, procedure and exception of @p c's database to
/// the module's account (the administrator made and owns them).
void grantAll(db::Connection &c, const Location &where)
{
    if (where.local())
        return;
    const QString user = quotedIdentifier(DbAccount::read().user.toUpper());
    const struct
    {
        const char *select;
        const char *grant;
    } kinds[] = {
        {"SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND "
         "TRIM(RDB$RELATION_NAME) NOT IN ('LOG', 'LOG_SELO', 'USERS', 'TABLES', 'PATR_EXERCICIO')",
         "GRANT ALL ON %1 TO USER %2"},
        // what is only ever added to: the module's account can read and add, never change or remove
        {"SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND "
         "TRIM(RDB$RELATION_NAME) IN ('LOG', 'LOG_SELO', 'USERS', 'TABLES', 'PATR_EXERCICIO')",
         "GRANT SELECT, INSERT, REFERENCES ON %1 TO USER %2"},
        {"SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
         "GRANT USAGE ON GENERATOR %1 TO USER %2"},
        {"SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
         "GRANT EXECUTE ON PROCEDURE %1 TO USER %2"},
        {"SELECT TRIM(RDB$EXCEPTION_NAME) FROM RDB$EXCEPTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
         "GRANT USAGE ON EXCEPTION %1 TO USER %2"},
    };
    for (const auto &kind : kinds) {
        QStringList names;
        {
            db::Query q(c, QString::fromLatin1(kind.select));
            q.execute();
            while (q.next())
                names.append(q.value(0).toString());
            q.close();
        }
        for (const QString &name : names)
            c.execute(QString::fromLatin1(kind.grant).arg(quotedIdentifier(name), user));
    }
}

/// Forced writes on, as the administrator (the dialect is the creation's);
/// the database works without them, so a failure is ignored.
void serverSettings(const Location &where)
{
    try {
        db::Connection::setForcedWrites(where.adminParams(), true);
    } catch (const db::DbError &) { }
}

enum class State { Whole, Incomplete, Unopenable };

State inspect(const Location &where, const QString &wholeCheck)
{
    db::Connection c(u"Verifica"_s);
    c.params() = where.moduleParams();
    try {
        c.open();
    } catch (const db::DbError &) {
        return State::Unopenable;
    }
    return isWhole(c, wholeCheck) ? State::Whole : State::Incomplete;
}

/// Runs @p fill on the database @p params names, through a connection of its own.
void fillDatabase(const db::ConnectParams &params, const Fill &fill)
{
    db::Connection c(u"NovoBanco"_s);
    c.params() = params;
    c.open();
    fill(c);
    c.close();
}

bool createLocal(const Location &where, const Fill &fill)
{
    const QFileInfo target(where.file);
    if (target.exists() || target.isSymLink())
        return false;
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        throw AppError(u"A pasta %1 não existe."_s.arg(folder));
    // a name no other process uses: nobody else opens this file until it is renamed
    const QString temporary = u"%1/.%2.%3-%4.novo"_s.arg(folder, target.fileName())
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QRandomGenerator::system()->generate64(), 0, 16);
    db::ConnectParams params = where.moduleParams();
    params.database = temporary;
    db::Connection::createDatabase(params);
    try {
        fillDatabase(params, fill);
        db::Connection::setForcedWrites(params, true);
        if (!publish(temporary, where.file)) {
            QFile::remove(temporary); // another process made it first
            return false;
        }
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    return true;
}

/// Whether the administrator can open @p where within a few seconds (a
/// database another attachment has just created may not open at once).
bool opensSoon(const Location &where)
{
    const QDeadlineTimer deadline(3000);
    for (;;) {
        try {
            db::Connection c(u"Verifica"_s);
            c.params() = where.adminParams();
            c.open();
            return true;
        } catch (const db::DbError &) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(100);
        }
    }
}

bool createRemote(const Location &where, const Fill &fill, const QString &wholeCheck)
{
    ensureServerAccount(where.host, where.clientLibrary);
    const db::ConnectParams admin = where.adminParams();
    try {
        db::Connection::createDatabase(admin);
    } catch (const db::DbError &) {
        if (opensSoon(where))
            return false; // there already: the server refuses to create over it
        throw;
    }
    try {
        fillDatabase(admin, fill);
    } catch (...) {
        // Another process may have filled it first (it found it empty): then it is whole and stays.
        if (!wholeCheck.isEmpty() && inspect(where, wholeCheck) == State::Whole)
            return false;
        try {
            db::Connection::dropDatabase(admin);
        } catch (const db::DbError &) {
            // someone else holds it: it stays, and an empty one is filled by the next start
        }
        throw;
    }
    serverSettings(where);
    return true;
}

/// A database under its name is always whole (it is renamed there only when
/// complete), so a file there that does not open is damaged.
QString unopenable(const Location &where)
{
    if (!where.local())
        return u"O banco de dados %1 não pôde ser aberto no servidor %2."_s.arg(where.file, where.host);
    const QFileInfo fi(where.file);
    if (fi.isDir())
        return u"%1 é uma pasta, não um banco de dados."_s.arg(where.file);
    if (!fi.isReadable() || !fi.isWritable())
        return u"Sem permissão para abrir o arquivo %1."_s.arg(where.file);
    return u"O arquivo %1 está danificado ou não é um banco de dados."_s.arg(where.file);
}

/// The creation of @p where, its failure told in words.
bool create(const Location &where, const Fill &fill, const QString &wholeCheck)
{
    try {
        return createWhole(where, fill, wholeCheck);
    } catch (const db::DbError &) {
        throw AppError(u"Não foi possível criar o banco de dados %1."_s.arg(where.connectionString()));
    }
}

} // namespace

QString Location::connectionString() const
{
    return local() ? file : host + u':' + file;
}

db::ConnectParams Location::moduleParams() const
{
    const DbAccount account = DbAccount::read();
    db::ConnectParams p;
    p.database = connectionString();
    p.user = account.user;
    p.password = account.password;
    p.clientLibrary = clientLibrary;
    p.dialect = 3;
    return p;
}

db::ConnectParams Location::adminParams() const
{
    db::ConnectParams p = moduleParams();
    p.user = kAdmin;
    p.password = DbAccount::sysdbaPassword();
    return p;
}

bool createWhole(const Location &where, const Fill &fill, const QString &wholeCheck)
{
    return where.local() ? createLocal(where, fill) : createRemote(where, fill, wholeCheck);
}

bool isWhole(db::Connection &c, const QString &wholeCheck)
{
    return c.scalar(wholeCheck).isValid();
}

QString logWholeCheck()
{
    // the last object of its script: the script commits as a whole
    return u"SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'TBI_LOG_TABLES'"_s;
}

QString photoWholeCheck()
{
    return u"SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = 'PK_PATR_FOTOS'"_s;
}

/// Whether the unopenable file @p file may be one another workstation is
/// creating at this moment (the engine makes the file before it can be
/// opened): a regular file touched in the last few seconds, while @p patience
/// lasts. Waits a moment before saying so, so that the caller can simply look again.
static bool beingCreated(const QString &file, const QDeadlineTimer &patience)
{
    constexpr qint64 kCreationSeconds = 5;
    const QFileInfo info(file);
    if (patience.hasExpired() || info.isSymLink() || !info.isFile())
        return false;
    if (info.lastModified().secsTo(QDateTime::currentDateTime()) >= kCreationSeconds)
        return false;
    QThread::msleep(100);
    return true;
}

void ensureDatabase(const Location &where, const QStringList &scriptNames, const QString &wholeCheck)
{
    // the whole script and the grants in one transaction: others see all of it or nothing
    const Fill fill = [&](db::Connection &c) {
        db::TransactionGuard guard(c);
        for (const QString &name : scriptNames)
            db::runScript(c, script(name), true);
        grantAll(c, where);
        guard.commit();
    };
    const QDeadlineTimer patience(15000); // for a file another workstation is creating
    for (int round = 0; round < 3; ++round) {
        switch (inspect(where, wholeCheck)) {
        case State::Whole:
            return;
        case State::Unopenable:
            // never create over a file that is there: a damaged one is reported, not replaced
            if (where.local() && (QFileInfo::exists(where.file) || QFileInfo(where.file).isSymLink())) {
                if (beingCreated(where.file, patience)) {
                    --round; // another workstation's creation: look again in a moment
                    break;
                }
                throw AppError(unopenable(where));
            }
            create(where, fill, wholeCheck); // made here, or by another process a moment ago: look again
            break;
        case State::Incomplete:
            // created and not yet filled: the engine makes this fill wait for
            // one already running and then refuses it, so only one ever commits
            try {
                fillDatabase(where.local() ? where.moduleParams() : where.adminParams(), fill);
            } catch (const db::DbError &) {
                // filled by another process meanwhile, or it cannot be: look again
            }
            break;
        }
    }
    switch (inspect(where, wholeCheck)) {
    case State::Whole:
        return;
    case State::Incomplete:
        throw AppError(u"O banco de dados %1 está incompleto."_s.arg(where.connectionString()));
    case State::Unopenable:
        break;
    }
    throw AppError(unopenable(where));
}

QString script(const QString &name, int year, int count)
{
    QFile f(u":/sql/"_s + name);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(u"Script interno não encontrado: "_s + name);
    QString text = QString::fromUtf8(f.readAll());
    text.replace(u"{{YEAR}}"_s, QString::number(year));
    text.replace(u"{{PREV}}"_s, QString::number(year - 1));
    text.replace(u"{{COUNT}}"_s, QString::number(count));
    return text;
}

bool upgradeMovementIncorpa(db::Connection &main)
{
    const QVariant found = main.scalar(
        u"SELECT * FROM RDB$RELATION_FIELDS WHERE  RDB$RELATION_NAME='MOVBEM' AND RDB$FIELD_NAME='INCORPA' "_s);
    if (found.isValid())
        return false;
    main.execute(u"ALTER TABLE MOVBEM ADD INCORPA VARCHAR(1);"_s);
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

bool upgradeTables(db::Connection &main, const QStringList &tables)
{
    bool added = false;
    for (const QString &table : tables) {
        const auto exists = [&main, &table] {
            return main.scalar(u"SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NAME"_s, {{u"NAME"_s, table}})
                .isValid();
        };
        if (exists())
            continue;
        const QRegularExpression index(u"^CREATE\\s+INDEX\\s+\\S+\\s+ON\\s+"_s + QRegularExpression::escape(table)
                                           + u"\\s"_s,
                                       QRegularExpression::CaseInsensitiveOption);
        QStringList statements = statementsOf(u"year_tables.sql"_s, u"CREATE TABLE "_s + table + u' ');
        for (const QString &s : statementsOf(u"year_tables.sql"_s, u"CREATE INDEX "_s))
            if (index.match(s).hasMatch())
                statements.append(s);
        try {
            for (const QString &s : statements)
                main.execute(s);
            added = true;
        } catch (const db::DbError &) {
            if (!exists()) // not made by another start meanwhile: a real failure
                throw;
        }
    }
    return added;
}

bool upgradeLockRows(db::Connection &main)
{
    const auto tableExists = [&main] {
        return main.scalar(u"SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PATR_TRAVA'"_s).isValid();
    };
    bool added = false;
    if (!tableExists()) {
        try {
            for (const QString &s : statementsOf(u"year_tables.sql"_s, u"CREATE TABLE PATR_TRAVA "_s))
                main.execute(s);
            added = true;
        } catch (const db::DbError &) {
            if (!tableExists()) // not made by another start meanwhile: a real failure
                throw;
        }
    }
    static const QRegularExpression name(u"VALUES\\s*\\(\\s*'([^']*)'"_s);
    for (const QString &s : statementsOf(u"year_tables.sql"_s, u"INSERT INTO PATR_TRAVA "_s)) {
        const QString row = name.match(s).captured(1);
        const auto rowExists = [&main, &row] {
            return main.scalar(u"SELECT 1 FROM PATR_TRAVA WHERE NOME = :NOME"_s, {{u"NOME"_s, row}}).isValid();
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

bool upgradeInventoryTables(db::Connection &main)
{
    const auto whole = [&main] {
        return main.scalar(u"SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'TR_PATR_INV_CONTAGEM_ID'"_s)
            .isValid();
    };
    if (whole())
        return false;
    std::optional<db::DbError> last;
    for (const QString &s : db::splitScript(script(u"inventory.sql"_s))) {
        try {
            main.execute(s);
        } catch (const db::DbError &e) {
            last = e; // made before (a start killed halfway, another start): told below if still not whole
        }
    }
    if (!whole() && last)
        throw *last;
    return true;
}

namespace {

QString collapsed(const QString &text)
{
    return text.simplified();
}

} // namespace

QStringList upgradedYearTriggers()
{
    return {u"TR_CADPAT_VATO2"_s};
}

QStringList upgradedLogTriggers()
{
    return {u"TBI_LOG_USERS"_s, u"TBI_LOG_TABLES"_s};
}

bool upgradeYearTrigger(db::Connection &main, const QString &trigger)
{
    return upgradeTrigger(main, u"year_rules.sql"_s, trigger);
}

bool upgradeTrigger(db::Connection &main, const QString &scriptName, const QString &trigger)
{
    static const QRegularExpression body(u"\\bAS\\b"_s, QRegularExpression::CaseInsensitiveOption);
    QString statement;
    for (const QString &s : db::splitScript(script(scriptName)))
        if (s.startsWith(u"CREATE OR ALTER TRIGGER "_s + trigger + u' ', Qt::CaseInsensitive))
            statement = s;
    if (statement.isEmpty())
        throw AppError(u"Regra não encontrada no script "_s + scriptName + u": "_s + trigger);
    const QString wanted = collapsed(statement.mid(statement.indexOf(body)));
    auto current = [&main, &trigger] {
        return collapsed(main.scalar(u"SELECT RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :NOME"_s,
                                     {{u"NOME"_s, trigger}})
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

void createYearDatabase(const Location &where, int year, const YearContent &content)
{
    const Fill fill = [&](db::Connection &c) {
        db::runScript(c, script(u"year_tables.sql"_s, year));
        upgradeMovementIncorpa(c);
        db::runScript(c, script(u"year_rules.sql"_s, year));
        db::runScript(c, script(u"inventory.sql"_s, year));
        db::runScript(c, script(u"year_closure.sql"_s, year));
        if (content.demo || content.assets > 0) {
            db::runScript(c, script(u"demo_seed.sql"_s, year), true);
            if (content.assets > 0)
                db::runScript(c, script(u"generate_assets.sql"_s, year, content.assets), true);
            if (content.previousYear)
                db::runScript(c, script(u"demo_previous.sql"_s, year));
        } else {
            c.execute(u"INSERT INTO CADCLI (MEXER, BLOQBANCO) VALUES (:ANO, 'N')"_s, {{u"ANO"_s, year}});
            c.execute(u"INSERT INTO LOGO (MOSTRA) VALUES ('N')"_s);
        }
        grantAll(c, where);
    };
    if (!createWhole(where, fill))
        throw AppError(u"O banco de dados já existe e não será substituído: "_s + where.connectionString());
}

void createYearDatabase(const db::ConnectParams &params, int year, const YearContent &content)
{
    createYearDatabase(Location{QString(), params.database, params.clientLibrary}, year, content);
}

void createPhotoDatabase(const db::ConnectParams &params)
{
    const Location where{QString(), params.database, params.clientLibrary};
    const bool made = createWhole(where, [](db::Connection &c) { db::runScript(c, script(u"photos.sql"_s), true); });
    if (!made)
        throw AppError(u"O banco de dados já existe e não será substituído: "_s + params.database);
}

void ensureServerAccount(const QString &host, const QString &clientLibrary)
{
    if (host.trimmed().isEmpty())
        return;
    const DbAccount account = DbAccount::read();
    db::Services security(host.trimmed(), kAdmin, DbAccount::sysdbaPassword(), clientLibrary);
    if (!security.users().contains(account.user, Qt::CaseInsensitive))
        security.addUser(account.user, account.password);
}

} // namespace Schema

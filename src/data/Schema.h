// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "db/Connection.h"

#include <QString>
#include <QStringList>

#include <functional>

/// The databases the program creates, from its own scripts.
namespace Schema {

/// A script of the program (":/sql/NAME"), with {{YEAR}}, {{PREV}} and
/// {{COUNT}} replaced by the given integers.
QString script(const QString &name, int year = 0, int count = 0);

/// What a new year database is filled with.
struct YearContent
{
    bool demo = false; ///< the demo municipality's registers
    int assets = 0;    ///< generated assets (with movements); needs demo registers
    /// The demo's previous year: rows the current year lacks and assets that differ (demo_previous.sql).
    bool previousYear = false;
};

/// Where a database of the program lives.
struct Location
{
    QString host;          ///< the server (Servidor, trimmed); empty: the workstation's own engine
    QString file;          ///< the file as the engine that holds it names it
    QString clientLibrary; ///< empty: the system's default client library

    bool local() const { return host.isEmpty(); }
    /// "file", or "host:file" through a server.
    QString connectionString() const;
    /// The module's account (a setting) on this database.
    db::ConnectParams moduleParams() const;
    /// The server's administrator account (SYSDBA and its password setting).
    db::ConnectParams adminParams() const;
};

/// Fills a new, empty database (tables, keys, triggers, rows).
using Fill = std::function<void(db::Connection &)>;

/// Creates the database at @p where whole and exclusively, or leaves what is
/// there alone. Returns false, touching nothing, when a database already has
/// the name (another process may have made it a moment ago).
///
/// On the workstation's own engine the database is made and filled under a
/// name of its own in the same folder, and only when complete it is renamed
/// to its name, refusing to replace anything; so a database under its name is
/// always whole, and a failure removes only the file this call made.
///
/// Through a server the files are the server's: the database is created
/// there by the administrator account (the server refuses an existing file),
/// filled by it, every table, generator and procedure is granted to the
/// module's account, and forced writes are switched on. A failed fill drops
/// the new database (the server refuses that while anyone else holds it),
/// unless it is whole by @p wholeCheck: another process filled it first.
bool createWhole(const Location &where, const Fill &fill, const QString &wholeCheck = {});

/// The log and photo databases: opens the database at @p where and, when it
/// is missing, creates it from the script @p scriptName (run whole in one
/// transaction). A database is whole when @p wholeCheck (a select) returns a
/// row. Several processes may do this at once: one makes it, the others wait
/// for it and open it. An empty database (a creator killed between its
/// creation and its fill, through a server) is filled in one transaction;
/// the engine makes a second filler wait for the first and then refuses it.
/// Throws AppError with a text that says what is wrong and where (a damaged
/// or unreadable file, a missing folder, an incomplete database).
void ensureDatabase(const Location &where, const QStringList &scriptNames, const QString &wholeCheck);

/// Whether @p c's database is whole by @p wholeCheck.
bool isWhole(db::Connection &c, const QString &wholeCheck);

/// What ensureDatabase checks for the log and photo databases.
QString logWholeCheck();
QString photoWholeCheck();

/// Creates the year's main database at @p where (refusing an existing file,
/// with a message that says so), with every table, key, generator, trigger
/// and procedure. Nothing half-made remains.
void createYearDatabase(const Location &where, int year, const YearContent &content);
/// The same on the workstation's engine at @p params.database.
void createYearDatabase(const db::ConnectParams &params, int year, const YearContent &content);

/// Adds MOVBEM.INCORPA to a database that lacks it; true when it was added.
bool upgradeMovementIncorpa(db::Connection &main);

/// Adds the module's lock table PATR_TRAVA and its rows (the statements of
/// the year tables script) to a database that lacks them; true when anything
/// was added. Two workstations starting at once may both try: the one that
/// loses finds the table or row made by the other.
bool upgradeLockRows(db::Connection &main);

/// Creates the tables @p tables of the year tables script (with the indices
/// the script makes on them) in a database that lacks them; true when any was
/// made. Two workstations starting at once may both try: the one that loses
/// finds the table made by the other.
bool upgradeTables(db::Connection &main, const QStringList &tables);

/// Brings the year rule @p trigger of a database made by an older version to
/// the text of the year rules script (CREATE OR ALTER); true when it changed.
/// A database another workstation keeps busy may refuse the change: it stays
/// as it is (false) and the next start tries again.
bool upgradeYearTrigger(db::Connection &main, const QString &trigger);
/// The year triggers whose text changed since databases were first made.
QStringList upgradedYearTriggers();
/// The same for trigger @p trigger of script @p scriptName, over the
/// database @p main made from it.
bool upgradeTrigger(db::Connection &main, const QString &scriptName, const QString &trigger);
/// The log database's triggers whose text changed since databases were first made.
QStringList upgradedLogTriggers();

/// Adds the inventory campaign tables (script inventory.sql) to a database
/// that lacks them; true when anything was added. A start killed halfway or
/// two starts at once leave some objects made: the statements whose object
/// is already there are passed over, and the script is whole when its last
/// object (the count trigger) exists.
bool upgradeInventoryTables(db::Connection &main);

/// Creates the photo database (table PATR_FOTOS and its key) at the local
/// file @p params.database.
void createPhotoDatabase(const db::ConnectParams &params);

/// On a server (@p host not empty): creates the module's account when the
/// server lacks it, logged in as the server administrator (a setting). The
/// embedded engine has no server users: nothing to do.
void ensureServerAccount(const QString &host, const QString &clientLibrary);

} // namespace Schema

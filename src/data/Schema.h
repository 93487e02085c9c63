// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
struct ConnectParams;
} // namespace db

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
};

/// Creates the year's main database at @p params.database (refusing an
/// existing file), with every table, key, generator, trigger and procedure.
/// On any failure the new file is removed: nothing half-made remains.
void createYearDatabase(const db::ConnectParams &params, int year, const YearContent &content);

/// Adds MOVBEM.INCORPA to a database that lacks it; true when it was added.
bool upgradeMovementIncorpa(db::Connection &main);

/// Adds the module's lock table PATR_TRAVA and its rows (the statements of
/// the year tables script) to a database that lacks them; true when anything
/// was added. Two workstations starting at once may both try: the one that
/// loses finds the table or row made by the other.
bool upgradeLockRows(db::Connection &main);

/// Brings the year rule @p trigger of a database made by an older version to
/// the text of the year rules script (CREATE OR ALTER); true when it changed.
/// A database another workstation keeps busy may refuse the change: it stays
/// as it is (false) and the next start tries again.
bool upgradeYearTrigger(db::Connection &main, const QString &trigger);
/// The year triggers whose text changed since databases were first made.
QStringList upgradedYearTriggers();

/// Creates the photo database (table PATR_FOTOS and its key).
void createPhotoDatabase(const db::ConnectParams &params);

/// On a server (@p host not empty): creates the module's account when the
/// server lacks it, logged in as the server administrator (a setting). The
/// embedded engine has no server users: nothing to do.
void ensureServerAccount(const QString &host, const QString &clientLibrary);
/// On a server: forced writes on and dialect 3 for @p path (the file as the
/// server sees it). Conveniences: a failure only closes the service.
void applyServerSettings(const QString &host, const QString &path, const QString &clientLibrary);

} // namespace Schema

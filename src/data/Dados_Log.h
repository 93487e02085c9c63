// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "LogSeal.h"
#include "SessionLog.h"
#include "db/Connection.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class Query;
class RowUpdate;
} // namespace db

/// Action codes of the log; column ACAO holds their words (logActionWord).
enum LogAction : int {
    acIncluiu = 0,
    acAlterou = 1,
    acExcluiu = 2,
    acExecutou = 3,
    acEntrou = 4,
    acSaiu = 5,
    acSql = 6,
    acErro = 7,
    acMsg = 8,
};

/// "INCLUIU", "ALTEROU", ... for codes 0 to 8; AppError for any other code.
QString logActionWord(int code);

/// The audit-log data module: the connection BDLog to the year's SYSTEM.DAT
/// and the two writers, a change entry per written row and a message.
///
/// Every entry is sealed in the log's hash chain (LogSeal.h) in the
/// transaction that writes it.
///
/// Entries commit by themselves. To make the entries of a unit of work commit
/// or roll back with its data, the caller brackets it with
/// BDLog.startTransaction() and BDLog.commit() / BDLog.rollback(); every entry
/// written meanwhile runs in that transaction.
///
/// Until prepare() has succeeded the writers do nothing.
class TdmLog : public SessionLog
{
public:
    TdmLog();
    ~TdmLog() override;
    TdmLog(const TdmLog &) = delete;
    TdmLog &operator=(const TdmLog &) = delete;

    /// Writes Servidor, Caminho and DLL of section SYSTEM of system.ini and
    /// connects BDLog, creating the log database (and, on a server, its
    /// user) when it is missing. Several workstations may do it at once: one
    /// makes it whole, the others open what it made. A file that is there and
    /// does not open is never replaced. False when it neither opens nor can
    /// be made; problem() then says why and where.
    bool prepare(const QString &servidor, const QString &folder, const QString &dll) override;
    QString problem() const override { return m_problem; }
    /// Primary keys of the logged tables are looked up in @p main.
    void useForKeyLookups(db::Connection &main) override;
    /// One entry with the action word of @p action and no table.
    void message(const QString &user, const QString &text, int action) override;
    /// One entry for a row the data module has written to @p tableName.
    void changeLog(const QString &user, const QString &tableName, const db::RowUpdate &row);

    /// The text changeLog() stores for @p row.
    QString changeText(const QString &tableName, const db::RowUpdate &row);
    bool isPrepared() const { return m_prepared; }

    db::Connection BDLog{QStringLiteral("BDLog")};

private:
    void setUpConnection(db::Connection &c);
    void insert(const QString &user, int action, const QString &table, const QString &text);
    const QStringList &keyColumns(const QString &table);

    bool m_prepared = false;
    bool m_sealed = false;       ///< the log database has the seal's chain
    bool m_sealAtCommit = false; ///< the explicit transaction seals its entries before it commits
    LogSeal::Sealer m_sealer;
    QString m_problem;
    std::unique_ptr<db::Query> m_insert;
    db::Connection *m_keyConnection = nullptr;
    QHash<QString, QStringList> m_keys; ///< key columns per table name, looked up once
};

/// The columns of the primary key of @p table (its name in upper case) in
/// their position order, looked up in the catalogue of @p c; empty when the
/// table has none.
QStringList primaryKeyColumns(db::Connection &c, const QString &table);

/// How the log writes a binary value (a picture, any non-text blob).
QString binaryText(qsizetype bytes);

/// The log database of the last preparation (system.ini), as the engine
/// that holds it names it; empty when the log was never prepared.
QString lastLogDatabaseFile();

/// The one audit-log data module of the program (nullptr before it is created).
extern TdmLog *dmLog;

/// The writers the rest of the program calls: they do nothing while dmLog
/// does not exist or is not prepared; an error of the insert propagates.
void logMessage(const QString &user, const QString &text, int action);
void logChange(const QString &user, const QString &tableName, const db::RowUpdate &row);

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Dados_Log.h"

#include "AppError.h"
#include "KedoConfig.h"
#include "LogSeal.h"
#include "Schema.h"
#include "Session.h"
#include "db/ClientDataSet.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Script.h"
#include "text/IniFile.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

// The constructor sets this pointer, and the destructor clears it only while it still points to
// that same instance.
TdmLog *dmLog = nullptr;

namespace {

// This statement is prepared once per preparation and re-prepared in insert after a reconnection.
const QString kInsert = u"INSERT INTO LOG (USUARIO, ACAO, TABELA, LOG) \r\nVALUES (:USUARIO, :ACAO, :TABELA, :LOG)"_s;

// These are the Firebird system tables. The query gives one row per primary-key column of :TABELA,
// with its position and type, but in no set order.
const QString kKeyLookup =
    u"SELECT C.RDB$RELATION_NAME AS TABELA, I.RDB$FIELD_NAME AS CAMPO,\r\n"
    "       I.RDB$FIELD_POSITION AS POSICAO, F.RDB$FIELD_TYPE AS TIPO,\r\n"
    "       T.RDB$TYPE_NAME AS TIPO_NOME, F.RDB$FIELD_LENGTH AS TAMANHO\r\n"
    "FROM RDB$INDEX_SEGMENTS I\r\n"
    "INNER JOIN RDB$RELATION_CONSTRAINTS C ON C.RDB$INDEX_NAME=I.RDB$INDEX_NAME AND\r\n"
    "           C.RDB$RELATION_NAME= :TABELA AND C.RDB$CONSTRAINT_TYPE='PRIMARY KEY'\r\n"
    "LEFT JOIN RDB$RELATION_FIELDS R ON R.RDB$RELATION_NAME=C.RDB$RELATION_NAME AND\r\n"
    "           R.RDB$FIELD_NAME=I.RDB$FIELD_NAME\r\n"
    "LEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME=R.RDB$FIELD_SOURCE\r\n"
    "LEFT JOIN RDB$TYPES T ON T.RDB$TYPE=F.RDB$FIELD_TYPE AND T.RDB$FIELD_NAME='RDB$FIELD_TYPE'"_s;

const QString kSection = u"SYSTEM"_s;
const QString kBlank = u"Em branco"_s;
const QString kLineBreak = u"\r\n"_s;

/// Where the log database lives: section SYSTEM of system.ini.
struct LogLocation
{
    QString servidor; ///< trimmed; empty for the embedded engine
    QString caminho;
    QString dll;

    static QString iniPath() { return Session::programFile(u"system.ini"_s); }

    // The values are read from system.ini at each call, so a change written by prepare applies to
    // the next connection. For example, Servidor "host" and Caminho "/data/" give the connection
    // string "host:/data/SYSTEM.DAT". The folder is joined to the file name directly.
    static LogLocation read()
    {
        const IniFile ini(iniPath());
        return {ini.value(kSection, u"Servidor"_s).trimmed(), ini.value(kSection, u"Caminho"_s),
                ini.value(kSection, u"DLL"_s)};
    }

    /// The file as the engine that holds it names it.
    QString file() const { return caminho + u"SYSTEM.DAT"_s; }
    /// The connection string.
    QString database() const { return servidor.isEmpty() ? file() : servidor + u':' + file(); }
};

bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

/// Absent, null or empty text: what the log calls "Em branco".
bool isBlank(const QVariant &v)
{
    // Only empty text counts as blank. A zero or false value is still written.
    return isNullValue(v) || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// Blank values come out as "Em branco" whatever the type. For example, a Decimal 1234.5 gives
// "1234.50". A date, time or timestamp that does not convert falls back to the value's own text.
QString formatValue(db::FieldType type, const QVariant &v)
{
    if (isBlank(v))
        return kBlank;
    switch (type) {
    case db::FieldType::Integer:
        return QString::number(v.toLongLong());
    case db::FieldType::Float:
    case db::FieldType::Decimal: {
        // format "0.00": "." for decimals and no grouping, whatever the program's own separators
        return QString::number(v.toDouble(), 'f', 2);
    }
    case db::FieldType::Date: {
        const QDate d = v.toDate();
        return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : v.toString();
    }
    case db::FieldType::Time: {
        const QTime t = v.toTime();
        return t.isValid() ? t.toString(u"HH:mm:ss"_s) : v.toString();
    }
    case db::FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? dt.toString(u"dd/MM/yyyy HH:mm:ss"_s) : v.toString();
    }
    case db::FieldType::Boolean:
        return v.toBool() ? u"True"_s : u"False"_s;
    case db::FieldType::Blob:
        // a picture or other binary content is not text: the log says what it is
        return binaryText(v.toByteArray().size());
    case db::FieldType::String:
    case db::FieldType::Memo:
        break;
    }
    return v.toString();
}

/// Column @p i of @p values as the log writes it; a column the row lacks is blank.
QString valueText(const db::RowUpdate &row, int i, const QVariantList &values)
{
    // An index outside the row's fields, or a row with no fields, gives the blank text instead of
    // reading out of range.
    if (i < 0 || !row.fields || static_cast<size_t>(i) >= row.fields->size())
        return kBlank;
    return formatValue((*row.fields)[static_cast<size_t>(i)].type, values.value(i));
}

// The "Old PK" part appears for changes and deletions. The "New PK" part appears only when the
// first key column changed to a non-null value. For a key NATUR, CHAPA where only CHAPA changed,
// no new key is written. An insertion starts the line directly with " -> New PK:".
QString keyLine(const QStringList &keys, const db::RowUpdate &row)
{
    QString line;
    if (row.kind != db::ChangeKind::Inserted) {
        line = u"Old PK:"_s;
        for (const QString &key : keys)
            line += u' ' + key + u'=' + valueText(row, row.indexOf(key), row.oldValues);
    }
    if (row.kind != db::ChangeKind::Deleted) {
        const int first = row.indexOf(keys.first());
        if (row.isChanged(first) && !isNullValue(row.newValues.value(first))) {
            line += u" -> New PK:"_s;
            for (const QString &key : keys) {
                // an unchanged key column has no new value
                const int i = row.indexOf(key);
                line += u' ' + key + u'=' + (row.isChanged(i) ? valueText(row, i, row.newValues) : kBlank);
            }
        }
    }
    return line;
}

// A deletion, or any value outside the switch, falls through to the deletion header.
QString header(db::ChangeKind kind)
{
    switch (kind) {
    case db::ChangeKind::Inserted:
        return u"---[ Registro Incluído ]---"_s;
    case db::ChangeKind::Modified:
        return u"---[ Campo(s) Alterado(s) ]---"_s;
    case db::ChangeKind::Deleted:
        break;
    }
    return u"---[ Registro Excluído ]---"_s;
}

// As in header, deletion is the fallback action.
int actionOf(db::ChangeKind kind)
{
    switch (kind) {
    case db::ChangeKind::Inserted:
        return acIncluiu;
    case db::ChangeKind::Modified:
        return acAlterou;
    case db::ChangeKind::Deleted:
        break;
    }
    return acExcluiu;
}

// Insertions list the changed columns that are not blank. Deletions list every old value that is
// not blank. Changes list each changed column with its old and new text, and "Apagou" when the new
// value is blank.
void columnLines(const db::RowUpdate &row, QStringList &lines)
{
    const int count = row.fields ? static_cast<int>(row.fields->size()) : 0;
    for (int i = 0; i < count; ++i) {
        const QString &name = (*row.fields)[static_cast<size_t>(i)].name;
        switch (row.kind) {
        case db::ChangeKind::Inserted:
            if (row.isChanged(i) && !isBlank(row.newValues.value(i)))
                lines << name + u'=' + valueText(row, i, row.newValues);
            break;
        case db::ChangeKind::Deleted:
            if (!isBlank(row.oldValues.value(i)))
                lines << name + u'=' + valueText(row, i, row.oldValues);
            break;
        case db::ChangeKind::Modified:
            if (row.isChanged(i)) {
                const QString newText =
                    isBlank(row.newValues.value(i)) ? u"Apagou"_s : valueText(row, i, row.newValues);
                lines << name + u" -> Old="_s + valueText(row, i, row.oldValues) + u" -> New="_s + newText;
            }
            break;
        }
    }
}

} // namespace

// The action codes index this table, so they must stay in its order. A code outside 0 to 8 throws
// instead of writing an unknown action.
QString logActionWord(int code)
{
    static const std::array<QString, 9> words{u"INCLUIU"_s, u"ALTEROU"_s, u"EXCLUIU"_s, u"EXECUTOU"_s, u"ENTROU"_s,
                                              u"SAIU"_s,    u"SQL"_s,     u"ERRO"_s,    u"MSG"_s};
    if (code < 0 || code >= static_cast<int>(words.size()))
        throw AppError(u"Código de ação do LOG inválido: %1"_s.arg(code));
    return words[static_cast<size_t>(code)];
}

// Column names are trimmed because the system tables keep them padded. The stable sort keeps rows
// that share a position in the order they were read.
QStringList primaryKeyColumns(db::Connection &c, const QString &table)
{
    // the lookup has no order of its own: the key's columns go in their position order
    QList<QPair<int, QString>> columns;
    db::Query q(c, kKeyLookup);
    q.bind(u"TABELA"_s, table);
    q.execute();
    while (q.next())
        columns.append({q.value(u"POSICAO"_s).toInt(), q.value(u"CAMPO"_s).toString().trimmed()});
    std::stable_sort(columns.begin(), columns.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList names;
    for (const auto &column : columns)
        names.append(column.second);
    return names;
}

QString binaryText(qsizetype bytes)
{
    return u"(binário, %1 bytes)"_s.arg(bytes);
}

// Without a folder in system.ini there is no file to name, so the result is empty.
QString lastLogDatabaseFile()
{
    const LogLocation where = LogLocation::read();
    return where.caminho.isEmpty() ? QString() : where.file();
}

// Because the hook runs before every connection, each connection reads system.ini again.
TdmLog::TdmLog()
{
    BDLog.setBeforeConnect([this](db::Connection &c) { setUpConnection(c); });
    dmLog = this;
}

// The prepared statement is released before the connection closes. Errors from closing are
// dropped, so the destructor never throws.
TdmLog::~TdmLog()
{
    if (dmLog == this)
        dmLog = nullptr;
    m_insert.reset();
    try {
        BDLog.close();
    } catch (...) { }
}

// The role is cleared and dialect 3 is set on every connection, whatever was set before.
void TdmLog::setUpConnection(db::Connection &c)
{
    const LogLocation where = LogLocation::read();
    const DbAccount account = DbAccount::read();
    c.params().database = where.database();
    c.params().user = account.user;
    c.params().password = account.password;
    c.params().role.clear();
    c.params().dialect = 3;
    c.params().clientLibrary = clientLibraryFor(where.dll);
}

// The location is saved to system.ini first, so the connection opened afterwards uses the new
// values. Any failure leaves the log unprepared, with the reason in m_problem.
bool TdmLog::prepare(const QString &servidor, const QString &folder, const QString &dll)
{
    m_prepared = false;
    m_problem.clear();
    m_insert.reset();
    try {
        IniFile ini(LogLocation::iniPath());
        ini.setValue(kSection, u"Servidor"_s, servidor);
        ini.setValue(kSection, u"Caminho"_s, folder);
        ini.setValue(kSection, u"DLL"_s, dll);
        QString error;
        // A save error becomes an AppError, so its own text becomes the reported problem.
        if (!ini.save(&error))
            throw AppError(error);

        BDLog.close(); // a new preparation opens the database system.ini now names
        bool whole = false;
        // A database that cannot be opened is treated like an incomplete one, which sends it to
        // the creation path below.
        try {
            BDLog.open();
            whole = Schema::isWhole(BDLog, Schema::logWholeCheck());
        } catch (const db::DbError &) { }
        if (!whole) {
            // missing (or being made by another workstation): made whole, or waited for
            BDLog.close();
            const LogLocation where = LogLocation::read();
            Schema::ensureDatabase({where.servidor, where.file(), clientLibraryFor(where.dll)},
                                   {u"log_database.sql"_s, u"log_seal.sql"_s}, Schema::logWholeCheck());
            BDLog.open();
        }
        for (const QString &trigger : Schema::upgradedLogTriggers())
            Schema::upgradeTrigger(BDLog, u"log_database.sql"_s, trigger);
        LogSeal::upgrade(BDLog); // a log made before the seal: sealed from its next entry on
        m_sealed = LogSeal::isSealed(BDLog);
        // The sealer is attached only to a sealed log. insert attaches it again after a
        // reconnection.
        if (m_sealed)
            m_sealer.attached(BDLog);
        m_insert = std::make_unique<db::Query>(BDLog, kInsert);
        m_prepared = true;
        return true;
    } catch (const AppError &e) {
        m_problem = e.text();
    } catch (const std::exception &) {
        m_problem = u"O banco de dados de log %1 não pôde ser aberto."_s.arg(LogLocation::read().database());
    }
    m_insert.reset();
    try {
        BDLog.close();
    } catch (...) { }
    return false;
}

// The key cache is cleared because the key columns come from this connection's tables.
void TdmLog::useForKeyLookups(db::Connection &main)
{
    m_keyConnection = &main;
    m_keys.clear();
}

const QStringList &TdmLog::keyColumns(const QString &table)
{
    const auto found = m_keys.constFind(table);
    if (found != m_keys.constEnd())
        return *found;
    if (!m_keyConnection)
        throw AppError(u"A consulta de chaves do LOG não tem conexão."_s);
    // The result is cached even when empty, so a table with no primary key is not looked up again.
    return *m_keys.insert(table, primaryKeyColumns(*m_keyConnection, table));
}

QString TdmLog::changeText(const QString &tableName, const db::RowUpdate &row)
{
    // The table name is upper-cased to match the names the system tables keep.
    const QStringList &keys = keyColumns(tableName.toUpper());
    QStringList lines;
    // With no key columns, an error line takes the place of the key line. The column lines below
    // are still written.
    lines << (keys.isEmpty() ? u"Tabela não existe... Erro no processo de LOG"_s : keyLine(keys, row));
    lines << QString() << header(row.kind) << QString();
    columnLines(row, lines);
    return lines.join(kLineBreak);
}

void TdmLog::insert(const QString &user, int action, const QString &table, const QString &text)
{
    const QString word = logActionWord(action);
    // An unprepared statement means the connection was re-established. The seal state is attached
    // again together with the statement.
    if (!m_insert->isPrepared()) { // BDLog was reconnected
        m_insert->prepare(kInsert);
        if (m_sealed)
            m_sealer.attached(BDLog);
    }
    LogSeal::Entry entry;
    // A null user is stored as empty text. An empty table name is stored as NULL.
    entry.usuario = user.isNull() ? u""_s : user;
    entry.acao = word;
    entry.tabela = table.isEmpty() ? QVariant() : QVariant(table);
    entry.log = text;
    m_insert->bind(u"USUARIO"_s, entry.usuario);
    m_insert->bind(u"ACAO"_s, entry.acao);
    m_insert->bind(u"TABELA"_s, entry.tabela);
    m_insert->bind(u"LOG"_s, entry.log);
    // An unsealed log writes the entry alone, with no seal bookkeeping.
    if (!m_sealed) {
        m_insert->execute();
        m_insert->close();
        return;
    }
    // Inside a transaction, entries pile up in the sealer. The seal runs once, just before commit.
    if (BDLog.inTransaction()) {
        // sealed when the caller's unit of work commits: the chain is locked only for that moment
        m_insert->execute();
        m_insert->close();
        m_sealer.written(std::move(entry));
        // The commit and end hooks are registered only once per transaction. They are registered
        // again when the next transaction starts.
        if (!m_sealAtCommit) {
            m_sealAtCommit = true;
            BDLog.onBeforeCommit([this] { m_sealer.seal(BDLog); });
            BDLog.onTransactionEnd([this](bool) {
                m_sealAtCommit = false;
                m_sealer.forget();
            });
        }
        return;
    }
    // Outside a transaction, the entry and its seal commit together in their own transaction.
    try {
        db::TransactionGuard guard(BDLog);
        m_insert->execute();
        m_insert->close();
        m_sealer.written(std::move(entry));
        m_sealer.seal(BDLog);
        guard.commit();
    } catch (...) {
        m_sealer.forget();
        throw;
    }
}

void TdmLog::message(const QString &user, const QString &text, int action)
{
    // Before a successful prepare, messages are dropped silently.
    if (!m_prepared)
        return;
    insert(user, action, QString(), text);
}

void TdmLog::changeLog(const QString &user, const QString &tableName, const db::RowUpdate &row)
{
    // A change with no prepared log is dropped, just as a message is.
    if (!m_prepared)
        return;
    insert(user, actionOf(row.kind), tableName.toUpper(), changeText(tableName, row));
}

// With no log data module, the message is dropped.
void logMessage(const QString &user, const QString &text, int action)
{
    if (dmLog)
        dmLog->message(user, text, action);
}

void logChange(const QString &user, const QString &tableName, const db::RowUpdate &row)
{
    if (dmLog)
        dmLog->changeLog(user, tableName, row);
}

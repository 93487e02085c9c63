// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Dados_Log.h"

#include "AppError.h"
#include "KedoConfig.h"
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

TdmLog *dmLog = nullptr;

namespace {

const QString kInsert = QStringLiteral("INSERT INTO LOG (USUARIO, ACAO, TABELA, LOG) \r\nVALUES (:USUARIO, :ACAO, :TABELA, :LOG)");

const QString kKeyLookup = QStringLiteral(
    "SELECT C.RDB$RELATION_NAME AS TABELA, I.RDB$FIELD_NAME AS CAMPO,\r\n"
    "       I.RDB$FIELD_POSITION AS POSICAO, F.RDB$FIELD_TYPE AS TIPO,\r\n"
    "       T.RDB$TYPE_NAME AS TIPO_NOME, F.RDB$FIELD_LENGTH AS TAMANHO\r\n"
    "FROM RDB$INDEX_SEGMENTS I\r\n"
    "INNER JOIN RDB$RELATION_CONSTRAINTS C ON C.RDB$INDEX_NAME=I.RDB$INDEX_NAME AND\r\n"
    "           C.RDB$RELATION_NAME= :TABELA AND C.RDB$CONSTRAINT_TYPE='PRIMARY KEY'\r\n"
    "LEFT JOIN RDB$RELATION_FIELDS R ON R.RDB$RELATION_NAME=C.RDB$RELATION_NAME AND\r\n"
    "           R.RDB$FIELD_NAME=I.RDB$FIELD_NAME\r\n"
    "LEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME=R.RDB$FIELD_SOURCE\r\n"
    "LEFT JOIN RDB$TYPES T ON T.RDB$TYPE=F.RDB$FIELD_TYPE AND T.RDB$FIELD_NAME='RDB$FIELD_TYPE'");

const QString kSection = QStringLiteral("SYSTEM");
const QString kBlank = QStringLiteral("Em branco");
const QString kLineBreak = QStringLiteral("\r\n");

/// Where the log database lives: section SYSTEM of system.ini.
struct LogLocation
{
    QString servidor; ///< trimmed; empty for the embedded engine
    QString caminho;
    QString dll;

    static QString iniPath() { return Session::programFile(QStringLiteral("system.ini")); }

    static LogLocation read()
    {
        const IniFile ini(iniPath());
        return {ini.value(kSection, QStringLiteral("Servidor")).trimmed(), ini.value(kSection, QStringLiteral("Caminho")),
                ini.value(kSection, QStringLiteral("DLL"))};
    }

    /// The file as the engine that holds it names it.
    QString file() const { return caminho + QStringLiteral("SYSTEM.DAT"); }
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
    return isNullValue(v) || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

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
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
    }
    case db::FieldType::Time: {
        const QTime t = v.toTime();
        return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : v.toString();
    }
    case db::FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : v.toString();
    }
    case db::FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case db::FieldType::Blob:
        // a picture or other binary content is not text: the log says what it is
        return QStringLiteral("(binário, %1 bytes)").arg(v.toByteArray().size());
    case db::FieldType::String:
    case db::FieldType::Memo:
        break;
    }
    return v.toString();
}

/// Column @p i of @p values as the log writes it; a column the row lacks is blank.
QString valueText(const db::RowUpdate &row, int i, const QVariantList &values)
{
    if (i < 0 || !row.fields || static_cast<size_t>(i) >= row.fields->size())
        return kBlank;
    return formatValue((*row.fields)[static_cast<size_t>(i)].type, values.value(i));
}

QString keyLine(const QStringList &keys, const db::RowUpdate &row)
{
    QString line;
    if (row.kind != db::ChangeKind::Inserted) {
        line = QStringLiteral("Old PK:");
        for (const QString &key : keys)
            line += u' ' + key + u'=' + valueText(row, row.indexOf(key), row.oldValues);
    }
    if (row.kind != db::ChangeKind::Deleted) {
        const int first = row.indexOf(keys.first());
        if (row.isChanged(first) && !isNullValue(row.newValues.value(first))) {
            line += QStringLiteral(" -> New PK:");
            for (const QString &key : keys) {
                // an unchanged key column has no new value
                const int i = row.indexOf(key);
                line += u' ' + key + u'=' + (row.isChanged(i) ? valueText(row, i, row.newValues) : kBlank);
            }
        }
    }
    return line;
}

QString header(db::ChangeKind kind)
{
    switch (kind) {
    case db::ChangeKind::Inserted:
        return QStringLiteral("---[ Registro Incluído ]---");
    case db::ChangeKind::Modified:
        return QStringLiteral("---[ Campo(s) Alterado(s) ]---");
    case db::ChangeKind::Deleted:
        break;
    }
    return QStringLiteral("---[ Registro Excluído ]---");
}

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
                    isBlank(row.newValues.value(i)) ? QStringLiteral("Apagou") : valueText(row, i, row.newValues);
                lines << name + QStringLiteral(" -> Old=") + valueText(row, i, row.oldValues) + QStringLiteral(" -> New=")
                             + newText;
            }
            break;
        }
    }
}

} // namespace

QString logActionWord(int code)
{
    static const std::array<QString, 9> words{
        QStringLiteral("INCLUIU"), QStringLiteral("ALTEROU"),  QStringLiteral("EXCLUIU"),
        QStringLiteral("EXECUTOU"), QStringLiteral("ENTROU"), QStringLiteral("SAIU"),
        QStringLiteral("SQL"),     QStringLiteral("ERRO"),     QStringLiteral("MSG")};
    if (code < 0 || code >= static_cast<int>(words.size()))
        throw AppError(QStringLiteral("Código de ação do LOG inválido: %1").arg(code));
    return words[static_cast<size_t>(code)];
}

QString lastLogDatabaseFile()
{
    const LogLocation where = LogLocation::read();
    return where.caminho.isEmpty() ? QString() : where.file();
}

TdmLog::TdmLog()
{
    BDLog.setBeforeConnect([this](db::Connection &c) { setUpConnection(c); });
    dmLog = this;
}

TdmLog::~TdmLog()
{
    if (dmLog == this)
        dmLog = nullptr;
    m_insert.reset();
    try {
        BDLog.close();
    } catch (...) {
    }
}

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

bool TdmLog::prepare(const QString &servidor, const QString &folder, const QString &dll)
{
    m_prepared = false;
    m_problem.clear();
    m_insert.reset();
    try {
        IniFile ini(LogLocation::iniPath());
        ini.setValue(kSection, QStringLiteral("Servidor"), servidor);
        ini.setValue(kSection, QStringLiteral("Caminho"), folder);
        ini.setValue(kSection, QStringLiteral("DLL"), dll);
        QString error;
        if (!ini.save(&error))
            throw AppError(error);

        BDLog.close(); // a new preparation opens the database system.ini now names
        bool whole = false;
        try {
            BDLog.open();
            whole = Schema::isWhole(BDLog, Schema::logWholeCheck());
        } catch (const db::DbError &) {
        }
        if (!whole) {
            // missing (or being made by another workstation): made whole, or waited for
            BDLog.close();
            const LogLocation where = LogLocation::read();
            Schema::ensureDatabase({where.servidor, where.file(), clientLibraryFor(where.dll)},
                                   QStringLiteral("log_database.sql"), Schema::logWholeCheck());
            BDLog.open();
        }
        for (const QString &trigger : Schema::upgradedLogTriggers())
            Schema::upgradeTrigger(BDLog, QStringLiteral("log_database.sql"), trigger);
        m_insert = std::make_unique<db::Query>(BDLog, kInsert);
        m_prepared = true;
        return true;
    } catch (const AppError &e) {
        m_problem = e.text();
    } catch (const std::exception &) {
        m_problem = QStringLiteral("O banco de dados de log %1 não pôde ser aberto.").arg(LogLocation::read().database());
    }
    m_insert.reset();
    try {
        BDLog.close();
    } catch (...) {
    }
    return false;
}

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
        throw AppError(QStringLiteral("A consulta de chaves do LOG não tem conexão."));
    // the lookup has no order of its own: the key's columns go in their position order
    QList<QPair<int, QString>> columns;
    db::Query q(*m_keyConnection, kKeyLookup);
    q.bind(QStringLiteral("TABELA"), table);
    q.execute();
    while (q.next())
        columns.append({q.value(QStringLiteral("POSICAO")).toInt(), q.value(QStringLiteral("CAMPO")).toString().trimmed()});
    std::stable_sort(columns.begin(), columns.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList names;
    for (const auto &c : columns)
        names.append(c.second);
    return *m_keys.insert(table, names);
}

QString TdmLog::changeText(const QString &tableName, const db::RowUpdate &row)
{
    const QStringList &keys = keyColumns(tableName.toUpper());
    QStringList lines;
    lines << (keys.isEmpty() ? QStringLiteral("Tabela não existe... Erro no processo de LOG") : keyLine(keys, row));
    lines << QString() << header(row.kind) << QString();
    columnLines(row, lines);
    return lines.join(kLineBreak);
}

void TdmLog::insert(const QString &user, int action, const QString &table, const QString &text)
{
    const QString word = logActionWord(action);
    if (!m_insert->isPrepared()) // BDLog was reconnected
        m_insert->prepare(kInsert);
    m_insert->bind(QStringLiteral("USUARIO"), user.isNull() ? QStringLiteral("") : user);
    m_insert->bind(QStringLiteral("ACAO"), word);
    m_insert->bind(QStringLiteral("TABELA"), table.isEmpty() ? QVariant() : QVariant(table));
    m_insert->bind(QStringLiteral("LOG"), text);
    m_insert->execute();
    m_insert->close();
}

void TdmLog::message(const QString &user, const QString &text, int action)
{
    if (!m_prepared)
        return;
    insert(user, action, QString(), text);
}

void TdmLog::changeLog(const QString &user, const QString &tableName, const db::RowUpdate &row)
{
    if (!m_prepared)
        return;
    insert(user, actionOf(row.kind), tableName.toUpper(), changeText(tableName, row));
}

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

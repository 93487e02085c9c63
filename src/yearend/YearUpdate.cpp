// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "YearUpdate.h"

#include "AppError.h"
#include "BulkProgress.h"
#include "Dados_Log.h"
#include "TrataErros.h"
#include "YearClosure.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/MultiTransaction.h"
#include "db/Query.h"
#include "db/SqlText.h"

#include <QScopeGuard>
#include <QSet>
#include <map>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace yearend {

const QStringList &carriedTables()
{
    static const QStringList tables{
        u"CADTIP"_s,            // asset types
        u"CADSIT"_s,            // asset situations
        u"CADBAI"_s,            // write-off types
        u"CADPATD"_s,           // units
        u"CADPATG"_s,           // asset groups
        u"CADPATS"_s,           // sub-units (their unit first)
        u"DESFOR"_s,            // suppliers
        u"CADPAT"_s,            // assets (every register above first)
        u"PATR_VIDAUTIL"_s,     // the useful-life table per account
        u"PATR_VIDAUTIL_BEM"_s, // its exceptions per asset
    };
    return tables;
}

int UpdateResult::copied() const
{
    int n = 0;
    for (const TableCount &t : tables)
        n += t.copied;
    return n;
}

QStringList rejectedLines(const RejectedRow &row)
{
    QStringList lines{QString::number(row.counter) + u" - "_s + row.statement};
    lines += row.reasons;
    return lines;
}

namespace {

const QString kTableExists = u"SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :TABELA"_s;

/// The stored columns of a table: a computed one can never be written.
const QString kStoredColumns =
    u"SELECT R.RDB$FIELD_NAME AS CAMPO FROM RDB$RELATION_FIELDS R "
    "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
    "WHERE R.RDB$RELATION_NAME = :TABELA AND F.RDB$COMPUTED_SOURCE IS NULL AND F.RDB$COMPUTED_BLR IS NULL"_s;

/// A name as the engine reads it whatever it is (the catalogue keeps it exact).
QString identifier(const QString &name)
{
    return u'"' + QString(name).replace(u'"', u"\"\""_s) + u'"';
}

/// A key value as the database compares it: text without its trailing blanks.
QString keyPart(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString();
        qsizetype end = s.size();
        while (end > 0 && s[end - 1] == u' ')
            --end;
        s.truncate(end);
        return s;
    }
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 17);
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray().toHex());
    if (v.typeId() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toString(Decimal::Convention::Log, -1, false);
    return v.toString();
}

QString keyOf(const QVariantList &row, const std::vector<int> &columns)
{
    QString key;
    for (int i : columns) {
        key += keyPart(row.value(i));
        key += QChar(0x1f);
    }
    return key;
}

/// The text of a value in the statement the audit log keeps.
QString literal(const QVariant &v)
{
    if (v.typeId() == QMetaType::QByteArray && !v.isNull())
        return binaryText(v.toByteArray().size());
    return db::SqlText::literal(v);
}

/// The reasons of a refusal, one line each, without the blank lines that
/// separate them in a message box.
QStringList reasonLines(const QString &error)
{
    QStringList lines;
    for (const QString &message : errorMessages(error))
        for (const QString &line : message.split(u'\r'))
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
    return lines;
}

/// A run stopped: everything is rolled back.
struct Stopped
{ };

/// The copy of one table.
class TableCopy
{
public:
    TableCopy(db::Connection &current, db::Connection &previous, TdmLog &log, const QString &user,
              BulkProgress *progress, UpdateResult &result)
        : m_current(current)
        , m_previous(previous)
        , m_log(log)
        , m_user(user)
        , m_progress(progress)
        , m_result(result)
    { }

    void run(const QString &table)
    {
        m_table = table;
        m_count = {table, 0, 0};
        const auto done = qScopeGuard([this] { m_result.tables.append(m_count); });
        const bool there = m_previous.scalar(kTableExists, {{u"TABELA"_s, table}}).isValid();
        const int total = there ? m_previous.scalar(u"SELECT COUNT(*) FROM "_s + identifier(table)).toInt() : 0;
        if (m_progress)
            m_progress->begin(u"Atualizando: "_s + table, total);
        if (!there)
            return; // a table the previous year did not have yet: nothing to carry
        if (!m_current.scalar(kTableExists, {{u"TABELA"_s, table}}).isValid())
            throw AppError(u"A tabela %1 não existe no exercício atual."_s.arg(table));
        readCurrent();
        if (m_keys.isEmpty() && m_currentHasRows) {
            // no key to match rows by: a table with rows of its own takes none
            if (m_progress)
                m_progress->advance(total);
            return;
        }
        copyRows();
    }

private:
    void readCurrent()
    {
        m_stored.clear();
        db::Query columns(m_current, kStoredColumns);
        columns.bind(u"TABELA"_s, m_table);
        columns.execute();
        while (columns.next())
            m_stored.insert(columns.value(0).toString().trimmed());

        m_keys = primaryKeyColumns(m_current, m_table);
        m_existing.clear();
        m_currentHasRows = false;
        if (m_keys.isEmpty()) {
            m_currentHasRows = m_current.scalar(u"SELECT FIRST 1 1 FROM "_s + identifier(m_table)).isValid();
            return;
        }
        QStringList names;
        for (const QString &k : std::as_const(m_keys))
            names << identifier(k);
        db::Query keys(m_current, u"SELECT "_s + names.join(u',') + u" FROM "_s + identifier(m_table));
        keys.execute();
        std::vector<int> all;
        for (int i = 0; i < m_keys.size(); ++i)
            all.push_back(i);
        while (keys.next())
            m_existing.insert(keyOf(keys.row(), all));
    }

    /// Whether a row of @p key is in the current table now (another
    /// workstation may have put it there since the run read the keys).
    bool presentNow(const QVariantList &row)
    {
        if (!m_recheck) {
            QStringList conditions;
            for (int i = 0; i < m_keys.size(); ++i)
                conditions << identifier(m_keys[i]) + u" = :K"_s + QString::number(i);
            m_recheck = std::make_unique<db::Query>(
                m_current, u"SELECT 1 FROM "_s + identifier(m_table) + u" WHERE "_s + conditions.join(u" AND "_s));
        }
        for (size_t i = 0; i < m_keyColumns.size(); ++i)
            m_recheck->bind(static_cast<int>(i), row.value(m_keyColumns[i]));
        m_recheck->execute();
        const bool found = m_recheck->next();
        m_recheck->close();
        return found;
    }

    /// The insert of the columns that @p shape marks, prepared once.
    db::Query &insertFor(const QByteArray &shape, const std::vector<int> &columns, const db::Query &source)
    {
        auto found = m_inserts.find(shape);
        if (found != m_inserts.end())
            return *found->second;
        QStringList names, params;
        for (size_t i = 0; i < columns.size(); ++i) {
            names << identifier(source.column(columns[i]).name);
            params << u":P"_s + QString::number(i);
        }
        auto q = std::make_unique<db::Query>(m_current,
                                             u"INSERT INTO "_s + identifier(m_table) + u" ("_s + names.join(u',')
                                                 + u") VALUES ("_s + params.join(u',') + u')');
        return *m_inserts.emplace(shape, std::move(q)).first->second;
    }

    void copyRows()
    {
        m_recheck.reset();
        m_inserts.clear();
        db::Query source(m_previous, u"SELECT * FROM "_s + identifier(m_table));
        source.execute();
        const int n = source.columnCount();
        std::vector<bool> copyable(static_cast<size_t>(n));
        std::vector<bool> exact(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            copyable[static_cast<size_t>(i)] = m_stored.contains(source.column(i).name.trimmed());
            exact[static_cast<size_t>(i)] = source.column(i).kind == db::ColumnKind::Decimal;
        }
        m_keyColumns.clear();
        for (const QString &k : std::as_const(m_keys)) {
            const int i = source.columnIndex(k);
            if (i < 0)
                throw AppError(
                    u"A tabela %1 do exercício anterior não tem a coluna %2 da chave primária."_s.arg(m_table, k));
            m_keyColumns.push_back(i);
        }

        int done = 0;
        QByteArray shape(n, '0');
        std::vector<int> columns;
        while (source.next()) {
            if (m_progress && m_progress->cancelRequested())
                throw Stopped{};
            QVariantList row = source.row();
            const QString key = m_keyColumns.empty() ? QString() : keyOf(row, m_keyColumns);
            if (m_keyColumns.empty() || !m_existing.contains(key)) {
                columns.clear();
                for (int i = 0; i < n; ++i) {
                    const QVariant &v = row.at(i);
                    const bool taken = copyable[static_cast<size_t>(i)] && v.isValid() && !v.isNull();
                    shape[i] = taken ? '1' : '0';
                    if (!taken)
                        continue;
                    columns.push_back(i);
                    if (exact[static_cast<size_t>(i)]) // NUMERIC travels as its scaled integer, never as a double
                        row[i] = QVariant::fromValue(*source.decimal(i));
                }
                if (!columns.empty())
                    copy(row, key, columns, insertFor(shape, columns, source), source);
            }
            if (m_progress)
                m_progress->advance(++done);
        }
    }

    QString statementText(const QVariantList &row, const std::vector<int> &columns, const db::Query &source) const
    {
        QStringList names, values;
        for (int i : columns) {
            names << source.column(i).name;
            values << literal(row.at(i));
        }
        return u"INSERT INTO "_s + m_table + u" ("_s + names.join(u',') + u") VALUES ("_s + values.join(u',') + u')';
    }

    void copy(const QVariantList &row, const QString &key, const std::vector<int> &columns, db::Query &insert,
              const db::Query &source)
    {
        for (size_t i = 0; i < columns.size(); ++i)
            insert.bind(static_cast<int>(i), row.at(columns[i]));
        try {
            insert.execute();
        } catch (const db::DbError &e) {
            if (isLockRefusal(e.text())) {
                m_result.outcome = UpdateResult::Outcome::Locked;
                m_result.lockMessage = errorMessages(e.text()).join(u'\r');
                throw Stopped{};
            }
            if (!m_keyColumns.empty() && presentNow(row)) {
                m_existing.insert(key); // put there meanwhile: not ours to copy
                return;
            }
            ++m_count.rejected;
            m_result.rejected.append({int(m_result.rejected.size()) + 1, m_table, statementText(row, columns, source),
                                      reasonLines(e.text())});
            return;
        }
        m_log.message(m_user, statementText(row, columns, source), acSql);
        if (!m_keyColumns.empty())
            m_existing.insert(key);
        ++m_count.copied;
    }

    db::Connection &m_current;
    db::Connection &m_previous;
    TdmLog &m_log;
    const QString &m_user;
    BulkProgress *m_progress;
    UpdateResult &m_result;

    QString m_table;
    TableCount m_count;
    QSet<QString> m_stored;   ///< stored columns of the current table
    QStringList m_keys;       ///< its primary key
    QSet<QString> m_existing; ///< the keys it holds
    bool m_currentHasRows = false;
    std::vector<int> m_keyColumns; ///< the key's columns in the previous year's rows
    std::unique_ptr<db::Query> m_recheck;
    std::map<QByteArray, std::unique_ptr<db::Query>> m_inserts; ///< per column shape
};

/// Keeps the previous year's connection open for the run.
class Using
{
public:
    explicit Using(db::Connection &c)
        : m_c(c)
    {
        m_c.acquire();
    }
    ~Using() { m_c.release(); }
    Using(const Using &) = delete;
    Using &operator=(const Using &) = delete;

private:
    db::Connection &m_c;
};

} // namespace

UpdateResult updateRegisters(db::Connection &current, db::Connection &previous, TdmLog &log, const QString &user,
                             BulkProgress *progress)
{
    if (!log.isPrepared())
        throw AppError(u"O banco de dados de LOG não está disponível."_s);
    // a closed year takes nothing in: said once, before any row is tried
    YearClosure::refuseIfClosed(current);
    UpdateResult result;
    Using open(previous);
    db::MultiTransaction transaction({&current, &log.BDLog});
    try {
        TableCopy copy(current, previous, log, user, progress, result);
        for (const QString &table : carriedTables())
            copy.run(table);
        // a stop asked for during the last row still comes before the commit
        if (progress && progress->cancelRequested())
            throw Stopped{};
    } catch (const Stopped &) {
        transaction.rollback();
        if (result.outcome != UpdateResult::Outcome::Locked)
            result.outcome = UpdateResult::Outcome::Cancelled;
        result.tables.clear();
        result.rejected.clear();
        return result;
    }
    transaction.commit();
    return result;
}

} // namespace yearend

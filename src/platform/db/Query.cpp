// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Query.h"

#include "Codec.h"
#include "DbError.h"
#include "FbClient.h"
#include "FbStatus.h"
#include "SqlScanner.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace db {

using detail::bytesPerChar;
using detail::kindOf;
using detail::Status;

namespace {

/// Rewrites ":NAME" placeholders into "?" and lists their names in order.
QString parseNamedParameters(const QString &sql, QStringList *positions)
{
    // Walks the text once and copies it, turning each placeholder into "?" and appending its
    // upper-cased name to @p positions in order of appearance; for example "where a = :a and b =
    // :B or c = :a" becomes "where a = ? and b = ? or c = ?" with positions A, B, A.
    QString out;
    out.reserve(sql.size());
    const int n = static_cast<int>(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        int end = i;
        // sqlTokenAt reports where the token starting at i ends, as an inclusive index, so a colon
        // inside a quoted string or a comment is copied unchanged and never becomes a placeholder.
        if (sqlTokenAt(sql, i, &end) != SqlToken::Code) {
            out += QStringView(sql).mid(i, end - i + 1); // quotes and comments travel as written
            i = end;
            continue;
        }
        // A placeholder needs a letter or underscore right after the colon, so "::" or ":1" is
        // copied as plain text; the name then runs over letters, digits, "_" and "$".
        if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$'))
                ++j;
            positions->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += u'?';
            // The loop's own ++i moves past the name's last character.
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

Query::Query(Connection &connection)
    : m_connection(connection)
    , m_input(std::make_unique<detail::InputMessage>())
{
    // The query stays registered with its connection until the destructor calls unregisterQuery.
    m_connection.registerQuery(this);
}

Query::Query(Connection &connection, const QString &sql)
    : Query(connection)
{
    prepare(sql);
}

Query::~Query()
{
    // invalidate can throw when the commit of the query's own transaction fails; the error is
    // dropped so that unregisterQuery still runs.
    try {
        invalidate();
    } catch (...) { }
    m_connection.unregisterQuery(this);
}

void Query::invalidate()
{
    // Without a client nothing can be freed through the engine, so the statement pointer is only
    // dropped.
    if (!m_connection.client()) {
        m_statement = nullptr;
        return;
    }
    // The cursor is closed and the query's own transaction committed before the statement is
    // freed, because both of them depend on the statement.
    closeCursor();
    finishOwnTransaction(true);
    Status st(m_connection.client());
    auto releaseMeta = [](Firebird::IMessageMetadata *&m) {
        if (m)
            m->release();
        m = nullptr;
    };
    releaseMeta(m_inDeclared);
    m_input->reset();
    releaseMeta(m_outMeta);
    if (m_statement) {
        m_statement->free(st.get());
        // When free fails, the status is cleared and the reference is let go with release instead.
        if (st.failed()) {
            st.clear();
            m_statement->release();
        }
        m_statement = nullptr;
    }
    m_singleRowPending = false;
}

void Query::transactionEnding(Firebird::ITransaction *transaction)
{
    // Only a cursor that runs in a transaction the query did not start is closed here; a
    // transaction the query owns is ended by the query itself.
    if (m_cursor && m_runTransaction == transaction && !m_ownTransaction) {
        closeCursor();
        m_runTransaction = nullptr;
    }
}

void Query::ensureConnection()
{
    if (!m_connection.isOpen())
        m_connection.open();
}

void Query::prepare(const QString &sql, bool namedParameters)
{
    invalidate();
    ensureConnection();
    m_sql = sql;
    QStringList positions;
    const QString text = namedParameters ? parseNamedParameters(sql, &positions) : sql;
    m_paramNames.clear();
    m_positionParam.clear();
    // Repeated names share one value slot. Positions A, B, A give names A, B, position map 0, 1,
    // 0, two values and two unbound flags.
    for (const QString &name : positions) {
        int idx = static_cast<int>(m_paramNames.indexOf(name));
        if (idx < 0) {
            idx = static_cast<int>(m_paramNames.size());
            m_paramNames.append(name);
        }
        m_positionParam.push_back(idx);
    }
    m_values = QVariantList(m_paramNames.size());
    m_bound.assign(static_cast<size_t>(m_paramNames.size()), false);

    Status st(m_connection.client());
    // Preparing needs a transaction: the explicit one when active, else the reading one.
    Firebird::ITransaction *tra = m_connection.explicitTransaction();
    // Preparing needs some transaction, so without an explicit one the connection's reading
    // transaction is used.
    if (!tra)
        tra = m_connection.readTransaction();
    const QByteArray utf8 = text.toUtf8();
    m_statement = m_connection.attachment()->prepare(
        st.get(), tra, static_cast<unsigned>(utf8.size()), utf8.constData(),
        static_cast<unsigned>(m_connection.params().dialect), Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    st.check();

    m_hasCursor = (m_statement->getFlags(st.get()) & Firebird::IStatement::FLAG_HAS_CURSOR) != 0;
    // a plain select reads in the connection's reading transaction: no transaction to start or end
    m_readOnly = m_statement->getType(st.get()) == isc_info_sql_stmt_select;
    st.check();
    m_inDeclared = m_statement->getInputMetadata(st.get());
    st.check();
    // In named mode each "?" the engine declares must come from a name; the positions A, B, A need
    // three declared inputs. invalidate runs before the throw so no half-prepared statement is
    // left behind.
    if (m_inDeclared->getCount(st.get()) != m_positionParam.size() && namedParameters) {
        // "?" placeholders written by hand are not supported: every value is named
        const unsigned declared = m_inDeclared->getCount(st.get());
        invalidate();
        throw DbError(u"O comando tem %1 parâmetros e %2 nomes."_s.arg(declared).arg(positions.size()));
    }
    m_outMeta = m_statement->getOutputMetadata(st.get());
    st.check();

    m_columns.clear();
    m_columnIndex.clear();
    const unsigned count = m_outMeta->getCount(st.get());
    for (unsigned i = 0; i < count; ++i) {
        ColumnInfo c;
        c.name = QString::fromUtf8(m_outMeta->getAlias(st.get(), i));
        c.field = QString::fromUtf8(m_outMeta->getField(st.get(), i));
        c.relation = QString::fromUtf8(m_outMeta->getRelation(st.get(), i));
        // The lowest bit of a Firebird SQL type code marks the column as nullable, so it is masked
        // off before the kind is chosen.
        const unsigned type = m_outMeta->getType(st.get(), i) & ~1u;
        c.scale = m_outMeta->getScale(st.get(), i);
        c.kind = kindOf(type, m_outMeta->getSubType(st.get(), i), c.scale);
        const unsigned len = m_outMeta->getLength(st.get(), i);
        // Text lengths come back in bytes and are turned into characters: a 40-byte column in a
        // 4-byte character set reports 10.
        c.length = c.kind == ColumnKind::Text ? static_cast<int>(len) / bytesPerChar(m_outMeta->getCharSet(st.get(), i))
                                              : static_cast<int>(len);
        c.nullable = m_outMeta->isNullable(st.get(), i);
        st.check();
        const QString key = c.name.toUpper();
        // When two columns share a name, the first one wins; the later one can be reached only by
        // its index.
        if (!m_columnIndex.contains(key))
            m_columnIndex.insert(key, static_cast<int>(i));
        m_columns.push_back(c);
    }
    // One output buffer, sized to the whole message, is reused for every fetch and for the single
    // row of execute.
    m_outBuffer.assign(m_outMeta->getMessageLength(st.get()), 0);
    st.check();
}

void Query::bind(const QString &name, const QVariant &value)
{
    // The leading colon is optional and the lookup ignores case; a name the statement does not use
    // throws.
    QString key = name.startsWith(u':') ? name.mid(1) : name;
    key = key.toUpper();
    const auto idx = m_paramNames.indexOf(key);
    if (idx < 0)
        throw DbError(u"Parâmetro desconhecido: %1"_s.arg(name));
    m_values[idx] = value;
    m_bound[static_cast<size_t>(idx)] = true;
}

void Query::bindAll(const Params &params)
{
    for (const auto &p : params)
        bind(p.first, p.second);
}

void Query::clearBindings()
{
    for (auto &v : m_values)
        v = QVariant();
    std::fill(m_bound.begin(), m_bound.end(), false);
}

int Query::columnIndex(const QString &name) const
{
    return m_columnIndex.value(name.toUpper(), -1);
}

QVariant Query::value(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(u"Campo não encontrado: %1"_s.arg(name));
    return m_row.value(i);
}

std::optional<Decimal> Query::decimal(int i) const
{
    const QVariant &v = m_row.value(i);
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    // Decimal columns are rebuilt exactly from the scaled integer kept beside the row; values of
    // other kinds go through QVariant.
    if (m_columns[static_cast<size_t>(i)].kind == ColumnKind::Decimal)
        return Decimal::fromScaled(m_scaledRow[static_cast<size_t>(i)], m_columns[static_cast<size_t>(i)].scale);
    return Decimal::fromVariant(v);
}

std::optional<Decimal> Query::decimal(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(u"Campo não encontrado: %1"_s.arg(name));
    return decimal(i);
}

Firebird::ITransaction *Query::transactionForRun()
{
    // The explicit transaction wins; otherwise a select reads in the reading transaction and any
    // other statement gets a write transaction owned by this query, which is committed after a run
    // that has no cursor, or later by close().
    if (auto *tra = m_connection.explicitTransaction())
        return tra;
    if (m_readOnly)
        return m_connection.readTransaction();
    m_ownTransaction = m_connection.beginTransaction(false);
    return m_ownTransaction;
}

void Query::finishOwnTransaction(bool commit)
{
    if (!m_ownTransaction)
        return;
    Status st(m_connection.client());
    auto *tra = m_ownTransaction;
    // Both pointers are cleared before the engine call, so a throw leaves no transaction that
    // would be ended a second time.
    m_ownTransaction = nullptr;
    m_runTransaction = nullptr;
    if (commit)
        tra->commit(st.get());
    else
        tra->rollback(st.get());
    if (st.failed()) {
        st.clear();
        if (commit) {
            // the commit failed: undo what the statement did, then report
            Status st2(m_connection.client());
            tra->rollback(st2.get());
            if (st2.failed())
                tra->release();
        } else {
            tra->release();
        }
        m_connection.client()->check(st.get());
    }
}

void Query::execute()
{
    if (!m_statement)
        throw DbError(u"Comando não preparado."_s);
    // close() ends the previous run first, committing any transaction the query still owns from
    // it.
    close();
    ensureConnection();
    m_row.clear();
    m_rowsAffected = 0;
    m_runTransaction = transactionForRun();
    Status st(m_connection.client());
    try {
        m_input->encode(m_connection, m_runTransaction, m_inDeclared, m_values, m_positionParam, m_sql);
        const bool hasInput = !m_input->isEmpty();
        if (m_hasCursor) {
            m_cursor = m_statement->openCursor(st.get(), m_runTransaction, hasInput ? m_input->metadata() : nullptr,
                                               hasInput ? m_input->buffer() : nullptr, m_outMeta, 0);
            st.check();
            // A cursor keeps its transaction open; next() commits an owned transaction when the
            // rows run out, or close() does.
            return;
        }
        const bool hasOutput = !m_columns.empty();
        m_statement->execute(st.get(), m_runTransaction, hasInput ? m_input->metadata() : nullptr,
                             hasInput ? m_input->buffer() : nullptr, hasOutput ? m_outMeta : nullptr,
                             hasOutput ? m_outBuffer.data() : nullptr);
        st.check();
        m_rowsAffected = static_cast<qint64>(m_statement->getAffectedRecords(st.get()));
        // A failure while reading the affected-record count is dropped and leaves the count at
        // zero.
        st.clear();
        if (hasOutput) {
            decodeRow();
            // A statement with output but no cursor yields one row, which the next call to next()
            // returns without a fetch.
            m_singleRowPending = true;
        }
        finishOwnTransaction(true);
    } catch (...) {
        // On any failure the cursor is closed and an owned transaction is rolled back before the
        // error is rethrown.
        abandonRun();
        throw;
    }
}

bool Query::next()
{
    if (m_singleRowPending) {
        m_singleRowPending = false;
        return true;
    }
    if (!m_cursor) {
        m_row.clear();
        return false;
    }
    Status st(m_connection.client());
    const int r = m_cursor->fetchNext(st.get(), m_outBuffer.data());
    if (st.failed()) {
        try {
            st.check();
        } catch (...) {
            abandonRun();
            throw;
        }
    }
    if (r == Firebird::IStatus::RESULT_OK) {
        decodeRow();
        return true;
    }
    // When the rows run out, close() ends the run, so an owned transaction is committed here.
    close();
    m_row.clear();
    return false;
}

void Query::closeCursor()
{
    if (!m_cursor)
        return;
    Status st(m_connection.client());
    m_cursor->close(st.get());
    if (st.failed())
        m_cursor->release(); // the engine dropped it already: just let go
    m_cursor = nullptr;
}

void Query::abandonRun()
{
    closeCursor();
    try {
        // Unlike close(), an abandoned run rolls its own transaction back.
        finishOwnTransaction(false);
    } catch (...) {
        // the failure being reported matters more than the rollback's
    }
    m_runTransaction = nullptr;
}

void Query::close()
{
    m_singleRowPending = false;
    closeCursor();
    finishOwnTransaction(true);
    m_runTransaction = nullptr;
}

void Query::decodeRow()
{
    // The row is decoded from the shared output buffer into m_row and the scaled values, using the
    // transaction of the current run.
    detail::decodeRow(m_connection, m_runTransaction, m_outMeta, m_outBuffer.data(), m_columns, m_row, m_scaledRow);
}

} // namespace db

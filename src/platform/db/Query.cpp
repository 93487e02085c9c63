// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Query.h"

#include "DbError.h"
#include "FbClient.h"
#include "FbStatus.h"
#include "SqlScanner.h"

#include <QDateTime>
#include <algorithm>
#include <cstring>

namespace db {

using detail::Status;

namespace {

constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;

int bytesPerChar(unsigned charset)
{
    switch (charset) {
    case kCharsetUtf8:
        return 4;
    case 3: // UNICODE_FSS
        return 3;
    default:
        return 1;
    }
}

/// Rewrites ":NAME" placeholders into "?" and lists their names in order.
QString parseNamedParameters(const QString &sql, QStringList *positions)
{
    QString out;
    out.reserve(sql.size());
    const int n = static_cast<int>(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        int end = i;
        if (sqlTokenAt(sql, i, &end) != SqlToken::Code) {
            out += QStringView(sql).mid(i, end - i + 1); // quotes and comments travel as written
            i = end;
            continue;
        }
        if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$'))
                ++j;
            positions->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += u'?';
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

ColumnKind kindOf(unsigned type, int subType, int scale)
{
    switch (type) {
    case SQL_TEXT:
    case SQL_VARYING:
        return ColumnKind::Text;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return scale < 0 ? ColumnKind::Decimal : ColumnKind::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return ColumnKind::Float;
    case SQL_TYPE_DATE:
        return ColumnKind::Date;
    case SQL_TYPE_TIME:
        return ColumnKind::Time;
    case SQL_TIMESTAMP:
        return ColumnKind::DateTime;
    case SQL_BLOB:
        return subType == 1 ? ColumnKind::TextBlob : ColumnKind::Blob;
    case SQL_BOOLEAN:
        return ColumnKind::Boolean;
    default:
        return ColumnKind::Other;
    }
}

/// The double nearest to @p v / 10^-@p scale: one division of exact values
/// (repeated divisions by ten drift: 23456 read as 234.56000000000003).
double scaled(qint64 v, int scale)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                         1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    return static_cast<double>(v) / kPowers[std::min(-scale, 18)];
}

QString decodeText(const char *p, int len, unsigned charset)
{
    if (charset == kCharsetUtf8 || charset == 3)
        return QString::fromUtf8(p, len);
    return QString::fromLatin1(p, len);
}

/// How one input parameter travels for one execution.
struct InSlot
{
    unsigned type = 0;
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charset = 0;
};

} // namespace

Query::Query(Connection &connection)
    : m_connection(connection)
{
    m_connection.registerQuery(this);
}

Query::Query(Connection &connection, const QString &sql)
    : Query(connection)
{
    prepare(sql);
}

Query::~Query()
{
    try {
        invalidate();
    } catch (...) {
    }
    m_connection.unregisterQuery(this);
}

void Query::invalidate()
{
    if (!m_connection.client()) {
        m_statement = nullptr;
        return;
    }
    closeCursor();
    finishOwnTransaction(true);
    Status st(m_connection.client());
    auto releaseMeta = [](Firebird::IMessageMetadata *&m) {
        if (m)
            m->release();
        m = nullptr;
    };
    releaseMeta(m_inDeclared);
    releaseMeta(m_inMeta);
    releaseMeta(m_outMeta);
    if (m_statement) {
        m_statement->free(st.get());
        if (st.failed()) {
            st.clear();
            m_statement->release();
        }
        m_statement = nullptr;
    }
    m_inSignature.clear();
    m_singleRowPending = false;
}

void Query::transactionEnding(Firebird::ITransaction *transaction)
{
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
    if (!tra)
        tra = m_connection.readTransaction();
    const QByteArray utf8 = text.toUtf8();
    m_statement = m_connection.attachment()->prepare(st.get(), tra, static_cast<unsigned>(utf8.size()), utf8.constData(),
                                                    static_cast<unsigned>(m_connection.params().dialect),
                                                    Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    st.check();

    m_hasCursor = (m_statement->getFlags(st.get()) & Firebird::IStatement::FLAG_HAS_CURSOR) != 0;
    // a plain select reads in the connection's reading transaction: no transaction to start or end
    m_readOnly = m_statement->getType(st.get()) == isc_info_sql_stmt_select;
    st.check();
    m_inDeclared = m_statement->getInputMetadata(st.get());
    st.check();
    if (m_inDeclared->getCount(st.get()) != m_positionParam.size() && namedParameters) {
        // "?" placeholders written by hand are not supported: every value is named
        const unsigned declared = m_inDeclared->getCount(st.get());
        invalidate();
        throw DbError(QStringLiteral("O comando tem %1 parâmetros e %2 nomes.").arg(declared).arg(positions.size()));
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
        const unsigned type = m_outMeta->getType(st.get(), i) & ~1u;
        c.scale = m_outMeta->getScale(st.get(), i);
        c.kind = kindOf(type, m_outMeta->getSubType(st.get(), i), c.scale);
        const unsigned len = m_outMeta->getLength(st.get(), i);
        c.length = c.kind == ColumnKind::Text ? static_cast<int>(len) / bytesPerChar(m_outMeta->getCharSet(st.get(), i))
                                              : static_cast<int>(len);
        c.nullable = m_outMeta->isNullable(st.get(), i);
        st.check();
        const QString key = c.name.toUpper();
        if (!m_columnIndex.contains(key))
            m_columnIndex.insert(key, static_cast<int>(i));
        m_columns.push_back(c);
    }
    m_outBuffer.assign(m_outMeta->getMessageLength(st.get()), 0);
    st.check();
}

void Query::bind(const QString &name, const QVariant &value)
{
    QString key = name.startsWith(u':') ? name.mid(1) : name;
    key = key.toUpper();
    const auto idx = m_paramNames.indexOf(key);
    if (idx < 0)
        throw DbError(QStringLiteral("Parâmetro desconhecido: %1").arg(name));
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
        throw DbError(QStringLiteral("Campo não encontrado: %1").arg(name));
    return m_row.value(i);
}

std::optional<Decimal> Query::decimal(int i) const
{
    const QVariant &v = m_row.value(i);
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    if (m_columns[static_cast<size_t>(i)].kind == ColumnKind::Decimal)
        return Decimal::fromScaled(m_scaledRow[static_cast<size_t>(i)], m_columns[static_cast<size_t>(i)].scale);
    return Decimal::fromVariant(v);
}

std::optional<Decimal> Query::decimal(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Campo não encontrado: %1").arg(name));
    return decimal(i);
}

Firebird::ITransaction *Query::transactionForRun()
{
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

void Query::buildInput()
{
    Status st(m_connection.client());
    const unsigned count = m_inDeclared->getCount(st.get());
    if (count == 0)
        return;
    auto *util = m_connection.client()->util();

    std::vector<InSlot> inSlots(count);
    QByteArray signature;
    std::vector<QByteArray> utf8(count);
    for (unsigned i = 0; i < count; ++i) {
        InSlot &s = inSlots[i];
        const unsigned dType = m_inDeclared->getType(st.get(), i) & ~1u;
        const int dSub = m_inDeclared->getSubType(st.get(), i);
        const unsigned dLen = m_inDeclared->getLength(st.get(), i);
        const unsigned dCharset = m_inDeclared->getCharSet(st.get(), i);
        s = {dType, dSub, dLen, m_inDeclared->getScale(st.get(), i), dCharset};
        const size_t p = m_positionParam.empty() ? i : static_cast<size_t>(m_positionParam[i]);
        const QVariant &v = m_values[static_cast<qsizetype>(p)];
        if (!v.isValid() || v.isNull())
            ; // travels as declared, flagged null
        else if (dType == SQL_BLOB)
            ; // written as a blob of the declared kind
        else {
            switch (v.typeId()) {
            case QMetaType::QString: {
                utf8[i] = v.toString().toUtf8();
                const unsigned textLen = (dType == SQL_TEXT || dType == SQL_VARYING) ? dLen : 0;
                s = {SQL_VARYING, 0, qMax<unsigned>(qMax<unsigned>(textLen, static_cast<unsigned>(utf8[i].size())), 1),
                     0, kCharsetUtf8};
                break;
            }
            case QMetaType::QByteArray:
                utf8[i] = v.toByteArray();
                s = {SQL_VARYING, 0, qMax<unsigned>(static_cast<unsigned>(utf8[i].size()), 1), 0, kCharsetOctets};
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                s = {SQL_INT64, 0, 8, 0, kCharsetNone};
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                s = {SQL_DOUBLE, 0, 8, 0, kCharsetNone};
                break;
            case QMetaType::Bool:
                s = {SQL_BOOLEAN, 0, 1, 0, kCharsetNone};
                break;
            case QMetaType::QDate:
                s = {SQL_TYPE_DATE, 0, 4, 0, kCharsetNone};
                break;
            case QMetaType::QTime:
                s = {SQL_TYPE_TIME, 0, 4, 0, kCharsetNone};
                break;
            case QMetaType::QDateTime:
                s = {SQL_TIMESTAMP, 0, 8, 0, kCharsetNone};
                break;
            default:
                if (v.typeId() == qMetaTypeId<Decimal>()) {
                    // a scaled integer, as NUMERIC travels: the engine converts it exactly
                    s = {SQL_INT64, 0, 8, -v.value<Decimal>().scale(), kCharsetNone};
                    break;
                }
                utf8[i] = v.toString().toUtf8();
                s = {SQL_VARYING, 0, qMax<unsigned>(static_cast<unsigned>(utf8[i].size()), 1), 0, kCharsetUtf8};
                break;
            }
        }
        signature.append(reinterpret_cast<const char *>(&s), sizeof s);
    }
    st.check();

    if (signature != m_inSignature || !m_inMeta) {
        if (m_inMeta)
            m_inMeta->release();
        m_inMeta = nullptr;
        auto *builder = m_inDeclared->getBuilder(st.get());
        st.check();
        for (unsigned i = 0; i < count; ++i) {
            builder->setType(st.get(), i, inSlots[i].type | 1u);
            builder->setSubType(st.get(), i, inSlots[i].subType);
            builder->setLength(st.get(), i, inSlots[i].length);
            builder->setScale(st.get(), i, inSlots[i].scale);
            builder->setCharSet(st.get(), i, inSlots[i].charset);
        }
        if (!st.failed())
            m_inMeta = builder->getMetadata(st.get());
        builder->release();
        st.check();
        m_inSignature = signature;
        m_inBuffer.assign(m_inMeta->getMessageLength(st.get()), 0);
        st.check();
    }

    unsigned char *buf = m_inBuffer.data();
    for (unsigned i = 0; i < count; ++i) {
        const size_t p = m_positionParam.empty() ? i : static_cast<size_t>(m_positionParam[i]);
        const QVariant &v = m_values[static_cast<qsizetype>(p)];
        const unsigned off = m_inMeta->getOffset(st.get(), i);
        auto *nullFlag = reinterpret_cast<short *>(buf + m_inMeta->getNullOffset(st.get(), i));
        unsigned char *dst = buf + off;
        if (!v.isValid() || v.isNull()) {
            *nullFlag = -1;
            continue;
        }
        *nullFlag = 0;
        const InSlot &s = inSlots[i];
        switch (s.type) {
        case SQL_VARYING: {
            const QByteArray &b = utf8[i];
            const auto len = static_cast<ISC_USHORT>(b.size());
            std::memcpy(dst, &len, sizeof len);
            std::memcpy(dst + sizeof len, b.constData(), static_cast<size_t>(b.size()));
            break;
        }
        case SQL_INT64: {
            const qint64 x = v.typeId() == qMetaTypeId<Decimal>() ? v.value<Decimal>().units() : v.toLongLong();
            std::memcpy(dst, &x, sizeof x);
            break;
        }
        case SQL_DOUBLE: {
            const double x = v.toDouble();
            std::memcpy(dst, &x, sizeof x);
            break;
        }
        case SQL_BOOLEAN:
            *dst = v.toBool() ? 1 : 0;
            break;
        case SQL_TYPE_DATE: {
            const QDate d = v.toDate();
            const ISC_DATE x = util->encodeDate(static_cast<unsigned>(d.year()), static_cast<unsigned>(d.month()),
                                                static_cast<unsigned>(d.day()));
            std::memcpy(dst, &x, sizeof x);
            break;
        }
        case SQL_TYPE_TIME: {
            const QTime t = v.toTime();
            const ISC_TIME x = util->encodeTime(static_cast<unsigned>(t.hour()), static_cast<unsigned>(t.minute()),
                                                static_cast<unsigned>(t.second()), static_cast<unsigned>(t.msec()) * 10);
            std::memcpy(dst, &x, sizeof x);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP x;
            x.timestamp_date = util->encodeDate(static_cast<unsigned>(dt.date().year()),
                                                static_cast<unsigned>(dt.date().month()),
                                                static_cast<unsigned>(dt.date().day()));
            x.timestamp_time = util->encodeTime(static_cast<unsigned>(dt.time().hour()),
                                                static_cast<unsigned>(dt.time().minute()),
                                                static_cast<unsigned>(dt.time().second()),
                                                static_cast<unsigned>(dt.time().msec()) * 10);
            std::memcpy(dst, &x, sizeof x);
            break;
        }
        case SQL_BLOB: {
            const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
            ISC_QUAD id;
            Firebird::IBlob *blob = m_connection.attachment()->createBlob(st.get(), m_runTransaction, &id, 0, nullptr);
            st.check();
            qsizetype pos = 0;
            while (pos < bytes.size() && !st.failed()) {
                const auto chunk = static_cast<unsigned>(qMin<qsizetype>(32768, bytes.size() - pos));
                blob->putSegment(st.get(), chunk, bytes.constData() + pos);
                pos += chunk;
            }
            if (st.failed()) {
                Status st2(m_connection.client());
                blob->cancel(st2.get());
                st.check();
            }
            blob->close(st.get());
            st.check();
            std::memcpy(dst, &id, sizeof id);
            break;
        }
        default:
            throw DbError(QStringLiteral("Tipo de parâmetro não suportado no comando: %1").arg(m_sql));
        }
    }
    st.check();
}

void Query::execute()
{
    if (!m_statement)
        throw DbError(QStringLiteral("Comando não preparado."));
    close();
    ensureConnection();
    m_row.clear();
    m_rowsAffected = 0;
    m_runTransaction = transactionForRun();
    Status st(m_connection.client());
    try {
        buildInput();
        const bool hasInput = m_inMeta && !m_inBuffer.empty();
        if (m_hasCursor) {
            m_cursor = m_statement->openCursor(st.get(), m_runTransaction, hasInput ? m_inMeta : nullptr,
                                               hasInput ? m_inBuffer.data() : nullptr, m_outMeta, 0);
            st.check();
            return;
        }
        const bool hasOutput = !m_columns.empty();
        m_statement->execute(st.get(), m_runTransaction, hasInput ? m_inMeta : nullptr, hasInput ? m_inBuffer.data() : nullptr,
                             hasOutput ? m_outMeta : nullptr, hasOutput ? m_outBuffer.data() : nullptr);
        st.check();
        m_rowsAffected = static_cast<qint64>(m_statement->getAffectedRecords(st.get()));
        st.clear();
        if (hasOutput) {
            decodeRow();
            m_singleRowPending = true;
        }
        finishOwnTransaction(true);
    } catch (...) {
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
    Status st(m_connection.client());
    auto *util = m_connection.client()->util();
    const unsigned count = static_cast<unsigned>(m_columns.size());
    m_row = QVariantList(static_cast<qsizetype>(count));
    m_scaledRow.assign(count, 0);
    const unsigned char *buf = m_outBuffer.data();
    for (unsigned i = 0; i < count; ++i) {
        const auto nullFlag = *reinterpret_cast<const short *>(buf + m_outMeta->getNullOffset(st.get(), i));
        if (nullFlag)
            continue;
        const unsigned char *src = buf + m_outMeta->getOffset(st.get(), i);
        const unsigned type = m_outMeta->getType(st.get(), i) & ~1u;
        const int scale = m_columns[i].scale;
        switch (type) {
        case SQL_TEXT: {
            const unsigned charset = m_outMeta->getCharSet(st.get(), i);
            const int len = static_cast<int>(m_outMeta->getLength(st.get(), i));
            if (charset == kCharsetOctets) {
                m_row[i] = QByteArray(reinterpret_cast<const char *>(src), len);
            } else {
                QString s = decodeText(reinterpret_cast<const char *>(src), len, charset);
                qsizetype end = s.size();
                while (end > 0 && s[end - 1] == u' ')
                    --end;
                s.truncate(end);
                m_row[i] = s;
            }
            break;
        }
        case SQL_VARYING: {
            ISC_USHORT len;
            std::memcpy(&len, src, sizeof len);
            const unsigned charset = m_outMeta->getCharSet(st.get(), i);
            const char *p = reinterpret_cast<const char *>(src + sizeof len);
            if (charset == kCharsetOctets)
                m_row[i] = QByteArray(p, len);
            else
                m_row[i] = decodeText(p, len, charset);
            break;
        }
        case SQL_SHORT: {
            qint16 x;
            std::memcpy(&x, src, sizeof x);
            m_scaledRow[i] = x;
            m_row[i] = scale < 0 ? QVariant(scaled(x, scale)) : QVariant(static_cast<int>(x));
            break;
        }
        case SQL_LONG: {
            qint32 x;
            std::memcpy(&x, src, sizeof x);
            m_scaledRow[i] = x;
            m_row[i] = scale < 0 ? QVariant(scaled(x, scale)) : QVariant(static_cast<int>(x));
            break;
        }
        case SQL_INT64: {
            qint64 x;
            std::memcpy(&x, src, sizeof x);
            m_scaledRow[i] = x;
            m_row[i] = scale < 0 ? QVariant(scaled(x, scale)) : QVariant(static_cast<qlonglong>(x));
            break;
        }
        case SQL_FLOAT: {
            float x;
            std::memcpy(&x, src, sizeof x);
            m_row[i] = static_cast<double>(x);
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double x;
            std::memcpy(&x, src, sizeof x);
            m_row[i] = x;
            break;
        }
        case SQL_BOOLEAN:
            m_row[i] = *src != 0;
            break;
        case SQL_TYPE_DATE: {
            ISC_DATE x;
            std::memcpy(&x, src, sizeof x);
            unsigned y, m, d;
            util->decodeDate(x, &y, &m, &d);
            m_row[i] = QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME x;
            std::memcpy(&x, src, sizeof x);
            unsigned h, mi, s, f;
            util->decodeTime(x, &h, &mi, &s, &f);
            m_row[i] = QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s), static_cast<int>(f / 10));
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP x;
            std::memcpy(&x, src, sizeof x);
            unsigned y, m, d, h, mi, s, f;
            util->decodeDate(x.timestamp_date, &y, &m, &d);
            util->decodeTime(x.timestamp_time, &h, &mi, &s, &f);
            m_row[i] = QDateTime(QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)),
                                 QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s),
                                       static_cast<int>(f / 10)));
            break;
        }
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, src, sizeof id);
            Firebird::IBlob *blob = m_connection.attachment()->openBlob(st.get(), m_runTransaction, &id, 0, nullptr);
            st.check();
            QByteArray bytes;
            char chunk[32768];
            for (;;) {
                unsigned got = 0;
                const int r = blob->getSegment(st.get(), sizeof chunk, chunk, &got);
                if (st.failed())
                    break;
                bytes.append(chunk, static_cast<qsizetype>(got));
                if (r == Firebird::IStatus::RESULT_NO_DATA)
                    break;
            }
            if (st.failed()) {
                Status st2(m_connection.client());
                blob->close(st2.get());
                if (st2.failed())
                    blob->release();
                st.check();
            }
            blob->close(st.get());
            st.check();
            if (m_columns[i].kind == ColumnKind::TextBlob)
                m_row[i] = QString::fromUtf8(bytes);
            else
                m_row[i] = bytes;
            break;
        }
        default:
            break;
        }
    }
    st.check();
}

} // namespace db

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Codec.h"

#include "DbError.h"
#include "FbClient.h"
#include "FbStatus.h"
#include "text/Decimal.h"

#include <QDateTime>
#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace db::detail {

namespace {

/// The double nearest to @p v / 10^-@p scale: one division of exact values
/// (repeated divisions by ten drift: 23456 read as 234.56000000000003).
double scaled(qint64 v, int scale)
{
    // Exact powers of ten up to 1e18; a scale below -18 still uses the last one, because the index
    // is capped at 18.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                         1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    // Example: v 23456 with scale -2 divides once by kPowers[2], giving 234.56. Callers pass a
    // negative scale (a scale of 0 would divide by 1).
    return static_cast<double>(v) / kPowers[std::min(-scale, 18)];
}

// Turns raw column bytes into text: UTF-8 for kCharsetUtf8 and for charset 3 (UNICODE_FSS, as
// bytesPerChar names it), Latin-1 for every other charset.
QString decodeText(const char *p, int len, unsigned charset)
{
    if (charset == kCharsetUtf8 || charset == 3)
        return QString::fromUtf8(p, len);
    return QString::fromLatin1(p, len);
}

/// How one input parameter travels for one execution.
struct InSlot
{
    // These five fields are compared as raw bytes through the signature in encode(), so each value
    // set here decides whether the message metadata has to be rebuilt.
    unsigned type = 0;
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charset = 0;
};

} // namespace

// Largest number of bytes one character can take in the charset: 4 for UTF-8, 3 for UNICODE_FSS, 1
// for any other.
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

// Maps an engine column type to the kind the dataset works with. A short, long or int64 with a
// negative scale becomes Decimal, blob sub-type 1 is text, and any unknown type falls to Other.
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

InputMessage::~InputMessage()
{
    reset();
}

// Releases the built metadata and clears the signature, so the next encode() builds a new message
// even when the value types repeat.
void InputMessage::reset()
{
    if (m_meta)
        m_meta->release();
    m_meta = nullptr;
    m_signature.clear();
}

// Fills the input message for one execution. It first picks a slot per declared parameter, typed
// by the value that goes into it. It then builds new metadata only when the slots changed, and
// finally writes each value's bytes into m_buffer.
void InputMessage::encode(Connection &c, Firebird::ITransaction *tra, Firebird::IMessageMetadata *declared,
                          const QVariantList &values, const std::vector<int> &positionParam, const QString &sql)
{
    Status st(c.client());
    const unsigned count = declared->getCount(st.get());
    // A statement without parameters keeps whatever message it had; nothing is built or filled.
    if (count == 0)
        return;
    auto *util = c.client()->util();

    std::vector<InSlot> inSlots(count);
    QByteArray signature;
    std::vector<QByteArray> utf8(count);
    for (unsigned i = 0; i < count; ++i) {
        InSlot &s = inSlots[i];
        // Clearing the low bit drops the engine's nullable flag, so the type compares equal to the
        // SQL_ constants.
        const unsigned dType = declared->getType(st.get(), i) & ~1u;
        const int dSub = declared->getSubType(st.get(), i);
        const unsigned dLen = declared->getLength(st.get(), i);
        const unsigned dCharset = declared->getCharSet(st.get(), i);
        s = {dType, dSub, dLen, declared->getScale(st.get(), i), dCharset};
        // positionParam maps parameter i to an index in values; when it is empty, parameter i
        // takes values[i]. Either way, values must reach every mapped index.
        const size_t p = positionParam.empty() ? i : static_cast<size_t>(positionParam[i]);
        const QVariant &v = values[static_cast<qsizetype>(p)];
        // Null values and blob parameters keep the declared slot; only the null flag or the blob
        // id differs when the buffer is filled.
        if (!v.isValid() || v.isNull())
            ; // travels as declared, flagged null
        else if (dType == SQL_BLOB)
            ; // written as a blob of the declared kind
        else {
            switch (v.typeId()) {
            case QMetaType::QString: {
                // Strings always travel as UTF-8 VARCHAR. The length is the larger of the declared
                // text length and the encoded size, and at least 1. For example, "abc" into a
                // 10-byte CHAR gets length 10, while a 20-byte string into it gets 20.
                utf8[i] = v.toString().toUtf8();
                const unsigned textLen = (dType == SQL_TEXT || dType == SQL_VARYING) ? dLen : 0;
                s = {SQL_VARYING, 0, qMax<unsigned>(qMax<unsigned>(textLen, static_cast<unsigned>(utf8[i].size())), 1),
                     0, kCharsetUtf8};
                break;
            }
            case QMetaType::QByteArray:
                // Byte arrays travel as octets, so no charset conversion applies to them.
                utf8[i] = v.toByteArray();
                s = {SQL_VARYING, 0, qMax<unsigned>(static_cast<unsigned>(utf8[i].size()), 1), 0, kCharsetOctets};
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                // Every integer type widens to a 64-bit integer with scale 0.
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
                // Any other value type travels as its text, encoded in UTF-8.
                utf8[i] = v.toString().toUtf8();
                s = {SQL_VARYING, 0, qMax<unsigned>(static_cast<unsigned>(utf8[i].size()), 1), 0, kCharsetUtf8};
                break;
            }
        }
        // The slot's raw bytes join the signature. Two executions whose values give the same slots
        // get equal signatures, so they share the metadata and the buffer.
        signature.append(reinterpret_cast<const char *>(&s), sizeof s);
    }
    // One check covers all the metadata reads of the loop above.
    st.check();

    // Rebuilds on the first call or when any slot differs from the last call's. For example,
    // binding an int and then a string to the same parameter forces a rebuild.
    if (signature != m_signature || !m_meta) {
        if (m_meta)
            m_meta->release();
        m_meta = nullptr;
        auto *builder = declared->getBuilder(st.get());
        st.check();
        for (unsigned i = 0; i < count; ++i) {
            // The or-ed bit marks each parameter nullable, so the engine reads its null flag.
            builder->setType(st.get(), i, inSlots[i].type | 1u);
            builder->setSubType(st.get(), i, inSlots[i].subType);
            builder->setLength(st.get(), i, inSlots[i].length);
            builder->setScale(st.get(), i, inSlots[i].scale);
            builder->setCharSet(st.get(), i, inSlots[i].charset);
        }
        // getMetadata runs only when the setters succeeded. The builder is released before
        // check(), so it does not leak when the check fails.
        if (!st.failed())
            m_meta = builder->getMetadata(st.get());
        builder->release();
        st.check();
        m_signature = signature;
        // The buffer is zeroed at the new message length; between executions with the same
        // signature it is reused without being cleared.
        m_buffer.assign(m_meta->getMessageLength(st.get()), 0);
        st.check();
    }

    unsigned char *buf = m_buffer.data();
    for (unsigned i = 0; i < count; ++i) {
        const size_t p = positionParam.empty() ? i : static_cast<size_t>(positionParam[i]);
        const QVariant &v = values[static_cast<qsizetype>(p)];
        const unsigned off = m_meta->getOffset(st.get(), i);
        // Null indicator: -1 means null, 0 means the slot holds a value.
        auto *nullFlag = reinterpret_cast<short *>(buf + m_meta->getNullOffset(st.get(), i));
        unsigned char *dst = buf + off;
        if (!v.isValid() || v.isNull()) {
            *nullFlag = -1;
            continue;
        }
        *nullFlag = 0;
        const InSlot &s = inSlots[i];
        switch (s.type) {
        // VARCHAR layout is a 16-bit length followed by the bytes; the slot length chosen above
        // leaves room for them.
        case SQL_VARYING: {
            const QByteArray &b = utf8[i];
            const auto len = static_cast<ISC_USHORT>(b.size());
            std::memcpy(dst, &len, sizeof len);
            std::memcpy(dst + sizeof len, b.constData(), static_cast<size_t>(b.size()));
            break;
        }
        case SQL_INT64: {
            // A Decimal writes its units; the slot's scale, set in the first loop, tells the
            // engine where the point goes.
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
            const ISC_TIME x =
                util->encodeTime(static_cast<unsigned>(t.hour()), static_cast<unsigned>(t.minute()),
                                 static_cast<unsigned>(t.second()), static_cast<unsigned>(t.msec()) * 10);
            std::memcpy(dst, &x, sizeof x);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP x;
            x.timestamp_date =
                util->encodeDate(static_cast<unsigned>(dt.date().year()), static_cast<unsigned>(dt.date().month()),
                                 static_cast<unsigned>(dt.date().day()));
            x.timestamp_time = util->encodeTime(
                static_cast<unsigned>(dt.time().hour()), static_cast<unsigned>(dt.time().minute()),
                static_cast<unsigned>(dt.time().second()), static_cast<unsigned>(dt.time().msec()) * 10);
            std::memcpy(dst, &x, sizeof x);
            break;
        }
        case SQL_BLOB: {
            // Any value that is not a byte array is written as its UTF-8 text.
            const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
            ISC_QUAD id;
            // Creates a new blob in the statement's transaction, fills it in segments of at most
            // 32768 bytes, and stores its id in the slot.
            Firebird::IBlob *blob = c.attachment()->createBlob(st.get(), tra, &id, 0, nullptr);
            st.check();
            qsizetype pos = 0;
            while (pos < bytes.size() && !st.failed()) {
                const auto chunk = static_cast<unsigned>(qMin<qsizetype>(32768, bytes.size() - pos));
                blob->putSegment(st.get(), chunk, bytes.constData() + pos);
                pos += chunk;
            }
            // The cancel uses its own status, so st still holds the first failure for check().
            if (st.failed()) {
                Status st2(c.client());
                blob->cancel(st2.get());
                st.check();
            }
            blob->close(st.get());
            st.check();
            std::memcpy(dst, &id, sizeof id);
            break;
        }
        default:
            throw DbError(u"Tipo de parâmetro não suportado no comando: %1"_s.arg(sql));
        }
    }
    st.check();
}

// Turns one fetched output message into row values, using meta for offsets and columns for scale
// and kind. scaledRow keeps the raw integer of each integer column beside the value in row; it
// stays 0 for null and non-integer columns.
void decodeRow(Connection &c, Firebird::ITransaction *tra, Firebird::IMessageMetadata *meta,
               const unsigned char *buffer, const std::vector<ColumnInfo> &columns, QVariantList &row,
               std::vector<qint64> &scaledRow)
{
    Status st(c.client());
    auto *util = c.client()->util();
    const unsigned count = static_cast<unsigned>(columns.size());
    // Every value starts as a null QVariant, which null columns and unhandled types keep.
    row = QVariantList(static_cast<qsizetype>(count));
    scaledRow.assign(count, 0);
    const unsigned char *buf = buffer;
    for (unsigned i = 0; i < count; ++i) {
        const auto nullFlag = *reinterpret_cast<const short *>(buf + meta->getNullOffset(st.get(), i));
        if (nullFlag)
            continue;
        const unsigned char *src = buf + meta->getOffset(st.get(), i);
        const unsigned type = meta->getType(st.get(), i) & ~1u;
        const int scale = columns[i].scale;
        switch (type) {
        // CHAR values arrive padded with spaces to their full length, so trailing spaces are
        // trimmed; octet values keep their padding.
        case SQL_TEXT: {
            const unsigned charset = meta->getCharSet(st.get(), i);
            const int len = static_cast<int>(meta->getLength(st.get(), i));
            if (charset == kCharsetOctets) {
                row[i] = QByteArray(reinterpret_cast<const char *>(src), len);
            } else {
                QString s = decodeText(reinterpret_cast<const char *>(src), len, charset);
                qsizetype end = s.size();
                while (end > 0 && s[end - 1] == u' ')
                    --end;
                s.truncate(end);
                row[i] = s;
            }
            break;
        }
        case SQL_VARYING: {
            ISC_USHORT len;
            std::memcpy(&len, src, sizeof len);
            const unsigned charset = meta->getCharSet(st.get(), i);
            const char *p = reinterpret_cast<const char *>(src + sizeof len);
            if (charset == kCharsetOctets)
                row[i] = QByteArray(p, len);
            else
                row[i] = decodeText(p, len, charset);
            break;
        }
        case SQL_SHORT: {
            qint16 x;
            std::memcpy(&x, src, sizeof x);
            scaledRow[i] = x;
            // Example: raw 23456 with scale -2 gives row 234.56 and scaledRow 23456; with scale 0
            // it gives the int 23456.
            row[i] = scale < 0 ? QVariant(scaled(x, scale)) : QVariant(static_cast<int>(x));
            break;
        }
        case SQL_LONG: {
            qint32 x;
            std::memcpy(&x, src, sizeof x);
            scaledRow[i] = x;
            row[i] = scale < 0 ? QVariant(scaled(x, scale)) : QVariant(static_cast<int>(x));
            break;
        }
        case SQL_INT64: {
            qint64 x;
            std::memcpy(&x, src, sizeof x);
            scaledRow[i] = x;
            row[i] = scale < 0 ? QVariant(scaled(x, scale)) : QVariant(static_cast<qlonglong>(x));
            break;
        }
        case SQL_FLOAT: {
            float x;
            std::memcpy(&x, src, sizeof x);
            row[i] = static_cast<double>(x);
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double x;
            std::memcpy(&x, src, sizeof x);
            row[i] = x;
            break;
        }
        case SQL_BOOLEAN:
            // Any non-zero byte reads as true.
            row[i] = *src != 0;
            break;
        case SQL_TYPE_DATE: {
            ISC_DATE x;
            std::memcpy(&x, src, sizeof x);
            unsigned y, m, d;
            util->decodeDate(x, &y, &m, &d);
            row[i] = QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME x;
            std::memcpy(&x, src, sizeof x);
            unsigned h, mi, s, f;
            util->decodeTime(x, &h, &mi, &s, &f);
            row[i] = QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s), static_cast<int>(f / 10));
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP x;
            std::memcpy(&x, src, sizeof x);
            unsigned y, m, d, h, mi, s, f;
            util->decodeDate(x.timestamp_date, &y, &m, &d);
            util->decodeTime(x.timestamp_time, &h, &mi, &s, &f);
            row[i] = QDateTime(
                QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)),
                QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s), static_cast<int>(f / 10)));
            break;
        }
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, src, sizeof id);
            // The whole blob is read into memory in 32768-byte segments, until getSegment reports
            // no more data or fails.
            Firebird::IBlob *blob = c.attachment()->openBlob(st.get(), tra, &id, 0, nullptr);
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
            // On failure the blob is closed with a separate status; if that close fails too, the
            // blob is released instead. st then reports the read failure.
            if (st.failed()) {
                Status st2(c.client());
                blob->close(st2.get());
                if (st2.failed())
                    blob->release();
                st.check();
            }
            blob->close(st.get());
            st.check();
            // Text blobs (sub-type 1) are decoded as UTF-8 whatever their charset; other blobs
            // stay as bytes.
            if (columns[i].kind == ColumnKind::TextBlob)
                row[i] = QString::fromUtf8(bytes);
            else
                row[i] = bytes;
            break;
        }
        // Types not handled above are left null.
        default:
            break;
        }
    }
    st.check();
}

} // namespace db::detail

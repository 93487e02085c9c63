// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// Internal to the database layer: values to and from the engine's messages.
#pragma once

#include "Query.h"

#include <QByteArray>
#include <QVariant>
#include <vector>

namespace Firebird {
class IMessageMetadata;
class ITransaction;
} // namespace Firebird

namespace db::detail {

constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;

/// Bytes per character of a column in @p charset.
int bytesPerChar(unsigned charset);
/// The kind of a column of engine type @p type.
ColumnKind kindOf(unsigned type, int subType, int scale);

/// The input message of a prepared statement: its parameters' values laid
/// out as the engine reads them. Each value travels as its own type (text as
/// UTF-8, numbers as 64-bit integers or doubles, a Decimal as a scaled
/// integer) and the engine converts it to the declared one; the message's
/// description is rebuilt only when those types change.
class InputMessage
{
public:
    InputMessage() = default;
    ~InputMessage();
    InputMessage(const InputMessage &) = delete;
    InputMessage &operator=(const InputMessage &) = delete;

    /// Forgets the description (the statement is gone).
    void reset();
    /// Lays out @p values for a statement whose parameters @p declared
    /// describes; position i takes values[positionParam[i]] (values[i] when
    /// @p positionParam is empty). Blobs are written through @p c in @p tra.
    /// @p sql names the statement in errors. No parameters: nothing to do.
    void encode(Connection &c, Firebird::ITransaction *tra, Firebird::IMessageMetadata *declared,
                const QVariantList &values, const std::vector<int> &positionParam, const QString &sql);

    Firebird::IMessageMetadata *metadata() const { return m_meta; }
    unsigned char *buffer() { return m_buffer.data(); }
    bool isEmpty() const { return !m_meta || m_buffer.empty(); }

private:
    Firebird::IMessageMetadata *m_meta = nullptr;
    QByteArray m_signature;
    std::vector<unsigned char> m_buffer;
};

/// Reads the row in @p buffer (laid out as @p meta says) into @p row, one
/// QVariant per column; @p scaledRow keeps the integer columns as read, before
/// their scale. Blobs are read through @p c in @p tra.
void decodeRow(Connection &c, Firebird::ITransaction *tra, Firebird::IMessageMetadata *meta,
               const unsigned char *buffer, const std::vector<ColumnInfo> &columns, QVariantList &row,
               std::vector<qint64> &scaledRow);

} // namespace db::detail

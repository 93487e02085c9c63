// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QList>
#include <QString>
#include <stdexcept>

namespace db {

/// The one error type of the database layer: the engine's SQL code, its error
/// codes (the status vector's isc codes, in order) and the full message text.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &text, int sqlCode = 0, QList<long> codes = {});

    /// The full message text, as the engine formatted it.
    const QString &text() const { return m_text; }
    int sqlCode() const { return m_sqlCode; }
    const QList<long> &codes() const { return m_codes; }
    bool hasCode(long code) const { return m_codes.contains(code); }
    /// Another transaction changed or locked the row this one waited for and
    /// committed: a read-committed transaction may simply try the statement again.
    bool isUpdateConflict() const;
    /// A wait on another transaction's lock ran out of its time-out.
    bool isLockTimeout() const;

private:
    QString m_text;
    int m_sqlCode;
    QList<long> m_codes;
};

} // namespace db

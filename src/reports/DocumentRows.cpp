// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "DocumentRows.h"

#include "text/Decimal.h"

using namespace Qt::StringLiterals;

DocumentRows::DocumentRows(db::Connection &connection, QStringList moneyColumns)
    : m_query(connection)
    , m_rows(m_query)
    , m_money(std::move(moneyColumns))
{ }

void DocumentRows::prepare(const QString &sql, const db::Params &params)
{
    // Closes any earlier result before the statement is replaced.
    close();
    m_query.prepare(sql);
    m_query.bindAll(params);
    m_columns.clear();
    m_moneyIndex.clear();
    QHash<QString, int> seen;
    for (int i = 0; i < m_query.columnCount(); ++i) {
        const QString name = m_query.column(i).name;
        // Repeats are counted without regard to case: NOME, nome, NOME become NOME, nome_1,
        // NOME_2.
        const int times = seen[name.toUpper()]++;
        m_columns << (times == 0 ? name : name + u'_' + QString::number(times));
        // Only the first column with a money name is rounded; its renamed repeats pass through
        // unchanged.
        if (times == 0 && m_money.contains(name, Qt::CaseInsensitive))
            m_moneyIndex.insert(i);
    }
}

bool DocumentRows::hasRows()
{
    // Reads one row only to learn whether any exists, then closes; a report run starts again
    // through rewind().
    m_rows.rewind();
    const bool any = m_rows.next();
    close();
    return any;
}

void DocumentRows::close()
{
    if (m_query.isActive())
        m_query.close();
}

void DocumentRows::rewind()
{
    m_rows.rewind();
}

bool DocumentRows::next()
{
    return m_rows.next();
}

QVariant DocumentRows::value(int column) const
{
    const QVariant v = m_rows.value(column);
    if (!m_moneyIndex.contains(column) || v.isNull())
        return v;
    const std::optional<Decimal> d = Decimal::fromVariant(v);
    // A value that gives no decimal is returned unchanged instead of being dropped.
    return d ? QVariant(d->rounded(2).toString(Decimal::Convention::Log)) : v;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "report/RowSource.h"
#include "text/Decimal.h"

#include <QSet>
#include <optional>

/// Money as the documents print it: each value taken to cents (half away
/// from zero, the number formatter's rule) before it is shown or summed, so
/// that every total equals the sum of its printed lines.
namespace reports {

/// @p value (a DOUBLE PRECISION column) at two decimals; nothing for null.
std::optional<Decimal> cents(const QVariant &value);

/// The same rule inside a statement: @p column at two decimals as NUMERIC,
/// summed exactly by the engine ("SUM(" + centsSql(...) + ")").
QString centsSql(const QString &column);

/// The rows of another source with the money columns at two decimals, as
/// exact decimal texts the report engine prints and sums without loss, and
/// the calculated column "origem" ("COMPRA", "DOAÇÃO" or empty, from ORIG)
/// when the source has ORIG.
class CentsRowSource : public report::RowSource
{
public:
    CentsRowSource(report::RowSource &inner, const QStringList &moneyColumns);
    QStringList columns() const override;
    void rewind() override { m_inner.rewind(); }
    bool next() override { return m_inner.next(); }
    QVariant value(int column) const override;

private:
    report::RowSource &m_inner;
    QStringList m_moneyColumns;
    mutable QSet<int> m_money;
    mutable int m_orig = -2; ///< -2: not looked up yet
    mutable int m_count = -1;
    void index() const;
};

} // namespace reports

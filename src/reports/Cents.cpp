// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Cents.h"

using namespace Qt::StringLiterals;

namespace reports {

std::optional<Decimal> cents(const QVariant &value)
{
    const std::optional<Decimal> d = Decimal::fromVariant(value);
    if (!d)
        return std::nullopt;
    // Two decimals, half away from zero: 10.005 gives 10.01 and -10.005 gives -10.01.
    return d->rounded(2, Decimal::Rounding::HalfAwayFromZero);
}

QString centsSql(const QString &column)
{
    // the double's decimal value held at six places, then cents half away from zero
    return u"ROUND(CAST(%1 AS NUMERIC(18,6)), 2)"_s.arg(column);
}

CentsRowSource::CentsRowSource(report::RowSource &inner, const QStringList &moneyColumns)
    : m_inner(inner)
    , m_moneyColumns(moneyColumns)
{ }

void CentsRowSource::index() const
{
    // -2 means the columns are not looked up yet; the lookup runs once, at the first columns() or
    // value() call.
    if (m_orig != -2)
        return;
    const QStringList inner = m_inner.columns();
    // The calculated "origem" column takes index m_count, one past the last inner column.
    m_count = int(inner.size());
    for (const QString &c : m_moneyColumns)
        if (const int i = m_inner.columnIndex(c); i >= 0)
            m_money.insert(i);
    // -1 when the source has no ORIG column; then no "origem" column is added.
    m_orig = m_inner.columnIndex(u"ORIG"_s);
}

QStringList CentsRowSource::columns() const
{
    index();
    QStringList c = m_inner.columns();
    if (m_orig >= 0)
        c << u"origem"_s;
    return c;
}

QVariant CentsRowSource::value(int column) const
{
    index();
    if (column == m_count && m_orig >= 0) {
        const QString orig = m_inner.value(m_orig).toString().trimmed();
        // The trimmed ORIG "C" gives "COMPRA" and "D" gives "DOAÇÃO"; any other value gives an
        // empty text.
        return orig == u"C"_s ? u"COMPRA"_s : orig == u"D"_s ? u"DOAÇÃO"_s : u""_s;
    }
    const QVariant v = m_inner.value(column);
    if (!m_money.contains(column))
        return v;
    const std::optional<Decimal> d = cents(v);
    // Money is returned as exact decimal text, so the engine sums it without double error; a value
    // with no decimal becomes an empty variant.
    return d ? QVariant(d->toString(Decimal::Convention::Log)) : QVariant();
}

} // namespace reports

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "db/Query.h"
#include "report/RowSource.h"

#include <QSet>

/// The rows of a document's statement as its layout reads them, streamed:
/// a column whose name repeats an earlier one is named with "_1" (then "_2"),
/// and the money columns named are given as exact decimals rounded to the
/// cent, so that the report's sums are exact sums of what each row prints.
class DocumentRows : public report::RowSource
{
public:
    DocumentRows(db::Connection &connection, QStringList moneyColumns = {});
    /// Prepares @p sql and binds @p params; the rows are read when the report runs.
    void prepare(const QString &sql, const db::Params &params);
    /// Runs the statement once; false when it gives no row.
    bool hasRows();
    void close();

    QStringList columns() const override { return m_columns; }
    void rewind() override;
    bool next() override;
    QVariant value(int column) const override;

private:
    db::Query m_query;
    report::QueryRowSource m_rows;
    QStringList m_money;
    QStringList m_columns;
    QSet<int> m_moneyIndex;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "AssetSave.h"
#include "BulkAssets.h"

#include <memory>

/// The audit court's account code of the assets, kept in a grid: every asset
/// whose account is in the body's chart, one code written per posted row,
/// and a code replicated down the assets of the same account. No widgets:
/// the grid window drives it.
namespace assets::gridtce {

/// The grid's columns, in order; only BALCO_TCE is written.
const QStringList &columns();

/// The grid's statement ordered by @p column (one of columns(); anything else
/// orders by group and plate), then by group and plate, so that "below" is
/// always one definite set of rows. With @p byAccount only the assets of the
/// account bound as :balco.
QString statement(const QString &column = {}, bool byAccount = false);

/// A typed code checked as the asset record checks it: an asset account of
/// the audit court's chart, not a group heading. Empty: the message is empty
/// (an empty cell clears the code).
QString checkCode(db::Connection &main, const QString &code);

/// The grid's rows and their writes.
class TceRows
{
public:
    TceRows(db::Connection &main, TdmLog &log, QString user);
    ~TceRows();

    /// The rows the grid shows, fetched as it scrolls.
    db::ClientDataSet &rows() { return *m_rows; }
    /// (Re)opens the rows ordered by @p column; the first row is current.
    void open(const QString &column = {});
    const QString &order() const { return m_order; }

    /// Writes the posted row's change and its "ALTEROU" entry together; on a
    /// rejection everything is rolled back and the row shows its stored code
    /// again (the outcome says why).
    BulkOutcome writePending();

    /// Gives @p code to every asset with account @p balco below @p from in the
    /// shown order that does not hold it yet, one "ALTEROU" entry each, all
    /// in one transaction with the log; then reopens the rows on @p from.
    BulkOutcome replicate(const AssetKey &from, const QString &balco, const QString &code,
                          BulkProgress *progress = nullptr);

private:
    void setUp(db::ClientDataSet &ds);

    db::Connection &m_main;
    TdmLog &m_log;
    QString m_user;
    QString m_order;
    QString m_error; ///< the engine's text of the last rejected row
    std::unique_ptr<db::ClientDataSet> m_rows;
};

/// Fetched at a time as the grid scrolls.
constexpr int kPacketRows = 200;

} // namespace assets::gridtce

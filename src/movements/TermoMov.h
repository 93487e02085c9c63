// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "db/ClientDataSet.h"
#include "db/Query.h"
#include "report/Layout.h"
#include "report/RowSource.h"

#include <QString>
#include <QVariantMap>
#include <memory>

namespace report {
class Report;
}

namespace movements {

/// The transfer term of one transfer movement, shared by the movement form
/// and the headless print command: the movement's asset under the entity's
/// heading, the location the asset had before the transfer and its
/// destination, the dated line and the two signatures.
class TermoMov
{
public:
    explicit TermoMov(db::Connection &connection);
    ~TermoMov();

    /// Selects movement @p numero. False, with @p why set, when there is no
    /// such movement or it is not a transfer.
    bool open(double numero, QString *why);
    void close();

    /// A report over the selected movement with @p layout. Valid while this
    /// object lives and stays open.
    std::unique_ptr<report::Report> report(const report::Layout &layout);

    /// The built-in layout (A4, bands, groups by destination unit and sector).
    static report::Layout builtInLayout();
    static const QString &selectSql();

private:
    db::Connection &m_connection;
    db::Query m_query;
    report::QueryRowSource m_rows;
    db::ClientDataSet m_before; ///< the location before the transfer
    QVariantMap m_destination;  ///< the transfer's destination, for the bands outside the rows
};

} // namespace movements

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "db/Query.h"
#include "report/Layout.h"
#include "report/RowSource.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

namespace db {
class Connection;
}
namespace report {
class Report;
struct Element;
} // namespace report

/// The registration card's rows and report, shared by its screen and the
/// headless print command: one card per asset of a group range and a plate
/// range, with the entity's heading, the dated line, the logo and the
/// supplier line.
class FichaCadastral
{
public:
    enum class Paper { Plain, Card };

    explicit FichaCadastral(db::Connection &connection);
    ~FichaCadastral();

    /// Selects the assets whose group lies in [@p natur1, @p natur2] and whose
    /// plate lies in [@p chapa1, @p chapa2] (values bound as given); false
    /// when there is none.
    bool open(const QString &natur1, const QString &chapa1, const QString &natur2, const QString &chapa2);
    void close();

    /// A report over the selected rows with @p layout, its heading labels,
    /// dated line and logo filled from the entity's records, and the supplier
    /// line computed as each card prints. Valid while this object lives.
    std::unique_ptr<report::Report> report(const report::Layout &layout);

    /// The supplier line: empty for a code of zero or less; with the
    /// supplier's name when it has one.
    static QString supplierLine(const QVariant &codif, const QVariant &nome, const QVariant &nota);
    /// "05 de março de 2008".
    static QString longDate(const QDate &date);
    static const QString &selectSql();

    /// Where the plain-paper card takes the asset's book value from: whether
    /// depreciation was ever run in the year, and the line for one asset
    /// ("" for none). Set by the program at start; unset, the card has no
    /// such line.
    struct BookValueSource
    {
        std::function<bool(db::Connection &)> anyRun;
        std::function<QString(db::Connection &, const QString &natur, const QString &chapa)> line;
    };
    static void setBookValueSource(BookValueSource source);

private:
    db::Connection &m_connection;
    db::Query m_query;
    report::QueryRowSource m_rows;
};

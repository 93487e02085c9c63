// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "DocumentRows.h"
#include "report/Layout.h"

#include <QDate>
#include <memory>

namespace report {
class Report;
}

/// The movement report's criteria: the movement form's asset (when it shows
/// one), a period (each end alone counts), the operation type with, for
/// write-offs, one reason, the order and the new page per asset.
struct MovementCriteria
{
    enum class Type { All, WriteOff, Transfer, Revaluation };
    enum class Order { GroupPlate, Description, Plate };
    QString natur, chapa; ///< both or neither
    QDate start, end;
    Type type = Type::All;
    int reason = 0; ///< write-off type; 0 any
    Order order = Order::GroupPlate;
    bool newPage = false;
};

/// "Relação da Movimentação dos Bens Patrimoniais": per asset, its data and
/// its movements in date order.
class MovementReport
{
public:
    explicit MovementReport(db::Connection &main);
    void open(const MovementCriteria &criteria);
    void close() { m_rows.close(); }
    /// The built-in layout `RepMovBens`.
    static report::Layout builtIn();
    /// A report over the rows with @p layout (the user's file or the built-in one).
    std::unique_ptr<report::Report> report(const report::Layout &layout);

private:
    db::Connection &m_main;
    DocumentRows m_rows;
    bool m_newPage = false;
};

/// The transfer-term list's criteria: the period, the destination unit and
/// sector, and optionally the origin unit and sector.
struct TransferCriteria
{
    QDate start, end;
    QString unit, sector, originUnit, originSector;

    enum class Field { None, Start, End, Unit, Sector, OriginUnit, OriginSector };
    /// Reads the typed texts: dates required and real, destination required,
    /// codes zero-padded (unit 6, sector 3) and registered; the origin counts
    /// only when both its fields are filled. False with the message and its field.
    static bool read(db::Connection &main, const QString &start, const QString &end, const QString &unit,
                     const QString &sector, const QString &originUnit, const QString &originSector,
                     TransferCriteria *out, QString *why, Field *field);
};

/// "TERMO DE TRANSFERÊNCIA DE BENS PATRIMONIAIS" in a list: the transfers
/// into a unit and sector in a period, one complete term per origin unit and
/// sector, with the two signatures. Always the built-in layout.
class TransferTermList
{
public:
    explicit TransferTermList(db::Connection &main);
    void open(const TransferCriteria &criteria);
    void close() { m_rows.close(); }
    static report::Layout builtIn();
    std::unique_ptr<report::Report> report();

private:
    db::Connection &m_main;
    DocumentRows m_rows;
};

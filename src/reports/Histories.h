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

/// The criteria of the histories: an asset (group and plate) and a period,
/// both optional.
struct AssetPeriod
{
    QString natur, chapa; ///< zero-padded
    QDate start, end;

    /// The texts as typed; false with the message and the field it concerns.
    enum class Field { None, Group, Plate, Start, End };
    static bool read(const QString &natur, const QString &chapa, const QString &start, const QString &end,
                     AssetPeriod *out, QString *why, Field *field);
    /// A group without a plate (or a plate without a group) selects no asset.
    bool hasAsset() const { return !natur.isEmpty() && !chapa.isEmpty(); }
    /// A single date sets no period.
    bool hasPeriod() const { return start.isValid() && end.isValid(); }
};

/// "Bem não Cadastrado !!!" when @p natur / @p chapa is not in the register.
bool assetRegistered(db::Connection &main, const QString &natur, const QString &chapa);

/// The three histories: each reads its rows with every criterion bound,
/// streams them to its report, and prints the entity's heading.
class History
{
public:
    enum class Kind { Movements, Revaluations, PlateChanges };
    History(db::Connection &main, Kind kind);

    /// The refusal of @p criteria before anything runs: an asset named for the
    /// movement or revaluation history that is not registered ("Bem não
    /// Cadastrado !!!"). False when there is none.
    bool refuses(const AssetPeriod &criteria, QString *why) const;
    /// Selects the rows of @p criteria (PlateChanges reads the asset only).
    void open(const AssetPeriod &criteria);
    void close() { m_rows.close(); }
    /// The statement and its values (for tests and the log of a run).
    const QString &sql() const { return m_sql; }

    static report::Layout builtIn(Kind kind);
    /// A report over the selected rows with the built-in layout. Valid while this object lives.
    std::unique_ptr<report::Report> report();

private:
    db::Connection &m_main;
    Kind m_kind;
    DocumentRows m_rows;
    QString m_sql;
};

/// The original identification (NATURORIG, CHAPAORIG) of the asset now
/// registered as @p natur / @p chapa, else that identification itself.
void originalIdentification(db::Connection &main, QString *natur, QString *chapa);

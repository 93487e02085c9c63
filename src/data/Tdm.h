// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "db/ClientDataSet.h"
#include "db/Connection.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "db/Services.h"

/// The data module: the connections to the current year, the previous year
/// and the photos; the single-record datasets through which the register and
/// asset windows edit rows, with their update rules (numbering, columns never
/// written, values filled on insert, one audit entry per written row, the
/// handling of rejected rows); the start-up upgrade. It lives for the whole run.
///
/// Writing protocol of the windows: start a transaction on Conexao when none
/// is active, applyUpdates(-1) the datasets with changes, commit when nErros
/// is 0 and roll back otherwise (see write()).
class Tdm
{
public:
    Tdm();
    ~Tdm();
    Tdm(const Tdm &) = delete;
    Tdm &operator=(const Tdm &) = delete;

    /// Connects the main database (running its set-up), finishes the
    /// transactions a stopped save left in limbo (see resolveLimbo) and
    /// upgrades the database.
    void start();

    /// Finishes every transaction left in limbo in the year's main, photo and
    /// log databases (a process stopped between the two phases of a save) to
    /// the outcome of its partners: committed where any partner committed,
    /// else rolled back. One still owned by a running workstation, or whose
    /// partner cannot be reached, is left for a later start. Returns what
    /// was done; start() keeps it in limboOutcomes for the audit log.
    QList<db::LimboOutcome> resolveLimbo();
    QList<db::LimboOutcome> limboOutcomes;

    db::Connection Conexao{QStringLiteral("Conexao")};
    db::Connection ConexaoAnt{QStringLiteral("ConexaoAnt")};
    db::Connection ConFotos{QStringLiteral("ConFotos")};

    db::ClientDataSet cdsCliente{Conexao};
    db::ClientDataSet cdsLogo{Conexao};
    db::ClientDataSet cdsFornec{Conexao};
    db::ClientDataSet cdsTipBem{Conexao};
    db::ClientDataSet cdsTipBai{Conexao};
    db::ClientDataSet cdsSitua{Conexao};
    db::ClientDataSet cdsCadPatd{Conexao};
    db::ClientDataSet cdsCadPats{Conexao};
    db::ClientDataSet cdsCadPatg{Conexao};
    db::ClientDataSet cdsCadPat{Conexao};
    db::ClientDataSet cdsMovBem{Conexao};
    db::ClientDataSet cdsFotos{ConFotos};
    db::ClientDataSet cdsHisPatChapa{Conexao};

    db::DataSource dsCliente{&cdsCliente};
    db::DataSource dtsLogo{&cdsLogo};
    db::DataSource dtsFornec{&cdsFornec};
    db::DataSource dtsTipBem{&cdsTipBem};
    db::DataSource dtsTipBai{&cdsTipBai};
    db::DataSource dtsSitua{&cdsSitua};
    db::DataSource dtsCadpatd{&cdsCadPatd};
    db::DataSource dtsCadpats{&cdsCadPats};
    db::DataSource dtsCadpatg{&cdsCadPatg};
    db::DataSource dtsCadpat{&cdsCadPat};
    db::DataSource dtsMovbem{&cdsMovBem};
    db::DataSource dsFotos{&cdsFotos};
    db::DataSource dsHisPatChapa{&cdsHisPatChapa};

    /// Rows the last applyUpdates of a window could not write.
    int nErros = 0;

    /// The next movement number: the highest plus one, 1 for an empty table.
    int movementNumber();
    /// The next history number: the generator's new value plus one.
    double historyNumber();

    /// The writing protocol over @p dataSets on @p connection: a transaction
    /// is started when none is active; every change is applied; commit when
    /// nothing was rejected, roll back otherwise. Returns nErros.
    int write(db::Connection &connection, std::initializer_list<db::ClientDataSet *> dataSets);

    /// Makes sure the photo database at @p database (the connection string
    /// ConFotos opens) is there and whole, creating it when it is missing;
    /// AppError says what is wrong and where.
    void createPhotoDatabase(const QString &database);

    /// Whether the photo database can be read and written now. ConFotos is
    /// connected when it is not (its set-up tells the clerk what is wrong),
    /// except that after a failed attempt it is tried again only when
    /// @p retry is true (a save with photos to write tries, showing an asset
    /// does not ask again at every step). A connection that no longer answers
    /// (lost) is dropped and attached again once. Never throws.
    bool photosAvailable(bool retry);
    /// The photo database's file name, as the clerk knows it ("KEDO2026F.FDB").
    static QString photoDatabaseName();

private:
    void setUpDataSets();
    bool m_photosRefused = false;
};

/// The one data module of the program (nullptr before it is created).
extern Tdm *dm;

class SessionLog;
/// Writes to @p log one entry (action "MSG", by the session's user) per limbo
/// transaction the start finished or left: its id, database and outcome.
void logLimboOutcomes(SessionLog &log, const QList<db::LimboOutcome> &outcomes);

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Schema.h"
#include "db/Connection.h"

#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <memory>

/// A temporary program folder with its Kedo.ini (empty Servidor: the embedded
/// engine) and year databases built from the program's own scripts.
/// PATRIMONIO_DIR points at it while the fixture lives.
class TestEnv
{
public:
    explicit TestEnv(int year = 2026);
    ~TestEnv();

    /// The program folder, ending with "/".
    QString folder() const;
    int year() const { return m_year; }

    /// Writes Kedo.ini: Ano, an empty Servidor and Caminho_Base_Dados = folder(),
    /// then the given keys over them (an empty value removes nothing, it writes empty).
    void writeKedo(const QMap<QString, QString> &keys = {});
    /// Writes any file of the program folder (text as given, CR LF untouched).
    void writeFile(const QString &name, const QByteArray &content);

    /// Creates the main database of @p year in its ARQ folder.
    void createYear(int year, const Schema::YearContent &content = {});
    QString databasePath(int year) const;
    db::ConnectParams params(int year) const;
    /// A fresh, open connection to the year's main database.
    std::unique_ptr<db::Connection> connect(int year);

private:
    QTemporaryDir m_dir;
    int m_year;
    QByteArray m_previousDir;
};

/// The first column of every row of @p sql on @p c, as text, sorted.
QStringList sortedColumn(db::Connection &c, const QString &sql);

/// What one workstation helper process reported.
struct WorkstationRun
{
    QString user;
    int code = -1;  ///< exit code; -1 when it crashed or did not end
    QString errors; ///< its error output: messages shown and failures
};

/// Starts one workstation helper per user on the current program folder
/// (PATRIMONIO_DIR), waits until every one has connected, lets them all
/// prepare the audit log and open the photo database at the same moment,
/// and waits for them to end.
QList<WorkstationRun> openYearTogether(const QStringList &users);

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "db/Connection.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

using namespace Qt::StringLiterals;

/// An empty database of the embedded engine in a temporary folder, for the
/// tests of the platform layer: they create the few tables they need with
/// run() and know nothing of the module's schema. It needs the database layer
/// only.
class ScratchDatabase
{
public:
    /// Creates @p name (WIN1252 by default, as the program's databases) in a
    /// fresh temporary folder.
    explicit ScratchDatabase(const QString &name = u"scratch.fdb"_s);

    /// The temporary folder, ending with "/".
    QString folder() const;
    const db::ConnectParams &params() const { return m_params; }
    /// A fresh, open connection to the database.
    std::unique_ptr<db::Connection> connect() const;
    /// Runs a script (statements separated by ";", SET TERM understood).
    void run(const QString &script) const;
    /// Creates another database @p name in the same folder and returns its parameters.
    db::ConnectParams createAnother(const QString &name) const;

private:
    QTemporaryDir m_dir;
    db::ConnectParams m_params;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Dados_Log.h"
#include "Tdm.h"
#include "TestEnv.h"
#include "Timing.h"

#include <QFile>
#include <memory>

// the benchmarks that build on a year time their runs with the shared timing
using bench::best;
using bench::timed;

/// The year 2026 of a benchmark and its log, opened afresh from saved copies
/// so that every writing path starts from the same data.
class BenchYear
{
public:
    explicit BenchYear(TestEnv &env)
        : m_env(env)
        , m_main(env.databasePath(2026))
        , m_log(env.folder() + QStringLiteral("ARQ2026/SYSTEM.DAT"))
    {
        open();
    }
    /// Saves the databases as they are now: restore() comes back here.
    void save()
    {
        close();
        for (const QString &f : {m_main, m_log}) {
            QFile::remove(f + QStringLiteral(".orig"));
            QFile::copy(f, f + QStringLiteral(".orig"));
        }
        open();
    }
    void restore()
    {
        close();
        for (const QString &f : {m_main, m_log}) {
            QFile::remove(f);
            QFile::copy(f + QStringLiteral(".orig"), f);
        }
        open();
    }
    Tdm &data() { return *m_data; }
    TdmLog &log() { return *m_auditLog; }

private:
    void open()
    {
        m_data = std::make_unique<Tdm>();
        m_data->start();
        m_auditLog = std::make_unique<TdmLog>();
        if (!m_auditLog->prepare(QString(), m_env.folder() + QStringLiteral("ARQ2026/"), QString()))
            qFatal("log");
        m_auditLog->useForKeyLookups(m_data->Conexao);
    }
    void close()
    {
        m_auditLog.reset();
        m_data.reset();
    }

    TestEnv &m_env;
    QString m_main, m_log;
    std::unique_ptr<Tdm> m_data;
    std::unique_ptr<TdmLog> m_auditLog;
};

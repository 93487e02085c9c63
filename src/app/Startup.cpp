// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Startup.h"

#include "Dados_Log.h"
#include "ErrorReport.h"
#include "FrmPrincipal.h"
#include "Tdm.h"

#include <QApplication>
#include <csignal>
#include <memory>

namespace {

/// The engine's client installs SIGINT and SIGTERM handlers of its own at the
/// first attach; they shut every attachment down at once, so the exit entry
/// could not be written and closing the connections would hang. The program
/// owns these signals: what was in force before the connections is put back.
class TerminationSignals
{
public:
    TerminationSignals()
    {
        sigaction(SIGINT, nullptr, &m_int);
        sigaction(SIGTERM, nullptr, &m_term);
    }
    void restore() const
    {
        sigaction(SIGINT, &m_int, nullptr);
        sigaction(SIGTERM, &m_term, nullptr);
    }

private:
    struct sigaction m_int = {};
    struct sigaction m_term = {};
};

/// @p log null: the audit-log data module is created right after the data module.
int run(QApplication &app, SessionLog *log)
{
    const TerminationSignals programSignals;
    Tdm data;
    guarded([&] { data.start(); });
    std::unique_ptr<TdmLog> auditLog;
    if (!log) {
        auditLog = std::make_unique<TdmLog>();
        log = auditLog.get();
    }
    int rc = 0;
    {
        auto window = std::make_unique<TFrmPrincipal_Patrimonio>(data, *log);
        programSignals.restore(); // the main and log connections are attached by now
        window->showMaximized();
        rc = app.exec();
    } // destroying the main window writes the exit entry; the log closes after it
    return rc;
}

} // namespace

int runProgram(QApplication &app)
{
    return run(app, nullptr);
}

int runProgram(QApplication &app, SessionLog &log)
{
    return run(app, &log);
}

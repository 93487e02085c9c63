// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Startup.h"

#include "Dados_Log.h"
#include "ErrorReport.h"
#include "FrmPrincipal.h"
#include "PackForm.h"
#include "Session.h"
#include "Tdm.h"
#include "dialogs/DialogService.h"

#include <QApplication>
#include <QScreen>
#include <memory>

namespace {

/// @p log null: the audit-log data module is created right after the data module.
int run(QApplication &app, SessionLog *log)
{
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
        // the window has prepared the audit log: what the start finished goes in it
        guarded([&] { logLimboOutcomes(*log, data.limboOutcomes); });
        // without a window manager "maximised" means nothing: take the screen's free area first
        if (auto *screen = QGuiApplication::primaryScreen())
            window->setGeometry(screen->availableGeometry());
        window->showMaximized();
        if (Session::designFlag() && !Session::terminationRequested()) {
            // the package information, before the message loop; Esc closes it and the start goes on
            TForm1 packages(loadedModules(), window.get());
            dialogs::DialogService::instance().exec(&packages);
        }
        // A request made while a start-up message was open reached only that
        // box's event loop, where ending the application means nothing yet.
        if (Session::terminationRequested())
            QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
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

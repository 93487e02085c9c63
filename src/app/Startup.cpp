// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Startup.h"

#include "ErrorReport.h"
#include "FrmPrincipal.h"
#include "Tdm.h"

#include <QApplication>
#include <memory>

int runProgram(QApplication &app, SessionLog &log)
{
    Tdm data;
    guarded([&] { data.start(); });
    int rc = 0;
    {
        auto window = std::make_unique<TFrmPrincipal_Patrimonio>(data, log);
        window->showMaximized();
        rc = app.exec();
    } // destroying the main window writes the exit entry
    return rc;
}

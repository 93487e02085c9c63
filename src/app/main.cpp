// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Application.h"
#include "MonthlyRun.h"
#include "Startup.h"

int main(int argc, char **argv)
{
    // before any thread starts: every thread inherits the block
    Application::blockTerminationSignals();
    Application app(argc, argv);
    // SIGTERM ends the program through the event loop: the exit entry is written
    app.handleTerminationSignals();
    depreciation::installCardLine(); // the book value on the registration card
    return runProgram(app);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QApplication>

/// The program's application object: an error that no window handled reaches
/// the default error report instead of ending the program.
class Application : public QApplication
{
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    /// Blocks SIGTERM and SIGINT in the calling thread and in every thread it
    /// starts afterwards; call it first in main(), before any thread exists.
    /// The engine's client library installs handlers of its own for them that
    /// shut every attachment down at once; blocked, the signals never reach a
    /// handler and wait for handleTerminationSignals() to read them. A child
    /// process inherits the block and must lift it if it wants them.
    static void blockTerminationSignals();

    /// SIGTERM and SIGINT end the program as a closed session would: through
    /// the event loop, so the exit entry is written and transactions roll back.
    void handleTerminationSignals();
};

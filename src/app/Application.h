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

    /// SIGTERM and SIGINT end the program as a closed session would: through
    /// the event loop, so the exit entry is written and transactions roll back.
    void handleTerminationSignals();
};

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

class QApplication;
class SessionLog;

/// The start sequence: data module, audit log, main window, event loop, and
/// the main window's destruction at the end. Returns the exit code.
int runProgram(QApplication &app);
/// The same with @p log in place of the audit-log data module.
int runProgram(QApplication &app, SessionLog &log);

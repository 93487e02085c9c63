// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>
#include <QStringList>

/// The launch contract and what ends the program. There is no session
/// object: each value is read where it is needed.
namespace Session {

/// The program's folder: where Kedo.ini, system.ini and corfoco.ini live.
/// PATRIMONIO_DIR overrides the executable's folder. Ends with "/".
QString programFolder();
QString programFile(const QString &name);

/// The launch arguments (positional, without the program name). Tests set them.
QStringList arguments();
void setArguments(const QStringList &args);

/// The operator's user name: the third argument, read afresh at every use.
QString userName();
/// The first argument must be exactly "ok".
bool launchArgumentOk();
bool designFlag();

/// Asks the program to end as soon as the event loop gets control; the code
/// that asked runs on.
void requestTermination();
bool terminationRequested();
/// Forgets a request (tests start a new session in the same process).
void resetTermination();

/// The version of the build: major.minor.release.build.
QString version();

} // namespace Session

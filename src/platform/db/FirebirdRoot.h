// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>

namespace db {

/// The embedded engine runs in the shared (SuperClassic) mode, so that the
/// program, the admin command and the engine's own tools can open the same
/// database file at once. The mode comes from a private engine root: a folder
/// with its own firebird.conf and links to the system's plugins and messages,
/// named by the FIREBIRD environment variable before the client library loads.
namespace FirebirdRoot {

/// Prepares the private root (once) and points FIREBIRD at it; children of
/// this process inherit it. A FIREBIRD already set by the caller is kept.
/// Returns the root in force, or an empty text with @p error set.
QString ensure(QString *error = nullptr);

/// The system's engine folder (plugins, intl, firebird.msg), or empty.
QString systemRoot();

} // namespace FirebirdRoot

} // namespace db

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>

namespace db {

/// The embedded engine runs in the shared (SuperClassic) mode, so that the
/// program, the admin command and the engine's own tools can open the same
/// database file at once. The mode comes from a private engine root: a folder
/// with its own firebird.conf, a copy of the system's character-set modules
/// and links to its plugins and messages, named by the FIREBIRD environment
/// variable before the client library loads.
///
/// The engine loads code from that folder, so it must be the user's own: it is
/// made with mode 0700 (in XDG_RUNTIME_DIR when set, else the temporary
/// folder), and a folder found there that another account owns or may write
/// is refused; the files in it are checked against the system's by content.
namespace FirebirdRoot {

/// Prepares the private root (once) and points FIREBIRD at it; children of
/// this process inherit it. A FIREBIRD already set by the caller is kept.
/// Returns the root in force; empty when the system has no engine folder
/// (the library's defaults apply), or, with @p error set, when the private
/// root is refused (then the engine must not be loaded).
QString ensure(QString *error = nullptr);

/// Where ensure() puts the root: "patrimonio-firebird-<uid>" in
/// XDG_RUNTIME_DIR when set, else in the temporary folder.
QString defaultPath();

/// Makes @p root a private engine root over the system's engine folder
/// @p system (creating it with mode 0700, or checking the one found) and
/// brings its files in line. False, with @p error saying why, when the folder
/// cannot be trusted or made.
bool prepare(const QString &root, const QString &system, QString *error = nullptr);

/// The system's engine folder (plugins, intl, firebird.msg), or empty.
QString systemRoot();

} // namespace FirebirdRoot

} // namespace db

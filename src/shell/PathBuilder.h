// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>

struct KedoConfig;

/// Turns a location kind into a folder, reading Kedo.ini afresh:
/// "B" the year's database folder as the server sees it, "BA"[n] an earlier
/// year's (n years back, default 1), "D"/"DA"[n] the same folders as this
/// workstation sees them, "RTM" the report layout folder (created when
/// missing). Kinds are compared without regard to case. Local folders use
/// "/"; server paths use the server's separator. Throws AppError.
QString buildPath(const QString &kind);
QString buildPath(const QString &kind, const KedoConfig &config);

/// True when database @p fileName opens in the folder of @p kind (its first
/// "D" read as "B"). Never shows anything.
bool probeDatabase(const QString &fileName, const QString &kind);

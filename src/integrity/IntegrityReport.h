// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "LogSeal.h"
#include "db/Connection.h"
#include "report/PageList.h"

#include <QStringList>

namespace integrity {

/// The lines of the log integrity report: the year, the verifier's result
/// and the system's sign-off (when and by whom it was issued, and the seal
/// at the head of the chain, which a later report must continue).
QStringList reportLines(const LogSeal::Verification &v, const QString &year, const QString &user,
                        const QDateTime &issued);

/// "Relatório de Integridade do Log" of @p v, under the entity heading of
/// @p main, issued now by @p user.
report::PageList integrityPages(db::Connection &main, const LogSeal::Verification &v, const QString &year,
                                const QString &user);

/// The report's title.
QString reportTitle();

} // namespace integrity

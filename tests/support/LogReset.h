// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

// What only a test does to an audit log: empties it between cases. The log
// refuses DELETE; the test, owner of its database, switches the refusal off
// for the moment and empties the seal's chains with it, so the log is again
// a whole, empty chain.
#include "db/Connection.h"

namespace TestLog {

/// Runs @p sql on @p log with the log's refusal of changes switched off.
inline void asOwner(db::Connection &log, const QString &sql, const db::Params &params = {})
{
    const QStringList triggers{QStringLiteral("TBUD_LOG_IMUTAVEL"), QStringLiteral("TBUD_LOG_SELO_IMUTAVEL")};
    for (const QString &t : triggers)
        log.execute(QStringLiteral("ALTER TRIGGER %1 INACTIVE").arg(t));
    try {
        log.execute(sql, params);
    } catch (...) {
        for (const QString &t : triggers)
            log.execute(QStringLiteral("ALTER TRIGGER %1 ACTIVE").arg(t));
        throw;
    }
    for (const QString &t : triggers)
        log.execute(QStringLiteral("ALTER TRIGGER %1 ACTIVE").arg(t));
}

/// Every entry and every seal of @p log gone.
inline void empty(db::Connection &log)
{
    // an empty log is left alone: no switching of its refusal (a change of the
    // database's rules) when there is nothing to take away
    if (log.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM LOG) + (SELECT COUNT(*) FROM LOG_SELO) "
                                  "+ (SELECT COUNT(*) FROM LOG_PENDENTE) FROM RDB$DATABASE"))
            .toInt()
        == 0)
        return;
    asOwner(log,
            QStringLiteral("EXECUTE BLOCK AS BEGIN DELETE FROM LOG; DELETE FROM LOG_SELO; "
                           "DELETE FROM LOG_PENDENTE; UPDATE LOG_CADEIA SET LOTE = 0, SEQ = 0, SELO = NULL; END"));
}

} // namespace TestLog

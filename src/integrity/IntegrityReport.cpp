// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "IntegrityReport.h"

#include "ListReport.h"
#include "report/RowSource.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace integrity {

// The same title heads the printed pages through integrityPages and is exposed for callers that
// need the report's name.
QString reportTitle()
{
    return u"Relatório de Integridade do Log"_s;
}

QStringList reportLines(const LogSeal::Verification &v, const QString &year, const QString &user,
                        const QDateTime &issued)
{
    // The year line is followed by an empty line that separates it from the verifier's own lines.
    QStringList lines{u"Exercício: %1"_s.arg(year), QString()};
    lines << v.lines() << QString();
    lines << u"Emitido pelo sistema em %1 por %2."_s.arg(issued.toString(u"dd/MM/yyyy HH:mm:ss"_s), user);
    // The closing list of chain seals appears only when the verification returned some; otherwise
    // the report ends at the sign-off line.
    if (!v.headSeals.isEmpty())
        lines << u"Selos das cadeias no fim da verificação:"_s << v.headSeals;
    return lines;
}

report::PageList integrityPages(db::Connection &main, const LogSeal::Verification &v, const QString &year,
                                const QString &user)
{
    forms::ListReportColumns columns;
    columns.columns = {{u"Resultado da verificação"_s, u"LINHA"_s, 0, 190}};
    forms::ListReportHeading heading;
    heading.title = reportTitle();
    // Entity name and logo come from the first value of each table, so the heading matches the
    // other listings printed under that entity.
    heading.entity = main.scalar(u"SELECT CLNT1 FROM CADCLI"_s).toString();
    heading.logo = main.scalar(u"SELECT LOGO FROM LOGO"_s).toByteArray();
    QList<QVariantList> rows;
    // Each report line becomes one single-field row, so the generic list layout paginates it like
    // any other listing.
    for (const QString &line : reportLines(v, year, user, QDateTime::currentDateTime()))
        rows.append({line});
    report::MemoryRowSource source({u"LINHA"_s}, rows);
    return forms::listReportPages(columns, heading, source);
}

} // namespace integrity

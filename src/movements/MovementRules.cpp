// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "MovementRules.h"

#include "Dados_Log.h"
#include "Tdm.h"
#include "db/ClientDataSet.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/MultiTransaction.h"
#include "db/Query.h"

#include <QScopeGuard>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace movements {

namespace {

// Builds the group/plate parameter pair that every query in this file binds.
db::Params key(const QString &natur, const QString &chapa)
{
    return {{u"natur"_s, natur}, {u"chapa"_s, chapa}};
}

/// Opens @p ds on @p sql for the asset (natur, chapa) and @p extra parameters.
void openOn(db::ClientDataSet &ds, const QString &sql, const QString &natur, const QString &chapa,
            const db::Params &extra = {})
{
    // The data set is closed before the command and parameters change, so the new SQL is opened
    // fresh and not laid over the old result.
    ds.close();
    ds.setCommandText(sql);
    for (const auto &[name, value] : key(natur, chapa) + extra)
        ds.setParam(name, value);
    ds.open();
}

} // namespace

// Returns nullopt when CADPAT has no row for the group and plate. Otherwise the asset counts as
// written off only when BAIXA is non-null and non-zero: null or 0 gives false, 1 gives true.
std::optional<Asset> findAsset(db::Connection &main, const QString &natur, const QString &chapa)
{
    db::Query q(main, u"select natur, chapa, discr, baixa from cadpat where natur = :natur and chapa = :chapa"_s);
    q.bindAll(key(natur, chapa));
    q.execute();
    if (!q.next())
        return std::nullopt;
    Asset a;
    a.discr = q.value(u"DISCR"_s).toString();
    const QVariant baixa = q.value(u"BAIXA"_s);
    a.writtenOff = !baixa.isNull() && baixa.toInt() != 0;
    q.close();
    return a;
}

std::optional<QDate> laterTransferOrWriteOff(db::Connection &main, const QString &natur, const QString &chapa,
                                             const QDate &date, double self)
{
    // the aggregate always gives one row: its value tells
    db::Params p = key(natur, chapa);
    // The date goes in as midnight of that day. Example: for date 10, rows T on 12, R on 14 and B
    // on 15 give 15, because R rows are ignored.
    p.append({u"data"_s, QDateTime(date, QTime(0, 0))});
    p.append({u"self"_s, self});
    const QVariant latest =
        main.scalar(u"select max(DATA) as dta from MOVBEM where NATUR = :natur and BEM = :chapa and "
                    "(TIPO = 'B' or TIPO = 'T') and DATA > :data and NUMERO <> :self"_s,
                    p);
    // A max over no rows is null, and that is reported as nullopt.
    if (!latest.isValid() || latest.isNull())
        return std::nullopt;
    return latest.toDateTime().date();
}

bool laterMovementExists(db::Connection &main, const QString &natur, const QString &chapa, const QDateTime &when)
{
    db::Params p = key(natur, chapa);
    p.append({u"data"_s, when});
    // The answer rests on scalar() returning an invalid QVariant when the query yields no row.
    // Movements of every type count here.
    return main.scalar(u"select first 1 numero from movbem where natur = :natur and bem = :chapa and data > :data"_s, p)
        .isValid();
}

LotPlates lotPlates(db::Connection &main, const QString &natur, int first, int last)
{
    LotPlates lot;
    db::Query q(main,
                u"SELECT CHAPA, BAIXA FROM CADPAT WHERE NATUR = :natur AND CHAPA BETWEEN :first AND :last "
                "ORDER BY CHAPA"_s);
    q.bind(u"natur"_s, natur);
    // The bounds are bound as zero-padded six-digit text, so first 12 and last 40 become 000012
    // and 000040. BETWEEN then compares text, and odd plates such as 00002X can fall inside the
    // range; the digit check below skips them.
    q.bind(u"first"_s, QString::number(first).rightJustified(6, u'0'));
    q.bind(u"last"_s, QString::number(last).rightJustified(6, u'0'));
    q.execute();
    while (q.next()) {
        const QString chapa = q.value(0).toString();
        // only plates written as six digits belong to the numeric range
        bool digits = chapa.size() == 6;
        for (QChar c : chapa)
            digits = digits && c >= u'0' && c <= u'9';
        if (!digits)
            continue;
        const QVariant baixa = q.value(1);
        (baixa.isNull() || baixa.toInt() == 0 ? lot.plates : lot.writtenOff).append(chapa);
    }
    return lot;
}

void openCurrentLocation(db::ClientDataSet &ds, const QString &natur, const QString &chapa)
{
    // The left joins keep the asset's row even when its unit or sector is missing from CADPATD or
    // CADPATS; the names then come back null.
    openOn(ds,
           u"Select cadpat.codlo_atual, cadpatd.nouni, cadpat.desdo_atual, cadpats.noset, cadpats.responsa "
           "from cadpat left join cadpatd on cadpat.codlo_atual=cadpatd.codlo left join cadpats on "
           "cadpat.codlo_atual=cadpats.codlo and cadpat.desdo_atual=cadpats.desdo where cadpat.natur = "
           ":natur and cadpat.chapa = :chapa"_s,
           natur, chapa);
}

void openLocationBefore(db::ClientDataSet &ds, const QString &natur, const QString &chapa, const QDate &date,
                        double numero)
{
    // This is the latest transfer strictly before (date, numero). Example: for movement 57 on day
    // 10, a transfer on day 9 qualifies, as does number 50 on day 10, but number 60 on day 10 does
    // not. The descending order with first 1 keeps the newest.
    openOn(
        ds,
        u"Select first 1 movbem.codlo as codlo_atual, cadpatd.nouni, movbem.desdo as desdo_atual, cadpats.noset, "
        "cadpats.responsa from movbem left join cadpatd on movbem.codlo=cadpatd.codlo left join cadpats on "
        "movbem.codlo=cadpats.codlo and movbem.desdo=cadpats.desdo where movbem.natur = :natur and movbem.bem = :chapa "
        "and movbem.tipo = 'T' and (movbem.data < :data or (movbem.data = :data and movbem.numero < :numero)) "
        "order by movbem.data desc, movbem.numero desc"_s,
        natur, chapa, {{u"data"_s, QDateTime(date, QTime(0, 0))}, {u"numero"_s, numero}});
    if (!ds.isEmpty())
        return;
    // With no earlier transfer, the location comes from CADPAT's CODLO/DESDO columns, not from its
    // current location columns.
    openOn(
        ds,
        u"Select cadpat.codlo as codlo_atual, cadpatd.nouni, cadpat.desdo as desdo_atual, cadpats.noset, "
        "cadpats.responsa from cadpat left join cadpatd on cadpat.codlo=cadpatd.codlo left join cadpats on "
        "cadpat.codlo=cadpats.codlo and cadpat.desdo=cadpats.desdo where cadpat.natur = :natur and cadpat.chapa = :chapa"_s,
        natur, chapa);
}

// Both provider hooks are replaced for this write only. The scope guard puts the originals back on
// return or when an exception is thrown, including one thrown by @p progress.
int write(Tdm &dm, TdmLog *log, db::ClientDataSet &movements, const std::function<void(int)> &progress)
{
    QList<db::Connection *> connections{&dm.Conexao};
    if (log && log->isPrepared())
        connections.append(&log->BDLog);
    auto &provider = movements.provider();
    const auto logRow = provider.afterUpdate;
    const auto tellRejection = provider.onError;
    // a rejected row stops the write; it is told once everything is rolled back
    std::optional<std::pair<db::RowUpdate, db::DbError>> rejection;
    // Only the rejection is recorded here, and the row's update is aborted; it is reported after
    // the transaction has closed.
    provider.onError = [&](db::ClientDataSet &, const db::RowUpdate &row, const db::DbError &e) {
        rejection.emplace(row, e);
        return db::ReconcileAction::Abort;
    };
    int written = 0;
    if (progress)
        provider.afterUpdate = [&](db::ClientDataSet &ds, const db::RowUpdate &row) {
            if (logRow)
                logRow(ds, row);
            progress(++written);
        };
    const auto restore = qScopeGuard([&] {
        provider.afterUpdate = logRow;
        provider.onError = tellRejection;
    });
    {
        // the rows and their audit entries land together or not at all
        db::MultiTransaction tx(connections);
        // A row still being edited is posted so that it joins the pending changes.
        if (movements.isEditing())
            movements.post();
        // With no pending changes nErros is 0, so the empty transaction is committed.
        dm.nErros = movements.hasChanges() ? movements.applyUpdates(-1) : 0;
        if (dm.nErros == 0)
            tx.commit();
    }
    // This runs after the transaction scope ends, so the user is told of the rejection only once
    // nothing remains uncommitted.
    if (rejection && tellRejection)
        tellRejection(movements, rejection->first, rejection->second);
    return dm.nErros;
}

} // namespace movements

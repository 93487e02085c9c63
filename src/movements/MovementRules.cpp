// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "MovementRules.h"

#include "Dados_Log.h"
#include "Tdm.h"
#include "db/ClientDataSet.h"
#include "db/Connection.h"
#include "db/MultiTransaction.h"
#include "db/Query.h"

#include <QScopeGuard>

namespace movements {

namespace {

db::Params key(const QString &natur, const QString &chapa)
{
    return {{QStringLiteral("natur"), natur}, {QStringLiteral("chapa"), chapa}};
}

/// Opens @p ds on @p sql for the asset (natur, chapa) and @p extra parameters.
void openOn(db::ClientDataSet &ds, const QString &sql, const QString &natur, const QString &chapa,
            const db::Params &extra = {})
{
    ds.close();
    ds.setCommandText(sql);
    for (const auto &[name, value] : key(natur, chapa) + extra)
        ds.setParam(name, value);
    ds.open();
}

} // namespace

std::optional<Asset> findAsset(db::Connection &main, const QString &natur, const QString &chapa)
{
    db::Query q(main, QStringLiteral("select natur, chapa, discr, baixa from cadpat where natur = :natur and chapa = :chapa"));
    q.bindAll(key(natur, chapa));
    q.execute();
    if (!q.next())
        return std::nullopt;
    Asset a;
    a.discr = q.value(QStringLiteral("DISCR")).toString();
    const QVariant baixa = q.value(QStringLiteral("BAIXA"));
    a.writtenOff = !baixa.isNull() && baixa.toInt() != 0;
    q.close();
    return a;
}

std::optional<QDate> laterTransferOrWriteOff(db::Connection &main, const QString &natur, const QString &chapa,
                                             const QDate &date, double self)
{
    // the aggregate always gives one row: its value tells
    db::Params p = key(natur, chapa);
    p.append({QStringLiteral("data"), QDateTime(date, QTime(0, 0))});
    p.append({QStringLiteral("self"), self});
    const QVariant latest = main.scalar(
        QStringLiteral("select max(DATA) as dta from MOVBEM where NATUR = :natur and BEM = :chapa and "
                       "(TIPO = 'B' or TIPO = 'T') and DATA > :data and NUMERO <> :self"),
        p);
    if (!latest.isValid() || latest.isNull())
        return std::nullopt;
    return latest.toDateTime().date();
}

bool laterMovementExists(db::Connection &main, const QString &natur, const QString &chapa, const QDateTime &when)
{
    db::Params p = key(natur, chapa);
    p.append({QStringLiteral("data"), when});
    return main
        .scalar(QStringLiteral("select first 1 numero from movbem where natur = :natur and bem = :chapa and data > :data"), p)
        .isValid();
}

LotPlates lotPlates(db::Connection &main, const QString &natur, int first, int last)
{
    LotPlates lot;
    db::Query q(main, QStringLiteral("SELECT CHAPA, BAIXA FROM CADPAT WHERE NATUR = :natur AND CHAPA BETWEEN :first AND :last "
                                     "ORDER BY CHAPA"));
    q.bind(QStringLiteral("natur"), natur);
    q.bind(QStringLiteral("first"), QString::number(first).rightJustified(6, u'0'));
    q.bind(QStringLiteral("last"), QString::number(last).rightJustified(6, u'0'));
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
    openOn(ds,
           QStringLiteral("Select cadpat.codlo_atual, cadpatd.nouni, cadpat.desdo_atual, cadpats.noset, cadpats.responsa "
                          "from cadpat left join cadpatd on cadpat.codlo_atual=cadpatd.codlo left join cadpats on "
                          "cadpat.codlo_atual=cadpats.codlo and cadpat.desdo_atual=cadpats.desdo where cadpat.natur = "
                          ":natur and cadpat.chapa = :chapa"),
           natur, chapa);
}

void openLocationBefore(db::ClientDataSet &ds, const QString &natur, const QString &chapa, const QDate &date,
                        double numero)
{
    openOn(ds, QStringLiteral(
        "Select first 1 movbem.codlo as codlo_atual, cadpatd.nouni, movbem.desdo as desdo_atual, cadpats.noset, "
        "cadpats.responsa from movbem left join cadpatd on movbem.codlo=cadpatd.codlo left join cadpats on "
        "movbem.codlo=cadpats.codlo and movbem.desdo=cadpats.desdo where movbem.natur = :natur and movbem.bem = :chapa "
        "and movbem.tipo = 'T' and (movbem.data < :data or (movbem.data = :data and movbem.numero < :numero)) "
        "order by movbem.data desc, movbem.numero desc"),
           natur, chapa, {{QStringLiteral("data"), QDateTime(date, QTime(0, 0))}, {QStringLiteral("numero"), numero}});
    if (!ds.isEmpty())
        return;
    openOn(ds, QStringLiteral(
        "Select cadpat.codlo as codlo_atual, cadpatd.nouni, cadpat.desdo as desdo_atual, cadpats.noset, "
        "cadpats.responsa from cadpat left join cadpatd on cadpat.codlo=cadpatd.codlo left join cadpats on "
        "cadpat.codlo=cadpats.codlo and cadpat.desdo=cadpats.desdo where cadpat.natur = :natur and cadpat.chapa = :chapa"),
           natur, chapa);
}

int write(Tdm &dm, TdmLog *log, db::ClientDataSet &movements, const std::function<void(int)> &progress)
{
    QList<db::Connection *> connections{&dm.Conexao};
    if (log && log->isPrepared())
        connections.append(&log->BDLog);
    // the rows and their audit entries land together or not at all
    db::MultiTransaction tx(connections);
    int written = 0;
    auto &provider = movements.provider();
    const auto logRow = provider.afterUpdate;
    if (progress)
        provider.afterUpdate = [&](db::ClientDataSet &ds, const db::RowUpdate &row) {
            if (logRow)
                logRow(ds, row);
            progress(++written);
        };
    const auto restore = qScopeGuard([&] { provider.afterUpdate = logRow; });
    if (movements.isEditing())
        movements.post();
    dm.nErros = movements.hasChanges() ? movements.applyUpdates(-1) : 0;
    if (dm.nErros == 0)
        tx.commit();
    return dm.nErros;
}

} // namespace movements

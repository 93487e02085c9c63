// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Tdm;
class TdmLog;

namespace db {
class ClientDataSet;
class Connection;
} // namespace db

/// The rules of asset movements (MOVBEM) that need no window: the reads the
/// movement form makes before it writes, and the write itself. Every value is
/// bound as a parameter.
namespace movements {

using namespace Qt::StringLiterals;

inline const QString kAssetNotRegistered = u"Bem não Cadastrado !!!"_s;
inline const QString kAssetWrittenOff = u"Bem já se encontra baixado !"_s;

/// The asset of a movement as CADPAT holds it.
struct Asset
{
    QString discr;
    bool writtenOff = false; ///< BAIXA is set and not zero
};
std::optional<Asset> findAsset(db::Connection &main, const QString &natur, const QString &chapa);

/// The latest date of a transfer or write-off of the asset dated after
/// @p date; movement @p self (the one being corrected) never counts.
std::optional<QDate> laterTransferOrWriteOff(db::Connection &main, const QString &natur, const QString &chapa,
                                             const QDate &date, double self = 0);

/// Whether the asset (group and plate) has any movement dated after @p when.
bool laterMovementExists(db::Connection &main, const QString &natur, const QString &chapa, const QDateTime &when);

/// The registered plates of group @p natur from @p first to @p last (six
/// digits each), read in one query: those that can be written off, and those
/// already written off (never written off again).
struct LotPlates
{
    QStringList plates;
    QStringList writtenOff;
};
LotPlates lotPlates(db::Connection &main, const QString &natur, int first, int last);
inline const QString kLotSkipped = u"Chapas já baixadas, não incluídas no lote: "_s;

/// Opens @p ds (CODLO_ATUAL, NOUNI, DESDO_ATUAL, NOSET, RESPONSA) on the
/// asset's current location as CADPAT holds it.
void openCurrentLocation(db::ClientDataSet &ds, const QString &natur, const QString &chapa);
/// Opens @p ds on the location the asset had before movement @p numero of
/// @p date: the destination of its latest earlier transfer in the order
/// (DATA, NUMERO), else its registration location.
void openLocationBefore(db::ClientDataSet &ds, const QString &natur, const QString &chapa, const QDate &date,
                        double numero);

/// Writes the pending changes of @p movements (the data module's cdsMovBem)
/// and their audit entries in one transaction over the main and the log
/// databases: all of them or none. The data module numbers each new row and
/// logs each written one. @p progress hears every written row (it may throw
/// to stop: everything is rolled back). Returns the rejected rows (0: committed).
int write(Tdm &dm, TdmLog *log, db::ClientDataSet &movements, const std::function<void(int written)> &progress = {});

} // namespace movements

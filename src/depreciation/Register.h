// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Schedule.h"

#include <QList>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace depreciation {

/// One asset of the register as depreciation sees it.
struct Asset
{
    QString natur;
    QString chapa;
    QString discr;
    QString balco;
    AssetFacts facts;
    std::optional<Life> life; ///< none: no row for its account and no months of its own
    QString key() const { return natur + u'/' + chapa; }
};

/// The register in group and plate order, each asset with its revaluations
/// (the movements "R"; a last revaluation carried on the asset from an
/// earlier year, DTLAN and VATO3, counts when no movement has its date) and
/// its life: the asset's exception over its account's row. @p natur and
/// @p chapa, when given, select one asset.
QList<Asset> readRegister(db::Connection &main, const QString &natur = {}, const QString &chapa = {});

} // namespace depreciation

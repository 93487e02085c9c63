// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "BulkAssets.h"

#include <QDateTime>
#include <QList>
#include <optional>

/// Registering the items of the purchase module's requisitions as assets:
/// one asset per item that the clerk gave a group, a unit and a sub-unit,
/// with consecutive plates after the register's highest, each item then
/// marked as brought in. No widgets: the window and "patrimonio-admin
/// requisitions" call the same functions.
namespace assets::requisitions {

/// The list of pending items, oldest requisition first (then requisition and
/// item): every item whose product has an asset account and that was not
/// brought in yet. The last four columns are the clerk's, blank at first.
inline const QString kPendingSql = QStringLiteral(
    "select requi.requi,icadreq.item,icadreq.cadpro, cadest.disc1, icadreq.quan1, icadreq.vato1, "
    "requi.datae,destino.desti destinonome,destino.cod,\r\n"
    "       requi.codif, requi.docum, cadest.balco, Cast('' as Char(3)) as Grupo, \r\n"
    " Cast('' as Char(6)) as Unidade, Cast('' as Char(3)) as SubUnidade,\r\n"
    "Cast('' as Char(6)) as Chapa\r\n"
    "from icadreq\r\n"
    "left join cadest on icadreq.cadpro=cadest.cadpro\r\n"
    "left join requi on icadreq.requi=requi.requi\r\n"
    "left join destino on destino.cod=requi.destino\r\n"
    "where cadest.balco<>'' and cadest.balco is not null and (icadreq.importou<>'S' or icadreq.importou is null)\r\n"
    "order by requi.datae, requi.requi, icadreq.item\r\n");

/// One pending item with the clerk's choices.
struct Item
{
    QString requi;
    int item = 0;
    QString cadpro, disc1;
    QVariant quan1, vato1; ///< as the purchase module keeps them (floating point)
    QVariant datae;
    QVariant codif;
    QString docum, balco, cod, destinoNome;
    QString grupo, unidade, subUnidade; ///< the clerk's; the item is registered when group and unit are filled
    /// "REQUI/ITEM", how messages name the item.
    QString name() const { return requi + u'/' + QString::number(item); }
    bool filled() const { return !grupo.trimmed().isEmpty() && !unidade.trimmed().isEmpty(); }
};

/// The pending items in the list's order.
QList<Item> pending(db::Connection &main);

/// The row check of the list: the group registered ("Grupo não cadastrado ou
/// código inválido !") and the unit and sub-unit pair registered ("Unidade
/// não cadastrada ou código inválido !"), values bound. Empty when both are.
QString rowCheck(db::Connection &main, const QString &grupo, const QString &unidade, const QString &subUnidade);

/// The longest document the asset's invoice column keeps.
constexpr int kDocumentLength = 6;
/// The longest description an asset keeps; longer ones are cut there.
constexpr int kDescriptionLength = 255;

/// What a written run gave.
struct Plates
{
    QString first, last;
};

/// The run over the filled items of @p items, in their order. Refused
/// beforehand, naming the item, when a document is longer than the asset's
/// invoice column, a quantity is not a whole number, the supplier or the
/// row check fails; "Defina o Grupo e a Unidade ..." when no item is filled.
/// Under the plate lock, in one transaction over the year's database and its
/// log: the next plates after the highest of the register, one asset each
/// (one "INCLUIU" entry), each item marked with its "SQL" entry; an item
/// marked meanwhile by another workstation rolls everything back, naming it.
BulkOutcome run(Tdm &data, TdmLog &log, const QString &user, const QList<Item> &items, Plates *plates = nullptr,
                BulkProgress *progress = nullptr);

/// The messages after a written run, in order.
QStringList doneMessages(const Plates &plates);

inline const QString kNothingPending =
    QStringLiteral("Não foi encontrado nenhuma requisição de produtos com código patrimonial definido!");
inline const QString kConfirm = QStringLiteral("Confirma o cadastro desses itens do compras no patrimonio?");

/// The statement text kept in the audit log for the marking of @p item.
QString markingText(const Item &item);

} // namespace assets::requisitions

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "AssetSave.h"
#include "BulkAssets.h"

/// Registering a run of identical assets: one copy of a model asset per plate
/// of a range within one group. No widgets: the duplication window and
/// "patrimonio-admin duplicate" call the same functions.
namespace assets::duplication {

/// The edits of the window as typed.
struct Typed
{
    QString modelGroup, modelPlate; ///< MaskEdit3, MaskEdit4
    QString fromGroup, fromPlate;   ///< MaskEdit1, MaskEdit2
    QString toGroup, toPlate;       ///< MaskEdit5, MaskEdit6
};

/// What a run copies and where.
struct Request
{
    AssetKey model;
    QString group; ///< three digits
    int first = 0; ///< first plate
    int last = 0;  ///< last plate, not below first
    int count() const { return last - first + 1; }
};

/// Reads the typed edits in the window's order of checks: a model chosen;
/// groups and plates numbers (a blank or non-numeric one refused at its edit,
/// as its conversion says); the same group at both ends; plates of six
/// digits at most; the final plate not below the initial one. Throws
/// BulkRefused.
Request read(const Typed &typed);

/// Above 51 plates the clerk is asked first.
bool needsQuestion(const Request &r);
QString questionText(const Request &r);

/// The columns copied from the model into every copy.
const QStringList &copiedColumns();

/// The run: under the plate lock, in one transaction over the year's
/// database and its log, checks that the range's group is registered, reads
/// the model (gone meanwhile: "Bem não Cadastrado !!!") and checks that no
/// plate of the range is taken in @p mode ("Chapa já Existe !" naming them),
/// then writes one asset per plate with the model's copied columns and one
/// "INCLUIU" entry each. Progress and stop through @p progress.
BulkOutcome run(Tdm &data, TdmLog &log, const QString &user, const Request &request, PlateKeyMode mode,
                BulkProgress *progress = nullptr);

/// The message of a written run.
inline const QString kDone = QStringLiteral("Operação Concluída com Sucesso !");

} // namespace assets::duplication

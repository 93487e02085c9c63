// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "AppError.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class TdmLog;

namespace db {
class Connection;
}

/// The adjustment of asset records from the previous year: the same assets
/// listed from both years, compared, and the current year's record or values
/// overwritten with the previous year's. No widgets: the window and the
/// command line call the same functions.
namespace yearend {

/// A refusal told to the user in the program's words (caption "Atenção").
using AdjustRefused = InputRefused;

/// "Bem não encontrado no outro exercício"
QString noCounterpartText();

/// The filters as typed: the plate "GGG/CCCCCC" (empty or only the mask's
/// slash: any), the acquisition dates dd/mm/yyyy (empty: open on that side).
struct AssetFilter
{
    QString plate;
    QString from;
    QString to;
};

/// One asset as both lists show it.
struct AssetRow
{
    QString natur, chapa;
    QDateTime datae;
    QString codlo, uniorig, desdo, suborig, codloAtual, uniatu, desdoAtual, subatu;
    QVariant codif; ///< integer or null
    QString nome, discr;
    QVariant vato1, vato2, vato3; ///< double or null

    QString key() const { return natur + u'/' + chapa; }
};

/// "Abrir" on one year: the assets the filter selects, values bound, latest
/// acquisition first. The plate's parts are zero-padded and must be digits
/// (refused at MaskEdit1); the end date counts as a whole day; without dates
/// assets without an acquisition date are listed too.
QList<AssetRow> listAssets(db::Connection &year, const AssetFilter &filter);

/// The comparison of a pair of rows.
struct Comparison
{
    enum class Status {
        Same,               ///< "Informações Conferem"
        DescriptionDiffers, ///< "Informações Diferentes (Descrição)"
        LocationDiffers,    ///< "Informações Diferentes (LOCAL)"
        NoCounterpart       ///< "Bem não encontrado no outro exercício"
    };
    Status status = Status::NoCounterpart;
    bool valuesDiffer = false;
    QString previousValue; ///< the previous year's VATO3 as text
    QString statusText() const;
};

/// Compares @p current with @p previous (null: the asset is missing in the
/// other year). A null compares as empty text or zero.
Comparison compare(const AssetRow *current, const AssetRow *previous);

/// Whether VATO1 or VATO3 differ ("Proc. Diferênça").
bool valuesDiffer(const AssetRow &current, const AssetRow &previous);

/// "Proc. Diferênça": the index in @p current, from @p start on, of the next
/// asset whose previous-year counterpart has other values; none at the end.
std::optional<qsizetype> nextDifference(const QList<AssetRow> &current, const QHash<QString, qsizetype> &previousIndex,
                                        const QList<AssetRow> &previous, qsizetype start);
/// The index of every row by its key.
QHash<QString, qsizetype> indexByKey(const QList<AssetRow> &rows);

/// The texts the statements keep in the audit log (values quoted).
QString recordStatement(const AssetRow &previous);
QString valuesStatement(const AssetRow &previous);
/// The previous year's VATO1 and VATO3 as the question shows them: shortest
/// decimal text with ".".
QString valueText(const QVariant &value);

/// "Atu. Cadastro Atual": the current year's description, locations and
/// (when the previous year has one) supplier become the previous year's.
/// "Atu. Valor": VATO1 and VATO3 (VATO2 follows from the database rule).
/// Values bound; one transaction over the year and its log with one audit
/// entry of action "SQL". Refused with noCounterpartText() when the current
/// year lacks the asset (nothing written); a database refusal throws db::DbError.
void updateRecord(db::Connection &current, TdmLog &log, const QString &user, const AssetRow &previous);
void updateValues(db::Connection &current, TdmLog &log, const QString &user, const AssetRow &previous);

/// "GGG/CCCCCC" typed, zero-padded; refused at MaskEdit1 when a part is not digits.
QPair<QString, QString> plateKey(const QString &typed);

} // namespace yearend

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "AppError.h"
#include "text/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class BulkProgress;
class TdmLog;

namespace db {
class Connection;
}

/// The general revaluation: one percentage added to or taken from the
/// current value of every asset in use that a filter selects, posted as one
/// revaluation movement ("R") per asset with one audit entry each, all in one
/// transaction over the year's database and its log. The database applies
/// each movement to its asset (VATO3, DTLAN); nothing here writes CADPAT.
///
/// No widgets: the window and the command line call the same functions.
namespace revaluation {

enum class Sign { Plus, Minus };

/// A refusal of the input, told to the user in the program's words.
class Refused : public AppError
{
public:
    enum class Box {
        Error,    ///< caption "Erro", error icon
        Attention ///< caption "Atenção", information icon
    };
    Refused(const QString &text, Box box, QString focus = {})
        : AppError(text)
        , m_box(box)
        , m_focus(std::move(focus))
    { }
    Box box() const { return m_box; }
    /// objectName of the window's control the user should correct.
    const QString &focus() const { return m_focus; }

private:
    Box m_box;
    QString m_focus;
};

/// The percentage as typed (without its sign) and the sign box.
struct Percentage
{
    Decimal value; ///< positive
    Sign sign = Sign::Plus;
    bool operator==(const Percentage &) const = default;
};

/// Reads the percentage typed in the program's convention ("10", "2,5").
/// Refused with "Percentual Inválido !!!" when it is not a positive number,
/// or, with "-", above 100 (the values would turn negative).
Percentage readPercentage(const QString &text, Sign sign);

/// One asset's revaluation.
struct Amount
{
    Decimal before;      ///< VATO3 at four decimals (half to even); a null value is 0
    Decimal revaluation; ///< before × percentage / 100 at four decimals, half to even
    Decimal after;       ///< before ± revaluation
    /// What is posted: after at two decimals, half away from zero.
    Decimal posted() const { return after.rounded(2, Decimal::Rounding::HalfAwayFromZero); }
};

/// The rule of the amounts: 1234.5678 with +10 gives 123.4568 and 1358.0246.
Amount compute(const std::optional<Decimal> &vato3, const Percentage &percentage);

/// The filters as typed in their edits; a blank one selects everything.
struct Filters
{
    QString group;        ///< equal to the asset's group, as typed
    QString account;      ///< a prefix of the asset's account code
    QString type;         ///< an integer
    QString situation;    ///< an integer
    QString acquiredFrom; ///< dd/mm/yyyy, from that day on
    QString acquiredTo;   ///< dd/mm/yyyy, up to the end of that day
    QString description;  ///< contained in the description, case-sensitive
};

/// One row of the list.
struct Row
{
    QString natur;
    QString chapa;
    QString discr;
    QDateTime datae;
    std::optional<int> tip;
    QString tipDescr;
    std::optional<int> situacao;
    QString sitDescr;
    QString balco;
    QString titco;
    Amount amount;
};

struct Totals
{
    Decimal before;
    Decimal revaluation;
    Decimal after;
};

/// The list that Processar shows and that Salvar posts and Imprimir prints:
/// the rows were computed with this percentage and nothing else.
struct Selection
{
    Percentage percentage;
    QList<Row> rows;
    Totals totals;
};

/// Processar: checks the filters (refusing non-integer type or situation
/// with the conversion's message at their edit, and impossible acquisition
/// dates), selects the assets without a write-off that match every filter
/// given, values bound, in group and plate order, and computes each row and
/// the totals.
Selection select(db::Connection &main, const Percentage &percentage, const Filters &filters);

/// What is posted and printed is what was shown: refused with "Percentual
/// alterado após o processamento. Clique em Processar novamente." when the
/// percentage or the sign now typed differ from those @p selection was
/// computed with.
void requireSamePercentage(const Selection &selection, const QString &text, Sign sign);

/// The revaluation date as typed (dd/mm/yyyy): refused when blank ("Informe
/// da < Data > para os Lançamentos !") or impossible ("'31/02/2030' não é uma
/// data válida"), both at edData.
QDate readDate(const QString &text);

/// The longest document the movement keeps.
constexpr int kDocumentLength = 20;

/// The statement text kept in the audit log for one posted movement.
QString auditText(const Row &row, const QDate &date, const QString &document);

struct PostResult
{
    enum class Outcome {
        Posted,    ///< every movement and audit entry committed
        Cancelled, ///< a stop was asked for: nothing remains
        Failed     ///< an asset was refused or the commit failed: nothing remains
    };
    Outcome outcome = Outcome::Failed;
    int posted = 0;
    QString asset; ///< "group/plate" of the asset that failed, if one did
    QString error; ///< the engine's or the program's text of the failure
};

/// Salvar: for each row one movement INSERT with bound values (prepared
/// once) and one audit entry of action "SQL" in @p log, in one transaction
/// over both databases, committed together or rolled back together. Polls
/// @p progress between rows. Refuses an empty selection ("Nenhum bem
/// relacionado para os lançamentos !") and a document longer than the column.
PostResult post(db::Connection &main, TdmLog &log, const Selection &selection, const QDate &date,
                const QString &document, const QString &user, BulkProgress *progress = nullptr);

/// Totals as the boxes show them ("#,##0.00#": two to three decimals).
QString totalText(const Decimal &value);
/// Money in the list ("#,0.00;-#,0.00").
QString moneyText(const Decimal &value);

} // namespace revaluation

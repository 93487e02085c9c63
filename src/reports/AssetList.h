// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "AppError.h"
#include "db/Connection.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

/// The selection of assets shared by the asset list, the inventory and the
/// documents that reuse its criteria: what the clerk typed and chose, turned
/// into one statement over CADPAT and its lookup tables, with every typed
/// value bound, and into the lines that describe the filter on the page.
///
/// No widgets: the screen and the command line call the same functions.
namespace reports {

/// A refusal of a criterion, told at its field (the control's objectName).
class CriteriaRefused : public AppError
{
public:
    CriteriaRefused(const QString &text, QString field)
        : AppError(text)
        , m_field(std::move(field))
    { }
    const QString &field() const { return m_field; }

private:
    QString m_field;
};

/// The nine coded criteria, in the screen's order (top to bottom).
enum class Code { Group, Account, TceAccount, Type, Situation, Supplier, Unit, Sector, WriteOffType };
constexpr int kCodeCount = 9;

/// How a code is typed and found.
struct CodeRule
{
    Code code;
    const char16_t *edit;   ///< the screen's edit
    const char16_t *prefix; ///< its filter line's prefix ("Grupo: ")
    int padding;            ///< left-padded with "0" to this many characters when left (0: not padded)
    bool integer;           ///< a whole number (bound as one)
};
const CodeRule &codeRule(Code code);

/// A code as the screen holds it: the text of its edit and the name shown
/// beside it.
struct CodeValue
{
    QString text;
    QString name;
};

enum class Period { Acquisition, Revaluation, WriteOff };
/// In the order of the screen's " Condição " choices.
enum class Condition { InUse, WrittenOff, Warranty, Donation, All, Purchase };
/// In the order of the screen's " Agrupar por " choices.
enum class Grouping { Group, Account, Type, Situation, Supplier, UnitSector, WriteOffType, TceAccount, None };
enum class Order { GroupPlate, Description, Plate };

struct AssetListCriteria
{
    std::array<CodeValue, kCodeCount> codes;
    QString dateFrom, dateTo;       ///< dd/mm/yyyy; a text of blanks and separators is no date
    QString processFrom, processTo; ///< whole numbers; the range applies when both are given
    Period period = Period::Acquisition;
    Condition condition = Condition::All;
    Grouping grouping = Grouping::None;
    Order order = Order::GroupPlate;

    CodeValue &operator[](Code c) { return codes[static_cast<size_t>(c)]; }
    const CodeValue &operator[](Code c) const { return codes[static_cast<size_t>(c)]; }
};

/// The statement of a selection, its bound values and the filter lines.
struct AssetListStatement
{
    QString sql;
    db::Params params;
    QStringList lines; ///< one per criterion in force, in the printed order
};

/// Builds the statement. Refused (nothing read) for a date that is not a day
/// of the calendar and for letters in a numeric code or a process number.
///
/// The process range compares whole numbers: a stored process number counts
/// by the digits it begins with ("0123/2024" is 123); one that begins with
/// no digit lies outside every range.
AssetListStatement assetListStatement(const AssetListCriteria &criteria);

/// @p text padded as its edit pads it when left (blank stays blank).
QString paddedCode(Code code, const QString &text);

/// The name of code @p text (trimmed) as its edit looks it up when left:
/// nothing when no row is found. @p unit restricts a sector to its unit when
/// not blank. Refused for letters in a numeric code.
std::optional<QString> lookUpCode(db::Connection &main, Code code, const QString &text, const QString &unit = {});

} // namespace reports

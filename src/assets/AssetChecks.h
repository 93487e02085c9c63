// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

/// The checks the asset form makes as the user leaves a field: codes padded
/// to their width and looked up with their values bound, accounts of the
/// fixed-asset part of the charts, derived dates and values, and photos.
namespace assets::checks {

using namespace Qt::StringLiterals;

/// A coded field's text made ready for its lookup.
struct Code
{
    enum Status { Empty, Ok, NotANumber } status = Empty;
    QString value; ///< trimmed and left-padded with "0" to the width when Ok
};
/// @p width 0 keeps the length (the numeric codes of type, situation, supplier).
Code code(const QString &text, int width);
/// The message for a code that is not a number, naming the field.
QString notANumberMessage(const QString &fieldName);

/// The registers looked up by code, with their name column.
enum class Register { Group, Type, Situation, Supplier, Unit };
/// The name of @p code in @p reg, or nothing when it is not registered.
std::optional<QString> name(db::Connection &main, Register reg, const QString &code);
/// The name of sub-unit @p subUnit of @p unit, or nothing.
std::optional<QString> subUnitName(db::Connection &main, const QString &unit, const QString &subUnit);
/// The message of an unregistered code.
QString notRegisteredMessage(Register reg);

/// Charts of accounts: the body's (only codes beginning 331 or 3342 are asset
/// accounts) and the audit court's (only 142).
enum class Chart { Conpla, ConplaTce };
struct Account
{
    std::optional<QString> title; ///< nothing when not an asset account of the chart
    bool groupHeading = false;    ///< characters 5 and 6 are "00"
};
Account account(db::Connection &main, Chart chart, const QString &code);
inline const QString kAccountNotFound = u"Código Patrimonial não Cadastrado ou Inválido para o Patrimônio !!!"_s;
inline const QString kGroupHeading = u"Esta Conta é um Título de Grupo ! Escolha outro Código !!!"_s;

/// A date typed as dd/mm/yyyy; nothing when it is not a real date (31/02/2024).
std::optional<QDate> parseDate(const QString &text);
inline const QString kInvalidDate = u"Data inválida! Informe dia/mês/ano, por exemplo 31/01/2024."_s;

/// End of the warranty: @p acquired plus @p months calendar months, "DD/MM/YYYY".
QString warrantyEnd(const QDate &acquired, int months);

/// The updated value (VATO3) the asset's movements give it, by the same rule as
/// the database's movement trigger: the value of the latest revaluation (by
/// date, then number; null when that revaluation has none), else @p acquired.
QVariant updatedValue(db::Connection &main, const QString &natur, const QString &chapa, const QVariant &acquired);

/// The real-estate tab is for assets whose account begins "3312".
bool realEstateAccount(const QString &balco);

/// Longer side of a stored photo, in pixels.
constexpr int kMaxPhotoSide = 1600;
/// The picture in file @p path as the stored bitmap (BMP), scaled down so its
/// longer side is at most kMaxPhotoSide. Empty, with @p error set to the
/// user's message, when the file is not a readable image.
QByteArray photoBitmap(const QString &path, QString *error);

} // namespace assets::checks

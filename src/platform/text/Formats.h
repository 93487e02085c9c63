// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <optional>

/// Numbers, money and dates the Brazilian way: "." groups thousands, ","
/// separates decimals, dates are day/month/year.
namespace formats {

/// Formats @p value with a picture such as "#,##0.00#", "#,0.00;-#,0.00",
/// "0.00" or "###,##0.00".
///
/// Sections separated by ";" are for positive, negative and zero values; with
/// one section a negative value gets a leading "-". In a section "0" is a digit
/// always shown, "#" a digit shown when significant, a "," among the integer
/// placeholders turns thousands grouping on, the first "." is the decimal
/// point; the "0"s after it are the decimals always shown and the "#"s the
/// further ones shown when not zero. Text before the first placeholder and
/// after the last one (quoted with ' or " or plain) is kept as written.
/// Rounding is half away from zero on the value's 15 significant digits, so
/// 2.675 gives "2,68". A value that rounds to zero takes no minus sign.
QString formatFloat(double value, const QString &pattern);

/// A number as typed in an edit: decimal comma, no grouping, only the
/// significant decimals ("1234,5").
QString editNumber(double value);

/// Reads money as the user types it: "1.234,56", "1234,56", "-0,5", "12".
/// Dots must group thousands correctly ("12.34" is refused). An empty or
/// blank text gives no value with *ok true; a text that is not a number gives
/// no value with *ok false.
std::optional<double> parseMoney(const QString &text, bool *ok = nullptr);

/// Reads a date "dd/MM/yyyy" strictly: the day must exist in its month
/// (31/02/2024 and 29/02/2023 are refused, never rolled over) and the year has
/// four digits. A part may hold a blank where a mask left an optional digit
/// empty (" 1/02/2024"). A text made only of blanks and separators
/// ("  /  /    ", "__/__/____") gives no value with *ok true.
std::optional<QDate> parseDate(const QString &text, bool *ok = nullptr);

/// "dd/MM/yyyy"; an invalid date gives "".
QString formatDate(const QDate &date);

/// An edit mask of the system, "mask;save literals;blank", for example
/// "!99/99/0000;1;_":
/// - "0" a required digit, "9" an optional digit, "#" an optional digit or
///   sign, "L"/"l" a required/optional letter, "A"/"a" a required/optional
///   letter or digit, "C"/"c" a required/optional character;
/// - ">" upper case from here on, "<" lower case, "<>" no conversion;
/// - "!" only says where optional blanks go and has no effect here;
/// - "\" makes the next character a literal; any other character ("/", "-",
///   ":") is a literal kept in the text;
/// - the second section "1" (the default) keeps the literals in the value,
///   "0" leaves them out; the third gives the blank character ("_" by default).
class EditMask
{
public:
    EditMask() = default;
    /// An empty @p mask is no mask at all.
    static EditMask parse(const QString &mask);

    bool isEmpty() const { return m_slots.isEmpty(); }
    bool savesLiterals() const { return m_saveLiterals; }
    QChar blank() const { return m_blank; }
    /// The same mask for QLineEdit::setInputMask ("" when empty).
    QString inputMask() const;

    /// The value of what the edit shows (@p display, with blank characters
    /// where nothing was typed): blanks become spaces; literals are kept only
    /// when the mask saves them.
    QString valueOf(const QString &display) const;
    /// Whether @p display holds nothing but blanks and literals.
    bool isBlank(const QString &display) const;
    /// Whether every required position of @p display is filled.
    bool isComplete(const QString &display) const;

private:
    struct Slot
    {
        QChar ch; ///< the literal, or the mask character
        bool literal = false;
        bool required = false;
        QChar caseMode; ///< '>', '<' or '!' (none) before this slot
    };
    QList<Slot> m_slots;
    bool m_saveLiterals = true;
    QChar m_blank = u'_';
};

} // namespace formats

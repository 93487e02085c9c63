// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

/// An exact decimal number: a 64-bit integer and a number of decimal places
/// (0 to 18), so that 0.1 + 0.2 is 0.3 and ten times 0.1 is 1.0.
///
/// Money that the system states in decimals (sums, totals, revaluations) is
/// computed with it; the database keeps its DOUBLE PRECISION columns, read
/// through their shortest decimal text (the double nearest 1234.56 reads as
/// 1234.56), and its NUMERIC/DECIMAL columns, which are scaled integers and
/// convert exactly both ways.
///
/// Sums and products keep every digit; a result that does not fit in 64 bits
/// at the needed scale loses decimal places (rounded half to even) before
/// its integer part would overflow, and an integer part beyond 64 bits throws
/// std::overflow_error.
class Decimal
{
public:
    enum class Rounding {
        HalfAwayFromZero, ///< 0.105 → 0.11, -0.105 → -0.11
        HalfEven,         ///< 1234.5045 → 1234.504, 1234.5055 → 1234.506
        TowardZero,       ///< the digits beyond are dropped
    };
    /// How the text looks: the program's ("1.234,56": "," for decimals, "."
    /// between thousands) or the log's and the engine's ("1234.56").
    enum class Convention { Program, Log };

    static constexpr int kMaxScale = 18;

    constexpr Decimal() = default;
    /// @p units / 10^@p scale (1234, 2 is 12.34).
    static Decimal fromUnits(qint64 units, int scale);
    /// A NUMERIC/DECIMAL value as the engine holds it: the integer and the
    /// engine's (zero or negative) scale.
    static Decimal fromScaled(qint64 raw, int engineScale) { return fromUnits(raw, -engineScale); }
    static Decimal fromInt(qint64 v) { return fromUnits(v, 0); }
    /// The shortest decimal text that reads back as @p v; nothing for NaN,
    /// infinities and values beyond 64 bits.
    static std::optional<Decimal> fromDouble(double v);
    /// A number, a decimal, or a text in the log's convention; nothing for
    /// null, invalid and anything else.
    static std::optional<Decimal> fromVariant(const QVariant &v);

    /// Reads @p text in @p convention. Program: "1.234,56", "1234,56",
    /// "-0,5", "12" (dots must group thousands correctly). Log: "1234.56",
    /// "-0.5", "12". Leading and trailing blanks are ignored; nothing else is
    /// accepted.
    static std::optional<Decimal> parse(const QString &text, Convention convention);

    qint64 units() const { return m_units; }
    int scale() const { return m_scale; }
    /// The value as NUMERIC with @p engineScale (zero or negative), rounded
    /// half away from zero as the engine does.
    qint64 toScaled(int engineScale) const;
    /// The double nearest to the value.
    double toDouble() const;
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }
    int sign() const { return m_units > 0 ? 1 : (m_units < 0 ? -1 : 0); }

    /// The value with exactly @p places decimals, rounded by @p mode.
    Decimal rounded(int places, Rounding mode = Rounding::HalfAwayFromZero) const;
    /// The value without trailing zero decimals (1.50 → 1.5).
    Decimal normalized() const;

    /// Text with the value's own decimals, or with @p places (rounded half
    /// away from zero) when given. Program: "1.234,56" (thousands grouped,
    /// or not with @p group false); log: "1234.56".
    QString toString(Convention convention, int places = -1, bool group = true) const;

    Decimal operator-() const;
    Decimal operator+(const Decimal &o) const;
    Decimal operator-(const Decimal &o) const { return *this + (-o); }
    Decimal operator*(const Decimal &o) const;
    Decimal &operator+=(const Decimal &o) { return *this = *this + o; }
    Decimal &operator-=(const Decimal &o) { return *this = *this - o; }
    /// @p a / @p b with @p places decimals; throws std::domain_error on zero.
    static Decimal divide(const Decimal &a, const Decimal &b, int places, Rounding mode = Rounding::HalfAwayFromZero);

    /// Values compare by what they are: 1.5 == 1.50.
    friend bool operator==(const Decimal &a, const Decimal &b) { return compare(a, b) == 0; }
    friend bool operator!=(const Decimal &a, const Decimal &b) { return compare(a, b) != 0; }
    friend bool operator<(const Decimal &a, const Decimal &b) { return compare(a, b) < 0; }
    friend bool operator>(const Decimal &a, const Decimal &b) { return compare(a, b) > 0; }
    friend bool operator<=(const Decimal &a, const Decimal &b) { return compare(a, b) <= 0; }
    friend bool operator>=(const Decimal &a, const Decimal &b) { return compare(a, b) >= 0; }
    static int compare(const Decimal &a, const Decimal &b);

private:
    /// Fits a 128-bit value at @p scale into 64 bits, dropping decimals (half
    /// to even) while it does not fit.
    static Decimal fit(__int128 units, int scale);
    /// Sign, integer digits, decimal digits and a decimal exponent; nothing
    /// when there are too many digits to hold.
    static std::optional<Decimal> fromDigits(bool negative, QStringView whole, QStringView fraction, int exponent = 0);

    qint64 m_units = 0;
    int m_scale = 0;
};

Q_DECLARE_METATYPE(Decimal)

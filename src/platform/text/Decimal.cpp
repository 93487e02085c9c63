// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Decimal.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

using Wide = __int128;

// 38 is the largest n for which 10^n still fits in a signed 128-bit integer, whose maximum is
// about 1.7 × 10^38. The table holds 10^0 to 10^38.
constexpr int kMaxWideDigits = 38;

constexpr auto kPowers = [] {
    std::array<Wide, kMaxWideDigits + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= kMaxWideDigits; ++i)
        p[i] = p[i - 1] * 10;
    return p;
}();

/// 10^@p n, for 0 <= n <= 38.
Wide pow10(int n)
{
    // There is no bounds check, so every caller must keep n between 0 and 38.
    return kPowers[static_cast<size_t>(n)];
}

Wide absWide(Wide v)
{
    return v < 0 ? -v : v;
}

bool fitsInt64(Wide v)
{
    return v >= std::numeric_limits<qint64>::min() && v <= std::numeric_limits<qint64>::max();
}

/// @p n / @p d rounded by @p mode; @p d is positive.
Wide divRounded(Wide n, Wide d, Decimal::Rounding mode)
{
    // Integer division truncates toward zero, so q is already the TowardZero result. Examples:
    // HalfEven on -7/2 gives q = -3 and r = 1; 2r equals d and q is odd, so the result is -4.
    // HalfAwayFromZero on 5/2 gives 3.
    Wide q = n / d;
    const Wide r = absWide(n % d);
    if (r == 0 || mode == Decimal::Rounding::TowardZero)
        return q;
    const Wide twice = 2 * r;
    const bool up = twice > d || (twice == d && (mode == Decimal::Rounding::HalfAwayFromZero || (q % 2) != 0));
    if (up)
        q += n < 0 ? -1 : 1;
    return q;
}

/// The digits of @p v (its absolute value), most significant first.
QString digitsOf(Wide v)
{
    v = absWide(v);
    if (v == 0)
        return u"0"_s;
    QString s;
    while (v > 0) {
        s.prepend(QChar(u'0' + static_cast<int>(v % 10)));
        v /= 10;
    }
    return s;
}

} // namespace

std::optional<Decimal> Decimal::fromDigits(bool negative, QStringView whole, QStringView fraction, int exponent)
{
    const QString digits = whole.toString() + fraction.toString();
    // The scan stops one digit short of the end, so all-zero input keeps a single "0".
    qsizetype first = 0; // leading zeros carry nothing
    while (first < digits.size() - 1 && digits[first] == u'0')
        ++first;
    const auto significant = digits.size() - first;
    // More than 38 significant digits could overflow the 128-bit accumulation below.
    if (significant > kMaxWideDigits)
        return std::nullopt;
    Wide units = 0;
    for (qsizetype i = first; i < digits.size(); ++i)
        units = units * 10 + (digits[i].unicode() - u'0');
    // Examples: fraction "56" with exponent 0 gives scale 2. Exponent 3 gives scale -1, so units
    // are multiplied by 10 and the scale becomes 0.
    int scale = static_cast<int>(fraction.size()) - exponent;
    if (scale < 0) {
        // A zero passes with any exponent. Otherwise the significant digits plus the added zeros
        // must stay within 38.
        if (units != 0 && significant - scale > kMaxWideDigits)
            return std::nullopt;
        units *= pow10(-scale);
        scale = 0;
    }
    if (negative)
        units = -units;
    try {
        return fit(units, scale);
    } catch (const std::overflow_error &) {
        return std::nullopt;
    }
}

Decimal Decimal::fit(Wide units, int scale)
{
    // more decimal places than fit are dropped all at once (no double rounding)
    const auto dropped = [units](int k) {
        // Every attempt rounds the original units once, so rounding never happens twice. Dropping
        // more than 38 places leaves 0.
        return k > kMaxWideDigits ? Wide(0) : (k > 0 ? divRounded(units, pow10(k), Rounding::HalfEven) : units);
    };
    // Scales above 18 are cut to 18 first, then more places are dropped until the value fits.
    // Example: units 10^20 at scale 2. Dropping 0 or 1 place still exceeds the int64 limit of
    // about 9.22 × 10^18; dropping 2 gives 10^18 at scale 0.
    int drop = scale > kMaxScale ? scale - kMaxScale : 0;
    while (drop < scale && !fitsInt64(dropped(drop)))
        ++drop;
    units = dropped(drop);
    scale -= drop;
    // Reached only when every decimal has been dropped and the integer part still exceeds 64 bits.
    if (!fitsInt64(units))
        throw std::overflow_error("decimal value out of range");
    Decimal d;
    d.m_units = static_cast<qint64>(units);
    d.m_scale = scale;
    return d;
}

Decimal Decimal::fromUnits(qint64 units, int scale)
{
    if (scale >= 0)
        return fit(units, scale);
    // An int64 has up to 19 digits, so multiplying by 10^19 at most stays within the 38 digits of
    // the table and the 128-bit range.
    if (-scale > kMaxWideDigits - 19)
        throw std::overflow_error("decimal value out of range");
    return fit(Wide(units) * pow10(-scale), 0);
}

std::optional<Decimal> Decimal::fromDouble(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    char buf[64];
    // Without a precision argument, to_chars writes the shortest text that reads back as v. 64
    // bytes is more than such text needs.
    const auto res = std::to_chars(buf, buf + sizeof buf, v); // the shortest text that reads back as v
    if (res.ec != std::errc())
        return std::nullopt;
    // "-1234.56", "1e+20", "1.5e-07": digits, an optional point, an optional exponent
    const char *p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    Wide units = 0;
    int digits = 0, scale = 0;
    bool point = false;
    // Once the first nonzero digit is read, every digit counts, zeros included. Example: "1.5e-07"
    // gives units 15 and scale 1; the exponent then raises the scale to 8, which is 0.00000015.
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        units = units * 10 + (*p - '0');
        if (units != 0)
            ++digits;
        if (point)
            ++scale;
    }
    if (p < res.ptr) {
        int exponent = 0;
        // Skips the 'e' and an optional '+'. A '-' is read by from_chars as part of the exponent.
        std::from_chars(p[1] == '+' ? p + 2 : p + 1, res.ptr, exponent);
        scale -= exponent;
    }
    // Example: "1e+20" gives units 1, 1 digit and scale -20. 21 digits fit, so units become 10^20;
    // fit then throws, and that becomes nothing.
    if (scale < 0) {
        if (digits - scale > kMaxWideDigits)
            return std::nullopt;
        units *= pow10(-scale);
        scale = 0;
    }
    try {
        return fit(negative ? -units : units, scale);
    } catch (const std::overflow_error &) {
        return std::nullopt;
    }
}

std::optional<Decimal> Decimal::fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.typeId() == qMetaTypeId<Decimal>())
        return v.value<Decimal>();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return fromInt(v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // toLongLong would wrap unsigned values above the int64 maximum into negatives, so those
        // values are refused first.
        if (v.toULongLong() > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return fromInt(v.toLongLong());
    case QMetaType::QString:
        // Text is read only in the log convention ("1234.56"), never in the program's "1.234,56".
        return parse(v.toString(), Convention::Log);
    default:
        return std::nullopt;
    }
}

std::optional<Decimal> Decimal::parse(const QString &text, Convention convention)
{
    // In the program form, the whole part is either one to three digits followed by dot groups of
    // exactly three digits, or plain digits. The fraction follows a comma. Example: "1.234,56"
    // gives whole "1234" and fraction "56"; "12.34" does not match.
    static const QRegularExpression program(u"^([-+]?)(\\d{1,3}(?:\\.\\d{3})+|\\d+)?(?:,(\\d+))?$"_s);
    static const QRegularExpression log(u"^([-+]?)(\\d+)?(?:\\.(\\d+))?$"_s);
    const QRegularExpressionMatch m = (convention == Convention::Program ? program : log).match(text.trimmed());
    // Both parts are optional in the patterns, so a lone sign or empty text matches and is refused
    // here. ",5" is accepted and reads as 0.5.
    if (!m.hasMatch() || (m.capturedView(2).isEmpty() && m.capturedView(3).isEmpty()))
        return std::nullopt;
    QString whole = m.captured(2);
    whole.remove(u'.');
    return fromDigits(m.capturedView(1) == u"-", whole, m.capturedView(3));
}

qint64 Decimal::toScaled(int engineScale) const
{
    // The engine's scale is zero or negative, and its negation is the number of decimals. Example:
    // 12.345 with engineScale -2 rounds to 12.35 and returns 1235.
    const int places = -engineScale;
    const Decimal r = rounded(places, Rounding::HalfAwayFromZero);
    // The scale differs when fit had to drop places, or when a positive engineScale was clamped to
    // 0 places. Either way the value cannot be given at the requested scale, so it throws.
    if (r.m_scale != places)
        throw std::overflow_error("decimal value out of range");
    return r.m_units;
}

double Decimal::toDouble() const
{
    // Converting through the decimal text gives the double nearest the exact value. Dividing units
    // by a power of ten in floating point could round twice.
    const QByteArray text = toString(Convention::Log).toLatin1();
    double v = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), v); // correctly rounded
    return v;
}

Decimal Decimal::rounded(int places, Rounding mode) const
{
    // Negative places become 0, and more than 18 become 18.
    places = std::clamp(places, 0, kMaxScale);
    if (places >= m_scale)
        return fit(Wide(m_units) * pow10(places - m_scale), places);
    return fit(divRounded(m_units, pow10(m_scale - places), mode), places);
}

Decimal Decimal::normalized() const
{
    Decimal d = *this;
    // Stops at scale 0, so 100 at scale 0 stays unchanged.
    while (d.m_scale > 0 && d.m_units % 10 == 0) {
        d.m_units /= 10;
        --d.m_scale;
    }
    return d;
}

QString Decimal::toString(Convention convention, int places, bool group) const
{
    const Decimal v = places >= 0 ? rounded(places) : *this;
    QString digits = digitsOf(v.m_units);
    // Pads with zeros so that at least one integer digit remains. Example: units 5 at scale 2
    // becomes "005", then "0" and "05", printed "0,05" or "0.05".
    if (digits.size() <= v.m_scale)
        digits.prepend(QString(v.m_scale - digits.size() + 1, u'0'));
    QString whole = digits.left(digits.size() - v.m_scale);
    const QString fraction = digits.right(v.m_scale);
    const bool program = convention == Convention::Program;
    if (program && group)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u'.');
    // The sign comes from the units after rounding, so a value that rounds to zero shows no minus.
    QString out = v.m_units < 0 ? u"-"_s : QString();
    out += whole;
    if (!fraction.isEmpty())
        out += (program ? u',' : u'.') + fraction;
    return out;
}

Decimal Decimal::operator-() const
{
    return fit(-Wide(m_units), m_scale);
}

Decimal Decimal::operator+(const Decimal &o) const
{
    const int scale = std::max(m_scale, o.m_scale);
    // Both operands are brought to the larger scale. Each term is below about 9.2 × 10^36, so
    // their sum cannot overflow 128 bits.
    return fit(Wide(m_units) * pow10(scale - m_scale) + Wide(o.m_units) * pow10(scale - o.m_scale), scale);
}

Decimal Decimal::operator*(const Decimal &o) const
{
    // The scales add. Example: 1.5 × 0.25 is 15 × 25 = 375 at scale 3, which is 0.375. fit trims
    // scales above 18 and drops more places if the product is too large.
    return fit(Wide(m_units) * Wide(o.m_units), m_scale + o.m_scale);
}

Decimal Decimal::divide(const Decimal &a, const Decimal &b, int places, Rounding mode)
{
    if (b.m_units == 0)
        throw std::domain_error("division by zero");
    places = std::clamp(places, 0, kMaxScale);
    // a / b * 10^places = a.units * 10^(b.scale + places - a.scale) / b.units
    const int e = b.m_scale + places - a.m_scale;
    Wide n = a.m_units, d = b.m_units;
    if (e >= 0) {
        // Only the numerator needs an overflow check. When e is negative, -e is at most a's scale
        // (18 or less), so scaling d stays within 128 bits.
        if (n != 0 && (e > kMaxWideDigits || absWide(n) > std::numeric_limits<Wide>::max() / pow10(e)))
            throw std::overflow_error("decimal value out of range");
        n *= pow10(e);
    } else {
        d *= pow10(-e);
    }
    // divRounded expects a positive divisor, so the sign is moved onto the numerator.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return fit(divRounded(n, d, mode), places);
}

int Decimal::compare(const Decimal &a, const Decimal &b)
{
    const int scale = std::max(a.m_scale, b.m_scale);
    // Scales are at most 18, so both aligned values fit in 128 bits and compare exactly.
    const Wide x = Wide(a.m_units) * pow10(scale - a.m_scale);
    const Wide y = Wide(b.m_units) * pow10(scale - b.m_scale);
    return x < y ? -1 : (x > y ? 1 : 0);
}

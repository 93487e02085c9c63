// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Formats.h"

#include "Decimal.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

namespace formats {

namespace {

/// One section of a number picture.
struct Section
{
    QString prefix;
    QString suffix;
    // The first '0' before the point counts, and so does every placeholder after it.
    int minInt = 0; ///< integer digits always shown
    bool group = false;
    // Decimals always shown: the position of the last '0' after the point.
    int minDec = 0;
    // Decimals shown at most: the count of '0' and '#' after the point.
    int maxDec = 0;
    bool empty = true;   ///< the section was written empty
    bool number = false; ///< it has digit placeholders
};

QStringList splitSections(const QString &pattern)
{
    // Starts with one empty section, so an empty pattern still gives one section. Quote characters
    // stay in the section text, and a ';' inside quotes does not split.
    QStringList out{QString()};
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            out.append(QString());
            continue;
        }
        out.last().append(c);
    }
    return out;
}

Section parseSection(const QString &s)
{
    Section sec;
    // empty tells a section left blank (as in "0;;") from one that holds only text.
    sec.empty = s.isEmpty();
    // The number is the span from the first to the last of "0#.," outside
    // quotes; what lies before and after is literal text.
    auto isNumberChar = [](QChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; };
    int first = -1, last = -1;
    {
        QChar quote;
        for (int i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (isNumberChar(c)) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
    }
    // Removes the quote marks and keeps whatever lies between them.
    auto literal = [](const QString &text) {
        QString out;
        QChar quote;
        for (QChar c : text) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                else
                    out.append(c);
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else {
                out.append(c);
            }
        }
        return out;
    };
    // Without placeholders the whole section is text, and formatSection prints it as it stands.
    if (first < 0) {
        sec.prefix = literal(s);
        return sec;
    }
    sec.number = true;
    sec.prefix = literal(s.left(first));
    sec.suffix = literal(s.mid(last + 1));

    // Between the first and last placeholder, characters other than "0#.," are ignored. A ','
    // after the point does nothing.
    bool afterPoint = false;
    bool zeroSeen = false;
    int decPos = 0;
    for (int i = first; i <= last; ++i) {
        const QChar c = s[i];
        if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            if (!afterPoint)
                sec.group = true;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                // Example: "0.0#" gives maxDec 2 and minDec 1.
                ++decPos;
                sec.maxDec = decPos;
                if (c == u'0')
                    sec.minDec = decPos;
            } else {
                if (c == u'0')
                    zeroSeen = true;
                // Example: "#,##0" gives minInt 1, and "00#" gives minInt 3.
                if (zeroSeen)
                    ++sec.minInt;
            }
        }
    }
    return sec;
}

/// Adds one unit in the last place of a string of decimal digits; returns
/// true when the carry runs out of the front.
bool incrementDigits(QString &digits)
{
    // Examples: "199" becomes "200" and returns false. "99" becomes "00" and returns true, and the
    // caller then prepends '1'.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return false;
        }
    }
    return true;
}

/// The magnitude of @p value as integer and fraction digits, rounded half
/// away from zero to @p maxDec decimals on its 15 significant digits.
void roundedDigits(double value, int maxDec, QString &intPart, QString &fracPart)
{
    // The 'e' format with precision 14 gives 15 significant digits. Example: 1234.5 gives digits
    // "123450000000000" with pos 4, so the integer part is "1234" and the fraction "50000000000".
    const QString e = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±XX
    const qsizetype ePos = e.indexOf(u'e');
    QString digits = e.left(ePos);
    digits.remove(u'.');
    const int pos = e.mid(ePos + 1).toInt() + 1; // digits before the decimal point
    if (pos > 0) {
        intPart = digits.left(pos);
        // Pads when pos exceeds the 15 digits; 1e20, for example, needs 21 integer digits.
        if (intPart.size() < pos)
            intPart.append(QString(pos - intPart.size(), u'0'));
        fracPart = digits.mid(pos);
    } else {
        intPart = u"0"_s;
        // Example: 0.05 gives exponent -2 and pos -1, so the fraction is "0" followed by the
        // digits, "0500…".
        fracPart = QString(-pos, u'0') + digits;
    }
    if (fracPart.size() > maxDec) {
        // Only the first dropped digit decides, which rounds the magnitude half away from zero.
        // Example: 9.96 with maxDec 1 rounds "99" up to "100", giving integer "10" and fraction
        // "0".
        const bool up = fracPart[maxDec] >= u'5';
        fracPart.truncate(maxDec);
        if (up) {
            QString all = intPart + fracPart;
            if (incrementDigits(all))
                all.prepend(u'1');
            intPart = all.left(all.size() - fracPart.size());
            fracPart = all.right(fracPart.size());
        }
    }
}

QString formatSection(double value, const Section &sec, bool *isZero)
{
    QString intPart, fracPart;
    roundedDigits(value, sec.maxDec, intPart, fracPart);
    *isZero = true;
    for (QChar c : intPart + fracPart)
        if (c != u'0')
            *isZero = false;
    if (!sec.number)
        return sec.prefix; // a section of text alone

    // Trailing zeros are trimmed down to minDec. Leading integer zeros are removed and then padded
    // back up to minInt. Example: 0.3 with "#.#" gives ",3".
    while (fracPart.size() > sec.minDec && fracPart.endsWith(u'0'))
        fracPart.chop(1);
    while (intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    if (intPart.size() < sec.minInt)
        intPart.prepend(QString(sec.minInt - intPart.size(), u'0'));
    // When nothing is left (for example, 0 with "#"), "0" is printed.
    if (intPart.isEmpty() && fracPart.isEmpty())
        intPart = u"0"_s;
    if (sec.group) {
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, u'.');
    }
    QString out = sec.prefix + intPart;
    if (!fracPart.isEmpty())
        out += u',' + fracPart;
    return out + sec.suffix;
}

bool isDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

QString formatFloat(double value, const QString &pattern)
{
    if (!std::isfinite(value))
        return {};
    const QStringList parts = splitSections(pattern);
    QList<Section> sections;
    for (const QString &p : parts)
        sections.append(parseSection(p));

    const bool negative = value < 0;
    bool zero = false;
    // A written negative section formats the magnitude and adds no minus sign itself. Otherwise a
    // '-' goes in front of the first section's output, prefix included.
    if (negative && sections.size() >= 2 && !sections[1].empty) {
        const QString out = formatSection(value, sections[1], &zero);
        if (!zero)
            return out;
    } else {
        const QString out = formatSection(value, sections[0], &zero);
        if (!zero)
            return negative ? u'-' + out : out;
    }
    // A value that rounds to zero uses the third section if it is written, else the first.
    // Example: -0.001 with "0.00" prints "0,00", with no minus.
    if (sections.size() >= 3 && !sections[2].empty)
        return formatSection(0.0, sections[2], &zero);
    return formatSection(0.0, sections[0], &zero);
}

QString editNumber(double value)
{
    // Up to 14 decimals with no grouping. Example: 1234.5 gives "1234,5".
    return formatFloat(value, u"0.##############"_s);
}

std::optional<double> parseMoney(const QString &text, bool *ok)
{
    // ok tells blank input (nothing, ok true) from invalid input (nothing, ok false).
    if (ok)
        *ok = false;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        if (ok)
            *ok = true;
        return std::nullopt;
    }
    const std::optional<Decimal> v = Decimal::parse(t, Decimal::Convention::Program);
    if (!v)
        return std::nullopt;
    if (ok)
        *ok = true;
    // Decimal reads "0,1" exactly, so the result is the double nearest 0.1.
    return v->toDouble();
}

std::optional<QDate> parseDate(const QString &text, bool *ok)
{
    if (ok)
        *ok = false;
    // Text made only of spaces, underscores and slashes (an empty mask display such as
    // "__/__/____", or empty text) counts as no date.
    bool blank = true;
    for (QChar c : text)
        if (c != u' ' && c != u'_' && c != u'/')
            blank = false;
    if (blank) {
        if (ok)
            *ok = true;
        return std::nullopt;
    }
    const QStringList parts = text.split(u'/');
    if (parts.size() != 3)
        return std::nullopt;
    // Removes padding only at the ends of each part, so inner blanks fail isDigits.
    auto part = [](QString p) {
        while (p.startsWith(u' ') || p.startsWith(u'_'))
            p.remove(0, 1);
        while (p.endsWith(u' ') || p.endsWith(u'_'))
            p.chop(1);
        return p;
    };
    const QString d = part(parts[0]), m = part(parts[1]), y = part(parts[2]);
    // The day and month take one or two digits, and the year exactly four.
    if (!isDigits(d) || d.size() > 2 || !isDigits(m) || m.size() > 2 || !isDigits(y) || y.size() != 4)
        return std::nullopt;
    // Impossible dates, such as 31/02, give an invalid QDate and are refused.
    const QDate date(y.toInt(), m.toInt(), d.toInt());
    if (!date.isValid())
        return std::nullopt;
    if (ok)
        *ok = true;
    return date;
}

QString formatDate(const QDate &date)
{
    return date.isValid() ? date.toString(u"dd/MM/yyyy"_s) : QString();
}

// ---- EditMask --------------------------------------------------------------

EditMask EditMask::parse(const QString &mask)
{
    EditMask em;
    // sections: the mask, then "save literals", then the blank character
    QStringList parts{QString()};
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'\\' && i + 1 < mask.size() && parts.size() == 1) {
            parts.last() += c;
            parts.last() += mask[++i];
        } else if (c == u';' && parts.size() < 3) {
            parts.append(QString());
        } else {
            parts.last() += c;
        }
    }
    if (parts.size() >= 2)
        em.m_saveLiterals = parts[1].trimmed() != u"0";
    if (parts.size() >= 3 && !parts[2].isEmpty())
        em.m_blank = parts[2][0];

    const QString &m = parts[0];
    // The case mode is stored with each slot and written back as Qt's '>' (upper), '<' (lower) or
    // '!' (off). "<>" turns it off.
    QChar caseMode = u'!';
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m[i];
        Slot s;
        switch (c.unicode()) {
        case '!':
            continue;
        case '>':
            caseMode = u'>';
            continue;
        case '<':
            if (i + 1 < m.size() && m[i + 1] == u'>') {
                caseMode = u'!';
                ++i;
            } else {
                caseMode = u'<';
            }
            continue;
        case '\\':
            if (i + 1 >= m.size())
                continue;
            s.ch = m[++i];
            s.literal = true;
            break;
        // Uppercase codes and '0' mark required slots; '9', '#' and the lowercase codes mark
        // optional ones.
        case '0':
        case 'L':
        case 'A':
        case 'C':
            s.ch = c;
            s.required = true;
            break;
        case '9':
        case '#':
        case 'l':
        case 'a':
        case 'c':
            s.ch = c;
            break;
        case '_':
            s.ch = u' ';
            s.literal = true;
            break;
        default:
            s.ch = c;
            s.literal = true;
            break;
        }
        s.caseMode = caseMode;
        // Escapes and case markers add no slot, so slot i is display position i. valueOf, isBlank
        // and isComplete all depend on this.
        em.m_slots.append(s);
    }
    return em;
}

QString EditMask::inputMask() const
{
    if (m_slots.isEmpty())
        return {};
    // QLineEdit input-mask metacharacters; a literal slot equal to one of them is escaped.
    static const QString meta = u"AaNnXx90Dd#HhBb<>!\\[]{};"_s;
    QString out;
    QChar caseMode = u'!';
    for (const Slot &s : m_slots) {
        // A case marker is written only where the mode changes from the previous slot.
        if (s.caseMode != caseMode) {
            out += s.caseMode;
            caseMode = s.caseMode;
        }
        if (s.literal) {
            if (meta.contains(s.ch))
                out += u'\\';
            out += s.ch;
            continue;
        }
        // Translates to QLineEdit's letters, where '9' is a required digit and '0' an optional
        // one, so the two swap. The uppercase Qt letters mark required slots.
        switch (s.ch.unicode()) {
        case '0':
            out += u'9';
            break;
        case '9':
            out += u'0';
            break;
        case '#':
            out += u'#';
            break;
        case 'L':
            out += u'A';
            break;
        case 'l':
            out += u'a';
            break;
        case 'A':
            out += u'N';
            break;
        case 'a':
            out += u'n';
            break;
        case 'C':
            out += u'X';
            break;
        default:
            out += u'x';
            break;
        }
    }
    // The part after ';' sets Qt's blank character.
    return out + u';' + m_blank;
}

QString EditMask::valueOf(const QString &display) const
{
    if (m_slots.isEmpty())
        return display;
    QString out;
    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        const Slot &s = m_slots[i];
        if (s.literal) {
            if (m_saveLiterals)
                out += s.ch;
            continue;
        }
        // Positions past the display's end read as blank, and blanks become spaces. Example: mask
        // "00/00" with display "12/3_" and blank '_' gives "12/3 " with literals saved, "123 "
        // without.
        const QChar c = i < display.size() ? display[i] : m_blank;
        out += c == m_blank ? QChar(u' ') : c;
    }
    return out;
}

bool EditMask::isBlank(const QString &display) const
{
    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        // Positions past the display's end are skipped, so a short display still counts as blank.
        if (m_slots[i].literal || i >= display.size())
            continue;
        if (display[i] != m_blank && display[i] != u' ')
            return false;
    }
    return true;
}

bool EditMask::isComplete(const QString &display) const
{
    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        const Slot &s = m_slots[i];
        if (s.literal || !s.required)
            continue;
        // Unlike in isBlank, a missing position leaves a required slot unfilled.
        if (i >= display.size() || display[i] == m_blank || display[i] == u' ')
            return false;
    }
    return true;
}

} // namespace formats

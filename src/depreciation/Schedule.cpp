// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Schedule.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace depreciation {

// Counts months from year zero, so that consecutive months differ by one: March 2024 gives 2024 ×
// 12 + 3 − 1 = 24290.
Month monthOf(const QDate &date)
{
    return date.year() * 12 + date.month() - 1;
}

// Inverse of monthOf(): 24290 / 12 = 2024 and 24290 % 12 = 2, so month 2 + 1 = 3, giving 1 March
// 2024.
QDate firstDay(Month m)
{
    return QDate(m / 12, m % 12 + 1, 1);
}

// Taking the day before the next month's first day handles month lengths and leap years, and
// December rolls into the next year's January.
QDate lastDay(Month m)
{
    return firstDay(m + 1).addDays(-1);
}

QString monthText(Month m)
{
    // Pads the month to two digits and the year to four, so 24290 gives "03/2024".
    return u"%1/%2"_s.arg(m % 12 + 1, 2, 10, QChar(u'0')).arg(m / 12, 4, 10, QChar(u'0'));
}

std::optional<Month> parseMonth(const QString &text)
{
    static const QRegularExpression iso(u"^(\\d{4})-(\\d{2})$"_s);
    static const QRegularExpression program(u"^(\\d{2})/(\\d{4})$"_s);
    const QString t = text.trimmed();
    int year = 0, month = 0;
    // The ISO form is tried first and the program's form second, both on the trimmed text;
    // anything else is rejected.
    if (const auto m = iso.match(t); m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
    } else if (const auto p = program.match(t); p.hasMatch()) {
        month = p.captured(1).toInt();
        year = p.captured(2).toInt();
    } else {
        return std::nullopt;
    }
    // Rejects "2024-13", "00/2024" and years before 1900, so firstDay() always gets a usable
    // month.
    if (year < 1900 || month < 1 || month > 12)
        return std::nullopt;
    return year * 12 + month - 1;
}

Decimal cents(const Decimal &v)
{
    return v.rounded(2, Decimal::Rounding::HalfAwayFromZero);
}

namespace {

/// A base of the schedule: from its first month on, @p value is depreciated.
struct Segment
{
    Month start;
    Decimal value;
};

} // namespace

// Each revaluation opens a new segment. Entries are appended segment by segment in month order, so
// the last entry is the latest month depreciated.
QList<Entry> schedule(const AssetFacts &asset, const Life &life, Month last)
{
    QList<Entry> entries;
    if (life.exempt || life.months <= 0 || !asset.acquired.isValid())
        return entries;
    // Depreciation begins in the month after acquisition, and the write-off month is the last one
    // included.
    const Month first = monthOf(asset.acquired) + 1;
    Month end = last;
    if (asset.writtenOff && asset.writtenOff->isValid())
        end = std::min(end, monthOf(*asset.writtenOff));
    if (end < first)
        return entries;

    // the bases: the value at acquisition, then each revaluation from the month after its own
    QList<Segment> segments{{first, asset.value}};
    // A revaluation in or before the acquisition month maps to the first month and replaces the
    // acquisition value. One whose start falls before the current last segment is dropped.
    for (const Revaluation &r : asset.revaluations) {
        if (asset.writtenOff && r.date > *asset.writtenOff)
            continue; // the asset was no longer held
        const Month start = std::max(first, monthOf(r.date) + 1);
        if (segments.last().start == start)
            segments.last().value = r.value; // the latest of the month decides
        else if (segments.last().start < start)
            segments.append({start, r.value});
    }

    const Decimal hundred = Decimal::fromInt(100);
    for (qsizetype s = 0; s < segments.size(); ++s) {
        const Segment &segment = segments[s];
        // A segment runs until the month before the next one starts, and never past the end.
        const Month segmentEnd = std::min(end, s + 1 < segments.size() ? segments[s + 1].start - 1 : end);
        // Life is counted from the first month, not from the revaluation: with 60 months and a
        // segment starting 12 months in, 48 remain.
        const int remaining = life.months - (segment.start - first);
        const Decimal gross = cents(segment.value);
        if (remaining <= 0 || gross.sign() <= 0 || segmentEnd < segment.start)
            continue;
        // For gross 1000.00 and residual 10%, the base is 1000.00 − 100.00 = 900.00, which over 60
        // months is 15.00 a month.
        const Decimal base = gross - Decimal::divide(gross * life.residual, hundred, 2);
        const Decimal monthly = Decimal::divide(base, Decimal::fromInt(remaining), 2);
        Decimal accumulated;
        for (Month m = segment.start; m <= segmentEnd; ++m) {
            const int i = m - segment.start + 1;
            if (i > remaining)
                break;
            const Decimal left = base - accumulated;
            // The last month takes what is left, so 100.00 over 3 months gives 33.33, 33.33 and
            // 33.34, summing exactly to the base.
            Decimal amount = i == remaining || monthly > left ? left : monthly;
            if (amount.sign() <= 0)
                break; // the residual value is reached
            accumulated += amount;
            entries.append({m, gross, base, amount, accumulated, gross - accumulated});
        }
    }
    return entries;
}

std::optional<Entry> entryFor(const AssetFacts &asset, const Life &life, Month m)
{
    // Recomputes the whole schedule up to @p m. The entry exists only when the schedule's last
    // month is exactly m, and not when depreciation had already ended.
    const QList<Entry> entries = schedule(asset, life, m);
    if (entries.isEmpty() || entries.last().month != m)
        return std::nullopt;
    return entries.last();
}

} // namespace depreciation

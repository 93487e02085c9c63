// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "FreeNumbers.h"

#include "AssetSave.h"
#include "DocumentInput.h"
#include "UserLayout.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "report/Report.h"

namespace assets::FreeNumbers {

namespace {

/// The end of a range: a whole number 0 to 999,999.
bool end(const QString &text, int *out, QString *why)
{
    // Only plain digits are accepted after trimming, so empty text, a sign or inner spaces are
    // refused; "1234567" passes the digit check but exceeds kLastNumber and is refused too.
    const QString t = text.trimmed();
    bool ok = !t.isEmpty();
    for (const QChar c : t)
        ok = ok && c >= u'0' && c <= u'9';
    const qint64 n = ok ? t.toLongLong(&ok) : -1;
    if (!ok || n > kLastNumber) {
        *why = u"'%1' não é um número de chapa válido (0 a 999999)."_s.arg(t);
        return false;
    }
    *out = int(n);
    return true;
}

/// The integer value of a stored plate, or -1 when it is not a number of six digits or fewer.
int plateNumber(const QString &plate)
{
    // Six characters at most keeps n within int; "000057" and "57" both give 57, "12A" gives -1.
    const QString t = plate.trimmed();
    if (t.isEmpty() || t.size() > 6)
        return -1;
    int n = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

} // namespace

bool read(db::Connection &main, const Request &request, Range *range, QString *why)
{
    QString group;
    if (!DocumentInput::code(request.group, 3, u"Grupo"_s, &group, why))
        return false;
    // A group that fails the code check or has no registered name ends the read with the clerk's
    // message.
    if (group.isEmpty() || DocumentInput::groupName(main, group).isNull()) {
        *why = u"Grupo do Bem não Cadastrado ou Inválido !!!"_s;
        return false;
    }
    Range r;
    r.group = group;
    // A first end above the last is not refused here; list then returns nothing.
    if (!end(request.first, &r.first, why) || !end(request.last, &r.last, why))
        return false;
    // The plate key mode is taken when the range is read, not when it is listed.
    r.plateAlone = plateKeyMode() == PlateKeyMode::Plate;
    *range = r;
    return true;
}

std::vector<int> list(db::Connection &main, const Range &range)
{
    std::vector<int> numbers;
    // A reversed range returns an empty list before the flag vector is sized from a negative
    // difference.
    if (range.last < range.first)
        return numbers;
    // One flag per number of the range: first 100 and last 105 give six flags, and a stored plate
    // "000103" sets flag 3.
    std::vector<bool> used(size_t(range.last - range.first) + 1, false);
    db::Query q(main);
    // In plate-alone mode every plate of the register counts, whatever its group.
    if (range.plateAlone) {
        q.prepare(u"SELECT CHAPA FROM CADPAT"_s);
    } else {
        q.prepare(u"SELECT CHAPA FROM CADPAT WHERE NATUR = :GRUPO"_s);
        q.bind(u"GRUPO"_s, range.group);
    }
    q.execute();
    while (q.next()) {
        const int n = plateNumber(q.value(0).toString());
        if (n >= range.first && n <= range.last)
            used[size_t(n - range.first)] = true;
    }
    q.close();
    // Walking the flags in order yields the free numbers already sorted.
    for (int n = range.first; n <= range.last; ++n)
        if (!used[size_t(n - range.first)])
            numbers.push_back(n);
    return numbers;
}

std::vector<int> probeEach(db::Connection &main, const Range &range)
{
    std::vector<int> numbers;
    db::Query q(main);
    // a plate that is not a number would make the cast fail: such plates take no number
    q.prepare(range.plateAlone ? u"SELECT COUNT(*) AS TOT FROM CADPAT WHERE CHAPA SIMILAR TO '[0-9]+' AND "
                                 "CAST(CADPAT.CHAPA AS INTEGER) = :CHAPA"_s
                               : u"SELECT COUNT(*) AS TOT FROM CADPAT WHERE CADPAT.NATUR = :GRUPO AND CHAPA "
                                 "SIMILAR TO '[0-9]+' AND CAST(CADPAT.CHAPA AS INTEGER) = :CHAPA"_s);
    // One count statement per number, so the range's size sets the number of round trips.
    for (int n = range.first; n <= range.last; ++n) {
        if (!range.plateAlone)
            q.bind(u"GRUPO"_s, range.group);
        q.bind(u"CHAPA"_s, n);
        q.execute();
        // A count with no row is treated as not taken.
        const bool taken = q.next() && q.value(0).toLongLong() > 0;
        q.close();
        if (!taken)
            numbers.push_back(n);
    }
    return numbers;
}

QString heading()
{
    return u"CHAPA\t       NÚMERO\t\tDISPONIVEL"_s;
}

QString line(const QString &group, int n)
{
    // Group "001" and n 57 give "001            000057                SIM".
    return group + u"            "_s + u"%1"_s.arg(n, 6, 10, QLatin1Char('0')) + u"                SIM"_s;
}

Document::Document(QString group, std::vector<int> numbers)
    : m_group(std::move(group))
    , m_numbers(std::move(numbers))
    , m_rows({u"LINHA"_s}, qint64(m_numbers.size()) + 1, [this](qint64 row, int) -> QVariant {
        // Row 0 is the heading; row r is the free number m_numbers[r - 1], built only when the row
        // is asked for.
        return row == 0 ? heading() : line(m_group, m_numbers[size_t(row - 1)]);
    })
{ }

report::Layout Document::builtIn()
{
    return UserLayout::builtIn(u":/assets/freenumbers.json"_s);
}

std::unique_ptr<report::Report> Document::report()
{
    auto r = std::make_unique<report::Report>(builtIn());
    // The report reads m_rows, which lives in this Document.
    r->setSource(&m_rows);
    return r;
}

} // namespace assets::FreeNumbers

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PrinterFonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QSet>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace report::PrinterFonts {

namespace {

// Candidate families in order of preference; firstInstalled returns the first one that is
// installed, and otherwise the last entry, even if that one is missing too.
const QStringList kMono{u"Courier New"_s, u"Liberation Mono"_s, u"DejaVu Sans Mono"_s};
const QStringList kSerif{u"Times New Roman"_s, u"Liberation Serif"_s, u"DejaVu Serif"_s};
const QStringList kSans{u"Arial"_s, u"Liberation Sans"_s, u"DejaVu Sans"_s};

// One printer font name of the layouts, the candidate list that prints it, and the QFont stretch
// (a percentage: SemiCondensed is 87, Condensed 75, Unstretched 100) that narrows the chosen
// family.
struct Row
{
    const char *name;
    const QStringList *families;
    int stretch;
};

// Dot-matrix printer fonts: "Draft" is the printer's plain face, whose
// captions the layouts place tightly, so it prints in a narrow sans-serif;
// "Roman" is its serif face and "Sans Serif" its sans face; 17 and 20
// characters per inch are the printer's condensed pitches.
const Row kTable[] = {
    {"Draft 5cpi", &kSans, QFont::SemiCondensed},       {"Draft 6cpi", &kSans, QFont::SemiCondensed},
    {"Draft 10cpi", &kSans, QFont::SemiCondensed},      {"Draft 12cpi", &kSans, QFont::SemiCondensed},
    {"Draft 15cpi", &kSans, QFont::Condensed},          {"Draft 17cpi", &kSans, QFont::Condensed},
    {"Draft 20cpi", &kSans, QFont::Condensed},          {"Roman 5cpi", &kSerif, QFont::Unstretched},
    {"Roman 6cpi", &kSerif, QFont::Unstretched},        {"Roman 10cpi", &kSerif, QFont::Unstretched},
    {"Roman 12cpi", &kSerif, QFont::Unstretched},       {"Roman 15cpi", &kSerif, QFont::SemiCondensed},
    {"Roman 17cpi", &kSerif, QFont::SemiCondensed},     {"Roman 20cpi", &kSerif, QFont::SemiCondensed},
    {"Roman PS", &kSerif, QFont::Unstretched},          {"Sans Serif 10cpi", &kSans, QFont::Unstretched},
    {"Sans Serif 12cpi", &kSans, QFont::Unstretched},   {"Sans Serif 15cpi", &kSans, QFont::SemiCondensed},
    {"Sans Serif 17cpi", &kSans, QFont::SemiCondensed}, {"Sans Serif 20cpi", &kSans, QFont::SemiCondensed},
    {"Sans Serif PS", &kSans, QFont::Unstretched},      {"Courier 10cpi", &kMono, QFont::Unstretched},
    {"Courier 12cpi", &kMono, QFont::Unstretched},      {"Arial", &kSans, QFont::Unstretched},
    {"Times New Roman", &kSerif, QFont::Unstretched},   {"Courier New", &kMono, QFont::Unstretched},
};

// Built once, on the first call, from the families known at that moment, and lower-cased so
// lookups ignore case; families installed later are not seen.
const QSet<QString> &installed()
{
    static const QSet<QString> families = [] {
        QSet<QString> s;
        for (const QString &f : QFontDatabase::families())
            s.insert(f.toLower());
        return s;
    }();
    return families;
}

// Returns the candidate spelled as in the list, not as installed; with none installed, kSans
// yields "DejaVu Sans".
QString firstInstalled(const QStringList &candidates)
{
    for (const QString &c : candidates)
        if (installed().contains(c.toLower()))
            return c;
    return candidates.last();
}

// Wraps Font so that the cache can use its own qHash; equality is Font's own operator==.
struct FontKey
{
    Font font;
    bool operator==(const FontKey &o) const { return font == o.font; }
};

// The point size enters as rounded hundredths so it hashes as an int: 10.5 pt becomes 1050.
size_t qHash(const FontKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.font.name, qRound(k.font.size * 100), k.font.bold, k.font.italic, k.font.underline);
}

// The metrics are built from this font once and kept with it.
struct Cached
{
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
};

// Entries are never removed, and the hash holds pointers, so references handed out by qfont() and
// metrics() stay valid when the hash grows.
QHash<FontKey, Cached *> &cache()
{
    static QHash<FontKey, Cached *> c; // lives as long as the program; fonts are few
    return c;
}

Cached &cached(const Font &f)
{
    // texts come in runs of the same font: the last one answers most lookups
    static Font last;
    static Cached *lastCached = nullptr;
    if (lastCached && last == f)
        return *lastCached;
    // operator[] inserts a null slot for a key not seen before; it is filled just below.
    Cached *&slot = cache()[FontKey{f}];
    if (!slot) {
        slot = new Cached;
        const Mapping m = resolve(f.name);
        QFont q(m.family);
        q.setStretch(m.stretch);
        // Ten layout units per point (720 per inch): 10 pt gives 100 pixels and 8.5 pt gives 85; a
        // size that rounds to 0 is raised to 1.
        q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.size * kLayoutDpi / kPointsPerInch))));
        q.setBold(f.bold);
        q.setItalic(f.italic);
        q.setUnderline(f.underline);
        // No hinting and no kerning, so glyph advances scale evenly and measured widths do not
        // depend on the device that paints them.
        q.setHintingPreference(QFont::PreferNoHinting);
        q.setKerning(false);
        slot->font = q;
        slot->metrics = std::make_unique<QFontMetricsF>(q);
    }
    last = f;
    lastCached = slot;
    return *slot;
}

} // namespace

// Results are memoized per trimmed, lower-cased name, so "draft 10cpi " and "Draft 10cpi" resolve
// once and share the same mapping.
Mapping resolve(const QString &layoutName)
{
    static QHash<QString, Mapping> resolved;
    const QString key = layoutName.trimmed().toLower();
    auto it = resolved.constFind(key);
    if (it != resolved.constEnd())
        return *it;
    Mapping m;
    bool found = false;
    for (const Row &row : kTable)
        if (QString::fromLatin1(row.name).toLower() == key) {
            m.family = firstInstalled(*row.families);
            m.stretch = row.stretch;
            found = true;
            break;
        }
    // A name that is not in the table keeps the caller's spelling when it is an installed family;
    // otherwise the sans fallback is used with the default Unstretched stretch.
    if (!found)
        m.family = installed().contains(key) ? layoutName.trimmed() : firstInstalled(kSans);
    resolved.insert(key, m);
    return m;
}

// Names come in table order, Draft first and the plain families last.
QStringList printerFontNames()
{
    QStringList names;
    for (const Row &row : kTable)
        names << QString::fromLatin1(row.name);
    return names;
}

const QFont &qfont(const Font &font)
{
    return cached(font).font;
}

const QFontMetricsF &metrics(const Font &font)
{
    return *cached(font).metrics;
}

} // namespace report::PrinterFonts

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Engine.h"

#include "PrinterFonts.h"
#include "Report.h"
#include "RowSource.h"
#include "TextLayout.h"

#include <QFile>
#include <QTextDocument>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// Tolerance in millimetres for every fit and overlap test, so rounding noise such as a 10.004 mm
// band in 10 mm of space neither forces a page break nor counts as a collision.
constexpr double kEpsilon = 0.01; // millimetres

/// Where an element ends downwards; a horizontal rule takes no height.
double bottomOf(const Element &e, double top, double height)
{
    // A horizontal rule at top 20 with height 5 ends at 20, so it never makes a band taller;
    // vertical lines and all other kinds end at top plus height.
    return e.kind == ElementKind::Line && !e.vertical ? top : top + height;
}

// Intervals that only touch do not overlap: for [0,50] and [50,100], 0 < 99.99 holds but 50 <
// 49.99 fails, so the result is false.
bool overlaps(double a0, double a1, double b0, double b1)
{
    return a0 < b1 - kEpsilon && b0 < a1 - kEpsilon;
}

// Left-pads with zeros to @p digits, e.g. padded(7, 3) gives "007"; a number already as long as or
// longer than digits, or digits of 0, is left unchanged.
QString padded(int n, int digits)
{
    return u"%1"_s.arg(n, digits, 10, QLatin1Char('0'));
}

/// A row's value as a calculation's input: numbers exactly (a double through
/// its shortest text); anything else counts as its double, as it always did.
Decimal calcInput(const QVariant &v)
{
    if (auto d = Decimal::fromVariant(v))
        return *d;
    return Decimal::fromDouble(v.toDouble()).value_or(Decimal());
}

} // namespace

void Accumulator::add(const Decimal &v)
{
    // The first value after a reset seeds both min and max, so the default-constructed min and max
    // never take part in a comparison.
    if (count == 0) {
        min = max = v;
    } else {
        min = std::min(min, v);
        max = std::max(max, v);
    }
    sum += v;
    ++count;
}

Decimal Accumulator::result(CalcFunction f) const
{
    switch (f) {
    case CalcFunction::Sum:
        return sum;
    case CalcFunction::Count:
        return Decimal::fromInt(count);
    case CalcFunction::Min:
        return min;
    case CalcFunction::Max:
        return max;
    case CalcFunction::Average:
        // Average over no values yields a default Decimal rather than dividing by zero; Min and
        // Max with no values return their default-constructed members.
        return count ? Decimal::divide(sum, Decimal::fromInt(count), 12) : Decimal();
    }
    // Reached only for a CalcFunction value outside the cases above.
    return {};
}

Engine::Engine(const Report &report, PageSink &sink, const LookAhead *ahead, LookAhead *measure)
    : m_report(report)
    , m_layout(report.layout())
    , m_sink(sink)
    , m_ahead(ahead)
    , m_measure(measure)
{
    // A given look-ahead means this is the second pass; hooks see this number through
    // PrintContext.
    m_pass = ahead ? 2 : 1;
    const size_t levels = m_layout.groups.size();
    // Instances start at -1 so the first startGroup makes the current instance 0, matching the
    // index of the first value a measuring pass records for that level.
    m_instance.assign(levels, -1);
    m_groupStartPage.assign(levels, 1);
    m_active.assign(levels, false);
    m_lastHeader.resize(levels);
    indexCalculations();
}

void Engine::indexCalculations()
{
    // A band that is not a group header or footer assigns its group calculations to the innermost
    // group by default; with no groups this is -1.
    const int innermost = static_cast<int>(m_layout.groups.size()) - 1;
    for (const Band *band : m_layout.bands()) {
        int bandLevel = innermost;
        for (size_t g = 0; g < m_layout.groups.size(); ++g)
            if (band == &m_layout.groups[g].header || band == &m_layout.groups[g].footer)
                bandLevel = static_cast<int>(g);
        // Slot ids run parallel to the band's elements: -1 for non-calculations, otherwise an
        // index into m_slots and into every accumulator vector.
        std::vector<int> slotIds(band->elements.size(), -1);
        for (size_t i = 0; i < band->elements.size(); ++i) {
            const Element &e = band->elements[i];
            if (e.kind != ElementKind::Calc)
                continue;
            // Only Group-scoped calculations get a level; a group name not found falls back to the
            // band's own level, e.g. with groups A and B a detail calculation naming an unknown
            // group uses B (level 1).
            const int level = e.scope == CalcScope::Group ? levelOf(e.group, bandLevel) : -1;
            slotIds[i] = static_cast<int>(m_slots.size());
            m_slots.push_back({&e, level});
        }
        // Keyed by the address of the band inside m_layout, so compose must be given bands from
        // m_layout itself, not copies.
        m_bandSlots.insert(band, std::move(slotIds));
        // Hook tables are keyed by upper-cased names; computing this once lets compose skip
        // copying bands no hook can touch.
        m_hooked.insert(band,
                        m_report.m_bandHooks.contains(band->name.toUpper())
                            || std::any_of(band->elements.begin(), band->elements.end(), [this](const Element &e) {
                                   return !e.name.isEmpty() && m_report.m_elementHooks.contains(e.name.toUpper());
                               }));
    }
    // Every accumulator vector, and the measured group and page lists, get one entry per slot so
    // they can be indexed by slot id.
    const size_t n = m_slots.size();
    m_groupAcc.assign(n, {});
    m_pageAcc.assign(n, {});
    m_totalAcc.assign(n, {});
    if (m_measure) {
        m_measure->group.assign(n, {});
        m_measure->page.assign(n, {});
        m_measure->total.assign(n, Decimal());
    }
}

// Group names match without regard to case; an empty or unknown name returns @p fallback.
int Engine::levelOf(const QString &groupName, int fallback) const
{
    for (size_t g = 0; g < m_layout.groups.size(); ++g)
        if (m_layout.groups[g].name.compare(groupName, Qt::CaseInsensitive) == 0)
            return static_cast<int>(g);
    return fallback;
}

// ---------------------------------------------------------------- values

QVariant Engine::value(const QString &field) const
{
    // Before the first row, or without a source, only the report's values (keyed upper-case) are
    // consulted.
    RowSource *source = m_report.source();
    if (source && m_row) {
        auto it = m_columns.constFind(field);
        // Column lookups are cached, misses (-1) included, so an unknown field is asked of the
        // source once and then falls through to the report values.
        if (it == m_columns.constEnd())
            it = m_columns.insert(field, source->columnIndex(field));
        if (*it >= 0)
            return m_row->value(*it);
    }
    return m_report.m_values.value(field.toUpper());
}

// Replaces each {field} or {field:format} with the formatted value, e.g. "Qty {qty:0.00} un"
// becomes "Qty " + formatValue(value("qty"), "0.00") + " un"; a '{' with no later '}' and
// everything after it are copied verbatim.
QString Engine::expand(const QString &tpl) const
{
    QString out;
    out.reserve(tpl.size() + 16);
    qsizetype i = 0;
    while (i < tpl.size()) {
        const qsizetype open = tpl.indexOf(u'{', i);
        const qsizetype close = open < 0 ? -1 : tpl.indexOf(u'}', open);
        if (open < 0 || close < 0) {
            out += QStringView(tpl).mid(i);
            break;
        }
        out += QStringView(tpl).mid(i, open - i);
        // The name runs to the first '}' after the '{', so braces do not nest.
        const QString inner = tpl.mid(open + 1, close - open - 1);
        const qsizetype colon = inner.indexOf(u':');
        out += colon < 0 ? formatValue(value(inner), QString())
                         : formatValue(value(inner.left(colon)), inner.mid(colon + 1));
        i = close + 1;
    }
    return out;
}

QString Engine::fieldText(const Element &e) const
{
    // No field means static text; a field with braces is a template; otherwise one value formatted
    // with the element's format.
    if (e.field.isEmpty())
        return e.text;
    if (e.field.contains(u'{'))
        return expand(e.field);
    return formatValue(value(e.field), e.format);
}

QImage Engine::image(const Element &e)
{
    QByteArray data;
    QByteArray key;
    // A picture from a field changes per row, so it is decoded each time and an empty value yields
    // a null image, which composeElement drops.
    if (!e.field.isEmpty()) {
        data = value(e.field).toByteArray();
        if (data.isEmpty())
            return {};
        return QImage::fromData(data); // a new picture per row: not cached
    }
    if (!e.imageData.isEmpty()) {
        data = e.imageData;
        // Embedded pictures are keyed by their own bytes and files by "file:" plus the path; a
        // failed load is cached as a null image, so a missing file is not reopened on every row.
        key = data;
    } else if (!e.file.isEmpty()) {
        key = "file:" + e.file.toUtf8();
    } else {
        return {};
    }
    auto it = m_images.constFind(key);
    if (it != m_images.constEnd())
        return *it;
    QImage img;
    if (!data.isEmpty()) {
        img = QImage::fromData(data);
    } else {
        QFile f(e.file);
        if (f.open(QIODevice::ReadOnly))
            img = QImage::fromData(f.readAll());
    }
    m_images.insert(key, img);
    return img;
}

QString Engine::calcText(const Element &e, int, const Decimal &v) const
{
    // printed as the double nearest the exact result: the pictures round it as they always did
    const QString text = formatValue(v.toDouble(), e.format);
    // A text containing %1 acts as a pattern for the formatted value; otherwise the value alone is
    // printed.
    return e.text.contains(u"%1"_s) ? e.text.arg(text) : text;
}

QString Engine::systemText(const Element &e) const
{
    // The page count is known only from a first pass; in a single pass it prints as 0.
    const int pages = m_ahead ? m_ahead->pageCount : 0;
    const QDateTime now = m_report.printTime();
    QString v1, v2;
    switch (e.variable) {
    case SystemVariable::PageNumber:
        v1 = padded(m_pageNumber, e.digits);
        break;
    case SystemVariable::PageCount:
        v1 = padded(pages, e.digits);
        break;
    case SystemVariable::PageOfPages:
        v1 = padded(m_pageNumber, e.digits);
        v2 = padded(pages, e.digits);
        if (!e.text.contains(u"%1"_s))
            return u"Página %1 de %2"_s.arg(v1, v2);
        return e.text.arg(v1, v2);
    case SystemVariable::GroupPageNumber: {
        // Pages counted from the group's start page: a group begun on page 4 prints 3 on page 6;
        // with no groups the start is 1 and it equals the page number.
        const int level = levelOf(e.group, static_cast<int>(m_layout.groups.size()) - 1);
        const int start = level >= 0 ? m_groupStartPage[static_cast<size_t>(level)] : 1;
        v1 = padded(m_pageNumber - start + 1, e.digits);
        break;
    }
    case SystemVariable::PrintDate:
        v1 = now.date().toString(e.format.isEmpty() ? u"dd/MM/yyyy"_s : e.format);
        break;
    case SystemVariable::PrintTime:
        v1 = now.time().toString(e.format.isEmpty() ? u"HH:mm"_s : e.format);
        break;
    case SystemVariable::PrintDateTime:
        v1 = now.toString(e.format.isEmpty() ? u"dd/MM/yyyy HH:mm"_s : e.format);
        break;
    }
    return e.text.contains(u"%1"_s) ? e.text.arg(v1) : v1;
}

// ---------------------------------------------------------------- composition

Engine::Composed Engine::compose(const Band &layoutBand, int level)
{
    Composed out;
    out.kind = layoutBand.kind;
    out.level = level;
    const std::vector<int> &slotIds = m_bandSlots[&layoutBand];

    // this row's inputs to every calculation, counted even when the band is hidden
    if (layoutBand.kind == BandKind::Detail && !m_slots.empty()) {
        // Inputs are read now, while value() sees this row, but page and report totals add them
        // only in place(), after any page break, so a row counts on the page where it lands.
        out.inputs.resize(m_slots.size());
        for (size_t s = 0; s < m_slots.size(); ++s) {
            const Element &e = *m_slots[s].element;
            CalcInput &in = out.inputs[s];
            if (e.field.isEmpty()) {
                in = {e.function == CalcFunction::Count, Decimal::fromInt(1)};
            } else {
                const QVariant v = value(e.field);
                in.present = !v.isNull() && v.isValid();
                in.value = e.function == CalcFunction::Count ? Decimal::fromInt(1) : calcInput(v);
            }
            // Group accumulators add immediately, so a group footer composed at the group's end
            // includes every row even while the detail bands are still held in a keep-together
            // block.
            if (in.present && m_slots[s].level >= 0)
                m_groupAcc[s].add(in.value);
        }
    }

    // hooks work on a copy that lives for this printing only
    if (!m_hooked.value(&layoutBand)) {
        if (layoutBand.visible)
            layOutBand(layoutBand, layoutBand.elements, slotIds, level, out);
        return out;
    }
    // Hooks edit a copy, so visibility or text they change never carries over to the next
    // printing; the band hook runs before the element hooks.
    Band band = layoutBand;
    PrintContext ctx(*this, band, m_pass);
    if (auto it = m_report.m_bandHooks.constFind(band.name.toUpper()); it != m_report.m_bandHooks.constEnd())
        (*it)(ctx);
    for (Element &e : band.elements)
        if (auto it = m_report.m_elementHooks.constFind(e.name.toUpper()); it != m_report.m_elementHooks.constEnd())
            (*it)(e, ctx);
    if (band.visible)
        layOutBand(band, band.elements, slotIds, level, out);
    return out;
}

void Engine::layOutBand(const Band &band, const std::vector<Element> &elements, const std::vector<int> &slotIds,
                        int level, Composed &out)
{
    const size_t n = elements.size();
    // visibility: an element of a hidden region is hidden
    std::vector<char> shown(n);
    // An element whose parent names a region takes that region's visibility (the last region of
    // that name wins); an element hidden itself stays hidden.
    for (size_t i = 0; i < n; ++i) {
        const Element &e = elements[i];
        bool v = e.visible;
        if (v && !e.parent.isEmpty())
            for (const Element &p : elements)
                if (p.kind == ElementKind::Region && p.name.compare(e.parent, Qt::CaseInsensitive) == 0)
                    v = p.visible;
        shown[i] = v;
    }

    // growing memos: how much each grows
    std::vector<double> growth(n, 0.0), height(n, 0.0);
    std::vector<QString> texts(n);
    bool anyGrowth = false;
    // Only shown memos with stretch set in a growing band grow, and only when the measured text
    // exceeds the design height by more than kEpsilon; shorter text never shrinks a memo.
    for (size_t i = 0; i < n; ++i) {
        const Element &e = elements[i];
        height[i] = e.height;
        if (!shown[i] || e.kind != ElementKind::Memo)
            continue;
        texts[i] = fieldText(e);
        if (e.stretch && band.growing) {
            const bool rich = e.richText && Qt::mightBeRichText(texts[i]);
            const double h = TextLayout::memoHeight(texts[i], e.font, e.width, e.align, rich);
            if (h > e.height + kEpsilon) {
                growth[i] = h - e.height;
                height[i] = h;
                anyGrowth = true;
            }
        }
    }

    // what lies below a growing memo, across its width, moves down with it;
    // a region's children move with the region
    std::vector<double> shift(n, 0.0);
    if (anyGrowth) {
        std::vector<size_t> order(n);
        for (size_t i = 0; i < n; ++i)
            order[i] = i;
        // Sorting by top means every growing memo's own shift is final before elements below it
        // are visited.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return elements[a].top < elements[b].top; });
        // An element below a growing memo and overlapping its columns moves by that memo's shift
        // plus growth, the largest such sum winning; e.g. a memo growing by 8 pushes a field under
        // it down 8. Elements that only moved do not push others.
        for (size_t oi = 0; oi < n; ++oi) {
            const size_t i = order[oi];
            const Element &e = elements[i];
            // Region children are skipped here and copy their region's shift in the next loop.
            if (!e.parent.isEmpty())
                continue;
            for (size_t oj = 0; oj < oi; ++oj) {
                const size_t j = order[oj];
                const Element &m = elements[j];
                if (!shown[j] || growth[j] <= 0 || j == i)
                    continue;
                if (e.top >= m.bottom() - kEpsilon && overlaps(e.left, e.right(), m.left, m.right()))
                    shift[i] = std::max(shift[i], shift[j] + growth[j]);
            }
        }
        for (size_t i = 0; i < n; ++i) {
            if (elements[i].parent.isEmpty())
                continue;
            for (size_t j = 0; j < n; ++j)
                if (elements[j].kind == ElementKind::Region
                    && elements[j].name.compare(elements[i].parent, Qt::CaseInsensitive) == 0)
                    shift[i] = shift[j];
        }
    }

    // Design bottom counts hidden elements but the actual bottom only shown ones, so a growing
    // band also shrinks when its lower elements are hidden.
    double designBottom = 0, actualBottom = 0;
    for (size_t i = 0; i < n; ++i) {
        const Element &e = elements[i];
        designBottom = std::max(designBottom, bottomOf(e, e.top, e.height));
        if (!shown[i])
            continue;
        actualBottom = std::max(actualBottom, bottomOf(e, e.top + shift[i], height[i]));
        // Memos become items here with their grown height; an empty memo text yields no item.
        if (e.kind == ElementKind::Memo) {
            PageItem item;
            item.kind = PageItem::Kind::Memo;
            item.rect = QRectF(e.left, e.top + shift[i], e.width, height[i]);
            item.text = texts[i];
            item.font = e.font;
            item.align = e.align;
            item.rich = e.richText && Qt::mightBeRichText(texts[i]);
            item.element = e.name;
            if (!item.text.isEmpty())
                out.items.push_back(std::move(item));
            continue;
        }
        const size_t before = out.items.size();
        composeElement(e, out, slotIds.empty() ? -1 : slotIds[i], level);
        // Items made by composeElement are at design positions, so they are moved by the element's
        // shift afterwards.
        for (size_t k = before; k < out.items.size(); ++k)
            out.items[k].rect.translate(0, shift[i]);
    }
    // A growing band keeps its design space below the lowest element: design bottom 25 in a 30 mm
    // band, grown to 40, gives 45; a band that is not growing keeps its design height.
    out.height = band.growing ? actualBottom + std::max(0.0, band.height - designBottom) : band.height;
}

void Engine::composeElement(const Element &e, Composed &out, int slot, int level)
{
    // Measuring needs only band heights and accumulators, so no items are built in that pass.
    if (m_measure)
        return; // a measuring pass needs the band heights only, never the printed texts
    PageItem item;
    item.rect = QRectF(e.left, e.top, e.width, e.height);
    item.font = e.font;
    item.align = e.align;
    item.element = e.name;
    switch (e.kind) {
    case ElementKind::Region:
    case ElementKind::Memo:
        return;
    case ElementKind::Label:
        item.text = e.text;
        break;
    case ElementKind::Field: {
        item.text = fieldText(e);
        // The worst-case width (widest glyph times character count) is a cheap test;
        // TextLayout::fit runs only when it exceeds the element width.
        if (e.clip && !item.text.isEmpty()
            && PrinterFonts::metrics(e.font).maxWidth() * static_cast<double>(item.text.size()) > mmToUnits(e.width))
            item.text = TextLayout::fit(item.text, e.font, e.width);
        break;
    }
    case ElementKind::Image:
        item.kind = PageItem::Kind::Image;
        item.image = image(e);
        item.imageMode = e.imageMode;
        if (item.image.isNull())
            return;
        out.items.push_back(std::move(item));
        return;
    case ElementKind::Line:
        item.kind = PageItem::Kind::Line;
        // Lines get a zero width or height rectangle according to their direction.
        item.rect = e.vertical ? QRectF(e.left, e.top, 0, e.height) : QRectF(e.left, e.top, e.width, 0);
        item.lineStyle = e.lineStyle;
        item.weight = e.weight;
        out.items.push_back(std::move(item));
        return;
    case ElementKind::SystemVariable:
        // Print date and time are known now; page-dependent variables are deferred to resolve(),
        // with slot -1 marking them, and the item index recorded is where this item is pushed
        // below.
        if (e.variable == SystemVariable::PrintDate || e.variable == SystemVariable::PrintTime
            || e.variable == SystemVariable::PrintDateTime) {
            item.text = systemText(e);
            break;
        }
        out.deferred.push_back({out.items.size(), e, -1});
        break;
    case ElementKind::Calc: {
        if (slot < 0)
            return;
        const auto s = static_cast<size_t>(slot);
        // A group calculation prints its running group value (final in a footer); with look-ahead
        // it prints the first pass's value for this group instance, so a header can show its
        // group's total, and a default Decimal when that is unknown.
        if (e.scope == CalcScope::Group && m_slots[s].level >= 0) {
            Decimal v = m_groupAcc[s].result(e.function);
            if (e.lookAhead) {
                const int inst = m_instance[static_cast<size_t>(m_slots[s].level)];
                v = m_ahead && inst >= 0 && static_cast<size_t>(inst) < m_ahead->group[s].size()
                    ? m_ahead->group[s][static_cast<size_t>(inst)]
                    : Decimal();
            }
            item.text = calcText(e, slot, v);
        } else if (e.scope == CalcScope::Report && e.lookAhead) {
            item.text = calcText(e, slot, m_ahead ? m_ahead->total[s] : Decimal());
        } else {
            // Page-scoped calculations and report totals without look-ahead depend on where the
            // band is placed, so they are filled in by resolve().
            out.deferred.push_back({out.items.size(), e, slot});
        }
        break;
    }
    }
    Q_UNUSED(level)
    out.items.push_back(std::move(item));
}

// ---------------------------------------------------------------- groups

QString Engine::groupKey(int level) const
{
    const Group &g = m_layout.groups[static_cast<size_t>(level)];
    // The group key is compared as text: a template when the field has braces, otherwise the
    // value's string.
    if (g.field.contains(u'{'))
        return expand(g.field);
    return value(g.field).toString();
}

void Engine::startGroup(int level)
{
    const auto l = static_cast<size_t>(level);
    // Instances count up per level in the order groups start, matching the order endGroup records
    // measured values in the first pass.
    ++m_instance[l];
    for (size_t s = 0; s < m_slots.size(); ++s)
        if (m_slots[s].level == level)
            m_groupAcc[s].reset();
    // GroupStart goes first so its new page or keep-together block takes effect before the header
    // is placed.
    push({Event::GroupStart, level, {}});
    push({Event::Print, level, compose(m_layout.groups[l].header, level)});
}

void Engine::endGroup(int level)
{
    const auto l = static_cast<size_t>(level);
    push({Event::Print, level, compose(m_layout.groups[l].footer, level)});
    // In a measuring pass each group's final values are appended per slot, one entry per instance.
    if (m_measure)
        for (size_t s = 0; s < m_slots.size(); ++s)
            if (m_slots[s].level == level)
                m_measure->group[s].push_back(m_groupAcc[s].result(m_slots[s].element->function));
    push({Event::GroupEnd, level, {}});
}

// ---------------------------------------------------------------- the run

void Engine::run()
{
    RowSource *source = m_report.source();
    // Opening the first page before any row places the page header and title first.
    beginPage();
    const int levels = static_cast<int>(m_layout.groups.size());
    bool first = true;
    QStringList keys, previousKeys;
    if (source) {
        source->rewind();
        const int columns = static_cast<int>(source->columns().size());
        while (source->next()) {
            m_current.resize(columns);
            // The row is copied out because the footers of a finished group must print with it
            // after the source has advanced.
            for (int c = 0; c < columns; ++c)
                m_current[c] = source->value(c);
            m_row = &m_current;
            keys.clear();
            for (int l = 0; l < levels; ++l)
                keys << groupKey(l);
            // The outermost changed key decides which groups restart, together with all inner
            // ones: keys [A,1] then [A,2] close and reopen level 1; [A,2] then [B,2] close levels
            // 1 and 0, then open 0 and 1. The first row opens every level.
            int from = 0;
            if (!first) {
                from = levels;
                for (int l = 0; l < levels; ++l)
                    if (keys[l] != previousKeys[l]) {
                        from = l;
                        break;
                    }
                if (from < levels) {
                    m_row = &m_previous; // a footer prints with the last row of its group
                    for (int l = levels - 1; l >= from; --l)
                        endGroup(l);
                    m_row = &m_current;
                }
            }
            for (int l = from; l < levels; ++l)
                startGroup(l);
            push({Event::Print, -1, compose(m_layout.detail, -1)});
            // After the swap m_previous holds this row and m_current's buffer is reused for the
            // next.
            std::swap(m_previous, m_current);
            previousKeys = keys;
            first = false;
        }
        // Remaining groups close innermost first with the last row.
        m_row = &m_previous;
        if (!first)
            for (int l = levels - 1; l >= 0; --l)
                endGroup(l);
    }
    // The summary prints even when there is no source.
    push({Event::Print, -1, compose(m_layout.summary, -1)});
    // Events still held in a keep-together block are placed before the last page closes.
    if (m_blockLevel >= 0)
        resolveBlock(false);
    endPage();
    // The first pass hands its page count and report totals to the second.
    if (m_measure) {
        m_measure->pageCount = m_pageNumber;
        for (size_t s = 0; s < m_slots.size(); ++s)
            m_measure->total[s] = m_totalAcc[s].result(m_slots[s].element->function);
    }
}

// ---------------------------------------------------------------- pagination

double Engine::bodyBottom() const
{
    const PageSetup &p = m_layout.page;
    const double footer = m_layout.pageFooter.visible ? m_layout.pageFooter.height : 0.0;
    // The lowest y a band may reach: the page height less the bottom margin and a visible page
    // footer.
    return p.height - p.marginBottom - footer;
}

void Engine::push(Event &&e, bool keepTogether)
{
    // While a keep-together block collects, events are only buffered and their heights summed; the
    // block is placed at its own GroupEnd, or flows once taller than a page body (body bottom less
    // top margin and page header).
    if (m_blockLevel >= 0) {
        const bool ends = e.type == Event::GroupEnd && e.level == m_blockLevel;
        if (e.type == Event::Print)
            m_blockHeight += e.band.height;
        m_block.push_back(std::move(e));
        const PageSetup &p = m_layout.page;
        const double header = m_layout.pageHeader.visible ? m_layout.pageHeader.height : 0.0;
        if (ends)
            resolveBlock(false);
        else if (m_blockHeight > bodyBottom() - p.marginTop - header)
            resolveBlock(true);
        return;
    }
    switch (e.type) {
    case Event::GroupStart: {
        const Group &g = m_layout.groups[static_cast<size_t>(e.level)];
        // A group asking for a new page breaks only after content, so the first group does not
        // leave a blank page.
        if (g.newPage && m_content) {
            endPage();
            beginPage();
        }
        m_active[static_cast<size_t>(e.level)] = true;
        // keepTogether is false when a block is replayed, so the group that opened it does not
        // start a new block.
        if (keepTogether && g.keepTogether) {
            m_blockLevel = e.level;
            m_blockHeight = 0;
        }
        return;
    }
    case Event::GroupEnd:
        m_active[static_cast<size_t>(e.level)] = false;
        // A finished group's header is no longer reprinted on later pages.
        m_lastHeader[static_cast<size_t>(e.level)].reset();
        return;
    case Event::Print:
        place(std::move(e.band));
        return;
    }
}

void Engine::resolveBlock(bool overflow)
{
    // Block state is cleared before replaying, so replayed events are placed instead of buffered
    // again.
    std::vector<Event> events = std::move(m_block);
    m_block.clear();
    const double height = m_blockHeight;
    m_blockLevel = -1;
    m_blockHeight = 0;
    // An overflowing block replays with keepTogether on, letting inner groups form their own
    // blocks; one that fits breaks the page first if needed and replays with it off.
    if (overflow) {
        // larger than a page: it flows; groups inside it may still keep together
        for (Event &e : events)
            push(std::move(e));
        return;
    }
    if (height > remaining() + kEpsilon && m_content) {
        endPage();
        beginPage();
    }
    for (Event &e : events)
        push(std::move(e), false);
}

void Engine::place(Composed band, bool reprint)
{
    // Breaks only when the page already has content, so a band taller than an empty page is placed
    // anyway instead of opening empty pages without end.
    if (band.height > remaining() + kEpsilon && m_content) {
        endPage();
        beginPage();
    }
    const PageSetup &p = m_layout.page;
    // running values count the row where it is placed
    for (size_t s = 0; s < band.inputs.size(); ++s)
        if (band.inputs[s].present) {
            m_pageAcc[s].add(band.inputs[s].value);
            m_totalAcc[s].add(band.inputs[s].value);
        }
    if (band.kind == BandKind::GroupHeader && !reprint) {
        const auto l = static_cast<size_t>(band.level);
        // Only a first printing sets the group's start page; the header copy is kept before
        // resolve() so its deferred values are filled again on each page it reprints on.
        m_groupStartPage[l] = m_pageNumber;
        if (m_layout.groups[l].reprintHeader)
            m_lastHeader[l] = std::make_unique<Composed>(band);
    }
    resolve(band);
    for (PageItem &item : band.items) {
        item.rect.translate(p.marginLeft, m_y);
        m_page.items.push_back(std::move(item));
    }
    m_y += band.height;
    // Page headers, the title and reprinted headers do not count as content, so a page holding
    // only them is still treated as empty.
    if (band.height > 0 && !reprint && band.kind != BandKind::PageHeader && band.kind != BandKind::Title)
        m_content = true;
}

void Engine::resolve(Composed &band)
{
    for (Deferred &d : band.deferred) {
        PageItem &item = band.items[d.item];
        // Deferred system variables now see the page they land on.
        if (d.slot < 0) {
            item.text = systemText(d.element);
            continue;
        }
        const auto s = static_cast<size_t>(d.slot);
        const Element &e = d.element;
        Decimal v;
        if (e.scope == CalcScope::Page)
            v = e.lookAhead ? (m_ahead && static_cast<size_t>(m_pageNumber - 1) < m_ahead->page[s].size()
                                   ? m_ahead->page[s][static_cast<size_t>(m_pageNumber - 1)]
                                   : Decimal())
                            : m_pageAcc[s].result(e.function);
        else
            v = m_totalAcc[s].result(e.function);
        item.text = calcText(e, d.slot, v);
    }
}

void Engine::beginPage()
{
    const PageSetup &p = m_layout.page;
    // Each page resets its page accumulators; the sink is begun once, before the first page.
    ++m_pageNumber;
    m_page = Page();
    m_page.size = QSizeF(p.width, p.height);
    m_pageOpen = true;
    m_content = false;
    m_y = p.marginTop;
    for (Accumulator &a : m_pageAcc)
        a.reset();
    if (m_pageNumber == 1)
        m_sink.begin(p);
    // The page header, then the title on the first page only, then the stored headers of active
    // groups, outermost first.
    place(compose(m_layout.pageHeader, -1));
    if (m_pageNumber == 1)
        place(compose(m_layout.title, -1));
    for (size_t l = 0; l < m_lastHeader.size(); ++l)
        if (m_active[l] && m_lastHeader[l])
            place(*m_lastHeader[l], true);
}

void Engine::endPage()
{
    // Closing twice is harmless: only an open page is footed and handed to the sink.
    if (!m_pageOpen)
        return;
    const PageSetup &p = m_layout.page;
    if (m_layout.pageFooter.visible) {
        // The page footer sits at a fixed distance from the page bottom and is resolved, not
        // placed, so it uses this page's values without moving m_y checks or adding to
        // accumulators.
        m_y = p.height - p.marginBottom - m_layout.pageFooter.height;
        Composed footer = compose(m_layout.pageFooter, -1);
        resolve(footer);
        for (PageItem &item : footer.items) {
            item.rect.translate(p.marginLeft, m_y);
            m_page.items.push_back(std::move(item));
        }
    }
    // Measured page values are appended per slot, one per page in page order, matching resolve's
    // page index.
    if (m_measure)
        for (size_t s = 0; s < m_slots.size(); ++s)
            m_measure->page[s].push_back(m_pageAcc[s].result(m_slots[s].element->function));
    m_pageOpen = false;
    m_sink.page(std::move(m_page));
    m_page = Page();
}

// ---------------------------------------------------------------- context

QVariant PrintContext::value(const QString &field) const
{
    // Values come from the engine, so a hook sees the row being printed.
    return m_engine.value(field);
}

QString PrintContext::text(const QString &field) const
{
    // Formats with no format pattern.
    return formatValue(m_engine.value(field), QString());
}

Element *PrintContext::element(const QString &name)
{
    // Looks up the element in the band the context was made with; in compose that is the copy, so
    // changes last for this printing only.
    return m_band->find(name);
}

} // namespace report

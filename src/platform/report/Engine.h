// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Layout.h"
#include "PageList.h"
#include "text/Decimal.h"

#include <QHash>
#include <QImage>
#include <QVariant>
#include <memory>
#include <vector>

namespace report {

class Report;
class PrintContext;

/// Sum, count, minimum and maximum of the values seen since the last reset,
/// exact in decimals (ten times 0.1 sums to 1).
struct Accumulator
{
    Decimal sum;
    qint64 count = 0;
    Decimal min;
    Decimal max;
    void add(const Decimal &v);
    void reset() { *this = Accumulator(); }
    Decimal result(CalcFunction f) const;
};

/// What the first pass of a two-pass run measures for the second: the page
/// count and the final value of every calculation per group instance, per
/// page and for the whole report.
struct LookAhead
{
    int pageCount = 0;
    std::vector<std::vector<Decimal>> group; ///< [calculation][group instance]
    std::vector<std::vector<Decimal>> page;  ///< [calculation][page]
    std::vector<Decimal> total;              ///< [calculation]
};

/// One run over the rows: composes bands (hooks, values, growing memos) and
/// paginates them (groups, new pages, keep-together, repeated headers, page
/// footers) into pages handed to a sink. Pagination keeps at most one page of
/// bands waiting (a group kept together), whatever the number of rows.
class Engine
{
public:
    /// @p ahead: the first pass's measures (second pass), or nullptr;
    /// @p measure: where a first pass writes its measures, or nullptr.
    Engine(const Report &report, PageSink &sink, const LookAhead *ahead, LookAhead *measure);
    void run();
    int pageCount() const { return m_pageNumber; }

private:
    friend class PrintContext;

    struct CalcInput
    {
        bool present = false;
        Decimal value;
    };
    struct Deferred
    {
        size_t item;
        Element element;
        int slot = -1;
    };
    /// A band laid out for one printing, positions relative to its top left.
    struct Composed
    {
        BandKind kind = BandKind::Detail;
        int level = -1; ///< group level of a group band
        double height = 0;
        std::vector<PageItem> items;
        std::vector<Deferred> deferred;
        std::vector<CalcInput> inputs; ///< detail: this row's values for the calculations
    };
    struct Event
    {
        enum Type { GroupStart, GroupEnd, Print } type;
        int level = -1;
        Composed band;
    };
    struct Slot
    {
        const Element *element;
        int level; ///< group level of a Group-scoped calculation, -1 otherwise
    };

    // composition
    void indexCalculations();
    Composed compose(const Band &band, int level);
    void composeElement(const Element &e, Composed &out, int slot, int level);
    QString fieldText(const Element &e) const;
    QImage image(const Element &e);
    QString calcText(const Element &e, int slot, const Decimal &value) const;
    QString systemText(const Element &e) const;
    void layOutBand(const Band &band, const std::vector<Element> &elements, const std::vector<int> &slotIds, int level,
                    Composed &out);

    // pagination
    void push(Event &&e, bool keepTogether = true);
    void resolveBlock(bool overflow);
    void place(Composed band, bool reprint = false);
    void resolve(Composed &band);
    void beginPage();
    void endPage();
    double bodyBottom() const;
    double remaining() const { return bodyBottom() - m_y; }

    // groups
    QString groupKey(int level) const;
    void startGroup(int level);
    void endGroup(int level);
    int levelOf(const QString &groupName, int fallback) const;

    QVariant value(const QString &field) const;
    QString expand(const QString &tpl) const;

    const Report &m_report;
    const Layout &m_layout;
    PageSink &m_sink;
    const LookAhead *m_ahead;
    LookAhead *m_measure;
    int m_pass = 1;

    // rows
    QVariantList m_current, m_previous;
    const QVariantList *m_row = nullptr;
    mutable QHash<QString, int> m_columns;

    // calculations
    std::vector<Slot> m_slots;
    QHash<const Band *, std::vector<int>> m_bandSlots;
    QHash<const Band *, bool> m_hooked; ///< bands with a hook on them or on one of their elements
    std::vector<Accumulator> m_groupAcc, m_pageAcc, m_totalAcc;
    std::vector<int> m_instance;                         ///< per group level, current instance (0-based)
    std::vector<int> m_groupStartPage;                   ///< per group level
    std::vector<bool> m_active;                          ///< per group level
    std::vector<std::unique_ptr<Composed>> m_lastHeader; ///< per level, for reprinting

    // keep-together block
    int m_blockLevel = -1;
    std::vector<Event> m_block;
    double m_blockHeight = 0;

    // page
    Page m_page;
    bool m_pageOpen = false;
    bool m_content = false;
    int m_pageNumber = 0;
    double m_y = 0;

    QHash<QByteArray, QImage> m_images;
};

} // namespace report

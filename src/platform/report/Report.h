// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Layout.h"
#include "PageList.h"

#include <QDateTime>
#include <QHash>
#include <QVariant>
#include <functional>
#include <memory>

namespace report {

class RowSource;
class Engine;

/// What a hook sees while a band is being prepared for printing: the row's
/// values and the band's elements as they will print this time. Changes made
/// here (text, visibility, position, a band's visibility) hold for this
/// printing of the band only.
class PrintContext
{
public:
    /// A field of the current row, or a value the report was given.
    QVariant value(const QString &field) const;
    /// The value as printed without a format ("" for null).
    QString text(const QString &field) const;
    /// An element of the band being printed, or nullptr.
    Element *element(const QString &name);
    Band &band() { return *m_band; }
    /// 1 while a two-pass report measures, 2 (or 1 for one pass) while it prints.
    int pass() const { return m_pass; }

private:
    friend class Engine;
    PrintContext(const Engine &engine, Band &band, int pass)
        : m_engine(engine)
        , m_band(&band)
        , m_pass(pass)
    { }
    const Engine &m_engine;
    Band *m_band;
    int m_pass;
};

/// A report: a layout, the rows it prints, the values and code hooks of the
/// program that prints it. Runs are streamed: pages go to a sink as soon as
/// they are complete, and rows are read as they print.
class Report
{
public:
    using BandHook = std::function<void(PrintContext &)>;
    using ElementHook = std::function<void(Element &, PrintContext &)>;

    explicit Report(Layout layout = {});
    ~Report();

    Layout &layout() { return m_layout; }
    const Layout &layout() const { return m_layout; }
    void setLayout(Layout layout) { m_layout = std::move(layout); }

    /// The rows; not owned. Without a source the report prints no detail.
    void setSource(RowSource *source) { m_source = source; }
    RowSource *source() const { return m_source; }

    /// Runs before band @p bandName is laid out, each time it prints.
    void beforeBand(const QString &bandName, BandHook hook);
    /// Runs before element @p elementName is laid out, each time its band prints.
    void beforeElement(const QString &elementName, ElementHook hook);
    void clearHooks();

    /// A value for a field name the rows do not have (entity name, a filter text).
    void setValue(const QString &name, const QVariant &value);

    /// The moment printed by date and time variables (now, unless set).
    void setPrintTime(const QDateTime &t) { m_printTime = t; }
    QDateTime printTime() const { return m_printTime.isValid() ? m_printTime : m_runTime; }

    /// Whether the layout prints anything only known at the end (page count,
    /// totals ahead of their rows): then the rows are read twice.
    bool needsTwoPasses() const;

    /// Lays out every page and hands them to @p sink in order. Errors of the
    /// row source propagate.
    void run(PageSink &sink);
    /// The whole report as a page list.
    PageList pages();
    /// Number of pages of the last run.
    int pageCount() const { return m_pageCount; }

private:
    friend class Engine;
    Layout m_layout;
    RowSource *m_source = nullptr;
    QHash<QString, BandHook> m_bandHooks;       ///< upper-case band name
    QHash<QString, ElementHook> m_elementHooks; ///< upper-case element name
    QHash<QString, QVariant> m_values;          ///< upper-case name
    QDateTime m_printTime;
    QDateTime m_runTime;
    int m_pageCount = 0;
};

/// The text of @p value printed with display @p format: numbers through the
/// program's number pictures ("#,0.00;-#,0.00"), dates and times through Qt
/// patterns ("dd/MM/yyyy", the default for dates), anything else as text.
QString formatValue(const QVariant &value, const QString &format);

} // namespace report

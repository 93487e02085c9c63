// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Report.h"

#include "Engine.h"
#include "text/Formats.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

using namespace Qt::StringLiterals;

namespace report {

namespace {

/// Discards the pages of a measuring pass.
class NullSink : public PageSink
{
public:
    // The measuring pass only needs the engine's counts, so its pages are dropped.
    void page(Page &&) override { }
};

// Only integer and floating types count; a string holding digits is not a number here.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

QString formatValue(const QVariant &value, const QString &format)
{
    // Null or invalid values print as an empty string, whatever the format.
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(format.isEmpty() ? u"dd/MM/yyyy"_s : format);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!format.isEmpty())
            return dt.toString(format);
        // Without a format, a date-time at exactly midnight prints as the date alone.
        return dt.time() == QTime(0, 0) ? dt.date().toString(u"dd/MM/yyyy"_s) : dt.toString(u"dd/MM/yyyy HH:mm:ss"_s);
    }
    case QMetaType::QTime:
        return value.toTime().toString(format.isEmpty() ? u"HH:mm:ss"_s : format);
    case QMetaType::QByteArray:
        return {};
    case QMetaType::Bool:
        return value.toBool() ? u"Sim"_s : u"Não"_s;
    default:
        break;
    }
    if (isNumber(value)) {
        if (!format.isEmpty())
            return formats::formatFloat(value.toDouble(), format);
        // Floating values without a format go through the picture "0.##########"; integers print
        // through QVariant::toString.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return formats::formatFloat(value.toDouble(), u"0.##########"_s);
        return value.toString();
    }
    // text (and decimals read as text): a number picture still applies when the text is a number
    if (!format.isEmpty() && format.contains(u'0')) {
        bool ok = false;
        const double d = value.toString().toDouble(&ok);
        if (ok)
            return formats::formatFloat(d, format);
    }
    return value.toString();
}

Report::Report(Layout layout)
    : m_layout(std::move(layout))
{ }

Report::~Report() = default;

// Keys are upper-cased so that lookups ignore case; a second hook for the same name replaces the
// first.
void Report::beforeBand(const QString &bandName, BandHook hook)
{
    m_bandHooks.insert(bandName.toUpper(), std::move(hook));
}

void Report::beforeElement(const QString &elementName, ElementHook hook)
{
    m_elementHooks.insert(elementName.toUpper(), std::move(hook));
}

void Report::clearHooks()
{
    m_bandHooks.clear();
    m_elementHooks.clear();
}

void Report::setValue(const QString &name, const QVariant &value)
{
    m_values.insert(name.toUpper(), value);
}

// True as soon as any band has a look-ahead calculation or prints the page count.
bool Report::needsTwoPasses() const
{
    for (const Band *b : m_layout.bands())
        for (const Element &e : b->elements) {
            if (e.kind == ElementKind::Calc && e.lookAhead)
                return true;
            if (e.kind == ElementKind::SystemVariable
                && (e.variable == SystemVariable::PageCount || e.variable == SystemVariable::PageOfPages))
                return true;
        }
    return false;
}

void Report::run(PageSink &sink)
{
    // Set before either pass so that both print the same time when no print time was set.
    m_runTime = QDateTime::currentDateTime(); // one moment for both passes
    if (needsTwoPasses()) {
        LookAhead ahead;
        NullSink none;
        // The measuring engine fills `ahead`; the printing engine below reads it.
        Engine measure(*this, none, nullptr, &ahead);
        measure.run();
        Engine print(*this, sink, &ahead, nullptr);
        print.run();
        m_pageCount = print.pageCount();
    } else {
        Engine print(*this, sink, nullptr, nullptr);
        print.run();
        m_pageCount = print.pageCount();
    }
    // Called once, after either path; an exception from the row source leaves it uncalled.
    sink.end();
}

PageList Report::pages()
{
    PageListSink sink;
    run(sink);
    return std::move(sink.pages);
}

} // namespace report

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "ListReport.h"

#include "dialogs/DialogService.h"
#include "report/PreviewWindow.h"
#include "report/Report.h"
#include "report/RowSource.h"

using namespace Qt::StringLiterals;

namespace forms {

namespace {

// The one printer font used by every text element of the list report.
const QString kFont = u"Roman 20cpi"_s;

report::Font font(double size, bool bold = false)
{
    report::Font f;
    f.name = kFont;
    f.size = size;
    f.bold = bold;
    return f;
}

// Common builder for labels, fields and system variables: the kind, name, position, size and font.
// The caller sets the text, field or variable afterwards.
report::Element text(report::ElementKind kind, const QString &name, double left, double top, double width,
                     double height, const report::Font &f)
{
    report::Element e;
    e.kind = kind;
    e.name = name;
    e.left = left;
    e.top = top;
    e.width = width;
    e.height = height;
    e.font = f;
    return e;
}

// A horizontal dotted line of height 0 at the given top, spanning width from left.
report::Element dottedRule(const QString &name, double left, double top, double width)
{
    report::Element e;
    e.kind = report::ElementKind::Line;
    e.name = name;
    e.left = left;
    e.top = top;
    e.width = width;
    e.height = 0;
    e.lineStyle = report::LineStyle::Dotted;
    return e;
}

} // namespace

QString makerLine()
{
    return u"Patrimônio - Gestão de Bens Patrimoniais"_s;
}

report::Layout listReportLayout(const ListReportColumns &columns)
{
    using report::ElementKind;
    report::Layout l;
    l.name = u"ppReport1"_s;
    l.page.setPaper(u"Letter"_s, false);
    l.page.marginLeft = l.page.marginTop = l.page.marginRight = l.page.marginBottom = 6.35;

    // The header is 28.6 tall. The column headings sit at top 22.6 with height 3.8, ending at
    // 26.4, between the dotted rules at 21.2 and 27.5.
    report::Band &header = l.pageHeader;
    header.height = 28.6;
    report::Element logo;
    logo.kind = ElementKind::Image;
    logo.name = u"ppImage1"_s;
    logo.left = columns.logo.left();
    logo.top = columns.logo.top();
    logo.width = columns.logo.width();
    logo.height = columns.logo.height();
    logo.imageMode = report::ImageMode::Stretch;
    header.elements.push_back(logo);
    header.elements.push_back(
        text(ElementKind::Label, u"lbPrefeitura"_s, columns.textLeft, 5.0, 150, 6.0, font(14, true)));
    header.elements.push_back(text(ElementKind::Label, u"tit2"_s, columns.textLeft, 14.0, 120, 5.2, font(12, true)));
    // Default title. listReportPages overwrites it with the heading's title by looking up "tit2".
    header.elements.back().text = u"Relação de Tipos de Bens"_s;
    report::Element pages = text(ElementKind::SystemVariable, u"ppSystemVariable1"_s, 150.5, 15.3, 40.0, 4.0, font(8));
    pages.variable = report::SystemVariable::PageOfPages;
    pages.align = report::Align::Right;
    header.elements.push_back(pages);
    // Both rules run from 2.6 to 196.9, a width of 194.3; the footer rule uses the same span.
    header.elements.push_back(dottedRule(u"ppLine1"_s, 2.6, 21.2, 196.9 - 2.6));
    header.elements.push_back(dottedRule(u"ppLine2"_s, 2.6, 27.5, 196.9 - 2.6));

    report::Band &detail = l.detail;
    // Height 4.2 holds the 3.8-high fields placed at top 0.2, ending at 4.0.
    detail.height = 4.2;
    // Column i gets the heading label ppLabel<i+1> in the header and the field ppDBText<i+1> in
    // the detail band, both at the column's left and width so heading and value line up. For
    // example, the first column gives ppLabel1 and ppDBText1. The footer's maker label is named
    // ppLabel0, apart from these.
    for (int i = 0; i < columns.columns.size(); ++i) {
        const ListColumn &c = columns.columns[i];
        report::Element heading =
            text(ElementKind::Label, u"ppLabel%1"_s.arg(i + 1), c.left, 22.6, c.width, 3.8, font(8));
        heading.text = c.heading;
        header.elements.push_back(heading);
        report::Element value =
            text(ElementKind::Field, u"ppDBText%1"_s.arg(i + 1), c.left, 0.2, c.width, 3.8, font(8));
        value.field = c.field;
        detail.elements.push_back(value);
    }

    report::Band &footer = l.pageFooter;
    footer.height = 13.2;
    footer.elements.push_back(dottedRule(u"ppLine3"_s, 2.6, 0.0, 196.9 - 2.6));
    report::Element maker = text(ElementKind::Label, u"ppLabel0"_s, 7.1, 1.9, 120, 3.8, font(8));
    maker.text = makerLine();
    footer.elements.push_back(maker);
    report::Element date = text(ElementKind::SystemVariable, u"ppSystemVariable2"_s, 175.9, 1.9, 20.0, 3.8, font(8));
    date.variable = report::SystemVariable::PrintDate;
    footer.elements.push_back(date);
    return l;
}

report::PageList listReportPages(const ListReportColumns &columns, const ListReportHeading &heading,
                                 report::RowSource &rows)
{
    // The three lookups below depend on the names "tit2", "lbPrefeitura" and "ppImage1" given in
    // listReportLayout; renaming any of them there breaks these lines.
    report::Layout layout = listReportLayout(columns);
    layout.findElement(u"tit2"_s)->text = heading.title;
    layout.findElement(u"lbPrefeitura"_s)->text = heading.entity;
    layout.findElement(u"ppImage1"_s)->imageData = heading.logo;
    report::Report r(std::move(layout));
    // The source is only read while pages() lays the report out, which finishes before this
    // function returns.
    r.setSource(&rows);
    return r.pages();
}

void previewPages(report::PageList pages, const QString &caption, QWidget *parent)
{
    // The preview lives on the stack. exec returns only once the window is closed, so the pages
    // stay alive for as long as they are shown.
    report::PreviewWindow preview(std::move(pages), caption, parent);
    dialogs::DialogService::instance().exec(&preview);
}

} // namespace forms

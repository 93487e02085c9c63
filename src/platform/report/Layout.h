// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <vector>

/// The banded report engine: layouts, row sources, pagination, outputs,
/// templates and the designer. It knows nothing of the module's tables.
namespace report {

using namespace Qt::StringLiterals;

/// A font as a layout names it: a printer font ("Draft 10cpi", "Roman 20cpi")
/// or an installed family, in points. PrinterFonts turns the name into an
/// installed family.
struct Font
{
    QString name = u"Arial"_s;
    double size = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const Font &) const = default;
};

enum class ElementKind {
    Label,          ///< fixed text
    Field,          ///< one line from a field, or from a template "{NATUR}/{CHAPA}"
    Memo,           ///< wrapped text from a field or fixed lines; may grow
    Image,          ///< picture from a blob field, a file or data set by code
    Line,           ///< horizontal or vertical rule
    SystemVariable, ///< page numbers, date and time of printing
    Calc,           ///< sum, count, minimum, maximum or average of a field
    Region          ///< a frame whose children move and hide with it
};

enum class Align { Left, Center, Right, Justify };
enum class LineStyle { Solid, Dotted, Double };
enum class ImageMode { Stretch, Proportional, Normal };
enum class SystemVariable { PageNumber, PageCount, PageOfPages, GroupPageNumber, PrintDate, PrintTime, PrintDateTime };
enum class CalcFunction { Sum, Count, Min, Max, Average };
/// Where a calculation starts over: at each instance of a group, at each page,
/// or never (Report: a running value through the report, or with look-ahead
/// the grand value).
enum class CalcScope { Group, Page, Report };

/// One element of a band. Positions and sizes are millimetres from the band's
/// top left corner. Properties that do not apply to the element's kind are
/// ignored (and not written to templates).
struct Element
{
    ElementKind kind = ElementKind::Label;
    QString name; ///< unique in the layout; hooks and the designer find elements by it
    double left = 0, top = 0, width = 20, height = 4.5;
    bool visible = true;
    QString parent; ///< the Region it belongs to (moves and hides with it)

    // text
    QString text;   ///< label caption, memo fixed text, system variable format, printed text of a field without field
    QString field;  ///< data field, or a template with "{FIELD}" parts (Field, Memo, Image, Calc)
    QString format; ///< display format ("#,0.00;-#,0.00", "dd/MM/yyyy", "##########")
    Font font;
    Align align = Align::Left;
    bool clip = true;      ///< a one-line text wider than its element is cut at the element's edge
    bool stretch = false;  ///< Memo: the element grows with its text and pushes what lies below it
    bool richText = false; ///< Memo: a value that looks like rich text is laid out as such

    // line
    bool vertical = false;
    LineStyle lineStyle = LineStyle::Solid;
    double weight = 0.75; ///< points

    // image
    ImageMode imageMode = ImageMode::Proportional;
    QString file;         ///< picture file, when not from a field
    QByteArray imageData; ///< picture set by code before printing (never written to templates)

    // system variable and calculation
    SystemVariable variable = SystemVariable::PageNumber;
    int digits = 0; ///< page numbers are zero-padded to this many digits
    CalcFunction function = CalcFunction::Sum;
    CalcScope scope = CalcScope::Report;
    QString group;          ///< the group a Group-scoped calculation (or group page number) follows
    bool lookAhead = false; ///< print the final value ahead of the rows it covers

    /// Prints @p text instead of the element's field (a hook's "set the value").
    void setText(const QString &t)
    {
        text = t;
        field.clear();
    }
    double right() const { return left + width; }
    double bottom() const { return top + height; }
    bool operator==(const Element &) const = default;
};

enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

struct Band
{
    Band() = default;
    Band(BandKind k, QString n)
        : kind(k)
        , name(std::move(n))
    { }

    BandKind kind = BandKind::Detail;
    QString name;      ///< hooks find bands by it
    double height = 0; ///< millimetres
    bool visible = true;
    bool growing = false; ///< grows with stretching memos and shrinks to its visible content
    std::vector<Element> elements;

    Element *find(const QString &elementName);
    const Element *find(const QString &elementName) const;
    bool operator==(const Band &) const = default;
};

/// A break on the value of a field (or template). Groups nest in the order
/// they are listed, the first outermost.
struct Group
{
    QString name;
    QString field;
    bool newPage = false;       ///< each instance starts on a page of its own
    bool keepTogether = false;  ///< an instance that fits on one page is not split
    bool reprintHeader = false; ///< the header is printed again on each following page
    Band header;
    Band footer;
    bool operator==(const Group &) const = default;
};

struct PageSetup
{
    QString paper = u"Letter"_s; ///< "Letter", "A4", "Legal", "Card" or "Custom"
    double width = 215.9;        ///< millimetres, as printed (landscape: the long side)
    double height = 279.4;
    bool landscape = false;
    double marginLeft = 6.35, marginTop = 6.35, marginRight = 6.35, marginBottom = 6.35;

    /// The portrait size of a named paper; an empty size for "Custom" and unknown names.
    static QSizeF paperSize(const QString &paper);
    /// Sets a named paper (its size turned for landscape).
    void setPaper(const QString &name, bool landscape);
    double printableWidth() const { return width - marginLeft - marginRight; }
    double printableHeight() const { return height - marginTop - marginBottom; }
    bool operator==(const PageSetup &) const = default;
};

/// A report's complete layout. Value type: copied, compared, saved as a
/// template and edited by the designer.
struct Layout
{
    QString name;
    PageSetup page;
    Band title{BandKind::Title, u"Title"_s};
    Band pageHeader{BandKind::PageHeader, u"PageHeader"_s};
    Band detail{BandKind::Detail, u"Detail"_s};
    Band summary{BandKind::Summary, u"Summary"_s};
    Band pageFooter{BandKind::PageFooter, u"PageFooter"_s};
    std::vector<Group> groups;

    /// Every band in print order: title, page header, group headers, detail,
    /// group footers (innermost first), summary, page footer.
    std::vector<Band *> bands();
    std::vector<const Band *> bands() const;
    Band *findBand(const QString &bandName);
    Element *findElement(const QString &elementName);
    const Element *findElement(const QString &elementName) const;
    const Group *findGroup(const QString &groupName) const;
    bool operator==(const Layout &) const = default;
};

/// Millimetres and points.
constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;
inline double pointsToMm(double pt)
{
    return pt * kMmPerInch / kPointsPerInch;
}

} // namespace report

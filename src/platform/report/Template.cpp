// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Template.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>

using namespace Qt::StringLiterals;

namespace report::Template {

namespace {

// readLayout refuses a root whose "format" differs from this, and toJson always writes it.
const QString kFormat = u"patrimonio-layout"_s;

/// Beyond these a file is damaged, not designed: no paper is metres long and
/// no printed text is taller than a few centimetres.
constexpr double kMaxPaper = 2000;   // millimetres
// readFont uses these bounds; a size of 0.5 or 250 is refused.
constexpr double kMinFontSize = 1;   // points
constexpr double kMaxFontSize = 200; // points

/// A template that cannot be read; the text says why.
struct Refused
{
    // Thrown by every reader below and caught only in fromJson, which turns it into the error
    // text.
    QString why;
};

// Pairs each enumerator with its JSON spelling. The same table serves writing (nameOf) and reading
// (valueOf), so the two directions cannot disagree.
template <typename E> struct Names
{
    E value;
    const char *name;
};

const Names<ElementKind> kKinds[] = {{ElementKind::Label, "label"}, {ElementKind::Field, "field"},
                                     {ElementKind::Memo, "memo"},   {ElementKind::Image, "image"},
                                     {ElementKind::Line, "line"},   {ElementKind::SystemVariable, "system"},
                                     {ElementKind::Calc, "calc"},   {ElementKind::Region, "region"}};
const Names<Align> kAligns[] = {
    {Align::Left, "left"}, {Align::Center, "center"}, {Align::Right, "right"}, {Align::Justify, "justify"}};
const Names<LineStyle> kLineStyles[] = {
    {LineStyle::Solid, "solid"}, {LineStyle::Dotted, "dotted"}, {LineStyle::Double, "double"}};
const Names<ImageMode> kImageModes[] = {
    {ImageMode::Stretch, "stretch"}, {ImageMode::Proportional, "proportional"}, {ImageMode::Normal, "normal"}};
const Names<SystemVariable> kVariables[] = {
    {SystemVariable::PageNumber, "pageNumber"},      {SystemVariable::PageCount, "pageCount"},
    {SystemVariable::PageOfPages, "pageOfPages"},    {SystemVariable::GroupPageNumber, "groupPageNumber"},
    {SystemVariable::PrintDate, "printDate"},        {SystemVariable::PrintTime, "printTime"},
    {SystemVariable::PrintDateTime, "printDateTime"}};
const Names<CalcFunction> kFunctions[] = {{CalcFunction::Sum, "sum"},
                                          {CalcFunction::Count, "count"},
                                          {CalcFunction::Min, "min"},
                                          {CalcFunction::Max, "max"},
                                          {CalcFunction::Average, "average"}};
const Names<CalcScope> kScopes[] = {
    {CalcScope::Group, "group"}, {CalcScope::Page, "page"}, {CalcScope::Report, "report"}};

// Linear search. An enumerator missing from the table is written as an empty string, which valueOf
// would then refuse on reading.
template <typename E, size_t N> QString nameOf(const Names<E> (&table)[N], E v)
{
    for (const auto &n : table)
        if (n.value == v)
            return QString::fromLatin1(n.name);
    return {};
}

// An absent key gives the fallback. A present key must match a name exactly and with the same
// case, so "Left" is refused. A non-string value reads as empty text, matches no name and is
// refused.
template <typename E, size_t N> E valueOf(const Names<E> (&table)[N], const QJsonObject &o, const char *key, E fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    const QString s = v.toString();
    for (const auto &n : table)
        if (s == QLatin1String(n.name))
            return n.value;
    throw Refused{u"valor \"%1\" inválido em \"%2\""_s.arg(s, QLatin1String(key))};
}

// An absent key gives the fallback. A string, boolean or other non-number is refused instead of
// being read as 0.
double number(const QJsonObject &o, const char *key, double fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        throw Refused{u"número inválido em \"%1\""_s.arg(QLatin1String(key))};
    return v.toDouble();
}

// An absent key gives the fallback, which is empty text unless a caller passes one. A number or
// boolean in a text field is refused.
QString text(const QJsonObject &o, const char *key, const QString &fallback = {})
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    if (!v.isString())
        throw Refused{u"texto inválido em \"%1\""_s.arg(QLatin1String(key))};
    return v.toString();
}

bool flag(const QJsonObject &o, const char *key, bool fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    if (!v.isBool())
        throw Refused{u"valor lógico inválido em \"%1\""_s.arg(QLatin1String(key))};
    return v.toBool();
}

// An absent key gives an empty object, which readFont and readBand treat as "keep the defaults";
// an explicit {} behaves the same way.
QJsonObject object(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return {};
    if (!v.isObject())
        throw Refused{u"\"%1\" não é um objeto"_s.arg(QLatin1String(key))};
    return v.toObject();
}

// An absent key gives an empty list, so the loops over elements and groups simply do nothing.
QJsonArray array(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return {};
    if (!v.isArray())
        throw Refused{u"\"%1\" não é uma lista"_s.arg(QLatin1String(key))};
    return v.toArray();
}

// ---------------------------------------------------------------- writing

QJsonObject fontJson(const Font &f)
{
    // Name and size are always written. The styles appear only when set, matching readFont's
    // fallback of false.
    QJsonObject o{{u"name"_s, f.name}, {u"size"_s, f.size}};
    if (f.bold)
        o.insert(u"bold"_s, true);
    if (f.italic)
        o.insert(u"italic"_s, true);
    if (f.underline)
        o.insert(u"underline"_s, true);
    return o;
}

QJsonObject elementJson(const Element &e)
{
    // Kind, name and geometry are always written. Most other keys appear only when they differ
    // from the defaults readElement assumes, which keeps files short.
    QJsonObject o{{u"type"_s, nameOf(kKinds, e.kind)},
                  {u"name"_s, e.name},
                  {u"left"_s, e.left},
                  {u"top"_s, e.top},
                  {u"width"_s, e.width},
                  {u"height"_s, e.height}};
    if (!e.visible)
        o.insert(u"visible"_s, false);
    if (!e.parent.isEmpty())
        o.insert(u"parent"_s, e.parent);
    // Only these kinds carry text, format, font and alignment. Line, Image and Region are written
    // without them.
    const bool textual = e.kind == ElementKind::Label || e.kind == ElementKind::Field || e.kind == ElementKind::Memo
        || e.kind == ElementKind::SystemVariable || e.kind == ElementKind::Calc;
    if (textual) {
        if (!e.text.isEmpty())
            o.insert(u"text"_s, e.text);
        if (!e.format.isEmpty())
            o.insert(u"format"_s, e.format);
        o.insert(u"font"_s, fontJson(e.font));
        o.insert(u"align"_s, nameOf(kAligns, e.align));
    }
    // Written for any kind that has a field name, not only Field.
    if (!e.field.isEmpty())
        o.insert(u"field"_s, e.field);
    switch (e.kind) {
    case ElementKind::Field:
        o.insert(u"clip"_s, e.clip);
        break;
    case ElementKind::Memo:
        o.insert(u"stretch"_s, e.stretch);
        if (e.richText)
            o.insert(u"richText"_s, true);
        break;
    case ElementKind::Line:
        o.insert(u"vertical"_s, e.vertical);
        o.insert(u"style"_s, nameOf(kLineStyles, e.lineStyle));
        o.insert(u"weight"_s, e.weight);
        break;
    case ElementKind::Image:
        o.insert(u"mode"_s, nameOf(kImageModes, e.imageMode));
        if (!e.file.isEmpty())
            o.insert(u"file"_s, e.file);
        break;
    case ElementKind::SystemVariable:
        o.insert(u"variable"_s, nameOf(kVariables, e.variable));
        // Zero is omitted because readElement's fallback for "digits" is also 0.
        if (e.digits)
            o.insert(u"digits"_s, e.digits);
        if (!e.group.isEmpty())
            o.insert(u"group"_s, e.group);
        break;
    case ElementKind::Calc:
        o.insert(u"function"_s, nameOf(kFunctions, e.function));
        o.insert(u"scope"_s, nameOf(kScopes, e.scope));
        if (!e.group.isEmpty())
            o.insert(u"group"_s, e.group);
        if (e.lookAhead)
            o.insert(u"lookAhead"_s, true);
        break;
    case ElementKind::Label:
    case ElementKind::Region:
        break;
    }
    return o;
}

QJsonObject bandJson(const Band &b)
{
    QJsonArray elements;
    for (const Element &e : b.elements)
        elements.append(elementJson(e));
    // Name, height and elements are always written. "visible" and "growing" appear only when they
    // differ from readBand's fallbacks.
    QJsonObject o{{u"name"_s, b.name}, {u"height"_s, b.height}, {u"elements"_s, elements}};
    if (!b.visible)
        o.insert(u"visible"_s, false);
    if (b.growing)
        o.insert(u"growing"_s, true);
    return o;
}

// ---------------------------------------------------------------- reading

Font readFont(const QJsonObject &o, const Font &fallback)
{
    // An absent or empty font object keeps the whole fallback, styles included. Otherwise only the
    // name and size fall back, while the styles default to false: {"size": 10} over a bold
    // fallback gives a plain 10-point font.
    if (o.isEmpty())
        return fallback;
    Font f;
    f.name = text(o, "name", fallback.name);
    f.size = number(o, "size", fallback.size);
    if (!(f.size >= kMinFontSize && f.size <= kMaxFontSize))
        throw Refused{u"tamanho de fonte inválido (%1)"_s.arg(f.size)};
    f.bold = flag(o, "bold", false);
    f.italic = flag(o, "italic", false);
    f.underline = flag(o, "underline", false);
    return f;
}

Element readElement(const QJsonObject &o)
{
    Element e;
    // Needed because valueOf would otherwise fall back to Label and silently accept an element
    // with no type.
    if (!o.contains(u"type"_s))
        throw Refused{u"elemento sem tipo"_s};
    e.kind = valueOf(kKinds, o, "type", ElementKind::Label);
    e.name = text(o, "name");
    e.left = number(o, "left", 0);
    e.top = number(o, "top", 0);
    e.width = number(o, "width", e.width);
    e.height = number(o, "height", e.height);
    // Zero sizes pass; only negative ones are refused.
    if (e.width < 0 || e.height < 0)
        throw Refused{u"tamanho negativo no elemento \"%1\""_s.arg(e.name)};
    e.visible = flag(o, "visible", true);
    e.parent = text(o, "parent");
    e.text = text(o, "text");
    e.field = text(o, "field");
    e.format = text(o, "format");
    e.font = readFont(object(o, "font"), e.font);
    e.align = valueOf(kAligns, o, "align", Align::Left);
    // Every kind-specific key is read and checked whatever the element's kind, so a label carrying
    // "style": "wavy" is still refused.
    e.clip = flag(o, "clip", true);
    e.stretch = flag(o, "stretch", false);
    e.richText = flag(o, "richText", false);
    e.vertical = flag(o, "vertical", false);
    e.lineStyle = valueOf(kLineStyles, o, "style", LineStyle::Solid);
    e.weight = number(o, "weight", e.weight);
    e.imageMode = valueOf(kImageModes, o, "mode", ImageMode::Proportional);
    e.file = text(o, "file");
    e.variable = valueOf(kVariables, o, "variable", SystemVariable::PageNumber);
    // The cast truncates toward zero, so 2.7 becomes 2.
    e.digits = static_cast<int>(number(o, "digits", 0));
    e.function = valueOf(kFunctions, o, "function", CalcFunction::Sum);
    e.scope = valueOf(kScopes, o, "scope", CalcScope::Report);
    e.group = text(o, "group");
    e.lookAhead = flag(o, "lookAhead", false);
    return e;
}

void readBand(const QJsonObject &o, Band &b)
{
    // An absent band keeps everything it had. A present band whose height is missing gets 0 rather
    // than its earlier height, and its elements are appended to any the band already held.
    if (o.isEmpty())
        return;
    // Without a "name" key the band keeps the name it was given before the call.
    b.name = text(o, "name", b.name);
    b.height = number(o, "height", 0);
    if (b.height < 0)
        throw Refused{u"altura negativa na banda \"%1\""_s.arg(b.name)};
    b.visible = flag(o, "visible", true);
    b.growing = flag(o, "growing", false);
    for (const QJsonValue &v : array(o, "elements")) {
        if (!v.isObject())
            throw Refused{u"elemento inválido na banda \"%1\""_s.arg(b.name)};
        b.elements.push_back(readElement(v.toObject()));
    }
}

Layout readLayout(const QJsonObject &root)
{
    // A missing "format" reads as empty text and is refused like any other mismatch.
    if (root.value(u"format"_s).toString() != kFormat)
        throw Refused{u"não é um layout de relatório"_s};
    const QJsonValue version = root.value(u"version"_s);
    // The version must be a JSON number equal to kVersion. A string such as "1" is refused and
    // reported as "?".
    if (!version.isDouble() || version.toDouble() != kVersion)
        throw Refused{u"versão de layout desconhecida (%1)"_s.arg(
            version.isDouble() ? QString::number(version.toDouble()) : u"?"_s)};
    Layout l;
    l.name = text(root, "name");
    const QJsonObject page = object(root, "page");
    l.page.paper = text(page, "paper", l.page.paper);
    l.page.width = number(page, "width", l.page.width);
    l.page.height = number(page, "height", l.page.height);
    l.page.landscape = flag(page, "landscape", false);
    l.page.marginLeft = number(page, "marginLeft", l.page.marginLeft);
    l.page.marginTop = number(page, "marginTop", l.page.marginTop);
    l.page.marginRight = number(page, "marginRight", l.page.marginRight);
    l.page.marginBottom = number(page, "marginBottom", l.page.marginBottom);
    // Paper sides must be greater than 0 and at most kMaxPaper millimetres.
    if (l.page.width <= 0 || l.page.height <= 0 || l.page.width > kMaxPaper || l.page.height > kMaxPaper)
        throw Refused{u"tamanho de papel inválido"_s};
    // Negative margins are refused, and so are margins that leave the page with no printable width
    // or height.
    if (l.page.marginLeft < 0 || l.page.marginTop < 0 || l.page.marginRight < 0 || l.page.marginBottom < 0
        || l.page.printableWidth() <= 0 || l.page.printableHeight() <= 0)
        throw Refused{u"margens inválidas"_s};
    const QJsonObject bands = object(root, "bands");
    // The five fixed bands are looked up by key. A missing key leaves that band as the Layout
    // default sets it.
    readBand(object(bands, "title"), l.title);
    readBand(object(bands, "pageHeader"), l.pageHeader);
    readBand(object(bands, "detail"), l.detail);
    readBand(object(bands, "summary"), l.summary);
    readBand(object(bands, "pageFooter"), l.pageFooter);
    for (const QJsonValue &v : array(root, "groups")) {
        if (!v.isObject())
            throw Refused{u"grupo inválido"_s};
        const QJsonObject g = v.toObject();
        Group group;
        group.name = text(g, "name");
        group.field = text(g, "field");
        group.newPage = flag(g, "newPage", false);
        group.keepTogether = flag(g, "keepTogether", false);
        group.reprintHeader = flag(g, "reprintHeader", false);
        // Group bands start with their kinds and names derived from the group name, so group
        // "setor" gets "setorHeader" and "setorFooter" unless the band's own "name" key overrides
        // it.
        group.header = Band{BandKind::GroupHeader, group.name + u"Header"_s};
        group.footer = Band{BandKind::GroupFooter, group.name + u"Footer"_s};
        readBand(object(g, "header"), group.header);
        readBand(object(g, "footer"), group.footer);
        l.groups.push_back(std::move(group));
    }
    // a band that cannot fit on a page would never print (or print forever)
    for (const Band *b : std::as_const(l).bands())
        if (b->height > l.page.printableHeight())
            throw Refused{u"a banda \"%1\" é mais alta que a página"_s.arg(b->name)};
    return l;
}

} // namespace

QByteArray toJson(const Layout &l)
{
    // Every page key is written, so reading the file back does not depend on the defaults.
    QJsonObject page{{u"paper"_s, l.page.paper},
                     {u"width"_s, l.page.width},
                     {u"height"_s, l.page.height},
                     {u"landscape"_s, l.page.landscape},
                     {u"marginLeft"_s, l.page.marginLeft},
                     {u"marginTop"_s, l.page.marginTop},
                     {u"marginRight"_s, l.page.marginRight},
                     {u"marginBottom"_s, l.page.marginBottom}};
    QJsonObject bands{{u"title"_s, bandJson(l.title)},
                      {u"pageHeader"_s, bandJson(l.pageHeader)},
                      {u"detail"_s, bandJson(l.detail)},
                      {u"summary"_s, bandJson(l.summary)},
                      {u"pageFooter"_s, bandJson(l.pageFooter)}};
    QJsonArray groups;
    for (const Group &g : l.groups)
        groups.append(QJsonObject{{u"name"_s, g.name},
                                  {u"field"_s, g.field},
                                  {u"newPage"_s, g.newPage},
                                  {u"keepTogether"_s, g.keepTogether},
                                  {u"reprintHeader"_s, g.reprintHeader},
                                  {u"header"_s, bandJson(g.header)},
                                  {u"footer"_s, bandJson(g.footer)}});
    // Writes the same format and version that readLayout demands.
    QJsonObject root{{u"format"_s, kFormat}, {u"version"_s, kVersion}, {u"name"_s, l.name},
                     {u"page"_s, page},      {u"bands"_s, bands},      {u"groups"_s, groups}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<Layout> fromJson(const QByteArray &json, QString *error)
{
    QJsonParseError parse;
    // Parsing happens outside the try block, but its failure is rethrown inside as a Refused, so
    // one catch reports every kind of rejection.
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    try {
        if (parse.error != QJsonParseError::NoError || !doc.isObject())
            throw Refused{u"conteúdo danificado"_s};
        return readLayout(doc.object());
    } catch (const Refused &r) {
        if (error)
            *error = r.why;
    }
    return std::nullopt;
}

std::optional<Layout> load(const QString &path, QString *error)
{
    QFile f(path);
    // A file that cannot be opened reports the operating system's message rather than a layout
    // error.
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    return fromJson(f.readAll(), error);
}

bool save(const Layout &layout, const QString &path, QString *error)
{
    // never a file that the next print would refuse
    const QByteArray json = toJson(layout);
    QString why;
    // Round-trips the JSON through the same reader the print uses. This makes every readLayout
    // check apply before saving, including the band-taller-than-page rule, and puts the reader's
    // reason into the error.
    if (!fromJson(json, &why)) {
        if (error)
            *error = u"layout inválido (%1)"_s.arg(why);
        return false;
    }
    QSaveFile f(path);
    // Each step runs only if the previous one succeeded, and the file at path is replaced only
    // when commit() succeeds.
    if (f.open(QIODevice::WriteOnly) && f.write(json) >= 0 && f.commit())
        return true;
    if (error)
        *error = f.errorString();
    return false;
}

} // namespace report::Template

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Template.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>

namespace report::Template {

namespace {

const QString kFormat = QStringLiteral("patrimonio-layout");

/// Beyond these a file is damaged, not designed: no paper is metres long and
/// no printed text is taller than a few centimetres.
constexpr double kMaxPaper = 2000;     // millimetres
constexpr double kMinFontSize = 1;     // points
constexpr double kMaxFontSize = 200;   // points

/// A template that cannot be read; the text says why.
struct Refused
{
    QString why;
};

template <typename E>
struct Names
{
    E value;
    const char *name;
};

const Names<ElementKind> kKinds[] = {{ElementKind::Label, "label"},   {ElementKind::Field, "field"},
                                     {ElementKind::Memo, "memo"},     {ElementKind::Image, "image"},
                                     {ElementKind::Line, "line"},     {ElementKind::SystemVariable, "system"},
                                     {ElementKind::Calc, "calc"},     {ElementKind::Region, "region"}};
const Names<Align> kAligns[] = {{Align::Left, "left"}, {Align::Center, "center"}, {Align::Right, "right"}, {Align::Justify, "justify"}};
const Names<LineStyle> kLineStyles[] = {{LineStyle::Solid, "solid"}, {LineStyle::Dotted, "dotted"}, {LineStyle::Double, "double"}};
const Names<ImageMode> kImageModes[] = {{ImageMode::Stretch, "stretch"}, {ImageMode::Proportional, "proportional"}, {ImageMode::Normal, "normal"}};
const Names<SystemVariable> kVariables[] = {{SystemVariable::PageNumber, "pageNumber"},
                                            {SystemVariable::PageCount, "pageCount"},
                                            {SystemVariable::PageOfPages, "pageOfPages"},
                                            {SystemVariable::GroupPageNumber, "groupPageNumber"},
                                            {SystemVariable::PrintDate, "printDate"},
                                            {SystemVariable::PrintTime, "printTime"},
                                            {SystemVariable::PrintDateTime, "printDateTime"}};
const Names<CalcFunction> kFunctions[] = {{CalcFunction::Sum, "sum"},
                                          {CalcFunction::Count, "count"},
                                          {CalcFunction::Min, "min"},
                                          {CalcFunction::Max, "max"},
                                          {CalcFunction::Average, "average"}};
const Names<CalcScope> kScopes[] = {{CalcScope::Group, "group"}, {CalcScope::Page, "page"}, {CalcScope::Report, "report"}};

template <typename E, size_t N>
QString nameOf(const Names<E> (&table)[N], E v)
{
    for (const auto &n : table)
        if (n.value == v)
            return QString::fromLatin1(n.name);
    return {};
}

template <typename E, size_t N>
E valueOf(const Names<E> (&table)[N], const QJsonObject &o, const char *key, E fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    const QString s = v.toString();
    for (const auto &n : table)
        if (s == QLatin1String(n.name))
            return n.value;
    throw Refused{QStringLiteral("valor \"%1\" inválido em \"%2\"").arg(s, QLatin1String(key))};
}

double number(const QJsonObject &o, const char *key, double fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        throw Refused{QStringLiteral("número inválido em \"%1\"").arg(QLatin1String(key))};
    return v.toDouble();
}

QString text(const QJsonObject &o, const char *key, const QString &fallback = {})
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    if (!v.isString())
        throw Refused{QStringLiteral("texto inválido em \"%1\"").arg(QLatin1String(key))};
    return v.toString();
}

bool flag(const QJsonObject &o, const char *key, bool fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    if (!v.isBool())
        throw Refused{QStringLiteral("valor lógico inválido em \"%1\"").arg(QLatin1String(key))};
    return v.toBool();
}

QJsonObject object(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return {};
    if (!v.isObject())
        throw Refused{QStringLiteral("\"%1\" não é um objeto").arg(QLatin1String(key))};
    return v.toObject();
}

QJsonArray array(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return {};
    if (!v.isArray())
        throw Refused{QStringLiteral("\"%1\" não é uma lista").arg(QLatin1String(key))};
    return v.toArray();
}

// ---------------------------------------------------------------- writing

QJsonObject fontJson(const Font &f)
{
    QJsonObject o{{QStringLiteral("name"), f.name}, {QStringLiteral("size"), f.size}};
    if (f.bold)
        o.insert(QStringLiteral("bold"), true);
    if (f.italic)
        o.insert(QStringLiteral("italic"), true);
    if (f.underline)
        o.insert(QStringLiteral("underline"), true);
    return o;
}

QJsonObject elementJson(const Element &e)
{
    QJsonObject o{{QStringLiteral("type"), nameOf(kKinds, e.kind)}, {QStringLiteral("name"), e.name},
                  {QStringLiteral("left"), e.left},                 {QStringLiteral("top"), e.top},
                  {QStringLiteral("width"), e.width},               {QStringLiteral("height"), e.height}};
    if (!e.visible)
        o.insert(QStringLiteral("visible"), false);
    if (!e.parent.isEmpty())
        o.insert(QStringLiteral("parent"), e.parent);
    const bool textual = e.kind == ElementKind::Label || e.kind == ElementKind::Field || e.kind == ElementKind::Memo
        || e.kind == ElementKind::SystemVariable || e.kind == ElementKind::Calc;
    if (textual) {
        if (!e.text.isEmpty())
            o.insert(QStringLiteral("text"), e.text);
        if (!e.format.isEmpty())
            o.insert(QStringLiteral("format"), e.format);
        o.insert(QStringLiteral("font"), fontJson(e.font));
        o.insert(QStringLiteral("align"), nameOf(kAligns, e.align));
    }
    if (!e.field.isEmpty())
        o.insert(QStringLiteral("field"), e.field);
    switch (e.kind) {
    case ElementKind::Field:
        o.insert(QStringLiteral("clip"), e.clip);
        break;
    case ElementKind::Memo:
        o.insert(QStringLiteral("stretch"), e.stretch);
        if (e.richText)
            o.insert(QStringLiteral("richText"), true);
        break;
    case ElementKind::Line:
        o.insert(QStringLiteral("vertical"), e.vertical);
        o.insert(QStringLiteral("style"), nameOf(kLineStyles, e.lineStyle));
        o.insert(QStringLiteral("weight"), e.weight);
        break;
    case ElementKind::Image:
        o.insert(QStringLiteral("mode"), nameOf(kImageModes, e.imageMode));
        if (!e.file.isEmpty())
            o.insert(QStringLiteral("file"), e.file);
        break;
    case ElementKind::SystemVariable:
        o.insert(QStringLiteral("variable"), nameOf(kVariables, e.variable));
        if (e.digits)
            o.insert(QStringLiteral("digits"), e.digits);
        if (!e.group.isEmpty())
            o.insert(QStringLiteral("group"), e.group);
        break;
    case ElementKind::Calc:
        o.insert(QStringLiteral("function"), nameOf(kFunctions, e.function));
        o.insert(QStringLiteral("scope"), nameOf(kScopes, e.scope));
        if (!e.group.isEmpty())
            o.insert(QStringLiteral("group"), e.group);
        if (e.lookAhead)
            o.insert(QStringLiteral("lookAhead"), true);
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
    QJsonObject o{{QStringLiteral("name"), b.name}, {QStringLiteral("height"), b.height}, {QStringLiteral("elements"), elements}};
    if (!b.visible)
        o.insert(QStringLiteral("visible"), false);
    if (b.growing)
        o.insert(QStringLiteral("growing"), true);
    return o;
}

// ---------------------------------------------------------------- reading

Font readFont(const QJsonObject &o, const Font &fallback)
{
    if (o.isEmpty())
        return fallback;
    Font f;
    f.name = text(o, "name", fallback.name);
    f.size = number(o, "size", fallback.size);
    if (!(f.size >= kMinFontSize && f.size <= kMaxFontSize))
        throw Refused{QStringLiteral("tamanho de fonte inválido (%1)").arg(f.size)};
    f.bold = flag(o, "bold", false);
    f.italic = flag(o, "italic", false);
    f.underline = flag(o, "underline", false);
    return f;
}

Element readElement(const QJsonObject &o)
{
    Element e;
    if (!o.contains(QStringLiteral("type")))
        throw Refused{QStringLiteral("elemento sem tipo")};
    e.kind = valueOf(kKinds, o, "type", ElementKind::Label);
    e.name = text(o, "name");
    e.left = number(o, "left", 0);
    e.top = number(o, "top", 0);
    e.width = number(o, "width", e.width);
    e.height = number(o, "height", e.height);
    if (e.width < 0 || e.height < 0)
        throw Refused{QStringLiteral("tamanho negativo no elemento \"%1\"").arg(e.name)};
    e.visible = flag(o, "visible", true);
    e.parent = text(o, "parent");
    e.text = text(o, "text");
    e.field = text(o, "field");
    e.format = text(o, "format");
    e.font = readFont(object(o, "font"), e.font);
    e.align = valueOf(kAligns, o, "align", Align::Left);
    e.clip = flag(o, "clip", true);
    e.stretch = flag(o, "stretch", false);
    e.richText = flag(o, "richText", false);
    e.vertical = flag(o, "vertical", false);
    e.lineStyle = valueOf(kLineStyles, o, "style", LineStyle::Solid);
    e.weight = number(o, "weight", e.weight);
    e.imageMode = valueOf(kImageModes, o, "mode", ImageMode::Proportional);
    e.file = text(o, "file");
    e.variable = valueOf(kVariables, o, "variable", SystemVariable::PageNumber);
    e.digits = static_cast<int>(number(o, "digits", 0));
    e.function = valueOf(kFunctions, o, "function", CalcFunction::Sum);
    e.scope = valueOf(kScopes, o, "scope", CalcScope::Report);
    e.group = text(o, "group");
    e.lookAhead = flag(o, "lookAhead", false);
    return e;
}

void readBand(const QJsonObject &o, Band &b)
{
    if (o.isEmpty())
        return;
    b.name = text(o, "name", b.name);
    b.height = number(o, "height", 0);
    if (b.height < 0)
        throw Refused{QStringLiteral("altura negativa na banda \"%1\"").arg(b.name)};
    b.visible = flag(o, "visible", true);
    b.growing = flag(o, "growing", false);
    for (const QJsonValue &v : array(o, "elements")) {
        if (!v.isObject())
            throw Refused{QStringLiteral("elemento inválido na banda \"%1\"").arg(b.name)};
        b.elements.push_back(readElement(v.toObject()));
    }
}

Layout readLayout(const QJsonObject &root)
{
    if (root.value(QStringLiteral("format")).toString() != kFormat)
        throw Refused{QStringLiteral("não é um layout de relatório")};
    const QJsonValue version = root.value(QStringLiteral("version"));
    if (!version.isDouble() || version.toDouble() != kVersion)
        throw Refused{QStringLiteral("versão de layout desconhecida (%1)")
                          .arg(version.isDouble() ? QString::number(version.toDouble()) : QStringLiteral("?"))};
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
    if (l.page.width <= 0 || l.page.height <= 0 || l.page.width > kMaxPaper || l.page.height > kMaxPaper)
        throw Refused{QStringLiteral("tamanho de papel inválido")};
    if (l.page.marginLeft < 0 || l.page.marginTop < 0 || l.page.marginRight < 0 || l.page.marginBottom < 0
        || l.page.printableWidth() <= 0 || l.page.printableHeight() <= 0)
        throw Refused{QStringLiteral("margens inválidas")};
    const QJsonObject bands = object(root, "bands");
    readBand(object(bands, "title"), l.title);
    readBand(object(bands, "pageHeader"), l.pageHeader);
    readBand(object(bands, "detail"), l.detail);
    readBand(object(bands, "summary"), l.summary);
    readBand(object(bands, "pageFooter"), l.pageFooter);
    for (const QJsonValue &v : array(root, "groups")) {
        if (!v.isObject())
            throw Refused{QStringLiteral("grupo inválido")};
        const QJsonObject g = v.toObject();
        Group group;
        group.name = text(g, "name");
        group.field = text(g, "field");
        group.newPage = flag(g, "newPage", false);
        group.keepTogether = flag(g, "keepTogether", false);
        group.reprintHeader = flag(g, "reprintHeader", false);
        group.header = Band{BandKind::GroupHeader, group.name + QStringLiteral("Header")};
        group.footer = Band{BandKind::GroupFooter, group.name + QStringLiteral("Footer")};
        readBand(object(g, "header"), group.header);
        readBand(object(g, "footer"), group.footer);
        l.groups.push_back(std::move(group));
    }
    // a band that cannot fit on a page would never print (or print forever)
    for (const Band *b : std::as_const(l).bands())
        if (b->height > l.page.printableHeight())
            throw Refused{QStringLiteral("a banda \"%1\" é mais alta que a página").arg(b->name)};
    return l;
}

} // namespace

QByteArray toJson(const Layout &l)
{
    QJsonObject page{{QStringLiteral("paper"), l.page.paper},           {QStringLiteral("width"), l.page.width},
                     {QStringLiteral("height"), l.page.height},         {QStringLiteral("landscape"), l.page.landscape},
                     {QStringLiteral("marginLeft"), l.page.marginLeft}, {QStringLiteral("marginTop"), l.page.marginTop},
                     {QStringLiteral("marginRight"), l.page.marginRight},
                     {QStringLiteral("marginBottom"), l.page.marginBottom}};
    QJsonObject bands{{QStringLiteral("title"), bandJson(l.title)},
                      {QStringLiteral("pageHeader"), bandJson(l.pageHeader)},
                      {QStringLiteral("detail"), bandJson(l.detail)},
                      {QStringLiteral("summary"), bandJson(l.summary)},
                      {QStringLiteral("pageFooter"), bandJson(l.pageFooter)}};
    QJsonArray groups;
    for (const Group &g : l.groups)
        groups.append(QJsonObject{{QStringLiteral("name"), g.name},
                                  {QStringLiteral("field"), g.field},
                                  {QStringLiteral("newPage"), g.newPage},
                                  {QStringLiteral("keepTogether"), g.keepTogether},
                                  {QStringLiteral("reprintHeader"), g.reprintHeader},
                                  {QStringLiteral("header"), bandJson(g.header)},
                                  {QStringLiteral("footer"), bandJson(g.footer)}});
    QJsonObject root{{QStringLiteral("format"), kFormat}, {QStringLiteral("version"), kVersion},
                     {QStringLiteral("name"), l.name},    {QStringLiteral("page"), page},
                     {QStringLiteral("bands"), bands},    {QStringLiteral("groups"), groups}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<Layout> fromJson(const QByteArray &json, QString *error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    try {
        if (parse.error != QJsonParseError::NoError || !doc.isObject())
            throw Refused{QStringLiteral("conteúdo danificado")};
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
    if (!fromJson(json, &why)) {
        if (error)
            *error = QStringLiteral("layout inválido (%1)").arg(why);
        return false;
    }
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(json) >= 0 && f.commit())
        return true;
    if (error)
        *error = f.errorString();
    return false;
}

} // namespace report::Template

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// Small layouts and rows for the report engine's tests.
#pragma once

#include "report/Layout.h"
#include "report/PageList.h"

#include <QStringList>

namespace fixture {

using namespace Qt::StringLiterals;

inline report::Element text(report::ElementKind kind, const QString &name, const QString &textOrField, double left,
                            double top, double width = 40, double height = 5)
{
    report::Element e;
    e.kind = kind;
    e.name = name;
    e.left = left;
    e.top = top;
    e.width = width;
    e.height = height;
    e.font = report::Font{u"Arial"_s, 10};
    if (kind == report::ElementKind::Label || kind == report::ElementKind::SystemVariable)
        e.text = textOrField;
    else
        e.field = textOrField;
    return e;
}

inline report::Element label(const QString &name, const QString &caption, double left, double top)
{
    return text(report::ElementKind::Label, name, caption, left, top);
}

inline report::Element field(const QString &name, const QString &f, double left, double top, double width = 40)
{
    return text(report::ElementKind::Field, name, f, left, top, width);
}

inline report::Element calc(const QString &name, const QString &f, report::CalcScope scope, bool lookAhead, double left,
                            double top)
{
    report::Element e = text(report::ElementKind::Calc, name, f, left, top);
    e.scope = scope;
    e.lookAhead = lookAhead;
    e.format = u"0.00"_s;
    return e;
}

/// A 100 mm high page with 10 mm margins, a 10 mm page header and footer:
/// 60 mm for the body, six 10 mm detail bands.
inline report::Layout smallPage()
{
    report::Layout l;
    l.name = u"teste"_s;
    l.page.paper = u"Custom"_s;
    l.page.width = 150;
    l.page.height = 100;
    l.page.marginLeft = l.page.marginTop = l.page.marginRight = l.page.marginBottom = 10;
    l.pageHeader.height = 10;
    l.pageFooter.height = 10;
    l.detail.height = 10;
    l.detail.elements.push_back(field(u"fItem"_s, u"ITEM"_s, 0, 0));
    return l;
}

/// Texts of the items printed by elements whose name starts with @p prefix, page by page.
inline QList<QStringList> textsBy(const report::PageList &pages, const QString &prefix)
{
    QList<QStringList> out;
    for (const report::Page &p : pages) {
        QStringList texts;
        for (const report::PageItem &i : p.items)
            if (i.element.startsWith(prefix))
                texts << i.text;
        out << texts;
    }
    return out;
}

} // namespace fixture

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Layout.h"

namespace report {

// Returns the first element whose name matches regardless of case, or nullptr. The pointer aims
// into elements and is invalid once that vector grows or shrinks.
Element *Band::find(const QString &elementName)
{
    for (Element &e : elements)
        if (e.name.compare(elementName, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

const Element *Band::find(const QString &elementName) const
{
    return const_cast<Band *>(this)->find(elementName);
}

// Names compare regardless of case, so "A4" and "a4" both give 210 x 297. "Custom" and any unknown
// name fall through to the empty size.
QSizeF PageSetup::paperSize(const QString &paper)
{
    const QString p = paper.toLower();
    if (p == u"letter")
        return {215.9, 279.4};
    if (p == u"a4")
        return {210.0, 297.0};
    if (p == u"legal")
        return {215.9, 355.6};
    if (p == u"card") // the 10 x 13 record card, printed lying
        return {100.0, 130.0};
    return {};
}

void PageSetup::setPaper(const QString &name, bool turned)
{
    const QSizeF size = paperSize(name);
    paper = name;
    landscape = turned;
    // When the name has no known size, the name and orientation are still stored, and width and
    // height keep their current values.
    if (size.isEmpty())
        return;
    // Turning swaps the sides: A4 in landscape gives width 297 and height 210.
    width = turned ? size.height() : size.width();
    height = turned ? size.width() : size.height();
}

// Headers follow the list, outermost first, and footers run backwards. With groups A then B the
// order is A header, B header, detail, B footer, A footer. The pointers hold only while groups is
// not resized.
std::vector<Band *> Layout::bands()
{
    std::vector<Band *> all{&title, &pageHeader};
    for (Group &g : groups)
        all.push_back(&g.header);
    all.push_back(&detail);
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        all.push_back(&it->footer);
    all.push_back(&summary);
    all.push_back(&pageFooter);
    return all;
}

std::vector<const Band *> Layout::bands() const
{
    std::vector<const Band *> all;
    for (Band *b : const_cast<Layout *>(this)->bands())
        all.push_back(b);
    return all;
}

Band *Layout::findBand(const QString &bandName)
{
    // Scans in print order, so with duplicate names the earlier band wins.
    for (Band *b : bands())
        if (b->name.compare(bandName, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

Element *Layout::findElement(const QString &elementName)
{
    // Searches band by band in print order and returns the first match regardless of case, or
    // nullptr.
    for (Band *b : bands())
        if (Element *e = b->find(elementName))
            return e;
    return nullptr;
}

const Element *Layout::findElement(const QString &elementName) const
{
    return const_cast<Layout *>(this)->findElement(elementName);
}

// Only the groups' own names are matched; their bands are found through findBand.
const Group *Layout::findGroup(const QString &groupName) const
{
    for (const Group &g : groups)
        if (g.name.compare(groupName, Qt::CaseInsensitive) == 0)
            return &g;
    return nullptr;
}

} // namespace report

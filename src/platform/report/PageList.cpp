// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PageList.h"

#include <QStringList>

namespace report {

// Compares whole texts, case-sensitively, in Text and Memo items only. The pointers aim into items
// and hold while the page's item list is unchanged.
std::vector<const PageItem *> Page::find(const QString &text) const
{
    std::vector<const PageItem *> found;
    for (const PageItem &i : items)
        if ((i.kind == PageItem::Kind::Text || i.kind == PageItem::Kind::Memo) && i.text == text)
            found.push_back(&i);
    return found;
}

// Matches any kind of item, regardless of case, and returns the first in painting order.
const PageItem *Page::byElement(const QString &name) const
{
    for (const PageItem &i : items)
        if (i.element.compare(name, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

// A Memo contributes its whole text as one entry; lines and images are left out.
QStringList Page::texts() const
{
    QStringList all;
    for (const PageItem &i : items)
        if (i.kind == PageItem::Kind::Text || i.kind == PageItem::Kind::Memo)
            all << i.text;
    return all;
}

} // namespace report

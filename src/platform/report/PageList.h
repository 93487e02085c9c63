// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Layout.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <vector>

namespace report {

/// One thing printed on a page, in millimetres from the paper's top left
/// corner. Tests read pages through these; every output paints them.
struct PageItem
{
    enum class Kind { Text, Memo, Line, Image };
    Kind kind = Kind::Text;
    QRectF rect;  ///< Text/Memo/Image: the box; Line: from topLeft to bottomRight
    QString text; ///< Text/Memo
    Font font;    ///< Text/Memo
    Align align = Align::Left;
    bool rich = false; ///< Memo: the text is rich text (HTML)
    LineStyle lineStyle = LineStyle::Solid;
    double weight = 0; ///< Line: points
    ImageMode imageMode = ImageMode::Proportional;
    QImage image;
    QString element; ///< the layout element it came from
};

struct Page
{
    QSizeF size; ///< millimetres
    std::vector<PageItem> items;

    /// The text items that show @p text exactly (in page order).
    std::vector<const PageItem *> find(const QString &text) const;
    /// The first item printed by element @p name, or nullptr.
    const PageItem *byElement(const QString &name) const;
    /// Every Text and Memo text, in the order printed.
    QStringList texts() const;
};

using PageList = std::vector<Page>;

/// Receives the pages of a run as they are completed; a page is handed over
/// and not kept by the engine.
class PageSink
{
public:
    virtual ~PageSink() = default;
    virtual void begin(const PageSetup &setup) { Q_UNUSED(setup) }
    virtual void page(Page &&p) = 0;
    virtual void end() { }
};

/// Keeps every page (tests and the preview).
class PageListSink : public PageSink
{
public:
    void page(Page &&p) override { pages.push_back(std::move(p)); }
    PageList pages;
};

} // namespace report

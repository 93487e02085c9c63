// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "DesignDocument.h"

#include "Template.h"

#include <QUndoCommand>

using namespace Qt::StringLiterals;

namespace report {

/// One element before and after a change.
class ElementCommand : public QUndoCommand
{
public:
    // Keeps whole copies of the element before and after the change, so undo and redo restore
    // every property at once.
    ElementCommand(DesignDocument &doc, ElementRef ref, Element before, Element after, const QString &text)
        : QUndoCommand(text)
        , m_doc(doc)
        , m_ref(ref)
        , m_before(std::move(before))
        , m_after(std::move(after))
    { }
    void undo() override { apply(m_before); }
    // QUndoStack::push calls redo() at once, so pushing a command is what applies the change.
    void redo() override { apply(m_after); }

private:
    void apply(const Element &e)
    {
        // The ref is resolved again on each apply. If it finds no element, nothing is written, but
        // changed still fires.
        if (Element *target = m_doc.mutableElement(m_ref))
            *target = e;
        emit m_doc.changed();
    }
    DesignDocument &m_doc;
    ElementRef m_ref;
    Element m_before, m_after;
};

/// The page set-up before and after a change.
class PageCommand : public QUndoCommand
{
public:
    PageCommand(DesignDocument &doc, PageSetup before, PageSetup after)
        : QUndoCommand(u"Papel"_s)
        , m_doc(doc)
        , m_before(before)
        , m_after(after)
    { }
    void undo() override { apply(m_before); }
    void redo() override { apply(m_after); }

private:
    void apply(const PageSetup &p)
    {
        // Writes the layout directly, then signals so that the canvas recomputes its size for the
        // new printable width.
        m_doc.m_layout.page = p;
        emit m_doc.changed();
    }
    DesignDocument &m_doc;
    PageSetup m_before, m_after;
};

DesignDocument::DesignDocument(Layout layout, QObject *parent)
    : QObject(parent)
    , m_layout(std::move(layout))
{ }

Element *DesignDocument::mutableElement(ElementRef ref)
{
    const std::vector<Band *> all = m_layout.bands();
    // Both the band index and the element index are checked, so an out-of-range ref gives nullptr.
    if (ref.band < 0 || ref.band >= static_cast<int>(all.size()))
        return nullptr;
    Band *b = all[static_cast<size_t>(ref.band)];
    if (ref.element < 0 || ref.element >= static_cast<int>(b->elements.size()))
        return nullptr;
    return &b->elements[static_cast<size_t>(ref.element)];
}

const Element *DesignDocument::element(ElementRef ref) const
{
    // The const lookup reuses the mutable one; the pointer refers into the band's element vector.
    return const_cast<DesignDocument *>(this)->mutableElement(ref);
}

ElementRef DesignDocument::find(const QString &name) const
{
    const std::vector<const Band *> all = bands();
    for (size_t b = 0; b < all.size(); ++b)
        for (size_t e = 0; e < all[b]->elements.size(); ++e)
            if (all[b]->elements[e].name.compare(name, Qt::CaseInsensitive) == 0)
                return {static_cast<int>(b), static_cast<int>(e)};
    return {};
}

void DesignDocument::changeElement(ElementRef ref, const Element &changed, const QString &what)
{
    const Element *current = element(ref);
    // A missing element, or a change that alters nothing, pushes no undo step.
    if (!current || *current == changed)
        return;
    m_undo.push(new ElementCommand(*this, ref, *current, changed, what));
}

void DesignDocument::moveElement(ElementRef ref, const QRectF &g)
{
    const Element *current = element(ref);
    if (!current)
        return;
    Element e = *current;
    e.left = g.left();
    e.top = g.top();
    // Negative sizes are stored as 0.
    e.width = std::max(0.0, g.width());
    e.height = std::max(0.0, g.height());
    // Keeping the size names the step "Mover"; any size change, even together with a move, names
    // it "Redimensionar".
    const bool moved = g.size() == QSizeF(current->width, current->height);
    changeElement(ref, e, moved ? u"Mover"_s : u"Redimensionar"_s);
}

void DesignDocument::setVisible(ElementRef ref, bool visible)
{
    const Element *current = element(ref);
    if (!current)
        return;
    Element e = *current;
    e.visible = visible;
    changeElement(ref, e, u"Visível"_s);
}

void DesignDocument::setFont(ElementRef ref, const Font &font)
{
    const Element *current = element(ref);
    if (!current)
        return;
    Element e = *current;
    e.font = font;
    changeElement(ref, e, u"Fonte"_s);
}

void DesignDocument::setPage(const PageSetup &page)
{
    // An unchanged page pushes no command.
    if (page == m_layout.page)
        return;
    m_undo.push(new PageCommand(*this, m_layout.page, page));
}

bool DesignDocument::save(QString *error)
{
    if (!Template::save(m_layout, m_fileName, error))
        return false;
    // The undo stack is marked clean only after the layout has been written, so a failed save
    // still counts as unsaved.
    m_undo.setClean();
    return true;
}

} // namespace report

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Layout.h"

#include <QObject>
#include <QRectF>
#include <QUndoStack>

namespace report {

/// An element of the layout being designed: its band's index in
/// Layout::bands() and its index in that band.
struct ElementRef
{
    int band = -1;
    int element = -1;
    bool isValid() const { return band >= 0 && element >= 0; }
    bool operator==(const ElementRef &) const = default;
};

/// The layout the designer edits. Every change is a small undoable command on
/// the document's undo stack; saving writes the template file the document
/// is bound to.
class DesignDocument : public QObject
{
    Q_OBJECT
public:
    explicit DesignDocument(Layout layout, QObject *parent = nullptr);

    const Layout &layout() const { return m_layout; }
    QUndoStack &undoStack() { return m_undo; }

    const QString &fileName() const { return m_fileName; }
    void setFileName(const QString &path) { m_fileName = path; }
    bool isModified() const { return !m_undo.isClean(); }

    std::vector<const Band *> bands() const { return m_layout.bands(); }
    const Element *element(ElementRef ref) const;
    /// The element named @p name (compared without regard to case).
    ElementRef find(const QString &name) const;

    /// Replaces an element by @p changed (one undoable step named @p what).
    void changeElement(ElementRef ref, const Element &changed, const QString &what);
    void moveElement(ElementRef ref, const QRectF &geometryMm);
    void setVisible(ElementRef ref, bool visible);
    void setFont(ElementRef ref, const Font &font);
    void setPage(const PageSetup &page);

    /// Writes the layout to fileName(); false with @p error set on failure.
    bool save(QString *error = nullptr);

signals:
    /// The layout changed (by a command, its undo or redo).
    void changed();

private:
    friend class ElementCommand;
    friend class PageCommand;
    Element *mutableElement(ElementRef ref);

    Layout m_layout;
    QUndoStack m_undo;
    QString m_fileName;
};

} // namespace report

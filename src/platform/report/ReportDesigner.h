// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "DesignDocument.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QMenu;

namespace report {

class DesignCanvas;

/// The layout designer: select, move and resize elements, change their font,
/// size and visibility, and the paper; undo and redo every step. It is bound
/// to a template file: saving writes it (on its "Arquivo" menu, with Ctrl+S,
/// or when closing with changes). Elements are never created or deleted here.
class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    explicit ReportDesigner(Layout layout, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    DesignDocument &document() { return *m_doc; }
    DesignCanvas &canvas() { return *m_canvas; }

    void setFileName(const QString &path) { m_doc->setFileName(path); }
    /// Hides menus by their names: "File", "Edit", "Help" (case ignored).
    void hideMenus(const QStringList &names);
    QMenu *menu(const QString &name) const;

    /// Writes the file; on failure says so and returns false.
    bool save();

signals:
    /// The layout was written to the file.
    void saved(const report::Layout &layout);

public slots:
    /// Closes, offering to save unsaved changes first.
    void reject() override;

private:
    void buildMenus();
    QWidget *buildPanel();
    void showSelection();
    void applyGeometry();
    void applyFont();
    void applyVisible(bool on);
    void applyPage();

    DesignDocument *m_doc;
    DesignCanvas *m_canvas;
    QMenu *m_file = nullptr, *m_edit = nullptr, *m_help = nullptr;
    QAction *m_save = nullptr;
    QLabel *m_name = nullptr;
    QDoubleSpinBox *m_left = nullptr, *m_top = nullptr, *m_width = nullptr, *m_height = nullptr, *m_fontSize = nullptr;
    QComboBox *m_fontName = nullptr, *m_paper = nullptr;
    QCheckBox *m_bold = nullptr, *m_italic = nullptr, *m_underline = nullptr, *m_visible = nullptr,
              *m_landscape = nullptr;
    bool m_updating = false;
};

} // namespace report

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QColor>
#include <QStyle>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace db {
class DataSource;
}
namespace widgets {
class BoundLabel;
}

// The parts every data-entry window of the module is built of.
namespace forms {

/// The light grey of key fields while browsing, RGB (232, 232, 232).
QColor keyGrey();
/// The pale yellow of key fields that are typed while editing, RGB (255, 255, 183).
QColor keyYellow();

/// A push button of a data-entry window; never the default button, so Enter
/// stays with the data edits.
QPushButton *formButton(const QString &name, const QString &text, QWidget *parent,
                        QStyle::StandardPixmap icon = QStyle::SP_CustomBase);

/// The Cancelar button (`btncancelar`) of a data-entry window. A click does
/// not take the focus: cancelling abandons the record without leaving the
/// focused field, so none of the field's exit checks runs on the way out.
QPushButton *cancelButton(QWidget *parent);

/// A label naming @p buddy: its buddy, so that its accelerator and screen
/// readers reach the field.
QLabel *buddyLabel(const QString &text, QWidget *parent, QWidget *buddy = nullptr);

/// Puts @p field at (@p row, @p column + 1) of @p grid and, at (@p row,
/// @p column), its label (buddyLabel) with @p caption.
void addLabelled(QGridLayout *grid, int row, int column, const QString &caption, QWidget *field);

/// A plain edit of a data-entry window named @p name: Enter and the arrows
/// move between the controls (installEntryKeys).
QLineEdit *entryEdit(const QString &name, QWidget *parent);

/// A sunken box showing the name that field @p field of @p source holds (the
/// name of a looked-up code).
widgets::BoundLabel *nameBox(const QString &name, db::DataSource *source, const QString &field, QWidget *parent,
                             int minimumWidth = 220);

/// The small search button beside a coded field; it never takes the focus.
QToolButton *searchButton(const QString &name, const QString &hint, QWidget *parent);

/// A title bar in the module's teal with white bold text.
QLabel *titleBar(const QString &name, const QString &text, QWidget *parent);

} // namespace forms

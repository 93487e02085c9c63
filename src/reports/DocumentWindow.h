// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>
#include <initializer_list>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class QDialog;
namespace report {
class Report;
}

/// The parts the document windows share: their coded and date fields, their
/// refusals and their preview.
namespace DocumentWindow {

using namespace Qt::StringLiterals;

/// Centred, modal, without the caption bar's buttons.
void setUp(QDialog *window, const QString &name, const QString &caption);
/// A coded field of @p digits characters (@p maxLength typed, when more);
/// leaving it zero-pads what was typed (letters get "O campo [fieldName]
/// aceita somente números !!!").
QLineEdit *codeEdit(QWidget *parent, const QString &name, int digits, const QString &fieldName, int maxLength = 0);
/// A date field with the mask "!99/99/0000;1;_".
QLineEdit *dateEdit(QWidget *parent, const QString &name);
/// The typed value of a date field ("" when blank).
QString dateText(const QLineEdit *edit);
/// A button that Enter in a field never presses.
QPushButton *button(QWidget *parent, const QString &name, const QString &caption);
/// A search button "..." with its hint.
QToolButton *searchButton(QWidget *parent, const QString &name, const QString &hint);
/// The window's buttons: @p left at the left, @p right at the right.
QHBoxLayout *buttonRow(std::initializer_list<QWidget *> left, std::initializer_list<QWidget *> right);
/// "caption1 [first] caption2 [second]" (an empty caption is left out), each caption the buddy of its field.
QHBoxLayout *rangeRow(QWidget *parent, const QString &firstCaption, QLineEdit *first, const QString &secondCaption,
                      QLineEdit *second);
/// Shows @p text ("Atenção", information) and puts the focus on @p field.
void refuse(QWidget *parent, const QString &text, QWidget *field = nullptr);
/// Shows @p r in the preview, maximised.
void preview(report::Report &r, const QString &title, QWidget *parent);

} // namespace DocumentWindow

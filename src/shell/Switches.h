// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

class QWidget;

/// The browse switch and the edit switch: they set every control of a window
/// for browsing a record or for editing one.
///
/// Both walk the window's widgets in creation order, set each by its kind and
/// do not look inside the controls they set (a navigator's buttons, a radio
/// group's buttons, a combo box's edit) nor inside grids, spin boxes and tab
/// bars. Widgets that are windows of their own, and task windows framed in
/// the main window (a QMdiSubWindow, a widget with the property "framedTask"),
/// are left to their own switches.
///
/// | Kind | Browse | Edit |
/// |---|---|---|
/// | bound edit, bound memo, bound lookup combo, plain combo box | disabled, grey | enabled, window colour |
/// | bound combo box | read-only, enabled, grey | not read-only, enabled, window colour |
/// | bound image | disabled, button-face colour | enabled, window colour, picture cleared |
/// | bound rich edit | disabled, grey, text cleared | enabled, window colour |
/// | plain memo, masked edit, plain edit | disabled, grey, text cleared | enabled, window colour, text cleared |
/// | bound radio group, bound check box, plain check box, tool button | disabled | enabled |
/// | navigator | enabled | disabled |
/// | push buttons named exactly `btnOK` or `btncancelar` | disabled | enabled |
/// | all other push buttons | enabled | disabled |
///
/// Grey is RGB (232, 232, 232); the window and button-face colours are the
/// application palette's Base and Button. Clearing a bound control's text or
/// picture changes only what it shows, never the field.
///
/// The main window's navigation (Navigation::setEnabled) is turned on by the
/// browse switch and off by the edit switch when the window is the main
/// window itself (a QMainWindow), a framed task window (a widget that is not
/// a window of its own, embedded in the main window's frame) or a window
/// carrying the dynamic property "framedTask" set to true. A plain window
/// (a modal register opened from a search, a dialog) leaves it as it is.
///
/// When the browse switch finds the keyboard focus inside the window, the
/// window itself takes it before its controls are locked, so the focus never
/// leaves the window (its Esc and accelerators keep working).
namespace Switches {

void browse(QWidget *window);
void edit(QWidget *window);

/// Whether the switches turn the main window's navigation for @p window.
bool ownsNavigation(const QWidget *window);

} // namespace Switches

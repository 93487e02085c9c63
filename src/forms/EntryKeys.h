// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

class QWidget;

namespace forms {

/// The keys of data-entry windows on @p control: Enter and the Down arrow move
/// the focus to the next control of its window in tab order, the Up arrow to
/// the previous one. Disabled, hidden and unfocusable controls are passed by.
void installEntryKeys(QWidget *control);

/// Moves the focus from @p from to the next (or previous) control of the same
/// window that can take it; false when there is none.
bool moveFocus(QWidget *from, bool forward);

} // namespace forms

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <functional>

/// The main window's menus and shortcut buttons as the layers below see them:
/// a window holding an edit turns navigation off so that the user cannot
/// leave it, and back on when the edit ends. The main window installs the
/// handler that does it; until then only the state is kept.
namespace Navigation {

/// Installs what enables or disables the main window's navigation (an empty
/// function removes it). The handler is not called on installation.
void setHandler(std::function<void(bool enabled)> handler);
/// Records the state and passes it to the handler.
void setEnabled(bool enabled);
/// The last state set; true at start.
bool enabled();

} // namespace Navigation

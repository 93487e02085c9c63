// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

namespace movements {

/// Gives the document windows (which live below the asset and movement
/// windows) the asset search and the movement search. Called once at
/// start-up, before any document window opens.
void registerDocumentSearches();

} // namespace movements

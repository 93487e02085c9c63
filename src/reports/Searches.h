// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

/// The asset and movement searches as the document windows see them. Those
/// searches live in layers above the documents; the program registers them at
/// start-up (movements::registerDocumentSearches), and until then a search
/// button finds nothing.
namespace Searches {

/// The asset a search chose: its group, plate and description.
struct Asset
{
    QString natur, chapa, discr;
};
using Search = std::function<std::optional<Asset>(QWidget *parent)>;

/// The asset search (every asset of the register).
void setAssetSearch(Search search);
/// The movement search (the asset of the chosen movement).
void setMovementSearch(Search search);

std::optional<Asset> asset(QWidget *parent);
std::optional<Asset> movement(QWidget *parent);

} // namespace Searches

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Searches.h"

namespace Searches {

namespace {
// Function-local statics are built on first use, so a search can be registered before any other
// static of this file exists. An empty Search makes asset and movement return nullopt.
Search &assetSearch()
{
    static Search s;
    return s;
}
Search &movementSearch()
{
    static Search s;
    return s;
}
} // namespace

void setAssetSearch(Search search)
{
    assetSearch() = std::move(search);
}

void setMovementSearch(Search search)
{
    movementSearch() = std::move(search);
}

std::optional<Asset> asset(QWidget *parent)
{
    return assetSearch() ? assetSearch()(parent) : std::nullopt;
}

std::optional<Asset> movement(QWidget *parent)
{
    return movementSearch() ? movementSearch()(parent) : std::nullopt;
}

} // namespace Searches

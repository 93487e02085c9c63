// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "DocumentSearches.h"

#include "PesqBem.h"
#include "PesqMovto.h"
#include "Searches.h"
#include "dialogs/DialogService.h"

using namespace Qt::StringLiterals;

namespace movements {

namespace {
// Runs the search dialog modally and returns the chosen asset's group, plate and description,
// trimmed. It returns nothing when the dialog is not accepted, or when the chosen row has an empty
// group or plate. The plate is read from the column named by the caller, because the two searches
// name it differently.
template <class Search> std::optional<Searches::Asset> chosen(QWidget *parent, const QString &plateColumn)
{
    Search search(parent);
    if (dialogs::DialogService::instance().exec(&search) != QDialog::Accepted)
        return std::nullopt;
    Searches::Asset a{search.result(u"NATUR"_s).toString().trimmed(), search.result(plateColumn).toString().trimmed(),
                      search.result(u"DISCR"_s).toString().trimmed()};
    if (a.natur.isEmpty() || a.chapa.isEmpty())
        return std::nullopt;
    return a;
}
} // namespace

// Installs both lookups once in Searches. The asset search reads its plate from CHAPA, and the
// movement search reads it from BEM.
void registerDocumentSearches()
{
    Searches::setAssetSearch([](QWidget *parent) { return chosen<assets::TFrmPesqBem>(parent, u"CHAPA"_s); });
    Searches::setMovementSearch([](QWidget *parent) { return chosen<TFrmPesqMovto>(parent, u"BEM"_s); });
}

} // namespace movements

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "FrmPesq.h"

namespace assets {

/// The search of one criterion over the asset register: its statement with
/// the typed text bound as parameters, or the refusal of a text that cannot
/// be what the criterion needs. @p text is the search text as shown (with the
/// mask's blanks: group in characters 1 to 3, plate in 5 to 10).
forms::SearchStatement assetSearchStatement(int criterion, const QString &text);

/// The asset search: finds an asset of CADPAT by one of eight criteria (plate,
/// registration unit, description starting with / containing every word,
/// invoice ending with, commitment number, previous plate, original plate).
/// The caller reads NATUR, CHAPA (and DISCR, ...) of the chosen row. Written-
/// off assets are listed on light green; a click on a column title orders
/// the list by it. "&Novo" (hidden when the tag is not 0) opens the asset
/// record window, which hands the new asset back through showSaved() with
/// group + "/" + plate.
class TFrmPesqBem : public forms::TFrmPesq
{
    Q_OBJECT
public:
    explicit TFrmPesqBem(QWidget *parent = nullptr);

    /// The background of written-off assets.
    static QColor writtenOffColor() { return QColor(191, 230, 189); }

    /// Orders the rows by grid column @p column in memory and moves to the first.
    void DBGrid1TitleClick(int column);

protected:
    void MaskEdit1Exit() override;
    void showEvent(QShowEvent *event) override;
};

} // namespace assets

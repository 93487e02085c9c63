// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "AssetFields.h"
#include "AssetSave.h"
#include "CadBensUi.h"
#include "DataEntryWindow.h"
#include "db/ClientDataSet.h"
#include "db/DataSource.h"

namespace assets {

/// The asset record window: shows one asset of the register (CADPAT with its
/// photo row), and includes, alters, deletes, locates and steps through them.
///
/// Opened framed in the main window, or modally from the asset search's
/// "&Novo" with tag 2: then it starts including at once, closes on Cancelar
/// and, after a successful save, hands the new asset back to the search and
/// closes.
///
/// States: browsing (data controls locked), including ("Incluindo") and
/// altering ("Alterando"). The record's rules live in AssetSave (save,
/// deletion) and AssetFields (what leaving a field does); the controls in
/// CadBensUi; this window keeps the state and calls them.
class TFrmCadBens : public forms::DataEntryWindow
{
    Q_OBJECT
public:
    explicit TFrmCadBens(QWidget *parent = nullptr);
    ~TFrmCadBens() override;

    /// Whether an asset is shown.
    bool assetShown() const;
    /// The group and plate of the last asset saved or located.
    const std::optional<AssetKey> &rememberedKey() const { return m_save.remembered; }

    // handlers
    void FormShow() override;
    void FormClose() override;
    void BtnIncluirClick();
    void BitBtn2Click(); ///< Alterar
    void btnOKClick();
    void btncancelarClick();
    void BtnExcluirClick();
    void BitBtn4Click(); ///< Imprimir: the registration card of this asset
    void BitBtn5Click(); ///< Localizar
    void BitBtn6Click(); ///< Duplicar: the duplication window
    void BitBtn1Click(); ///< Alterar por Gride: the audit-court code grid
    void BtnPrimeiroClick();
    void BtnAnteriorClick();
    void BtnProximoClick();
    void BtnUltimoClick();
    void CHKIncAntMouseMove();
    /// Selecting a tab ("Bens Imóveis" is for real-estate accounts only while editing).
    void PGChange(int index);
    /// Double click on picture box @p index (0 to 4): loads a photo from a file.
    void DBImageDblClick(int index);

protected:
    /// Leaving the fields copies the location only while including.
    void modeChanged(forms::Mode mode) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Connects the controls to their handlers.
    void wireUi();
    AssetSearches searches();

    /// What leaving data control @p w does.
    void fieldExit(QWidget *w);
    void refocus(QWidget *w);
    /// Back to browsing: the browse switch, the browsing buttons, no mode.
    void browse();
    void showPreviousPlateEdits(bool visible);
    void showAsset(const AssetKey &key);
    void closeAsset();
    void clearPictures();
    void updateWriteOffPanel();
    void updateGroupTitle();
    void updateValuation();
    void reopenTotal();
    /// Localizar's steps; true when an asset is shown afterwards.
    bool locate();
    void navigate(void (db::ClientDataSet::*step)(), bool fromShown);

    AssetSave m_save;
    AssetFields m_fields;
    bool m_inExit = false;

    db::ClientDataSet sqlTotal;
    db::DataSource dsTotal{&sqlTotal};
    db::ClientDataSet cdsProcura;
    CadBensUi ui;
};

} // namespace assets

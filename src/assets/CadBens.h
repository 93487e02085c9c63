// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "AssetFields.h"
#include "AssetSave.h"
#include "db/ClientDataSet.h"
#include "db/DataSource.h"

#include <QDialog>
#include <QPointer>
#include <array>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace forms {
class TFrmPesq;
}
namespace widgets {
class BoundImage;
class BoundLabel;
class BoundLineEdit;
} // namespace widgets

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
/// deletion) and AssetFields (what leaving a field does); this window lays
/// the controls out, keeps the state and calls them.
class TFrmCadBens : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmCadBens(QWidget *parent = nullptr);
    ~TFrmCadBens() override;

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    /// The search whose "&Novo" opened this window (tag 2).
    void setOpener(forms::TFrmPesq *search) { m_opener = search; }

    /// "Incluindo", "Alterando", or empty while browsing.
    const QString &mode() const { return m_mode; }
    /// Whether an asset is shown.
    bool assetShown() const;
    /// The group and plate of the last asset saved or located.
    const std::optional<AssetKey> &rememberedKey() const { return m_save.remembered; }

    // handlers
    void FormShow();
    void FormClose();
    void BtnIncluirClick();
    void BitBtn2Click(); ///< Alterar
    void btnOKClick();
    void btncancelarClick();
    void BtnExcluirClick();
    void BitBtn4Click(); ///< Imprimir: the registration card of this asset
    void BitBtn5Click(); ///< Localizar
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
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    QWidget *buildTopBar();
    QWidget *buildRegistrationTab();
    QWidget *buildAdditionalTab();
    QWidget *buildRealEstateTab();
    QWidget *buildBottomBar();
    widgets::BoundLineEdit *edit(QWidget *parent, const char *name, const char *field);
    widgets::BoundLabel *nameBox(QWidget *parent, const char *name, const char *field);
    QToolButton *searchButton(QWidget *parent, const char *name, AssetFields::Field field, const char *edit);
    AssetSearches searches();

    /// What leaving data control @p w does.
    void fieldExit(QWidget *w);
    void refocus(QWidget *w);
    /// The mode text; leaving the fields copies the location only while including.
    void setMode(const QString &mode);
    /// Back to browsing: the browse switch, the browsing buttons, no mode.
    void browse();
    void setBrowsingButtons();
    void setEditingButtons();
    void setKeyColours(const QColor &colour);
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
    QString m_mode;
    int m_tag = 0;
    bool m_shown = false;
    bool m_inExit = false;
    QPointer<forms::TFrmPesq> m_opener;

    db::ClientDataSet sqlTotal;
    db::DataSource dsTotal{&sqlTotal};
    db::ClientDataSet cdsProcura;

    QGroupBox *GIncAnt = nullptr;
    QCheckBox *CHKIncAnt = nullptr;
    QPushButton *BtnIncluir = nullptr, *BitBtn2 = nullptr, *BtnExcluir = nullptr, *BitBtn4 = nullptr,
                *BitBtn5 = nullptr, *BitBtn6 = nullptr, *BitBtn1 = nullptr;
    QPushButton *BtnPrimeiro = nullptr, *BtnAnterior = nullptr, *BtnProximo = nullptr, *BtnUltimo = nullptr;
    QPushButton *btnOK = nullptr, *btncancelar = nullptr;
    QTabWidget *PG = nullptr;
    QWidget *tbCad = nullptr, *tbAdic = nullptr, *tbImoveis = nullptr;
    std::array<QLabel *, 3> m_groupTitles{};
    widgets::BoundLineEdit *EditGrupo = nullptr, *EditChapa = nullptr, *EditNaturAnt = nullptr,
                           *EditChapaAnt = nullptr, *DBEdit24 = nullptr, *DBEdit25 = nullptr, *DBEdit28 = nullptr;
    widgets::BoundLabel *lblNaturAnt = nullptr, *lblChapaAnt = nullptr;
    QLabel *lblBarraAnt = nullptr;
    QLabel *Label2 = nullptr;
    QFrame *PanelBaixa = nullptr;
    QFrame *pBALCOTCE = nullptr;
    std::array<widgets::BoundImage *, 5> m_images{};
};

} // namespace assets

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "DataEntryWindow.h"
#include "MovBensUi.h"
#include "db/ClientDataSet.h"
#include "db/DataSource.h"
#include "report/Layout.h"

#include <QVariantMap>

namespace movements {

/// The movement form: records a transfer, write-off or revaluation of one
/// asset as a row of MOVBEM (through the data module's cdsMovBem), writes off
/// a run of plates in one go, repeats the last movement, corrects the date,
/// document and write-off data of a saved movement, deletes the latest
/// movement of an asset and prints the transfer term. The asset row follows
/// its movements by the database's rules; this window never writes it.
///
/// States: browsing, including ("Incluindo") and correcting (after Localizar).
class TFrmMovBens : public forms::DataEntryWindow
{
    Q_OBJECT
public:
    explicit TFrmMovBens(QWidget *parent = nullptr);
    ~TFrmMovBens() override;

    /// Whether a movement is shown.
    bool movementShown() const;
    db::ClientDataSet &cdsLocalAtual() { return m_localAtual; }
    db::ClientDataSet &cdsRelacao() { return m_relacao; }

    // handlers
    void FormShow() override;
    void FormClose() override;
    void BitBtn1Click(); ///< Incluir
    void BitBtn3Click(); ///< Excluir
    void BitBtn4Click(); ///< Imprimir: the print menu
    void BitBtn5Click(); ///< Localizar
    void btnOKClick();
    void btncancelarClick();
    void SpeedButton8Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton9Click();
    void dbtipoChange();
    void incorpaChange();
    void CheckBox1Click();
    void CheckBox2Click();
    void DBGrid1CellClick(int row);
    void BtnPrimeiroClick();
    void BtnAnteriorClick();
    void BtnProximoClick();
    void BtnUltimoClick();
    // the print menu
    void RelTermoRespClick(); ///< the transfer term of the movement shown
    void AlterarLayoutdoTermodeTransferncia1Click();
    void N4RestaurarLayoutPadro1Click();
    void N2TermodeTransfernciaemLista1Click(); ///< the transfer terms of the movement's destination
    void RelMovBensClick();                    ///< the movement report (of the movement's asset)

    /// Whether a saved transfer is shown (the term can be printed).
    bool savedTransferShown() const;
    /// The transfer term's layout in use on this screen.
    const report::Layout &termoLayout() const { return m_termo; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wireUi();
    /// Back to browsing: switch, buttons, no mode.
    void browse();
    /// The controls enabled while correcting a located movement.
    void showCorrecting();
    void keepOptions();
    void closeMovement();
    /// Opens movement @p numero with the asset's location before it.
    void showMovement(double numero);
    /// Localizar's steps; true when a movement is shown afterwards.
    bool locate();
    /// What leaving @p w does; false when the focus goes back to it.
    void fieldExit(QWidget *w);
    /// Leaving the plate: the asset's description and current location.
    bool lookUpAsset();
    void refuse(const QString &text, int icon, QWidget *focus);
    /// The checks of the save before anything is posted; false when refused.
    bool checkSave(int &lastLotPlate);
    void listStep(void (db::ClientDataSet::*step)());
    QString typeOf() const;

    db::ClientDataSet m_localAtual;
    db::DataSource m_dtsLocalAtual{&m_localAtual};
    db::ClientDataSet m_relacao;
    db::DataSource m_dsRelacao{&m_relacao};
    db::ClientDataSet m_verifica;
    /// The last-entry copy: the columns of the movement last saved.
    QVariantMap m_last;
    report::Layout m_termo;
    bool m_inExit = false;
    MovBensUi ui;
};

} // namespace movements

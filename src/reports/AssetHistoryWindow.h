// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Histories.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

/// The windows of the histories: an asset (group and plate, with a search)
/// and, for the movement and revaluation histories, a period; OK prints the
/// history in the preview.
class AssetHistoryWindow : public QDialog
{
    Q_OBJECT
public:
    struct Config
    {
        QString name, caption, heading, assetCaption;
        History::Kind kind = History::Kind::Movements;
    };
    AssetHistoryWindow(const Config &config, QWidget *parent);

    void SpeedButton8Click(); ///< the search
    void MaskEdit2Exit();     ///< leaving the plate
    void btnOKClick();

private:
    bool withPeriod() const { return m_config.kind != History::Kind::PlateChanges; }

    Config m_config;
    QLineEdit *MaskEdit1, *MaskEdit2, *MaskEdit3 = nullptr, *MaskEdit4 = nullptr;
    QLabel *Label3 = nullptr;
    QToolButton *SpeedButton8;
    QPushButton *btnOK, *btnCancela;
    bool m_searching = false;
};

/// The history of the movements of one asset or of all, in a period.
class TFrmHistBens : public AssetHistoryWindow
{
public:
    explicit TFrmHistBens(QWidget *parent = nullptr)
        : AssetHistoryWindow({QStringLiteral("FrmHistBens"),
                              QStringLiteral("Histórico de Movimentação dos Bens Patrimoniais"),
                              QStringLiteral("HISTÓRICO DE MOVIMENTAÇÃO DO BEM PATRIMONIAL"),
                              QStringLiteral("Nº do Grupo/Chapa"), History::Kind::Movements},
                             parent)
    { }
};

/// The history of the revaluations of one asset or of all, in a period.
class TFHisReaval : public AssetHistoryWindow
{
public:
    explicit TFHisReaval(QWidget *parent = nullptr)
        : AssetHistoryWindow({QStringLiteral("FHisReaval"), QStringLiteral("Histórico de Reavaliações de Bens"),
                              QString(), QStringLiteral("Nº do Grupo/Chapa:"), History::Kind::Revaluations},
                             parent)
    { }
};

/// The history of the changes of group and plate, per original identification.
class TFRelChapaOrig : public AssetHistoryWindow
{
public:
    explicit TFRelChapaOrig(QWidget *parent = nullptr)
        : AssetHistoryWindow({QStringLiteral("FRelChapaOrig"), QStringLiteral("Relatório"),
                              QStringLiteral("HISTÓRICO DE ALTERAÇÕES DE CHAPA"),
                              QStringLiteral("Nº do Grupo/Chapa Original"), History::Kind::PlateChanges},
                             parent)
    { }
};

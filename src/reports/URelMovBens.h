// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "MovementDocuments.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
namespace widgets {
class RadioGroup;
}

/// "Relatório Movimentação de Bens": the movement report's criteria, its
/// preview and its "Layout" menu (change, restore).
class TFRelMovBens : public QDialog
{
    Q_OBJECT
public:
    /// @p natur / @p chapa: the asset of the movement the movement form shows
    /// (the report is then limited to it), or empty.
    explicit TFRelMovBens(QWidget *parent = nullptr, const QString &natur = {}, const QString &chapa = {});

    void RadioGroup5Click(); ///< the operation type
    void btnOKClick();
    void AlterarLayoutClick();
    void RestaurarLayoutClick();

private:
    QString m_natur, m_chapa;
    widgets::RadioGroup *RadioGroup3, *RadioGroup5;
    QLineEdit *MaskEdit3, *MaskEdit4;
    QLabel *lblTBaixa;
    QComboBox *dblTBaixa;
    QCheckBox *pula;
    QPushButton *btnOK, *btnLayout, *btnCancela;
    QMenu *PopupMenu1;
    report::Layout m_layout;
};

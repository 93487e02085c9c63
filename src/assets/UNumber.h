// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QDialog>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace assets {

/// "Relação de Disponibilidade de Número": lists the plate numbers of a group
/// still free within a range and prints them (FreeNumbers).
class TFNumber : public QDialog
{
    Q_OBJECT
public:
    explicit TFNumber(QWidget *parent = nullptr);

    void SpeedButton2Click(); ///< the group search
    void BitBtn1Click();      ///< OK

private:
    QLineEdit *Edit1, *edChapaIni, *edChapaFim;
    QToolButton *SpeedButton2;
    QPushButton *BitBtn1, *BitBtn2;
    QProgressBar *ProgressBar1;
};

} // namespace assets

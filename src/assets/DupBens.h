// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "DataEntryWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace assets {

/// "Cadastrar bens idênticos": a model asset and a range of plates of one
/// group; one copy of the model per plate, written by the duplication core
/// with the wait window's progress. Modal, centred, without a caption bar.
/// The asset window that opens it keeps showing what it showed.
class TFrmDupBens : public forms::DataEntryWindow
{
    Q_OBJECT
public:
    explicit TFrmDupBens(QWidget *parent = nullptr);

    void SpeedButton8Click(); ///< the asset search for the model
    void MaskEdit4Exit();     ///< the model's plate looked up
    void BitBtn1Click();      ///< OK: the run
    void BitBtn2Click();      ///< Cancel

private:
    void focusControl(const QString &name);

    QLineEdit *MaskEdit3, *MaskEdit4, *MaskEdit1, *MaskEdit2, *MaskEdit5, *MaskEdit6;
    QToolButton *SpeedButton8;
    QLabel *Label3;
    QPushButton *BitBtn1, *BitBtn2;
};

} // namespace assets

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "AnnualTotals.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace widgets {
class RadioGroup;
}

/// " Totalização Anual dos Bens Patrimoniais": a small modal window without
/// a title bar: the range of fiscal years, acquired or written off, OK
/// prints the totals (preview).
class TFrmRelTotAnual : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmRelTotAnual(QWidget *parent = nullptr);
    reports::TotalsCriteria criteria() const;
    void BitBtn1Click();

private:
    QLineEdit *MaskEdit1, *MaskEdit2;
    widgets::RadioGroup *tipo;
    QPushButton *BitBtn1, *BitBtn2;
};

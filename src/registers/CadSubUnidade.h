// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "FrmCad.h"

class QToolButton;

namespace registers {

/// The register of the sub-units (table CADPATS, key unit + number): the
/// unit is required, looked up and named; the number is the next one within
/// the unit ("001", "002", ...), given on OK; a unit's 1000th sub-unit is refused.
class TFrmCadSubUnidade : public forms::TFrmCad
{
    Q_OBJECT
public:
    explicit TFrmCadSubUnidade(QWidget *parent = nullptr);

    /// Leaving the unit field: names the unit, or tells it is not registered
    /// and offers the unit search.
    void edtUnidadeExit();
    /// The unit look-up: the unit chosen in the unit search goes into the record.
    void SpeedButton1Click();

protected:
    void buildEdits(QWidget *page) override;
    void assignNewKey() override { } // numbered in checkBeforePost, which can refuse
    bool checkBeforePost() override;
    void codeEditWhileEditing() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *SpeedButton1 = nullptr;
};

} // namespace registers

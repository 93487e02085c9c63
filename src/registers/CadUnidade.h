// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "FrmCad.h"

namespace registers {

/// The register of the units (table CADPATD): the six-digit code is typed by
/// the user, padded with zeros when the field is left and again on OK, and a
/// code that already exists is refused before anything is written.
class TFrmCadUnidade : public forms::TFrmCad
{
    Q_OBJECT
public:
    explicit TFrmCadUnidade(QWidget *parent = nullptr);

    /// Leaving the code field: the code padded to six digits.
    void edtCodigoExit();

protected:
    void buildEdits(QWidget *page) override;
    void assignNewKey() override { } // the code is typed
    bool checkBeforePost() override;
    void codeEditWhileEditing() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Writes the padded code into the record; false (the user told) when
    /// the code is not a number.
    bool padCode();
};

} // namespace registers

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "FrmCad.h"

namespace widgets {
class BoundLineEdit;
}

namespace registers {

/// What a taxpayer number typed as digits becomes: the text to store (a CPF
/// as "000.000.000-00", a CNPJ as "00.000.000/0000-00", nothing when empty)
/// or the message that refuses it.
struct TaxNumber
{
    QString stored;
    QString refusal; ///< non-empty: refused
};

/// Checks and formats @p digits: fewer than fourteen digits are a CPF, which
/// must have exactly eleven; fourteen are a CNPJ.
TaxNumber checkTaxNumber(const QString &digits);

/// The register of the suppliers (table DESFOR).
///
/// The taxpayer number ("CNPJ/CPF") takes bare digits while it has the
/// focus; leaving it checks the number and stores it formatted. A refused
/// number keeps the focus in the field and keeps OK from saving.
///
/// "Bairro" and "Complemento" both show the column COMPL.
class TFrmCadFornecedor : public forms::TFrmCad
{
    Q_OBJECT
public:
    explicit TFrmCadFornecedor(QWidget *parent = nullptr);

    /// Entering "CNPJ/CPF": the digits alone, at most fourteen.
    void edtCnpjEnter();
    /// Leaving "CNPJ/CPF": false when the number is refused (the user has
    /// been told and the focus goes back to the field).
    bool edtCnpjExit();

protected:
    void buildEdits(QWidget *page) override;
    void codeEditWhileEditing() override;
    bool checkBeforePost() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Back to showing the stored number (no digit mask).
    void closeCnpj();

    widgets::BoundLineEdit *edtCnpj = nullptr;
    bool m_cnpjOpen = false; ///< entered and not yet accepted
    bool m_refused = false;  ///< the last leave was refused; the user has been told
};

} // namespace registers

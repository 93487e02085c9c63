// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "FrmPesq.h"

namespace registers {

/// The search of the suppliers: result columns CODIGO (CODIF), NOME and
/// CIDADE (CEPCI).
class TFrmPesqFornecedor : public forms::TFrmPesq
{
    Q_OBJECT
public:
    explicit TFrmPesqFornecedor(QWidget *parent = nullptr);
};

/// The supplier search's statements: code, name starting with, name containing.
forms::SearchStatement fornecedorStatement(int criterion, const QString &text);

} // namespace registers

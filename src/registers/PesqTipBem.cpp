// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PesqTipBem.h"

#include "CadTipoBem.h"
#include "CodeDescription.h"

namespace registers {

TFrmPesqTipBem::TFrmPesqTipBem(QWidget *parent)
    : forms::TFrmPesq(codeDescriptionSearch({QStringLiteral("cadtip"), QStringLiteral("FrmPesqTipBem"), QStringLiteral(" Pesquisa Tipos de Bens"),
                                      QStringLiteral("Descrição começando com")},
                                     [](QWidget *p) { return new TFrmCadTipoBem(p); }),
               parent)
{
}

} // namespace registers

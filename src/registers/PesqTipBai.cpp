// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PesqTipBai.h"

#include "CadTipoBai.h"
#include "CodeDescription.h"

namespace registers {

TFrmPesqTipBai::TFrmPesqTipBai(QWidget *parent)
    : forms::TFrmPesq(codeDescriptionSearch({QStringLiteral("cadbai"), QStringLiteral("FrmPesqTipBai"), QStringLiteral(" Pesquisa Tipos de Baixa"),
                                      QStringLiteral("Descrição començando com")},
                                     [](QWidget *p) { return new TFrmCadTipoBai(p); }),
               parent)
{
}

} // namespace registers

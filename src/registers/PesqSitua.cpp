// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PesqSitua.h"

#include "CadSituacaoBem.h"
#include "CodeDescription.h"

namespace registers {

TFrmPesqSitua::TFrmPesqSitua(QWidget *parent)
    : forms::TFrmPesq(codeDescriptionSearch({QStringLiteral("cadsit"), QStringLiteral("FrmPesqSitua"), QStringLiteral(" Pesquisa Situações de Bens"),
                                      QStringLiteral("Descrição començando com"), QStringLiteral(" order by descricao ")},
                                     [](QWidget *p) { return new TFrmCadSituacaoBem(p); }),
               parent)
{
}

} // namespace registers

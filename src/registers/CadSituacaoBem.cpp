// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CadSituacaoBem.h"

#include "CodeDescription.h"
#include "PesqSitua.h"
#include "Tdm.h"

namespace registers {

TFrmCadSituacaoBem::TFrmCadSituacaoBem(QWidget *parent)
    : forms::TFrmCad(codeDescriptionRegister({QStringLiteral("CADSIT"), QStringLiteral("FrmCadSituacaoBem"), QStringLiteral("Cadastro de Situações de Bens"),
                                        QStringLiteral("select max(codigo) as Ultimo from cadsit\r\n"), QStringLiteral("Deseja excluir Situação de Bem ?"),
                                        QStringLiteral("Situações de Bens")},
                                       dm->cdsSitua, dm->dtsSitua, [](QWidget *p) { return new TFrmPesqSitua(p); }),
              parent)
{
    buildUi();
}

} // namespace registers

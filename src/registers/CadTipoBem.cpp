// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CadTipoBem.h"

#include "CodeDescription.h"
#include "PesqTipBem.h"
#include "Tdm.h"

namespace registers {

TFrmCadTipoBem::TFrmCadTipoBem(QWidget *parent)
    : forms::TFrmCad(codeDescriptionRegister({QStringLiteral("CADTIP"), QStringLiteral("FrmCadTipoBem"), QStringLiteral("Cadastro de Tipos de Bens"),
                                        QStringLiteral("select max(codigo) as Ultimo from cadtip\r\n"), QStringLiteral("Deseja excluir Tipo de Bem ?"),
                                        QStringLiteral("Tipos de Bens")},
                                       dm->cdsTipBem, dm->dtsTipBem, [](QWidget *p) { return new TFrmPesqTipBem(p); }),
              parent)
{
    buildUi();
}

} // namespace registers

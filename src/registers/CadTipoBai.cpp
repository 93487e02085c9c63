// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CadTipoBai.h"

#include "CodeDescription.h"
#include "PesqTipBai.h"
#include "Tdm.h"

namespace registers {

TFrmCadTipoBai::TFrmCadTipoBai(QWidget *parent)
    : forms::TFrmCad(codeDescriptionRegister({QStringLiteral("CADBAI"), QStringLiteral("FrmCadTipoBai"), QStringLiteral("Cadastro de Tipos de Baixa"),
                                        QStringLiteral("select max(codigo) as Ultimo from cadbai"), QStringLiteral("Deseja excluir Tipo de Baixa ?"),
                                        QStringLiteral("Tipos de Baixa")},
                                       dm->cdsTipBai, dm->dtsTipBai, [](QWidget *p) { return new TFrmPesqTipBai(p); }),
              parent)
{
    buildUi();
}

} // namespace registers

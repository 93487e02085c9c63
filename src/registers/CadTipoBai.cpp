// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CadTipoBai.h"

#include "CodeDescription.h"
#include "PesqTipBai.h"
#include "Tdm.h"

using namespace Qt::StringLiterals;

namespace registers {

// Built entirely by codeDescriptionRegister from the table CADBAI, the form name, caption, the SQL
// for the greatest code, the delete question and a last text, bound to dm's write-off-type dataset
// and source, with TFrmPesqTipBai as its search.
TFrmCadTipoBai::TFrmCadTipoBai(QWidget *parent)
    : forms::TFrmCad(codeDescriptionRegister({u"CADBAI"_s, u"FrmCadTipoBai"_s, u"Cadastro de Tipos de Baixa"_s,
                                              u"select max(codigo) as Ultimo from cadbai"_s,
                                              u"Deseja excluir Tipo de Baixa ?"_s, u"Tipos de Baixa"_s},
                                             dm->cdsTipBai, dm->dtsTipBai,
                                             [](QWidget *p) { return new TFrmPesqTipBai(p); }),
                     parent)
{
    // Builds the page from that configuration once the object is fully constructed.
    buildUi();
}

} // namespace registers

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CadSituacaoBem.h"

#include "CodeDescription.h"
#include "PesqSitua.h"
#include "Tdm.h"

using namespace Qt::StringLiterals;

namespace registers {

// Built entirely by codeDescriptionRegister from the table CADSIT, the form name, caption, the SQL
// for the greatest code, the delete question and a last text, bound to dm's situation dataset and
// source, with TFrmPesqSitua as its search.
TFrmCadSituacaoBem::TFrmCadSituacaoBem(QWidget *parent)
    : forms::TFrmCad(codeDescriptionRegister({u"CADSIT"_s, u"FrmCadSituacaoBem"_s, u"Cadastro de Situações de Bens"_s,
                                              u"select max(codigo) as Ultimo from cadsit\r\n"_s,
                                              u"Deseja excluir Situação de Bem ?"_s, u"Situações de Bens"_s},
                                             dm->cdsSitua, dm->dtsSitua,
                                             [](QWidget *p) { return new TFrmPesqSitua(p); }),
                     parent)
{
    // Builds the page from that configuration once the object is fully constructed.
    buildUi();
}

} // namespace registers

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CadTipoBem.h"

#include "CodeDescription.h"
#include "PesqTipBem.h"
#include "Tdm.h"

using namespace Qt::StringLiterals;

namespace registers {

// Built entirely by codeDescriptionRegister from the table CADTIP, the form name, caption, the SQL
// for the greatest code, the delete question and a last text, bound to dm's asset-type dataset and
// source, with TFrmPesqTipBem as its search.
TFrmCadTipoBem::TFrmCadTipoBem(QWidget *parent)
    : forms::TFrmCad(codeDescriptionRegister({u"CADTIP"_s, u"FrmCadTipoBem"_s, u"Cadastro de Tipos de Bens"_s,
                                              u"select max(codigo) as Ultimo from cadtip\r\n"_s,
                                              u"Deseja excluir Tipo de Bem ?"_s, u"Tipos de Bens"_s},
                                             dm->cdsTipBem, dm->dtsTipBem,
                                             [](QWidget *p) { return new TFrmPesqTipBem(p); }),
                     parent)
{
    // Builds the page from that configuration once the object is fully constructed.
    buildUi();
}

} // namespace registers

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PesqSitua.h"

#include "CadSituacaoBem.h"
#include "CodeDescription.h"

using namespace Qt::StringLiterals;

namespace registers {

// Builds the asset-situation search from codeDescriptionSearch over table cadsit. The braced texts
// fill CodeDescriptionSearchTexts in field order, the last one overriding the default ordering,
// and the register it opens is TFrmCadSituacaoBem.
TFrmPesqSitua::TFrmPesqSitua(QWidget *parent)
    : forms::TFrmPesq(codeDescriptionSearch({u"cadsit"_s, u"FrmPesqSitua"_s, u" Pesquisa Situações de Bens"_s,
                                             u"Descrição començando com"_s, u" order by descricao "_s},
                                            [](QWidget *p) { return new TFrmCadSituacaoBem(p); }),
                      parent)
{ }

} // namespace registers

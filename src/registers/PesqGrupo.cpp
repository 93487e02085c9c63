// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PesqGrupo.h"

#include "CadGrupo.h"

using namespace Qt::StringLiterals;

namespace registers {

namespace {

// Configures the asset-group search over CADPATG through codeNameSearch, with a three-digit code
// in NATUR and names in NOGRU, and opens the group register from it.
CodeNameSearchTexts texts()
{
    CodeNameSearchTexts t;
    t.name = u"FrmPesqGrupo"_s;
    t.caption = u" Pesquisa Grupos de Bens"_s;
    t.table = u"cadpatg"_s;
    t.codeColumn = u"natur"_s;
    t.nameColumn = u"nogru"_s;
    t.nameTitle = u"Nome do Grupo"_s;
    t.codeLength = 3;
    t.nameOrder = u" order by nogru"_s;
    t.navigation = {u"BitBtn5"_s, u"BitBtn6"_s, u"BitBtn7"_s, u"BitBtn8"_s};
    return t;
}

} // namespace

// The 3 passed here must match t.codeLength: one sets the mask and the other the padding applied
// when the box is left.
TFrmPesqGrupo::TFrmPesqGrupo(QWidget *parent)
    : TFrmPesqCodeName(codeNameSearch(texts(), [](QWidget *p) { return new TFrmCadGrupo(p); }), 3, parent)
{ }

} // namespace registers

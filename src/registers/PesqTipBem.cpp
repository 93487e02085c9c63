// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PesqTipBem.h"

#include "CadTipoBem.h"
#include "CodeDescription.h"

using namespace Qt::StringLiterals;

namespace registers {

// Builds the generic code/description search over table cadtip with its object name, caption and
// label text; the lambda creates the asset type register as a child of the widget it is given.
TFrmPesqTipBem::TFrmPesqTipBem(QWidget *parent)
    : forms::TFrmPesq(codeDescriptionSearch(
                          {u"cadtip"_s, u"FrmPesqTipBem"_s, u" Pesquisa Tipos de Bens"_s, u"Descrição começando com"_s},
                          [](QWidget *p) { return new TFrmCadTipoBem(p); }),
                      parent)
{ }

} // namespace registers

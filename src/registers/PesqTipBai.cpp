// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PesqTipBai.h"

#include "CadTipoBai.h"
#include "CodeDescription.h"

using namespace Qt::StringLiterals;

namespace registers {

// Builds the generic code/description search over table cadbai with its object name, caption and
// label text; the lambda creates the write-off type register as a child of the widget it is given.
TFrmPesqTipBai::TFrmPesqTipBai(QWidget *parent)
    : forms::TFrmPesq(codeDescriptionSearch({u"cadbai"_s, u"FrmPesqTipBai"_s, u" Pesquisa Tipos de Baixa"_s,
                                             u"Descrição començando com"_s},
                                            [](QWidget *p) { return new TFrmCadTipoBai(p); }),
                      parent)
{ }

} // namespace registers

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PesqFornecedor.h"

#include "CadFornecedor.h"

using namespace Qt::StringLiterals;

namespace registers {

// Defines the supplier search. fornecedorStatement delegates to forms::codeTextStatement with a
// select that aliases CODIF, NOME and CEPCI to the grid's CODIGO, NOME and CIDADE.
// fornecedorSearch puts that statement, three criteria in three columns and the supplier register
// factory into the config the window is built from.
forms::SearchStatement fornecedorStatement(int criterion, const QString &text)
{
    return forms::codeTextStatement(u"select Codif as Codigo, nome as Nome, cepci as Cidade from Desfor "_s, u"Codif"_s,
                                    u"nome"_s, criterion, text, u" order by Codigo "_s, u" order by Nome "_s,
                                    u" order by Nome "_s);
}

namespace {

forms::SearchConfig fornecedorSearch()
{
    forms::SearchConfig c;
    c.name = u"FrmPesqFornecedor"_s;
    c.caption = u" Pesquisa Fornecedor"_s;
    // choosing a criterion only gives the text box the focus
    for (const QString &caption : {u"Código"_s, u"Nome começando com"_s, u"Nome contendo"_s})
        c.criteria.append({caption, QString(), true, true});
    c.criteriaColumns = 3;
    // The grid columns name the select's aliases, not the table's own columns.
    c.grid = {{u"CODIGO"_s, u"Código"_s}, {u"NOME"_s, u"Nome"_s}, {u"CIDADE"_s, u"Cidade"_s}};
    c.navigation = {u"BitBtn5"_s, u"BitBtn6"_s, u"BitBtn7"_s, u"BitBtn8"_s};
    c.statement = fornecedorStatement;
    c.createRegister = [](QWidget *p) { return new TFrmCadFornecedor(p); };
    return c;
}

} // namespace

TFrmPesqFornecedor::TFrmPesqFornecedor(QWidget *parent)
    : forms::TFrmPesq(fornecedorSearch(), parent)
{ }

} // namespace registers

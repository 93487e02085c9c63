// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PesqFornecedor.h"

#include "CadFornecedor.h"

namespace registers {

forms::SearchStatement fornecedorStatement(int criterion, const QString &text)
{
    return forms::codeTextStatement(QStringLiteral("select Codif as Codigo, nome as Nome, cepci as Cidade from Desfor "),
                             QStringLiteral("Codif"), QStringLiteral("nome"), criterion, text,
                             QStringLiteral(" order by Codigo "), QStringLiteral(" order by Nome "),
                             QStringLiteral(" order by Nome "));
}

namespace {

forms::SearchConfig fornecedorSearch()
{
    forms::SearchConfig c;
    c.name = QStringLiteral("FrmPesqFornecedor");
    c.caption = QStringLiteral(" Pesquisa Fornecedor");
    // choosing a criterion only gives the text box the focus
    for (const QString &caption :
         {QStringLiteral("Código"), QStringLiteral("Nome começando com"), QStringLiteral("Nome contendo")})
        c.criteria.append({caption, QString(), true, true});
    c.criteriaColumns = 3;
    c.grid = {{QStringLiteral("CODIGO"), QStringLiteral("Código")},
              {QStringLiteral("NOME"), QStringLiteral("Nome")},
              {QStringLiteral("CIDADE"), QStringLiteral("Cidade")}};
    c.navigation = {QStringLiteral("BitBtn5"), QStringLiteral("BitBtn6"), QStringLiteral("BitBtn7"),
                    QStringLiteral("BitBtn8")};
    c.statement = fornecedorStatement;
    c.createRegister = [](QWidget *p) { return new TFrmCadFornecedor(p); };
    return c;
}

} // namespace

TFrmPesqFornecedor::TFrmPesqFornecedor(QWidget *parent)
    : forms::TFrmPesq(fornecedorSearch(), parent)
{
}

} // namespace registers

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PesqFornecedor.h"

#include "CadFornecedor.h"

namespace registers {

SearchStatement fornecedorStatement(int criterion, const QString &text)
{
    const QString select = QStringLiteral("select Codif as Codigo, nome as Nome, cepci as Cidade from Desfor ");
    SearchStatement s;
    switch (criterion) {
    case 0: {
        const QString code = text.trimmed();
        if (code.isEmpty()) {
            s.sql = select + QStringLiteral(" order by Codigo ");
            break;
        }
        bool ok = false;
        const qlonglong value = code.toLongLong(&ok);
        if (!ok) {
            s.refusal = onlyNumbersMessage();
            break;
        }
        s.sql = select + QStringLiteral(" where Codif=cast(:CODIGO as bigint) order by Nome ");
        s.params = {{QStringLiteral("CODIGO"), value}};
        break;
    }
    case 1:
    case 2:
        s.sql = select + QStringLiteral(" where (Upper(nome) like :TEXTO)  order by Nome ");
        s.params = {{QStringLiteral("TEXTO"),
                     (criterion == 2 ? QStringLiteral("%") : QString()) + text + QStringLiteral("%")}};
        break;
    default:
        s.refusal = QStringLiteral("Escolha uma opção de pesquisa.");
        break;
    }
    return s;
}

namespace {

SearchConfig fornecedorSearch()
{
    SearchConfig c;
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
    : TFrmPesq(fornecedorSearch(), parent)
{
}

} // namespace registers

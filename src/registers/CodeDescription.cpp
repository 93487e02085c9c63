// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CodeDescription.h"

namespace registers {

forms::RegisterConfig codeDescriptionRegister(const CodeDescriptionTexts &texts, db::ClientDataSet &record,
                                       db::DataSource &source, std::function<forms::TFrmPesq *(QWidget *)> search)
{
    const QString lower = texts.table.toLower();
    forms::RegisterConfig c;
    c.name = texts.name;
    c.caption = texts.caption;
    c.record = &record;
    c.source = &source;
    c.key = {{QStringLiteral("Codigo"), QStringLiteral("CODIGO"), QStringLiteral("Codigo"), 0}};
    c.newKeySql = texts.newKeySql;
    c.listSql = QStringLiteral("select *\r\nfrom ") + texts.table + QStringLiteral("\r\norder by CODIGO");
    c.edits = {{QStringLiteral("Código"), QStringLiteral("edtCodigo"), QStringLiteral("CODIGO"), true},
               {QStringLiteral("Descrição"), QStringLiteral("edtdescricao"), QStringLiteral("DESCRICAO"), false}};
    c.deleteQuestion = texts.deleteQuestion;
    const QString title = QStringLiteral("Relação de ") + texts.reportSubject + QStringLiteral(" por ordem de ");
    c.orders = {{QStringLiteral("Impressão em Ordem de Código"), QStringLiteral("ImpressoemOrdemdeCdigo1"),
                 QStringLiteral("select * from ") + lower + QStringLiteral(" order by codigo"),
                 title + QStringLiteral("Código")},
                {QStringLiteral("Impressão em Ordem de Descrição"), QStringLiteral("ImpressoemOrdemdeDescrio1"),
                 QStringLiteral("select * from ") + lower + QStringLiteral(" order by descricao"),
                 title + QStringLiteral("Descrição")}};
    c.reportColumns.columns = {{QStringLiteral("Código"), QStringLiteral("CODIGO"), 13.5, 16.0},
                               {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 31.0, 120.0}};
    c.createSearch = std::move(search);
    return c;
}

forms::SearchConfig codeDescriptionSearch(const CodeDescriptionSearchTexts &texts, std::function<forms::DataEntryWindow *(QWidget *)> cad)
{
    forms::SearchConfig c;
    c.name = texts.name;
    c.caption = texts.caption;
    // no mask; choosing one empties the text box and gives it the focus
    for (const QString &caption : {QStringLiteral("Código"), texts.startingWith, QStringLiteral("Descrição contendo")})
        c.criteria.append({caption, QString(), false, true});
    c.grid = {{QStringLiteral("CODIGO"), QStringLiteral("Código")}, {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}};
    c.statement = [table = texts.table, tail = texts.orderTail](int criterion, const QString &text) {
        return forms::codeDescriptionStatement(table, criterion, text, tail);
    };
    c.createRegister = std::move(cad);
    return c;
}

} // namespace registers

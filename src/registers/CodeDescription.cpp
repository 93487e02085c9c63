// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CodeDescription.h"

using namespace Qt::StringLiterals;

namespace registers {

// Builds the shared register and search settings for tables keyed by an integer CODIGO with a
// DESCRICAO, so each such register or search is one call with its texts, dataset and form factory.
// codeDescriptionRegister fills a RegisterConfig with the key, the listing, two edits, two printed
// orders and the report columns. codeDescriptionSearch fills a SearchConfig with three criteria
// and a statement built by forms::codeDescriptionStatement. The two are tied to each other only
// through the factories each one receives.
forms::RegisterConfig codeDescriptionRegister(const CodeDescriptionTexts &texts, db::ClientDataSet &record,
                                              db::DataSource &source,
                                              std::function<forms::TFrmPesq *(QWidget *)> search)
{
    // The listing uses the table name as given, and the printed orders use its lower-cased form.
    const QString lower = texts.table.toLower();
    forms::RegisterConfig c;
    c.name = texts.name;
    c.caption = texts.caption;
    c.record = &record;
    c.source = &source;
    c.key = {{u"Codigo"_s, u"CODIGO"_s, u"Codigo"_s, 0}};
    // The query that yields the next code is taken from the texts as is.
    c.newKeySql = texts.newKeySql;
    c.listSql = u"select *\r\nfrom "_s + texts.table + u"\r\norder by CODIGO"_s;
    c.edits = {{u"Código"_s, u"edtCodigo"_s, u"CODIGO"_s, true},
               {u"Descrição"_s, u"edtdescricao"_s, u"DESCRICAO"_s, false}};
    c.deleteQuestion = texts.deleteQuestion;
    const QString title = u"Relação de "_s + texts.reportSubject + u" por ordem de "_s;
    c.orders = {{u"Impressão em Ordem de Código"_s, u"ImpressoemOrdemdeCdigo1"_s,
                 u"select * from "_s + lower + u" order by codigo"_s, title + u"Código"_s},
                {u"Impressão em Ordem de Descrição"_s, u"ImpressoemOrdemdeDescrio1"_s,
                 u"select * from "_s + lower + u" order by descricao"_s, title + u"Descrição"_s}};
    c.reportColumns.columns = {{u"Código"_s, u"CODIGO"_s, 13.5, 16.0}, {u"Descrição"_s, u"DESCRICAO"_s, 31.0, 120.0}};
    c.createSearch = std::move(search);
    return c;
}

forms::SearchConfig codeDescriptionSearch(const CodeDescriptionSearchTexts &texts,
                                          std::function<forms::DataEntryWindow *(QWidget *)> cad)
{
    forms::SearchConfig c;
    c.name = texts.name;
    c.caption = texts.caption;
    // no mask; choosing one empties the text box and gives it the focus
    for (const QString &caption : {u"Código"_s, texts.startingWith, u"Descrição contendo"_s})
        c.criteria.append({caption, QString(), false, true});
    c.grid = {{u"CODIGO"_s, u"Código"_s}, {u"DESCRICAO"_s, u"Descrição"_s}};
    // table and orderTail are copied into the lambda, because texts is a reference that does not
    // outlive this call.
    c.statement = [table = texts.table, tail = texts.orderTail](int criterion, const QString &text) {
        return forms::codeDescriptionStatement(table, criterion, text, tail);
    };
    c.createRegister = std::move(cad);
    return c;
}

} // namespace registers

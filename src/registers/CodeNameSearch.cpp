// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CodeNameSearch.h"

#include "funcoes.h"
#include "widgets/RadioGroup.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace registers {

// Builds the search settings for code/name tables and the search window that pads the code.
// codeNameSearch turns a CodeNameSearchTexts into three criteria, a two-column grid and a
// statement lambda. TFrmPesqCodeName adds the left padding of the code when its text box is left
// under the code criterion.
forms::SearchConfig codeNameSearch(const CodeNameSearchTexts &texts,
                                   std::function<forms::DataEntryWindow *(QWidget *)> cad)
{
    forms::SearchConfig c;
    c.name = texts.name;
    c.caption = texts.caption;
    // The code mask has one "#" for each digit of codeLength, for example "###" for three.
    c.criteria = {{u"Código"_s, QString(texts.codeLength, u'#'), false, true},
                  {u"Nome começando com"_s, QString(), false, true},
                  {u"Nome contendo"_s, QString(), false, true}};
    c.grid = {{texts.codeColumn.toUpper(), u"Código"_s}, {texts.nameColumn.toUpper(), texts.nameTitle}};
    c.navigation = texts.navigation;
    // texts is captured by copy, so the statement keeps working after the caller's texts are gone.
    c.statement = [texts](int criterion, const QString &text) {
        const QString select = u"select "_s + texts.codeColumn + u", "_s + texts.nameColumn + u" from "_s + texts.table;
        forms::SearchStatement s;
        switch (criterion) {
        case 0: {
            const QString code = text.trimmed();
            // An empty code lists every row ordered by code, with no parameter.
            if (code.isEmpty()) {
                s.sql = select + u" order by "_s + texts.codeColumn;
                break;
            }
            s.sql =
                select + u"  where "_s + texts.codeColumn + u" like cast(:CODIGO as varchar(255))"_s + texts.codeOrder;
            // The code is matched as a prefix: "004" becomes "004%". An empty codeOrder leaves
            // this search unordered.
            s.params = {{u"CODIGO"_s, code + u"%"_s}};
            break;
        }
        case 1:
        case 2:
            s.sql = select + u"  where (Upper("_s + texts.nameColumn + u") like cast(:TEXTO as varchar(255))) "_s
                + texts.nameOrder;
            // Starting with gives "ABC%" and containing gives "%ABC%", both compared against the
            // upper-cased name column.
            s.params = {{u"TEXTO"_s, (criterion == 2 ? u"%"_s : QString()) + text + u"%"_s}};
            break;
        default:
            s.refusal = u"Escolha uma opção de pesquisa."_s;
            break;
        }
        return s;
    };
    c.createRegister = std::move(cad);
    return c;
}

TFrmPesqCodeName::TFrmPesqCodeName(forms::SearchConfig config, int codeLength, QWidget *parent)
    : forms::TFrmPesq(std::move(config), parent)
    , m_codeLength(codeLength)
{ }

void TFrmPesqCodeName::MaskEdit1Exit()
{
    if (RadioGroup1->itemIndex() != 0)
        return;
    MaskEdit1->setText(pad(MaskEdit1->text().trimmed(), m_codeLength, u'0', u'-'));
}

} // namespace registers

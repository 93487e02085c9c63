// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CodeNameSearch.h"

#include "funcoes.h"
#include "widgets/RadioGroup.h"

#include <QLineEdit>

namespace registers {

forms::SearchConfig codeNameSearch(const CodeNameSearchTexts &texts, std::function<forms::DataEntryWindow *(QWidget *)> cad)
{
    forms::SearchConfig c;
    c.name = texts.name;
    c.caption = texts.caption;
    c.criteria = {{QStringLiteral("Código"), QString(texts.codeLength, u'#'), false, true},
                  {QStringLiteral("Nome começando com"), QString(), false, true},
                  {QStringLiteral("Nome contendo"), QString(), false, true}};
    c.grid = {{texts.codeColumn.toUpper(), QStringLiteral("Código")}, {texts.nameColumn.toUpper(), texts.nameTitle}};
    c.navigation = texts.navigation;
    c.statement = [texts](int criterion, const QString &text) {
        const QString select =
            QStringLiteral("select ") + texts.codeColumn + QStringLiteral(", ") + texts.nameColumn + QStringLiteral(" from ") + texts.table;
        forms::SearchStatement s;
        switch (criterion) {
        case 0: {
            const QString code = text.trimmed();
            if (code.isEmpty()) {
                s.sql = select + QStringLiteral(" order by ") + texts.codeColumn;
                break;
            }
            s.sql = select + QStringLiteral("  where ") + texts.codeColumn + QStringLiteral(" like cast(:CODIGO as varchar(255))") + texts.codeOrder;
            s.params = {{QStringLiteral("CODIGO"), code + QStringLiteral("%")}};
            break;
        }
        case 1:
        case 2:
            s.sql = select + QStringLiteral("  where (Upper(") + texts.nameColumn + QStringLiteral(") like cast(:TEXTO as varchar(255))) ") + texts.nameOrder;
            s.params = {{QStringLiteral("TEXTO"),
                         (criterion == 2 ? QStringLiteral("%") : QString()) + text + QStringLiteral("%")}};
            break;
        default:
            s.refusal = QStringLiteral("Escolha uma opção de pesquisa.");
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
{
}

void TFrmPesqCodeName::MaskEdit1Exit()
{
    if (RadioGroup1->itemIndex() != 0)
        return;
    MaskEdit1->setText(pad(MaskEdit1->text().trimmed(), m_codeLength, u'0', u'-'));
}

} // namespace registers

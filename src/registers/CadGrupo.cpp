// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CadGrupo.h"

#include "PesqGrupo.h"
#include "Tdm.h"
#include "funcoes.h"

using namespace Qt::StringLiterals;

namespace registers {

namespace {

// The asset-group register: key NATUR in CADPATG, a code and a description edit, and two print
// orders whose titles are one prefix with the order name added.
forms::RegisterConfig groupConfig()
{
    forms::RegisterConfig c;
    c.name = u"FrmCadGrupo"_s;
    c.caption = u"Cadastro de Grupos de Bens"_s;
    c.record = &dm->cdsCadPatg;
    c.source = &dm->dtsCadpatg;
    c.key = {{u"NATUR"_s, u"NATUR"_s, u"Natur"_s, QString()}};
    c.newKeySql = u"select max(natur) as Ultimo from cadpatg"_s;
    c.listSql = u"select *\r\nfrom CADPATG\r\norder by NATUR"_s;
    c.edits = {{u"Código"_s, u"edtCodigo"_s, u"NATUR"_s, true}, {u"Descrição"_s, u"edtdescricao"_s, u"NOGRU"_s, false}};
    c.deleteQuestion = u"Deseja excluir Grupo de Bem ?"_s;
    c.excluirShowsCadastro = true;
    const QString title = u"Relação de Grupos de Bens por ordem de "_s;
    // "title + Código" gives the report title "Relação de Grupos de Bens por ordem de Código".
    c.orders = {{u"Impressão em Ordem de Código"_s, u"ImpressoemOrdemdeCdigo1"_s,
                 u"select * from cadpatg order by natur"_s, title + u"Código"_s},
                {u"Impressão em Ordem de Descrição"_s, u"ImpressoemOrdemdeDescrio1"_s,
                 u"select * from cadpatg order by nogru"_s, title + u"Descrição"_s}};
    c.reportColumns.columns = {{u"Código"_s, u"NATUR"_s, 13.5, 16.0}, {u"Descrição"_s, u"NOGRU"_s, 31.0, 150.0}};
    c.createSearch = [](QWidget *p) { return new TFrmPesqGrupo(p); };
    return c;
}

} // namespace

TFrmCadGrupo::TFrmCadGrupo(QWidget *parent)
    : forms::TFrmCad(groupConfig(), parent)
{
    buildUi();
}

// Gives the new record the next code after the greatest one, padded to three digits; the header
// gives "007" becoming "008" as its rule.
void TFrmCadGrupo::assignNewKey()
{
    // the greatest code as text: the numerically greatest while every code
    // has three digits; one that is not a number stops the OK before any write
    const QVariant last = dm->Conexao.scalar(config().newKeySql);
    // A null max, as from an empty table, gives "001".
    const QString natur =
        last.isNull() ? u"001"_s : zeroPad(QString::number(zeroPad(last.toString(), 3).toLongLong() + 1), 3);
    // Written into the record being included, so the save carries the new code.
    record().setValue(u"NATUR"_s, natur);
}

} // namespace registers

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CadGrupo.h"

#include "PesqGrupo.h"
#include "Tdm.h"
#include "funcoes.h"

namespace registers {

namespace {

forms::RegisterConfig groupConfig()
{
    forms::RegisterConfig c;
    c.name = QStringLiteral("FrmCadGrupo");
    c.caption = QStringLiteral("Cadastro de Grupos de Bens");
    c.record = &dm->cdsCadPatg;
    c.source = &dm->dtsCadpatg;
    c.key = {{QStringLiteral("NATUR"), QStringLiteral("NATUR"), QStringLiteral("Natur"), QString()}};
    c.newKeySql = QStringLiteral("select max(natur) as Ultimo from cadpatg");
    c.listSql = QStringLiteral("select *\r\nfrom CADPATG\r\norder by NATUR");
    c.edits = {{QStringLiteral("Código"), QStringLiteral("edtCodigo"), QStringLiteral("NATUR"), true},
               {QStringLiteral("Descrição"), QStringLiteral("edtdescricao"), QStringLiteral("NOGRU"), false}};
    c.deleteQuestion = QStringLiteral("Deseja excluir Grupo de Bem ?");
    c.excluirShowsCadastro = true;
    const QString title = QStringLiteral("Relação de Grupos de Bens por ordem de ");
    c.orders = {{QStringLiteral("Impressão em Ordem de Código"), QStringLiteral("ImpressoemOrdemdeCdigo1"),
                 QStringLiteral("select * from cadpatg order by natur"), title + QStringLiteral("Código")},
                {QStringLiteral("Impressão em Ordem de Descrição"), QStringLiteral("ImpressoemOrdemdeDescrio1"),
                 QStringLiteral("select * from cadpatg order by nogru"), title + QStringLiteral("Descrição")}};
    c.reportColumns.columns = {{QStringLiteral("Código"), QStringLiteral("NATUR"), 13.5, 16.0},
                               {QStringLiteral("Descrição"), QStringLiteral("NOGRU"), 31.0, 150.0}};
    c.createSearch = [](QWidget *p) { return new TFrmPesqGrupo(p); };
    return c;
}

} // namespace

TFrmCadGrupo::TFrmCadGrupo(QWidget *parent)
    : forms::TFrmCad(groupConfig(), parent)
{
    buildUi();
}

void TFrmCadGrupo::assignNewKey()
{
    // the greatest code as text: the numerically greatest while every code
    // has three digits; one that is not a number stops the OK before any write
    const QVariant last = dm->Conexao.scalar(config().newKeySql);
    const QString natur = last.isNull() ? QStringLiteral("001")
                                        : zeroPad(QString::number(zeroPad(last.toString(), 3).toLongLong() + 1), 3);
    record().setValue(QStringLiteral("NATUR"), natur);
}

} // namespace registers

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PesqGrupo.h"

#include "CadGrupo.h"

namespace registers {

namespace {

CodeNameSearchTexts texts()
{
    CodeNameSearchTexts t;
    t.name = QStringLiteral("FrmPesqGrupo");
    t.caption = QStringLiteral(" Pesquisa Grupos de Bens");
    t.table = QStringLiteral("cadpatg");
    t.codeColumn = QStringLiteral("natur");
    t.nameColumn = QStringLiteral("nogru");
    t.nameTitle = QStringLiteral("Nome do Grupo");
    t.codeLength = 3;
    t.nameOrder = QStringLiteral(" order by nogru");
    t.navigation = {QStringLiteral("BitBtn5"), QStringLiteral("BitBtn6"), QStringLiteral("BitBtn7"), QStringLiteral("BitBtn8")};
    return t;
}

} // namespace

TFrmPesqGrupo::TFrmPesqGrupo(QWidget *parent)
    : TFrmPesqCodeName(codeNameSearch(texts(), [](QWidget *p) { return new TFrmCadGrupo(p); }), 3, parent)
{
}

} // namespace registers

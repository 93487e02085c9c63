// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "FrmCad.h"
#include "FrmPesq.h"

/// The registers of tables keyed by an integer CODIGO with a DESCRICAO of 30
/// characters (asset types, write-off types, asset situations): they differ
/// only in their table, texts and data module dataset.
namespace registers {

using namespace Qt::StringLiterals;

struct CodeDescriptionTexts
{
    QString table;          ///< "CADTIP"
    QString name;           ///< "FrmCadTipoBem"
    QString caption;        ///< "Cadastro de Tipos de Bens"
    QString newKeySql;      ///< "select max(codigo) as Ultimo from cadtip\r\n"
    QString deleteQuestion; ///< "Deseja excluir Tipo de Bem ?"
    QString reportSubject;  ///< "Tipos de Bens", as in "Relação de Tipos de Bens por ordem de Código"
};

forms::RegisterConfig codeDescriptionRegister(const CodeDescriptionTexts &texts, db::ClientDataSet &record,
                                              db::DataSource &source,
                                              std::function<forms::TFrmPesq *(QWidget *)> search);

struct CodeDescriptionSearchTexts
{
    QString table;        ///< "cadtip"
    QString name;         ///< "FrmPesqTipBem"
    QString caption;      ///< " Pesquisa Tipos de Bens"
    QString startingWith; ///< "Descrição começando com"
    QString orderTail = u" order by descricao"_s;
};

forms::SearchConfig codeDescriptionSearch(const CodeDescriptionSearchTexts &texts,
                                          std::function<forms::DataEntryWindow *(QWidget *)> cad);

} // namespace registers

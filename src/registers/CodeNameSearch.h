// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "FrmPesq.h"

/// The searches of tables keyed by a zero-padded text code with a name (asset
/// groups, units): the code searched as a prefix, padded with zeros when the
/// text box is left, and the name starting with or containing the text.
namespace registers {

using namespace Qt::StringLiterals;

struct CodeNameSearchTexts
{
    QString name;       ///< "FrmPesqGrupo"
    QString caption;    ///< " Pesquisa Grupos de Bens"
    QString table;      ///< "cadpatg"
    QString codeColumn; ///< "natur"
    QString nameColumn; ///< "nogru"
    QString nameTitle;  ///< grid title of the name: "Nome do Grupo"
    int codeLength = 3; ///< digits of the code: its mask and padding
    QString codeOrder;  ///< ends the code search (" order by codlo"), may be empty
    QString nameOrder;  ///< ends the name searches (" order by nogru")
    std::array<QString, 4> navigation{u"BitBtn10"_s, u"BitBtn9"_s, u"BitBtn7"_s, u"BitBtn8"_s};
};

forms::SearchConfig codeNameSearch(const CodeNameSearchTexts &texts,
                                   std::function<forms::DataEntryWindow *(QWidget *)> cad);

/// A code/name search: leaving the text box with the criterion "Código" pads
/// the text on the left with "0" to the code's length (also when empty). The
/// Enter key searches without leaving it, so "4" then finds every code that
/// starts with 4, while a click on "&Pesquisar" searches "004".
class TFrmPesqCodeName : public forms::TFrmPesq
{
    Q_OBJECT
public:
    TFrmPesqCodeName(forms::SearchConfig config, int codeLength, QWidget *parent = nullptr);

protected:
    void MaskEdit1Exit() override;

private:
    int m_codeLength;
};

} // namespace registers

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "CodeNameSearch.h"

namespace registers {

/// The search of the units (table CADPATD); result columns CODLO, NOUNI. A
/// click on a column title sorts the list by that column.
class TFrmPesqUnidade : public TFrmPesqCodeName
{
    Q_OBJECT
public:
    explicit TFrmPesqUnidade(QWidget *parent = nullptr);

    /// Sorts the result list by grid column @p column and moves to its first row.
    void DBGrid1TitleClick(int column);
};

} // namespace registers

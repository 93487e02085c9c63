// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "CodeNameSearch.h"

namespace registers {

/// The search of the asset groups (table CADPATG); result columns NATUR, NOGRU.
class TFrmPesqGrupo : public TFrmPesqCodeName
{
    Q_OBJECT
public:
    explicit TFrmPesqGrupo(QWidget *parent = nullptr);
};

} // namespace registers

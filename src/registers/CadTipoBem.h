// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "FrmCad.h"

namespace registers {

/// The register of the asset types (table CADTIP).
class TFrmCadTipoBem : public forms::TFrmCad
{
    Q_OBJECT
public:
    explicit TFrmCadTipoBem(QWidget *parent = nullptr);
};

} // namespace registers

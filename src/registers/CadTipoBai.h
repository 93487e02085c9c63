// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "FrmCad.h"

namespace registers {

/// The register of the write-off types (table CADBAI).
class TFrmCadTipoBai : public forms::TFrmCad
{
    Q_OBJECT
public:
    explicit TFrmCadTipoBai(QWidget *parent = nullptr);
};

} // namespace registers

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "FrmPesq.h"

namespace registers {

/// The search of the asset types.
class TFrmPesqTipBem : public forms::TFrmPesq
{
    Q_OBJECT
public:
    explicit TFrmPesqTipBem(QWidget *parent = nullptr);
};

} // namespace registers

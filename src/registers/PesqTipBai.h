// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "FrmPesq.h"

namespace registers {

/// The search of the write-off types.
class TFrmPesqTipBai : public forms::TFrmPesq
{
    Q_OBJECT
public:
    explicit TFrmPesqTipBai(QWidget *parent = nullptr);
};

} // namespace registers

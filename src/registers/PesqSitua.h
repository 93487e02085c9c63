// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "FrmPesq.h"

namespace registers {

/// The search of the asset situations.
class TFrmPesqSitua : public forms::TFrmPesq
{
    Q_OBJECT
public:
    explicit TFrmPesqSitua(QWidget *parent = nullptr);
};

} // namespace registers

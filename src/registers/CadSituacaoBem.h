// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "FrmCad.h"

namespace registers {

/// The register of the asset situations (table CADSIT).
class TFrmCadSituacaoBem : public forms::TFrmCad
{
    Q_OBJECT
public:
    explicit TFrmCadSituacaoBem(QWidget *parent = nullptr);
};

} // namespace registers

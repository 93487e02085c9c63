// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "FrmCad.h"

namespace registers {

/// The register of the asset groups (table CADPATG): three-digit codes given
/// on OK, "001" for the first group, then the greatest code plus one.
class TFrmCadGrupo : public forms::TFrmCad
{
    Q_OBJECT
public:
    explicit TFrmCadGrupo(QWidget *parent = nullptr);

protected:
    void assignNewKey() override;
};

} // namespace registers

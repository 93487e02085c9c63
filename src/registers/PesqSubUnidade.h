// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "FrmPesq.h"

namespace registers {

/// The search of the sub-units (table CADPATS with the unit's name); result
/// columns UNIDADE, SUBUNIDADE, NOME and NOUNI, always ordered by the name.
///
/// The code is typed as unit-subunit ("000012-001"); an empty part matches
/// every value. The window's Tag says who opened it (set with
/// setCaller() before showing):
///  - 0: nothing preset (the sub-unit register, requisitions);
///  - 1, 2: movement form, asset record: the form's unit is searched at once
///    and the name searches are restricted to it;
///  - 3: asset list report: unit and sector, padded and joined, searched at once;
///  - 4, 5, 6: responsibility term, transfer report: their text searched at once.
class TFrmPesqSubUnidade : public forms::TFrmPesq
{
    Q_OBJECT
public:
    explicit TFrmPesqSubUnidade(QWidget *parent = nullptr);

    /// The opening window's Tag and its fields: @p unit (the unit field, or
    /// the text of tags 4 to 6) and, for tag 3, @p sector.
    void setCaller(int tag, const QString &unit, const QString &sector = {});

    /// The text the window searches first (tags 1 to 6).
    QString presetText() const;

protected:
    void showEvent(QShowEvent *event) override;
    void MaskEdit1Exit() override;

private:
    forms::SearchStatement statement(int criterion, const QString &text) const;

    QString m_unit;
    QString m_sector;
    bool m_presetDone = false;
};

} // namespace registers

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "FrmPesq.h"

#include <memory>

namespace widgets {
class RadioGroup;
}

namespace movements {

/// The kinds of movement a search may be restricted to (RadioGroup2).
enum Kind { All, Transfers, WriteOffs, Revaluations };

/// The movement search's statement for criterion @p criterion ("Código do
/// Bem", "Descrição Començando", "Descrição Contendo", "Data do Movimento"),
/// kind @p kind and the text as shown (group in characters 1 to 3, plate in
/// 5 to 10 for the asset code). Only movements whose asset still exists are
/// listed, by date, then number.
forms::SearchStatement movementSearchStatement(int criterion, int kind, const QString &text);

/// The movement search: finds a row of MOVBEM by asset, description or date,
/// optionally of one kind. The caller reads NUMERO (the movement form) or
/// NATUR and BEM of the chosen row. It has no "&Novo".
class TFrmPesqMovto : public forms::TFrmPesq
{
    Q_OBJECT
public:
    explicit TFrmPesqMovto(QWidget *parent = nullptr);

    widgets::RadioGroup *kindGroup() const { return RadioGroup2; }
    /// Orders the fetched rows by grid column @p column and moves to the first.
    void DBGrid1TitleClick(int column);

protected:
    void MaskEdit1Exit() override;

private:
    TFrmPesqMovto(std::shared_ptr<int> kind, QWidget *parent);
    std::shared_ptr<int> m_kind;
    widgets::RadioGroup *RadioGroup2 = nullptr;
};

} // namespace movements

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "DataEntryWindow.h"

class QComboBox;
class QLineEdit;

namespace inventory {

/// "Etiquetas de Plaqueta": the assets in use chosen by group, unit, sector,
/// account and a plate range, the sheet and the first free position of a
/// partly used sheet; Imprimir writes the labels to a PDF file chosen by the
/// clerk. Alterar Layout opens the designer on the label's design (the
/// "etiquetas" layout file); Restaurar Layout Padrão deletes it. A modal
/// window of the Relatórios menu.
class TFrmEtiquetas : public forms::DataEntryWindow
{
    Q_OBJECT
public:
    explicit TFrmEtiquetas(QWidget *parent = nullptr);
    void BtnImprimirClick();
    void BtnLayoutClick();
    void BtnRestaurarClick();

private:
    QLineEdit *EditGrupo = nullptr;
    QLineEdit *EditUnidade = nullptr;
    QLineEdit *EditSetor = nullptr;
    QLineEdit *EditConta = nullptr;
    QLineEdit *EditDe = nullptr;
    QLineEdit *EditAte = nullptr;
    QComboBox *cbFolha = nullptr;
    QLineEdit *EditInicio = nullptr;
};

} // namespace inventory

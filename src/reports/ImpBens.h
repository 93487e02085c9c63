// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "FichaCadastral.h"
#include "report/Layout.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;

/// "Impressão de Ficha Cadastral": prints the registration card of every
/// asset in a group range and a plate range, on plain paper (one asset per
/// page) or on 10 x 13 record cards; its "Layout" menu designs and restores
/// both layouts.
class TFrmImpBens : public QDialog
{
    Q_OBJECT
public:
    /// Opens with @p natur and @p chapa in both ends of the range (the asset
    /// form's current asset), or empty.
    explicit TFrmImpBens(QWidget *parent = nullptr, const QString &natur = {}, const QString &chapa = {});
    ~TFrmImpBens() override;

    FichaCadastral::Paper paper() const;
    /// The layouts this screen prints with when no file replaces them.
    const report::Layout &plainLayout() const { return m_plain; }
    const report::Layout &cardLayout() const { return m_card; }

    void btnOKClick();
    void AlterarBrancoClick();
    void AlterarFichaClick();
    void RestaurarBrancoClick();
    void RestaurarFichaClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    /// Leaving a group (3) or plate (6) field rewrites it as a zero-padded number.
    void fieldExit(QLineEdit *edit, int digits);
    void restoreLayout(bool plain);

    QComboBox *ComboBox1;
    QLineEdit *Edit1, *chapa1, *Edit2, *chapa2;
    QPushButton *btnLayout, *btnOK, *btnCancelar;
    QMenu *PopupMenu1;
    FichaCadastral m_ficha;
    report::Layout m_plain, m_card;
    bool m_exiting = false;
};

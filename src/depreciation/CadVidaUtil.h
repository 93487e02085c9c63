// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "DataEntryWindow.h"
#include "UsefulLife.h"

#include <QAbstractTableModel>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace widgets {
class StripedGrid;
}

namespace depreciation {

/// The table's rows as the grids show them: per account (code, title,
/// months, residual, not depreciated) or per asset (group/plate, months,
/// residual, not depreciated).
class LifeModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setAccounts(QList<AccountLife> rows);
    void setAssets(QList<AssetLife> rows);
    const QList<AccountLife> &accounts() const { return m_accounts; }
    const QList<AssetLife> &assets() const { return m_assets; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool m_perAsset = false;
    QList<AccountLife> m_accounts;
    QList<AssetLife> m_assets;
};

/// "Tabela de Vida Útil": the useful life and residual value per asset
/// account, or "not depreciated", and the exceptions per asset. Gravar writes
/// the row typed (inserting or replacing it), Excluir removes it; a click on
/// a grid row brings it into the edits. A task window framed in the main window.
class TFrmCadVidaUtil : public forms::DataEntryWindow
{
    Q_OBJECT
public:
    explicit TFrmCadVidaUtil(QWidget *parent = nullptr);

    void btnGravarClick();
    void btnExcluirClick();
    void btnGravarBemClick();
    void btnExcluirBemClick();
    void SpeedButton1Click(); ///< the chart-of-accounts search

    void FormShow() override;

private:
    void buildUi();
    void refresh();
    void tell(const Refused &refusal);
    void done(const QString &text);

    QLineEdit *EditBalco = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QLineEdit *EditMeses = nullptr;
    QLineEdit *EditResidual = nullptr;
    QCheckBox *CheckNaoDeprecia = nullptr;
    QPushButton *btnGravar = nullptr;
    QPushButton *btnExcluir = nullptr;
    widgets::StripedGrid *gridContas = nullptr;
    QLineEdit *EditGrupo = nullptr;
    QLineEdit *EditChapa = nullptr;
    QLineEdit *EditMesesBem = nullptr;
    QLineEdit *EditResidualBem = nullptr;
    QCheckBox *CheckNaoDepreciaBem = nullptr;
    QPushButton *btnGravarBem = nullptr;
    QPushButton *btnExcluirBem = nullptr;
    widgets::StripedGrid *gridBens = nullptr;
    LifeModel m_accounts;
    LifeModel m_assets;
};

} // namespace depreciation

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "DataEntryWindow.h"
#include "MonthlyRun.h"
#include "RollForward.h"

#include <QAbstractTableModel>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace widgets {
class StripedGrid;
}

namespace depreciation {

/// The months run so far, as the window's grid shows them.
class RunsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRuns(QList<RunInfo> runs);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<RunInfo> m_runs;
};

/// "Depreciação Mensal": runs a competence month (with the wait window's
/// progress and Cancelar), undoes the latest, lists the months run and the
/// assets left out; prints and exports the roll-forward of a period (per
/// account or per asset) and the depreciation rows; shows an asset's book
/// value. A task window framed in the main window.
class TFrmDepreciar : public forms::DataEntryWindow
{
    Q_OBJECT
public:
    explicit TFrmDepreciar(QWidget *parent = nullptr);

    void btnProcessarClick();       ///< "&Processar"
    void btnDesfazerClick();        ///< "&Desfazer Última"
    void btnImprimirClick();        ///< "&Imprimir" the roll-forward
    void btnExportarClick();        ///< "E&xportar" the roll-forward
    void btnExportarDetalheClick(); ///< "Exportar &Depreciação": the rows of the period
    void btnValorClick();           ///< the asset's book value

    void FormShow() override;

private:
    void buildUi();
    void refreshRuns();
    void tell(const Refused &refusal);
    /// The period typed, checked; nothing after a refusal (already shown).
    std::optional<std::pair<Month, Month>> period();

    QLineEdit *EditCompetencia = nullptr;
    QPushButton *btnProcessar = nullptr;
    QPushButton *btnDesfazer = nullptr;
    widgets::StripedGrid *gridExecucoes = nullptr;
    QPlainTextEdit *memoNaoDepreciados = nullptr;
    QLineEdit *EditDe = nullptr;
    QLineEdit *EditAte = nullptr;
    QRadioButton *rbConta = nullptr;
    QRadioButton *rbBem = nullptr;
    QPushButton *btnImprimir = nullptr;
    QPushButton *btnExportar = nullptr;
    QPushButton *btnExportarDetalhe = nullptr;
    QLineEdit *EditGrupo = nullptr;
    QLineEdit *EditChapa = nullptr;
    QPushButton *btnValor = nullptr;
    QLineEdit *edBruto = nullptr;
    QLineEdit *edAcumulada = nullptr;
    QLineEdit *edLiquido = nullptr;
    RunsModel m_runs;
};

} // namespace depreciation

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "DataEntryWindow.h"
#include "Revaluation.h"

#include <QAbstractTableModel>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace widgets {
class StripedGrid;
}

namespace revaluation {

/// The list of a Processar as the grid shows it: 13 columns, money with
/// "#,0.00;-#,0.00", dates as dd/mm/yyyy.
class RevaluationModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    /// Shows @p rows (nullptr: nothing); they must outlive the model's use.
    void setRows(const QList<Row> *rows);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const QList<Row> *m_rows = nullptr;
};

/// "Lançar Reavaliação Geral do Patrimônio": the parameters and filters,
/// Processar (the list and its totals), Salvar Lançamentos (the post, with
/// the wait window's progress and Cancelar) and Imprimir. A task window
/// framed in the main window.
class TFrmDepreciacao : public forms::DataEntryWindow
{
    Q_OBJECT
public:
    explicit TFrmDepreciacao(QWidget *parent = nullptr);
    ~TFrmDepreciacao() override;

    void Button1Click(); ///< "&Processar"
    void BitBtn1Click(); ///< "&Salvar Lançamentos"
    void BitBtn2Click(); ///< "Imprimir"

    /// The list of the last Processar, while it is open.
    const std::optional<Selection> &selection() const { return m_selection; }

private:
    void buildUi();
    QLineEdit *maskedEdit(const QString &name, const QString &mask);
    QPushButton *searchButton(const QString &name, QLineEdit *target, std::function<std::optional<QString>()> search);
    /// The value of a masked edit (blanks as spaces, literals as its mask keeps them).
    static QString valueOf(const QLineEdit *edit);
    Sign sign() const;
    Filters filters() const;
    void showTotals(const Totals &totals);
    void closeList();
    /// Shows @p refusal in its box and moves the focus to its control.
    void tell(const Refused &refusal);
    /// The list is open, not empty, and was computed with the percentage now typed.
    const Selection &requireCurrentList();

    QLineEdit *edData = nullptr;
    QLineEdit *edDocumento = nullptr;
    QLineEdit *edPercentual = nullptr;
    QComboBox *d_c = nullptr;
    QPushButton *Button1 = nullptr;
    QLineEdit *edGrupo = nullptr;
    QLineEdit *edBalco = nullptr;
    QLineEdit *edTipo = nullptr;
    QLineEdit *edSituacao = nullptr;
    QLineEdit *edDataDe = nullptr;
    QLineEdit *edDataAte = nullptr;
    QLineEdit *edDescricao = nullptr;
    widgets::StripedGrid *grid = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QLineEdit *edAnterior = nullptr;
    QLineEdit *edDepreciacao = nullptr;
    QLineEdit *edAtual = nullptr;

    std::optional<Selection> m_selection;
    RevaluationModel m_model;
};

} // namespace revaluation

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "YearAdjust.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TdmLog;

namespace db {
class Connection;
}

namespace yearend {

class AssetRowsModel;

/// "Atualizar Cadastros do Exercicio Anterior": the same assets of the
/// current and the previous year side by side ("Abrir"), the comparison of
/// the clicked asset with its counterpart, the search for value differences,
/// and the updates of the current record or values from the previous year.
/// Modal; opens with empty lists.
class TFAtualizaAnt : public QDialog
{
    Q_OBJECT
public:
    /// @p log: where the updates are logged (nullptr: they are refused).
    TFAtualizaAnt(db::Connection &current, db::Connection &previous, TdmLog *log, QWidget *parent = nullptr);
    ~TFAtualizaAnt() override;

    void BitBtn1Click(); ///< Abrir
    void BitBtn2Click(); ///< Atu. Cadastro Atual
    void BitBtn3Click(); ///< Proc. Diferênça
    void BitBtn4Click(); ///< Atu. Valor

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    /// The comparison with @p grid's current row as the source.
    void compareFrom(QTableView *grid);
    void showPair(const AssetRow *current, const AssetRow *previous);
    void selectRow(QTableView *grid, qsizetype row);
    /// The pair both updates work on, or nothing (and the refusal shown).
    const AssetRow *previousOfPair();
    /// After an update: the refresh question, and on Yes "Abrir" again and the comparison of @p key.
    void refreshAfterUpdate(const QString &key);
    void refuse(const AppError &e);

    db::Connection &m_current;
    db::Connection &m_previous;
    TdmLog *m_log;
    QList<AssetRow> m_currentRows, m_previousRows;
    QHash<QString, qsizetype> m_currentIndex, m_previousIndex;
    qsizetype m_pairCurrent = -1, m_pairPrevious = -1;

    AssetRowsModel *m_currentModel = nullptr;
    AssetRowsModel *m_previousModel = nullptr;
    QLineEdit *EvDateEdit1 = nullptr;
    QLineEdit *EvDateEdit2 = nullptr;
    QLineEdit *MaskEdit1 = nullptr;
    QLabel *Panel1 = nullptr;
    QLabel *Panel6 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QTableView *DBGrid2 = nullptr;
    QLabel *pStatus = nullptr;
    QLabel *pValor = nullptr;
    QLabel *pAguarde = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;
    /// Detail boxes: [0] current year, [1] previous year; fields in the order
    /// CODLO, UNIORIG, DESDO, SUBORIG, CODLO_ATUAL, UNIATU, DESDO_ATUAL, SUBATU, VATO1, VATO3, VATO2.
    QList<QLineEdit *> m_detail[2];
};

} // namespace yearend

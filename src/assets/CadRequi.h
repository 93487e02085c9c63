// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "DataEntryWindow.h"

#include <memory>

class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;

namespace db {
class ClientDataSet;
class DataSource;
} // namespace db

namespace assets {

class EditableRows;

/// "Cadastro das Requisições de Compra": the purchase module's pending items
/// with an asset account; the clerk gives each a group, a unit and a
/// sub-unit, and "Confirmar Cadastro" registers the filled ones as assets
/// with consecutive plates (the registration core), the window's bar showing
/// the progress. Modal, maximised.
class TFrmCadRequi : public forms::DataEntryWindow
{
    Q_OBJECT
public:
    explicit TFrmCadRequi(QWidget *parent = nullptr);
    ~TFrmCadRequi() override;

    void FormShow() override;
    void SpeedButton1Click(); ///< F1: the group search
    void SpeedButton2Click(); ///< F2: the sub-unit search
    void BitBtn1Click();      ///< Confirmar Cadastro
    void BitBtn2Click();      ///< Cancelar; during a run, its stop
    /// The row check before the current row's edit is kept; false (after its
    /// message) leaves the row in edit.
    bool Query1BeforePost();

    db::ClientDataSet &list() { return *Query1; }
    QTableView *grid() const { return DBGrid1; }

private:
    void keyPressEvent(QKeyEvent *event) override;
    bool setCell(int row, const QString &field, const QString &value);
    void reopen();

    std::unique_ptr<db::ClientDataSet> Query1;
    std::unique_ptr<db::DataSource> m_source;
    EditableRows *m_model = nullptr;
    QTableView *DBGrid1 = nullptr;
    QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    bool m_running = false;
    bool m_stopAsked = false;
};

} // namespace assets

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "DataEntryWindow.h"

#include <memory>

class QMenu;
class QPushButton;

namespace db {
class DataSource;
}
namespace widgets {
class StripedGrid;
}

namespace assets {

class EditableRows;
namespace gridtce {
class TceRows;
}

/// "Manutenção dos Cadastros de Patrimônios por Gride": every asset whose
/// account is in the body's chart, with its audit-court code typed, picked
/// from that chart or replicated down the assets of the same account. Each
/// change is written with its audit entry as soon as it is made. Modal.
class TfrmGridPat : public forms::DataEntryWindow
{
    Q_OBJECT
public:
    explicit TfrmGridPat(QWidget *parent = nullptr);
    ~TfrmGridPat() override;

    void FormShow() override;
    void DBGrid1TitleClick(int column);
    void DBGrid1EditButtonClick();
    void InserirCdigo1Click();
    void ReplicarCdigo1Click();

    widgets::StripedGrid *grid() const { return DBGrid1; }
    gridtce::TceRows *rows() const { return m_rows.get(); }

private:
    /// A code typed or picked for row @p row: checked, then written.
    bool setCode(int row, const QString &code);

    std::unique_ptr<gridtce::TceRows> m_rows;
    std::unique_ptr<db::DataSource> m_source;
    widgets::StripedGrid *DBGrid1 = nullptr;
    EditableRows *m_model = nullptr;
    QMenu *popMenu = nullptr;
    QPushButton *btncancel = nullptr;
};

} // namespace assets

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QColor>
#include <QTableView>
#include <functional>

namespace widgets {

class DataSetModel;

/// The read-only grid of search and list pages: whole rows selected, no cell
/// editing, rows striped in the system's two colours with black text, the
/// selected row in its own colour. Over a DataSetModel the grid and the
/// dataset share the current row: choosing a row moves the dataset, moving
/// the dataset selects the row.
class StripedGrid : public QTableView
{
    Q_OBJECT
public:
    explicit StripedGrid(QWidget *parent = nullptr);

    /// Rows 1, 3, 5… (the first row is row 1).
    static QColor oddRowColor() { return QColor(239, 239, 230); }
    static QColor evenRowColor() { return QColor(247, 247, 239); }
    static QColor selectedRowColor() { return QColor(247, 222, 156); }

    void setModel(QAbstractItemModel *model) override;

    /// A colour of its own for some rows (invalid: the stripes); the selected
    /// row keeps the selected colour.
    void setRowColor(std::function<QColor(int row)> hook) { m_rowColor = std::move(hook); }
    /// The background row @p row (0-based) is painted on.
    QColor rowBackground(int row, bool selected) const;

signals:
    /// Enter or Return pressed on a row.
    void enterPressed();
    /// Enter or Return pressed, or a row double-clicked: the row is chosen.
    void chosen();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void followDataSet(int row);
    void moveDataSet(const QModelIndex &current);

    DataSetModel *m_dataModel = nullptr;
    bool m_syncing = false;
    std::function<QColor(int row)> m_rowColor;
};

} // namespace widgets

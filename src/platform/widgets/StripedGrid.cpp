// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "StripedGrid.h"

#include "DataSetModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace widgets {

namespace {

/// Paints each cell's background itself, so the stripes and the selected
/// row's colour do not depend on the style.
class StripeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A cell that has the focus is painted as selected too.
        const bool selected = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        const auto *grid = qobject_cast<const StripedGrid *>(parent());
        // A delegate whose parent is not a StripedGrid paints every cell in oddRowColor().
        const QColor back = grid ? grid->rowBackground(index.row(), selected) : StripedGrid::oddRowColor();
        painter->fillRect(option.rect, back);
        QStyleOptionViewItem opt = option;
        // Selection, focus and hover states are removed so the style draws no highlight over the
        // filled background, and text is black on every background.
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
        opt.palette.setColor(QPalette::Text, Qt::black);
        opt.palette.setColor(QPalette::HighlightedText, Qt::black);
        opt.backgroundBrush = Qt::NoBrush;
        QStyledItemDelegate::paint(painter, opt, index);
    }
};

} // namespace

StripedGrid::StripedGrid(QWidget *parent)
    : QTableView(parent)
{
    setItemDelegate(new StripeDelegate(this));
    // A read-only grid whose selection is always a single whole row.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid instead of moving between cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setAlternatingRowColors(false);
    verticalHeader()->hide();
    QPalette p = palette();
    // The area past the last row takes oddRowColor(), the colour of row 0.
    p.setColor(QPalette::Base, oddRowColor());
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // A double click on an empty area gives an invalid index and emits nothing.
        if (index.isValid())
            emit chosen();
    });
}

QColor StripedGrid::rowBackground(int row, bool selected) const
{
    // Selected rows come first, then the row colour callback when it returns a valid colour, then
    // the stripes: rows 0, 2 and 4 get oddRowColor() and rows 1, 3 and 5 get evenRowColor().
    if (selected)
        return selectedRowColor();
    if (m_rowColor) {
        const QColor own = m_rowColor(row);
        if (own.isValid())
            return own;
    }
    return row % 2 == 0 ? oddRowColor() : evenRowColor();
}

void StripedGrid::setModel(QAbstractItemModel *model)
{
    // Signals from the previous data model stop reaching this grid.
    if (m_dataModel)
        disconnect(m_dataModel, nullptr, this, nullptr);
    QTableView::setModel(model);
    m_dataModel = qobject_cast<DataSetModel *>(model);
    // Any other model is shown without following a dataset.
    if (!m_dataModel)
        return;
    connect(m_dataModel, &DataSetModel::currentRowChanged, this, &StripedGrid::followDataSet);
    // selectionModel() is only asked for after QTableView::setModel(), which gives the grid a new
    // one.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &StripedGrid::moveDataSet);
    // An already open dataset has its current row shown at once.
    if (db::ClientDataSet *ds = m_dataModel->dataSet(); ds && ds->isActive())
        followDataSet(ds->recNo());
}

void StripedGrid::followDataSet(int row)
{
    // m_syncing breaks the loop in which setting the current index reaches moveDataSet(), and
    // moving the dataset comes back here through currentRowChanged.
    if (m_syncing)
        return;
    m_syncing = true;
    if (row >= 0 && row < model()->rowCount()) {
        // The current column is kept, so moving rows does not jump back to column 0.
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        selectionModel()->setCurrentIndex(model()->index(row, column),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(model()->index(row, column));
    } else {
        // Row -1, or a row not yet in the model, leaves no row selected.
        selectionModel()->clear();
    }
    m_syncing = false;
}

void StripedGrid::moveDataSet(const QModelIndex &current)
{
    db::ClientDataSet *ds = m_dataModel ? m_dataModel->dataSet() : nullptr;
    // The dataset is not moved while it is editing, and a row it is already on is not moved to
    // again.
    if (m_syncing || !current.isValid() || !ds || !ds->isActive() || ds->isEditing() || ds->recNo() == current.row())
        return;
    m_syncing = true;
    ds->moveTo(current.row());
    m_syncing = false;
}

void StripedGrid::keyPressEvent(QKeyEvent *event)
{
    // Enter emits enterPressed and then chosen, and is consumed so QTableView never handles it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterPressed();
        emit chosen();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace widgets

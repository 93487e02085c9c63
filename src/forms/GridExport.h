// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "report/Spreadsheet.h"
#include "widgets/DataSetModel.h"

class QWidget;

namespace db {
class ClientDataSet;
}

namespace forms {

/// Every row of @p ds (the rest fetched now) as a spreadsheet of @p columns
/// (every field when empty), each typed after its field: money (a display
/// format with decimals, or a currency field), other numbers, dates, text.
report::Sheet sheetOf(db::ClientDataSet &ds, const QList<widgets::DataSetModel::Column> &columns, const QString &name);

/// "Exportar": asks where (.xlsx or .csv) and writes @p sheet there, telling
/// the user the outcome through the dialog service.
void exportSheet(QWidget *parent, const report::Sheet &sheet, const QString &suggestedName);

} // namespace forms

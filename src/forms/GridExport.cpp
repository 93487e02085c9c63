// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "GridExport.h"

#include "db/ClientDataSet.h"
#include "dialogs/DialogService.h"
#include "text/Decimal.h"

using namespace Qt::StringLiterals;

namespace forms {

namespace {

// Picks the spreadsheet kind from the field type. A float or decimal is Money when the field is a
// currency one or its display format contains "0.00", so "#,##0.00" gives Money and "0.0" gives
// Number. Any type not listed, text included, falls to Text.
report::Sheet::Kind kindOf(const db::Field &f)
{
    using K = report::Sheet::Kind;
    switch (f.type) {
    case db::FieldType::Integer:
        return K::Integer;
    case db::FieldType::Float:
    case db::FieldType::Decimal:
        return f.currency || f.displayFormat.contains(u"0.00"_s) ? K::Money : K::Number;
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        return K::Date;
    default:
        return K::Text;
    }
}

} // namespace

report::Sheet sheetOf(db::ClientDataSet &ds, const QList<widgets::DataSetModel::Column> &columns, const QString &name)
{
    report::Sheet sheet;
    sheet.name = name;
    // An inactive dataset gives a sheet that has only its name, with no columns and no rows.
    if (!ds.isActive())
        return sheet;
    // Fetching first lets the row loop below, which stops at recordCount, reach every row.
    ds.fetchAll();
    // Kept parallel to sheet.columns: spreadsheet column c of each row reads dataset field
    // indices[c].
    QList<int> indices;
    const auto add = [&](const db::Field &f, const QString &title) {
        const report::Sheet::Kind kind = kindOf(f);
        const QString caption = !title.isEmpty() ? title : (f.displayLabel.isEmpty() ? f.name : f.displayLabel);
        // Text columns are 0.8 wide per character of field size, bounded to 8..50. For example,
        // size 40 gives 32, size 5 gives 4 raised to 8, and size 100 gives 80 cut to 50. Every
        // other kind is 14 wide.
        sheet.columns.append({caption, kind, kind == report::Sheet::Kind::Text ? qBound(8.0, f.size * 0.8, 50.0) : 14});
        indices.append(f.index);
    };
    // With no grid columns, every field is exported in dataset order. Otherwise a grid column
    // whose field the dataset lacks is skipped, so the sheet can have fewer columns than the grid.
    if (columns.isEmpty())
        for (const db::Field &f : ds.fields())
            add(f, {});
    else
        for (const widgets::DataSetModel::Column &c : columns)
            if (const db::Field *f = ds.findField(c.field))
                add(*f, c.title);
    for (int row = 0; row < ds.recordCount(); ++row) {
        QVariantList values;
        for (qsizetype c = 0; c < indices.size(); ++c) {
            const QVariant v = ds.value(row, indices[c]);
            const report::Sheet::Kind kind = sheet.columns[c].kind;
            // Non-null numeric cells become Decimal, and a value Decimal::fromVariant cannot
            // convert becomes a null cell. Nulls and other kinds are copied as they are.
            if ((kind == report::Sheet::Kind::Money || kind == report::Sheet::Kind::Number) && !v.isNull())
                values.append(Decimal::fromVariant(v) ? QVariant::fromValue(*Decimal::fromVariant(v)) : QVariant());
            else
                values.append(v);
        }
        sheet.rows.append(values);
    }
    return sheet;
}

void exportSheet(QWidget *parent, const report::Sheet &sheet, const QString &suggestedName)
{
    const QString file = dialogs::DialogService::instance().saveFileName(
        parent, u"Exportar"_s, suggestedName,
        u"Planilha do Excel (*.xlsx);;CSV separado por ponto e vírgula (*.csv)"_s);
    // An empty name means the save dialog was cancelled: nothing is written and nothing is shown.
    if (file.isEmpty())
        return;
    QString why;
    // On failure the writer's reason is shown as an error and the success message is skipped.
    if (!report::exportSheet(sheet, file, &why)) {
        dialogs::error(why, parent);
        return;
    }
    dialogs::message(u"Exportado: %1"_s.arg(file), u"OK"_s, dialogs::Icon::Information, QMessageBox::Ok,
                     QMessageBox::NoButton, parent);
}

} // namespace forms

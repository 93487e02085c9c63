// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Query;
}

namespace report {

/// A table to hand to a spreadsheet: typed columns and rows of values.
///
/// Values: text as QString; whole numbers as int or qlonglong; other numbers
/// and money as a Decimal (or a double); dates as QDate or QDateTime; a null QVariant is an
/// empty cell.
struct Sheet
{
    enum class Kind { Text, Integer, Number, Money, Date };
    struct Column
    {
        QString title;
        Kind kind = Kind::Text;
        double width = 12; ///< characters
    };
    QString name; ///< the worksheet's name (at most 31 characters)
    QList<Column> columns;
    QList<QVariantList> rows;
};

/// Every row of the executed query @p q as a sheet named @p name, each
/// column typed after the engine's: whole numbers, floating-point values as
/// money (the register keeps its amounts so), exact decimals as numbers,
/// dates, text; binary columns are left out.
Sheet sheetOf(db::Query &q, const QString &name);

/// Writes @p sheet as an Excel workbook: a bold header row, frozen below
/// the header, column widths, number cells for numbers and money (format
/// "#,##0.00"), date cells ("dd/mm/yyyy"). False with @p error on failure.
bool writeXlsx(const Sheet &sheet, const QString &path, QString *error);

/// Writes @p sheet as CSV the way Brazilian spreadsheets read it: UTF-8 with
/// a byte-order mark, ";" between fields, CR LF line ends, decimal comma
/// without thousands separators, dates dd/mm/yyyy, fields quoted when they
/// hold ";", quotes or line breaks.
bool writeCsv(const Sheet &sheet, const QString &path, QString *error);

/// Exports @p sheet into @p target, a workbook when its name ends in
/// ".xlsx", CSV when in ".csv", through OutputFile: the target is checked
/// first and replaced only by a complete file. False with @p error otherwise.
bool exportSheet(const Sheet &sheet, const QString &target, QString *error);
/// Why @p target cannot receive a spreadsheet; empty when it can.
QString sheetRefusal(const QString &target);

} // namespace report

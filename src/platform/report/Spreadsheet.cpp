// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Spreadsheet.h"

#include "OutputFile.h"
#include "db/Query.h"
#include "text/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// Writes the message only when the caller passed a place for it. It always returns false, so
// callers can return its result directly.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// A Decimal is taken as it is. Any other value goes through Decimal::fromVariant, and when that
// gives no value the caller leaves the cell empty.
std::optional<Decimal> money(const QVariant &v)
{
    if (v.typeId() == qMetaTypeId<Decimal>())
        return v.value<Decimal>();
    return Decimal::fromVariant(v);
}

QDate dateOf(const QVariant &v)
{
    // A QDateTime keeps only its date. A value that converts to no date gives an invalid QDate,
    // which both writers skip.
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

/// Text a field keeps whole in CSV.
QString csvField(const QString &text)
{
    // Quoting happens only when the text holds the separator, a quote or a line break. Quotes
    // inside are doubled, so a"b;c becomes "a""b;c".
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

QString csvText(const Sheet::Column &c, const QVariant &v)
{
    // Null and invalid values become empty fields whatever the column's kind.
    if (v.isNull() || !v.isValid())
        return {};
    switch (c.kind) {
    case Sheet::Kind::Money:
        if (const std::optional<Decimal> d = money(v))
            return d->toString(Decimal::Convention::Program, 2, false);
        return {};
    case Sheet::Kind::Number:
        if (const std::optional<Decimal> d = money(v))
            return d->normalized().toString(Decimal::Convention::Program, -1, false);
        return {};
    case Sheet::Kind::Integer:
        // A value that does not convert to a number prints as 0.
        return QString::number(v.toLongLong());
    case Sheet::Kind::Date: {
        const QDate d = dateOf(v);
        return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
    }
    case Sheet::Kind::Text:
        // Only Text (and nothing else) reaches csvField below. The other kinds are formatted above
        // without quoting.
        break;
    }
    return csvField(v.toString());
}

std::optional<OutputFile::Kind> kindOf(const QString &target)
{
    // The suffix is taken after the last dot and lower-cased, so "Relatorio.XLSX" is accepted and
    // "a.tar.csv" counts as CSV.
    const QString suffix = QFileInfo(target).suffix().toLower();
    if (suffix == u"xlsx")
        return OutputFile::Kind::Xlsx;
    if (suffix == u"csv")
        return OutputFile::Kind::Csv;
    return std::nullopt;
}

} // namespace

Sheet sheetOf(db::Query &q, const QString &name)
{
    Sheet sheet;
    sheet.name = name;
    // Maps each sheet column to its query column, because binary columns are skipped and the two
    // numberings drift apart. For example, for query columns [id, photo (blob), name], shown
    // becomes [0, 2].
    QList<int> shown;
    for (int c = 0; c < q.columnCount(); ++c) {
        const db::ColumnInfo &info = q.column(c);
        Sheet::Kind kind = Sheet::Kind::Text;
        switch (info.kind) {
        case db::ColumnKind::Blob:
            continue;
        case db::ColumnKind::Integer:
            kind = Sheet::Kind::Integer;
            break;
        case db::ColumnKind::Float:
            kind = Sheet::Kind::Money;
            break;
        case db::ColumnKind::Decimal:
            kind = Sheet::Kind::Number;
            break;
        case db::ColumnKind::Date:
        case db::ColumnKind::DateTime:
            kind = Sheet::Kind::Date;
            break;
        default:
            break;
        }
        // Text widths are 0.8 of the declared length, bounded to 8–50. For example, a length of 40
        // gives 32, 100 gives 50 and 0 gives 8. Every other kind is 14 wide.
        sheet.columns.append({info.name, kind, kind == Sheet::Kind::Text ? qBound(8.0, info.length * 0.8, 50.0) : 14});
        shown.append(c);
    }
    // Reads from wherever the query's cursor stands and consumes the rows, so it must be given a
    // freshly executed query.
    while (q.next()) {
        QVariantList row;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const Sheet::Kind kind = sheet.columns[i].kind;
            if (kind == Sheet::Kind::Money || kind == Sheet::Kind::Number) {
                // Money and Number are read through q.decimal() rather than value(), and a missing
                // decimal becomes a null cell.
                const std::optional<Decimal> d = q.decimal(shown[i]);
                row.append(d ? QVariant::fromValue(*d) : QVariant());
            } else {
                row.append(q.value(shown[i]));
            }
        }
        sheet.rows.append(row);
    }
    return sheet;
}

QString sheetRefusal(const QString &target)
{
    const std::optional<OutputFile::Kind> kind = kindOf(target);
    // The suffix is checked before anything else, so an unknown type is refused before OutputFile
    // is consulted about the path.
    if (!kind)
        return u"O nome de %1 deve terminar em .xlsx ou .csv."_s.arg(QDir::toNativeSeparators(target));
    return OutputFile::refusal(QFileInfo(target).absoluteFilePath(), *kind);
}

bool exportSheet(const Sheet &sheet, const QString &target, QString *error)
{
    const QString why = sheetRefusal(target);
    if (!why.isEmpty())
        return fail(error, why);
    // kindOf has a value here: sheetRefusal returns empty only after kindOf succeeded for this
    // same target.
    const OutputFile::Kind kind = *kindOf(target);
    OutputFile output(target, kind);
    if (!output.open(error))
        return false;
    // Both writers write to OutputFile's temporary path. commit() is reached only when the writing
    // succeeded, because of the && below.
    const bool written = kind == OutputFile::Kind::Xlsx ? writeXlsx(sheet, output.temporaryPath(), error)
                                                        : writeCsv(sheet, output.temporaryPath(), error);
    return written && output.commit(error);
}

bool writeXlsx(const Sheet &sheet, const QString &path, QString *error)
{
    // libxlsxwriter takes an 8-bit file name, so the path is encoded the way the local file system
    // expects.
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(file.constData());
    if (!book)
        return fail(error, u"Não foi possível gravar %1"_s.arg(QDir::toNativeSeparators(path)));
    // An empty sheet name becomes "Planilha", and a longer name is cut to its first 31 UTF-16
    // units.
    const QByteArray name = (sheet.name.isEmpty() ? u"Planilha"_s : sheet.name.left(31)).toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(book, name.constData());
    // The three formats are created once and shared by every cell that uses them.
    lxw_format *header = workbook_add_format(book);
    format_set_bold(header);
    format_set_bottom(header, LXW_BORDER_THIN);
    lxw_format *moneyFormat = workbook_add_format(book);
    format_set_num_format(moneyFormat, "#,##0.00");
    lxw_format *dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd/mm/yyyy");

    for (int c = 0; c < sheet.columns.size(); ++c) {
        const Sheet::Column &col = sheet.columns[c];
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), col.width, nullptr);
        worksheet_write_string(ws, 0, lxw_col_t(c), col.title.toUtf8().constData(), header);
    }
    // Freezes the split under row 0, so the header row stays in view while scrolling.
    worksheet_freeze_panes(ws, 1, 0);
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const QVariantList &row = sheet.rows[r];
        // Data row r goes to worksheet row r + 1, below the header in row 0.
        const lxw_row_t at = lxw_row_t(r + 1);
        // Stopping at the shorter of the two lengths leaves the missing cells of a short row empty
        // and drops any values beyond the columns.
        for (int c = 0; c < sheet.columns.size() && c < row.size(); ++c) {
            const QVariant &v = row[c];
            if (v.isNull() || !v.isValid())
                continue;
            const lxw_col_t col = lxw_col_t(c);
            switch (sheet.columns[c].kind) {
            case Sheet::Kind::Money:
            case Sheet::Kind::Number:
                // Both kinds are written as doubles, but only Money gets the "#,##0.00" format. A
                // value that does not convert leaves the cell empty.
                if (const std::optional<Decimal> d = money(v))
                    worksheet_write_number(ws, at, col, d->toDouble(),
                                           sheet.columns[c].kind == Sheet::Kind::Money ? moneyFormat : nullptr);
                break;
            case Sheet::Kind::Integer:
                worksheet_write_number(ws, at, col, double(v.toLongLong()), nullptr);
                break;
            case Sheet::Kind::Date: {
                const QDate d = dateOf(v);
                if (d.isValid()) {
                    // The time part is zero, and the date format shows only the date.
                    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(ws, at, col, &dt, dateFormat);
                }
                break;
            }
            case Sheet::Kind::Text:
                worksheet_write_string(ws, at, col, v.toString().toUtf8().constData(), nullptr);
                break;
            }
        }
    }
    // The file is written only when the workbook is closed, so errors from every earlier call
    // surface here.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR)
        return fail(error,
                    u"Não foi possível gravar %1: %2"_s.arg(QDir::toNativeSeparators(path),
                                                            QString::fromUtf8(lxw_strerror(result))));
    return true;
}

bool writeCsv(const Sheet &sheet, const QString &path, QString *error)
{
    // QSaveFile replaces the file at path only on commit(), so a failed write leaves no partial
    // file there.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return fail(error, u"Não foi possível gravar %1: %2"_s.arg(QDir::toNativeSeparators(path), f.errorString()));
    // Starts with U+FEFF, which toUtf8() turns into the UTF-8 byte-order mark.
    QString text = QString(QChar(0xFEFF));
    QStringList fields;
    for (const Sheet::Column &c : sheet.columns)
        fields.append(csvField(c.title));
    text += fields.join(u';') + u"\r\n"_s;
    for (const QVariantList &row : sheet.rows) {
        fields.clear();
        for (int c = 0; c < sheet.columns.size(); ++c)
            fields.append(c < row.size() ? csvText(sheet.columns[c], row[c]) : QString());
        text += fields.join(u';') + u"\r\n"_s;
    }
    // The whole text is built in memory and written at once. Any write error shows up through
    // commit().
    f.write(text.toUtf8());
    if (!f.commit())
        return fail(error, u"Não foi possível gravar %1: %2"_s.arg(QDir::toNativeSeparators(path), f.errorString()));
    return true;
}

} // namespace report

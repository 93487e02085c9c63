// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "report/Layout.h"
#include "report/PageList.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

class QWidget;

namespace report {
class RowSource;
}

namespace forms {

/// A column of a register's list report: heading and field, in millimetres
/// from the left margin.
struct ListColumn
{
    QString heading;
    QString field;
    double left = 0;
    double width = 20;
};

/// What differs between the list reports of the registers.
struct ListReportColumns
{
    QList<ListColumn> columns;
    QRectF logo{3.2, 2.9, 20.9, 17.2}; ///< mm: left, top, width, height
    double textLeft = 26.7;            ///< entity name and title
};

/// The values a list report prints besides its rows.
struct ListReportHeading
{
    QString title;   ///< tit2
    QString entity;  ///< lbPrefeitura: CLNT1 of CADCLI
    QByteArray logo; ///< LOGO of table LOGO (empty: none)
};

/// The register family's list report on Letter paper: header with the logo,
/// the entity's name, the title, "Página x de y" and the column headings
/// between two dotted rules; one detail line per row; a footer with a dotted
/// rule, the maker line and the date of printing. Printer font "Roman 20cpi".
report::Layout listReportLayout(const ListReportColumns &columns);

/// Lays the report out over @p rows.
report::PageList listReportPages(const ListReportColumns &columns, const ListReportHeading &heading,
                                 report::RowSource &rows);

/// The fixed text of the footer naming the software's maker.
QString makerLine();

/// Shows laid-out pages in the report preview (opened maximised, zoomed to
/// the page width), modally through the dialog service.
void previewPages(report::PageList pages, const QString &caption, QWidget *parent);

} // namespace forms

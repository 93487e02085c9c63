// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Layout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace report {

/// Layouts are measured and painted in layout units of 1/720 inch: fonts get
/// pixel sizes of ten per point, so line breaks and widths are the same on
/// the screen, in the PDF and on the printer.
constexpr double kLayoutDpi = 720.0;
inline double mmToUnits(double mm)
{
    return mm * kLayoutDpi / kMmPerInch;
}
inline double unitsToMm(double units)
{
    return units * kMmPerInch / kLayoutDpi;
}

/// The printer font names of the layouts ("Draft 10cpi", "Roman 20cpi") and
/// the installed families that print them: one table for the whole program.
namespace PrinterFonts {

struct Mapping
{
    QString family; ///< installed family chosen
    int stretch = QFont::Unstretched;
};

/// The installed family for a layout font name: a printer font through the
/// table (first installed candidate), an installed family as itself, anything
/// else the default sans-serif family.
Mapping resolve(const QString &layoutName);
/// Every printer font name of the table (the designer offers them).
QStringList printerFontNames();
/// The QFont for @p font in layout units (cached).
const QFont &qfont(const Font &font);
/// Metrics of qfont(@p font), in layout units (cached).
const QFontMetricsF &metrics(const Font &font);

} // namespace PrinterFonts

} // namespace report

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "AppError.h"
#include "report/Layout.h"

#include <QList>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

namespace db {
class Connection;
}

namespace reports {
struct AssetListCriteria;
}

/// Plate labels: one label per asset with the entity's name, the group/plate
/// in large type, a short description and the key encoded twice (Code 128 and
/// QR), drawn as vectors so that they print crisply at any resolution. The
/// encoded text is the key as a clerk types it at the counting ("001000123"),
/// so a scanned label and a typed key are the same input.
namespace inventory {

/// Where the labels of a sheet lie (millimetres).
struct SheetLayout
{
    QString name;
    double pageWidth = 210;
    double pageHeight = 297;
    int columns = 1;
    int rows = 1;
    double marginLeft = 0;
    double marginTop = 0;
    double labelWidth = 0;
    double labelHeight = 0;
    double gapX = 0; ///< between columns
    double gapY = 0; ///< between rows
    int perSheet() const { return columns * rows; }
    /// The label at @p position (0-based) of a sheet.
    QRectF labelRect(int position) const;
};

/// The names of the built-in layouts: "A4-3x10", "A4-2x7", "Carta-3x10",
/// "Carta-2x7" (adhesive sheets) and "rolo" (one label a page, for a roll).
QStringList sheetNames();
/// The layout @p name; its margins and gaps may be set in the program's
/// "etiquetas.ini", section [name], keys MargemEsquerda, MargemSuperior,
/// EspacoHorizontal, EspacoVertical (millimetres, "." or "," as separator).
/// AppError for an unknown name or a setting that is not a number.
SheetLayout sheetLayout(const QString &name, const QString &iniFile = {});

struct Label
{
    QString natur;
    QString chapa;
    QString discr;
    QString key() const { return natur + chapa; }
};

/// The assets the criteria of the asset list select (@p criteria), from
/// @p from to @p to (group/plate, both optional), in group and plate order.
QList<Label> labelsFor(db::Connection &main, const reports::AssetListCriteria &criteria, const QString &from = {},
                       const QString &to = {});

/// The label's design: a layout whose detail band is one label (its width
/// the page's printable width). Its fields are ENTIDADE, NATUR, CHAPA, CHAVE
/// (the typed key) and DISCR, or a template of them ("{NATUR}/{CHAPA}"); an
/// image whose field is CODIGO_BARRAS or QRCODE is the key's Code 128 or QR
/// code; labels, memos and lines draw as in any document. The user may change
/// it in the designer (the "etiquetas" layout file of the year's folder).
report::Layout builtInLabelDesign();
/// The design labels print with: the user's when saved, else the built-in
/// one; a damaged file is told (dialogs parented to @p parent) and passed over.
report::Layout labelDesignToPrint(QWidget *parent = nullptr);

/// Draws one label in @p rect (millimetres of @p painter's coordinates):
/// @p design scaled alike in both directions to fit the rectangle.
void drawLabel(QPainter &painter, const QRectF &rect, const Label &label, const QString &entity,
               const report::Layout &design);

/// Writes @p labels to the PDF file @p path on @p layout, the first one at
/// position @p start (1-based) of the first sheet (the earlier ones are left
/// blank: a partly used sheet), each drawn by @p design. Returns the pages
/// written.
int writeLabels(const QString &path, const QList<Label> &labels, const SheetLayout &layout, int start,
                const QString &entity, const report::Layout &design);

} // namespace inventory

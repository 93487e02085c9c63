// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Layout.h"

#include <QString>

class QPainter;
class QRectF;

namespace report {

/// Measuring and painting of text in layout units, shared by the engine (which
/// measures) and the outputs (which paint), so that both break lines alike.
namespace TextLayout {

/// Width of a one-line @p text, millimetres.
double advance(const QString &text, const Font &font);
/// The longest beginning of @p text that fits in @p widthMm.
QString fit(const QString &text, const Font &font, double widthMm);
/// Height in millimetres of @p text wrapped at @p widthMm (at least one line).
double memoHeight(const QString &text, const Font &font, double widthMm, Align align, bool rich);

/// Paints a one-line text in @p rectMm (painter in layout units).
void drawText(QPainter &p, const QRectF &rectMm, const QString &text, const Font &font, Align align);
/// Paints wrapped text in @p rectMm (painter in layout units); full
/// justification leaves each paragraph's last line flush left.
void drawMemo(QPainter &p, const QRectF &rectMm, const QString &text, const Font &font, Align align, bool rich);

} // namespace TextLayout

} // namespace report

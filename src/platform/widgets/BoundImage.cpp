// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "BoundImage.h"

#include "FieldText.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QPixmap>

namespace widgets {

// ---- BoundImage ------------------------------------------------------------

BoundImage::BoundImage(QWidget *parent)
    : QLabel(parent)
    , BoundControl(this)
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(1, 1); // the pixmap never forces the label to grow
}

void BoundImage::showImage(const QImage &image)
{
    // The unscaled image is kept, so each resize scales from full resolution instead of from an
    // already shrunk pixmap.
    m_image = image;
    if (image.isNull()) {
        QLabel::clear();
        return;
    }
    // The image is fitted inside the label keeping its shape; for example, a 400×200 image in a
    // 100×100 label shows as 100×50.
    setPixmap(QPixmap::fromImage(image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void BoundImage::refresh()
{
    const QVariant v = link().value();
    // The bytes are decoded with QImage::fromData; data that does not decode gives a null image
    // and shows blank.
    showImage(v.isNull() ? QImage() : QImage::fromData(v.toByteArray()));
}

void BoundImage::clearPicture()
{
    // Only the display is cleared; the field keeps its value.
    showImage(QImage());
}

bool BoundImage::setPicture(const QImage &image)
{
    // Nothing is written without an image or outside Edit and Insert.
    if (image.isNull() || !link().canWrite())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded in m_format. If encoding fails, nothing is written; if it succeeds,
    // refresh later decodes these bytes.
    if (!image.save(&buffer, m_format.constData()))
        return false;
    return link().write(bytes);
}

bool BoundImage::loadFromFile(const QString &path)
{
    // A file that cannot be read gives a null image, so setPicture returns false.
    const QImage image(path);
    return setPicture(image);
}

void BoundImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

void BoundImage::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // The image is rescaled to the new size only when one is shown.
    if (!m_image.isNull())
        showImage(m_image);
}

// ---- BoundLabel ------------------------------------------------------------

BoundLabel::BoundLabel(QWidget *parent)
    : QLabel(parent)
    , BoundControl(this)
{ }

void BoundLabel::refresh()
{
    const db::Field *f = link().field();
    // The value is formatted for its field; with no field the label is empty.
    setText(f ? displayText(*f, link().value()) : QString());
}

} // namespace widgets

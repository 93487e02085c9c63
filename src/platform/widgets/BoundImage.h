// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "BoundControl.h"

#include <QImage>
#include <QLabel>

namespace widgets {

/// A picture bound to a blob field, shown scaled to fit and keeping its
/// proportions. A picture put in while the dataset is in an edit is stored
/// in the field, encoded as the storage format (BMP unless set).
class BoundImage : public QLabel, public BoundControl
{
    Q_OBJECT
public:
    explicit BoundImage(QWidget *parent = nullptr);

    BoundKind boundKind() const override { return BoundKind::Image; }

    void setStorageFormat(const QByteArray &format) { m_format = format; }
    const QImage &image() const { return m_image; }
    /// Stores @p image in the field; false when the dataset is not in an edit.
    bool setPicture(const QImage &image);
    /// Reads a picture file and stores it; false when it cannot be read or
    /// stored.
    bool loadFromFile(const QString &path);
    /// Empties what is shown (the field keeps its value).
    void clearPicture();

    void refresh() override;

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showImage(const QImage &image);

    QImage m_image;
    QByteArray m_format = "BMP";
};

/// Shows a field's value as display-only text (the field's display format).
class BoundLabel : public QLabel, public BoundControl
{
    Q_OBJECT
public:
    explicit BoundLabel(QWidget *parent = nullptr);
    BoundKind boundKind() const override { return BoundKind::Text; }
    void refresh() override;
};

} // namespace widgets

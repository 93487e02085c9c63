// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QSizeF>

using namespace Qt::StringLiterals;

/// What a test can tell of a PDF file without a PDF reader: whether it is
/// whole, its page count and its page sizes (points).
struct PdfFacts
{
    bool valid = false;
    int pages = 0;
    QList<QSizeF> mediaBoxes;

    static PdfFacts read(const QString &path)
    {
        PdfFacts f;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return f;
        const QByteArray pdf = file.readAll();
        f.valid = pdf.startsWith("%PDF-1.") && pdf.trimmed().endsWith("%%EOF") && pdf.contains("/Type /Catalog");
        const QString text = QString::fromLatin1(pdf);
        static const QRegularExpression page(u"/Type\\s*/Page(?![a-zA-Z])"_s);
        f.pages = static_cast<int>(text.count(page));
        static const QRegularExpression box(u"/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]"_s);
        for (auto it = box.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            f.mediaBoxes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
        }
        return f;
    }
};

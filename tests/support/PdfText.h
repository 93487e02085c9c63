// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

// The text a PDF written by the report output shows, read back for tests:
// its content streams decompressed, each glyph of a "<hex> Tj" turned into
// its character through the ToUnicode map of the font selected with "Tf".
// Text runs are kept apart by a line break; blanks drawn as moves are lost,
// so tests compare texts without their blanks (see PdfText::squeezed).
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QString>

namespace PdfText {

/// @p s without blanks.
inline QString squeezed(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

/// The content of stream object @p body (decompressed when it is Flate).
inline QByteArray streamOf(const QByteArray &body)
{
    const qsizetype start = body.indexOf("stream");
    const qsizetype end = body.lastIndexOf("endstream");
    if (start < 0 || end < 0)
        return {};
    QByteArray data = body.mid(start + 6, end - start - 6);
    while (data.startsWith('\r') || data.startsWith('\n'))
        data.remove(0, 1);
    if (!body.left(start).contains("/FlateDecode"))
        return data;
    const quint32 guess = quint32(data.size()) * 8 + 1024;
    QByteArray sized(4, '\0');
    sized[0] = char(guess >> 24);
    sized[1] = char(guess >> 16);
    sized[2] = char(guess >> 8);
    sized[3] = char(guess);
    return qUncompress(sized + data);
}

/// Glyph → character of a ToUnicode map (bfchar and bfrange entries).
inline QHash<quint32, QString> cmap(const QByteArray &text)
{
    QHash<quint32, QString> map;
    const auto unicode = [](const QByteArray &hex) {
        QString s;
        for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
            s += QChar(char16_t(hex.mid(i, 4).toUInt(nullptr, 16)));
        return s;
    };
    static const QRegularExpression chars(QStringLiteral("beginbfchar(.*?)endbfchar"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression ranges(QStringLiteral("beginbfrange(.*?)endbfrange"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression pair(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    static const QRegularExpression triple(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    static const QRegularExpression listed(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*\\[([^\\]]*)\\]"));
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    const QString t = QString::fromLatin1(text);
    for (auto b = chars.globalMatch(t); b.hasNext();)
        for (auto m = pair.globalMatch(b.next().captured(1)); m.hasNext();) {
            const auto e = m.next();
            map.insert(e.captured(1).toUInt(nullptr, 16), unicode(e.captured(2).toLatin1()));
        }
    for (auto b = ranges.globalMatch(t); b.hasNext();) {
        QString block = b.next().captured(1);
        for (auto m = listed.globalMatch(block); m.hasNext();) { // <first> <last> [<u> <u> ...]
            const auto e = m.next();
            quint32 g = e.captured(1).toUInt(nullptr, 16);
            for (auto u = hex.globalMatch(e.captured(3)); u.hasNext();)
                map.insert(g++, unicode(u.next().captured(1).toLatin1()));
        }
        block.remove(listed);
        for (auto m = triple.globalMatch(block); m.hasNext();) {
            const auto e = m.next();
            const quint32 first = e.captured(1).toUInt(nullptr, 16), last = e.captured(2).toUInt(nullptr, 16);
            const quint32 code = e.captured(3).toUInt(nullptr, 16);
            for (quint32 g = first; g <= last; ++g)
                map.insert(g, QString(QChar(char16_t(code + g - first))));
        }
    }
    return map;
}

/// Every text run of the PDF file @p path, in the order drawn.
inline QString read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = f.readAll();
    QHash<int, QByteArray> objects;
    static const QRegularExpression object(QStringLiteral("(\\d+) 0 obj(.*?)endobj"),
                                           QRegularExpression::DotMatchesEverythingOption);
    QList<int> order;
    const QString latin = QString::fromLatin1(pdf);
    for (auto m = object.globalMatch(latin); m.hasNext();) {
        const auto o = m.next();
        objects.insert(o.captured(1).toInt(), pdf.mid(o.capturedStart(2), o.capturedLength(2)));
        order << o.captured(1).toInt();
    }
    // font resource name → its map ("/F7 7 0 R" and the font's "/ToUnicode 17 0 R")
    QHash<QByteArray, QHash<quint32, QString>> fonts;
    static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const auto m = toUnicode.match(QString::fromLatin1(it.value()));
        if (m.hasMatch())
            fonts.insert("F" + QByteArray::number(it.key()), cmap(streamOf(objects.value(m.captured(1).toInt()))));
    }
    static const QRegularExpression contents(QStringLiteral("/Contents (\\d+) 0 R"));
    static const QRegularExpression ops(QStringLiteral("/(F\\d+) [\\d.]+ Tf|<([0-9A-Fa-f]+)> Tj|\\bET\\b"));
    QString text;
    for (int n : order) {
        const auto page = contents.match(QString::fromLatin1(objects.value(n)));
        if (!page.hasMatch() || !objects.value(n).contains("/Type /Page"))
            continue;
        const QString stream = QString::fromLatin1(streamOf(objects.value(page.captured(1).toInt())));
        const QHash<quint32, QString> *font = nullptr;
        for (auto m = ops.globalMatch(stream); m.hasNext();) {
            const auto op = m.next();
            if (!op.captured(1).isEmpty()) {
                font = &fonts[op.captured(1).toLatin1()];
            } else if (!op.captured(2).isEmpty() && font) {
                const QString hex = op.captured(2);
                for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
                    text += font->value(hex.mid(i, 4).toUInt(nullptr, 16));
            } else {
                text += u'\n';
            }
        }
    }
    return text;
}

} // namespace PdfText

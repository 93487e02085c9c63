// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

// Report layouts checked against checked-in page lists: a text dump of the
// structured page list, one line per positioned item, compared with the
// file references/NAME.txt beside the test. With PATRIMONIO_UPDATE_REFERENCES=1
// in the environment the files are written from what the run prints instead
// (review the difference before committing it).
#include "report/PageList.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTest>

namespace pagelist {

using namespace Qt::StringLiterals;

inline QString mm(double v)
{
    return QString::number(v, 'f', 2);
}

inline QString fontText(const report::Font &f)
{
    QString s = f.name + u' ' + QString::number(f.size);
    if (f.bold)
        s += u" bold"_s;
    if (f.italic)
        s += u" italic"_s;
    if (f.underline)
        s += u" underline"_s;
    return s;
}

inline QString escaped(QString text)
{
    return text.replace(u'\\', u"\\\\"_s).replace(u'\r', u"\\r"_s).replace(u'\n', u"\\n"_s).replace(u'\t', u"\\t"_s);
}

/// The page list as text: a line "page P size WxH" per page, then one line per
/// item: page, kind, element, box (left top width height, mm), and for texts
/// the font, alignment and text. Items of the elements in @p masked show the
/// given placeholder instead of their text and box (today's date, ...).
inline QStringList lines(const report::PageList &pages, const QMap<QString, QString> &masked = {})
{
    static const char *const kinds[] = {"text", "memo", "line", "image"};
    static const char *const aligns[] = {"left", "center", "right", "justify"};
    QStringList out;
    for (size_t p = 0; p < pages.size(); ++p) {
        const report::Page &page = pages[p];
        const QString n = QString::number(p + 1);
        out << u"page "_s + n + u" size "_s + mm(page.size.width()) + u'x' + mm(page.size.height());
        for (const report::PageItem &i : page.items) {
            QString line = n + u'\t' + QString::fromLatin1(kinds[int(i.kind)]) + u'\t' + i.element + u'\t';
            if (masked.contains(i.element)) {
                out << line + masked.value(i.element);
                continue;
            }
            line +=
                mm(i.rect.left()) + u' ' + mm(i.rect.top()) + u' ' + mm(i.rect.width()) + u' ' + mm(i.rect.height());
            switch (i.kind) {
            case report::PageItem::Kind::Text:
            case report::PageItem::Kind::Memo:
                line += u'\t' + fontText(i.font) + u'\t' + QString::fromLatin1(aligns[int(i.align)])
                    + (i.rich ? u" rich"_s : QString()) + u'\t' + escaped(i.text);
                break;
            case report::PageItem::Kind::Line:
                line += u"\tweight "_s + QString::number(i.weight) + u" style "_s + QString::number(int(i.lineStyle));
                break;
            case report::PageItem::Kind::Image:
                line += u"\t"_s + QString::number(i.image.width()) + u'x' + QString::number(i.image.height())
                    + u" mode "_s + QString::number(int(i.imageMode));
                break;
            }
            out << line;
        }
    }
    return out;
}

/// Compares @p pages with references/NAME.txt of the test's folder (or writes
/// it when PATRIMONIO_UPDATE_REFERENCES=1). Fails the test at the first line
/// that differs.
inline void compare(const report::PageList &pages, const QString &name, const QMap<QString, QString> &masked = {})
{
    const QString path = QStringLiteral(PATRIMONIO_REFERENCES) + u'/' + name + u".txt"_s;
    const QStringList actual = lines(pages, masked);
    if (qgetenv("PATRIMONIO_UPDATE_REFERENCES") == "1") {
        QDir().mkpath(QStringLiteral(PATRIMONIO_REFERENCES));
        QFile f(path);
        QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
        f.write((actual.join(u'\n') + u'\n').toUtf8());
        qInfo("reference written: %s", qPrintable(path));
        return;
    }
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadOnly),
             qPrintable(u"no reference "_s + path + u" (PATRIMONIO_UPDATE_REFERENCES=1 writes it)"_s));
    QString text = QString::fromUtf8(f.readAll());
    if (text.endsWith(u'\n'))
        text.chop(1);
    const QStringList expected = text.split(u'\n');
    for (int i = 0; i < qMax(expected.size(), actual.size()); ++i) {
        const QString want = expected.value(i, u"<end>"_s);
        const QString got = actual.value(i, u"<end>"_s);
        QVERIFY2(want == got,
                 qPrintable(u"%1:%2\n   expected: %3\n   printed:  %4"_s.arg(path).arg(i + 1).arg(want, got)));
    }
}

/// Every text printed by element @p element, page after page.
inline QStringList texts(const report::PageList &pages, const QString &element)
{
    QStringList out;
    for (const report::Page &p : pages)
        for (const report::PageItem &i : p.items)
            if (i.element == element)
                out << i.text;
    return out;
}

} // namespace pagelist

/// Checks a page list against its reference file and leaves the test function on a difference.
#define COMPARE_PAGE_LIST(pages, name, ...)                                                                            \
    do {                                                                                                               \
        pagelist::compare(pages, name __VA_OPT__(, ) __VA_ARGS__);                                                     \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

// A small register for the listings: assets inserted straight into CADPAT
// with the values each test needs, and helpers to read a page list.
#include "db/Connection.h"
#include "dialogs/DialogService.h"
#include "report/PreviewWindow.h"
#include "PageListText.h"
#include "report/PageList.h"

#include <QStringList>
#include <functional>

using namespace Qt::StringLiterals;

struct FixtureAsset
{
    const char *natur;
    const char *chapa;
    const char *discr;
    double vato3;
    const char *balco = "331101";
    QVariant orig = {};
    const char *codlo = nullptr;
    const char *desdo = nullptr;
    const char *datae = "2026-02-15";
    const char *dtpag = nullptr;
    QVariant baixa = {};
    QVariant processo = {};
};

inline void insertAsset(db::Connection &c, const FixtureAsset &a)
{
    const auto text = [](const char *s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
    c.execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, VATO1, VATO3, BALCO, ORIG, CODLO, DESDO, CODLO_ATUAL, "
              "DESDO_ATUAL, DATAE, DTPAG, BAIXA, PROCESSO) VALUES (:N, :C, :D, :V, :V, :B, :O, :L, :S, :L, :S, "
              ":E, :P, :X, :PR)"_s,
              {{u"N"_s, text(a.natur)},
               {u"C"_s, text(a.chapa)},
               {u"D"_s, text(a.discr)},
               {u"V"_s, a.vato3},
               {u"B"_s, text(a.balco)},
               {u"O"_s, a.orig},
               {u"L"_s, text(a.codlo)},
               {u"S"_s, text(a.desdo)},
               {u"E"_s, text(a.datae)},
               {u"P"_s, text(a.dtpag)},
               {u"X"_s, a.baixa},
               {u"PR"_s, a.processo}});
}

/// Every text printed by element @p element, page after page.
inline QStringList printed(const report::PageList &pages, const QString &element)
{
    return pagelist::texts(pages, element);
}

/// The text element @p element printed last on the last page ("" when none).
inline QString lastOnLastPage(const report::PageList &pages, const QString &element)
{
    if (pages.empty())
        return {};
    QString found;
    for (const report::PageItem &i : pages.back().items)
        if (i.element == element)
            found = i.text;
    return found;
}

/// Runs @p print (a click that opens the preview) with the next modal window
/// answered by @p script; the preview's pages (none when no preview opened).
inline report::PageList previewOf(dialogs::ScriptedDialogs &script, const std::function<void()> &print)
{
    report::PageList got;
    script.onExec([&got](QDialog *d) {
        if (auto *preview = qobject_cast<report::PreviewWindow *>(d))
            got = preview->pages();
        return int(QDialog::Accepted);
    });
    print();
    return got;
}

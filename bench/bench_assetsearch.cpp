// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The asset search over a generated register of 200,000 assets: the
// description search with two words through the window (first screenful and
// every row) against the same statement run raw through the access layer,
// and the key lookup by group and plate, prepared once and run many times.
#include "PesqBem.h"
#include "Session.h"
#include "Tdm.h"
#include "TestEnv.h"
#include "db/Query.h"
#include "widgets/RadioGroup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kAssets = 200000;
constexpr int kRuns = 5;       ///< the searches: the best of several runs
constexpr int kLookups = 5000; ///< the key lookups
constexpr int kScreenful = 30; ///< rows a screen of the grid shows

double msSince(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

struct Times
{
    double first = 1e12;
    double all = 1e12;
    int rows = 0;
};
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Session::setArguments({u"ok"_qs, QString(), u"bench"_qs});
    TestEnv env(2026);
    QElapsedTimer made;
    made.start();
    env.createYear(2026, {true, kAssets});
    std::printf("register of %d assets made in %.1f s\n", kAssets, msSince(made) / 1000);
    Tdm data;
    data.start();

    const QString words = u"MESA MADEIRA"_qs;
    const registers::SearchStatement statement = assets::assetSearchStatement(3, words);

    // the same statement, raw: time to the first screenful and to every row
    Times raw;
    for (int run = 0; run < kRuns; ++run) {
        db::Query q(data.Conexao);
        QElapsedTimer t;
        t.start();
        q.prepare(statement.sql);
        q.bindAll(statement.params);
        q.execute();
        int rows = 0;
        while (rows < kScreenful && q.next())
            ++rows;
        raw.first = std::min(raw.first, msSince(t));
        while (q.next())
            ++rows;
        raw.all = std::min(raw.all, msSince(t));
        raw.rows = rows;
    }

    // through the window: search, the grid painted, then the last row
    Times window;
    for (int run = 0; run < kRuns; ++run) {
        assets::TFrmPesqBem search;
        search.show();
        QApplication::processEvents();
        auto *criteria = search.findChild<widgets::RadioGroup *>(u"RadioGroup1"_qs);
        criteria->setItemIndex(3);
        search.RadioGroup1Click();
        search.findChild<QLineEdit *>(u"MaskEdit1"_qs)->setText(words);
        QElapsedTimer t;
        t.start();
        search.BitBtn3Click();
        QApplication::processEvents(); // the grid shows its first screen
        window.first = std::min(window.first, msSince(t));
        search.findChild<QAbstractButton *>(u"BitBtn8"_qs)->click();
        QApplication::processEvents();
        window.all = std::min(window.all, msSince(t));
        window.rows = search.Query1().recordCount();
    }
    if (window.rows != raw.rows) {
        std::printf("the window listed %d rows, the raw statement %d\n", window.rows, raw.rows);
        return 1;
    }

    // the key lookup of the field checks: prepared once, run many times
    QList<std::pair<QString, QString>> keys;
    {
        db::Query q(data.Conexao, u"select natur, chapa from cadpat"_qs);
        q.execute();
        while (q.next())
            keys.append({q.value(0).toString(), q.value(1).toString()});
    }
    db::Query lookup(data.Conexao);
    lookup.prepare(u"select discr, codlo_atual, desdo_atual from cadpat where natur = :NATUR and chapa = :CHAPA"_qs);
    // each lookup in a transaction of its own (the access layer's default),
    // then every lookup inside one running transaction
    auto lookups = [&] {
        int found = 0;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kLookups; ++i) {
            const auto &[natur, chapa] = keys.at(static_cast<qsizetype>((i * 7919LL) % keys.size()));
            lookup.bind(u"NATUR"_qs, natur);
            lookup.bind(u"CHAPA"_qs, chapa);
            lookup.execute();
            if (lookup.next())
                ++found;
            lookup.close();
        }
        if (found != kLookups) {
            std::printf("key lookup found %d of %d assets\n", found, kLookups);
            std::exit(1);
        }
        return msSince(t) / kLookups;
    };
    const double perLookup = lookups();
    double perLookupInTransaction = 0;
    {
        db::TransactionGuard g(data.Conexao);
        perLookupInTransaction = lookups();
    }

    std::printf("\"Descrição contendo\" %s: %d of %d assets (best of %d runs)\n", qPrintable(words), raw.rows,
                kAssets, kRuns);
    std::printf("raw statement, first %d rows  %8.1f ms\n", kScreenful, raw.first);
    std::printf("window, first screenful       %8.1f ms  (%.2fx raw; aim under 1.2x)\n", window.first,
                window.first / raw.first);
    std::printf("raw statement, every row      %8.1f ms\n", raw.all);
    std::printf("window, every row (last)      %8.1f ms  (%.2fx raw; aim under 1.3x)\n", window.all,
                window.all / raw.all);
    std::printf("key lookup by group and plate %8.3f ms  (mean of %d, own transaction each; aim under 1 ms)\n",
                perLookup, kLookups);
    std::printf("  the same in one transaction %8.3f ms\n", perLookupInTransaction);
    return 0;
}

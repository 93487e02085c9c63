// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The write of one asset over its three databases (asset row with the plate
// lock taken, photo row, log entry), committed as three transactions one
// after the other and as one two-phase transaction; the two are interleaved
// round by round so that both meet the same cache and disk.
#include "Timing.h"
#include "Dados_Log.h"
#include "Schema.h"
#include "Session.h"
#include "TestEnv.h"
#include "db/MultiTransaction.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using bench::timed;

namespace {

// Each round times one save both ways, one right after the other, so 300 samples per way feed the
// mean and median below.
constexpr int kRounds = 300;

// Takes the vector by value, so sorting never reorders the caller's samples; with an even count it
// returns the upper middle element (300 samples give index 150). Needs a non-empty vector.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Plain sum over count; an empty vector would divide by zero.
double mean(const std::vector<double> &v)
{
    double s = 0;
    for (double x : v)
        s += x;
    return s / static_cast<double>(v.size());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Session::setArguments({u"ok"_s, QString(), u"bench"_s});
    TestEnv env(2026);
    env.createYear(2026, {true, 0});
    auto main = env.connect(2026);
    // The photo database gets its own connection with the year's parameters but its own file,
    // which is created before it is opened.
    db::Connection photos(u"Fotos"_s);
    photos.params() = env.params(2026);
    photos.params().database = env.folder() + u"ARQ2026/KEDO2026F.FDB"_s;
    Schema::createPhotoDatabase(photos.params());
    photos.open();
    TdmLog log;
    if (!log.prepare(QString(), env.folder() + u"ARQ2026/"_s, QString()))
        return 1;
    db::Connection &bdlog = log.BDLog;

    // Shared by both ways, so every save, sequential or two-phase, inserts a fresh plate: the 7th
    // call gives "000007".
    int plate = 0;
    const auto writeAsset = [&] {
        const QString chapa = QString::number(++plate).rightJustified(6, u'0');
        // Selecting the lock row WITH LOCK takes the plate lock inside the main transaction before
        // the asset row is inserted.
        main->scalar(u"SELECT NOME FROM PATR_TRAVA WHERE NOME = 'CHAPA' WITH LOCK"_s);
        main->execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR) VALUES ('001', :C, 'BANCADA')"_s, {{u"C"_s, chapa}});
        photos.execute(u"INSERT INTO PATR_FOTOS (NATUR, CHAPA) VALUES ('001', :C)"_s, {{u"C"_s, chapa}});
        bdlog.execute(u"INSERT INTO LOG (USUARIO, ACAO, TABELA, LOG) VALUES ('bench', 'INCLUIU', 'CADPAT', :C)"_s,
                      {{u"C"_s, chapa}});
    };
    std::vector<double> sequential, twoPhase;
    for (int round = 0; round < kRounds; ++round) {
        sequential.push_back(timed([&] {
            // Three separate transactions, committed in turn: photos, main, then log.
            db::TransactionGuard m(*main), p(photos), l(bdlog);
            writeAsset();
            p.commit();
            m.commit();
            l.commit();
        }));
        twoPhase.push_back(timed([&] {
            // The same three connections, committed as one two-phase unit.
            db::MultiTransaction tx({main.get(), &photos, &bdlog}, 60);
            writeAsset();
            tx.commit();
        }));
    }
    std::printf("one asset over three databases, %d rounds (ms per save)\n", kRounds);
    std::printf("  sequential commits: mean %.3f  median %.3f\n", mean(sequential), median(sequential));
    std::printf("  two-phase commit:   mean %.3f  median %.3f\n", mean(twoPhase), median(twoPhase));
    // Below 1 the two-phase commit is faster than the three commits in turn.
    std::printf("  ratio (median): %.2f\n", median(twoPhase) / median(sequential));
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "LogReset.h"
#include "Dados_Log.h"
#include "Session.h"
#include "Tdm.h"
#include "TestEnv.h"

#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

/// A demo year's registers with a small asset register of its own, the data
/// module and the audit log: four assets in use (one without a value) and one
/// written off, which no filter ever brings back.
struct RevaluationFixture
{
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<Tdm> data;
    std::unique_ptr<TdmLog> log;

    // Must run once before reset() and the tests. It creates the 2026 year files, starts the data
    // module, then prepares the log in that year's ARQ2026 folder. A failed prepare returns false,
    // so initTestCase stops there. The log is pointed at the main connection only after the data
    // module has started.
    bool start()
    {
        env = std::make_unique<TestEnv>(2026);
        env->createYear(2026, {true, 0});
        // The third argument, patr01, is the same user name the core tests pass to post() and then
        // find in each audit entry.
        Session::setArguments({u"ok"_s, QString(), u"patr01"_s});
        data = std::make_unique<Tdm>();
        data->start();
        log = std::make_unique<TdmLog>();
        if (!log->prepare(QString(), env->folder() + u"ARQ2026/"_s, QString()))
            return false;
        log->useForKeyLookups(data->Conexao);
        return true;
    }

    db::Connection &main() { return data->Conexao; }
    int count(db::Connection &c, const QString &sql) { return c.scalar(sql).toInt(); }
    int movements() { return count(main(), u"SELECT COUNT(*) FROM MOVBEM"_s); }
    // Only entries with ACAO = 'SQL' are counted, so other log actions leave the figure unchanged.
    int auditEntries() { return count(log->BDLog, u"SELECT COUNT(*) FROM LOG WHERE ACAO = 'SQL'"_s); }

    // The single :V parameter fills both VATO1 and VATO3, so every asset starts with equal values.
    // BAIXA stays an empty QVariant unless a value is given, as for the written-off asset.
    void asset(const QString &natur, const QString &chapa, const QString &discr, const QVariant &vato3, int tip,
               int sit, const QString &balco, const QDateTime &datae, const QVariant &baixa = {})
    {
        main().execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, VATO1, VATO3, TIP, SITUACAO, BALCO, "
                       "DATAE, BAIXA) VALUES (:N, :C, :D, :V, :V, :T, :S, :B, :DT, :BX)"_s,
                       {{u"N"_s, natur},
                        {u"C"_s, chapa},
                        {u"D"_s, discr},
                        {u"V"_s, vato3},
                        {u"T"_s, tip},
                        {u"S"_s, sit},
                        {u"B"_s, balco},
                        {u"DT"_s, datae},
                        {u"BX"_s, baixa}});
    }

    // Movements are deleted before assets because MOVBEM rows refer to CADPAT; the foreign key
    // FK_MOVBEM_CADPAT shows up when that link breaks. The four assets in use sum to 1234.5678 +
    // 0.5025 + 1234.5045 = 2469.5748, and the null value adds nothing.
    void reset()
    {
        main().execute(u"DELETE FROM MOVBEM"_s);
        main().execute(u"DELETE FROM CADPAT"_s);
        TestLog::empty(log->BDLog);
        asset(u"001"_s, u"000001"_s, u"MESA DE ESCRITÓRIO"_s, 1234.5678, 1, 2, u"331101"_s,
              QDateTime({2020, 1, 10}, {}));
        asset(u"001"_s, u"000002"_s, u"Cadeira giratória"_s, 0.5025, 1, 1, u"331101"_s,
              QDateTime({2021, 5, 5}, {14, 30}));
        asset(u"002"_s, u"000001"_s, u"COMPUTADOR D'ÁVILA"_s, QVariant(), 3, 2, u"331102"_s,
              QDateTime({2021, 5, 6}, {}));
        asset(u"002"_s, u"000003"_s, u"mesa de reunião 50%"_s, 1234.5045, 2, 3, u"334201"_s,
              QDateTime({2022, 12, 31}, {}));
        asset(u"003"_s, u"000001"_s, u"MESA BAIXADA"_s, 500.0, 1, 2, u"331101"_s, QDateTime({2020, 1, 10}, {}), 1);
    }
};

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Dados_Log.h"
#include "Session.h"
#include "Tdm.h"
#include "TestEnv.h"

#include <QTest>
#include <memory>

/// A demo year's registers with a small asset register of its own, the data
/// module and the audit log: four assets in use (one without a value) and one
/// written off, which no filter ever brings back.
struct RevaluationFixture
{
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<Tdm> data;
    std::unique_ptr<TdmLog> log;

    bool start()
    {
        env = std::make_unique<TestEnv>(2026);
        env->createYear(2026, {true, 0});
        Session::setArguments({QStringLiteral("ok"), QString(), QStringLiteral("patr01")});
        data = std::make_unique<Tdm>();
        data->start();
        log = std::make_unique<TdmLog>();
        if (!log->prepare(QString(), env->folder() + QStringLiteral("ARQ2026/"), QString()))
            return false;
        log->useForKeyLookups(data->Conexao);
        return true;
    }

    db::Connection &main() { return data->Conexao; }
    int count(db::Connection &c, const QString &sql) { return c.scalar(sql).toInt(); }
    int movements() { return count(main(), QStringLiteral("SELECT COUNT(*) FROM MOVBEM")); }
    int auditEntries() { return count(log->BDLog, QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ACAO = 'SQL'")); }

    void asset(const QString &natur, const QString &chapa, const QString &discr, const QVariant &vato3, int tip, int sit,
               const QString &balco, const QDateTime &datae, const QVariant &baixa = {})
    {
        main().execute(QStringLiteral("INSERT INTO CADPAT (NATUR, CHAPA, DISCR, VATO1, VATO3, TIP, SITUACAO, BALCO, "
                                      "DATAE, BAIXA) VALUES (:N, :C, :D, :V, :V, :T, :S, :B, :DT, :BX)"),
                       {{QStringLiteral("N"), natur},
                        {QStringLiteral("C"), chapa},
                        {QStringLiteral("D"), discr},
                        {QStringLiteral("V"), vato3},
                        {QStringLiteral("T"), tip},
                        {QStringLiteral("S"), sit},
                        {QStringLiteral("B"), balco},
                        {QStringLiteral("DT"), datae},
                        {QStringLiteral("BX"), baixa}});
    }

    void reset()
    {
        main().execute(QStringLiteral("DELETE FROM MOVBEM"));
        main().execute(QStringLiteral("DELETE FROM CADPAT"));
        log->BDLog.execute(QStringLiteral("DELETE FROM LOG"));
        asset(QStringLiteral("001"), QStringLiteral("000001"), QStringLiteral("MESA DE ESCRITÓRIO"), 1234.5678, 1, 2,
              QStringLiteral("331101"), QDateTime({2020, 1, 10}, {}));
        asset(QStringLiteral("001"), QStringLiteral("000002"), QStringLiteral("Cadeira giratória"), 0.5025, 1, 1,
              QStringLiteral("331101"), QDateTime({2021, 5, 5}, {14, 30}));
        asset(QStringLiteral("002"), QStringLiteral("000001"), QStringLiteral("COMPUTADOR D'ÁVILA"), QVariant(), 3, 2,
              QStringLiteral("331102"), QDateTime({2021, 5, 6}, {}));
        asset(QStringLiteral("002"), QStringLiteral("000003"), QStringLiteral("mesa de reunião 50%"), 1234.5045, 2, 3,
              QStringLiteral("334201"), QDateTime({2022, 12, 31}, {}));
        asset(QStringLiteral("003"), QStringLiteral("000001"), QStringLiteral("MESA BAIXADA"), 500.0, 1, 2,
              QStringLiteral("331101"), QDateTime({2020, 1, 10}, {}), 1);
    }
};

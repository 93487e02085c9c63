// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "LogReset.h"
#include "YearClosure.h"
#include "ModuleFixture.h"
#include "MonthlyRun.h"
#include "UsefulLife.h"
#include "db/Query.h"

/// The demo year 2026's registers with a small register of its own:
///   331101 Mobiliário: 12 months, 10 %; 331102 Processamento de Dados: 10
///   months; 334202 Terrenos: not depreciated; 331199: no row.
///   001/000001 1000.00 (331101), acquired 10/12/2025;
///   001/000002 1000.00 (331102), acquired 20/11/2025, revalued to 1600.00 on 10/02/2026;
///   001/000003 300.00 (331101), acquired 01/01/2025, not depreciated by its own exception;
///   001/000004 2000.00 (331102), acquired 20/01/2026, its own 4 months and 25 %, written off 05/03/2026;
///   001/000005 1200.00 (331101), acquired 01/12/2025, revalued to 600.00 on 15/01/2026;
///   002/000001 50000.00 (334202, land), acquired 01/01/2020;
///   002/000002 800.00 (331199, no row), acquired 01/06/2025.
struct DepreciationFixture : ModuleFixture
{
    const QString user = u"patr01"_s;
    static constexpr int kYear = 2026;
    // A fixed "today" in June 2026, so which months count as future does not depend on the clock:
    // a run for July is refused as after today, while January to June are allowed.
    const QDate today{2026, 6, 15};

    // Must succeed before any other helper is used. It returns true only when the audit log exists
    // and is prepared, and every test case verifies that result first.
    bool start()
    {
        ModuleFixture::start({true, 0});
        startLog();
        return log && log->isPrepared();
    }

    db::Connection &main() { return data->Conexao; }
    // Reads the first column of the first row as an int, which suits the COUNT(*) queries the
    // tests run on the year database.
    int count(const QString &sql) { return main().scalar(sql).toInt(); }
    int rows() { return count(u"SELECT COUNT(*) FROM PATR_DEPRECIACAO"_s); }
    // Counts entries in the audit log database, which is separate from the year database. Tests
    // read it before and after an action to prove how many entries that action added, often none.
    int auditEntries() { return log->BDLog.scalar(u"SELECT COUNT(*) FROM LOG"_s).toInt(); }

    static Decimal money(const char *text)
    {
        // Parses with the log convention, where the decimal mark is a dot, so "2.5" means two and
        // a half.
        return *Decimal::parse(QString::fromLatin1(text), Decimal::Convention::Log);
    }
    // Numbers months consecutively across years so the step from December to January is one:
    // month(2025, 12) is 24311 and month(2026, 1) is 24312.
    static depreciation::Month month(int y, int m) { return y * 12 + m - 1; }

    // Writes the same value to VATO1 and VATO3 and names the asset "BEM " plus group and plate,
    // e.g. "BEM 001000002", the description the CSV export is expected to show.
    void asset(const QString &natur, const QString &chapa, const QString &balco, double value, const QDate &acquired)
    {
        main().execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, BALCO, VATO1, VATO3, DATAE) "
                       "VALUES (:N, :C, :D, :B, :V, :V, :DT)"_s,
                       {{u"N"_s, natur},
                        {u"C"_s, chapa},
                        {u"D"_s, u"BEM "_s + natur + chapa},
                        {u"B"_s, balco},
                        {u"V"_s, value},
                        {u"DT"_s, QDateTime(acquired, QTime(0, 0))}});
    }

    // Only a write-off (tipo "B") gets BAIXA 2 and INCORPA "D"; other movements, such as
    // revaluations ("R"), leave both null.
    void movement(const QString &natur, const QString &chapa, const QString &tipo, const QDate &date, double value)
    {
        main().execute(u"INSERT INTO MOVBEM (NATUR, BEM, TIPO, DATA, VALOR, BAIXA, INCORPA) "
                       "VALUES (:N, :C, :T, :D, :V, :BX, :I)"_s,
                       {{u"N"_s, natur},
                        {u"C"_s, chapa},
                        {u"T"_s, tipo},
                        {u"D"_s, QDateTime(date, QTime(0, 0))},
                        {u"V"_s, value},
                        {u"BX"_s, tipo == u"B"_s ? QVariant(2) : QVariant()},
                        {u"I"_s, tipo == u"B"_s ? QVariant(u"D"_s) : QVariant()}});
    }

    // Rebuilds the year database from the data described above before every test, so a test can
    // run, undo or close the year without affecting the next one.
    void reset()
    {
        // A test may leave the year closed, and while it is closed runs and undos are refused, so
        // the year is reopened before the tables are rebuilt.
        if (YearClosure::state(main()).closed)
            YearClosure::setClosed(main(), *log, false, user, u"Reaberto pelo teste"_s);
        db::TransactionGuard guard(main()); // one commit: the fixture is set up many times
        // Depreciation rows, run records and asset exceptions, which all name assets, are emptied
        // together with the asset register.
        for (const QString &table : {u"PATR_DEPRECIACAO"_s, u"PATR_DEPRECIACAO_EXEC"_s, u"PATR_VIDAUTIL_BEM"_s,
                                     u"PATR_VIDAUTIL"_s, u"MOVBEM"_s, u"CADPAT"_s})
            main().execute(u"DELETE FROM "_s + table);
        // Columns are account, months, residual percent and the not-depreciated flag; 334202 has
        // no months because it is never depreciated.
        for (const char *row : {"'331101', 12, 10, 'N'", "'331102', 10, 0, 'N'", "'334202', NULL, 0, 'S'"})
            main().execute(u"INSERT INTO PATR_VIDAUTIL (BALCO, MESES, RESIDUAL, NAODEPRECIA) VALUES (%1)"_s.arg(
                QString::fromLatin1(row)));
        asset(u"001"_s, u"000001"_s, u"331101"_s, 1000.00, {2025, 12, 10});
        asset(u"001"_s, u"000002"_s, u"331102"_s, 1000.00, {2025, 11, 20});
        asset(u"001"_s, u"000003"_s, u"331101"_s, 300.00, {2025, 1, 1});
        asset(u"001"_s, u"000004"_s, u"331102"_s, 2000.00, {2026, 1, 20});
        asset(u"001"_s, u"000005"_s, u"331101"_s, 1200.00, {2025, 12, 1});
        asset(u"002"_s, u"000001"_s, u"334202"_s, 50000.00, {2020, 1, 1});
        asset(u"002"_s, u"000002"_s, u"331199"_s, 800.00, {2025, 6, 1});
        // Per-asset exceptions override the account row: 000003 is exempt although its account
        // depreciates, and 000004 gets 4 months and 25 % instead of its account's 10 months and 0
        // %.
        main().execute(u"INSERT INTO PATR_VIDAUTIL_BEM (NATUR, CHAPA, MESES, RESIDUAL, NAODEPRECIA) VALUES "
                       "('001', '000003', NULL, NULL, 'S')"_s);
        main().execute(u"INSERT INTO PATR_VIDAUTIL_BEM (NATUR, CHAPA, MESES, RESIDUAL, NAODEPRECIA) VALUES "
                       "('001', '000004', 4, 25, 'N')"_s);
        movement(u"001"_s, u"000002"_s, u"R"_s, {2026, 2, 10}, 1600.00);
        // The write-off in March makes March the last month 000004 is depreciated.
        movement(u"001"_s, u"000004"_s, u"B"_s, {2026, 3, 5}, 2000.00);
        movement(u"001"_s, u"000005"_s, u"R"_s, {2026, 1, 15}, 600.00);
        guard.commit();
        // Emptied after the commit, so entries written during setup, such as the year's reopening,
        // are not counted by the tests.
        TestLog::empty(log->BDLog);
    }

    depreciation::RunResult run(int m)
    {
        // Every run is within kYear and judged against the fixed today, so months after June 2026
        // or outside 2026 are refused.
        return depreciation::run(main(), *log, month(kYear, m), kYear, user, nullptr, today);
    }

    /// "amount accumulated net" of the asset's row of the month, or empty.
    QString row(const QString &natur, const QString &chapa, int m)
    {
        // Selects by asset and competence, stored as the first day of the month, and joins value,
        // accumulated and net with spaces in the log convention, e.g. "75.00 75.00 925.00" for
        // 001/000001 in January. A missing row gives an empty string.
        db::Query q(main(),
                    u"SELECT VALOR, ACUMULADA, LIQUIDO FROM PATR_DEPRECIACAO WHERE NATUR = :N AND CHAPA = :C "
                    "AND COMPETENCIA = :M"_s);
        q.bindAll({{u"N"_s, natur}, {u"C"_s, chapa}, {u"M"_s, QDate(kYear, m, 1)}});
        q.execute();
        if (!q.next())
            return {};
        return q.decimal(0)->toString(Decimal::Convention::Log) + u' '
            + q.decimal(1)->toString(Decimal::Convention::Log) + u' '
            + q.decimal(2)->toString(Decimal::Convention::Log);
    }
};

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

// Two fiscal years, 2025 (previous) and 2026 (current), whose registers
// differ in the ways the year turn must handle: rows only the previous year
// has, rows both have with other values, columns one year only has, a column
// the current year computes, values of every kind, a supplier whose name the
// current year cannot hold, an asset of that supplier, and a write-off type
// table without a primary key.
#include "LogReset.h"
#include "Dados_Log.h"
#include "Session.h"
#include "Tdm.h"
#include "TestEnv.h"

#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// Built once per test class: start() creates the databases and services, then seed() resets the
// rows before each test, so tests may change rows freely but not the schema, which seed() never
// restores.
struct YearFixture
{
    // Owns the test folder and both year databases; it is built with 2026 as the current year.
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<Tdm> data;
    std::unique_ptr<TdmLog> log;
    std::unique_ptr<db::Connection> previous; ///< 2025, for seeding and checks

    // 256 bytes holding each value from 0 to 255 once, zero included, so a binary blob carried
    // between years can be checked byte for byte.
    static QByteArray photo()
    {
        QByteArray bytes;
        for (int i = 0; i < 256; ++i)
            bytes.append(char(i));
        return bytes;
    }
    // 60 characters: DESFOR.NOME is widened to 80 in 2025 only, and the tests expect this
    // supplier's row to be rejected by the year update.
    static QString longName() { return QString(60, u'X'); }

    /// Creates both years with their differences and starts the data module
    /// on 2026 and the audit log; false when the log does not prepare.
    bool start()
    {
        env = std::make_unique<TestEnv>(2026);
        env->createYear(2025);
        env->createYear(2026);
        for (int year : {2025, 2026}) {
            auto c = env->connect(year);
            // The same extra CADSIT columns go into both years, covering boolean, fixed-point,
            // floating, date, time, timestamp, text and binary blob; the two foreign keys are
            // dropped before PK_CADBAI, since a primary key still referenced by foreign keys
            // cannot be dropped.
            const QStringList both{
                u"ALTER TABLE CADSIT ADD ATIVO BOOLEAN DEFAULT TRUE"_s,
                u"ALTER TABLE CADSIT ADD FATOR NUMERIC(15,4)"_s,
                u"ALTER TABLE CADSIT ADD PESO DOUBLE PRECISION"_s,
                u"ALTER TABLE CADSIT ADD DESDE DATE"_s,
                u"ALTER TABLE CADSIT ADD HORA TIME"_s,
                u"ALTER TABLE CADSIT ADD MARCA TIMESTAMP"_s,
                u"ALTER TABLE CADSIT ADD NOTA BLOB SUB_TYPE TEXT"_s,
                u"ALTER TABLE CADSIT ADD FOTO BLOB SUB_TYPE BINARY"_s,
                // write-off types without a primary key
                u"ALTER TABLE MOVBEM DROP CONSTRAINT FK_MOVBEM_CADBAI"_s,
                u"ALTER TABLE CADPAT DROP CONSTRAINT FK_CADPAT_CADBAI"_s,
                u"ALTER TABLE CADBAI DROP CONSTRAINT PK_CADBAI"_s,
            };
            for (const QString &sql : both)
                c->execute(sql);
            // 2025 alone has VELHA and a plain DOBRO, while 2026 has NOVA with a default and DOBRO
            // computed from CODIGO, so copying CADSIT across meets a column the target lacks, one
            // it cannot write and one it fills by default.
            if (year == 2025) {
                c->execute(u"ALTER TABLE CADSIT ADD VELHA VARCHAR(10)"_s);
                c->execute(u"ALTER TABLE CADSIT ADD DOBRO INTEGER"_s);
                c->execute(u"ALTER TABLE DESFOR ALTER NOME TYPE VARCHAR(80)"_s);
            } else {
                c->execute(u"ALTER TABLE CADSIT ADD NOVA VARCHAR(10) DEFAULT 'N'"_s);
                c->execute(u"ALTER TABLE CADSIT ADD DOBRO COMPUTED BY (CODIGO * 2)"_s);
            }
        }
        // Opened after the schema changes above, directly on 2025, for seeding and checks outside
        // the data module.
        previous = env->connect(2025);
        Session::setArguments({u"ok"_s, QString(), u"patr01"_s});
        data = std::make_unique<Tdm>();
        data->start();
        log = std::make_unique<TdmLog>();
        // The log lives in the folder ARQ plus the year, the same form the workstation helper
        // builds; a false return here makes start(), and so initTestCase, fail.
        if (!log->prepare(QString(), env->folder() + u"ARQ2026/"_s, QString()))
            return false;
        // Log key lookups go through the current year's connection.
        log->useForKeyLookups(data->Conexao);
        // Seeded last, because seed() empties the log, which has to be prepared first.
        seed();
        return true;
    }

    // The data module's connection, which is on 2026.
    db::Connection &current() { return data->Conexao; }

    /// Both years back to the seed; the log emptied.
    void seed()
    {
        // Both years are emptied; MOVBEM and CADPAT go before the tables they point at, such as
        // DESFOR through FK_CADPAT_DESFOR.
        for (db::Connection *c : {&current(), previous.get()}) {
            // Clears the maintenance lock that some tests set to 'S'.
            c->execute(u"UPDATE CADCLI SET BLOQBANCO = 'N'"_s);
            for (const QString &table : {u"MOVBEM"_s, u"CADPAT"_s, u"DESFOR"_s, u"CADPATS"_s, u"CADPATG"_s,
                                         u"CADPATD"_s, u"CADBAI"_s, u"CADSIT"_s, u"CADTIP"_s})
                c->execute(u"DELETE FROM "_s + table);
        }
        // Emptied so that each test counts its own log entries from zero.
        TestLog::empty(log->BDLog);

        db::Connection &p = *previous;
        // CADTIP 1 is in both years with different descriptions; 3, which has a quote, and 4,
        // which has no description, are only in 2025.
        p.execute(u"INSERT INTO CADTIP (CODIGO, DESCRICAO) VALUES (1, 'MÓVEIS')"_s);
        p.execute(u"INSERT INTO CADTIP (CODIGO, DESCRICAO) VALUES (3, :D)"_s, {{u"D"_s, u"O'BRIEN"_s}});
        p.execute(u"INSERT INTO CADTIP (CODIGO) VALUES (4)"_s);
        // ATIVO null: the current year's default takes its place
        p.execute(u"INSERT INTO CADSIT (CODIGO, DESCRICAO, ATIVO, FATOR, PESO, DESDE, HORA, MARCA, NOTA, FOTO, VELHA, "
                  "DOBRO) VALUES (7, 'EM USO', NULL, :F, :P, :D, :H, :M, :N, :FT, 'X', 99)"_s,
                  {{u"F"_s, QVariant::fromValue(Decimal::fromUnits(12345678, 4))},
                   {u"P"_s, 1234.5678},
                   {u"D"_s, QDate(2025, 2, 3)},
                   {u"H"_s, QTime(14, 35, 7)},
                   {u"M"_s, QDateTime(QDate(2025, 2, 3), QTime(14, 35, 7))},
                   {u"N"_s, u"LINHA 1\r\nÇÃO"_s},
                   {u"FT"_s, photo()}});
        p.execute(u"INSERT INTO CADSIT (CODIGO, DESCRICAO, ATIVO) VALUES (8, 'PARADO', FALSE)"_s);
        p.execute(u"INSERT INTO CADBAI (CODIGO, DESCRICAO) VALUES (1, 'VENDA')"_s);
        p.execute(u"INSERT INTO CADBAI (CODIGO, DESCRICAO) VALUES (2, 'DOAÇÃO')"_s);
        // CADPATD: 000001 is in both years and 000002 only in 2025; 2025's '00003 ' differs from
        // 2026's '00003' only by a trailing blank, and the update reports just one CADPATD row
        // added, so the blank-padded key meets its counterpart.
        p.execute(u"INSERT INTO CADPATD (CODLO, NOUNI) VALUES ('000001', 'SECRETARIA')"_s);
        p.execute(u"INSERT INTO CADPATD (CODLO, NOUNI) VALUES ('000002', 'ESCOLA')"_s);
        p.execute(u"INSERT INTO CADPATD (CODLO, NOUNI) VALUES ('00003 ', 'POSTO')"_s);
        p.execute(u"INSERT INTO CADPATG (NATUR, NOGRU) VALUES ('001', 'MOBILIÁRIO')"_s);
        p.execute(u"INSERT INTO CADPATS (CODLO, DESDO, NOSET) VALUES ('000001', '001', 'GABINETE')"_s);
        p.execute(u"INSERT INTO CADPATS (CODLO, DESDO, NOSET) VALUES ('000002', '001', 'SALA 1')"_s);
        // Supplier 10 fits both years; 11 carries longName() and is the row expected to be
        // rejected.
        p.execute(u"INSERT INTO DESFOR (CODIF, NOME) VALUES (10, 'ACME LTDA')"_s);
        p.execute(u"INSERT INTO DESFOR (CODIF, NOME) VALUES (11, :N)"_s, {{u"N"_s, longName()}});
        // Every asset is NATUR '001' with DESDO '001'.
        const auto asset = [&p](const QString &chapa, const QString &discr, const QVariant &codlo,
                                const QVariant &codif, const QVariant &vato1, const QVariant &vato3,
                                const QDateTime &datae) {
            p.execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, CODLO, DESDO, CODIF, DATAE, VATO1, VATO3) "
                      "VALUES ('001', :C, :D, :L, '001', :F, :DT, :V1, :V3)"_s,
                      {{u"C"_s, chapa},
                       {u"D"_s, discr},
                       {u"L"_s, codlo},
                       {u"F"_s, codif},
                       {u"DT"_s, datae},
                       {u"V1"_s, vato1},
                       {u"V3"_s, vato3}});
        };
        // 000001 is in both years with another description and other values; 000002, supplier 10,
        // is only in 2025; 000003 points at supplier 11, so its copy fails once that supplier is
        // rejected.
        asset(u"000001"_s, u"MESA ANTIGA"_s, u"000001"_s, 10, 100.0, 100.0, QDateTime(QDate(2020, 1, 2), QTime()));
        // A quote in the description, fractional values and a time of day, which the end-date
        // filter test relies on.
        asset(u"000002"_s, u"O'BRIEN"_s, u"000002"_s, 10, 1234.5678, 1500.25,
              QDateTime(QDate(2024, 5, 6), QTime(14, 35, 7)));
        asset(u"000003"_s, u"CADEIRA"_s, u"000001"_s, 11, 50.0, 50.0, QDateTime(QDate(2024, 7, 8), QTime()));

        // 2026 gets only part of this: CADTIP 1 with another text, CADBAI 1, two locations, the
        // group, one CADPATS row, and asset 000001 with no supplier or date.
        db::Connection &c = current();
        c.execute(u"INSERT INTO CADTIP (CODIGO, DESCRICAO) VALUES (1, 'MÓVEIS 2026')"_s);
        c.execute(u"INSERT INTO CADBAI (CODIGO, DESCRICAO) VALUES (1, 'VENDA')"_s);
        c.execute(u"INSERT INTO CADPATD (CODLO, NOUNI) VALUES ('000001', 'SECRETARIA')"_s);
        c.execute(u"INSERT INTO CADPATD (CODLO, NOUNI) VALUES ('00003', 'POSTO')"_s);
        c.execute(u"INSERT INTO CADPATG (NATUR, NOGRU) VALUES ('001', 'MOBILIÁRIO')"_s);
        c.execute(u"INSERT INTO CADPATS (CODLO, DESDO, NOSET) VALUES ('000001', '001', 'GABINETE')"_s);
        c.execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, CODLO, DESDO, VATO1, VATO3) "
                  "VALUES ('001', '000001', 'MESA DE 2026', '000001', '001', 200, 200)"_s);
    }

    /// Everything the current year and its log hold, as one text: equal
    /// before and after a run that must leave nothing.
    QString snapshot()
    {
        // One line per table with its row count, then the log's count; only counts are compared,
        // so a row changed in place leaves the snapshot equal.
        QString all;
        for (const QString &table : {u"CADTIP"_s, u"CADSIT"_s, u"CADBAI"_s, u"CADPATD"_s, u"CADPATG"_s, u"CADPATS"_s,
                                     u"DESFOR"_s, u"CADPAT"_s})
            all +=
                table + u": "_s + sortedColumn(current(), u"SELECT COUNT(*) || '' FROM "_s + table).join(u',') + u'\n';
        all += u"LOG: "_s + log->BDLog.scalar(u"SELECT COUNT(*) FROM LOG"_s).toString();
        return all;
    }
};

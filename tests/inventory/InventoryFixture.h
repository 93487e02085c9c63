// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "LogReset.h"
#include "Campaign.h"
#include "ModuleFixture.h"
#include "db/Query.h"

/// A demo year's registers with a small asset register of its own, the data
/// module and the audit log, and campaign 1 over unit 010000 whole and
/// sub-unit 020000/001:
///   001/000001 010000/001 100,10 (331101)   001/000002 010000/001 200,20 (331101)
///   001/000003 010000/002 300,30 (331102)   002/000001 020000/001  50,05 (331102)
///   002/000002 020000/001   0,50 (331101)   003/000001 010000/001 written off
///   004/000001 030000/001 outside the scope
struct InventoryFixture : ModuleFixture
{
    bool start()
    {
        ModuleFixture::start({true, 0});
        startLog();
        return log && log->isPrepared();
    }

    db::Connection &main() { return db(); }
    int count(db::Connection &c, const QString &sql, const db::Params &p = {}) { return c.scalar(sql, p).toInt(); }
    int counts() { return count(main(), u"SELECT COUNT(*) FROM PATR_INV_CONTAGEM"_s); }
    int auditEntries() { return count(log->BDLog, u"SELECT COUNT(*) FROM LOG WHERE ACAO = 'SQL'"_s); }

    /// The audit entries (SQL) written after entry @p after that insert counts.
    QStringList countEntries(double after = 0)
    {
        QStringList entries;
        db::Query q(log->BDLog,
                    u"SELECT LOG FROM LOG WHERE ACAO = 'SQL' AND ID > :ID AND "
                    "LOG STARTING WITH 'INSERT INTO PATR_INV_CONTAGEM' ORDER BY ID"_s);
        q.bind(u"ID"_s, after);
        q.execute();
        while (q.next())
            entries << q.value(0).toString();
        return entries;
    }

    /// Every row of values of @p entries: a scan's entry has one, with every
    /// column; an import's has many, with the columns its head does not give.
    static QStringList countRows(const QStringList &entries)
    {
        QStringList rows;
        for (const QString &e : entries) {
            if (!e.contains(u"\r\n"_s)) {
                rows << e.mid(e.indexOf(u" VALUES ("_s) + 8);
                continue;
            }
            for (QString row : e.split(u"\r\n"_s)) {
                if (row.endsWith(u','))
                    row.chop(1);
                if (row.startsWith(u'(') && row.endsWith(u')'))
                    rows << row;
            }
        }
        return rows;
    }

    /// The keys of the counts logged in @p entries, "001/000123", in log order.
    static QStringList countedKeys(const QStringList &entries)
    {
        QStringList keys;
        for (const QString &row : countRows(entries)) {
            const QStringList v = row.mid(1).split(u", "_s);
            const int at = row.startsWith(u"('"_s) ? 0 : 3; // an import's row starts with the key
            keys << v[at].mid(1, 3) + u'/' + v[at + 1].mid(1, 6);
        }
        return keys;
    }

    double lastLogId() { return log->BDLog.scalar(u"SELECT COALESCE(MAX(ID), 0) FROM LOG"_s).toDouble(); }

    void asset(const QString &natur, const QString &chapa, const QString &codlo, const QString &desdo,
               const QVariant &vato3, const QString &balco, const QVariant &baixa = {})
    {
        main().execute(
            u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, VATO1, VATO3, BALCO, CODLO, DESDO, CODLO_ATUAL, "
            "DESDO_ATUAL, DATAE, BAIXA, DTPAG) VALUES (:N, :C, :D, :V, :V, :B, :L, :S, :L, :S, :DT, :BX, :DTPAG)"_s,
            {{u"N"_s, natur},
             {u"C"_s, chapa},
             {u"D"_s, u"BEM "_s + natur + u'/' + chapa},
             {u"V"_s, vato3},
             {u"B"_s, balco},
             {u"L"_s, codlo},
             {u"S"_s, desdo},
             {u"DT"_s, QDateTime({2020, 1, 10}, {})},
             {u"BX"_s, baixa},
             {u"DTPAG"_s, baixa.isValid() ? QVariant(QDateTime({2025, 6, 1}, {})) : QVariant()}});
    }

    static inventory::Campaign campaign()
    {
        inventory::Campaign c;
        c.actNumber = u"Portaria 12/2026"_s;
        c.actDate = {2026, 3, 2};
        c.opening = {2026, 3, 10};
        c.allUnits = false;
        c.scope = {{u"10000"_s, QString()}, {u"020000"_s, u"1"_s}};
        c.commission = {{u"Ana Souza"_s, u"Presidente"_s, u"529.982.247-25"_s}, {u"Bruno Lima"_s, u"Membro"_s, {}}};
        return c;
    }

    /// Empties the campaign tables and the register, then the register above
    /// and campaign 1 over it.
    int reset()
    {
        for (const QString &t : {u"PATR_INV_CONTAGEM"_s, u"PATR_INV_ESPERADO"_s, u"PATR_INV_ESCOPO"_s,
                                 u"PATR_INV_COMISSAO"_s, u"PATR_INVENTARIO"_s, u"MOVBEM"_s, u"CADPAT"_s})
            main().execute(u"DELETE FROM "_s + t);
        TestLog::empty(log->BDLog);
        asset(u"001"_s, u"000001"_s, u"010000"_s, u"001"_s, 100.10, u"331101"_s);
        asset(u"001"_s, u"000002"_s, u"010000"_s, u"001"_s, 200.20, u"331101"_s);
        asset(u"001"_s, u"000003"_s, u"010000"_s, u"002"_s, 300.30, u"331102"_s);
        asset(u"002"_s, u"000001"_s, u"020000"_s, u"001"_s, 50.05, u"331102"_s);
        asset(u"002"_s, u"000002"_s, u"020000"_s, u"001"_s, 0.5, u"331101"_s);
        asset(u"003"_s, u"000001"_s, u"010000"_s, u"001"_s, 900.0, u"331101"_s, 1);
        asset(u"004"_s, u"000001"_s, u"030000"_s, u"001"_s, 10.0, u"331101"_s);
        return inventory::openCampaign(main(), *log, campaign(), u"patr01"_s);
    }
};

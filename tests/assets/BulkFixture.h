// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "LogReset.h"
#include "ModuleFixture.h"
#include "dialogs/DialogService.h"

/// A demo year (registers, the purchase module's requisitions, no assets)
/// with the data module and the audit log of one workstation, its dialogs
/// scripted, and the model asset 003/000010 that the duplications copy.
/// reset() brings it back between tests: the model alone in the register, an
/// empty log, the demo's five pending requisition items.
struct BulkFixture : ModuleFixture
{
    dialogs::ScriptedDialogs script;

    BulkFixture() { dialogs::DialogService::install(&script); }
    ~BulkFixture() { dialogs::DialogService::install(nullptr); }

    bool start()
    {
        ModuleFixture::start({true, 0});
        startLog();
        return log && log->isPrepared();
    }

    db::Connection &main() { return db(); }
    int count(db::Connection &c, const QString &sql, const db::Params &params = {})
    {
        return c.scalar(sql, params).toInt();
    }
    int assets() { return count(main(), u"SELECT COUNT(*) FROM CADPAT"_s); }
    int entries(const QString &action)
    {
        return count(log->BDLog, u"SELECT COUNT(*) FROM LOG WHERE ACAO = :a"_s, {{u"a"_s, action}});
    }
    int marked() { return count(main(), u"SELECT COUNT(*) FROM ICADREQ WHERE IMPORTOU = 'S'"_s); }
    void setPlateKeyMode(const QString &ind)
    {
        env->writeFile(u"corfoco.ini"_s, "[indice]\r\nind=" + ind.toLatin1() + "\r\n");
    }

    void reset()
    {
        main().execute(u"DELETE FROM CADPAT"_s);
        main().execute(u"UPDATE ICADREQ SET IMPORTOU = NULL WHERE NOT (REQUI = '00000103' AND ITEM = 2)"_s);
        main().execute(u"UPDATE REQUI SET DOCUM = '004512' WHERE REQUI = '00000101'"_s);
        main().execute(u"UPDATE ICADREQ SET QUAN1 = 2 WHERE REQUI = '00000101' AND ITEM = 2"_s);
        TestLog::empty(log->BDLog);
        setPlateKeyMode(u"GC"_s);
        script.clear();
        main().execute(
            u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, BALCO, BALCO_TCE, NOTA, ORIG, CODLO, DESDO, CODLO_ATUAL, "
            "DESDO_ATUAL, CODIF, TIP, SITUACAO, OBS, DATAE, DTLAN, DTPAG, BAIXA, VATO1, VATO3, QUAN1, REQUI, NEMPG, "
            "PROCESSO, PERGARAN, NATURANT, CHAPAANT) VALUES ('003', '000010', 'CAMINHONETE CABINE DUPLA', '331103', "
            "'142110500', '4471', 'C', '010000', '001', '020000', '002', 1, 3, 2, 'Doada? não: compra', "
            "'2024-03-05 10:30:00', '2024-03-06', '2025-01-02', 1, 158000.5, 160000.25, 1, '00000042', 77, "
            "'PROC-9', 12, '001', '000999')"_s);
    }
};

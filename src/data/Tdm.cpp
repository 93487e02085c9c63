// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Tdm.h"

#include "ConnectionSetup.h"
#include "Dados_Log.h"
#include "KedoConfig.h"
#include "Schema.h"
#include "Session.h"
#include "TrataErros.h"
#include "YearClosure.h"
#include "db/DbError.h"
#include "dialogs/DialogService.h"
#include "text/IniFile.h"

#include <QApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// Set by the constructor to the newest module and cleared by the destructor only while it still
// points to that same instance.
Tdm *dm = nullptr;

namespace {

using db::ChangeKind;
using db::ClientDataSet;
using db::ReconcileAction;
using db::RowUpdate;

const QString kMoney = u"#,##0.00#"_s;
const QString kDateMask = u"!99/99/0000;1;_"_s;

/// How a dataset answers a row the database rejected.
enum class Rejection {
    Translate,     ///< the error translator speaks; a deletion comes back, other changes stay pending
    KeepPending,   ///< the module's own message; the change stays pending
    Stop,          ///< the module's own message; applying stops here
    StopTranslated ///< the error translator speaks; applying stops here
};

// Builds the dialog text for the KeepPending and Stop answers: the fixed warning, two line breaks,
// the engine's own text, two more breaks, then the cancellation notice.
QString failureText(const db::DbError &e)
{
    return u"Atenção: O seguinte erro ocorreu: \r\r"_s + e.text() + u'\r' + u'\r' + u"Operação Cancelada !!!"_s;
}

// Points the dataset's provider at one table and names the columns it must never write (for
// example, names brought in by joins). It logs one audit entry after each row that is written, and
// maps each rejected row to a reconcile action chosen by @p rejection. With the default empty set,
// every column is written.
void setUpProvider(ClientDataSet &ds, const QString &table, Rejection rejection, QSet<QString> notWritten = {})
{
    ds.provider().tableName = table;
    ds.provider().notWritten = std::move(notWritten);
    // one audit entry per written row, under the operator of this session
    ds.provider().afterUpdate = [table](ClientDataSet &, const RowUpdate &row) {
        logChange(Session::userName(), table, row);
    };
    // Answers by case: Translate gives Cancel for a deletion and Skip for anything else;
    // KeepPending gives Skip; StopTranslated gives Abort. Stop leaves the switch and reaches the
    // shared message and Abort below.
    ds.provider().onError = [rejection](ClientDataSet &, const RowUpdate &row, const db::DbError &e) {
        switch (rejection) {
        case Rejection::Translate:
            trataErros(e.text());
            return row.kind == ChangeKind::Deleted ? ReconcileAction::Cancel : ReconcileAction::Skip;
        case Rejection::KeepPending:
            dialogs::error(failureText(e));
            return ReconcileAction::Skip;
        case Rejection::StopTranslated:
            trataErros(e.text());
            return ReconcileAction::Abort;
        case Rejection::Stop:
            break;
        }
        dialogs::error(failureText(e));
        return ReconcileAction::Abort;
    };
}

// Gives each named field that exists the money display format and the currency flag. A name the
// dataset lacks is passed over, so one list may name columns a query does not return.
void money(ClientDataSet &ds, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (auto *f = ds.findField(QString::fromLatin1(n))) {
            f->displayFormat = kMoney;
            f->currency = true;
        }
}

// Sets the edit mask on each named field that exists, as money() does. Callers may pass a mask
// other than kDateMask.
void dateMask(ClientDataSet &ds, std::initializer_list<const char *> names, const QString &mask = kDateMask)
{
    for (const char *n : names)
        if (auto *f = ds.findField(QString::fromLatin1(n)))
            f->editMask = mask;
}

// Reads one asset by :Natur and :Chapa. The left joins keep the asset row even when a lookup row
// is missing. Aliases a/b give the original unit and sub-unit, and c/d give the current ones.
// Every joined column here is in the notWritten list of cdsCadPat, so only CADPAT's own columns
// are written back.
const QString kCadPatSql =
    u"select cadpat.natur, cadpatg.nogru, cadpat.chapa, cadpat.balco, conpla.titco, cadpat.nota, cadpat.codlo,\r\n"
    "a.nouni as uniorig, cadpat.desdo, b.noset as suborig, cadpat.orig, cadpat.codlo_atual, c.nouni as uniatu,\r\n"
    "cadpat.desdo_atual, d.noset as subatu, cadpat.codif, desfor.nome, cadpat.tip, cadtip.descricao as Tipo,\r\n"
    "cadpat.situacao, cadsit.descricao as TipSitu, cadpat.discr, cadpat.obs, cadpat.datae, cadpat.dtlan,\r\n"
    "cadpat.dtpag, cadpat.baixa, cadbai.descricao as TipBaixa, cadpat.vato1, cadpat.vato2, cadpat.vato3,\r\n"
    "cadpat.quan1, cadpat.requi, cadpat.nempg, cadpat.PERGARAN, cadpat.DTGARAN, cadpat.NATURANT,\r\n"
    "cadpat.CHAPAANT, cadpat.NESCR, cadpat.NREGIS, cadpat.ESCR, cadpat.PROPRI, cadpat.TPMED, cadpat.AREATOT,\r\n"
    "cadpat.AREAEDIF, cadpat.OUTGD, cadpat.CPFGD, cadpat.COJUGEGD, cadpat.OUTGT, cadpat.CPFGT,\r\n"
    "cadpat.CONJUGEGT, cadpat.NATURORIG, cadpat.CHAPAORIG, cadpat.DESCRORIG, cadpat.PROCESSO,\r\n"
    "cadpat.balco_tce, conpla_tce.titco AS TITCO_TCE\r\n"
    "from cadpat\r\n"
    "left join conpla on cadpat.balco=conpla.balco\r\n"
    "left join conpla_tce on cadpat.balco_tce=conpla_tce.balco\r\n"
    "left join cadpatg on cadpat.natur=cadpatg.natur\r\n"
    "left join cadpatd a on cadpat.codlo=a.codlo\r\n"
    "left join cadpats b on cadpat.codlo=b.codlo and cadpat.desdo=b.desdo\r\n"
    "left join cadpatd c on cadpat.codlo_atual=c.codlo\r\n"
    "left join cadpats d on cadpat.codlo_atual=d.codlo and cadpat.desdo_atual=d.desdo\r\n"
    "left join desfor on cadpat.codif=desfor.codif\r\n"
    "left join cadtip on cadpat.tip=cadtip.codigo\r\n"
    "left join cadsit on cadpat.situacao=cadsit.codigo\r\n"
    "left join cadbai on cadpat.baixa=cadbai.codigo\r\n"
    "where cadpat.natur = :Natur\r\n"
    "and cadpat.chapa = :Chapa"_s;

// Reads one movement by :Numero, with the asset description, unit, sub-unit and reason names
// joined in. Those joined columns are the ones cdsMovBem never writes.
const QString kMovBemSql =
    u"select movbem.numero, movbem.bem, movbem.natur, cadpat.discr, movbem.data, movbem.tipo,\r\n"
    "movbem.documento, movbem.baixa, cadbai.descricao, movbem.codlo, cadpatd.nouni, movbem.desdo,\r\n"
    "cadpats.noset, movbem.incorpa, movbem.valor, cadpats.responsa, movbem.comprador\r\n"
    "from movbem\r\n"
    "left join cadpat on movbem.bem=cadpat.chapa and movbem.natur=cadpat.natur\r\n"
    "left join cadpatd on movbem.codlo=cadpatd.codlo\r\n"
    "left join cadpats on movbem.codlo=cadpats.codlo and movbem.desdo=cadpats.desdo\r\n"
    "left join cadbai on movbem.baixa=cadbai.codigo\r\n"
    "where movbem.numero= :Numero"_s;

} // namespace

// Only installs the set-up of the three connections and configures the datasets; nothing is opened
// until start(). The callback lets the ConFotos set-up create the photo database when it needs to.
Tdm::Tdm()
{
    ConnectionSetup::install(Conexao, ConexaoAnt, ConFotos,
                             [this](const QString &database) { createPhotoDatabase(database); });
    setUpDataSets();
    dm = this;
}

Tdm::~Tdm()
{
    if (dm == this)
        dm = nullptr;
}

void Tdm::start()
{
    // the first use of the main connection runs its set-up
    Conexao.open();
    // The outcomes are only kept here; logLimboOutcomes writes them to the audit log.
    limboOutcomes = resolveLimbo();
    Schema::upgradeMovementIncorpa(Conexao);
    Schema::upgradeLockRows(Conexao);
    Schema::upgradeTables(
        Conexao, {u"PATR_VIDAUTIL"_s, u"PATR_VIDAUTIL_BEM"_s, u"PATR_DEPRECIACAO"_s, u"PATR_DEPRECIACAO_EXEC"_s});
    Schema::upgradeInventoryTables(Conexao);
    YearClosure::upgrade(Conexao);
    // Each trigger named by upgradedYearTriggers is upgraded on its own call.
    for (const QString &trigger : Schema::upgradedYearTriggers())
        Schema::upgradeYearTrigger(Conexao, trigger);
    // Clears the error count left by any earlier applyUpdates.
    nErros = 0;
}

QList<db::LimboOutcome> Tdm::resolveLimbo()
{
    // the databases as the engine that holds them names them; the photo
    // database sits beside the main one (its connection is not opened here:
    // its set-up may make it)
    const QString host = KedoConfig::read().servidor.trimmed();
    // Example: with servidor "srv" and database "srv:C:/DADOS/KEDO2026.FDB", main becomes
    // "C:/DADOS/KEDO2026.FDB".
    QString main = Conexao.params().database;
    if (!host.isEmpty() && main.startsWith(host + u':'))
        main = main.mid(host.size() + 1);
    QStringList databases{main};
    // Continuing the example, this adds "C:/DADOS/KEDO2026F.FDB". A main name without the .FDB
    // ending adds no photo database.
    if (main.endsWith(u".FDB"_s, Qt::CaseInsensitive))
        databases.append(main.left(main.size() - 4) + u"F.FDB"_s);
    const QString logFile = lastLogDatabaseFile();
    if (!logFile.isEmpty())
        databases.append(logFile);
    const db::ConnectParams &account = Conexao.params();
    QList<db::LimboOutcome> outcomes;
    for (const QString &database : databases) {
        // Without a host the names are local paths, so a missing file can be skipped. Through a
        // server, the files cannot be checked from here, so every one is tried.
        if (host.isEmpty() && !QFileInfo::exists(database))
            continue; // not made yet: nothing of it can be in limbo
        try {
            // Each database is resolved on its own call, so a DbError skips only that one and the
            // rest are still finished.
            outcomes += db::resolveLimbo({database}, host, account.user, account.password, account.clientLibrary);
        } catch (const db::DbError &) {
            // a database that cannot be reached now is finished at a later start
        }
    }
    return outcomes;
}

namespace {

// Committed and RolledBack get their own sentences; Left, or any other value, falls through to the
// "kept, retried next start" text.
QString limboOutcomeText(const db::LimboOutcome &outcome)
{
    const QString file = QFileInfo(outcome.database).fileName();
    switch (outcome.action) {
    case db::LimboOutcome::Action::Committed:
        return u"Transação %1 em limbo em %2 confirmada na partida (COMMIT), como suas parceiras."_s
            .arg(outcome.transactionId)
            .arg(file);
    case db::LimboOutcome::Action::RolledBack:
        return u"Transação %1 em limbo em %2 desfeita na partida (ROLLBACK), como suas parceiras."_s
            .arg(outcome.transactionId)
            .arg(file);
    case db::LimboOutcome::Action::Left:
        break;
    }
    return u"Transação %1 em limbo em %2 mantida: ainda em uso ou parceira inacessível; nova tentativa na próxima partida."_s
        .arg(outcome.transactionId)
        .arg(file);
}

} // namespace

// One entry per outcome; an empty list writes nothing.
void logLimboOutcomes(SessionLog &log, const QList<db::LimboOutcome> &outcomes)
{
    for (const db::LimboOutcome &outcome : outcomes)
        log.message(Session::userName(), limboOutcomeText(outcome), acMsg);
}

// Lookup registers use Translate; CADCLI, LOGO and photos keep rejected rows pending; CADPATG,
// CADPAT and HISPATCHAPA stop with the module's message; MOVBEM stops with the translated one.
void Tdm::setUpDataSets()
{
    cdsCliente.setCommandText(u"SELECT * FROM CADCLI"_s);
    setUpProvider(cdsCliente, u"CADCLI"_s, Rejection::KeepPending);
    cdsLogo.setCommandText(u"SELECT * FROM LOGO\r\n"_s);
    setUpProvider(cdsLogo, u"LOGO"_s, Rejection::KeepPending);

    cdsFornec.setCommandText(u"select * from DESFOR where codif = :Codigo"_s);
    setUpProvider(cdsFornec, u"DESFOR"_s, Rejection::Translate);
    // Formats are applied each time the fields are built, because the fields do not exist before
    // the first open.
    cdsFornec.onFieldsBuilt = [](ClientDataSet &ds) {
        money(ds, {"VALOR", "EMAED"});
        dateMask(ds, {"VENCI"}, u"!99/99/9999;1;_"_s);
    };
    cdsTipBem.setCommandText(u"select * from CADTIP where Codigo=:Codigo"_s);
    setUpProvider(cdsTipBem, u"CADTIP"_s, Rejection::Translate);
    cdsTipBai.setCommandText(u"select * from CADBAI where Codigo=:Codigo"_s);
    setUpProvider(cdsTipBai, u"CADBAI"_s, Rejection::Translate);
    cdsSitua.setCommandText(u"select * from CADSIT where Codigo=:Codigo"_s);
    setUpProvider(cdsSitua, u"CADSIT"_s, Rejection::Translate);
    cdsCadPatd.setCommandText(u"select * from CADPATD where Codlo=:Codigo"_s);
    setUpProvider(cdsCadPatd, u"CADPATD"_s, Rejection::Translate);
    cdsCadPats.setCommandText(u"SELECT CADPATS.*, CADPATD.NOUNI FROM CADPATS\r\n"
                              "LEFT JOIN CADPATD ON CADPATD.CODLO=CADPATS.CODLO\r\n"
                              "WHERE CADPATS.CODLO= :Unidade AND CADPATS.DESDO =:Codigo"_s);
    // NOUNI comes from the joined CADPATD, so it is read but never written to CADPATS.
    setUpProvider(cdsCadPats, u"CADPATS"_s, Rejection::Translate, {u"NOUNI"_s});
    cdsCadPatg.setCommandText(u"select * from CADPATG WHERE NATUR = :NATUR"_s);
    setUpProvider(cdsCadPatg, u"CADPATG"_s, Rejection::Stop);

    cdsCadPat.setCommandText(kCadPatSql);
    setUpProvider(cdsCadPat, u"CADPAT"_s, Rejection::Stop,
                  {u"NOGRU"_s, u"TITCO"_s, u"UNIORIG"_s, u"SUBORIG"_s, u"UNIATU"_s, u"SUBATU"_s, u"NOME"_s, u"TIPO"_s,
                   u"TIPSITU"_s, u"TIPBAIXA"_s, u"TITCO_TCE"_s});
    cdsCadPat.onFieldsBuilt = [](ClientDataSet &ds) {
        money(ds, {"VATO1", "VATO2", "VATO3"});
        dateMask(ds, {"DATAE", "DTLAN", "DTPAG", "DTGARAN"});
    };
    // Only on insert, copies the new nature, plate and description into the ORIG columns; later
    // updates leave them alone. Example: a new asset with NATUR 3 and CHAPA 120 gets NATURORIG 3
    // and CHAPAORIG 120.
    cdsCadPat.provider().beforeUpdate = [](ClientDataSet &, RowUpdate &row) {
        if (row.kind != ChangeKind::Inserted)
            return;
        row.setNewValue(u"NATURORIG"_s, row.newValue(u"NATUR"_s));
        row.setNewValue(u"CHAPAORIG"_s, row.newValue(u"CHAPA"_s));
        row.setNewValue(u"DESCRORIG"_s, row.newValue(u"DISCR"_s));
    };

    cdsMovBem.setCommandText(kMovBemSql);
    setUpProvider(cdsMovBem, u"MOVBEM"_s, Rejection::StopTranslated,
                  {u"DISCR"_s, u"DESCRICAO"_s, u"NOUNI"_s, u"NOSET"_s, u"RESPONSA"_s});
    cdsMovBem.onFieldsBuilt = [](ClientDataSet &ds) {
        money(ds, {"VALOR"});
        dateMask(ds, {"DATA"}, u"!99/99/9999;1;_"_s);
        // NUMERO is marked as part of the key.
        if (auto *f = ds.findField(u"NUMERO"_s))
            f->inKey = true;
    };
    cdsMovBem.provider().beforeUpdate = [this](ClientDataSet &ds, RowUpdate &row) {
        if (row.kind != ChangeKind::Inserted)
            return;
        // The number is taken at write time, not when the row is entered. When called through
        // write(), this happens inside that transaction.
        const int numero = movementNumber();
        row.setNewValue(u"NUMERO"_s, numero);
        ds.setParam(u"Numero"_s, numero); // so the written movement can be read back
    };

    cdsFotos.setCommandText(u"select *\r\nfrom PATR_FOTOS\r\nwhere natur = :natur\r\n  and chapa = :chapa"_s);
    setUpProvider(cdsFotos, u"PATR_FOTOS"_s, Rejection::KeepPending);
    // The key is taken from cdsCadPat's current row, so cdsCadPat must sit on the asset whose
    // photos are being written.
    cdsFotos.provider().beforeUpdate = [this](ClientDataSet &, RowUpdate &row) {
        if (row.kind != ChangeKind::Inserted)
            return;
        // the photo row belongs to the asset on screen, whatever its own key held
        row.setNewValue(u"NATUR"_s, cdsCadPat.value(u"NATUR"_s));
        row.setNewValue(u"CHAPA"_s, cdsCadPat.value(u"CHAPA"_s));
    };

    cdsHisPatChapa.setCommandText(u"select * \r\nfrom HISPATCHAPA\r\nwhere ID = :cod"_s);
    setUpProvider(cdsHisPatChapa, u"HISPATCHAPA"_s, Rejection::Stop);
    // Updates and deletions find the row by ID alone. A new row carries ID 0 until beforeUpdate
    // replaces it with historyNumber().
    cdsHisPatChapa.provider().updateMode = db::Provider::UpdateMode::WhereKeyOnly;
    cdsHisPatChapa.provider().keyFields = {u"ID"_s};
    cdsHisPatChapa.onNewRecord = [](ClientDataSet &ds) { ds.setValue(u"ID"_s, 0); };
    cdsHisPatChapa.provider().beforeUpdate = [this](ClientDataSet &, RowUpdate &row) {
        if (row.kind == ChangeKind::Inserted)
            row.setNewValue(u"ID"_s, historyNumber());
    };
}

// The highest number is read as a double and truncated. Example: a highest value of 41 gives 42;
// an empty table (NULL) gives 1.
int Tdm::movementNumber()
{
    const QVariant max = Conexao.scalar(u"select max(numero) as numero from movbem"_s);
    return max.isNull() || !max.isValid() ? 1 : static_cast<int>(max.toDouble()) + 1;
}

// gen_id advances the generator by one on every call, whether or not the row is later written; one
// more is then added. Example: a generator at 10 returns 11 from gen_id, so this gives 12. A null
// result gives 1.0.
double Tdm::historyNumber()
{
    const QVariant v =
        Conexao.scalar(u"select CAST(gen_id(GEN_HISPATCHAPA,1) as DOUBLE PRECISION) NRO from RDB$DATABASE"_s);
    return v.isNull() || !v.isValid() ? 1.0 : v.toDouble() + 1.0;
}

// Inactive datasets, and datasets with neither pending changes nor an open edit, are skipped. The
// rejected counts are summed into nErros. Commit happens only at zero; otherwise the guard is left
// uncommitted, which the writing protocol treats as a rollback.
int Tdm::write(db::Connection &connection, std::initializer_list<db::ClientDataSet *> dataSets)
{
    db::TransactionGuard guard(connection);
    nErros = 0;
    for (db::ClientDataSet *ds : dataSets)
        if (ds->isActive() && (ds->hasChanges() || ds->isEditing()))
            nErros += ds->applyUpdates(-1);
    if (nErros == 0)
        guard.commit();
    return nErros;
}

void Tdm::createPhotoDatabase(const QString &database)
{
    const KedoConfig config = KedoConfig::read();
    // the connection string is "host:file" through a server, the file itself otherwise
    const QString file = config.servidor.isEmpty() ? database : database.mid(config.servidor.size() + 1);
    const QString host = config.servidor.trimmed();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        Schema::ensureDatabase({host, file, clientLibraryFor(config.dll)}, QStringList{u"photos.sql"_s},
                               Schema::photoWholeCheck());
    } catch (...) {
        // The cursor is restored before rethrowing, so the caller still receives the error and the
        // wait cursor does not stay.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

bool Tdm::photosAvailable(bool retry)
{
    const QString probe = u"SELECT 1 FROM RDB$DATABASE"_s;
    // During a transaction the probe is not run.
    if (ConFotos.inTransaction())
        return true; // a writer holds it this moment: it answered when that began
    if (ConFotos.isOpen()) {
        try {
            ConFotos.scalar(probe);
            m_photosRefused = false;
            return true;
        } catch (const db::DbError &) {
            // The probe failed on an open connection, so it is closed; the attach below runs
            // exactly once.
            ConFotos.close(); // lost: attach again below
        }
    } else if (m_photosRefused && !retry) {
        return false;
    }
    try {
        ConFotos.open();
        ConFotos.scalar(probe);
        m_photosRefused = false;
        return true;
    } catch (const std::exception &) {
        // the set-up has told the clerk why, when it was the set-up that failed
        ConFotos.close();
        // Remembered so that later calls without retry answer at once.
        m_photosRefused = true;
        return false;
    }
}

QString Tdm::photoDatabaseName()
{
    // Example: ano "2026" gives "KEDO2026F.FDB".
    return u"KEDO"_s + KedoConfig::read().ano + u"F.FDB"_s;
}

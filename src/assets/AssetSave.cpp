// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "AssetSave.h"

#include "AppError.h"
#include "Dados_Log.h"
#include "Session.h"
#include "Tdm.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/MultiTransaction.h"
#include "db/Query.h"
#include "dialogs/DialogService.h"
#include "funcoes.h"
#include "text/IniFile.h"

#include <QDateTime>
#include <QDeadlineTimer>

namespace assets {

namespace {

const QString kPlateTaken = QStringLiteral("Chapa já Existe !");

bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

/// A photo row at a key the asset has just taken in the main database has no
/// asset: the main database refused the key to anyone else. Such a row was
/// left by older versions, which committed the databases one after the other,
/// or put there by hand; it goes in the transaction of the save that takes the
/// key, so it never blocks the key.
void removeStrayPhotos(db::Connection &photos, const AssetKey &key)
{
    photos.execute(QStringLiteral("DELETE FROM PATR_FOTOS WHERE NATUR = :natur AND CHAPA = :chapa"),
                   {{QStringLiteral("natur"), key.natur}, {QStringLiteral("chapa"), key.chapa}});
}

} // namespace

PlateKeyMode plateKeyMode()
{
    const QString ind = IniFile::read(Session::programFile(QStringLiteral("corfoco.ini")), QStringLiteral("indice"),
                                      QStringLiteral("ind"));
    return ind == u"C" ? PlateKeyMode::Plate : PlateKeyMode::GroupPlate;
}

QString nextPlate(db::Connection &main, PlateKeyMode mode, const QString &group)
{
    const QVariant last = mode == PlateKeyMode::Plate
        ? main.scalar(QStringLiteral("Select max(chapa) as Ultima from cadpat"))
        : main.scalar(QStringLiteral("Select max(chapa) as Ultima from cadpat where natur = :natur"),
                      {{QStringLiteral("natur"), group}});
    if (!last.isValid() || last.isNull())
        return QStringLiteral("000001");
    const QString text = last.toString().trimmed();
    if (!allDigits(text))
        throw AppError(QStringLiteral("A maior chapa cadastrada (") + text
                       + QStringLiteral(") não é um número: informe a chapa do novo bem."));
    return zeroPad(QString::number(text.toLongLong() + 1), 6);
}

bool plateTaken(db::Connection &main, PlateKeyMode mode, const AssetKey &key, const std::optional<AssetKey> &self)
{
    QString sql = mode == PlateKeyMode::Plate ? QStringLiteral("select chapa from cadpat where chapa= :Chapa")
                                              : QStringLiteral("select chapa from cadpat where natur= :Natur and chapa= :Chapa");
    db::Params params{{QStringLiteral("Chapa"), key.chapa}};
    if (mode == PlateKeyMode::GroupPlate)
        params.append({QStringLiteral("Natur"), key.natur});
    if (self) {
        // the asset being altered is not a duplicate of itself
        sql += QStringLiteral(" and not (natur = :SelfNatur and chapa = :SelfChapa)");
        params.append({QStringLiteral("SelfNatur"), self->natur});
        params.append({QStringLiteral("SelfChapa"), self->chapa});
    }
    return main.scalar(sql, params).isValid();
}

namespace {

const QString kPlateLockBusy = QStringLiteral(
    "Outra estação está gravando bens e a numeração das chapas segue ocupada há mais de %1 segundos.\r"
    "Nada foi gravado: confirme novamente em instantes.");

/// Takes the plate lock in @p main's explicit transaction. Another
/// workstation holding it makes this wait; when that one commits, the lock
/// statement meets a row changed since it began and is simply run again (the
/// transaction reads committed rows), until kPlateLockSeconds have passed.
void lockPlates(db::Connection &main)
{
    if (!main.inTransaction())
        throw AppError(QStringLiteral("A trava das chapas exige a transação da gravação."));
    const QDeadlineTimer deadline{std::chrono::seconds(kPlateLockSeconds)};
    for (;;) {
        try {
            if (!main.scalar(QStringLiteral("SELECT NOME FROM PATR_TRAVA WHERE NOME = 'CHAPA' WITH LOCK")).isValid())
                throw AppError(QStringLiteral("A trava das chapas não existe neste banco de dados: reinicie o sistema."));
            return;
        } catch (const db::DbError &e) {
            if (e.isUpdateConflict() && !deadline.hasExpired())
                continue;
            if (e.isUpdateConflict() || e.isLockTimeout())
                throw AppError(kPlateLockBusy.arg(kPlateLockSeconds));
            throw;
        }
    }
}

} // namespace

std::optional<QString> claimPlate(db::Connection &main, PlateKeyMode mode, const AssetKey &key,
                                  const std::optional<AssetKey> &self)
{
    lockPlates(main);
    if (key.chapa.isEmpty())
        return nextPlate(main, mode, key.natur);
    if (plateTaken(main, mode, key, self))
        return std::nullopt;
    return key.chapa;
}

bool tceAccountRequired(const QString &state, int fiscalYear)
{
    const QString st = state.trimmed().toUpper();
    return (st == u"SP" || st == u"RO" || st == u"PA") && fiscalYear >= 2008;
}

AssetSave::AssetSave(Tdm &data, TdmLog *log)
    : m_dm(data)
    , m_log(log)
{
}

QString AssetSave::include(bool basedOnPrevious)
{
    auto &pat = m_dm.cdsCadPat;
    std::optional<AssetKey> base = basedOnPrevious ? remembered : std::nullopt;
    if (basedOnPrevious && !base) {
        db::Query last(m_dm.Conexao, QStringLiteral("select NATUR, CHAPA from CADPAT order by NATUR desc, CHAPA desc rows 1"));
        last.execute();
        if (last.next())
            base = AssetKey{last.value(0).toString(), last.value(1).toString()};
        last.close();
    }
    QString focus = QStringLiteral("EditGrupo");
    pat.close();
    pat.setParam(QStringLiteral("Natur"), base ? QVariant(base->natur) : QVariant());
    pat.setParam(QStringLiteral("Chapa"), base ? QVariant(base->chapa) : QVariant());
    pat.open();
    if (base && !pat.isEmpty()) {
        QVariantList values;
        for (const db::Field &f : pat.fields())
            values.append(pat.value(f.name));
        pat.append();
        for (const db::Field &f : pat.fields())
            pat.setValue(f.name, values.at(f.index));
    } else {
        pat.append();
        pat.setValue(QStringLiteral("ORIG"), QStringLiteral("C"));
        if (m_dm.Conexao.scalar(QStringLiteral("select count(*) as TotReg from cadpatg")).toInt() == 1) {
            pat.setValue(QStringLiteral("NATUR"), m_dm.Conexao.scalar(QStringLiteral("select natur from cadpatg")));
            focus = QStringLiteral("EditChapa");
        }
    }
    // a new asset never shares the photo row of the one it was copied from
    auto &fotos = m_dm.cdsFotos;
    fotos.close();
    fotos.setParam(QStringLiteral("natur"), QVariant());
    fotos.setParam(QStringLiteral("chapa"), QVariant());
    fotos.open();
    fotos.append();
    return focus;
}

void AssetSave::captureOldValues()
{
    auto &pat = m_dm.cdsCadPat;
    m_oldKey = {pat.text(QStringLiteral("NATUR")), pat.text(QStringLiteral("CHAPA"))};
    m_oldDescription = pat.text(QStringLiteral("DISCR"));
}

AssetSave::Result AssetSave::refuse(const QString &text, int icon, const QString &focus)
{
    dialogs::message(text, QStringLiteral("Atenção"), static_cast<dialogs::Icon>(icon));
    return {Outcome::Refused, focus};
}

AssetSave::Result AssetSave::save(Mode mode)
{
    auto &pat = m_dm.cdsCadPat;
    const auto field = [&pat](const char *name) { return pat.text(QString::fromLatin1(name)).trimmed(); };

    if (field("NATUR").isEmpty())
        return refuse(QStringLiteral("O Código do Grupo/Chapa é OBRIGATÓRIO !!!"), int(dialogs::Icon::Error),
                      QStringLiteral("EditChapa"));
    if (field("DATAE").isEmpty())
        return refuse(QStringLiteral("Data de aquisição deve ser informada!"), int(dialogs::Icon::Warning),
                      QStringLiteral("DBEdit22"));
    if (field("NOTA").isEmpty()) {
        const auto answer = dialogs::message(
            QStringLiteral("O Número da Nota Fiscal não foi Informado.\rEssa Informação é de Extrema Importância para "
                           "Prestação de Contas.\rDeseja Salvar assim mesmo ?"),
            QStringLiteral("Aviso"), dialogs::Icon::Warning, QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return {Outcome::Refused, QStringLiteral("DBEdit4")};
    }
    if (pat.isEditing()) {
        if (field("VATO1").isEmpty())
            pat.setValue(QStringLiteral("VATO1"), 0);
        if (field("VATO3").isEmpty())
            pat.setValue(QStringLiteral("VATO3"), 0);
    }

    auto &cli = m_dm.cdsCliente;
    cli.close();
    cli.open();
    if (tceAccountRequired(cli.text(QStringLiteral("EST")), cli.text(QStringLiteral("MEXER")).trimmed().toInt())
        && field("BALCO_TCE").isEmpty())
        return refuse(QStringLiteral("O Campo [Código Patrimonial / Natureza (Código do TCE)] deve ser informada!"),
                      int(dialogs::Icon::Warning), QStringLiteral("DBEdit36"));

    const PlateKeyMode keyMode = plateKeyMode();
    const QString group = field("NATUR");
    if (mode == Mode::Including) {
        const QString plate = field("CHAPA");
        if (!plate.isEmpty()) {
            if (!allDigits(plate) || plate.size() > 6)
                return refuse(QStringLiteral("A Chapa deve conter somente números, no máximo 6 !!!"), int(dialogs::Icon::Information),
                              QStringLiteral("EditChapa"));
            pat.setValue(QStringLiteral("CHAPA"), pad(plate, 6, u'0', u'-'));
        }
    }

    // From here to the commit everything runs in one transaction over the
    // databases. A plate given or changed is claimed under the plate lock in
    // it, so no other workstation gives or takes the same plate meanwhile;
    // no message is shown while the lock is held.
    std::unique_ptr<db::MultiTransaction> tx = begin();
    if (mode == Mode::Including || !(AssetKey{group, field("CHAPA")} == m_oldKey)) {
        std::optional<QString> claimed;
        try {
            claimed = claimPlate(m_dm.Conexao, keyMode, {group, field("CHAPA")},
                                 mode == Mode::Altering ? std::optional<AssetKey>(m_oldKey) : std::nullopt);
        } catch (const AppError &e) {
            tx.reset();
            return refuse(e.text(), int(dialogs::Icon::Warning), QStringLiteral("EditChapa"));
        }
        if (!claimed) {
            tx.reset();
            return refuse(kPlateTaken, int(dialogs::Icon::Information), QStringLiteral("EditGrupo"));
        }
        pat.setValue(QStringLiteral("CHAPA"), *claimed);
    }
    remembered = AssetKey{group, field("CHAPA")};

    const AssetKey key{group, field("CHAPA")};
    if (mode == Mode::Altering && !(key == m_oldKey)) {
        pat.setValue(QStringLiteral("NATURANT"), m_oldKey.natur);
        pat.setValue(QStringLiteral("CHAPAANT"), m_oldKey.chapa);
        auto &his = m_dm.cdsHisPatChapa;
        if (!his.isActive()) {
            his.setParam(QStringLiteral("cod"), 0);
            his.open();
        }
        his.append();
        his.setValue(QStringLiteral("ID"), 0);
        for (const char *c : {"NATURORIG", "CHAPAORIG", "DESCRORIG"})
            his.setValue(QString::fromLatin1(c), pat.value(QString::fromLatin1(c)));
        his.setValue(QStringLiteral("NATURATU"), key.natur);
        his.setValue(QStringLiteral("CHAPAATU"), key.chapa);
        his.setValue(QStringLiteral("DESCRATU"), pat.text(QStringLiteral("DISCR")));
        his.setValue(QStringLiteral("NATURANT"), m_oldKey.natur);
        his.setValue(QStringLiteral("CHAPAANT"), m_oldKey.chapa);
        his.setValue(QStringLiteral("DESCRANT"), m_oldDescription);
        his.setValue(QStringLiteral("USUARIO"), Session::userName());
        QDateTime now = QDateTime::currentDateTime();
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        his.setValue(QStringLiteral("DATA"), now);
        his.post();
        // the photos follow their asset to its new key
        auto &fotos = m_dm.cdsFotos;
        if (fotos.isActive() && !fotos.isEmpty()) {
            if (!fotos.isEditing())
                fotos.edit();
            fotos.setValue(QStringLiteral("NATUR"), key.natur);
            fotos.setValue(QStringLiteral("CHAPA"), key.chapa);
        }
    }

    // a key the asset did not have before: whatever photo row is found there is stray
    const std::optional<AssetKey> takenKey =
        mode == Mode::Including || !(key == m_oldKey) ? std::optional<AssetKey>(key) : std::nullopt;
    try {
        if (!write(*tx, takenKey)) {
            tx.reset();
            remembered.reset();
            m_dm.cdsHisPatChapa.cancelUpdates();
            return {Outcome::Failed, {}};
        }
    } catch (...) {
        tx.reset();
        remembered.reset();
        m_dm.cdsHisPatChapa.cancelUpdates();
        throw;
    }
    tx.reset();

    show(key);
    dialogs::message(mode == Mode::Including ? QStringLiteral("Inclusão concluida!") : QStringLiteral("Alteração concluida!"),
                     QStringLiteral("OK"), dialogs::Icon::Information);
    return {Outcome::Saved, {}};
}

std::unique_ptr<db::MultiTransaction> AssetSave::begin()
{
    QList<db::Connection *> parts{&m_dm.Conexao, &m_dm.ConFotos};
    if (m_log && m_log->isPrepared())
        parts.append(&m_log->BDLog);
    return std::make_unique<db::MultiTransaction>(parts, kPlateLockSeconds);
}

void AssetSave::commit(db::MultiTransaction &tx)
{
    if (stepHook)
        stepHook(Step::BeforePrepare, tx);
    tx.prepare();
    if (stepHook) {
        stepHook(Step::AfterPrepare, tx);
        stepHook(Step::BetweenCommits, tx);
    }
    tx.commit();
}

bool AssetSave::write(db::MultiTransaction &tx, const std::optional<AssetKey> &takenKey)
{
    auto &fotos = m_dm.cdsFotos;
    if (fotos.state() == db::ClientDataSet::State::Insert) {
        // a new photo row belongs to the asset (its key is required to post)
        fotos.setValue(QStringLiteral("NATUR"), m_dm.cdsCadPat.value(QStringLiteral("NATUR")));
        fotos.setValue(QStringLiteral("CHAPA"), m_dm.cdsCadPat.value(QStringLiteral("CHAPA")));
    }
    m_dm.nErros = 0;
    for (db::ClientDataSet *ds : {&m_dm.cdsCadPat, &m_dm.cdsHisPatChapa, &m_dm.cdsFotos}) {
        if (ds == &m_dm.cdsFotos && takenKey)
            removeStrayPhotos(m_dm.ConFotos, *takenKey); // the asset's row now holds the key
        if (!ds->isActive())
            continue;
        if (ds->isEditing())
            ds->post();
        if (ds->hasChanges())
            m_dm.nErros += ds->applyUpdates(-1);
        if (m_dm.nErros > 0)
            return false;
    }
    commit(tx);
    return true;
}

void AssetSave::show(const AssetKey &key)
{
    auto &pat = m_dm.cdsCadPat;
    pat.close();
    pat.setParam(QStringLiteral("Natur"), key.natur);
    pat.setParam(QStringLiteral("Chapa"), key.chapa);
    pat.open();
    auto &fotos = m_dm.cdsFotos;
    fotos.close();
    fotos.setParam(QStringLiteral("natur"), key.natur);
    fotos.setParam(QStringLiteral("chapa"), key.chapa);
    fotos.open();
}

bool AssetSave::removeShown()
{
    auto &pat = m_dm.cdsCadPat;
    if (!pat.isActive() || pat.isEmpty())
        return false;
    const AssetKey key{pat.text(QStringLiteral("NATUR")), pat.text(QStringLiteral("CHAPA"))};
    const QVariant movement = m_dm.Conexao.scalar(QStringLiteral("SELECT NUMERO FROM MOVBEM WHERE NATUR= :natur AND BEM= :bem"),
                                                  {{QStringLiteral("natur"), key.natur}, {QStringLiteral("bem"), key.chapa}});
    if (movement.isValid()) {
        dialogs::message(QStringLiteral("Este Bem não pode ser excluido, existem Movimentações relacionadas a ele!"),
                         QStringLiteral("Aviso"), dialogs::Icon::Error);
        return false;
    }
    auto &fotos = m_dm.cdsFotos;
    if (!fotos.isActive()) {
        fotos.setParam(QStringLiteral("natur"), key.natur);
        fotos.setParam(QStringLiteral("chapa"), key.chapa);
        fotos.open();
    }
    // the photo row and the log entries go only together with their asset
    std::unique_ptr<db::MultiTransaction> tx = begin();
    if (fotos.isEditing())
        fotos.cancel();
    if (!fotos.isEmpty())
        fotos.remove();
    if (pat.isEditing())
        pat.cancel();
    pat.remove();
    m_dm.nErros = pat.applyUpdates(-1);
    if (m_dm.nErros == 0)
        m_dm.nErros += fotos.applyUpdates(-1);
    if (m_dm.nErros != 0) {
        tx.reset();
        pat.cancelUpdates();
        fotos.cancelUpdates();
        return false;
    }
    commit(*tx);
    return true;
}

} // namespace assets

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

using namespace Qt::StringLiterals;

namespace assets {

namespace {

const QString kPlateTaken = u"Chapa já Existe !"_s;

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
    photos.execute(u"DELETE FROM PATR_FOTOS WHERE NATUR = :natur AND CHAPA = :chapa"_s,
                   {{u"natur"_s, key.natur}, {u"chapa"_s, key.chapa}});
}

} // namespace

PlateKeyMode plateKeyMode()
{
    const QString ind = IniFile::read(Session::programFile(u"corfoco.ini"_s), u"indice"_s, u"ind"_s);
    return ind == u"C" ? PlateKeyMode::Plate : PlateKeyMode::GroupPlate;
}

QString nextPlate(db::Connection &main, PlateKeyMode mode, const QString &group)
{
    const QVariant last = mode == PlateKeyMode::Plate
        ? main.scalar(u"Select max(chapa) as Ultima from cadpat"_s)
        : main.scalar(u"Select max(chapa) as Ultima from cadpat where natur = :natur"_s, {{u"natur"_s, group}});
    if (!last.isValid() || last.isNull())
        return u"000001"_s;
    const QString text = last.toString().trimmed();
    if (!allDigits(text))
        throw AppError(u"A maior chapa cadastrada ("_s + text + u") não é um número: informe a chapa do novo bem."_s);
    return zeroPad(QString::number(text.toLongLong() + 1), 6);
}

bool plateTaken(db::Connection &main, PlateKeyMode mode, const AssetKey &key, const std::optional<AssetKey> &self)
{
    QString sql = mode == PlateKeyMode::Plate ? u"select chapa from cadpat where chapa= :Chapa"_s
                                              : u"select chapa from cadpat where natur= :Natur and chapa= :Chapa"_s;
    db::Params params{{u"Chapa"_s, key.chapa}};
    if (mode == PlateKeyMode::GroupPlate)
        params.append({u"Natur"_s, key.natur});
    if (self) {
        // the asset being altered is not a duplicate of itself
        sql += u" and not (natur = :SelfNatur and chapa = :SelfChapa)"_s;
        params.append({u"SelfNatur"_s, self->natur});
        params.append({u"SelfChapa"_s, self->chapa});
    }
    return main.scalar(sql, params).isValid();
}

namespace {

const QString kPlateLockBusy =
    u"Outra estação está gravando bens e a numeração das chapas segue ocupada há mais de %1 segundos.\r"
    "Nada foi gravado: confirme novamente em instantes."_s;

/// Takes the plate lock in @p main's explicit transaction. Another
/// workstation holding it makes this wait; when that one commits, the lock
/// statement meets a row changed since it began and is simply run again (the
/// transaction reads committed rows), until kPlateLockSeconds have passed.
void lockPlates(db::Connection &main)
{
    if (!main.inTransaction())
        throw AppError(u"A trava das chapas exige a transação da gravação."_s);
    const QDeadlineTimer deadline{std::chrono::seconds(kPlateLockSeconds)};
    for (;;) {
        try {
            if (!main.scalar(u"SELECT NOME FROM PATR_TRAVA WHERE NOME = 'CHAPA' WITH LOCK"_s).isValid())
                throw AppError(u"A trava das chapas não existe neste banco de dados: reinicie o sistema."_s);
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

QString photosUnavailableText(PhotoNeed need)
{
    const QString head = u"A base de dados das fotos ("_s + Tdm::photoDatabaseName() + u") não está disponível"_s;
    switch (need) {
    case PhotoNeed::Deletion:
        return head
            + u": o bem não pode ser excluído sem as suas fotos.\rNada foi excluído: tente novamente quando "
              "a base das fotos estiver disponível."_s;
    case PhotoNeed::Loading:
        return head + u": as fotos não podem ser incluídas agora.\rOs demais dados do bem podem ser gravados."_s;
    case PhotoNeed::Save:
        break;
    }
    return head
        + u" e esta gravação inclui, altera ou muda de chapa as fotos do bem.\rNada foi gravado: os dados "
          "digitados continuam na tela. Confirme novamente quando a base das fotos estiver disponível."_s;
}

bool tceAccountRequired(const QString &state, int fiscalYear)
{
    const QString st = state.trimmed().toUpper();
    return (st == u"SP" || st == u"RO" || st == u"PA") && fiscalYear >= 2008;
}

AssetSave::AssetSave(Tdm &data, TdmLog *log)
    : m_dm(data)
    , m_log(log)
{ }

QString AssetSave::include(bool basedOnPrevious)
{
    auto &pat = m_dm.cdsCadPat;
    std::optional<AssetKey> base = basedOnPrevious ? remembered : std::nullopt;
    if (basedOnPrevious && !base) {
        db::Query last(m_dm.Conexao, u"select NATUR, CHAPA from CADPAT order by NATUR desc, CHAPA desc rows 1"_s);
        last.execute();
        if (last.next())
            base = AssetKey{last.value(0).toString(), last.value(1).toString()};
        last.close();
    }
    QString focus = u"EditGrupo"_s;
    pat.close();
    pat.setParam(u"Natur"_s, base ? QVariant(base->natur) : QVariant());
    pat.setParam(u"Chapa"_s, base ? QVariant(base->chapa) : QVariant());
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
        pat.setValue(u"ORIG"_s, u"C"_s);
        if (m_dm.Conexao.scalar(u"select count(*) as TotReg from cadpatg"_s).toInt() == 1) {
            pat.setValue(u"NATUR"_s, m_dm.Conexao.scalar(u"select natur from cadpatg"_s));
            focus = u"EditChapa"_s;
        }
    }
    // a new asset never shares the photo row of the one it was copied from;
    // without the photo database it is written without photos
    if (openPhotoRow(QVariant(), QVariant(), false))
        m_dm.cdsFotos.append();
    return focus;
}

void AssetSave::captureOldValues()
{
    auto &pat = m_dm.cdsCadPat;
    m_oldKey = {pat.text(u"NATUR"_s), pat.text(u"CHAPA"_s)};
    m_oldDescription = pat.text(u"DISCR"_s);
}

AssetSave::Result AssetSave::refuse(const QString &text, int icon, const QString &focus)
{
    dialogs::message(text, u"Atenção"_s, static_cast<dialogs::Icon>(icon));
    return {Outcome::Refused, focus};
}

AssetSave::Result AssetSave::save(Mode mode)
{
    auto &pat = m_dm.cdsCadPat;
    const auto field = [&pat](const char *name) { return pat.text(QString::fromLatin1(name)).trimmed(); };

    if (field("NATUR").isEmpty())
        return refuse(u"O Código do Grupo/Chapa é OBRIGATÓRIO !!!"_s, int(dialogs::Icon::Error), u"EditChapa"_s);
    if (field("DATAE").isEmpty())
        return refuse(u"Data de aquisição deve ser informada!"_s, int(dialogs::Icon::Warning), u"DBEdit22"_s);
    if (field("NOTA").isEmpty()) {
        const auto answer = dialogs::message(
            u"O Número da Nota Fiscal não foi Informado.\rEssa Informação é de Extrema Importância para "
            "Prestação de Contas.\rDeseja Salvar assim mesmo ?"_s,
            u"Aviso"_s, dialogs::Icon::Warning, QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return {Outcome::Refused, u"DBEdit4"_s};
    }
    if (pat.isEditing()) {
        if (field("VATO1").isEmpty())
            pat.setValue(u"VATO1"_s, 0);
        if (field("VATO3").isEmpty())
            pat.setValue(u"VATO3"_s, 0);
    }

    auto &cli = m_dm.cdsCliente;
    cli.close();
    cli.open();
    if (tceAccountRequired(cli.text(u"EST"_s), cli.text(u"MEXER"_s).trimmed().toInt()) && field("BALCO_TCE").isEmpty())
        return refuse(u"O Campo [Código Patrimonial / Natureza (Código do TCE)] deve ser informada!"_s,
                      int(dialogs::Icon::Warning), u"DBEdit36"_s);

    const PlateKeyMode keyMode = plateKeyMode();
    const QString group = field("NATUR");
    if (mode == Mode::Including) {
        const QString plate = field("CHAPA");
        if (!plate.isEmpty()) {
            if (!allDigits(plate) || plate.size() > 6)
                return refuse(u"A Chapa deve conter somente números, no máximo 6 !!!"_s,
                              int(dialogs::Icon::Information), u"EditChapa"_s);
            pat.setValue(u"CHAPA"_s, pad(plate, 6, u'0', u'-'));
        }
    }

    // Photos the clerk put in, changed or took out are written with their
    // asset or nothing is: a save never says it is done with them left out.
    // A save without photo work does not need the photo database.
    const bool photoWork = touchesPhotos(mode);
    const bool photos = m_dm.photosAvailable(photoWork);
    if (photoWork && !photos)
        return refuse(photosUnavailableText(PhotoNeed::Save), int(dialogs::Icon::Warning), u"DBImage1"_s);
    // a photo row not read when the asset was shown (its database was not
    // available then) is read now, so that it follows the asset to a new key
    if (photos && !m_dm.cdsFotos.isActive())
        editPhotos(mode, false);

    // From here to the commit everything runs in one transaction over the
    // databases. A plate given or changed is claimed under the plate lock in
    // it, so no other workstation gives or takes the same plate meanwhile;
    // no message is shown while the lock is held.
    std::unique_ptr<db::MultiTransaction> tx = begin(photos);
    if (mode == Mode::Including || !(AssetKey{group, field("CHAPA")} == m_oldKey)) {
        std::optional<QString> claimed;
        try {
            claimed = claimPlate(m_dm.Conexao, keyMode, {group, field("CHAPA")},
                                 mode == Mode::Altering ? std::optional<AssetKey>(m_oldKey) : std::nullopt);
        } catch (const AppError &e) {
            tx.reset();
            return refuse(e.text(), int(dialogs::Icon::Warning), u"EditChapa"_s);
        }
        if (!claimed) {
            tx.reset();
            return refuse(kPlateTaken, int(dialogs::Icon::Information), u"EditGrupo"_s);
        }
        pat.setValue(u"CHAPA"_s, *claimed);
    }
    remembered = AssetKey{group, field("CHAPA")};

    const AssetKey key{group, field("CHAPA")};
    if (mode == Mode::Altering && !(key == m_oldKey)) {
        pat.setValue(u"NATURANT"_s, m_oldKey.natur);
        pat.setValue(u"CHAPAANT"_s, m_oldKey.chapa);
        auto &his = m_dm.cdsHisPatChapa;
        if (!his.isActive()) {
            his.setParam(u"cod"_s, 0);
            his.open();
        }
        his.append();
        his.setValue(u"ID"_s, 0);
        for (const char *c : {"NATURORIG", "CHAPAORIG", "DESCRORIG"})
            his.setValue(QString::fromLatin1(c), pat.value(QString::fromLatin1(c)));
        his.setValue(u"NATURATU"_s, key.natur);
        his.setValue(u"CHAPAATU"_s, key.chapa);
        his.setValue(u"DESCRATU"_s, pat.text(u"DISCR"_s));
        his.setValue(u"NATURANT"_s, m_oldKey.natur);
        his.setValue(u"CHAPAANT"_s, m_oldKey.chapa);
        his.setValue(u"DESCRANT"_s, m_oldDescription);
        his.setValue(u"USUARIO"_s, Session::userName());
        QDateTime now = QDateTime::currentDateTime();
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        his.setValue(u"DATA"_s, now);
        his.post();
        // the photos follow their asset to its new key
        auto &fotos = m_dm.cdsFotos;
        if (fotos.isActive() && !fotos.isEmpty()) {
            if (!fotos.isEditing())
                fotos.edit();
            fotos.setValue(u"NATUR"_s, key.natur);
            fotos.setValue(u"CHAPA"_s, key.chapa);
        }
    }

    // a key the asset did not have before: whatever photo row is found there is stray
    const std::optional<AssetKey> takenKey =
        mode == Mode::Including || !(key == m_oldKey) ? std::optional<AssetKey>(key) : std::nullopt;
    try {
        if (!write(*tx, takenKey, photos)) {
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
    dialogs::message(mode == Mode::Including ? u"Inclusão concluida!"_s : u"Alteração concluida!"_s, u"OK"_s,
                     dialogs::Icon::Information);
    return {Outcome::Saved, {}};
}

bool AssetSave::touchesPhotos(Mode mode) const
{
    const auto &pat = m_dm.cdsCadPat;
    const bool keyChanged = mode == Mode::Altering
        && !(AssetKey{pat.text(u"NATUR"_s).trimmed(), pat.text(u"CHAPA"_s).trimmed()} == m_oldKey);
    const auto &fotos = m_dm.cdsFotos;
    if (!fotos.isActive())
        return keyChanged; // its photo row was not read: it may be there, and must follow
    if (fotos.isEmpty())
        return false;
    if (keyChanged && fotos.state() != db::ClientDataSet::State::Insert)
        return true; // the asset's photo row moves to its new key
    for (int i = 1; i <= 5; ++i) {
        const QString column = u"FOTO%1"_s.arg(i);
        const QVariant now = fotos.value(column), before = fotos.oldValue(column);
        if (now.isNull() != before.isNull() || (!now.isNull() && now.toByteArray() != before.toByteArray()))
            return true;
    }
    return false;
}

bool AssetSave::editPhotos(Mode mode, bool retry)
{
    auto &fotos = m_dm.cdsFotos;
    if (!fotos.isActive()) {
        // a new asset has no photo row yet; an altered one is read at its key before the change
        const bool fresh = mode == Mode::Including;
        if (!openPhotoRow(fresh ? QVariant() : QVariant(m_oldKey.natur), fresh ? QVariant() : QVariant(m_oldKey.chapa),
                          retry))
            return false;
    }
    if (fotos.isEditing())
        return true;
    if (fotos.isEmpty())
        fotos.append();
    else
        fotos.edit();
    return true;
}

bool AssetSave::openPhotoRow(const QVariant &natur, const QVariant &chapa, bool retry)
{
    auto &fotos = m_dm.cdsFotos;
    fotos.close();
    fotos.setParam(u"natur"_s, natur);
    fotos.setParam(u"chapa"_s, chapa);
    if (!m_dm.photosAvailable(retry))
        return false;
    fotos.open();
    return true;
}

std::unique_ptr<db::MultiTransaction> AssetSave::begin(bool photos)
{
    QList<db::Connection *> parts{&m_dm.Conexao};
    if (photos)
        parts.append(&m_dm.ConFotos);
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

bool AssetSave::write(db::MultiTransaction &tx, const std::optional<AssetKey> &takenKey, bool photos)
{
    auto &fotos = m_dm.cdsFotos;
    if (fotos.state() == db::ClientDataSet::State::Insert) {
        // a new photo row belongs to the asset (its key is required to post)
        fotos.setValue(u"NATUR"_s, m_dm.cdsCadPat.value(u"NATUR"_s));
        fotos.setValue(u"CHAPA"_s, m_dm.cdsCadPat.value(u"CHAPA"_s));
    }
    m_dm.nErros = 0;
    for (db::ClientDataSet *ds : {&m_dm.cdsCadPat, &m_dm.cdsHisPatChapa, &m_dm.cdsFotos}) {
        if (ds == &m_dm.cdsFotos && !photos)
            continue; // nothing of the photos changes (the save was refused otherwise)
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
    pat.setParam(u"Natur"_s, key.natur);
    pat.setParam(u"Chapa"_s, key.chapa);
    pat.open();
    openPhotoRow(key.natur, key.chapa, false);
}

bool AssetSave::removeShown()
{
    auto &pat = m_dm.cdsCadPat;
    if (!pat.isActive() || pat.isEmpty())
        return false;
    const AssetKey key{pat.text(u"NATUR"_s), pat.text(u"CHAPA"_s)};
    const QVariant movement = m_dm.Conexao.scalar(u"SELECT NUMERO FROM MOVBEM WHERE NATUR= :natur AND BEM= :bem"_s,
                                                  {{u"natur"_s, key.natur}, {u"bem"_s, key.chapa}});
    if (movement.isValid()) {
        dialogs::message(u"Este Bem não pode ser excluido, existem Movimentações relacionadas a ele!"_s, u"Aviso"_s,
                         dialogs::Icon::Error);
        return false;
    }
    // the photo row and the log entries go only together with their asset:
    // without the photo database nothing is deleted
    auto &fotos = m_dm.cdsFotos;
    if (!m_dm.photosAvailable(true) || (!fotos.isActive() && !openPhotoRow(key.natur, key.chapa, true))) {
        dialogs::message(photosUnavailableText(PhotoNeed::Deletion), u"Atenção"_s, dialogs::Icon::Warning);
        return false;
    }
    std::unique_ptr<db::MultiTransaction> tx = begin(true);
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

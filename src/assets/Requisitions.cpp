// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Requisitions.h"

#include "AssetSave.h"
#include "Dados_Log.h"
#include "Tdm.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "funcoes.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace assets::requisitions {

namespace {

/// Marks an item as brought in, unless another workstation did it first.
const QString kMark =
    u"update icadreq set importou='S' where requi=:requi and item=:item and (importou<>'S' or importou is null)"_s;

// An absent or null quantity counts as whole, since no quantity was given. Otherwise the value
// must be finite, have no fraction, and fit in a signed 32-bit integer. For example, 3.0 passes,
// while 2.5, NaN and 3e9 are refused.
bool wholeNumber(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return true;
    const double d = v.toDouble();
    return std::isfinite(d) && std::floor(d) == d && std::fabs(d) <= 2147483647.0;
}

/// Every check that can refuse the run before anything is begun.
void checkBeforehand(db::Connection &main, const QList<const Item *> &filled)
{
    // Only filled items reach here, so an empty list means the clerk gave no item both a group and
    // a unit.
    if (filled.isEmpty())
        throw BulkRefused(u"Defina o Grupo e a Unidade onde cada item acima será cadastrado no patrimonio!"_s);
    for (const Item *it : filled) {
        const QString item = u"Item "_s + it->name() + u": "_s;
        // The document is measured after trimming, the same way it is written to NOTA later. "
        // 123456 " passes, while "1234567" is refused.
        if (it->docum.trimmed().size() > kDocumentLength)
            throw BulkRefused(item
                              + u"o documento \"%1\" tem mais de %2 caracteres, o máximo da Nota Fiscal do bem."_s
                                    .arg(it->docum.trimmed())
                                    .arg(kDocumentLength));
        if (!wholeNumber(it->quan1))
            throw BulkRefused(item + u"a quantidade %1 não é um número inteiro."_s.arg(it->quan1.toString()));
        // The supplier is looked up only when one is set. An invalid scalar means the lookup found
        // no row.
        if (!it->codif.isNull() && it->codif.isValid()
            && !main.scalar(u"SELECT CODIF FROM DESFOR WHERE CODIF = :codif"_s, {{u"codif"_s, it->codif}}).isValid())
            throw BulkRefused(item + u"Fornecedor não cadastrado ("_s + it->codif.toString() + u")."_s);
        // This is the same check the list applies to each row. The first problem found for any
        // item stops the whole run before anything is written.
        const QString rowProblem = rowCheck(main, it->grupo, it->unidade, it->subUnidade);
        if (!rowProblem.isEmpty())
            throw BulkRefused(item + rowProblem);
    }
}

} // namespace

// The rows are read in the query's order. The clerk's columns (group, unit, sub-unit) are not
// read, so they start empty in every Item.
QList<Item> pending(db::Connection &main)
{
    QList<Item> items;
    db::Query q(main, kPendingSql);
    q.execute();
    while (q.next()) {
        Item it;
        it.requi = q.value(u"REQUI"_s).toString();
        it.item = q.value(u"ITEM"_s).toInt();
        it.cadpro = q.value(u"CADPRO"_s).toString();
        it.disc1 = q.value(u"DISC1"_s).toString();
        it.quan1 = q.value(u"QUAN1"_s);
        it.vato1 = q.value(u"VATO1"_s);
        it.datae = q.value(u"DATAE"_s);
        it.codif = q.value(u"CODIF"_s);
        it.docum = q.value(u"DOCUM"_s).toString();
        it.balco = q.value(u"BALCO"_s).toString();
        it.cod = q.value(u"COD"_s).toString();
        it.destinoNome = q.value(u"DESTINONOME"_s).toString();
        items.append(it);
    }
    return items;
}

// An empty scalar text means no matching row. The group is checked first, so a bad group is
// reported even when the unit is also bad. The unit must exist together with that exact sub-unit.
QString rowCheck(db::Connection &main, const QString &grupo, const QString &unidade, const QString &subUnidade)
{
    if (main.scalar(u"select natur as Codigo from cadpatg where natur = :natur"_s, {{u"natur"_s, grupo}})
            .toString()
            .isEmpty())
        return u"Grupo não cadastrado ou código inválido !"_s;
    if (main.scalar(u"select codlo from cadpats where codlo = :codlo and desdo = :desdo"_s,
                    {{u"codlo"_s, unidade}, {u"desdo"_s, subUnidade}})
            .toString()
            .isEmpty())
        return u"Unidade não cadastrada ou código inválido !"_s;
    return {};
}

// The audit entry spells the values out literally, quoted by SqlText, so the log reads as a
// complete statement rather than one with placeholders.
QString markingText(const Item &item)
{
    using namespace db;
    return u"update icadreq set importou='S' where requi="_s + SqlText::quote(item.requi) + u" and item="_s
        + SqlText::number(qlonglong(item.item));
}

// The pointers in filled refer into items, which the caller keeps alive for the whole call.
BulkOutcome run(Tdm &data, TdmLog &log, const QString &user, const QList<Item> &items, Plates *plates,
                BulkProgress *progress)
{
    QList<const Item *> filled;
    for (const Item &it : items)
        if (it.filled())
            filled.append(&it);
    db::Connection &main = data.Conexao;
    // A refusal here returns before runBulk, so nothing is begun and no plate is claimed.
    try {
        checkBeforehand(main, filled);
    } catch (const BulkRefused &r) {
        BulkOutcome refused;
        refused.kind = BulkOutcome::Kind::Refused;
        refused.refusal = r;
        return refused;
    }

    // The plates are collected inside the run and copied to the caller only when the outcome is
    // Written. A run that is refused or rolled back leaves *plates untouched.
    Plates given;
    BulkOutcome outcome = runBulk(main, log, progress, [&](BulkRun &bulk) {
        bulk.begin(u"Cadastrando os itens das requisições..."_s, int(filled.size()));
        // the numbering follows the highest plate of the whole register, in any plate key mode
        std::optional<QString> next;
        try {
            // An AppError from claiming a plate is turned into a refusal, so the run ends through
            // the same path as the other refusals.
            next = claimPlate(main, PlateKeyMode::Plate, {filled.first()->grupo, QString()});
        } catch (const AppError &e) {
            throw BulkRefused(e.text());
        }
        // The claimed plate text becomes a number that is incremented per item. For example,
        // "000123" gives 123, 124 and so on.
        qlonglong plate = next->toLongLong();
        NewAssetRows rows(data, log, user);
        db::Query mark(main, kMark);
        int done = 0;
        for (const Item *it : filled) {
            // For example, plate 42 becomes "000042". Plate 1000000 gives seven characters and is
            // refused below.
            const QString chapa = zeroPad(QString::number(plate++), 6);
            if (chapa.size() > 6)
                throw BulkRefused(u"Não há mais chapas livres após 999999."_s);
            bulk.current = u"Item "_s + it->name() + u" (chapa "_s + chapa + u')';
            QVariantList row = rows.blank();
            rows.set(row, u"NATUR"_s, it->grupo);
            rows.set(row, u"CHAPA"_s, chapa);
            rows.set(row, u"BALCO"_s, it->balco);
            rows.set(row, u"NOTA"_s, it->docum.trimmed());
            rows.set(row, u"CODLO"_s, it->unidade);
            rows.set(row, u"CODLO_ATUAL"_s, it->unidade);
            rows.set(row, u"DESDO"_s, it->subUnidade);
            rows.set(row, u"DESDO_ATUAL"_s, it->subUnidade);
            rows.set(row, u"ORIG"_s, u"C"_s);
            rows.set(row, u"CODIF"_s, it->codif);
            rows.set(row, u"DISCR"_s, it->disc1.left(kDescriptionLength));
            rows.set(row, u"OBS"_s, u"REQUISIÇÃO:"_s + it->requi);
            rows.set(row, u"DATAE"_s, it->datae);
            rows.set(row, u"DTLAN"_s, it->datae);
            rows.set(row, u"VATO1"_s, it->vato1);
            rows.set(row, u"VATO3"_s, it->vato1);
            // wholeNumber already passed, so truncating to an integer loses nothing. For example,
            // 3.0 is stored as 3.
            rows.set(row, u"QUAN1"_s, it->quan1.isNull() ? QVariant() : QVariant(qlonglong(it->quan1.toDouble())));
            rows.set(row, u"REQUI"_s, it->requi);
            rows.write(row);

            mark.bind(u"requi"_s, it->requi);
            mark.bind(u"item"_s, it->item);
            mark.execute();
            // kMark only updates rows not yet marked. Zero affected rows means another workstation
            // marked the item after the list was read.
            if (mark.rowsAffected() != 1)
                throw BulkRefused(u"O item "_s + it->name()
                                  + u" já foi cadastrado no patrimônio por outra estação. Nada foi gravado."_s);
            log.message(user, markingText(*it), acSql);
            // first is set only by the first written item. last follows every item, so together
            // they span the consecutive plates.
            if (given.first.isEmpty())
                given.first = chapa;
            given.last = chapa;
            bulk.advance(++done);
        }
        // The count of items written is returned as the run's result.
        return done;
    });
    if (outcome.kind == BulkOutcome::Kind::Written && plates)
        *plates = given;
    return outcome;
}

// The second message names the first and last plates of the run. A default Plates gives empty
// numbers there.
QStringList doneMessages(const Plates &plates)
{
    return {u"Imprima uma Relação dos Bens Cadastrados com suas respectivas Chapas para Conferência !"_s,
            u"Foram inseridos os bens da chapa N."_s + plates.first + u" até "_s + plates.last};
}

} // namespace assets::requisitions

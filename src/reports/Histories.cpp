// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Histories.h"

#include "DocumentInput.h"
#include "EntityHeading.h"
#include "UserLayout.h"
#include "db/Connection.h"
#include "report/Report.h"

using namespace Qt::StringLiterals;

// Checks the four fields in screen order (group, plate, start, end) and stops at the first
// refusal, so *field names the earliest bad field. The codes are read with widths 3 and 6. The
// result is built in a local and copied to *out only when every check passes, so a failed read
// leaves *out as it was.
bool AssetPeriod::read(const QString &natur, const QString &chapa, const QString &start, const QString &end,
                       AssetPeriod *out, QString *why, Field *field)
{
    AssetPeriod c;
    // Each failing check returns through this lambda, which records the field. The message in *why
    // has already been written by the DocumentInput call that refused.
    const auto fail = [&](Field f) {
        *field = f;
        return false;
    };
    if (!DocumentInput::code(natur, 3, u"Grupo"_s, &c.natur, why))
        return fail(Field::Group);
    if (!DocumentInput::code(chapa, 6, u"Chapa"_s, &c.chapa, why))
        return fail(Field::Plate);
    if (!DocumentInput::date(start, &c.start, why))
        return fail(Field::Start);
    if (!DocumentInput::date(end, &c.end, why))
        return fail(Field::End);
    *field = Field::None;
    *out = c;
    return true;
}

// The asset counts as registered when the lookup's scalar result is a valid QVariant, that is,
// when a cadpat row with this group and plate answers.
bool assetRegistered(db::Connection &main, const QString &natur, const QString &chapa)
{
    return main
        .scalar(u"select natur from cadpat where natur = :NATUR and chapa = :CHAPA"_s,
                {{u"NATUR"_s, natur}, {u"CHAPA"_s, chapa}})
        .isValid();
}

// Both arguments are in/out. They are replaced only when the row exists and both NATURORIG and
// CHAPAORIG are non-blank after trimming. A row with only one of them filled leaves the current
// identification untouched.
void originalIdentification(db::Connection &main, QString *natur, QString *chapa)
{
    db::Query q(main, u"select NATURORIG, CHAPAORIG from cadpat where natur = :NATUR and chapa = :CHAPA"_s);
    q.bindAll({{u"NATUR"_s, *natur}, {u"CHAPA"_s, *chapa}});
    q.execute();
    if (q.next() && !q.value(0).toString().trimmed().isEmpty() && !q.value(1).toString().trimmed().isEmpty()) {
        *natur = q.value(0).toString().trimmed();
        *chapa = q.value(1).toString().trimmed();
    }
    // The query is closed here, whether or not a row was read.
    q.close();
}

namespace {

// The statement ends inside a WHERE clause, so open() can append each criterion with " and ".
// Aliases a and b resolve the unit and sector stored on cadpat, while c and d resolve the ones on
// the movement. Left joins keep a movement even when one of these lookups finds nothing.
const QString kMovementsSql =
    u"select movbem.numero, movbem.natur, cadpatg.nogru, movbem.bem, cadpat.discr,  movbem.data,  movbem.tipo,   "
    "cadpat.balco, conpla.titco,  cadpat.nota,  cadpat.codlo,  a.nouni as uniorig, cadpat.desdo,  b.noset as "
    "suborig, cadpat.orig, movbem.codlo as codlo_atua, c.nouni as uniatu, movbem.desdo as desdo_atua, d.noset as "
    "subatu, cadpat.tip, cadtip.descricao as Tipo, cadpat.situacao, cadsit.descricao as TipSitu, cadpat.obs, "
    "cadpat.datae, cadpat.dtlan, cadpat.dtpag, movbem.baixa, cadbai.descricao as TipBaixa, movbem.valor, "
    "cadpat.vato1, cadpat.vato2, cadpat.vato3, cadpat.quan1, cadpat.requi from movbem left join cadpat on movbem.bem "
    "= cadpat.chapa and movbem.natur = cadpat.natur left join conpla on cadpat.balco = conpla.balco left join "
    "cadpatg on movbem.natur = cadpatg.natur left join cadpatd a on cadpat.codlo = a.codlo left join cadpats b on "
    "cadpat.codlo = b.codlo and cadpat.desdo = b.desdo left join cadpatd c on movbem.codlo = c.codlo left join "
    "cadpats d on movbem.codlo = d.codlo and movbem.desdo = d.desdo left join cadtip on cadpat.tip = cadtip.codigo "
    "left join cadsit on cadpat.situacao = cadsit.codigo left join cadbai on movbem.baixa = cadbai.codigo where "
    "movbem.natur is not null   and movbem.bem  is not null "_s;

// The statement already filters TIPO = 'R' in its WHERE, so open() appends its conditions with "
// and " on the x alias.
const QString kRevaluationsSql =
    u"SELECT x.NATUR, x.BEM, x.DATA, x.VALOR, x.DOCUMENTO, y.VATO1,  y.DISCR, y.DATAE FROM MOVBEM x INNER JOIN "
    "CADPAT y ON y.NATUR = x.NATUR AND y.CHAPA = x.BEM WHERE x.TIPO = 'R'"_s;

// Gives the column names the row source is built with for each kind. Plate changes get an empty
// list.
QStringList moneyOf(History::Kind kind)
{
    switch (kind) {
    case History::Kind::Movements:
        return {u"VALOR"_s, u"VATO1"_s, u"VATO2"_s, u"VATO3"_s};
    case History::Kind::Revaluations:
        return {u"VALOR"_s, u"VATO1"_s};
    case History::Kind::PlateChanges:
        break;
    }
    return {};
}

} // namespace

History::History(db::Connection &main, Kind kind)
    : m_main(main)
    , m_kind(kind)
    , m_rows(main, moneyOf(kind))
{ }

// Refuses only when all three hold: the kind is not PlateChanges, a full asset (group and plate)
// is given, and that asset is not in cadpat. An empty or half-filled asset never refuses.
bool History::refuses(const AssetPeriod &c, QString *why) const
{
    if (m_kind == Kind::PlateChanges || !c.hasAsset() || assetRegistered(m_main, c.natur, c.chapa))
        return false;
    *why = u"Bem não Cadastrado !!!"_s;
    return true;
}

void History::open(const AssetPeriod &c)
{
    db::Params params;
    QString where;
    // The movements statement has no alias for movbem, while the revaluations one calls it x.
    // PlateChanges never uses this name.
    const QString table = m_kind == Kind::Movements ? u"movbem"_s : u"x"_s;
    if (c.hasAsset()) {
        // The plate-change statement has no WHERE of its own, so it starts one here, matched
        // against the original identification. The other kinds extend the WHERE already in their
        // base SQL.
        if (m_kind == Kind::PlateChanges)
            where += u" where NATURORIG = :NATUR and CHAPAORIG = :CHAPA"_s;
        else
            where += u"  and "_s + table + u".natur = :NATUR  and "_s + table + u".bem   = :CHAPA"_s;
        params << qMakePair(u"NATUR"_s, QVariant(c.natur)) << qMakePair(u"CHAPA"_s, QVariant(c.chapa));
    }
    // Plate changes ignore the period. For the other kinds, a period needs both dates (hasPeriod),
    // so a single date adds nothing.
    if (c.hasPeriod() && m_kind != Kind::PlateChanges) {
        // the end date includes its whole day
        where += u"  and "_s + table + u".DATA >= :INICIO  and "_s + table + u".DATA < :FIM"_s;
        // The range is half-open: it runs from startOfPeriod(start) up to, but not including,
        // endOfPeriod(end).
        params << qMakePair(u"INICIO"_s, QVariant(DocumentInput::startOfPeriod(c.start)))
               << qMakePair(u"FIM"_s, QVariant(DocumentInput::endOfPeriod(c.end)));
    }
    switch (m_kind) {
    case Kind::Movements:
        m_sql = kMovementsSql + where + u" order by movbem.data, movbem.natur, movbem.bem, movbem.numero"_s;
        break;
    case Kind::Revaluations:
        m_sql = kRevaluationsSql + where + u" order by x.DATA, x.NATUR, x.BEM, x.NUMERO"_s;
        break;
    case Kind::PlateChanges:
        m_sql = u"select * from HISPATCHAPA "_s + where + u" Order by NATURORIG, CHAPAORIG, DATA, ID"_s;
        break;
    }
    // Each criterion's value is bound as a parameter, never pasted into the text. Only the column
    // names and the fixed fragments are concatenated.
    m_rows.prepare(m_sql, params);
}

report::Layout History::builtIn(Kind kind)
{
    switch (kind) {
    case Kind::Movements:
        return UserLayout::builtIn(u":/layouts/histbens.json"_s);
    case Kind::Revaluations:
        return UserLayout::builtIn(u":/layouts/hisreaval.json"_s);
    case Kind::PlateChanges:
        // PlateChanges leaves the switch and takes the chapaorig layout below.
        break;
    }
    return UserLayout::builtIn(u":/layouts/chapaorig.json"_s);
}

std::unique_ptr<report::Report> History::report()
{
    auto r = std::make_unique<report::Report>(builtIn(m_kind));
    EntityLayout::setHeading(r->layout(), m_main);
    // Only the movements history fills txtTipo per row. A trimmed "B" prints Baixa and "T" prints
    // Transferência. Any other value, an empty one included, prints Reavaliação.
    if (m_kind == Kind::Movements) {
        r->beforeElement(u"txtTipo"_s, [](report::Element &e, report::PrintContext &p) {
            const QString tipo = p.text(u"tipo"_s).trimmed();
            e.setText(tipo == u"B" ? u"Baixa"_s : tipo == u"T" ? u"Transferência"_s : u"Reavaliação"_s);
        });
    }
    // The report keeps a pointer to m_rows, which is why it must not outlive this History.
    r->setSource(&m_rows);
    return r;
}

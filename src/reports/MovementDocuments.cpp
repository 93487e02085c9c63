// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "MovementDocuments.h"

#include "DocumentInput.h"
#include "EntityHeading.h"
#include "UserLayout.h"
#include "report/Report.h"

using namespace Qt::StringLiterals;

namespace {

// The statement has no WHERE, so open() adds one only when there are conditions. The inner join
// drops assets without movements. The scalar subselects supply the group, write-off, situation and
// supplier names and the origin and destination sectors, each by code.
const QString kMovementsSql =
    u"SELECT x.NATUR, x.CHAPA, x.ORIG, x.BALCO, x.NOTA, x.DISCR, x.DATAE, x.DTLAN, x.DTPAG, x.VATO1, x.VATO2, "
    "x.VATO3, xxx.DATA, xxx.VALOR AS VALOR_MOV, (SELECT ww.NOGRU FROM CADPATG ww WHERE ww.NATUR = x.NATUR) AS "
    "GRUPO, (SELECT zz.DESCRICAO FROM CADBAI zz WHERE zz.CODIGO = x.BAIXA) AS BAIXA, (SELECT yy.DESCRICAO FROM "
    "CADSIT yy WHERE yy.CODIGO = x.SITUACAO) AS SITUACAO, (SELECT xy.NOME FROM DESFOR xy WHERE xy.CODIF = x.CODIF) "
    "AS FORNECEDOR, (SELECT xx.NOSET FROM CADPATS xx WHERE xx.CODLO = x.CODLO AND xx.DESDO = x.DESDO) AS ORIGEM, "
    "(SELECT xz.NOSET FROM CADPATS xz WHERE xz.CODLO = x.CODLO_ATUAL AND xz.DESDO = x.DESDO_ATUAL) AS DESTINO FROM "
    "CADPAT x INNER JOIN MOVBEM xxx ON xxx.NATUR = x.NATUR AND xxx.BEM = x.CHAPA "_s;

} // namespace

// The row source is built with the three asset values and the movement's value as its column list.
MovementReport::MovementReport(db::Connection &main)
    : m_main(main)
    , m_rows(main, {u"VATO1"_s, u"VATO2"_s, u"VATO3"_s, u"VALOR_MOV"_s})
{ }

// The add lambda keeps each condition and its bound value together, so conditions and params stay
// in step. The asset counts only with both group and plate. Each end of the period counts on its
// own, the end one being exclusive of endOfPeriod(end). The type tests are fixed literals, and a
// reason of 0 or less leaves any write-off reason.
void MovementReport::open(const MovementCriteria &c)
{
    QStringList conditions;
    db::Params params;
    const auto add = [&](const QString &condition, const QString &name, const QVariant &value) {
        conditions << condition;
        params << qMakePair(name, value);
    };
    if (!c.natur.isEmpty() && !c.chapa.isEmpty()) {
        add(u"x.natur = :NATUR"_s, u"NATUR"_s, c.natur);
        add(u"x.chapa = :CHAPA"_s, u"CHAPA"_s, c.chapa);
    }
    if (c.start.isValid())
        add(u"xxx.data >= :INICIO"_s, u"INICIO"_s, DocumentInput::startOfPeriod(c.start));
    if (c.end.isValid()) // the end date includes its whole day
        add(u"xxx.data < :FIM"_s, u"FIM"_s, DocumentInput::endOfPeriod(c.end));
    switch (c.type) {
    case MovementCriteria::Type::All:
        break;
    case MovementCriteria::Type::WriteOff:
        conditions << u"xxx.TIPO ='B'"_s;
        if (c.reason > 0)
            add(u"xxx.baixa = :BAIXA"_s, u"BAIXA"_s, c.reason);
        break;
    case MovementCriteria::Type::Transfer:
        conditions << u"xxx.tipo = 'T'"_s;
        break;
    case MovementCriteria::Type::Revaluation:
        conditions << u"xxx.tipo = 'R'"_s;
        break;
    }
    // an asset's movements stay together, in the order they happened
    QString order;
    switch (c.order) {
    case MovementCriteria::Order::GroupPlate:
        order = u"x.natur, x.chapa"_s;
        break;
    case MovementCriteria::Order::Description:
        order = u"x.discr, x.natur, x.chapa"_s;
        break;
    case MovementCriteria::Order::Plate:
        order = u"x.chapa, x.natur"_s;
        break;
    }
    // Without any conditions the statement runs with no WHERE, over every movement of every asset.
    const QString where = conditions.isEmpty() ? QString() : u" WHERE "_s + conditions.join(u" AND "_s);
    // Every order ends with the movement's date and number, which keeps an asset's movements
    // together and chronological.
    m_rows.prepare(kMovementsSql + where + u" order by "_s + order + u", xxx.data, xxx.numero"_s, params);
    // The new-page choice is kept here and only applied when report() builds the layout.
    m_newPage = c.newPage;
}

report::Layout MovementReport::builtIn()
{
    return UserLayout::builtIn(u":/layouts/repmovbens.json"_s);
}

std::unique_ptr<report::Report> MovementReport::report(const report::Layout &layout)
{
    auto r = std::make_unique<report::Report>(layout);
    report::Layout &l = r->layout();
    // the asset's group follows the new-page choice (a user's layout may have renamed it)
    if (!l.groups.empty())
        l.groups.front().newPage = m_newPage;
    EntityLayout::setHeading(l, m_main);
    r->setSource(&m_rows);
    return r;
}

// Checks run in a fixed order: dates parsed and then required (end before start), the destination
// parsed and required, the origin parsed, then each code looked up in the register. The fail
// lambda overwrites *why only when given its own text, otherwise keeping DocumentInput's message.
// *out is written only on success.
bool TransferCriteria::read(db::Connection &main, const QString &start, const QString &end, const QString &unit,
                            const QString &sector, const QString &originUnit, const QString &originSector,
                            TransferCriteria *out, QString *why, Field *field)
{
    TransferCriteria c;
    const auto fail = [&](Field f, const QString &text = {}) {
        if (!text.isEmpty())
            *why = text;
        *field = f;
        return false;
    };
    if (!DocumentInput::date(start, &c.start, why))
        return fail(Field::Start);
    if (!DocumentInput::date(end, &c.end, why))
        return fail(Field::End);
    // End is checked before start, so with both dates empty the field reported is End.
    if (!c.end.isValid())
        return fail(Field::End, DocumentInput::invalidDate());
    if (!c.start.isValid())
        return fail(Field::Start, DocumentInput::invalidDate());
    if (!DocumentInput::code(unit, 6, u"Unidade"_s, &c.unit, why))
        return fail(Field::Unit);
    if (c.unit.isEmpty())
        return fail(Field::Unit, u"Unidade de Destino não pode ficar vázio!"_s);
    if (!DocumentInput::code(sector, 3, u"Setor/SubUnidade"_s, &c.sector, why))
        return fail(Field::Sector);
    if (c.sector.isEmpty())
        return fail(Field::Sector, u"Setor/SubUnidade de Destino não pode ficar vázio!"_s);
    if (!DocumentInput::code(originUnit, 6, u"Unidade"_s, &c.originUnit, why))
        return fail(Field::OriginUnit);
    if (!DocumentInput::code(originSector, 3, u"Setor/SubUnidade"_s, &c.originSector, why))
        return fail(Field::OriginSector);
    const QString unitRefused = u"Unidade não Cadastrada !!!"_s;
    const QString sectorRefused = u"Setor/SubUnidade não Cadastrada !!!"_s;
    // A null name counts as not registered.
    if (DocumentInput::unitName(main, c.unit).isNull())
        return fail(Field::Unit, unitRefused);
    if (DocumentInput::subUnitName(main, c.unit, c.sector).isNull())
        return fail(Field::Sector, sectorRefused);
    // An origin unit is looked up when filled, even alone. The origin sector is looked up only
    // together with its unit, since a sector is identified by both codes.
    if (!c.originUnit.isEmpty() && DocumentInput::unitName(main, c.originUnit).isNull())
        return fail(Field::OriginUnit, unitRefused);
    if (!c.originUnit.isEmpty() && !c.originSector.isEmpty()
        && DocumentInput::subUnitName(main, c.originUnit, c.originSector).isNull())
        return fail(Field::OriginSector, sectorRefused);
    *field = Field::None;
    *out = c;
    return true;
}

TransferTermList::TransferTermList(db::Connection &main)
    : m_main(main)
    , m_rows(main, {u"VALOR"_s})
{ }

void TransferTermList::open(const TransferCriteria &c)
{
    // The dates are bound as dd.MM.yyyy text; for example, 5 March 2008 becomes "05.03.2008".
    db::Params params{{u"INICIO"_s, c.start.toString(u"dd.MM.yyyy"_s)},
                      {u"FIM"_s, c.end.toString(u"dd.MM.yyyy"_s)},
                      {u"UNIDADE"_s, c.unit},
                      {u"SETOR"_s, c.sector}};
    QString where;
    // The origin filter applies only when both unit and sector are given. Otherwise, transfers
    // from every origin are listed.
    if (!c.originUnit.isEmpty() && !c.originSector.isEmpty()) {
        where = u"WHERE CODLO_ANT = :ORIGEM_UNIDADE AND DESDO_ANT = :ORIGEM_SETOR "_s;
        params << qMakePair(u"ORIGEM_UNIDADE"_s, QVariant(c.originUnit))
               << qMakePair(u"ORIGEM_SETOR"_s, QVariant(c.originSector));
    }
    // Sorting by origin unit and sector first keeps each origin's transfers together, then by date
    // and number within it.
    m_rows.prepare(u"SELECT * FROM MOVIMENTACAO_PATRIMONIO(:INICIO, :FIM, :UNIDADE, :SETOR) "_s + where
                       + u" ORDER BY CODLO_ANT, DESDO_ANT, DATA, NUMERO"_s,
                   params);
}

report::Layout TransferTermList::builtIn()
{
    return UserLayout::builtIn(u":/layouts/termolista.json"_s);
}

std::unique_ptr<report::Report> TransferTermList::report()
{
    // This list always uses the built-in layout, with no user file considered.
    auto r = std::make_unique<report::Report>(builtIn());
    EntityLayout::setHeading(r->layout(), m_main);
    r->setSource(&m_rows);
    return r;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Reconciliation.h"

#include "BulkProgress.h"
#include "Dados_Log.h"
#include "MovementRules.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/MultiTransaction.h"
#include "db/Query.h"
#include "db/SqlText.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;
using db::SqlText::quote;

namespace inventory {

namespace {

/// An asset's value in whole cents, rounded by the engine: sums of these are exact.
const QString kCents = u"CAST(COALESCE(E.VATO3, 0) * 100 AS BIGINT)"_s;
// Joins each expected asset to its count by inventory, group and plate. An asset with no count
// gets null C columns, which the found test reads as 0.
const QString kCountOf = u"LEFT JOIN PATR_INV_CONTAGEM C ON C.INVENTARIO = E.INVENTARIO AND C.NATUR = E.NATUR "
                         "AND C.CHAPA = E.CHAPA "_s;

// Turns integer cents into a 2-place Decimal. For example, 12345 becomes 123.45.
Decimal cents(const QVariant &v)
{
    return Decimal::fromUnits(v.toLongLong(), 2);
}

QString trimmed(const QVariant &v)
{
    return v.toString().trimmed();
}

Place placeOf(const db::Query &q, const QString &codlo, const QString &desdo)
{
    return {trimmed(q.value(codlo)), trimmed(q.value(desdo))};
}

// This text keys the places map, so places come out ordered by "codlo/desdo".
QString placeKey(const Place &p)
{
    return p.codlo + u'/' + p.desdo;
}

Decimal valueOf(const QVariant &v)
{
    // A null value, or one Decimal cannot take, counts as zero.
    return v.isNull() ? Decimal() : Decimal::fromDouble(v.toDouble()).value_or(Decimal());
}

/// The found assets of the lists, of one place (found or, when misplaced,
/// expected there: :CODLO, :DESDO) or of all (an empty :CODLO), with what
/// kind of find each is (VEREDITO); put in order here, not by the engine,
/// whose sort of such wide rows costs more than reading them.
const QString kCountedLines =
    u"SELECT C.ID, C.VEREDITO, C.NATUR, C.CHAPA, COALESCE(P.DISCR, C.DESCRICAO) AS DISCR, C.ESP_CODLO AS ECODLO, "
    "C.ESP_DESDO AS EDESDO, C.CODLO AS FCODLO, C.DESDO AS FDESDO, P.BALCO, COALESCE(E.VATO3, P.VATO3) AS VALOR, "
    "C.LIDO_EM, C.USUARIO, C.OBS, C.MOVIMENTO FROM PATR_INV_CONTAGEM C "
    "LEFT JOIN CADPAT P ON P.NATUR = C.NATUR AND P.CHAPA = C.CHAPA "
    "LEFT JOIN PATR_INV_ESPERADO E ON E.INVENTARIO = C.INVENTARIO AND E.NATUR = C.NATUR AND E.CHAPA = C.CHAPA "
    "WHERE C.INVENTARIO = :I AND C.VEREDITO IN ('O', 'B', 'S') AND (CAST(:CODLO AS VARCHAR(6)) = '' "
    "OR (C.CODLO = :CODLO AND C.DESDO = :DESDO) "
    "OR (C.VEREDITO = 'O' AND C.ESP_CODLO = :CODLO AND C.ESP_DESDO = :DESDO))"_s;

/// Where the columns of kCountedLines are in its rows.
struct LineColumns
{
    // Column positions are looked up once, so each row is read by index.
    explicit LineColumns(const db::Query &q)
        : id(q.columnIndex(u"ID"_s))
        , verdict(q.columnIndex(u"VEREDITO"_s))
        , natur(q.columnIndex(u"NATUR"_s))
        , chapa(q.columnIndex(u"CHAPA"_s))
        , discr(q.columnIndex(u"DISCR"_s))
        , ecodlo(q.columnIndex(u"ECODLO"_s))
        , edesdo(q.columnIndex(u"EDESDO"_s))
        , fcodlo(q.columnIndex(u"FCODLO"_s))
        , fdesdo(q.columnIndex(u"FDESDO"_s))
        , balco(q.columnIndex(u"BALCO"_s))
        , value(q.columnIndex(u"VALOR"_s))
        , when(q.columnIndex(u"LIDO_EM"_s))
        , user(q.columnIndex(u"USUARIO"_s))
        , remark(q.columnIndex(u"OBS"_s))
        , movement(q.columnIndex(u"MOVIMENTO"_s))
    { }
    int id, verdict, natur, chapa, discr, ecodlo, edesdo, fcodlo, fdesdo, balco, value, when, user, remark, movement;
};

// Codes, places, account and user are trimmed. Description and remark keep their spacing.
AssetLine lineOf(const QVariantList &row, const LineColumns &c)
{
    AssetLine a;
    a.key = {trimmed(row[c.natur]), trimmed(row[c.chapa])};
    a.discr = row[c.discr].toString();
    a.expected = {trimmed(row[c.ecodlo]), trimmed(row[c.edesdo])};
    a.found = {trimmed(row[c.fcodlo]), trimmed(row[c.fdesdo])};
    a.balco = trimmed(row[c.balco]);
    a.value = valueOf(row[c.value]);
    a.when = row[c.when].toDateTime();
    a.user = trimmed(row[c.user]);
    a.remark = row[c.remark].toString();
    a.movement = row[c.movement].toDouble();
    return a;
}

} // namespace

QString moneyText(const Decimal &value)
{
    return value.toString(Decimal::Convention::Program, 2);
}

// The text stored as DOCUMENTO on each transfer. For example, inventory 12 gives "INVENTÁRIO nº
// 12".
QString transferDocument(int numero)
{
    return u"INVENTÁRIO nº %1"_s.arg(numero);
}

// Reading runs in four steps: expected assets with their counts; finds per place; place names;
// account titles. Only when @p lists is set are the missing, misplaced, written-off and unlabelled
// lists read as well.
Reconciliation reconcile(db::Connection &main, int numero, const std::optional<Place> &only, bool lists)
{
    Reconciliation r;
    r.campaign = load(main, numero);

    QMap<QString, Tally> places;
    // Finds or creates a place's tally and sets its place, so a tally made from any query carries
    // its codes.
    const auto at = [&places](const Place &p) -> Tally & {
        Tally &t = places[placeKey(p)];
        t.place = p;
        return t;
    };
    // accounts in the engine's order of their codes (none first)
    std::map<std::pair<bool, QString>, AccountTotals> accounts;
    // the missing assets of each place, put in key order below
    std::map<std::pair<QString, QString>, QList<AssetLine>> missing;
    // the lists of one place, or of all (no place, or an empty one)
    std::optional<Place> listed;
    // An absent place, or one with a blank code, leaves listed empty, which means every place is
    // listed.
    if (only && !only->codlo.trimmed().isEmpty())
        listed = Place{only->codlo.trimmed(), only->desdo.trimmed()};

    // one pass over the expected assets with their counts: what was found
    // (0 nowhere, 1 in its place, 2 elsewhere), tallied per place and per
    // account here; the description is read for the missing ones only
    {
        QString sql = u"SELECT E.CODLO, E.DESDO, E.BALCO, %1 AS CENTAVOS, CASE WHEN C.ID IS NULL THEN 0 "
                      "WHEN C.CODLO = E.CODLO AND C.DESDO = E.DESDO THEN 1 ELSE 2 END AS ACHADO"_s.arg(kCents);
        // The description subquery runs only for unfound assets. COALESCE turns a registered
        // asset's null description into empty text, so DISCR is null only when the asset is no
        // longer in CADPAT.
        if (lists)
            sql += u", E.NATUR, E.CHAPA, E.VATO3, CASE WHEN C.ID IS NULL THEN (SELECT COALESCE(P.DISCR, '') "
                   "FROM CADPAT P WHERE P.NATUR = E.NATUR AND P.CHAPA = E.CHAPA) END AS DISCR"_s;
        sql += u" FROM PATR_INV_ESPERADO E "_s + kCountOf + u"WHERE E.INVENTARIO = :I"_s;
        db::Query q(main, sql);
        q.bind(u"I"_s, numero);
        q.execute();
        enum Column { Codlo, Desdo, Balco, Cents, Found, Natur, Chapa, Vato3, Discr };
        Tally *t = nullptr;
        AccountTotals *account = nullptr;
        QVariant accountOf;
        while (q.next()) {
            const QVariantList &row = q.row();
            const Place place{trimmed(row[Codlo]), trimmed(row[Desdo])};
            // Consecutive rows of one place reuse the cached tally instead of a map lookup.
            if (!t || t->place != place) // the rows of a place tend to come together
                t = &at(place);
            // The account changes when BALCO differs from the previous row. A null code is keyed
            // (false, "") and so sorts before every real code.
            if (!account || row[Balco] != accountOf) {
                accountOf = row[Balco];
                AccountTotals &a = accounts[{!accountOf.isNull(), trimmed(accountOf)}];
                a.balco = trimmed(accountOf);
                account = &a;
            }
            const Decimal value = cents(row[Cents]);
            const int found = row[Found].toInt();
            ++t->expected;
            t->expectedValue += value;
            ++account->expected;
            account->expectedValue += value;
            if (found != 0) {
                t->foundValue += value;
                ++account->found;
                account->foundValue += value;
                // Picks which counter to raise: 1 means in its place, 2 means found elsewhere.
                ++(found == 1 ? t->inPlace : t->foundElsewhere);
                continue;
            }
            ++t->missing;
            // an expected asset since deleted from the register is not listed
            if (!lists || row[Discr].isNull() || (listed && place != *listed))
                continue;
            AssetLine a;
            a.key = {trimmed(row[Natur]), trimmed(row[Chapa])};
            a.discr = row[Discr].toString();
            a.expected = place;
            a.balco = account->balco;
            a.value = valueOf(row[Vato3]);
            // Missing lines are grouped by (codlo, desdo), so they come out in place order.
            missing[{place.codlo, place.desdo}].append(std::move(a));
        }
    }
    {
        // Tallies the finds by the place they were found in. A place with finds but no expected
        // assets is created here with zero expected.
        db::Query q(main,
                    u"SELECT C.CODLO, C.DESDO, SUM(CASE WHEN C.VEREDITO = 'O' THEN 1 ELSE 0 END) AS OUTRO, "
                    "SUM(CASE WHEN C.VEREDITO = 'B' THEN 1 ELSE 0 END) AS BAIXADO, "
                    "SUM(CASE WHEN C.VEREDITO = 'S' THEN 1 ELSE 0 END) AS SEMPLACA "
                    "FROM PATR_INV_CONTAGEM C WHERE C.INVENTARIO = :I GROUP BY C.CODLO, C.DESDO"_s);
        q.bind(u"I"_s, numero);
        q.execute();
        while (q.next()) {
            Tally &t = at(placeOf(q, u"CODLO"_s, u"DESDO"_s));
            t.misplacedHere = q.value(u"OUTRO"_s).toInt();
            t.writtenOffFound = q.value(u"BAIXADO"_s).toInt();
            t.unlabelled = q.value(u"SEMPLACA"_s).toInt();
        }
    }
    {
        // Only places already tallied get a name, "NOUNI / NOSET". If several rows match, the last
        // one read wins.
        db::Query q(main,
                    u"SELECT S.CODLO, S.DESDO, D.NOUNI, S.NOSET FROM CADPATS S "
                    "LEFT JOIN CADPATD D ON D.CODLO = S.CODLO"_s);
        q.execute();
        while (q.next()) {
            const auto it = places.find(placeKey(placeOf(q, u"CODLO"_s, u"DESDO"_s)));
            if (it != places.end())
                it->name = trimmed(q.value(u"NOUNI"_s)) + u" / "_s + trimmed(q.value(u"NOSET"_s));
        }
    }
    // Places are appended in "codlo/desdo" order and summed into the overall total.
    for (const Tally &t : std::as_const(places)) {
        r.places.append(t);
        r.total.expected += t.expected;
        r.total.inPlace += t.inPlace;
        r.total.foundElsewhere += t.foundElsewhere;
        r.total.missing += t.missing;
        r.total.misplacedHere += t.misplacedHere;
        r.total.writtenOffFound += t.writtenOffFound;
        r.total.unlabelled += t.unlabelled;
        r.total.expectedValue += t.expectedValue;
        r.total.foundValue += t.foundValue;
    }
    // Accounts with a null code (code.first false) keep an empty title.
    if (!accounts.empty()) {
        // the chart of accounts is small: its titles read whole
        QHash<QString, QString> titles;
        db::Query q(main, u"SELECT BALCO, TITCO FROM CONPLA"_s);
        q.execute();
        while (q.next())
            titles.insert(trimmed(q.value(u"BALCO"_s)), trimmed(q.value(u"TITCO"_s)));
        for (auto &[code, a] : accounts) {
            if (code.first)
                a.title = titles.value(a.balco);
            r.accounts.append(std::move(a));
        }
    }
    if (!lists)
        return r;
    // Each place's missing assets are sorted by group, then plate, and appended place by place.
    for (auto &[place, lines] : missing) {
        std::sort(lines.begin(), lines.end(), [](const AssetLine &x, const AssetLine &y) {
            return std::tie(x.key.natur, x.key.chapa) < std::tie(y.key.natur, y.key.chapa);
        });
        r.missing.append(std::move(lines));
    }
    // the misplaced, written-off and unlabelled finds in one pass over the
    // counts, each list in the order of place found, then key (an unlabelled
    // find has none: the order it was counted)
    struct Found
    {
        // The count id comes last in the order. Finds with equal place and key, such as unlabelled
        // ones, keep the order they were counted.
        qint64 id = 0;
        AssetLine line;
        bool operator<(const Found &o) const
        {
            return std::tie(line.found.codlo, line.found.desdo, line.key.natur, line.key.chapa, id)
                < std::tie(o.line.found.codlo, o.line.found.desdo, o.line.key.natur, o.line.key.chapa, o.id);
        }
    };
    std::vector<Found> misplaced, writtenOff, unlabelled;
    db::Query q(main, kCountedLines);
    const LineColumns columns(q);
    q.bind(u"I"_s, numero);
    // An absent place binds empty text, which the statement reads as every place.
    q.bind(u"CODLO"_s, only ? only->codlo : QString());
    q.bind(u"DESDO"_s, only ? only->desdo : QString());
    q.execute();
    while (q.next()) {
        const QVariantList &row = q.row();
        // The statement yields only O, B or S, so anything that is neither O nor B is an
        // unlabelled find.
        const QString verdict = row[columns.verdict].toString();
        (verdict == u"O"_s       ? misplaced
             : verdict == u"B"_s ? writtenOff
                                 : unlabelled)
            .push_back({row[columns.id].toLongLong(), lineOf(row, columns)});
    }
    // Each kind is sorted, then moved into the result in that order.
    for (auto [found, into] : {std::pair{&misplaced, &r.misplaced}, std::pair{&writtenOff, &r.writtenOff},
                               std::pair{&unlabelled, &r.unlabelled}}) {
        std::sort(found->begin(), found->end());
        into->reserve(qsizetype(found->size()));
        for (Found &f : *found)
            into->append(std::move(f.line));
    }
    return r;
}

namespace {

struct Pending
{
    qint64 id = 0;
    AssetLine line;
    bool writtenOff = false;
};

// Lists misplaced finds with no transfer yet whose register place still differs from where they
// were found. IS DISTINCT FROM treats a null current place as different. The inner join drops
// assets no longer registered. Results are in key order.
QList<Pending> readPending(db::Connection &main, int numero)
{
    QList<Pending> all;
    db::Query q(main,
                u"SELECT C.ID, C.NATUR, C.CHAPA, P.DISCR, C.ESP_CODLO, C.ESP_DESDO, C.CODLO, C.DESDO, P.BALCO, "
                "P.VATO3, P.BAIXA, C.LIDO_EM, C.USUARIO FROM PATR_INV_CONTAGEM C "
                "JOIN CADPAT P ON P.NATUR = C.NATUR AND P.CHAPA = C.CHAPA "
                "WHERE C.INVENTARIO = :I AND C.VEREDITO = 'O' AND C.MOVIMENTO IS NULL AND "
                "(P.CODLO_ATUAL IS DISTINCT FROM C.CODLO OR P.DESDO_ATUAL IS DISTINCT FROM C.DESDO) "
                "ORDER BY C.NATUR, C.CHAPA"_s);
    q.bind(u"I"_s, numero);
    q.execute();
    while (q.next()) {
        Pending p;
        p.id = q.value(u"ID"_s).toLongLong();
        p.line.key = {trimmed(q.value(u"NATUR"_s)), trimmed(q.value(u"CHAPA"_s))};
        p.line.discr = q.value(u"DISCR"_s).toString();
        p.line.expected = placeOf(q, u"ESP_CODLO"_s, u"ESP_DESDO"_s);
        p.line.found = placeOf(q, u"CODLO"_s, u"DESDO"_s);
        p.line.balco = trimmed(q.value(u"BALCO"_s));
        p.line.value = valueOf(q.value(u"VATO3"_s));
        p.line.when = q.value(u"LIDO_EM"_s).toDateTime();
        p.line.user = trimmed(q.value(u"USUARIO"_s));
        const QVariant baixa = q.value(u"BAIXA"_s);
        // A null BAIXA means not written off, and so does 0.
        p.writtenOff = !baixa.isNull() && baixa.toInt() != 0;
        all.append(p);
    }
    return all;
}

} // namespace

// Lists the transfers process would attempt, without written-off assets. A later transfer found at
// processing time can still skip one.
QList<AssetLine> pendingTransfers(db::Connection &main, int numero)
{
    QList<AssetLine> lines;
    for (const Pending &p : readPending(main, numero))
        if (!p.writtenOff)
            lines.append(p.line);
    return lines;
}

ProcessResult process(db::Connection &main, TdmLog &log, int numero, const QDate &date, const QString &user,
                      BulkProgress *progress)
{
    requireLog(log);
    if (!date.isValid())
        throw Refused(u"Informe a data das transferências !"_s, u"EditDataProc"_s);
    load(main, numero);
    ProcessResult result;
    const QString document = transferDocument(numero);
    const QDateTime when(date, QTime(0, 0));
    try {
        // Both the main and the log connections are written in one transaction. Nothing is
        // committed unless the loop ends and tx.commit is reached, so any throw below records no
        // transfer.
        db::MultiTransaction tx({&main, &log.BDLog});
        // read inside the transaction: what another run committed is seen
        const QList<Pending> pending = readPending(main, numero);
        if (progress)
            progress->begin(u"Gerando transferências do inventário..."_s, int(pending.size()));
        db::Query insert(main,
                         u"INSERT INTO MOVBEM (NUMERO, DATA, TIPO, NATUR, BEM, CODLO, DESDO, VALOR, DOCUMENTO) "
                         "VALUES (0, :DATA, 'T', :NATUR, :BEM, :CODLO, :DESDO, :VALOR, :DOC) RETURNING NUMERO"_s);
        db::Query mark(main, u"UPDATE PATR_INV_CONTAGEM SET MOVIMENTO = :M WHERE ID = :ID AND MOVIMENTO IS NULL"_s);
        int done = 0;
        for (const Pending &p : pending) {
            if (progress && progress->cancelRequested())
                throw Refused(u"Processamento cancelado: nenhuma transferência foi gravada."_s);
            const AssetLine &a = p.line;
            if (p.writtenOff) {
                result.skipped.append(a.key.text() + u": bem baixado após a contagem"_s);
                continue;
            }
            // An asset with a transfer or write-off later than @p date is skipped, and the date is
            // reported.
            if (const auto later = movements::laterTransferOrWriteOff(main, a.key.natur, a.key.chapa, date)) {
                result.skipped.append(a.key.text() + u": há movimentação posterior em "_s
                                      + later->toString(u"dd/MM/yyyy"_s));
                continue;
            }
            insert.bindAll({{u"DATA"_s, when},
                            {u"NATUR"_s, a.key.natur},
                            {u"BEM"_s, a.key.chapa},
                            {u"CODLO"_s, a.found.codlo},
                            {u"DESDO"_s, a.found.desdo},
                            {u"VALOR"_s, a.value.toDouble()},
                            {u"DOC"_s, document}});
            insert.execute();
            // The number comes from RETURNING. If no row comes back, 0 is recorded as the
            // movement.
            double movement = 0;
            if (insert.next())
                movement = insert.value(0).toDouble();
            // The result is closed so the same statement can run again for the next asset.
            insert.close();
            // The log gets an equivalent statement with quoted values and a month-first date, not
            // the statement that was run.
            log.message(user,
                        u"INSERT INTO MOVBEM (DATA,TIPO,NATUR,BEM,CODLO,DESDO,VALOR,DOCUMENTO) VALUES ("_s
                            + QStringList{db::SqlText::dateMonthFirst(date), u"'T'"_s, quote(a.key.natur),
                                          quote(a.key.chapa), quote(a.found.codlo), quote(a.found.desdo),
                                          db::SqlText::number(a.value, 2), quote(document)}
                                  .join(u','),
                        acSql);
            // The MOVIMENTO IS NULL guard means a count already marked by another run updates no
            // row. That refuses and abandons the whole transaction.
            mark.bindAll({{u"M"_s, movement}, {u"ID"_s, p.id}});
            mark.execute();
            if (mark.rowsAffected() != 1)
                throw Refused(u"O inventário está sendo processado por outra estação."_s);
            log.message(user,
                        u"UPDATE PATR_INV_CONTAGEM SET MOVIMENTO = %1 WHERE ID = %2"_s.arg(
                            db::SqlText::number(movement), QString::number(p.id)),
                        acSql);
            result.movements.append(movement);
            ++result.transfers;
            if (progress)
                progress->advance(++done);
        }
        log.message(user, u"Inventário nº %1 processado: %2 transferências"_s.arg(numero).arg(result.transfers), acMsg);
        tx.commit();
    } catch (const db::DbError &e) {
        if (e.isUpdateConflict())
            throw Refused(u"O inventário está sendo processado por outra estação."_s);
        throw;
    }
    return result;
}

} // namespace inventory

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Campaign.h"

#include "Dados_Log.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/MultiTransaction.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "funcoes.h"

#include <QDateTime>
#include <optional>

using namespace Qt::StringLiterals;
using db::SqlText::quote;

namespace inventory {

namespace {

// Used only in audit texts: an invalid date is written as the literal NULL, matching what
// dateValue binds for the same date.
QString dateLiteral(const QDate &d)
{
    return d.isValid() ? db::SqlText::dateMonthFirst(d) : u"NULL"_s;
}

QVariant dateValue(const QDate &d)
{
    // An invalid date binds a null of type QDateTime, so the column receives NULL with a known
    // type rather than an untyped value.
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime));
}

bool unitExists(db::Connection &main, const Place &p)
{
    // An empty desdo means the whole unit and is checked in CADPATD; a sub-unit is checked with
    // its unit in CADPATS. A valid scalar means a row was found.
    if (p.desdo.isEmpty())
        return main.scalar(u"SELECT 1 FROM CADPATD WHERE CODLO = :C"_s, {{u"C"_s, p.codlo}}).isValid();
    return main
        .scalar(u"SELECT 1 FROM CADPATS WHERE CODLO = :C AND DESDO = :D"_s, {{u"C"_s, p.codlo}, {u"D"_s, p.desdo}})
        .isValid();
}

// Trims every member's name and role in place, so the stored values are the trimmed ones. The
// first member that fails refuses the whole commission, and each CPF is replaced by its formatted
// form.
void checkCommission(QList<Member> &commission)
{
    if (commission.isEmpty())
        throw Refused(u"Informe os membros da comissão de inventário !"_s, u"grdComissao"_s);
    for (Member &m : commission) {
        m.name = m.name.trimmed();
        m.role = m.role.trimmed();
        if (m.name.isEmpty())
            throw Refused(u"Informe o nome de cada membro da comissão !"_s, u"grdComissao"_s);
        // The limits apply after trimming, so surrounding blanks do not count against 60 or 40.
        if (m.name.size() > 60 || m.role.size() > 40)
            throw Refused(u"Nome (até 60 caracteres) ou função (até 40) longos demais: "_s + m.name, u"grdComissao"_s);
        m.cpf = checkedCpf(m.cpf);
    }
}

void checkAct(Campaign &c)
{
    c.actNumber = c.actNumber.trimmed();
    if (c.actNumber.isEmpty())
        throw Refused(u"Informe o número do ato que designou a comissão !"_s, u"EditAto"_s);
    // The act number is trimmed before both checks, so only its inner text counts towards
    // kActNumberLength.
    if (c.actNumber.size() > kActNumberLength)
        throw Refused(u"O número do ato aceita no máximo %1 caracteres."_s.arg(kActNumberLength), u"EditAto"_s);
    if (!c.actDate.isValid())
        throw Refused(u"Informe a data do ato !"_s, u"EditDataAto"_s);
}

void writeCommission(db::Connection &main, TdmLog &log, const Campaign &c, const QString &user)
{
    // Prepared once and re-bound for each member. It runs inside the caller's transaction, so the
    // rows and their log entries commit or fail together.
    db::Query ins(main,
                  u"INSERT INTO PATR_INV_COMISSAO (INVENTARIO, ITEM, NOME, FUNCAO, CPF) "
                  "VALUES (:I, :ITEM, :NOME, :FUNCAO, :CPF)"_s);
    // ITEM numbers the members 1, 2, 3… in list order, which fromRow reads back with ORDER BY
    // ITEM.
    int item = 0;
    for (const Member &m : c.commission) {
        ++item;
        ins.bindAll(
            {{u"I"_s, c.numero}, {u"ITEM"_s, item}, {u"NOME"_s, m.name}, {u"FUNCAO"_s, m.role}, {u"CPF"_s, m.cpf}});
        ins.execute();
        log.message(user,
                    u"INSERT INTO PATR_INV_COMISSAO (INVENTARIO, ITEM, NOME, FUNCAO, CPF) VALUES (%1, %2, %3, %4, %5)"_s
                        .arg(c.numero)
                        .arg(item)
                        .arg(quote(m.name), quote(m.role), quote(m.cpf)),
                    acSql);
    }
}

// Shared by close and reopen. The open flag is the target state; a close always waits at least one
// second for the count table's reservation, even when waitSeconds is zero or negative, while a
// reopen waits zero.
void setState(db::Connection &main, TdmLog &log, int numero, const QString &user, bool open, int waitSeconds)
{
    requireLog(log);
    const Campaign c = load(main, numero);
    // The refusal comes before any transaction is started, read from the state as last loaded.
    if (c.open == open)
        throw Refused(open ? u"O inventário nº %1 já está aberto."_s.arg(numero)
                           : u"O inventário nº %1 já está encerrado."_s.arg(numero));
    // Closing holds the counts for protected write: a count being written now
    // (its transaction has already passed the open-campaign check) ends before
    // the close, and one written after waits for it and is then refused. No
    // count can land after the close.
    QList<db::TableReservation> reserved;
    if (!open)
        reserved.append({&main, u"PATR_INV_CONTAGEM"_s});
    // Held in an optional so the constructor, which may throw while reserving, can sit inside the
    // try. Only a lock timeout or an update conflict becomes a Refused; any other DbError is
    // rethrown unchanged.
    std::optional<db::MultiTransaction> started;
    try {
        started.emplace(QList<db::Connection *>{&main, &log.BDLog}, open ? 0 : std::max(1, waitSeconds), reserved);
    } catch (const db::DbError &e) {
        if (e.isLockTimeout() || e.isUpdateConflict())
            throw Refused(u"Há contagens sendo gravadas por outra estação neste momento: o inventário nº %1 não foi "
                          "encerrado. Tente novamente."_s.arg(numero));
        throw;
    }
    db::MultiTransaction &tx = *started;
    const QString state = open ? u"A"_s : u"F"_s;
    // the row changes only from the state read: two workstations doing it at once change it once
    db::Query upd(main, u"UPDATE PATR_INVENTARIO SET SITUACAO = :S WHERE NUMERO = :N AND SITUACAO <> :S"_s);
    upd.bindAll({{u"S"_s, state}, {u"N"_s, numero}});
    upd.execute();
    // No affected row means another station changed the state after load. The throw comes before
    // tx.commit(), so neither the update nor its log entries are committed.
    if (upd.rowsAffected() != 1)
        throw Refused(u"O inventário nº %1 foi alterado por outra estação."_s.arg(numero));
    log.message(user, u"UPDATE PATR_INVENTARIO SET SITUACAO = '%1' WHERE NUMERO = %2"_s.arg(state).arg(numero), acSql);
    log.message(user, (open ? u"Inventário nº %1 reaberto"_s : u"Inventário nº %1 encerrado"_s).arg(numero), acMsg);
    tx.commit();
}

} // namespace

void requireLog(const TdmLog &log)
{
    if (!log.isPrepared())
        throw Refused(u"O banco de dados de LOG não está disponível."_s);
}

// Keeps only the digits and accepts '.', '-' and ' ' as separators; any other character refuses.
// For example, "123 456 789 09" gives the digits 12345678909 and, when cpfValido accepts them,
// "123.456.789-09".
QString checkedCpf(const QString &typed)
{
    QString digits;
    for (QChar ch : typed)
        if (ch.isDigit())
            digits += ch;
        else if (ch != u'.' && ch != u'-' && ch != u' ')
            throw Refused(u"CPF Inválido !!!"_s, u"grdComissao"_s);
    // Text made only of separators, or no text at all, is no CPF and is not a fault: it stays
    // empty.
    if (digits.isEmpty())
        return {};
    bool valid = false;
    try {
        // The length test comes first, so cpfValido only ever sees eleven digits. An AppError from
        // it is treated as an invalid CPF rather than passed on.
        valid = digits.size() == 11 && cpfValido(digits);
    } catch (const AppError &) {
        valid = false;
    }
    if (!valid)
        throw Refused(u"CPF Inválido !!!"_s, u"grdComissao"_s);
    return digits.mid(0, 3) + u'.' + digits.mid(3, 3) + u'.' + digits.mid(6, 3) + u'-' + digits.mid(9, 2);
}

bool inScope(const Campaign &campaign, const Place &place)
{
    if (campaign.allUnits)
        return true;
    // A scope entry with an empty desdo takes any sub-unit of its unit. For example, a scope entry
    // 000010 with no sub-unit matches a place at 000010/003.
    for (const Place &s : campaign.scope)
        if (s.codlo == place.codlo && (s.desdo.isEmpty() || s.desdo == place.desdo))
            return true;
    return false;
}

// The campaign is taken by value so that its scope can be normalized (padded or cleared) before it
// is stored.
int openCampaign(db::Connection &main, TdmLog &log, Campaign c, const QString &user)
{
    requireLog(log);
    if (!c.opening.isValid())
        throw Refused(u"Informe a data de abertura do inventário !"_s, u"EditAbertura"_s);
    checkAct(c);
    checkCommission(c.commission);
    if (!c.allUnits) {
        if (c.scope.isEmpty())
            throw Refused(u"Informe as unidades ou subunidades a inventariar !"_s, u"grdEscopo"_s);
        for (Place &p : c.scope) {
            try {
                // zeroPad's AppError on unusable input becomes a Refused naming the place as
                // typed. Each padded place must then exist in the register.
                p.codlo = zeroPad(p.codlo.trimmed(), 6);
                p.desdo = p.desdo.trimmed().isEmpty() ? QString() : zeroPad(p.desdo.trimmed(), 3);
            } catch (const AppError &) {
                throw Refused(u"Unidade/Setor inválido: "_s + p.text(), u"grdEscopo"_s);
            }
            if (!unitExists(main, p))
                throw Refused(u"Unidade/Setor não cadastrado: "_s + p.text(), u"grdEscopo"_s);
        }
    } else {
        // Any scope passed along with allUnits is dropped, so no scope rows are written for an
        // all-units campaign.
        c.scope.clear();
    }

    db::MultiTransaction tx({&main, &log.BDLog});
    // The next number is MAX + 1, or 1 for an empty table. Two stations can read the same number;
    // the insert that follows is where the second one fails.
    c.numero = main.scalar(u"SELECT COALESCE(MAX(NUMERO), 0) + 1 FROM PATR_INVENTARIO"_s).toInt();
    try {
        main.execute(u"INSERT INTO PATR_INVENTARIO (NUMERO, ATO_NUMERO, ATO_DATA, ABERTURA, TODAS, SITUACAO, USUARIO) "
                     "VALUES (:N, :ATO, :DATAATO, :ABERTURA, :TODAS, 'A', :U)"_s,
                     {{u"N"_s, c.numero},
                      {u"ATO"_s, c.actNumber},
                      {u"DATAATO"_s, dateValue(c.actDate)},
                      {u"ABERTURA"_s, dateValue(c.opening)},
                      {u"TODAS"_s, c.allUnits ? u"S"_s : u"N"_s},
                      {u"U"_s, user}});
    } catch (const db::DbError &) {
        // the number was taken by another workstation opening one at the same moment
        throw Refused(u"Outra estação abriu um inventário ao mesmo tempo. Tente novamente."_s);
    }
    // The log text mirrors the bound insert with each value quoted, so replaying the entry stores
    // the same row.
    log.message(user,
                u"INSERT INTO PATR_INVENTARIO (NUMERO, ATO_NUMERO, ATO_DATA, ABERTURA, TODAS, SITUACAO, USUARIO) "
                "VALUES (%1, %2, %3, %4, '%5', 'A', %6)"_s.arg(c.numero)
                    .arg(quote(c.actNumber), dateLiteral(c.actDate), dateLiteral(c.opening),
                         c.allUnits ? u"S"_s : u"N"_s, quote(user)),
                acSql);
    writeCommission(main, log, c, user);
    db::Query scope(main, u"INSERT INTO PATR_INV_ESCOPO (INVENTARIO, CODLO, DESDO) VALUES (:I, :C, :D)"_s);
    for (const Place &p : c.scope) {
        scope.bindAll({{u"I"_s, c.numero}, {u"C"_s, p.codlo}, {u"D"_s, p.desdo}});
        try {
            // A DbError here is reported as a place listed twice in the scope.
            scope.execute();
        } catch (const db::DbError &) {
            throw Refused(u"Unidade/Setor repetido no escopo: "_s + p.text(), u"grdEscopo"_s);
        }
        log.message(user,
                    u"INSERT INTO PATR_INV_ESCOPO (INVENTARIO, CODLO, DESDO) VALUES (%1, %2, %3)"_s.arg(c.numero).arg(
                        quote(p.codlo), quote(p.desdo)),
                    acSql);
    }
    // what each place holds by the register now
    const QString expected =
        u"INSERT INTO PATR_INV_ESPERADO (INVENTARIO, NATUR, CHAPA, CODLO, DESDO, BALCO, VATO3) "
        "SELECT %1, P.NATUR, P.CHAPA, P.CODLO_ATUAL, P.DESDO_ATUAL, P.BALCO, P.VATO3 FROM CADPAT P "
        "WHERE (P.BAIXA IS NULL OR P.BAIXA = 0)%2"_s.arg(c.numero)
            .arg(c.allUnits ? QString()
                            : u" AND EXISTS (SELECT 1 FROM PATR_INV_ESCOPO E WHERE E.INVENTARIO = %1 AND "
                              "E.CODLO = P.CODLO_ATUAL AND (E.DESDO = '' OR E.DESDO = P.DESDO_ATUAL))"_s.arg(c.numero));
    // The snapshot of expected assets takes each asset not written off, at its current location,
    // account and value. Without allUnits, it keeps only assets whose unit matches a scope row and
    // whose sub-unit matches or is whole-unit. The scope rows were just inserted in this same
    // transaction, so the EXISTS sees them.
    main.execute(expected); // the text holds only the validated campaign number
    // The exact statement text is logged, so the entry records which assets were expected.
    log.message(user, expected, acSql);
    tx.commit();
    return c.numero;
}

void updateCampaign(db::Connection &main, TdmLog &log, const Campaign &given, const QString &user)
{
    requireLog(log);
    Campaign c = given;
    checkAct(c);
    checkCommission(c.commission);
    // Called only to refuse a campaign number that does not exist; its result is not used.
    load(main, c.numero);
    db::MultiTransaction tx({&main, &log.BDLog});
    main.execute(u"UPDATE PATR_INVENTARIO SET ATO_NUMERO = :ATO, ATO_DATA = :D WHERE NUMERO = :N"_s,
                 {{u"ATO"_s, c.actNumber}, {u"D"_s, dateValue(c.actDate)}, {u"N"_s, c.numero}});
    log.message(user,
                u"UPDATE PATR_INVENTARIO SET ATO_NUMERO = %1, ATO_DATA = %2 WHERE NUMERO = %3"_s.arg(
                    quote(c.actNumber), dateLiteral(c.actDate), QString::number(c.numero)),
                acSql);
    // The commission is replaced wholesale: all old rows are deleted and the new list is rewritten
    // with fresh ITEM numbers, all in one transaction.
    main.execute(u"DELETE FROM PATR_INV_COMISSAO WHERE INVENTARIO = :N"_s, {{u"N"_s, c.numero}});
    log.message(user, u"DELETE FROM PATR_INV_COMISSAO WHERE INVENTARIO = %1"_s.arg(c.numero), acSql);
    writeCommission(main, log, c, user);
    tx.commit();
}

namespace {

// Reads the campaign columns from q's current row, then runs two more queries for the commission
// and the scope. The scope values are trimmed, so fixed-width padding does not disturb Place
// comparisons.
Campaign fromRow(db::Connection &main, const db::Query &q)
{
    Campaign c;
    c.numero = q.value(u"NUMERO"_s).toInt();
    c.actNumber = q.value(u"ATO_NUMERO"_s).toString();
    c.actDate = q.value(u"ATO_DATA"_s).toDateTime().date();
    c.opening = q.value(u"ABERTURA"_s).toDateTime().date();
    // Only 'S' and 'A' read as true; any other stored value, or NULL, reads as not all units and
    // as closed.
    c.allUnits = q.value(u"TODAS"_s).toString() == u"S"_s;
    c.open = q.value(u"SITUACAO"_s).toString() == u"A"_s;
    db::Query m(main, u"SELECT NOME, FUNCAO, CPF FROM PATR_INV_COMISSAO WHERE INVENTARIO = :N ORDER BY ITEM"_s);
    m.bind(u"N"_s, c.numero);
    m.execute();
    while (m.next())
        c.commission.append({m.value(0).toString(), m.value(1).toString(), m.value(2).toString()});
    db::Query s(main, u"SELECT CODLO, DESDO FROM PATR_INV_ESCOPO WHERE INVENTARIO = :N ORDER BY CODLO, DESDO"_s);
    s.bind(u"N"_s, c.numero);
    s.execute();
    while (s.next())
        c.scope.append({s.value(0).toString().trimmed(), s.value(1).toString().trimmed()});
    return c;
}

const QString kSelect = u"SELECT NUMERO, ATO_NUMERO, ATO_DATA, ABERTURA, TODAS, SITUACAO FROM PATR_INVENTARIO"_s;

} // namespace

Campaign load(db::Connection &main, int numero)
{
    db::Query q(main, kSelect + u" WHERE NUMERO = :N"_s);
    q.bind(u"N"_s, numero);
    q.execute();
    // A missing number refuses, with focus on the campaign field, instead of returning an empty
    // campaign.
    if (!q.next())
        throw Refused(u"Inventário nº %1 não cadastrado !"_s.arg(numero), u"EditInventario"_s);
    return fromRow(main, q);
}

QList<Campaign> list(db::Connection &main)
{
    QList<Campaign> all;
    // Each listed campaign costs two extra queries in fromRow, for its commission and its scope.
    db::Query q(main, kSelect + u" ORDER BY NUMERO DESC"_s);
    q.execute();
    while (q.next())
        all.append(fromRow(main, q));
    return all;
}

void close(db::Connection &main, TdmLog &log, int numero, const QString &user, int waitSeconds)
{
    setState(main, log, numero, user, false, waitSeconds);
}

void reopen(db::Connection &main, TdmLog &log, int numero, const QString &user)
{
    // A reopen reserves nothing and waits zero seconds; only a close holds back count writes.
    setState(main, log, numero, user, true, 0);
}

} // namespace inventory

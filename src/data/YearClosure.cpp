// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "YearClosure.h"

#include "AppError.h"
#include "Dados_Log.h"
#include "Schema.h"
#include "db/DbError.h"
#include "db/MultiTransaction.h"
#include "db/Query.h"
#include "db/Script.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace YearClosure {

namespace {

// The longest reason setClosed accepts, measured on the untrimmed text.
constexpr int kReasonLength = 250;

bool installed(db::Connection &main)
{
    // The closure rules count as present when the catalog query for PATR_EXERCICIO yields a valid
    // value.
    return main.scalar(u"SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PATR_EXERCICIO'"_s).isValid();
}

/// Other attachments' open transactions that have written rows: work that
/// would commit after the close. One line per transaction.
QStringList uncommittedWork(db::Connection &main)
{
    // Looks only at other attachments (CURRENT_CONNECTION is excluded), and only at transactions
    // that have inserted, updated or deleted rows in any table. Read-only transactions are not
    // listed.
    QStringList found;
    db::Query q(main,
                u"SELECT A.MON$USER, A.MON$REMOTE_ADDRESS, A.MON$REMOTE_PROCESS, T.MON$TRANSACTION_ID\n"
                "FROM MON$TRANSACTIONS T\n"
                "JOIN MON$ATTACHMENTS A ON A.MON$ATTACHMENT_ID = T.MON$ATTACHMENT_ID\n"
                "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$STAT_ID\n"
                "WHERE T.MON$ATTACHMENT_ID <> CURRENT_CONNECTION\n"
                "  AND R.MON$RECORD_INSERTS + R.MON$RECORD_UPDATES + R.MON$RECORD_DELETES > 0"_s);
    q.execute();
    while (q.next()) {
        // The location is the remote address, else the process, else omitted. Example line:
        // "transação 812 de USER1 (app.exe)".
        QString where = q.value(1).toString().trimmed();
        if (where.isEmpty())
            where = q.value(2).toString().trimmed();
        found.append(u"transação %1 de %2%3"_s.arg(q.value(3).toString(), q.value(0).toString().trimmed(),
                                                   where.isEmpty() ? QString() : u" ("_s + where + u')'));
    }
    q.close();
    return found;
}

} // namespace

const QStringList &guardedTables()
{
    // Built once, on first call.
    static const QStringList tables{
        u"CADPAT"_s, u"CADPATG"_s, u"CADPATD"_s, u"CADPATS"_s, u"CADTIP"_s, u"CADSIT"_s, u"CADBAI"_s, u"DESFOR"_s,
        u"MOVBEM"_s, u"HISPATCHAPA"_s, u"CONPLA"_s, u"ICADREQ"_s,
        // tables added after the closed year's rules: their rule is added at start (guardLaterTables)
        u"PATR_VIDAUTIL"_s, u"PATR_VIDAUTIL_BEM"_s, u"PATR_DEPRECIACAO"_s, u"PATR_DEPRECIACAO_EXEC"_s,
        u"PATR_INVENTARIO"_s, u"PATR_INV_COMISSAO"_s, u"PATR_INV_ESCOPO"_s, u"PATR_INV_ESPERADO"_s,
        u"PATR_INV_CONTAGEM"_s};
    return tables;
}

State state(db::Connection &main)
{
    // With no closure table, the default state (not installed, open) is returned.
    State s;
    if (!installed(main))
        return s;
    s.installed = true;
    db::Query q(main, u"SELECT FIRST 1 ENCERRADO, USUARIO, QUANDO, MOTIVO FROM PATR_EXERCICIO ORDER BY SEQ DESC"_s);
    q.execute();
    // The row with the highest SEQ decides. No rows means installed but open; any ENCERRADO other
    // than "S" counts as open.
    if (q.next()) {
        s.closed = q.value(0).toString() == u"S"_s;
        s.user = q.value(1).toString();
        s.when = q.value(2).toDateTime();
        s.reason = q.value(3).toString();
    }
    q.close();
    return s;
}

QString closedMessage(const State &s)
{
    return u"Exercício encerrado: encerrado por %1 em %2"_s.arg(s.user, s.when.toString(u"dd/MM/yyyy HH:mm"_s));
}

void refuseIfClosed(db::Connection &target)
{
    const State s = state(target);
    if (s.closed)
        throw AppError(closedMessage(s));
}

/// Gives every guarded table of @p main that exists and lacks it the
/// closed year's rule (tables added to the module after the rules were).
void guardLaterTables(db::Connection &main)
{
    // Reads the user tables, and the tables whose triggers mention PATR_EXERCICIO_ABERTO, in one
    // transaction. TRIM removes the padding of the catalog names.
    QSet<QString> existing, ruled;
    {
        db::TransactionGuard guard(main);
        db::Query tables(main, u"SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0"_s);
        tables.execute();
        while (tables.next())
            existing.insert(tables.value(0).toString());
        db::Query rules(main,
                        u"SELECT TRIM(RDB$RELATION_NAME) FROM RDB$TRIGGERS "
                        "WHERE RDB$TRIGGER_SOURCE CONTAINING 'PATR_EXERCICIO_ABERTO'"_s);
        rules.execute();
        while (rules.next())
            ruled.insert(rules.value(0).toString());
        guard.commit();
    }
    // Each new trigger is committed in its own transaction. A DbError stops the loop, but triggers
    // already created stay.
    for (const QString &table : guardedTables()) {
        if (!existing.contains(table) || ruled.contains(table))
            continue;
        // the names come from the list above, never from outside
        db::TransactionGuard guard(main);
        main.execute(u"CREATE TRIGGER TR_ENC_%1 FOR %1 ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0 "
                     "AS BEGIN EXECUTE PROCEDURE PATR_EXERCICIO_ABERTO; END"_s.arg(table));
        guard.commit();
    }
}

bool upgrade(db::Connection &main)
{
    bool added = false;
    try {
        // The script runs only when the table is missing. guardLaterTables runs at every start, so
        // tables created since then get their rule.
        if (!installed(main)) {
            db::TransactionGuard guard(main);
            db::runScript(main, Schema::script(u"year_closure.sql"_s), true);
            guard.commit();
            added = true;
        }
        guardLaterTables(main);
    } catch (const db::DbError &) {
        // another workstation added them at the same moment, or the tables are busy: the next start
    }
    // True only when the script was committed, even if guardLaterTables failed afterwards.
    return added;
}

void setClosed(db::Connection &main, TdmLog &log, bool close, const QString &user, const QString &reason)
{
    // Input checks come first so a bad request never touches the database.
    if (user.trimmed().isEmpty())
        throw Refused(u"Informe o usuário."_s);
    if (reason.trimmed().isEmpty())
        throw Refused(close ? u"Informe o motivo do encerramento."_s : u"Informe o motivo da reabertura."_s);
    if (reason.size() > kReasonLength)
        throw Refused(u"O motivo tem mais de %1 caracteres."_s.arg(kReasonLength));
    if (!log.isPrepared())
        throw Refused(u"O LOG do exercício não está disponível: nada foi alterado."_s);
    // upgrade() swallows engine errors, so installed() is checked again right after it.
    upgrade(main);
    if (!installed(main))
        throw Refused(u"O banco de dados do exercício não pôde receber as regras de encerramento."_s);

    // the state row and its log entry land together or not at all
    db::MultiTransaction unit({&main, &log.BDLog}, 10);
    const State now = state(main);
    if (close && now.closed)
        throw Refused(u"O exercício já está encerrado (%1)."_s.arg(closedMessage(now)));
    if (!close && !now.closed)
        throw Refused(u"O exercício não está encerrado."_s);
    // Only closing looks for other workstations' pending writes; reopening does not.
    if (close) {
        const QStringList others = uncommittedWork(main);
        if (!others.isEmpty())
            throw Refused(
                u"Há alterações ainda não gravadas de outra estação no exercício: %1.\r"
                "O exercício não foi encerrado; tente de novo quando elas forem gravadas ou canceladas."_s.arg(
                    others.join(u"; "_s)));
    }
    main.execute(u"INSERT INTO PATR_EXERCICIO (ENCERRADO, USUARIO, MOTIVO) VALUES (:ENCERRADO, :USUARIO, :MOTIVO)"_s,
                 {{u"ENCERRADO"_s, close ? u"S"_s : u"N"_s}, {u"USUARIO"_s, user}, {u"MOTIVO"_s, reason}});
    log.message(user,
                (close ? u"ENCERROU O EXERCÍCIO - MÓDULO PATRIMONIO\r\nMotivo: "_s
                       : u"REABRIU O EXERCÍCIO - MÓDULO PATRIMONIO\r\nMotivo: "_s)
                    + reason,
                acExecutou);
    unit.commit();
}

} // namespace YearClosure

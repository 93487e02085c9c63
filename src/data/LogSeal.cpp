// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "LogSeal.h"

#include "AppError.h"
#include "Schema.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Script.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace LogSeal {

namespace {

const QString kScript = u"log_seal.sql"_s;

void appendField(QByteArray &out, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        out.append('\0');
        return;
    }
    const QByteArray text = value.toString().toUtf8();
    out.append('\1');
    char length[4];
    qToBigEndian<quint32>(static_cast<quint32>(text.size()), length);
    out.append(length, 4);
    out.append(text);
}

QString idText(double id)
{
    return QString::number(id, 'g', 17);
}

Entry entryAt(const db::Query &q, const QString &prefix = {})
{
    Entry e;
    e.id = q.value(prefix + u"ID"_s).toDouble();
    e.data = q.value(prefix + u"DATA"_s).toDate();
    e.hora = q.value(prefix + u"HORA"_s).toTime();
    e.usuario = q.value(prefix + u"USUARIO"_s);
    e.acao = q.value(prefix + u"ACAO"_s);
    e.tabela = q.value(u"TABELA"_s);
    e.log = q.value(u"LOG"_s);
    return e;
}

/// The head of the chain, locked by this transaction until it ends. Another
/// pass that held it and committed makes the lock fail once with an update
/// conflict: read committed, the statement simply runs again.
QPair<qint64, QByteArray> lockHead(db::Connection &log)
{
    for (int attempt = 0;; ++attempt) {
        try {
            db::Query q(log, u"SELECT SEQ, SELO FROM LOG_CADEIA WHERE CHAVE = 1 WITH LOCK"_s);
            q.execute();
            if (!q.next()) {
                // the first pass of a new chain makes its head; of two at once, one waits for the other
                q.close();
                log.execute(u"INSERT INTO LOG_CADEIA (CHAVE, SEQ) VALUES (1, 0)"_s);
                continue;
            }
            const qint64 seq = q.value(0).toLongLong();
            const QVariant selo = q.value(1);
            q.close();
            return {seq, selo.isNull() ? firstPrevious() : selo.toString().trimmed().toLatin1()};
        } catch (const db::DbError &e) {
            // an update conflict, or the head another pass made a moment ago
            const bool again = e.isUpdateConflict() || e.text().contains(u"PK_LOG_CADEIA"_s);
            if (!again || attempt >= 100)
                throw;
        }
    }
}

QString when(const QDate &d, const QTime &t)
{
    return d.toString(u"dd/MM/yyyy"_s) + (t.isValid() ? u' ' + t.toString(u"HH:mm:ss"_s) : QString());
}

} // namespace

QByteArray entryBytes(qint64 seq, const Entry &entry)
{
    QByteArray out;
    appendField(out, QString::number(seq));
    appendField(out, idText(entry.id));
    appendField(out, entry.data.isValid() ? QVariant(entry.data.toString(u"yyyy-MM-dd"_s)) : QVariant());
    appendField(out, entry.hora.isValid() ? QVariant(entry.hora.toString(u"HH:mm:ss"_s)) : QVariant());
    appendField(out, entry.usuario);
    appendField(out, entry.acao);
    appendField(out, entry.tabela);
    appendField(out, entry.log);
    return out;
}

QByteArray sealOf(const QByteArray &previous, qint64 seq, const Entry &entry)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::fromHex(previous));
    hash.addData(entryBytes(seq, entry));
    return hash.result().toHex();
}

QByteArray firstPrevious()
{
    return QByteArray(64, '0');
}

bool isSealed(db::Connection &log)
{
    return log.scalar(u"SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'LOG_CADEIA'"_s).isValid();
}

bool upgrade(db::Connection &log)
{
    if (isSealed(log))
        return false;
    try {
        db::TransactionGuard guard(log);
        db::runScript(log, Schema::script(kScript), true);
        guard.commit();
        return true;
    } catch (const db::DbError &) {
        // another workstation added it at the same moment, or the log is busy: the next start tries again
        return false;
    }
}

int sealPending(db::Connection &log)
{
    db::TransactionGuard guard(log);
    auto [seq, previous] = lockHead(log);

    struct Pending
    {
        Entry entry;
        bool late;
    };
    std::vector<Pending> pending;
    {
        // after the lock: what the pass before this one committed is visible
        db::Query q(log,
                    u"SELECT L.ID, L.DATA, L.HORA, L.USUARIO, L.ACAO, L.TABELA, L.LOG,\n"
                    "  IIF(P.RDB$RECORD_VERSION = CURRENT_TRANSACTION, 0, 1) AS ATRASADO\n"
                    "FROM LOG_PENDENTE P JOIN LOG L ON L.ID = P.ID\n"
                    "ORDER BY L.ID"_s);
        q.execute();
        while (q.next())
            pending.push_back({entryAt(q), q.value(u"ATRASADO"_s).toInt() == 1});
        q.close();
    }
    if (!pending.empty()) {
        db::Query insert(log,
                         u"INSERT INTO LOG_SELO (SEQ, ID, DATA, HORA, USUARIO, ACAO, ANTERIOR, SELO, ATRASADO)\n"
                         "VALUES (:SEQ, :ID, :DATA, :HORA, :USUARIO, :ACAO, :ANTERIOR, :SELO, :ATRASADO)"_s);
        for (const Pending &p : pending) {
            ++seq;
            const QByteArray seal = sealOf(previous, seq, p.entry);
            insert.bind(u"SEQ"_s, seq);
            insert.bind(u"ID"_s, p.entry.id);
            insert.bind(u"DATA"_s, p.entry.data);
            insert.bind(u"HORA"_s, p.entry.hora);
            insert.bind(u"USUARIO"_s, p.entry.usuario);
            insert.bind(u"ACAO"_s, p.entry.acao);
            insert.bind(u"ANTERIOR"_s, QString::fromLatin1(previous));
            insert.bind(u"SELO"_s, QString::fromLatin1(seal));
            insert.bind(u"ATRASADO"_s, p.late ? u"S"_s : u"N"_s);
            insert.execute();
            insert.close();
            previous = seal;
        }
    }
    guard.commit();
    return static_cast<int>(pending.size());
}

QString kindText(Finding::Kind kind)
{
    switch (kind) {
    case Finding::Kind::Changed:
        return u"ALTERADA"_s;
    case Finding::Kind::Deleted:
        return u"EXCLUÍDA"_s;
    case Finding::Kind::Inserted:
        break;
    }
    return u"INCLUÍDA POR FORA"_s;
}

Verification verify(db::Connection &log, bool seal)
{
    Verification v;
    if (!isSealed(log)) {
        v.sealInstalled = false;
        return v;
    }
    if (seal) {
        try {
            v.sealedNow = sealPending(log);
        } catch (const db::DbError &) {
            // a log that cannot be written is still verified
        }
    }

    // the head first: seals committed while the walk runs lie beyond it and are left for the next walk
    qint64 headSeq = 0;
    QByteArray headSeal;
    {
        db::Query q(log, u"SELECT SEQ, SELO FROM LOG_CADEIA WHERE CHAVE = 1"_s);
        q.execute();
        if (q.next()) {
            headSeq = q.value(0).toLongLong();
            headSeal = q.value(1).toString().trimmed().toLatin1();
        }
        q.close();
    }

    // the seals that first reached a higher ID, with the time they were sealed: an entry
    // below one of them that was written after it had been sealed came in from outside
    struct Mark
    {
        double id;
        QDateTime sealedAt;
    };
    std::vector<Mark> marks;
    auto insertedAfter = [&marks](double id, const QDateTime &written) -> const Mark * {
        const auto it =
            std::upper_bound(marks.begin(), marks.end(), id, [](double value, const Mark &m) { return value < m.id; });
        if (it == marks.end() || !written.isValid())
            return nullptr;
        // the log keeps whole seconds
        QDateTime sealed = it->sealedAt;
        sealed.setTime(QTime(sealed.time().hour(), sealed.time().minute(), sealed.time().second()));
        return written > sealed ? &*it : nullptr;
    };

    qint64 expected = 1;
    QByteArray previous = firstPrevious();
    {
        db::Query q(log,
                    u"SELECT S.SEQ, S.ID AS SID, S.DATA AS SDATA, S.HORA AS SHORA, S.USUARIO AS SUSUARIO,\n"
                    "  S.ACAO AS SACAO, S.ANTERIOR, S.SELO, S.SELADO_EM, S.ATRASADO,\n"
                    "  L.ID, L.DATA, L.HORA, L.USUARIO, L.ACAO, L.TABELA, L.LOG\n"
                    "FROM LOG_SELO S LEFT JOIN LOG L ON L.ID = S.ID\n"
                    "WHERE S.SEQ <= :HEAD ORDER BY S.SEQ"_s);
        q.bind(u"HEAD"_s, headSeq);
        q.execute();
        while (q.next()) {
            const qint64 seq = q.value(u"SEQ"_s).toLongLong();
            const double sid = q.value(u"SID"_s).toDouble();
            if (v.firstId.isNull() && seq == 1)
                v.firstId = sid;
            Finding f;
            f.seq = seq;
            f.id = sid;
            f.data = q.value(u"SDATA"_s).toDate();
            f.hora = q.value(u"SHORA"_s).toTime();
            f.usuario = q.value(u"SUSUARIO"_s).toString();
            f.acao = q.value(u"SACAO"_s).toString();
            const QByteArray anterior = q.value(u"ANTERIOR"_s).toString().trimmed().toLatin1();
            const QByteArray selo = q.value(u"SELO"_s).toString().trimmed().toLatin1();
            if (seq != expected) {
                Finding gap;
                gap.kind = Finding::Kind::Deleted;
                gap.seq = expected;
                gap.detail =
                    u"selos %1 a %2 ausentes, antes da entrada ID %3"_s.arg(expected).arg(seq - 1).arg(idText(sid));
                v.findings.append(gap);
            } else if (anterior != previous) {
                Finding link = f;
                link.kind = Finding::Kind::Changed;
                link.detail = u"o selo anterior registrado não confere com a cadeia"_s;
                v.findings.append(link);
            }
            expected = seq + 1;
            previous = selo;
            ++v.checked;
            if (q.value(u"ATRASADO"_s).toString() == u"S"_s)
                ++v.sealedLate;

            if (q.value(u"ID"_s).isNull()) {
                f.kind = Finding::Kind::Deleted;
                f.detail = u"a entrada selada não existe mais no LOG"_s;
                v.findings.append(f);
                continue;
            }
            const Entry entry = entryAt(q);
            if (sealOf(anterior, seq, entry) != selo) {
                f.kind = Finding::Kind::Changed;
                f.data = entry.data;
                f.hora = entry.hora;
                f.usuario = entry.usuario.toString();
                f.acao = entry.acao.toString();
                f.detail = u"o conteúdo não confere com o selo"_s;
                v.findings.append(f);
            } else if (q.value(u"ATRASADO"_s).toString() == u"S"_s) {
                if (const Mark *m = insertedAfter(sid, QDateTime(entry.data, entry.hora))) {
                    f.kind = Finding::Kind::Inserted;
                    f.detail = u"gravada depois de selada a entrada ID %1"_s.arg(idText(m->id));
                    v.findings.append(f);
                }
            }
            if (marks.empty() || sid > marks.back().id)
                marks.push_back({sid, q.value(u"SELADO_EM"_s).toDateTime()});
        }
        q.close();
    }
    if (expected > 1)
        v.lastSeal = previous;
    if (headSeq >= expected) {
        Finding tail;
        tail.kind = Finding::Kind::Deleted;
        tail.seq = expected;
        tail.detail = u"selos %1 a %2 ausentes: as últimas entradas seladas"_s.arg(expected).arg(headSeq);
        v.findings.append(tail);
    } else if (headSeq > 0 && headSeal != previous) {
        Finding head;
        head.kind = Finding::Kind::Changed;
        head.seq = headSeq;
        head.detail = u"a cabeça da cadeia não confere com o último selo"_s;
        v.findings.append(head);
    }

    // entries past the start of the chain that are neither sealed nor waiting for a seal
    {
        db::Query q(log,
                    u"SELECT L.ID, L.DATA, L.HORA, L.USUARIO, L.ACAO FROM LOG L\n"
                    "WHERE L.ID > :FIRST\n"
                    "  AND NOT EXISTS (SELECT 1 FROM LOG_SELO S WHERE S.ID = L.ID)\n"
                    "  AND NOT EXISTS (SELECT 1 FROM LOG_PENDENTE P WHERE P.ID = L.ID)\n"
                    "ORDER BY L.ID"_s);
        q.bind(u"FIRST"_s, v.firstId.isNull() ? 0.0 : v.firstId.toDouble());
        q.execute();
        while (q.next() && !v.firstId.isNull()) {
            Finding f;
            f.kind = Finding::Kind::Inserted;
            f.id = q.value(0).toDouble();
            f.data = q.value(1).toDate();
            f.hora = q.value(2).toTime();
            f.usuario = q.value(3).toString();
            f.acao = q.value(4).toString();
            f.detail = u"sem selo e fora da fila de selagem"_s;
            v.findings.append(f);
        }
        q.close();
    }
    v.pending = log.scalar(u"SELECT COUNT(*) FROM LOG_PENDENTE"_s).toLongLong();
    v.unsealedBefore = log.scalar(u"SELECT COUNT(*) FROM LOG L WHERE L.ID < :FIRST\n"
                                  "  AND NOT EXISTS (SELECT 1 FROM LOG_SELO S WHERE S.ID = L.ID)\n"
                                  "  AND NOT EXISTS (SELECT 1 FROM LOG_PENDENTE P WHERE P.ID = L.ID)"_s,
                                  {{u"FIRST"_s, v.firstId.isNull() ? 1e300 : v.firstId.toDouble()}})
                           .toLongLong();
    std::stable_sort(v.findings.begin(), v.findings.end(),
                     [](const Finding &a, const Finding &b) { return a.seq < b.seq; });
    return v;
}

QStringList Verification::lines() const
{
    QStringList out;
    if (!sealInstalled) {
        out << u"O LOG deste exercício não é selado: a verificação não é possível."_s;
        return out;
    }
    out << u"Entradas verificadas: %1"_s.arg(checked);
    out << (firstId.isNull() ? u"Nenhuma entrada selada ainda."_s
                             : u"LOG selado a partir da entrada ID %1."_s.arg(idText(firstId.toDouble())));
    if (unsealedBefore > 0)
        out << u"Entradas anteriores ao selo (não verificáveis): %1"_s.arg(unsealedBefore);
    out << u"Seladas com atraso (gravadas por outros programas): %1"_s.arg(sealedLate);
    if (sealedNow > 0)
        out << u"Seladas nesta verificação: %1"_s.arg(sealedNow);
    if (pending > 0)
        out << u"Aguardando selo (transações em andamento): %1"_s.arg(pending);
    for (const Finding &f : findings) {
        QString line = kindText(f.kind) + u": "_s;
        if (f.id.isNull()) {
            line += f.detail;
        } else {
            line += u"entrada ID %1"_s.arg(idText(f.id.toDouble()));
            if (f.data.isValid())
                line += u" de "_s + when(f.data, f.hora);
            line += u", usuário %1, ação %2 (%3)"_s.arg(f.usuario, f.acao, f.detail);
        }
        out << line;
    }
    out << (whole() ? u"Cadeia íntegra."_s : u"Cadeia violada: %1 problema(s) encontrado(s)."_s.arg(findings.size()));
    return out;
}

} // namespace LogSeal

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "LogSeal.h"

#include "AppError.h"
#include "Schema.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Script.h"

#include <QCryptographicHash>
#include <QMap>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace LogSeal {

namespace {

// Name of the schema script that upgrade() passes to Schema::script() to install the chain tables
// in a log database that lacks them.
const QString kScript = u"log_seal.sql"_s;

// A null or invalid value becomes the single byte 0; any other value becomes byte 1, its UTF-8
// length as four big-endian bytes, then the text. For example "AB" gives 01 00 00 00 02 41 42. The
// length prefix keeps ("A", "BC") apart from ("AB", "C"), and readField() reads the same form
// back.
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

// IDs are doubles; 17 significant digits in 'g' form give the same text for the same value and
// print a whole number such as 42.0 as "42".
QString idText(double id)
{
    return QString::number(id, 'g', 17);
}

/// SEQ, ID, DATA, HORA, USUARIO and ACAO: what both the seal and the pass's list start with.
void appendHeading(QByteArray &out, qint64 seq, const Entry &entry)
{
    appendField(out, QString::number(seq));
    appendField(out, idText(entry.id));
    // Dates and times are fixed-format text, so the sealed bytes do not depend on the locale; an
    // invalid date or time is sealed as null.
    appendField(out, entry.data.isValid() ? QVariant(entry.data.toString(u"yyyy-MM-dd"_s)) : QVariant());
    appendField(out, entry.hora.isValid() ? QVariant(entry.hora.toString(u"HH:mm:ss"_s)) : QVariant());
    appendField(out, entry.usuario);
    appendField(out, entry.acao);
}

// Only the heading columns take @p prefix; TABELA and LOG are always read by their plain names.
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

} // namespace

/// The statements of the passes on one connection, prepared once (again
/// after a reconnect).
struct Statements
{
    // Holds a reference to @p c, so it must not outlive that connection; Sealer builds a new one
    // whenever the connection object changes.
    explicit Statements(db::Connection &c)
        : log(c)
    { }

    // The cache is keyed by the SQL text, so each distinct statement is built once; a cached query
    // that is no longer prepared is prepared again. The map holds unique_ptrs, so the returned
    // reference stays valid while the cache grows. A caller must close the query before the same
    // SQL is fetched again.
    db::Query &get(const QString &sql)
    {
        std::unique_ptr<db::Query> &q = cache[sql];
        if (!q)
            q = std::make_unique<db::Query>(log, sql);
        else if (!q->isPrepared())
            q->prepare(sql);
        return *q;
    }

    /// Runs @p sql (no rows) and returns the rows affected.
    qint64 run(const QString &sql, const db::Params &params)
    {
        // The statement is closed before its count is read, so the same cached query can run again
        // at once.
        db::Query &q = get(sql);
        q.bindAll(params);
        q.execute();
        q.close();
        return q.rowsAffected();
    }

    db::Connection &log;
    std::map<QString, std::unique_ptr<db::Query>> cache;
};

namespace {

/// The head of chain @p chain, locked by this transaction until it ends.
/// Another pass that held it and committed makes the lock fail once with an
/// update conflict: read committed, the statement simply runs again.
QPair<qint64, QPair<qint64, QByteArray>> lockHead(Statements &st, int chain)
{
    // A head that is missing is inserted and the loop selects it again with the lock. An update
    // conflict, or a PK_LOG_CADEIA violation from another pass that inserted the same head,
    // retries the loop. Any other database error is rethrown.
    for (int attempt = 0;; ++attempt) {
        try {
            db::Query &q = st.get(u"SELECT LOTE, SEQ, SELO FROM LOG_CADEIA WHERE CADEIA = :CADEIA WITH LOCK"_s);
            q.bind(u"CADEIA"_s, chain);
            q.execute();
            if (!q.next()) {
                // the first pass of a chain makes its head; of two at once, one waits for the other
                q.close();
                st.run(u"INSERT INTO LOG_CADEIA (CADEIA, LOTE, SEQ) VALUES (:CADEIA, 0, 0)"_s, {{u"CADEIA"_s, chain}});
                continue;
            }
            const qint64 lote = q.value(0).toLongLong();
            const qint64 seq = q.value(1).toLongLong();
            const QVariant selo = q.value(2);
            q.close();
            // Returns {LOTE, {SEQ, SELO}}. A head that has no SELO yet starts from
            // firstPrevious().
            return {lote, {seq, selo.isNull() ? firstPrevious() : selo.toString().trimmed().toLatin1()}};
        } catch (const db::DbError &e) {
            // an update conflict, or the head another pass made a moment ago
            const bool again = e.isUpdateConflict() || e.text().contains(u"PK_LOG_CADEIA"_s);
            // attempt runs from 0 to 100, so the 101st failure is rethrown.
            if (!again || attempt >= 100)
                throw;
        }
    }
}

// late is true for an entry claimed from LOG_PENDENTE and false for one this transaction wrote
// itself; it is stored in the batch list as "S" or "N".
struct Sealing
{
    Entry entry;
    bool late = false;
};

/// The whole entries listed in @p queue (LOG_PENDENTE or LOG_PROPRIAS), in ID order.
std::vector<Sealing> queuedEntries(Statements &st, const QString &queue, bool late)
{
    std::vector<Sealing> entries;
    // @p queue is joined into the SQL text, so each queue gets its own cached statement.
    db::Query &q = st.get(u"SELECT L.ID, L.DATA, L.HORA, L.USUARIO, L.ACAO, L.TABELA, L.LOG\nFROM "_s + queue
                          + u" P JOIN LOG L ON L.ID = P.ID ORDER BY L.ID"_s);
    q.execute();
    while (q.next())
        entries.push_back({entryAt(q), late});
    q.close();
    return entries;
}

/// The entries of other programs still queued that this pass can claim: a
/// queued entry another pass is sealing at this moment is left to it.
std::vector<Sealing> claimQueued(Statements &st)
{
    // Every queued entry is read first, then deleted one by one. A delete that hits exactly one
    // row makes the entry this pass's. Zero rows means another pass already took it. An update
    // conflict means another pass is deleting it now, so it is skipped. The deletes run in the
    // pass's transaction, so a rollback puts the entries back in the queue.
    std::vector<Sealing> claimed = queuedEntries(st, u"LOG_PENDENTE"_s, true);
    std::vector<Sealing> mine;
    for (Sealing &s : claimed) {
        try {
            if (st.run(u"DELETE FROM LOG_PENDENTE WHERE ID = :ID"_s, {{u"ID"_s, s.entry.id}}) == 1)
                mine.push_back(std::move(s));
        } catch (const db::DbError &e) {
            if (!e.isUpdateConflict())
                throw;
        }
    }
    return mine;
}

/// The entries this transaction wrote through the module: their texts are
/// @p written when the rows match them, else read back.
std::vector<Sealing> ownEntries(Statements &st, const std::vector<Entry> &written)
{
    // LOG is not selected here: the texts are taken from @p written, paired by position, while the
    // rows come in ID order.
    std::vector<Sealing> own;
    {
        db::Query &q = st.get(u"SELECT L.ID, L.DATA, L.HORA, L.USUARIO, L.ACAO, L.TABELA\n"
                              "FROM LOG_PROPRIAS P JOIN LOG L ON L.ID = P.ID ORDER BY L.ID"_s);
        q.execute();
        while (q.next()) {
            Entry e;
            e.id = q.value(0).toDouble();
            e.data = q.value(1).toDate();
            e.hora = q.value(2).toTime();
            e.usuario = q.value(3);
            e.acao = q.value(4);
            e.tabela = q.value(5);
            own.push_back({e, false});
        }
        q.close();
    }
    // Pairing needs equal counts and matching user, action and table, with a null table only
    // against a null table. With an empty @p written, any rows in LOG_PROPRIAS fail this test and
    // are read back in full.
    bool known = own.size() == written.size();
    for (size_t i = 0; known && i < own.size(); ++i) {
        const Entry &row = own[i].entry;
        const Entry &w = written[i];
        known = row.usuario == w.usuario && row.acao == w.acao && row.tabela.isNull() == w.tabela.isNull()
            && row.tabela.toString() == w.tabela.toString();
        // The text is copied even for the pair that failed; in that case the whole list is
        // discarded below.
        own[i].entry.log = w.log;
    }
    if (known)
        return own;
    // written by other code on this connection too: the texts as stored
    return queuedEntries(st, u"LOG_PROPRIAS"_s, false);
}

// Each entry adds eight fields to a batch list: SEQ, ID, DATA, HORA, USUARIO, ACAO, the late flag
// and its seal. TABELA and LOG are sealed but not listed, so verify() reads them from LOG.
void appendEntryList(QByteArray &out, qint64 seq, const Sealing &s, const QByteArray &seal)
{
    appendHeading(out, seq, s.entry);
    appendField(out, s.late ? u"S"_s : u"N"_s);
    appendField(out, QString::fromLatin1(seal));
}

/// Reads the fields of an entry list back; false at its end or on bytes
/// that are not a list.
bool readField(const QByteArray &in, qsizetype &pos, QVariant &value)
{
    if (pos >= in.size())
        return false;
    const char tag = in[pos++];
    if (tag == '\0') {
        value = QVariant();
        return true;
    }
    if (tag != '\1' || pos + 4 > in.size())
        return false;
    // The length is checked against the bytes that remain, so a list with a bad length stops the
    // reading instead of running past its end.
    const qsizetype length = qFromBigEndian<quint32>(in.constData() + pos);
    pos += 4;
    if (pos + length > in.size())
        return false;
    value = QString::fromUtf8(in.constData() + pos, length);
    pos += length;
    return true;
}

/// One pass on @p chain; @p written: what the transaction wrote through the module.
int pass(Statements &st, int chain, const std::vector<Entry> &written)
{
    // One transaction locks the chain head, gathers this transaction's own entries and the claimed
    // queue, seals them in ID order and writes them as one batch (LOTE) in LOG_SELO. It then moves
    // the head in the same transaction. The head stays locked until commit, so passes on the same
    // chain run one after another.
    db::TransactionGuard guard(st.log);
    auto [lote, head] = lockHead(st, chain);
    auto [seq, previous] = head;
    std::vector<Sealing> entries = ownEntries(st, written);
    std::vector<Sealing> queued = claimQueued(st);
    entries.insert(entries.end(), std::make_move_iterator(queued.begin()), std::make_move_iterator(queued.end()));
    // With nothing to seal, no batch is written and LOTE does not advance.
    if (entries.empty()) {
        guard.commit();
        return 0;
    }
    // Own and claimed entries are interleaved by ID; the sort is stable, so entries with equal IDs
    // keep the order they were gathered in.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Sealing &a, const Sealing &b) { return a.entry.id < b.entry.id; });
    // The head's seal is kept as ANTERIOR, so verify() can check that this batch continues the
    // chain.
    const QByteArray before = previous;
    QByteArray list;
    // Each entry takes the next SEQ, and its seal hashes the seal before it. For example, a head
    // at SEQ 10 and LOTE 4 with three entries gives SEQs 11, 12 and 13 and batch 5; the third seal
    // becomes the batch SELO and the new head.
    for (const Sealing &s : entries) {
        ++seq;
        previous = sealOf(previous, seq, s.entry);
        appendEntryList(list, seq, s, previous);
    }
    ++lote;
    st.run(u"INSERT INTO LOG_SELO (CADEIA, LOTE, ANTERIOR, SELO, ENTRADAS)\n"
           "VALUES (:CADEIA, :LOTE, :ANTERIOR, :SELO, :ENTRADAS)"_s,
           {{u"CADEIA"_s, chain},
            {u"LOTE"_s, lote},
            {u"ANTERIOR"_s, QString::fromLatin1(before)},
            {u"SELO"_s, QString::fromLatin1(previous)},
            {u"ENTRADAS"_s, list}});
    // The head moves in the same transaction as the batch row, so the next pass on this chain
    // continues from the last seal.
    st.run(u"UPDATE LOG_CADEIA SET LOTE = :LOTE, SEQ = :SEQ, SELO = :SELO WHERE CADEIA = :CADEIA"_s,
           {{u"LOTE"_s, lote}, {u"SEQ"_s, seq}, {u"SELO"_s, QString::fromLatin1(previous)}, {u"CADEIA"_s, chain}});
    guard.commit();
    return static_cast<int>(entries.size());
}

/// A finding about a pass or a chain rather than one entry.
Finding chainFinding(Finding::Kind kind, int chain, qint64 seq, const QString &detail)
{
    Finding f;
    f.kind = kind;
    f.chain = chain;
    f.seq = seq;
    f.detail = detail;
    return f;
}

// Date as dd/MM/yyyy, followed by the time only when the time is valid.
QString when(const QDate &d, const QTime &t)
{
    return d.toString(u"dd/MM/yyyy"_s) + (t.isValid() ? u' ' + t.toString(u"HH:mm:ss"_s) : QString());
}

} // namespace

// The bytes a seal covers: the heading, then TABELA and LOG, so changing a row's table or text
// breaks its seal.
QByteArray entryBytes(qint64 seq, const Entry &entry)
{
    QByteArray out;
    appendHeading(out, seq, entry);
    appendField(out, entry.tabela);
    appendField(out, entry.log);
    return out;
}

// @p previous is hex and is decoded to raw bytes before hashing; the result is the lowercase hex
// of SHA-256, the same form the chain stores and compares.
QByteArray sealOf(const QByteArray &previous, qint64 seq, const Entry &entry)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::fromHex(previous));
    hash.addData(entryBytes(seq, entry));
    return hash.result().toHex();
}

// The previous seal used by a chain's first entry: by a head with no SELO yet, and by verify() at
// the start of each chain.
QByteArray firstPrevious()
{
    return QByteArray(64, '0');
}

// Looks in the Firebird catalogue for the LOG_CADEIA table; with no matching row the scalar is
// invalid and the log counts as unsealed.
bool isSealed(db::Connection &log)
{
    return log.scalar(u"SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'LOG_CADEIA'"_s).isValid();
}

// True only when this call installed the script; false when the log was already sealed or the
// script failed. The script runs in its own transaction.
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

Sealer::Sealer() = default;
Sealer::~Sealer() = default;

void Sealer::attached(db::Connection &log)
{
    // m_chain is zeroed first, so if the chain query fails, seal() falls back to chain 1.
    m_written.clear();
    m_chain = 0;
    if (!m_statements || &m_statements->log != &log)
        m_statements = std::make_unique<Statements>(log);
    // Sets PATR_SELO to '1' in the USER_SESSION context of this database connection.
    log.scalar(u"SELECT RDB$SET_CONTEXT('USER_SESSION', 'PATR_SELO', '1') FROM RDB$DATABASE"_s);
    // Spreads connections over chains 1 to kChains by connection number, so passes of different
    // connections can lock different heads.
    m_chain = static_cast<int>(
        log.scalar(u"SELECT MOD(CURRENT_CONNECTION, :N) + 1 FROM RDB$DATABASE"_s, {{u"N"_s, kChains}}).toLongLong());
}

// m_written is cleared only after the pass returns; if pass() throws, the recorded entries stay
// for the next call.
int Sealer::seal(db::Connection &log)
{
    if (!m_statements || &m_statements->log != &log)
        m_statements = std::make_unique<Statements>(log);
    const int sealed = pass(*m_statements, m_chain > 0 ? m_chain : 1, m_written);
    m_written.clear();
    return sealed;
}

// Runs one pass on chain 1 with no entries of its own. It claims the LOG_PENDENTE queue and reads
// back anything LOG_PROPRIAS lists on this connection.
int sealPending(db::Connection &log)
{
    Statements st(log);
    return pass(st, 1, {});
}

// Inserted, and any value not listed, falls through to the text after the switch.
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
    // Sealing first lets entries still queued be checked in this same walk; its count is reported
    // as sealedNow.
    if (seal) {
        try {
            v.sealedNow = sealPending(log);
        } catch (const db::DbError &) {
            // a log that cannot be written is still verified
        }
    }

    // the heads first: passes committed while the walk runs lie beyond them and are left for the next walk
    struct Head
    {
        qint64 lote = 0;
        QByteArray selo;
    };
    // Last LOTE and SELO of each chain, read once; the walk measures the batches against this
    // snapshot.
    QMap<int, Head> heads;
    {
        db::Query q(log, u"SELECT CADEIA, LOTE, SELO FROM LOG_CADEIA ORDER BY CADEIA"_s);
        q.execute();
        while (q.next())
            heads[q.value(0).toInt()] = {q.value(1).toLongLong(), q.value(2).toString().trimmed().toLatin1()};
        q.close();
    }

    // One prepared lookup, rebound for every listed entry, fetches the current LOG row to hash
    // again.
    db::Query entryRow(log, u"SELECT ID, DATA, HORA, USUARIO, ACAO, TABELA, LOG FROM LOG WHERE ID = :ID"_s);
    // One record per listed entry: when its batch was sealed, when LOG says it was written, and
    // the finding that locates it. These records feed the checks for late inserts and unsealed
    // rows.
    struct Sealed
    {
        double id;
        QDateTime sealedAt;
        QDateTime written;
        bool late;
        Finding where;
    };
    std::vector<Sealed> sealed;

    // Walk state: the current chain, the LOTE it should reach next, and the SELO of the last batch
    // read.
    int chain = 0;
    qint64 expectedLote = 1;
    QByteArray previous;
    // Runs when a chain's batches end. If the head's LOTE is at least the expected one, the last
    // batches are missing: a head at 7 after batches up to 5 reports 6 to 7. Otherwise, once a
    // batch was read, the head's seal must equal that batch's SELO.
    const auto endOfChain = [&] {
        if (chain == 0)
            return;
        const Head head = heads.value(chain);
        if (head.lote >= expectedLote) {
            v.findings.append(
                chainFinding(Finding::Kind::Deleted, chain, expectedLote,
                             u"cadeia %1: lotes de selo %2 a %3 ausentes, os últimos da cadeia"_s.arg(chain)
                                 .arg(expectedLote)
                                 .arg(head.lote)));
        } else if (expectedLote > 1 && head.selo != previous) {
            v.findings.append(
                chainFinding(Finding::Kind::Changed, chain, head.lote,
                             u"cadeia %1: a cabeça da cadeia não confere com o último selo"_s.arg(chain)));
        }
    };
    {
        db::Query q(log,
                    u"SELECT CADEIA, LOTE, ANTERIOR, SELO, SELADO_EM, ENTRADAS FROM LOG_SELO ORDER BY CADEIA, LOTE"_s);
        q.execute();
        while (q.next()) {
            const int c = q.value(0).toInt();
            const qint64 lote = q.value(1).toLongLong();
            if (c != chain) {
                endOfChain();
                chain = c;
                expectedLote = 1;
                previous = firstPrevious();
            }
            // Batches beyond the snapshot head were committed after the heads were read and are
            // left for the next walk.
            if (lote > heads.value(c).lote)
                continue;
            const QByteArray anterior = q.value(2).toString().trimmed().toLatin1();
            const QByteArray selo = q.value(3).toString().trimmed().toLatin1();
            const QDateTime sealedAt = q.value(4).toDateTime();
            const QByteArray list = q.value(5).toByteArray();
            // A gap reports the missing range: expected 3 but read 6 reports 3 to 5. Without a
            // gap, ANTERIOR must equal the SELO of the batch before it, or firstPrevious() for
            // batch 1.
            if (lote != expectedLote) {
                v.findings.append(chainFinding(
                    Finding::Kind::Deleted, c, expectedLote,
                    u"cadeia %1: lotes de selo %2 a %3 ausentes"_s.arg(c).arg(expectedLote).arg(lote - 1)));
            } else if (anterior != previous) {
                v.findings.append(
                    chainFinding(Finding::Kind::Changed, c, lote,
                                 u"cadeia %1: o lote %2 não continua o selo anterior"_s.arg(c).arg(lote)));
            }
            // The walk goes on from this batch even after a finding, so a single gap is reported
            // only once.
            expectedLote = lote + 1;
            // The entries are hashed from the batch's own ANTERIOR, so they are still checked when
            // the link to the previous batch is broken.
            QByteArray running = anterior;
            qsizetype pos = 0;
            for (;;) {
                QVariant fields[8];
                bool ok = true;
                for (QVariant &f : fields)
                    ok = ok && readField(list, pos, f);
                if (!ok)
                    break;
                Finding f;
                f.chain = c;
                f.seq = fields[0].toLongLong();
                const double id = fields[1].toDouble();
                f.id = id;
                f.data = QDate::fromString(fields[2].toString(), u"yyyy-MM-dd"_s);
                f.hora = QTime::fromString(fields[3].toString(), u"HH:mm:ss"_s);
                f.usuario = fields[4].toString();
                f.acao = fields[5].toString();
                const bool late = fields[6].toString() == u"S"_s;
                const QByteArray listed = fields[7].toString().toLatin1();
                ++v.checked;
                if (late)
                    ++v.sealedLate;
                entryRow.bind(u"ID"_s, id);
                entryRow.execute();
                const bool present = entryRow.next();
                const Entry entry = present ? entryAt(entryRow) : Entry();
                entryRow.close();
                if (!present) {
                    f.kind = Finding::Kind::Deleted;
                    f.detail = u"a entrada selada não existe mais no LOG"_s;
                    v.findings.append(f);
                } else if (sealOf(running, f.seq, entry) != listed) {
                    f.kind = Finding::Kind::Changed;
                    f.data = entry.data;
                    f.hora = entry.hora;
                    f.usuario = entry.usuario.toString();
                    f.acao = entry.acao.toString();
                    f.detail = u"o conteúdo não confere com o selo"_s;
                    v.findings.append(f);
                }
                // The next entry continues from the listed seal, not the recomputed one, so one
                // changed entry does not flag every entry after it.
                running = listed;
                sealed.push_back({id, sealedAt, present ? QDateTime(entry.data, entry.hora) : QDateTime(), late, f});
            }
            // After the list, the last seal must equal the batch SELO; this catches a list that
            // was cut short or edited.
            if (running != selo)
                v.findings.append(
                    chainFinding(Finding::Kind::Changed, c, lote,
                                 u"cadeia %1: a lista do lote %2 não confere com o seu selo"_s.arg(c).arg(lote)));
            previous = selo;
        }
        q.close();
        endOfChain();
    }
    // A chain whose head has batches but whose LOG_SELO rows are all gone is never seen by the
    // walk; it is reported as missing batches 1 up to its head.
    for (auto it = heads.constBegin(); it != heads.constEnd(); ++it) {
        if (it.value().lote > 0
            && std::none_of(sealed.begin(), sealed.end(), [&](const Sealed &s) { return s.where.chain == it.key(); })
            && std::none_of(v.findings.begin(), v.findings.end(),
                            [&](const Finding &f) { return f.chain == it.key(); })) {
            v.findings.append(
                chainFinding(Finding::Kind::Deleted, it.key(), 1,
                             u"cadeia %1: lotes de selo 1 a %2 ausentes"_s.arg(it.key()).arg(it.value().lote)));
        }
    }

    // an entry sealed late below an entry that had been sealed before it was written came in from outside
    std::sort(sealed.begin(), sealed.end(), [](const Sealed &a, const Sealed &b) { return a.id < b.id; });
    // earliestAbove[i] is the earliest sealing time among sealed[i] and every entry after it in ID
    // order; the extra last slot stays invalid.
    std::vector<QDateTime> earliestAbove(sealed.size() + 1);
    for (size_t i = sealed.size(); i-- > 0;) {
        QDateTime t = sealed[i].sealedAt;
        // LOG keeps write times in whole seconds, so the fraction is dropped before comparing; an
        // entry written in the same second as a later seal is not flagged.
        t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second())); // the log keeps whole seconds
        const QDateTime &next = earliestAbove[i + 1];
        earliestAbove[i] = next.isValid() && next < t ? next : t;
    }
    // Entries with the same ID are stepped over. A late entry written after some higher-ID entry
    // was already sealed got its low ID from outside. For example, ID 100 sealed at 10:00:05 and
    // late ID 90 written at 10:00:07 gives Inserted.
    for (size_t i = 0; i < sealed.size(); ++i) {
        const Sealed &s = sealed[i];
        size_t above = i + 1;
        while (above < sealed.size() && sealed[above].id == s.id)
            ++above;
        if (s.late && s.written.isValid() && earliestAbove[above].isValid() && s.written > earliestAbove[above]) {
            Finding f = s.where;
            f.kind = Finding::Kind::Inserted;
            f.detail = u"gravada depois de seladas entradas posteriores"_s;
            v.findings.append(f);
        }
    }
    // The smallest sealed ID marks where the seal starts in LOG.
    if (!sealed.empty())
        v.firstId = sealed.front().id;
    for (auto it = heads.constBegin(); it != heads.constEnd(); ++it)
        if (it.value().lote > 0)
            v.headSeals << u"cadeia %1, lote %2: %3"_s.arg(it.key())
                               .arg(it.value().lote)
                               .arg(QString::fromLatin1(it.value().selo));

    // entries past the start of the seal that are neither sealed nor waiting for a seal
    QSet<double> pendingIds;
    {
        db::Query q(log, u"SELECT ID FROM LOG_PENDENTE"_s);
        q.execute();
        while (q.next())
            pendingIds.insert(q.value(0).toDouble());
        q.close();
    }
    v.pending = pendingIds.size();
    {
        // LOG and the ID-sorted sealed list are merged in one pass, with at moving forward only.
        // Rows that are neither sealed nor queued and lie below the first sealed ID, or any such
        // row when nothing is sealed, count as older than the seal. The other rows are reported as
        // inserted.
        db::Query q(log, u"SELECT ID, DATA, HORA, USUARIO, ACAO FROM LOG ORDER BY ID"_s);
        q.execute();
        size_t at = 0;
        while (q.next()) {
            const double id = q.value(0).toDouble();
            while (at < sealed.size() && sealed[at].id < id)
                ++at;
            if ((at < sealed.size() && sealed[at].id == id) || pendingIds.contains(id))
                continue;
            if (v.firstId.isNull() || id < v.firstId.toDouble()) {
                ++v.unsealedBefore;
                continue;
            }
            Finding f;
            f.kind = Finding::Kind::Inserted;
            f.id = id;
            f.data = q.value(1).toDate();
            f.hora = q.value(2).toTime();
            f.usuario = q.value(3).toString();
            f.acao = q.value(4).toString();
            f.detail = u"sem selo e fora da fila de selagem"_s;
            v.findings.append(f);
        }
        q.close();
    }
    // Findings are grouped by chain and SEQ; the sort is stable, so findings with equal keys stay
    // in the order they were found.
    std::stable_sort(v.findings.begin(), v.findings.end(), [](const Finding &a, const Finding &b) {
        return std::pair(a.chain, a.seq) < std::pair(b.chain, b.seq);
    });
    return v;
}

// The verification as report lines; a log without the seal gets a single line.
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
    // A finding without an ID is about a chain or a batch, so only its detail is shown.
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

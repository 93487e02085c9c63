// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "db/Connection.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

#include <memory>
#include <vector>

/// The seal of the audit log: every LOG entry is sealed in a hash chain, so
/// that a changed, deleted or inserted entry shows.
///
/// Order and sealing. The module's writer seals the entries of a transaction
/// in that transaction, just before it commits: the pass locks the head of
/// its chain (LOG_CADEIA), appends the entries in ID order after it, stores
/// one LOG_SELO row for the pass and moves the head. The log has several
/// chains (kChains); an attachment always seals into the chain of its
/// connection number, so passes of one workstation follow one another on
/// its chain and workstations rarely wait for each other. Entries written by
/// programs that do not seal wait in LOG_PENDENTE; the next pass of any
/// workstation (or of the verifier) claims them and seals them as "sealed
/// late". Within a chain the order is that of LOTE, then of the entries in
/// the pass.
///
/// Byte form of an entry's seal, SHA-256 over:
///   the previous seal of its chain (32 bytes; 32 zero bytes before the
///   first entry), then the fields SEQ (position in its chain), ID, DATA,
///   HORA, USUARIO, ACAO, TABELA, LOG, each as one byte 0 for null, or one
///   byte 1, the length of its UTF-8 text as four bytes (most significant
///   first) and that text. SEQ and ID are written as integers in decimal
///   ("17"; an ID with a fraction with up to 17 significant digits), DATA as
///   "yyyy-MM-dd", HORA as "HH:mm:ss".
/// A seal is stored as 64 lower-case hexadecimal digits. The pass row keeps
/// the seal before it (ANTERIOR), the seal of its last entry (SELO) and, in
/// ENTRADAS, per entry in the same field form: SEQ, ID, DATA, HORA, USUARIO,
/// ACAO, "S" or "N" (sealed late) and the entry's seal.
namespace LogSeal {

/// One entry of LOG as the seal reads it.
struct Entry
{
    double id = 0;
    QDate data;
    QTime hora;
    QVariant usuario, acao, tabela, log; ///< null stays null
};

/// The bytes hashed for @p entry at position @p seq of the chain.
QByteArray entryBytes(qint64 seq, const Entry &entry);
/// The seal of @p entry at position @p seq after the seal @p previous (hex).
QByteArray sealOf(const QByteArray &previous, qint64 seq, const Entry &entry);
/// The seal before the first entry (64 zeros).
QByteArray firstPrevious();

/// Adds the seal's tables and triggers to a log database that lacks them;
/// true when they were added. A database another workstation keeps busy may
/// refuse: it stays unsealed (false) and the next start tries again.
bool upgrade(db::Connection &log);
/// Whether the log database has the seal.
bool isSealed(db::Connection &log);

/// How many chains a log has.
constexpr int kChains = 8;

struct Statements;

/// The writer's side of the seal on one log connection.
class Sealer
{
public:
    Sealer();
    ~Sealer();
    Sealer(const Sealer &) = delete;
    Sealer &operator=(const Sealer &) = delete;

    /// Call after every connect of @p log: marks the attachment as one that
    /// seals its own entries and picks its chain.
    void attached(db::Connection &log);
    bool isAttached() const { return m_chain > 0; }
    /// The entry the current transaction has just written (ID, date and time
    /// are the database's); the pass then need not read its text back.
    void written(Entry entry) { m_written.push_back(std::move(entry)); }
    /// The pass, in @p log's transaction (the explicit one, or one of its
    /// own that commits here): seals this transaction's entries and the
    /// entries other programs left queued. Returns the number sealed. The
    /// engine's error propagates; then nothing is sealed.
    int seal(db::Connection &log);
    /// The transaction ended: what it wrote is sealed or gone.
    void forget() { m_written.clear(); }

private:
    int m_chain = 0;
    std::vector<Entry> m_written;
    std::unique_ptr<Statements> m_statements;
};

/// A pass on chain 1 that seals what other programs left queued (the
/// verifier's). Returns the number sealed.
int sealPending(db::Connection &log);

/// What the verifier found wrong with one entry.
struct Finding
{
    enum class Kind {
        Changed,  ///< its seal does not match its columns (or the chain link)
        Deleted,  ///< sealed, and no longer in the log
        Inserted, ///< in the log after the chain had sealed later entries
    };
    Kind kind = Kind::Changed;
    QVariant id; ///< null when not even the seal of the entry is left
    int chain = 0;
    qint64 seq = 0; ///< position in its chain (for missing passes: the first missing pass)
    QDate data;
    QTime hora;
    QString usuario, acao;
    QString detail;
};

QString kindText(Finding::Kind kind);

/// The result of a walk over the chain.
struct Verification
{
    qint64 checked = 0;        ///< sealed entries whose seal was recomputed
    qint64 sealedLate = 0;     ///< of those, sealed by a later pass
    qint64 sealedNow = 0;      ///< entries the verifier's own sealing pass sealed
    qint64 unsealedBefore = 0; ///< entries older than the chain (written before the log was sealed)
    qint64 pending = 0;        ///< entries queued, not sealed yet (written by transactions still open)
    QVariant firstId;          ///< the first sealed entry; null when nothing is sealed
    QStringList headSeals;     ///< "cadeia N, lote L: seal" for every chain, as walked
    bool sealInstalled = true;
    QList<Finding> findings;

    bool whole() const { return sealInstalled && findings.isEmpty(); }
    /// The report as a clerk and an auditor read it, one line per fact.
    QStringList lines() const;
};

/// Walks the chain of @p log: runs a sealing pass first when @p seal (so
/// entries other programs wrote are sealed late), then recomputes every seal.
Verification verify(db::Connection &log, bool seal = true);

} // namespace LogSeal

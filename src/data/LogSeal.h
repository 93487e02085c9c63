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

/// The seal of the audit log: every LOG entry is sealed in a hash chain, so
/// that a changed, deleted or inserted entry shows.
///
/// Order and sealing. Every insert into LOG queues its entry in LOG_PENDENTE
/// (a trigger, so entries of every program of the suite are queued). A
/// sealing pass runs inside the transaction that wrote the entries, just
/// before it commits: it locks the chain head LOG_CADEIA (passes of several
/// workstations therefore follow one another, and each sees what the one
/// before committed), takes every queued entry it can see in ID order, and
/// appends one LOG_SELO row per entry after the head. The chain order is the
/// order of LOG_SELO.SEQ. Queued entries that another transaction wrote (a
/// program that does not seal) are marked sealed late.
///
/// Byte form of a seal, SHA-256 over:
///   the previous seal (32 bytes; 32 zero bytes before the first entry),
///   then the fields SEQ, ID, DATA, HORA, USUARIO, ACAO, TABELA, LOG, each as
///   one byte 0 for null, or one byte 1, the length of its UTF-8 text as four
///   bytes (most significant first) and that text. SEQ and ID are written as
///   integers in decimal ("17"; an ID with a fraction with up to 17
///   significant digits), DATA as "yyyy-MM-dd", HORA as "HH:mm:ss".
/// A seal is stored as 64 lower-case hexadecimal digits.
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

/// Seals every queued entry visible to @p log's transaction (the explicit
/// one, or one of its own that commits here). Returns the number sealed.
/// Throws the engine's error; then nothing is sealed.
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
    qint64 seq = 0;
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
    QByteArray lastSeal;       ///< the seal at the head of the chain as walked (hex)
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

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Campaign.h"

#include <QByteArray>
#include <QDateTime>
#include <memory>
#include <optional>

class BulkProgress;

namespace db {
class Query;
}

namespace inventory {

/// What a scan (or a typed key) of an asset in the place being counted is.
enum class Verdict {
    InPlace,        ///< found where the register expects it (counted)
    Elsewhere,      ///< found here, expected in another place (counted)
    WrittenOff,     ///< found though written off (counted)
    Unlabelled,     ///< an asset found with no label (counted)
    AlreadyCounted, ///< counted before in this campaign: nothing counted
    Unknown,        ///< no asset has this key: nothing counted
    OutOfScope,     ///< the asset belongs to a place outside the campaign: nothing counted
    Malformed,      ///< not a key: nothing counted
};

/// Whether a scan with this verdict is a count (written).
bool counts(Verdict v);

/// An asset key: group (three characters) and plate (six digits).
struct Key
{
    QString natur;
    QString chapa;
    /// "001000123", as a label encodes it and a clerk types it
    QString typed() const { return natur + chapa; }
    /// "001/000123"
    QString text() const { return natur + u'/' + chapa; }
};

/// Reads a key as scanned or typed: nine digits (group and plate, the label's
/// text), or group "/" plate with each part left-padded with zeros. Spaces
/// around are ignored. Empty when it is not a key.
std::optional<Key> parseKey(const QString &typed);

struct ScanResult
{
    Verdict verdict = Verdict::Malformed;
    Key key;
    QString typed;   ///< what was scanned
    QString discr;   ///< the asset's description (or the unlabelled find's)
    Place expected;  ///< where the register expects it (Elsewhere)
    Place countedAt; ///< where it was counted (AlreadyCounted: the first count)
    QDateTime countedWhen;
    QString countedBy;
    qint64 id = 0; ///< the count row written, when it counts
    bool counted() const { return id != 0; }
};

/// The short text a row of the counting window shows for @p r.
QString verdictText(const ScanResult &r);

/// One line of a collector file that cannot be imported.
struct BadLine
{
    int line = 0; ///< 1-based
    QString text; ///< the line as read
    QString reason;
};

/// A collector file read and checked: the scans that will count and the
/// lines that will not.
struct ImportPlan
{
    struct Line
    {
        int line = 0;
        Key key;
        QDateTime when;
        Verdict verdict = Verdict::InPlace;
        Place expected;
    };
    QList<Line> good;
    QList<BadLine> bad;
};

/// Counting in one place of one campaign. The statements are prepared once;
/// each scan is checked in one query and, when it counts, written at once in
/// its own transaction with its audit entry (a crash loses at most the scan
/// being typed). An asset is counted once per campaign: the database's unique
/// key decides between two workstations scanning it at the same moment, and
/// the loser gets AlreadyCounted.
class Counter
{
public:
    /// Refused when the campaign is closed, or the place is not a registered
    /// sub-unit of its scope.
    Counter(db::Connection &main, TdmLog &log, int campaign, const Place &place, QString user);
    ~Counter();
    Counter(const Counter &) = delete;
    Counter &operator=(const Counter &) = delete;

    const Campaign &campaign() const { return m_campaign; }
    const Place &place() const { return m_place; }

    /// The verdict of @p typed here, writing nothing.
    ScanResult check(const QString &typed);
    /// Checks @p typed and writes the count when it counts, scanned at
    /// @p when (now when invalid), with @p remark.
    ScanResult scan(const QString &typed, const QDateTime &when = {}, const QString &remark = {});
    /// Counts an asset found here with no label.
    ScanResult unlabelled(const QString &description, const QString &remark = {}, const QByteArray &photo = {});
    /// Sets the remark of count @p id (of this campaign).
    void setRemark(qint64 id, const QString &remark);
    /// The counts already written in this place (by any workstation, any
    /// origin), in the order they were made: what the counting window lists
    /// when the place's count is taken up again.
    QList<ScanResult> countsHere();

    /// Reads a collector file (one "key;date-time" a line, dd/mm/yyyy
    /// hh:mm[:ss] or yyyy-mm-dd hh:mm[:ss]) and checks every line as a scan
    /// here; blank lines are passed over. Writes nothing.
    ImportPlan planImport(const QByteArray &content);
    /// Writes the good lines of @p plan (the clerk has accepted its bad ones)
    /// in one transaction with their audit entries: all or none. Refused, with
    /// nothing written, when a line no longer counts (another workstation
    /// counted that asset meanwhile) or when the progress asks to stop.
    int importPlan(const ImportPlan &plan, BulkProgress *progress = nullptr);

private:
    ScanResult verdictOf(const Key &key);
    /// Writes the count @p r in its own transaction with its audit entry
    /// (Refused when the campaign was closed meanwhile).
    void writeOne(ScanResult &r, const QDateTime &at, const QString &remark, const QByteArray &photo);
    qint64 insert(const ScanResult &r, const QDateTime &when, char origin, const QString &remark,
                  const QByteArray &photo);
    QString auditText(const ScanResult &r, const QDateTime &when, char origin, const QString &remark) const;

    db::Connection &m_main;
    TdmLog &m_log;
    Campaign m_campaign;
    Place m_place;
    QString m_user;
    std::unique_ptr<db::Query> m_check;
    std::unique_ptr<db::Query> m_insert;
};

} // namespace inventory

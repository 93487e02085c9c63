// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>
#include <memory>
#include <optional>

class Tdm;
class TdmLog;

namespace db {
class Connection;
class MultiTransaction;
} // namespace db

namespace assets {

/// Group and plate of an asset.
struct AssetKey
{
    QString natur;
    QString chapa;
    bool operator==(const AssetKey &) const = default;
};

/// Whether a plate identifies an asset in the whole register ("C") or only
/// within its group (any other value of key ind of section indice in
/// corfoco.ini). Read afresh at every use.
enum class PlateKeyMode { Plate, GroupPlate };
PlateKeyMode plateKeyMode();

/// The next free plate: the highest plate (of the register in mode Plate, of
/// @p group otherwise) plus one, six digits; "000001" when there is none.
/// Throws AppError when the highest stored plate is not a number.
QString nextPlate(db::Connection &main, PlateKeyMode mode, const QString &group);

/// Whether @p key is already used by another asset: in mode Plate any asset
/// with the plate, otherwise the same group and plate. @p self (the asset
/// being altered) never counts as a duplicate of itself.
bool plateTaken(db::Connection &main, PlateKeyMode mode, const AssetKey &key,
                const std::optional<AssetKey> &self = std::nullopt);

/// How long a writer waits for another workstation's plate lock before it
/// gives up with a message and writes nothing.
constexpr int kPlateLockSeconds = 60;

/// The one rule for giving and checking plates, for every writer of assets
/// (the asset window, and the bulk operations that give plates). Must run in
/// @p main's explicit transaction, the one that will write the asset: takes
/// the module's plate lock (row 'CHAPA' of PATR_TRAVA, WITH LOCK, held until
/// that transaction ends, waiting at most kPlateLockSeconds), then gives the
/// next plate when @p key has none (nextPlate) or checks that its plate is
/// free (plateTaken, @p self not counting). Returns the plate, or nothing when
/// it is taken. Throws AppError with a message for the clerk when the lock
/// stays busy or the highest stored plate is not a number. A transaction that
/// rolls back leaves no gap: nothing is counted apart from the rows.
std::optional<QString> claimPlate(db::Connection &main, PlateKeyMode mode, const AssetKey &key,
                                  const std::optional<AssetKey> &self = std::nullopt);

/// The audit court's account code is required in SP, RO and PA from fiscal year 2008.
bool tceAccountRequired(const QString &state, int fiscalYear);

/// What needs the photo database while it is not available.
enum class PhotoNeed { Save, Deletion, Loading };
/// The clerk's message refusing @p need while the photo database is not available.
QString photosUnavailableText(PhotoNeed need);

/// The record lifecycle of the asset form over the data module: the save
/// with its checks in their fixed order, the plate-change history and the
/// write over the main, photo and log connections; and the deletion.
/// Messages go through the dialog service. The window binds its controls to
/// dm.cdsCadPat and dm.cdsFotos and calls these.
class AssetSave
{
public:
    enum class Mode { Including, Altering };
    /// The points of a write between which a stopped process must leave all
    /// or nothing (see stepHook).
    enum class Step { BeforePrepare, AfterPrepare, BetweenCommits };
    /// Called at each Step of a write with its transaction, when set: lets the
    /// crash tests stop a saving process there. Never set in the program.
    static inline void (*stepHook)(Step, db::MultiTransaction &) = nullptr;
    enum class Outcome {
        Saved,   ///< written and committed; the datasets show the saved asset
        Refused, ///< a check failed; the record stays in edit (see focus)
        Failed   ///< the write failed; everything rolled back
    };
    struct Result
    {
        Outcome outcome = Outcome::Refused;
        QString focus; ///< objectName of the control to focus after a refusal
    };

    AssetSave(Tdm &dm, TdmLog *log);

    /// Incluir: a blank asset (origin "C", the group when exactly one is
    /// registered) or, when @p basedOnPrevious, a copy of every column of the
    /// remembered asset (else the last one by group and plate); either way
    /// with an empty photo row of its own. Returns the control to focus.
    QString include(bool basedOnPrevious);

    /// Alterar: takes the shown group, plate and description as the old values.
    void captureOldValues();
    const AssetKey &oldKey() const { return m_oldKey; }

    /// The save of the edited asset (the window's "&OK"). When it has photo
    /// work (see touchesPhotos) and the photo database is not available, it
    /// is refused with photosUnavailableText(PhotoNeed::Save) and writes
    /// nothing (the record stays in edit); without photo work it writes the
    /// asset and its log entries and leaves the photo database alone.
    Result save(Mode mode);

    /// Whether saving the edited asset must write its photo row: a photo put
    /// in, changed or taken out, or a change of group or plate that the photo
    /// row must follow (when the photo row could not be read, it is taken to
    /// be there).
    bool touchesPhotos(Mode mode) const;

    /// Puts the photo row of the asset being edited in @p mode in edit (a new
    /// one when it has none), reading it first when it is closed and the
    /// photo database is available now (asking its set-up again only with
    /// @p retry). False when it is not available.
    bool editPhotos(Mode mode, bool retry);

    /// Deletes the shown asset and its photo row, unless it has movements
    /// or the photo database is not available (then it says so and deletes
    /// nothing). True when deleted.
    bool removeShown();

    /// Opens cdsCadPat and cdsFotos on @p key; cdsFotos stays closed when the
    /// photo database is not available.
    void show(const AssetKey &key);

    /// The group and plate of the last asset saved or located.
    std::optional<AssetKey> remembered;

private:
    Result refuse(const QString &text, int icon, const QString &focus);
    /// The one transaction of a save or deletion over the main, (with
    /// @p photos) photo and (when prepared) log databases.
    std::unique_ptr<db::MultiTransaction> begin(bool photos);
    /// Commits @p tx in its two phases, calling stepHook at each step.
    void commit(db::MultiTransaction &tx);
    bool write(db::MultiTransaction &tx, const std::optional<AssetKey> &takenKey, bool photos);
    /// Opens cdsFotos on @p natur and @p chapa when the photo database is
    /// available (asking its set-up again only with @p retry); false, leaving
    /// it closed, when it is not.
    bool openPhotoRow(const QVariant &natur, const QVariant &chapa, bool retry);

    Tdm &m_dm;
    TdmLog *m_log;
    AssetKey m_oldKey;
    QString m_oldDescription;
};

} // namespace assets

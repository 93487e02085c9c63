// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "AppError.h"
#include "db/ChangeWriter.h"
#include "db/ClientDataSet.h"
#include "dialogs/DialogService.h"

#include <QString>
#include <QVariantList>
#include <functional>

class BulkProgress;
class Tdm;
class TdmLog;

namespace db {
class Connection;
}

/// What the bulk writers of the register share: duplication, registration
/// from requisitions and the replication of an audit-court code all write
/// their rows and the rows' audit entries in one transaction over the year's
/// database and its log, committed together or not at all, and tell the
/// clerk only after that transaction has ended.
namespace assets {

/// A refusal of a bulk run, told to the clerk in the program's words: of the
/// input before anything is begun, or of the data found under the run's
/// transaction (everything then rolled back).
class BulkRefused : public AppError
{
public:
    explicit BulkRefused(const QString &text, QString focus = {}, dialogs::Icon icon = dialogs::Icon::Warning,
                         QString caption = QStringLiteral("Atenção"))
        : AppError(text)
        , m_focus(std::move(focus))
        , m_icon(icon)
        , m_caption(std::move(caption))
    { }
    /// objectName of the control the clerk should correct (may be empty).
    const QString &focus() const { return m_focus; }
    dialogs::Icon icon() const { return m_icon; }
    const QString &caption() const { return m_caption; }
    /// Shows the refusal through the dialog service.
    void tell(QWidget *parent = nullptr) const;

private:
    QString m_focus;
    dialogs::Icon m_icon;
    QString m_caption;
};

/// How a bulk run ended. Only Written left anything in the databases.
struct BulkOutcome
{
    enum class Kind {
        Written,   ///< every row and audit entry committed
        Cancelled, ///< a stop was asked for: nothing remains
        Refused,   ///< the data refused the run (see refusal): nothing remains
        Failed     ///< the database rejected a row or the commit: nothing remains
    };
    Kind kind = Kind::Failed;
    int written = 0;
    QString row;   ///< key of the row being written when the run failed, if any
    QString error; ///< the engine's or the program's text of a failure
    std::optional<BulkRefused> refusal;
};

/// One bulk run in progress: its transaction's body reports each step here.
class BulkRun
{
public:
    explicit BulkRun(BulkProgress *progress)
        : m_progress(progress)
    { }
    void begin(const QString &text, int total);
    /// @p done steps are done; stops the run (by an exception the run's
    /// frame catches) when a stop was asked for.
    void advance(int done);
    /// Names the row now written, for the message of a failure.
    QString current;

private:
    BulkProgress *m_progress;
};

/// Runs @p body in one transaction over @p main and @p log's database (lock
/// waits bounded by the plate lock's time): commits when it returns and no
/// stop was asked for, rolls back otherwise. @p body returns the number of
/// rows written; BulkRefused, AppError and database errors thrown by it end
/// the run rolled back, in the outcome. Shows nothing.
BulkOutcome runBulk(db::Connection &main, TdmLog &log, BulkProgress *progress,
                    const std::function<int(BulkRun &)> &body);

/// New assets written as the data module writes them through its asset
/// dataset: the same columns never written, the registration-time columns
/// its provider fills, and one "INCLUIU" entry per asset, with its text,
/// in @p log. Prepared once, row after row, in the caller's transaction.
class NewAssetRows
{
public:
    NewAssetRows(Tdm &dm, TdmLog &log, QString user);
    ~NewAssetRows();
    /// A row with every column null.
    QVariantList blank() const { return QVariantList(qsizetype(m_shape.fields().size())); }
    /// Sets column @p name of @p row.
    void set(QVariantList &row, const QString &name, const QVariant &value) const;
    /// Writes @p row and its audit entry; throws the database's error.
    void write(const QVariantList &row);

private:
    db::ClientDataSet m_shape;
    db::Provider m_provider;
    db::ChangeWriter m_writer;
    TdmLog &m_log;
    QString m_user;
};

/// The clerk's messages of an outcome that is not Written: a refusal as it
/// is; a failure as the error translation tells the engine's text, then
/// "Operação cancelada !!!" naming the rejected row; a stop as
/// "Operação Cancelada !" (caption "Aviso").
void tellOutcome(const BulkOutcome &outcome, QWidget *parent = nullptr);

} // namespace assets

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "BulkAssets.h"

#include "AssetSave.h"
#include "BulkProgress.h"
#include "Dados_Log.h"
#include "Tdm.h"
#include "TrataErros.h"
#include "db/DbError.h"
#include "db/MultiTransaction.h"

using namespace Qt::StringLiterals;

namespace assets {

namespace {

/// Thrown by BulkRun::advance when a stop was asked for.
struct StopAsked
{ };

} // namespace

// Shows the refusal over @p parent with its own caption and icon, a single OK button and no
// default button.
void BulkRefused::tell(QWidget *parent) const
{
    dialogs::message(text(), m_caption, m_icon, QMessageBox::Ok, QMessageBox::NoButton, parent);
}

void BulkRun::begin(const QString &text, int total)
{
    // Without a progress object the run still goes on: begin and advance then do nothing, and no
    // stop can be asked for.
    if (m_progress)
        m_progress->begin(text, total);
}

void BulkRun::advance(int done)
{
    if (!m_progress)
        return;
    m_progress->advance(done);
    // The throw unwinds the body up to runBulk, which catches StopAsked before the commit, so the
    // run ends Cancelled with nothing committed.
    if (m_progress->cancelRequested())
        throw StopAsked{};
}

BulkOutcome runBulk(db::Connection &main, TdmLog &log, BulkProgress *progress,
                    const std::function<int(BulkRun &)> &body)
{
    BulkOutcome outcome;
    BulkRun run(progress);
    try {
        // Every row's audit entry goes into the same transaction, so the log database must be
        // ready before anything is begun; otherwise the run ends Failed with this text.
        if (!log.isPrepared())
            throw AppError(u"O banco de dados de LOG não está disponível."_s);
        // Lock waits are bounded by kPlateLockSeconds (60), so a body that claims plates while
        // another workstation holds the plate lock gives up after that time.
        db::MultiTransaction transaction({&main, &log.BDLog}, kPlateLockSeconds);
        const int written = body(run);
        // Cleared before the commit, so a failure of the commit itself is told without naming the
        // last row, which was written without error.
        run.current.clear();
        // a stop asked for during the last row still comes before the commit
        if (progress && progress->cancelRequested())
            throw StopAsked{};
        transaction.commit();
        outcome.kind = BulkOutcome::Kind::Written;
        outcome.written = written;
        return outcome;
    } catch (const StopAsked &) {
        outcome.kind = BulkOutcome::Kind::Cancelled;
        return outcome;
    } catch (const BulkRefused &r) {
        outcome.kind = BulkOutcome::Kind::Refused;
        outcome.refusal = r;
    } catch (const db::DbError &e) {
        outcome.error = e.text();
    } catch (const AppError &e) {
        outcome.error = e.text();
    }
    // A refusal or failure names the row the body was writing when it threw, or nothing when the
    // body had named none.
    outcome.row = run.current;
    return outcome;
}

NewAssetRows::NewAssetRows(Tdm &data, TdmLog &log, QString user)
    : m_shape(data.Conexao)
    , m_provider(data.cdsCadPat.provider())
    , m_writer(data.Conexao)
    , m_log(log)
    , m_user(std::move(user))
{
    m_shape.setCommandText(data.cdsCadPat.commandText());
    m_shape.setParam(u"Natur"_s, QVariant());
    m_shape.setParam(u"Chapa"_s, QVariant());
    m_shape.open(); // no row: only the columns, as the data module's dataset has them
}

NewAssetRows::~NewAssetRows() = default;

void NewAssetRows::set(QVariantList &row, const QString &name, const QVariant &value) const
{
    row[m_shape.fieldIndex(name)] = value;
}

void NewAssetRows::write(const QVariantList &row)
{
    db::RowUpdate u;
    u.kind = db::ChangeKind::Inserted;
    u.fields = &m_shape.fields();
    u.oldValues = blank();
    u.newValues = row;
    if (m_provider.beforeUpdate)
        m_provider.beforeUpdate(m_shape, u);
    m_writer.write(u, m_provider);
    m_log.changeLog(m_user, m_provider.tableName, u);
}

void tellOutcome(const BulkOutcome &outcome, QWidget *parent)
{
    switch (outcome.kind) {
    case BulkOutcome::Kind::Written:
        return;
    case BulkOutcome::Kind::Cancelled:
        dialogs::message(u"Operação Cancelada !"_s, u"Aviso"_s, dialogs::Icon::Warning, QMessageBox::Ok,
                         QMessageBox::NoButton, parent);
        return;
    case BulkOutcome::Kind::Refused:
        outcome.refusal->tell(parent);
        return;
    case BulkOutcome::Kind::Failed:
        break;
    }
    if (!outcome.error.isEmpty())
        trataErros(outcome.error);
    dialogs::error(outcome.row.isEmpty() ? u"Operação cancelada !!!"_s
                                         : u"Operação cancelada !!!\rRegistro rejeitado: "_s + outcome.row,
                   parent);
}

} // namespace assets

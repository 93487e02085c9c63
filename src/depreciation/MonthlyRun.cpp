// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "MonthlyRun.h"
#include "YearClosure.h"

#include "BulkProgress.h"
#include "FichaCadastral.h"
#include "Dados_Log.h"
#include "Register.h"
#include "RollForward.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/MultiTransaction.h"
#include "db/Query.h"
#include "db/SqlText.h"

using namespace Qt::StringLiterals;

namespace depreciation {

namespace {

// Prepared once and reused for every depreciating asset: the named parameters are rebound on each
// pass, and BASE, VALOR, ACUMULADA and LIQUIDO are taken from the Entry that entryFor returns.
const QString kInsert = u"INSERT INTO PATR_DEPRECIACAO (NATUR, CHAPA, COMPETENCIA, BASE, VALOR, ACUMULADA, LIQUIDO) "
                        "VALUES (:NATUR, :CHAPA, :COMPETENCIA, :BASE, :VALOR, :ACUMULADA, :LIQUIDO)"_s;

/// Takes the module's depreciation lock for the transaction: runs and undos
/// of every workstation follow one another, so the order of the months holds.
/// When the other one commits, the lock statement meets a row changed since
/// it began and is simply run again (the transaction reads committed rows).
void lock(db::Connection &main)
{
    // Only an update conflict leads to another try. Any other database error propagates, and so
    // does the AppError for a missing lock row.
    for (;;) {
        try {
            // An invalid result means the lock row is absent, so the lock cannot be held and the
            // caller is told to restart.
            if (!main.scalar(u"SELECT NOME FROM PATR_TRAVA WHERE NOME = 'DEPRECIACAO' WITH LOCK"_s).isValid())
                throw AppError(u"A trava da depreciação não existe neste banco de dados: reinicie o sistema."_s);
            return;
        } catch (const db::DbError &e) {
            if (!e.isUpdateConflict())
                throw;
        }
    }
}

// MAX over an empty run table still yields one row with a null value. Checking both invalid and
// null makes "no run yet" come back as nullopt.
std::optional<Month> latest(db::Connection &main)
{
    const QVariant v = main.scalar(u"SELECT MAX(COMPETENCIA) FROM PATR_DEPRECIACAO_EXEC"_s);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return monthOf(v.toDate());
}

bool wasRun(db::Connection &main, Month m)
{
    // True when any run row exists for the first day of @p m, whether a committed one or one
    // written earlier in the caller's own transaction.
    return main.scalar(u"SELECT 1 FROM PATR_DEPRECIACAO_EXEC WHERE COMPETENCIA = :C"_s, {{u"C"_s, firstDay(m)}})
        .isValid();
}

QString money(const Decimal &v)
{
    // Two decimals in the program's convention. The run's audit text and the card line both use
    // it, so the same amount reads the same in both places.
    return v.toString(Decimal::Convention::Program, 2);
}

} // namespace

bool yearClosed(db::Connection &main)
{
    return YearClosure::state(main).closed;
}

// The checks happen in a fixed order: future month, then fiscal year, then closed year. A month
// equal to today's month passes the first check. A month in an earlier year is refused as outside
// the fiscal year before the closure is ever read.
void checkMonth(db::Connection &main, Month m, int fiscalYear, const QDate &today)
{
    if (m > monthOf(today))
        throw Refused(u"A competência %1 é posterior à data atual."_s.arg(monthText(m)), u"EditCompetencia"_s);
    if (firstDay(m).year() != fiscalYear)
        throw Refused(u"A competência %1 não pertence ao exercício %2."_s.arg(monthText(m)).arg(fiscalYear),
                      u"EditCompetencia"_s);
    if (yearClosed(main))
        throw Refused(u"O exercício %1 está encerrado: a depreciação não pode ser alterada."_s.arg(fiscalYear),
                      u"EditCompetencia"_s);
}

QList<RunInfo> runs(db::Connection &main)
{
    QList<RunInfo> list;
    db::Query q(main, u"SELECT COMPETENCIA, USUARIO, BENS, TOTAL FROM PATR_DEPRECIACAO_EXEC ORDER BY COMPETENCIA"_s);
    q.execute();
    while (q.next())
        list.append({monthOf(q.value(0).toDate()), q.value(1).toString(), q.value(2).toInt(),
                     q.decimal(3).value_or(Decimal())});
    return list;
}

std::optional<Month> latestRun(db::Connection &main)
{
    return latest(main);
}

RunResult run(db::Connection &main, TdmLog &log, Month m, int fiscalYear, const QString &user, BulkProgress *progress,
              const QDate &today)
{
    // These checks run before any transaction opens, so a refused month touches neither database.
    checkMonth(main, m, fiscalYear, today);
    if (!log.isPrepared())
        throw AppError(u"O banco de dados de LOG não está disponível."_s);

    RunResult result;
    try {
        // One transaction covers both the year's database and the log. The run rows, the detail
        // rows and the audit entry are committed together or not at all.
        db::MultiTransaction transaction({&main, &log.BDLog});
        // The lock is taken before the latest month is read. Two workstations therefore cannot
        // both see the same latest month and each run the next one.
        lock(main);
        if (wasRun(main, m)) {
            transaction.rollback();
            result.outcome = RunResult::Outcome::AlreadyRun;
            return result;
        }
        // With no run at all, any month that checkMonth accepts may be the first. Otherwise @p m
        // must be exactly the month after the latest run. For example, with the latest run in
        // March, running May is refused, and the message names April.
        if (const std::optional<Month> last = latest(main)) {
            if (*last > m)
                throw Refused(u"Já existe depreciação processada na competência %1, posterior a %2."_s.arg(
                                  monthText(*last), monthText(m)),
                              u"EditCompetencia"_s);
            if (*last + 1 < m)
                throw Refused(u"A competência %1 ainda não foi processada."_s.arg(monthText(*last + 1)),
                              u"EditCompetencia"_s);
        }
        const QDate competencia = firstDay(m);
        // The run row is inserted before the detail rows. If another workstation commits the same
        // month first, this insert is the write that fails, and the catch below turns that into
        // AlreadyRun. The user name is cut to 20 characters.
        main.execute(u"INSERT INTO PATR_DEPRECIACAO_EXEC (COMPETENCIA, USUARIO, DATA) VALUES (:C, :U, :D)"_s,
                     {{u"C"_s, competencia}, {u"U"_s, user.left(20)}, {u"D"_s, QDateTime::currentDateTime()}});

        const QList<Asset> assets = readRegister(main);
        if (progress)
            progress->begin(u"Calculando Depreciação..."_s, int(assets.size()));
        db::Query insert(main, kInsert);
        bool stop = false;
        int done = 0;
        for (const Asset &a : assets) {
            if ((stop = progress && progress->cancelRequested()))
                break;
            ++done;
            // In use means acquired in a month strictly before @p m and not written off in an
            // earlier month. An asset acquired during @p m starts the following month. One written
            // off during @p m is still depreciated in @p m.
            const bool inUse = a.facts.acquired.isValid() && monthOf(a.facts.acquired) < m
                && (!a.facts.writtenOff || monthOf(*a.facts.writtenOff) >= m);
            // An asset with no acquisition date that is still held in @p m is listed as skipped,
            // unless its life marks it exempt. An exempt asset of this kind is passed over
            // silently.
            if (!a.facts.acquired.isValid() && (!a.facts.writtenOff || monthOf(*a.facts.writtenOff) >= m)) {
                if (!a.life || !a.life->exempt)
                    result.skipped.append({a.key(), u"sem data de aquisição"_s});
                continue;
            }
            if (!inUse)
                continue;
            // An asset in use with no life gets a reason: a blank account, or an account with no
            // row in the useful-life table.
            if (!a.life) {
                result.skipped.append({a.key(),
                                       a.balco.trimmed().isEmpty()
                                           ? u"sem conta patrimonial"_s
                                           : u"conta %1 sem vida útil na tabela"_s.arg(a.balco)});
                continue;
            }
            const std::optional<Entry> e = entryFor(a.facts, *a.life, m);
            // When entryFor yields nothing, no row is written and the asset counts neither in
            // assets nor in total.
            if (!e)
                continue;
            insert.bind(u"NATUR"_s, a.natur);
            insert.bind(u"CHAPA"_s, a.chapa);
            insert.bind(u"COMPETENCIA"_s, competencia);
            insert.bind(u"BASE"_s, QVariant::fromValue(e->base));
            insert.bind(u"VALOR"_s, QVariant::fromValue(e->amount));
            insert.bind(u"ACUMULADA"_s, QVariant::fromValue(e->accumulated));
            insert.bind(u"LIQUIDO"_s, QVariant::fromValue(e->net));
            insert.execute();
            ++result.assets;
            result.total += e->amount;
            // done counts every asset visited, skipped ones included, and progress is reported
            // every 256 of them.
            if (progress && done % 256 == 0)
                progress->advance(done);
        }
        // Cancellation is checked again after the loop, so a stop asked for after the last asset
        // still rolls everything back. The result is cleared so that no counts of rolled-back rows
        // are reported.
        if (stop || (progress && progress->cancelRequested())) {
            transaction.rollback();
            result = {};
            result.outcome = RunResult::Outcome::Cancelled;
            return result;
        }
        // The count and total are known only once the loop ends, so they fill the run row inserted
        // at the start.
        main.execute(u"UPDATE PATR_DEPRECIACAO_EXEC SET BENS = :B, TOTAL = :T WHERE COMPETENCIA = :C"_s,
                     {{u"B"_s, result.assets}, {u"T"_s, QVariant::fromValue(result.total)}, {u"C"_s, competencia}});
        log.message(user,
                    u"Depreciação da competência %1: %2 bens, total %3"_s.arg(monthText(m))
                        .arg(result.assets)
                        .arg(money(result.total)),
                    acExecutou);
        transaction.commit();
        result.outcome = RunResult::Outcome::Done;
    } catch (const db::DbError &e) {
        // the key of the run's row: another workstation ran the month meanwhile
        if (wasRun(main, m)) {
            result = {};
            result.outcome = RunResult::Outcome::AlreadyRun;
            return result;
        }
        result = {};
        result.outcome = RunResult::Outcome::Failed;
        result.error = e.text();
    }
    return result;
}

int undo(db::Connection &main, TdmLog &log, Month m, const QString &user)
{
    // Undo requires the log database, because the removal is always audited, and it refuses a
    // closed year before any transaction starts.
    if (!log.isPrepared())
        throw AppError(u"O banco de dados de LOG não está disponível."_s);
    if (yearClosed(main))
        throw Refused(u"O exercício %1 está encerrado: a depreciação não pode ser alterada."_s.arg(firstDay(m).year()),
                      u"EditCompetencia"_s);
    db::MultiTransaction transaction({&main, &log.BDLog});
    lock(main);
    // The latest month is read under the lock, so only the newest run can be removed, even with
    // several workstations at work.
    const std::optional<Month> last = latest(main);
    if (!last)
        throw Refused(u"Nenhuma competência foi processada."_s);
    if (*last != m)
        throw Refused(u"Só a última competência processada (%1) pode ser desfeita."_s.arg(monthText(*last)),
                      u"EditCompetencia"_s);
    const QDate competencia = firstDay(m);
    // The detail rows go first, then the run row. The count returned and logged covers the detail
    // rows only.
    const int rows =
        int(main.execute(u"DELETE FROM PATR_DEPRECIACAO WHERE COMPETENCIA = :C"_s, {{u"C"_s, competencia}}));
    main.execute(u"DELETE FROM PATR_DEPRECIACAO_EXEC WHERE COMPETENCIA = :C"_s, {{u"C"_s, competencia}});
    // The audit entry records the equivalent DELETE statement with its date literal, plus the row
    // count.
    log.message(user,
                u"DELETE FROM PATR_DEPRECIACAO WHERE COMPETENCIA = "_s + db::SqlText::date(competencia)
                    + u" (%1 linhas; competência desfeita)"_s.arg(rows),
                acSql);
    transaction.commit();
    return rows;
}

BookValue bookValue(db::Connection &main, const QString &natur, const QString &chapa)
{
    BookValue v;
    const QList<Asset> assets = readRegister(main, natur, chapa);
    // An unknown group and plate give the default BookValue, with depreciated false and no month.
    if (assets.isEmpty())
        return v;
    const std::optional<Month> last = latest(main);
    // With no run yet, the position is taken at the end of the current month and the stored-row
    // lookup finds nothing. In that case accumulated stays zero and depreciated stays false.
    const Month asOf = last.value_or(monthOf(QDate::currentDate()));
    const Position p = position(assets.first(), lastDay(asOf), storedRow(main, natur, chapa, asOf));
    v.depreciated = p.depreciatedRow;
    v.asOf = last;
    v.gross = p.gross;
    v.accumulated = p.accumulated;
    v.net = p.gross - p.accumulated;
    return v;
}

QString bookValueLine(db::Connection &main, const QString &natur, const QString &chapa)
{
    const BookValue v = bookValue(main, natur, chapa);
    // The line appears only when the asset has a stored row and a run exists; otherwise it is
    // empty.
    if (!v.depreciated || !v.asOf)
        return {};
    return u"Valor Contábil Líquido (depreciação até %1): %2"_s.arg(monthText(*v.asOf), money(v.net));
}

void installCardLine()
{
    // The card gets two things: a check of whether any month has been run at all, and the
    // per-asset line builder.
    FichaCadastral::setBookValueSource({[](db::Connection &main) { return latest(main).has_value(); }, bookValueLine});
}

} // namespace depreciation

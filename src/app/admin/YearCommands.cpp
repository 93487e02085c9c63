// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// create-year, audit verify, close-year, and the year turn: year-update,
// year-diff and year-adjust.
#include "AppError.h"
#include "Commands.h"
#include "Context.h"
#include "ErrorReport.h"
#include "IntegrityReport.h"
#include "KedoConfig.h"
#include "LogSeal.h"
#include "Options.h"
#include "PathBuilder.h"
#include "Schema.h"
#include "Session.h"
#include "TrataErros.h"
#include "YearAdjust.h"
#include "YearClosure.h"
#include "YearUpdate.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "text/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace admin {

int createYear(const QStringList &args)
{
    // DIR and ANO are positional and come first; every later argument is a flag.
    if (args.size() < 2)
        return usage(u"create-year precisa de DIR e ANO."_s);
    const QString dir = args[0];
    bool ok = false;
    // toInt rejects non-numeric text, and years outside 1900 to 9999 are refused, so the ARQ and
    // KEDO names always carry a four-digit year.
    const int year = args[1].toInt(&ok);
    if (!ok || year < 1900 || year > 9999)
        return usage(u"Ano inválido: %1"_s.arg(args[1]));
    Schema::YearContent content;
    QString servidor;
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == u"--demo"_s) {
            content.demo = true;
            // --demo sets 300 only while the count is still 0. So "--assets 50 --demo" keeps 50,
            // "--demo --assets 50" ends with 50, and "--assets 0 --demo" ends with 300 because 0
            // is treated as unset.
            if (content.assets == 0)
                content.assets = 300;
        } else if (args[i] == u"--assets"_s && i + 1 < args.size()) {
            const int n = args[++i].toInt(&ok);
            if (!ok || n < 0)
                return usage(u"Quantidade de bens inválida: %1"_s.arg(args[i]));
            content.demo = true;
            content.assets = n;
        } else if (args[i] == u"--previous"_s) {
            content.previousYear = true;
        } else if (args[i] == u"--servidor"_s && i + 1 < args.size() && !args[i + 1].trimmed().isEmpty()) {
            servidor = args[++i].trimmed();
        } else {
            return usage(u"Opção desconhecida: %1"_s.arg(args[i]));
        }
    }
    // --previous only makes sense together with demo content, which either --demo or --assets
    // turns on.
    if (content.previousYear && !content.demo)
        return usage(u"--previous precisa de --demo ou --assets."_s);
    Schema::Location where;
    // Local creation: the ARQyyyy folder is made absolute under DIR and created with any missing
    // parents, and a failure throws AppError.
    if (servidor.isEmpty()) {
        const QString folder = QDir(dir).absoluteFilePath(u"ARQ%1"_s.arg(year));
        if (!QDir().mkpath(folder))
            throw AppError(u"Não é possível criar o diretório: "_s + folder);
        where.file = folder + u"/KEDO%1.FDB"_s.arg(year);
    } else {
        // the server's own folder: its separator is the one DIR uses
        const QChar separator = dir.contains(u'\\') && !dir.contains(u'/') ? u'\\' : u'/';
        // Example: DIR "C:\dados" with year 2024 gives "C:\dados\ARQ2024\KEDO2024.FDB". DIR
        // "/srv/dados" gives "/srv/dados/ARQ2024/KEDO2024.FDB". A DIR that contains both
        // separators uses '/'.
        const QString base = dir.endsWith(separator) ? dir : dir + separator;
        where.host = servidor;
        where.file = base + u"ARQ%1"_s.arg(year) + separator + u"KEDO%1.FDB"_s.arg(year);
    }
    // Failures inside createYearDatabase are not caught here, so they leave this command as
    // exceptions rather than exit codes.
    Schema::createYearDatabase(where, year, content);
    out() << "Criado: " << where.connectionString() << "\n";
    return 0;
}

// ---- the audit log and the closed year, on any fiscal year of the folder ----------

namespace {

/// The databases of one fiscal year of the program folder @p config (the
/// year of Kedo.ini unless @p year is given), opened by the commands that
/// work on a year other than the program's own.
struct YearFiles
{
    KedoConfig config;

    // Each check reports its own problem on err() and returns nullopt, which every caller turns
    // into exit code 1. useProgramFolder runs before the Kedo.ini checks.
    static std::optional<YearFiles> locate(const QString &configDir, const QString &year)
    {
        if (!QFileInfo(configDir).isDir()) {
            err() << "Pasta do programa não encontrada: " << configDir << "\n";
            return std::nullopt;
        }
        useProgramFolder(configDir);
        if (const QString problem = KedoConfig::fileProblem(); !problem.isEmpty()) {
            err() << problem << "\n";
            return std::nullopt;
        }
        YearFiles files{KedoConfig::read()};
        // --year overrides only ano, and every other setting stays as read from Kedo.ini.
        // QString::number normalises the text, so "02024" becomes "2024" in the file names.
        if (!year.isEmpty()) {
            bool ok = false;
            const int y = year.toInt(&ok);
            if (!ok || y < 1900 || y > 9999) {
                err() << "Ano inválido: " << year << "\n";
                return std::nullopt;
            }
            files.config.ano = QString::number(y);
        }
        return files;
    }

    Schema::Location at(const QString &file) const
    {
        // The server name is trimmed. The client library comes from the configured dll.
        return {config.servidor.trimmed(), file, clientLibraryFor(config.dll)};
    }
    /// Opens @p c on the year's main database; false, having said so, when it does not open.
    bool openMain(db::Connection &c) const
    {
        // Example: with ano "2023" the file is the "B" path from buildPath followed by
        // "KEDO2023.FDB".
        return open(c, at(buildPath(u"B"_s, config) + u"KEDO"_s + config.ano + u".FDB"_s), "O banco de dados");
    }
    /// Opens @p c on the year's log; false, having said so, when it does not open.
    bool openLog(db::Connection &c) const { return open(c, at(config.logFolder() + u"SYSTEM.DAT"_s), "O LOG"); }

private:
    /// Opens @p c on @p where; false, having said so, when it does not open.
    bool open(db::Connection &c, const Schema::Location &where, const char *what) const
    {
        // Parameters are set before open. Only db::DbError is caught and reported with the
        // connection string; any other exception propagates to the caller.
        c.params() = where.moduleParams();
        try {
            c.open();
            return true;
        } catch (const db::DbError &) {
            err() << what << " do exercício " << config.ano << " (" << where.connectionString()
                  << ") não pôde ser aberto.\n";
            return false;
        }
    }
};

} // namespace

int auditVerify(const QStringList &args)
{
    QMap<QString, QString> o;
    // --user only names who appears on the integrity pages and defaults to "patrimonio-admin".
    if (const int code = Options{{u"--config"_s, u"--year"_s, u"--pdf"_s, u"--user"_s}}.read(args, o))
        return code;
    const QString config = o.value(u"--config"_s), year = o.value(u"--year"_s), pdf = o.value(u"--pdf"_s),
                  user = o.value(u"--user"_s, u"patrimonio-admin"_s);
    if (config.isEmpty())
        return usage(u"audit verify precisa de --config."_s);
    std::optional<PdfOutput> output;
    // The PDF output is checked before any database is touched, as in the other commands.
    if (!PdfOutput::openOptional(output, pdf))
        return 1;
    const auto files = YearFiles::locate(config, year);
    if (!files)
        return 1;
    db::Connection log(u"BDLog"_s);
    if (!files->openLog(log))
        return 1;
    // The main database is opened only when a PDF is requested, since only the integrity pages
    // need it.
    const LogSeal::Verification v = LogSeal::verify(log);
    out() << "Verificação do LOG do exercício " << files->config.ano << "\n";
    for (const QString &line : v.lines())
        out() << line << "\n";
    out().flush();
    if (output) {
        db::Connection main(u"Conexao"_s);
        if (!files->openMain(main))
            return 1;
        if (!output->writePages(integrity::integrityPages(main, v, files->config.ano, user)))
            return 1;
    }
    // The exit code is 1 whenever the log is not whole, even when the report pages were written
    // successfully.
    return v.whole() ? 0 : 1;
}

int closeYear(const QStringList &args)
{
    QMap<QString, QString> o;
    if (const int code =
            Options{{u"--config"_s, u"--year"_s, u"--user"_s, u"--reason"_s}, {u"--reopen"_s}}.read(args, o))
        return code;
    const QString config = o.value(u"--config"_s), year = o.value(u"--year"_s), user = o.value(u"--user"_s),
                  reason = o.value(u"--reason"_s);
    // --reopen is tested only for presence: without it the year is closed, with it the year is
    // reopened.
    const bool reopen = o.contains(u"--reopen"_s);
    if (config.isEmpty() || year.isEmpty() || user.isEmpty() || reason.isEmpty())
        return usage(u"close-year precisa de --config, --year, --user e --reason."_s);
    const auto files = YearFiles::locate(config, year);
    if (!files)
        return 1;
    db::Connection main(u"Conexao"_s);
    if (!files->openMain(main))
        return 1;
    // the log of that year; system.ini keeps naming the one the program uses
    const QString systemIni = Session::programFile(u"system.ini"_s);
    // system.ini is captured before log.prepare and saved back afterwards, even when prepare
    // fails, so preparing another year's log does not change the log the program names. When
    // system.ini did not exist, nothing is saved.
    const IniFile before(systemIni);
    TdmLog log;
    const bool prepared = log.prepare(files->config.servidor, files->config.logFolder(), files->config.dll);
    if (before.exists())
        before.save();
    if (!prepared) {
        err() << "Problemas ao criar Banco de Dados de Log. " << log.problem() << "\n";
        return 1;
    }
    log.useForKeyLookups(main);
    // setClosed receives true to close and false to reopen. A YearClosure::Refused becomes the
    // exit code before anything is printed.
    if (const int code = refusing<YearClosure::Refused>([&] {
            YearClosure::setClosed(main, log, !reopen, user, reason);
            return 0;
        }))
        return code;
    // The message reads the user and time back from the database rather than echoing the
    // arguments.
    const YearClosure::State s = YearClosure::state(main);
    out() << "Exercício " << files->config.ano << (reopen ? " reaberto por " : " encerrado por ") << s.user << " em "
          << s.when.toString(u"dd/MM/yyyy HH:mm"_s) << ".\n";
    out().flush();
    return 0;
}

// ---- the year turn -----------------------------------------------------------------

int yearUpdate(const QStringList &args)
{
    QMap<QString, QString> o;
    if (const int code = Options{{u"--config"_s, u"--user"_s}}.read(args, o))
        return code;
    const QString config = o.value(u"--config"_s), user = o.value(u"--user"_s);
    if (config.isEmpty() || user.isEmpty())
        return usage(u"year-update precisa de --config e --user."_s);
    if (const int code = requireFolder(config))
        return code;
    // With Stop::Cancels a signal cancels the run, and updateRegisters then reports Cancelled,
    // which returns through cancelled().
    CommandContext command(config, user, CommandContext::Stop::Cancels);
    if (!command.startWriting())
        return 1;
    const yearend::UpdateResult r =
        yearend::updateRegisters(command.main(), command.data().ConexaoAnt, command.log(), user, command.progress());
    switch (r.outcome) {
    case yearend::UpdateResult::Outcome::Done:
        break;
    case yearend::UpdateResult::Outcome::Cancelled:
        return cancelled();
    case yearend::UpdateResult::Outcome::Locked:
        return refused(r.lockMessage);
    }
    // Rejected rows go to err() and the per-table counts go to out(). Rejections do not stop the
    // success line, but they change the exit code to 3.
    for (const yearend::RejectedRow &row : r.rejected)
        err() << yearend::rejectedLines(row).join(u'\n') << "\n";
    err().flush();
    for (const yearend::TableCount &t : r.tables)
        out() << t.table << ": " << t.copied << " incluídos, " << t.rejected << " rejeitados\n";
    out() << "Atualização finalizada com sucesso!!!\n";
    out().flush();
    return r.rejected.isEmpty() ? 0 : 3;
}

int yearDiff(const QStringList &args)
{
    QMap<QString, QString> o;
    if (const int code = Options{{u"--config"_s, u"--from"_s, u"--to"_s, u"--asset"_s}}.read(args, o))
        return code;
    const QString config = o.value(u"--config"_s);
    yearend::AssetFilter filter;
    // Each filter field keeps its default from AssetFilter unless its option was given, because
    // value() returns the second argument for absent keys.
    filter.from = o.value(u"--from"_s, filter.from);
    filter.to = o.value(u"--to"_s, filter.to);
    filter.plate = o.value(u"--asset"_s, filter.plate);
    if (config.isEmpty())
        return usage(u"year-diff precisa de --config."_s);
    if (const int code = requireFolder(config))
        return code;
    CommandContext command(config);
    if (!command.start())
        return 1;
    QList<yearend::AssetRow> current, previous;
    // Both years are listed with the same filter, from main and from ConexaoAnt. An AdjustRefused
    // from either becomes the exit code.
    if (const int code = refusing<yearend::AdjustRefused>([&] {
            current = yearend::listAssets(command.main(), filter);
            previous = yearend::listAssets(command.data().ConexaoAnt, filter);
            return 0;
        }))
        return code;
    // The index of the previous rows by key is built once and shared by every nextDifference call.
    const QHash<QString, qsizetype> index = yearend::indexByKey(previous);
    // The search starts at row 0 and resumes one past each difference found, ending when
    // nextDifference returns no index. Each difference prints the key of that current row.
    for (auto at = yearend::nextDifference(current, index, previous, 0); at;
         at = yearend::nextDifference(current, index, previous, *at + 1))
        out() << current[*at].key() << "\n";
    out().flush();
    return 0;
}

int yearAdjust(const QStringList &args)
{
    QMap<QString, QString> o;
    if (const int code =
            Options{{u"--config"_s, u"--user"_s, u"--asset"_s}, {}, {u"--record"_s, u"--values"_s}}.read(args, o))
        return code;
    const QString config = o.value(u"--config"_s), user = o.value(u"--user"_s), asset = o.value(u"--asset"_s);
    const bool record = o.contains(u"--record"_s), values = o.contains(u"--values"_s);
    // record == values rejects both giving both flags and giving neither, so exactly one kind of
    // adjustment runs.
    if (config.isEmpty() || user.isEmpty() || asset.isEmpty() || record == values)
        return usage(u"year-adjust precisa de --config, --user, --asset e --record ou --values."_s);
    if (const int code = requireFolder(config))
        return code;
    CommandContext command(config, user);
    if (!command.startWriting())
        return 1;
    // A db::DbError is caught outside refusing and turned into a refusal made of the errorMessages
    // lines.
    try {
        return refusing<yearend::AdjustRefused>([&] {
            const QList<yearend::AssetRow> previous = yearend::listAssets(command.data().ConexaoAnt, {asset, {}, {}});
            // With no counterpart in the previous year nothing is changed. Otherwise only the
            // first listed row is used.
            if (previous.isEmpty())
                throw yearend::AdjustRefused(yearend::noCounterpartText());
            if (record)
                yearend::updateRecord(command.main(), command.log(), user, previous.first());
            else
                yearend::updateValues(command.main(), command.log(), user, previous.first());
            out() << "Registro Atualizado Com Sucesso!\n";
            return 0;
        });
    } catch (const db::DbError &e) {
        return refused(errorMessages(e.text()).join(u'\n'));
    }
}

} // namespace admin

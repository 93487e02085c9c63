// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// useful-life, depreciate, print rollforward and print depreciation.
#include "AppError.h"
#include "Commands.h"
#include "Context.h"
#include "Evolucao.h"
#include "KedoConfig.h"
#include "MonthlyRun.h"
#include "Options.h"
#include "RollForward.h"
#include "UsefulLife.h"
#include "UserLayout.h"
#include "report/Report.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace admin {

namespace {

/// "MESES[,RESIDUAL%]" as the table's months and residual.
std::pair<int, Decimal> lifeValues(const QString &text)
{
    // Only the first comma splits the text. "120,10" gives months read from "120" and a residual
    // read from "10"; "120,2.5%" hands "2.5%" to readResidual.
    const int comma = text.indexOf(u',');
    const int months = depreciation::readMonths(comma < 0 ? text : text.left(comma));
    // Without a comma, as in "120", the residual is a default-constructed Decimal and only the
    // months are read.
    const Decimal residual = comma < 0 ? Decimal() : depreciation::readResidual(text.mid(comma + 1));
    return {months, residual};
}

} // namespace

// Runs exactly one useful-life action per call. --list only reads; each other action changes one
// row of the table inside refusing(), logged under the resolved user.
int usefulLifeCommand(const QStringList &args)
{
    QMap<QString, QStringList> o;
    const QStringList changes{u"--set"_s,       u"--exempt"_s,       u"--remove"_s,
                              u"--set-asset"_s, u"--exempt-asset"_s, u"--remove-asset"_s};
    // --list is the only flag. Every other name takes a value and may repeat, and all values are
    // collected in o; a non-zero code from reading the options is returned as the exit code.
    if (const int code = Options{QStringList{u"--config"_s, u"--user"_s} + changes, {u"--list"_s}}.read(args, o))
        return code;
    // Counts every action given, repeats included. "--set 1=120 --set 2=60" makes 2, and so does
    // "--list --remove 3"; both fail as usage errors.
    int actions = o.contains(u"--list"_s) ? 1 : 0;
    for (const QString &c : changes)
        actions += int(o.value(c).size());
    // Needs exactly one --config and exactly one action; giving no action fails too.
    if (o.value(u"--config"_s).size() != 1 || actions != 1)
        return usage(u"useful-life precisa de --config e de uma só ação: --list, --set, --exempt, --remove, "
                     "--set-asset, --exempt-asset ou --remove-asset."_s);
    const QString config = o.value(u"--config"_s).first();
    // A non-zero code from requireFolder ends the command with that code before anything is
    // opened.
    if (const int code = requireFolder(config))
        return code;
    // value(0) yields an empty string when --user is absent, and commandUser resolves the name
    // from it. The result is the name the log entries are written under.
    const QString user = commandUser(o.value(u"--user"_s).value(0));
    // the session names the operator only when one is given
    CommandContext command(config, o.value(u"--user"_s).isEmpty() ? std::nullopt : std::optional(user));
    // Returns 1 without a message of its own, because the set-up has already said why.
    if (!command.start())
        return 1;
    db::Connection &main = command.main();
    using namespace depreciation;

    // The listing needs no log, so it returns before startLog() and writes nothing.
    if (o.contains(u"--list"_s)) {
        out() << "Conta   Meses  Residual  Título\n";
        // Columns are padded to 8, 7 and 8 characters to line up under the header. An exempt
        // account shows "não depreciar" and no residual; its months are dereferenced only when it
        // is not exempt.
        for (const AccountLife &a : accounts(main))
            out() << a.balco.leftJustified(8)
                  << (a.exempt ? u"não depreciar"_s : QString::number(*a.months)).leftJustified(7)
                  << (a.exempt ? QString() : a.residual.toString(Decimal::Convention::Program, 2) + u'%')
                         .rightJustified(8)
                  << "  " << a.titco << "\n";
        // Per-asset exceptions whose months or residual may be unset; an unset value is shown as
        // "meses da conta" or "residual da conta". The heading is printed only when at least one
        // exception exists.
        const QList<AssetLife> own = assetExceptions(main);
        if (!own.isEmpty())
            out() << "\nExceções por bem:\n";
        for (const AssetLife &a : own)
            out() << a.natur << '/' << a.chapa << "  "
                  << (a.exempt ? u"não depreciar"_s
                               : (a.months ? QString::number(*a.months) + u" meses"_s : u"meses da conta"_s) + u", "_s
                              + (a.residual ? a.residual->toString(Decimal::Convention::Program, 2) + u'%'
                                            : u"residual da conta"_s))
                  << "\n";
        return 0;
    }

    // From here the command writes, so the year's log must be ready. If it cannot be prepared, the
    // command exits with 1 after saying why.
    if (!command.startLog())
        return 1;
    TdmLog &log = command.log();
    // Each branch returns its own exit code; a Refused thrown by a save or remove call becomes
    // exit 1 with its text.
    return refusing<Refused>([&] {
        // The first value of an option, or an empty string when the option is absent.
        const auto single = [&o](const QString &name) { return o.value(name).value(0); };
        if (o.contains(u"--set"_s)) {
            const QString v = single(u"--set"_s);
            const int eq = v.indexOf(u'=');
            // eq is -1 when there is no '=' and 0 when the account is empty, as in "=120". Both
            // are usage errors with code 2.
            if (eq <= 0)
                return usage(u"Use --set CONTA=MESES[,RESIDUAL%]: %1"_s.arg(v));
            const auto [months, residual] = lifeValues(v.mid(eq + 1));
            // The account is trimmed, so " 1.2.3 =120" saves account "1.2.3". The title is left
            // empty and the account is not exempt.
            saveAccount(main, log, {v.left(eq).trimmed(), {}, months, residual, false}, user);
            out() << "Conta " << v.left(eq).trimmed() << ": " << months << " meses, residual "
                  << residual.toString(Decimal::Convention::Program, 2) << "%.\n";
        } else if (o.contains(u"--exempt"_s)) {
            saveAccount(main, log, {single(u"--exempt"_s).trimmed(), {}, {}, {}, true}, user);
            out() << "Conta " << single(u"--exempt"_s).trimmed() << ": não depreciar.\n";
        } else if (o.contains(u"--remove"_s)) {
            // false means the account had no row; that is a refusal (exit 1), not a usage error.
            if (!removeAccount(main, log, single(u"--remove"_s).trimmed(), user))
                return refused(u"A conta %1 não está na tabela."_s.arg(single(u"--remove"_s).trimmed()));
            out() << "Conta " << single(u"--remove"_s).trimmed() << " retirada da tabela.\n";
        } else {
            // Exactly one of the three asset options is present here, as the action count above
            // guarantees.
            const QString name = o.contains(u"--set-asset"_s) ? u"--set-asset"_s
                : o.contains(u"--exempt-asset"_s)             ? u"--exempt-asset"_s
                                                              : u"--remove-asset"_s;
            const QString v = single(name);
            const int eq = v.indexOf(u'=');
            QPair<QString, QString> key;
            try {
                // The key is the text before '=', or the whole value when there is no '='. So
                // --exempt-asset and --remove-asset take the key alone.
                key = assetKey(eq < 0 ? v : v.left(eq));
            } catch (const AppError &e) {
                // A malformed key is a usage problem (exit 2) rather than a refusal.
                return usage(e.text());
            }
            if (name == u"--set-asset"_s) {
                if (eq <= 0)
                    return usage(u"Use --set-asset GGG/CCCCCC=MESES[,RESIDUAL%]: %1"_s.arg(v));
                const auto [months, residual] = lifeValues(v.mid(eq + 1));
                saveAsset(main, log, {key.first, key.second, months, residual, false}, user);
            } else if (name == u"--exempt-asset"_s) {
                saveAsset(main, log, {key.first, key.second, {}, {}, true}, user);
            } else if (!removeAsset(main, log, key.first, key.second, user)) {
                return refused(u"O bem %1/%2 não tem exceção na tabela."_s.arg(key.first, key.second));
            }
            // The same confirmation follows all three asset actions.
            out() << "Bem " << key.first << '/' << key.second << ": alterado.\n";
        }
        return 0;
    });
}

// Runs or undoes one month's depreciation. The context is made with Stop::Cancels, so from then on
// SIGINT and SIGTERM set a flag that the run checks instead of ending the program.
int depreciateCommand(const QStringList &args)
{
    QMap<QString, QStringList> o;
    if (const int code = Options{{u"--config"_s, u"--month"_s, u"--user"_s}, {u"--undo"_s}}.read(args, o))
        return code;
    if (o.value(u"--config"_s).size() != 1 || o.value(u"--month"_s).size() != 1)
        return usage(u"depreciate precisa de --config e --month."_s);
    const QString config = o.value(u"--config"_s).first();
    if (const int code = requireFolder(config))
        return code;
    // A month that cannot be parsed is a usage error (2), caught before any database is opened.
    const std::optional<depreciation::Month> month = depreciation::parseMonth(o.value(u"--month"_s).first());
    if (!month)
        return usage(u"Competência inválida: %1 (use AAAA-MM)"_s.arg(o.value(u"--month"_s).first()));
    // Unlike useful-life, the resolved user is always handed to the context, so the session's user
    // is always set for this command.
    const QString user = commandUser(o.value(u"--user"_s).value(0));
    // from here a signal cancels the run
    CommandContext command(config, user, CommandContext::Stop::Cancels);
    // Opens the database and then the log; preparing the log reinstalls the signal handlers after
    // the database client has put its own in place.
    if (!command.startWriting())
        return 1;
    db::Connection &main = command.main();
    TdmLog &log = command.log();
    using namespace depreciation;
    const QString shown = monthText(*month);
    return refusing<Refused>([&] {
        if (o.contains(u"--undo"_s)) {
            // --undo takes precedence over a run; the number of removed rows is reported and the
            // exit code is 0.
            const int rows = undo(main, log, *month, user);
            out() << "Depreciação da competência " << shown << " desfeita: " << rows << " linhas removidas.\n";
            return 0;
        }
        // The fiscal year is read from Kedo.ini at this moment. progress() is non-null here
        // because of Stop::Cancels, and that is how a signal reaches the run.
        const RunResult r = run(main, log, *month, KedoConfig::read().year(), user, command.progress());
        switch (r.outcome) {
        case RunResult::Outcome::Done:
            break;
        // A month already processed is not an error: the command exits with 0 and changes nothing.
        case RunResult::Outcome::AlreadyRun:
            out() << "A competência " << shown << " já foi processada: nada foi alterado.\n";
            return 0;
        case RunResult::Outcome::Cancelled:
            return cancelled();
        case RunResult::Outcome::Failed:
            // The summary line is followed by trataErros's reading of r.error; the exit code is 1.
            return runFailed(u"Foram encontrados erros na depreciação. Operação Cancelada!"_s, r.error);
        }
        out() << "Competência " << shown << ": " << r.assets << " bens depreciados, total "
              << r.total.toString(Decimal::Convention::Program, 2) << ".\n";
        // Skipped assets are listed after the totals, but the exit code stays 0.
        if (!r.skipped.isEmpty()) {
            out() << "Bens em uso não depreciados:\n";
            for (const Skipped &s : r.skipped)
                out() << "  " << s.asset << ": " << s.reason << "\n";
        }
        return 0;
    });
}

namespace {

/// print rollforward (@p detailRows false) and print depreciation (true).
int rollForwardCommand(const QStringList &args, bool detailRows)
{
    // Shared by print rollforward and print depreciation. With detailRows true, --pdf and --detail
    // are not accepted, so print depreciation can only export sheets.
    QMap<QString, QStringList> o;
    QStringList names{u"--config"_s, u"--from"_s, u"--to"_s, u"--xlsx"_s, u"--csv"_s};
    if (!detailRows)
        names.append(u"--pdf"_s);
    if (const int code = Options{names, detailRows ? QStringList() : QStringList{u"--detail"_s}}.read(args, o))
        return code;
    const QString pdf = o.value(u"--pdf"_s).value(0), xlsx = o.value(u"--xlsx"_s).value(0),
                  csv = o.value(u"--csv"_s).value(0);
    // At least one output is required. For print depreciation pdf is always empty, so --xlsx or
    // --csv must be given.
    if (o.value(u"--config"_s).size() != 1 || o.value(u"--from"_s).size() != 1 || o.value(u"--to"_s).size() != 1
        || (pdf.isEmpty() && xlsx.isEmpty() && csv.isEmpty()))
        return usage(detailRows ? u"print depreciation precisa de --config, --from, --to e --xlsx ou --csv."_s
                                : u"print rollforward precisa de --config, --from, --to e --pdf, --xlsx ou --csv."_s);
    const QString config = o.value(u"--config"_s).first();
    if (const int code = requireFolder(config))
        return code;
    using namespace depreciation;
    const std::optional<Month> from = parseMonth(o.value(u"--from"_s).first());
    const std::optional<Month> to = parseMonth(o.value(u"--to"_s).first());
    // If either month cannot be parsed, that is a usage error with code 2.
    if (!from || !to)
        return usage(u"Competência inválida (use AAAA-MM)."_s);
    // every target is checked before anything is read
    for (const auto &[file, kind] :
         {std::pair{xlsx, report::OutputFile::Kind::Xlsx}, std::pair{csv, report::OutputFile::Kind::Csv}})
        if (!file.isEmpty())
            if (const QString why = report::OutputFile::refusal(QFileInfo(file).absoluteFilePath(), kind);
                !why.isEmpty())
                return failed(why);
    // The PDF target is checked after the spreadsheet targets and still before the database is
    // opened, so a bad target fails with 1 before any reading.
    std::optional<PdfOutput> output;
    if (!PdfOutput::openOptional(output, pdf))
        return 1;
    // Read-only: no user, no log and default signal handling.
    CommandContext command(config);
    if (!command.start())
        return 1;
    db::Connection &main = command.main();
    return refusing<Refused>([&] {
        const int fiscalYear = KedoConfig::read().year();
        // checkPeriod may throw Refused, which refusing() turns into exit 1 before anything is
        // computed.
        checkPeriod(*from, *to, fiscalYear);
        // print depreciation stops after exporting, and its exit code is the one exportSheets
        // returns.
        if (detailRows)
            return exportSheets(depreciationSheet(main, *from, *to), xlsx, csv);
        const RollForward rf = rollForward(main, *from, *to, fiscalYear);
        const Evolucao::Level level = o.contains(u"--detail"_s) ? Evolucao::Level::Assets : Evolucao::Level::Accounts;
        // The period and the tie-out text go to standard output whatever files are asked for.
        out() << "Período: " << rf.periodText() << "\n" << rf.tieText() << "\n";
        // Sheets are written before the PDF; a failed export returns 1 and no PDF is written.
        if (exportSheets(rollForwardSheet(rf, level), xlsx, csv) != 0)
            return 1;
        if (output) {
            Evolucao evolucao(main, rf, level);
            // The layout member follows the level: the account member by default, the asset member
            // with --detail. The built-in layout of the same level is passed alongside it.
            const LayoutMember &member =
                level == Evolucao::Level::Accounts ? LayoutMembers::evolucao() : LayoutMembers::evolucaoBens();
            std::unique_ptr<report::Report> r =
                evolucao.report(UserLayout::forPrinting(member, Evolucao::builtIn(level)));
            // commit runs only after write succeeds; either failure has already been reported when
            // 1 is returned.
            if (!output->write(*r) || !output->commit(*r))
                return 1;
        }
        return 0;
    });
}

} // namespace

// The account-level or asset-level roll-forward, chosen by --detail.
int printRollForward(const QStringList &args)
{
    return rollForwardCommand(args, false);
}

// Export-only: the same period checks and depreciation lines as sheets.
int printDepreciation(const QStringList &args)
{
    return rollForwardCommand(args, true);
}

} // namespace admin

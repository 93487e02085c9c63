// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// revalue and print revaluation.
#include "Commands.h"
#include "Context.h"
#include "Options.h"
#include "Relatorio.h"
#include "Revaluation.h"
#include "report/Report.h"

using namespace Qt::StringLiterals;

namespace admin {

namespace {

/// The options of revalue and print revaluation: the answers to the window's
/// questions and its filters.
struct RevaluationOptions
{
    // The fields keep the text exactly as typed. readRevaluationOptions only checks that the
    // needed ones are present and that the sign is valid. The percentage and the date are parsed
    // later inside revaluationCommand, so their errors come back as refusals there. sign starts as
    // "+", so leaving out --sign means an increase.
    QString config, user, date, percent, sign = u"+"_s, document, pdf;
    revaluation::Filters filters;
};

/// Reads @p args; the usage's exit code on a problem, 0 otherwise. @p posting:
/// the options of revalue (user, date, document) are accepted.
int readRevaluationOptions(const QStringList &args, bool posting, RevaluationOptions &o)
{
    // Every run accepts these value options. Only revalue adds --user, --date and --document
    // below.
    Options options{{u"--config"_s, u"--percent"_s, u"--sign"_s, u"--pdf"_s, u"--group"_s, u"--account"_s, u"--type"_s,
                     u"--situation"_s, u"--acquired-from"_s, u"--acquired-to"_s, u"--description"_s}};
    if (posting)
        options.values << u"--user"_s << u"--date"_s << u"--document"_s;
    QMap<QString, QString> given;
    if (const int code = options.read(args, given))
        return code;
    // take copies a value only when the option was given, so a field that was not given keeps its
    // default, such as "+" for sign or an empty filter.
    const auto take = [&given](const QString &name, QString &field) {
        if (given.contains(name))
            field = given.value(name);
    };
    take(u"--config"_s, o.config);
    take(u"--percent"_s, o.percent);
    take(u"--sign"_s, o.sign);
    take(u"--pdf"_s, o.pdf);
    take(u"--group"_s, o.filters.group);
    take(u"--account"_s, o.filters.account);
    take(u"--type"_s, o.filters.type);
    take(u"--situation"_s, o.filters.situation);
    take(u"--acquired-from"_s, o.filters.acquiredFrom);
    take(u"--acquired-to"_s, o.filters.acquiredTo);
    take(u"--description"_s, o.filters.description);
    take(u"--user"_s, o.user);
    take(u"--date"_s, o.date);
    take(u"--document"_s, o.document);
    // revalue needs config, percent, user and date. print revaluation needs config, percent and
    // pdf. --document is never required.
    if (o.config.isEmpty() || o.percent.isEmpty() || (posting && (o.user.isEmpty() || o.date.isEmpty()))
        || (!posting && o.pdf.isEmpty()))
        return usage(posting ? u"revalue precisa de --config, --user, --date e --percent."_s
                             : u"print revaluation precisa de --config, --percent e --pdf."_s);
    if (o.sign != u"+"_s && o.sign != u"-"_s)
        return usage(u"Sinal inválido: %1 (+ ou -)"_s.arg(o.sign));
    // Once the sign is valid, the result is whatever requireFolder returns for the config folder,
    // and the caller treats only 0 as success.
    return requireFolder(o.config);
}

/// Revalues (@p posting) or prints the list of the options' selection.
int revaluationCommand(const QStringList &args, bool posting)
{
    RevaluationOptions o;
    if (const int code = readRevaluationOptions(args, posting, o))
        return code;
    using namespace revaluation;

    // the output is checked before anything is read, and replaced only by a complete document
    std::optional<PdfOutput> output;
    if (!PdfOutput::openOptional(output, o.pdf))
        return 1;
    // from here a signal cancels the run
    CommandContext command(o.config, posting ? std::optional(o.user) : std::nullopt, CommandContext::Stop::Cancels);
    if (!command.start())
        return 1;
    db::Connection &main = command.main();

    Selection selection;
    QDate date;
    // Percentage, date and selection are built inside refusing, so a Refused thrown by any of them
    // becomes the returned exit code. This includes the empty-selection refusal below. The date is
    // read only when posting, because printing never uses it.
    if (const int code = refusing<Refused>([&] {
            const Percentage percentage = readPercentage(o.percent, o.sign == u"-"_s ? Sign::Minus : Sign::Plus);
            if (posting)
                date = readDate(o.date);
            selection = select(main, percentage, o.filters);
            if (selection.rows.isEmpty())
                throw Refused(u"Nenhum bem relacionado para os lançamentos !"_s, Refused::Box::Attention);
            return 0;
        }))
        return code;

    // The report is built from the selection and written before any posting. It is committed only
    // at the end, so a revalue that fails or is cancelled returns before commit.
    Relatorio relatorio(main, selection);
    std::unique_ptr<report::Report> printed;
    if (output) {
        printed = relatorio.report();
        if (!output->write(*printed))
            return 1;
    }
    // print revaluation ends here: its exit code is the result of committing the written report.
    if (!posting)
        return output->commit(*printed) ? 0 : 1;

    // The log is started only for revalue, after the report has been written.
    if (!command.startLog())
        return 1;
    PostResult result;
    if (const int code = refusing<Refused>([&] {
            // an absent document is an empty text, as in the window
            result = post(main, command.log(), selection, date, o.document.isNull() ? u""_s : o.document, o.user,
                          command.progress());
            return 0;
        }))
        return code;
    // Posted falls through to the summary, while Cancelled and Failed return at once. The Failed
    // message adds a line naming the asset only when result.asset is non-empty.
    switch (result.outcome) {
    case PostResult::Outcome::Posted:
        break;
    case PostResult::Outcome::Cancelled:
        return cancelled();
    case PostResult::Outcome::Failed:
        return runFailed(u"Foram encontrados erros nos Lançamentos. Operação Cancelada!"_s
                             + (result.asset.isEmpty() ? QString() : u"\nBem: "_s + result.asset),
                         result.error);
    }
    // The totals come from the selection computed before posting, not from a new read.
    out() << "Bens relacionados: " << selection.rows.size() << "\n"
          << "Total Anterior: " << totalText(selection.totals.before) << "\n"
          << "Total Depreciação: " << totalText(selection.totals.revaluation) << "\n"
          << "Total Atual: " << totalText(selection.totals.after) << "\n"
          << "Lançamentos efetuados com sucesso !!!\n";
    out().flush();
    // With no --pdf, a successful posting exits with 0. With --pdf, the exit code follows the
    // commit of the report written earlier.
    return !output || output->commit(*printed) ? 0 : 1;
}

} // namespace

int revalue(const QStringList &args)
{
    // revalue and printRevaluation share revaluationCommand and differ only in the posting flag,
    // which decides the accepted options, whether a date is read and whether anything is posted
    // after the report.
    return revaluationCommand(args, true);
}

int printRevaluation(const QStringList &args)
{
    return revaluationCommand(args, false);
}

} // namespace admin

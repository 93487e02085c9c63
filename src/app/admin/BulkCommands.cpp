// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// duplicate and requisitions: bulk registration of assets.
#include "AssetSave.h"
#include "BulkAssets.h"
#include "Commands.h"
#include "Context.h"
#include "Duplication.h"
#include "Options.h"
#include "Requisitions.h"
#include "funcoes.h"

using namespace Qt::StringLiterals;

namespace admin {

namespace {

/// Prints what a bulk run that wrote nothing tells the clerk; exit code 1.
int tellNotWritten(const assets::BulkOutcome &outcome)
{
    // Even a cancelled or refused outcome leaves the process with exit code 1.
    assets::tellOutcome(outcome); // the console's dialogs write it to the error output
    return 1;
}

} // namespace

// All five value options are required, and --yes is a flag with no value.
int duplicateCommand(const QStringList &args)
{
    QMap<QString, QStringList> o;
    if (const int code = readRepeatableOptions(args, {u"--config"_s, u"--user"_s, u"--model"_s, u"--from"_s, u"--to"_s},
                                               {u"--yes"_s}, {}, o))
        return code;
    // Gives the first value of an option, or an empty string when the option is absent.
    const auto one = [&o](const char *name) { return o.value(QString::fromLatin1(name)).value(0); };
    if (one("--config").isEmpty() || one("--user").isEmpty() || one("--model").isEmpty() || one("--from").isEmpty()
        || one("--to").isEmpty())
        return usage(u"duplicate precisa de --config, --user, --model, --from e --to."_s);
    // Splits at the first slash. "12/345" gives ("12", "345"), while "12" gives ("12", "").
    const auto split = [](const QString &key) {
        const qsizetype slash = key.indexOf(u'/');
        return slash < 0 ? QPair<QString, QString>{key, QString()} : QPair{key.left(slash), key.mid(slash + 1)};
    };
    using namespace assets;
    duplication::Typed typed;
    std::tie(typed.modelGroup, typed.modelPlate) = split(one("--model"));
    std::tie(typed.fromGroup, typed.fromPlate) = split(one("--from"));
    std::tie(typed.toGroup, typed.toPlate) = split(one("--to"));

    // from here a signal cancels the run
    CommandContext command(one("--config"), one("--user"), CommandContext::Stop::Cancels);
    duplication::Request request;
    try {
        // A refusal while reading is told to the clerk and ends the run with code 1 before
        // anything is written.
        request = duplication::read(typed);
    } catch (const BulkRefused &r) {
        r.tell();
        return 1;
    }
    // Without --yes, a request that would need the clerk's confirmation counts as cancelled and
    // writes nothing.
    if (duplication::needsQuestion(request) && !o.contains(u"--yes"_s)) {
        BulkOutcome no;
        no.kind = BulkOutcome::Kind::Cancelled;
        return tellNotWritten(no);
    }
    if (!command.startWriting())
        return 1;
    const BulkOutcome outcome =
        duplication::run(command.data(), command.log(), one("--user"), request, plateKeyMode(), command.progress());
    if (outcome.kind != BulkOutcome::Kind::Written)
        return tellNotWritten(outcome);
    // Prints the range as group/first to group/last, each number passed through zeroPad to 6.
    out() << "Bens cadastrados: " << outcome.written << " (" << request.group << "/"
          << zeroPad(QString::number(request.first), 6) << " a " << request.group << "/"
          << zeroPad(QString::number(request.last), 6) << ")\n"
          << duplication::kDone << "\n";
    return 0;
}

// Without --assign it only lists the pending items. With --assign it completes the named items and
// writes them.
int requisitionsCommand(const QStringList &args)
{
    QMap<QString, QStringList> o;
    if (const int code = readRepeatableOptions(args, {u"--config"_s, u"--user"_s, u"--assign"_s}, {}, u"--assign"_s, o))
        return code;
    const QString config = o.value(u"--config"_s).value(0);
    const QString user = o.value(u"--user"_s).value(0);
    const QStringList assigned = o.value(u"--assign"_s);
    // --user is needed only when something is assigned, because listing writes nothing.
    if (config.isEmpty() || (!assigned.isEmpty() && user.isEmpty()))
        return usage(u"requisitions precisa de --config, e de --user com --assign."_s);
    using namespace assets;
    CommandContext command(config, user, CommandContext::Stop::Cancels);
    if (!command.start())
        return 1;
    QList<requisitions::Item> items = requisitions::pending(command.main());
    if (assigned.isEmpty()) {
        // An empty list is not an error. The message goes to the error output and the exit code is
        // 0.
        if (items.isEmpty()) {
            err() << requisitions::kNothingPending << "\n";
            return 0;
        }
        for (const requisitions::Item &it : items)
            out() << it.requi << "\t" << it.item << "\t" << it.disc1 << "\n";
        return 0;
    }
    if (items.isEmpty())
        return refused(requisitions::kNothingPending);
    for (const QString &a : assigned) {
        // Each assignment needs exactly five comma-separated parts, trimmed. A later assignment of
        // the same item overwrites an earlier one.
        const QStringList parts = a.split(u',');
        if (parts.size() != 5)
            return usage(u"--assign precisa de REQUI,ITEM,GRUPO,UNIDADE,SUBUNIDADE: %1"_s.arg(a));
        auto it = std::find_if(items.begin(), items.end(), [&parts](const requisitions::Item &i) {
            return i.requi == parts[0].trimmed() && QString::number(i.item) == parts[1].trimmed();
        });
        // Every assignment is checked before the log starts, so one unknown item stops the run
        // with nothing written.
        if (it == items.end())
            return refused(u"Item %1/%2 não está entre os itens pendentes."_s.arg(parts[0], parts[1]));
        it->grupo = parts[2].trimmed();
        it->unidade = parts[3].trimmed();
        it->subUnidade = parts[4].trimmed();
    }
    if (!command.startLog())
        return 1;
    requisitions::Plates plates;
    // The run fills @p plates, and doneMessages turns them into the lines printed next.
    const BulkOutcome outcome =
        requisitions::run(command.data(), command.log(), user, items, &plates, command.progress());
    if (outcome.kind != BulkOutcome::Kind::Written)
        return tellNotWritten(outcome);
    for (const QString &line : requisitions::doneMessages(plates))
        out() << line << "\n";
    return 0;
}

} // namespace admin

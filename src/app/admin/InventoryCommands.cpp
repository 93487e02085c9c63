// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// inventory report|import|process|close|reopen, and print labels.
#include "AppError.h"
#include "AssetListReport.h"
#include "Commands.h"
#include "Context.h"
#include "EntityHeading.h"
#include "InventoryReport.h"
#include "Labels.h"
#include "Options.h"
#include "funcoes.h"
#include "report/Report.h"
#include "text/Formats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace admin {

// Options are checked before anything is opened. Bad --from or --to keys and a non-numeric --start
// end in usage, and an unopenable --pdf in failed. A context that does not start returns 1, an
// AppError once the database is open is refused, and 0 comes only after the labels are committed.
int printLabels(const QStringList &args)
{
    using namespace reports;
    QMap<QString, QString> o;
    // The QString overload keeps the last value, so a repeated option such as --group takes its
    // final value.
    if (const int code = Options{
            {u"--config"_s, u"--pdf"_s, u"--from"_s, u"--to"_s, u"--group"_s, u"--unit"_s, u"--sector"_s,
             u"--account"_s, u"--sheet"_s,
             u"--start"_s}}.read(args, o))
        return code;
    if (const int code = requireFolderAndPdf(o, u"print labels precisa de --config e --pdf."_s))
        return code;
    QString from, to;
    try {
        // Each bound is optional. When given, it is split by assetKey into a zero-padded group and
        // plate and joined back with a slash, so both bounds compare in the same padded form.
        if (!o.value(u"--from"_s).isEmpty()) {
            const auto k = assetKey(o.value(u"--from"_s));
            from = k.first + u'/' + k.second;
        }
        if (!o.value(u"--to"_s).isEmpty()) {
            const auto k = assetKey(o.value(u"--to"_s));
            to = k.first + u'/' + k.second;
        }
    } catch (const AppError &e) {
        return usage(e.text());
    }
    bool isNumber = false;
    // --start defaults to 1. Only that it is a number is checked here; its range is left to
    // writeLabels.
    const int start = o.value(u"--start"_s, u"1"_s).toInt(&isNumber);
    if (!isNumber)
        return usage(u"Posição inicial inválida: %1"_s.arg(o.value(u"--start"_s)));
    // The PDF target is opened before the database context, so an unusable path fails before the
    // database is touched.
    report::OutputFile output(o.value(u"--pdf"_s));
    QString why;
    if (!output.open(&why))
        return failed(why);
    CommandContext command(o.value(u"--config"_s));
    if (!command.start())
        return 1;
    try {
        // --sheet defaults to A4-3x10 and is looked up together with etiquetas.ini in the program
        // folder.
        const inventory::SheetLayout sheet = inventory::sheetLayout(
            o.value(u"--sheet"_s, u"A4-3x10"_s), QDir(o.value(u"--config"_s)).filePath(u"etiquetas.ini"_s));
        AssetListCriteria c;
        // Only assets in use are labelled. Each of the four code options that is not blank is
        // padded by paddedCode and narrows the criteria; blank ones leave that code open.
        c.condition = Condition::InUse;
        for (const auto &[option, code] :
             {std::pair{u"--group"_s, Code::Group}, std::pair{u"--unit"_s, Code::Unit},
              std::pair{u"--sector"_s, Code::Sector}, std::pair{u"--account"_s, Code::Account}})
            if (!o.value(option).trimmed().isEmpty())
                c[code].text = paddedCode(code, o.value(option));
        const QList<inventory::Label> labels = inventory::labelsFor(command.main(), c, from, to);
        // Pages go to the output's temporary path, and commit runs only after writeLabels returns,
        // so an AppError thrown while writing skips the commit.
        const int pages = inventory::writeLabels(output.temporaryPath(), labels, sheet, start,
                                                 EntityHeading::read(command.main()).name,
                                                 inventory::labelDesignToPrint());
        if (!output.commit(&why))
            return failed(why);
        // The singular "página" is used only when exactly one page was written.
        out() << "Impresso: " << QDir::toNativeSeparators(output.target()) << " (" << labels.size() << " etiquetas, "
              << pages << (pages == 1 ? " página)\n" : " páginas)\n");
        return 0;
    } catch (const AppError &e) { // the criteria's refusals among them
        return refused(e.text());
    }
}

// ---- the inventory campaign --------------------------------------------------------

namespace {

/// "010000/001" as a place; empty when it is not one.
std::optional<inventory::Place> placeOption(const QString &text)
{
    // Exactly one slash is accepted. The unit is padded to 6 and the sector to 3, and a part
    // zeroPad refuses yields nullopt, which the caller reports as a usage error.
    const QStringList parts = text.split(u'/');
    if (parts.size() != 2)
        return std::nullopt;
    try {
        return inventory::Place{zeroPad(parts[0], 6), zeroPad(parts[1], 3)};
    } catch (const AppError &) {
        return std::nullopt;
    }
}

} // namespace

int inventoryCommand(const QStringList &args)
{
    // The first argument is the action and the rest are options. --accept-bad is a loose flag, so
    // it may stand anywhere, even between an option and its value.
    const QString action = args.value(0);
    QMap<QString, QString> o;
    if (const int code = Options{{u"--config"_s, u"--user"_s, u"--campaign"_s, u"--document"_s, u"--place"_s,
                                  u"--pdf"_s, u"--file"_s, u"--date"_s},
                                 {},
                                 {u"--accept-bad"_s}}
                             .read(args.mid(1), o))
        return code;
    const QString config = o.value(u"--config"_s), user = o.value(u"--user"_s), campaign = o.value(u"--campaign"_s),
                  document = o.value(u"--document"_s), place = o.value(u"--place"_s), pdf = o.value(u"--pdf"_s),
                  file = o.value(u"--file"_s), date = o.value(u"--date"_s);
    // Kept as S or empty; only its emptiness is tested below.
    const QString acceptBad = o.contains(u"--accept-bad"_s) ? u"S"_s : QString();
    bool isNumber = false;
    // The campaign must be a positive integer: 0, -3 and abc all end in the usage message.
    const int numero = campaign.toInt(&isNumber);
    if (config.isEmpty() || !isNumber || numero <= 0)
        return usage(u"inventory precisa de --config e --campaign N."_s);
    if (const int code = requireFolder(config))
        return code;
    std::optional<inventory::Place> only;
    // only is assigned inside the test. An absent --place leaves it empty, so every place is
    // taken; an unparsable one is a usage error.
    if (!place.isEmpty() && !(only = placeOption(place)))
        return usage(u"Local inválido: %1 (use UNIDADE/SETOR)"_s.arg(place));

    // report only reads, so it needs no --user. --document must be a name documentNamed knows, and
    // an inventory::Refused thrown while reconciling the campaign, optionally for one place,
    // becomes a refusal.
    if (action == u"report"_s) {
        const std::optional<inventory::Document> d = inventory::documentNamed(document);
        if (!d || pdf.isEmpty())
            return usage(u"inventory report precisa de --document campanha|faltantes|fora-do-local e --pdf."_s);
        return printDocument(config, pdf, [&](Tdm &data, const PdfWriter &write) {
            return refusing<inventory::Refused>([&] { // an unknown campaign among them
                const inventory::Reconciliation rec = inventory::reconcile(data.Conexao, numero, only);
                inventory::InventoryDocument doc(data.Conexao, rec, *d, only);
                std::unique_ptr<report::Report> r = doc.report(inventory::InventoryDocument::layoutToPrint());
                return write(*r);
            });
        });
    }
    // Every action below writes. An unknown action given without --user gets this message rather
    // than the list of actions.
    if (user.isEmpty())
        return usage(u"inventory %1 precisa de --user."_s.arg(action));
    // Each writing action opens its own context for the user and returns 1 when it cannot start
    // writing. An inventory::Refused thrown inside run becomes a refusal.
    const auto withLog = [&](const std::function<int(Tdm &, TdmLog &)> &run) {
        CommandContext command(config, user);
        if (!command.startWriting())
            return 1;
        return refusing<inventory::Refused>([&] { return run(command.data(), command.log()); });
    };
    if (action == u"import"_s) {
        if (!only || file.isEmpty())
            return usage(u"inventory import precisa de --place UNIDADE/SETOR e --file."_s);
        // The whole file is read before the database is opened, so an unreadable file fails early.
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return failed(u"não foi possível ler "_s + QDir::toNativeSeparators(file));
        const QByteArray content = in.readAll();
        return withLog([&](Tdm &data, TdmLog &log) {
            inventory::Counter counter(data.Conexao, log, numero, *only, user);
            // The plan is built before anything is stored. Every bad line is printed, and unless
            // --accept-bad was given, a single bad line stops the import with exit code 3 and
            // nothing is written.
            const inventory::ImportPlan plan = counter.planImport(content);
            for (const inventory::BadLine &b : plan.bad)
                err() << "Linha " << b.line << ": " << b.reason << "\n";
            if (!plan.bad.isEmpty() && acceptBad.isEmpty()) {
                err() << plan.bad.size() << " linhas recusadas: nada foi importado (use --accept-bad).\n";
                return 3;
            }
            // The value importPlan returns is reported as the number of readings imported.
            out() << counter.importPlan(plan) << " leituras importadas.\n";
            return 0;
        });
    }
    if (action == u"process"_s) {
        bool ok = false;
        // Both the parse flag and a present date are required, so an empty or malformed --date is
        // a usage error.
        const std::optional<QDate> when = formats::parseDate(date, &ok);
        if (!ok || !when)
            return usage(u"inventory process precisa de --date DD/MM/AAAA."_s);
        return withLog([&](Tdm &data, TdmLog &log) {
            const inventory::ProcessResult r = inventory::process(data.Conexao, log, numero, *when, user);
            // Items not transferred are listed on the error stream, and the run still ends in 0.
            for (const QString &s : r.skipped)
                err() << "Não transferido: " << s << "\n";
            out() << r.transfers << " transferências geradas.\n";
            return 0;
        });
    }
    // close and reopen share one writing context and differ only in the call made and the message
    // printed.
    if (action == u"close"_s || action == u"reopen"_s)
        return withLog([&](Tdm &data, TdmLog &log) {
            if (action == u"close"_s)
                inventory::close(data.Conexao, log, numero, user);
            else
                inventory::reopen(data.Conexao, log, numero, user);
            out() << "Inventário nº " << numero << (action == u"close"_s ? " encerrado.\n" : " reaberto.\n");
            return 0;
        });
    return usage(u"inventory precisa da ação: report, import, process, close ou reopen."_s);
}

} // namespace admin

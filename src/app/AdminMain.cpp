// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// patrimonio-admin: set-up and maintenance commands for the people who install
// and run the module. Each command lives in src/app/admin/, one file per
// family; here are only the verbs and the application they run in.
#include "Commands.h"
#include "Console.h"
#include "ErrorReport.h"
#include "MonthlyRun.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>
#include <span>

using namespace Qt::StringLiterals;
using namespace admin;

namespace {

using Command = int (*)(const QStringList &);

struct Verb
{
    const char *name;
    Command run;
    bool laysOutText = false; ///< prints a document: needs the font system (never a display)
};

/// The documents of "print", each with the reader of its own options.
const Verb kDocuments[] = {
    {"card", printCard},
    {"transfer-term", printTransferTerm},
    {"revaluation", printRevaluation},
    {"list", printList},
    {"labels", printLabels},
    {"inventory", printInventory},
    {"totals", printTotals},
    {"term", printTerm},
    {"movements", printMovements},
    {"transfer-terms", printTransferTerms},
    {"history", printHistory},
    {"revaluations", printRevaluations},
    {"plate-changes", printPlateChanges},
    {"free-numbers", printFreeNumbers},
    {"rollforward", printRollForward},
    {"depreciation", printDepreciation},
};

const Verb kAuditActions[] = {
    {"verify", auditVerify},
};

/// Runs the entry of @p verbs that @p args start with; the usage (@p missing
/// with the names of @p verbs) when none is named.
int dispatch(std::span<const Verb> verbs, const QStringList &args, const QString &missing)
{
    const QString name = args.value(0);
    QStringList names;
    for (const Verb &v : verbs) {
        if (name == QLatin1StringView(v.name))
            return v.run(args.mid(1));
        names << QString::fromLatin1(v.name);
    }
    return usage(missing.arg(names.join(u", "_s)));
}

int printCommand(const QStringList &args)
{
    return dispatch(kDocuments, args, u"print precisa do documento: %1"_s);
}

int auditCommand(const QStringList &args)
{
    return dispatch(kAuditActions, args, u"audit precisa da ação: %1"_s);
}

/// The commands, by their verb.
const Verb kCommands[] = {
    {"create-year", createYear},           {"print", printCommand, true},         {"revalue", revalue, true},
    {"duplicate", duplicateCommand},       {"requisitions", requisitionsCommand}, {"useful-life", usefulLifeCommand},
    {"depreciate", depreciateCommand},     {"audit", auditCommand, true},         {"close-year", closeYear},
    {"inventory", inventoryCommand, true}, {"year-update", yearUpdate},           {"year-diff", yearDiff},
    {"year-adjust", yearAdjust},
};

const Verb *commandNamed(const char *name)
{
    for (const Verb &v : kCommands)
        if (qstrcmp(name, v.name) == 0)
            return &v;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    const Verb *verb = argc > 1 ? commandNamed(argv[1]) : nullptr;
    // printing lays out text, which needs the font system but never a display
    const bool printing = verb && verb->laysOutText;
    if (printing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application =
        printing ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QStringList args = application->arguments().mid(1);
    if (args.isEmpty() || args[0] == u"--help"_s || args[0] == u"-h"_s) {
        out() << helpText();
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    depreciation::installCardLine(); // the book value on the registration card
    try {
        if (!verb)
            return usage(u"Comando desconhecido: %1"_s.arg(command));
        return verb->run(args);
    } catch (const std::exception &e) {
        return failed(errorText(e));
    }
}

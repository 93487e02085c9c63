// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// print card, transfer-term, list, inventory, totals, term, movements,
// transfer-terms, history, revaluations, plate-changes and free-numbers.
#include "AnnualTotals.h"
#include "AppError.h"
#include "AssetListReport.h"
#include "Commands.h"
#include "Context.h"
#include "DocumentInput.h"
#include "FichaCadastral.h"
#include "FreeNumbers.h"
#include "Histories.h"
#include "MovementDocuments.h"
#include "Options.h"
#include "ResponsibilityTerm.h"
#include "TermoMov.h"
#include "UserLayout.h"
#include "db/Connection.h"
#include "funcoes.h"
#include "report/Report.h"
#include "report/Spreadsheet.h"

using namespace Qt::StringLiterals;

namespace admin {

// Everything is checked before the database is opened. --config, --from, --to and --pdf are all
// required, --paper must be plain (the default) or card, and both bounds must be valid group/plate
// keys.
int printCard(const QStringList &args)
{
    QMap<QString, QString> o;
    if (const int code = Options{{u"--config"_s, u"--from"_s, u"--to"_s, u"--pdf"_s, u"--paper"_s}}.read(args, o))
        return code;
    const QString config = o.value(u"--config"_s), from = o.value(u"--from"_s), to = o.value(u"--to"_s),
                  pdf = o.value(u"--pdf"_s), paper = o.value(u"--paper"_s, u"plain"_s);
    if (config.isEmpty() || from.isEmpty() || to.isEmpty() || pdf.isEmpty())
        return usage(u"print card precisa de --config, --from, --to e --pdf."_s);
    if (paper != u"plain"_s && paper != u"card"_s)
        return usage(u"Papel inválido: %1 (plain ou card)"_s.arg(paper));
    if (const int code = requireFolder(config))
        return code;
    QPair<QString, QString> first, last;
    try {
        first = assetKey(from);
        last = assetKey(to);
    } catch (const AppError &e) {
        return usage(e.text());
    }

    return printDocument(config, pdf, [&](Tdm &data, const PdfWriter &write) {
        FichaCadastral ficha(data.Conexao);
        // A false result from open means no assets were found in the range, and that is refused
        // rather than printed as an empty PDF.
        if (!ficha.open(first.first, first.second, last.first, last.second))
            return refused(u"Não existem Bens a serem impressos nesse intervalo!"_s);
        // card paper uses the pa2Print member and plain uses patPrint. UserLayout::forPrinting
        // picks the layout from that member, given its built-in layout.
        const LayoutMember &member = paper == u"card"_s ? LayoutMembers::pa2Print() : LayoutMembers::patPrint();
        const report::Layout layout = UserLayout::forPrinting(member, UserLayout::builtIn(member));
        std::unique_ptr<report::Report> r = ficha.report(layout);
        const int result = write(*r);
        // ficha is closed after write returns, and write's result is kept as the exit code.
        ficha.close();
        return result;
    });
}

int printTransferTerm(const QStringList &args)
{
    QMap<QString, QString> o;
    if (const int code = Options{{u"--config"_s, u"--movement"_s, u"--pdf"_s}}.read(args, o))
        return code;
    const QString config = o.value(u"--config"_s), movement = o.value(u"--movement"_s), pdf = o.value(u"--pdf"_s);
    if (config.isEmpty() || movement.isEmpty() || pdf.isEmpty())
        return usage(u"print transfer-term precisa de --config, --movement e --pdf."_s);
    bool isNumber = false;
    // The movement must be a positive whole number. It is passed to TermoMov::open as a double.
    const qlonglong numero = movement.toLongLong(&isNumber);
    if (!isNumber || numero <= 0)
        return usage(u"Número de movimento inválido: %1"_s.arg(movement));
    if (const int code = requireFolder(config))
        return code;

    return printDocument(config, pdf, [&](Tdm &data, const PdfWriter &write) {
        movements::TermoMov termo(data.Conexao);
        QString why;
        // open fills why when it fails, and that text becomes the refusal.
        if (!termo.open(double(numero), &why))
            return refused(why);
        const report::Layout layout =
            UserLayout::forPrinting(LayoutMembers::termoMov(), movements::TermoMov::builtInLayout());
        std::unique_ptr<report::Report> r = termo.report(layout);
        const int result = write(*r);
        // termo is closed after write returns, and write's result is kept as the exit code.
        termo.close();
        return result;
    });
}

// ---- the asset list, the annual totals and the responsibility term ------------

namespace {

// Shared by print list and print inventory. Options are checked first, criteria are then built
// from the choices, and the rows go to spreadsheets, a PDF or both.
int printAssetList(const QStringList &args, reports::ListKind kind)
{
    using namespace reports;
    // codeOptions[i] is read as Code(i) below, so this order must match the Code values and hold
    // kCodeCount entries. Unit stands before sector, so the unit is padded before the sector's
    // name is looked up.
    static const QStringList codeOptions{u"--group"_s, u"--account"_s,   u"--tce-account"_s,
                                         u"--type"_s,  u"--situation"_s, u"--supplier"_s,
                                         u"--unit"_s,  u"--sector"_s,    u"--writeoff-type"_s};
    QStringList known = codeOptions;
    known << u"--config"_s << u"--pdf"_s << u"--period"_s << u"--from-date"_s << u"--to-date"_s << u"--process-from"_s
          << u"--process-to"_s << u"--condition"_s << u"--group-by"_s << u"--order"_s << u"--xlsx"_s << u"--csv"_s;
    QMap<QString, QString> o;
    if (const int code = Options{known, {u"--totals-only"_s}}.read(args, o))
        return code;
    const QString xlsx = o.value(u"--xlsx"_s), csv = o.value(u"--csv"_s);
    const bool sheets = !xlsx.isEmpty() || !csv.isEmpty();
    // A PDF needs --config and --pdf. With only --xlsx or --csv, --pdf may be absent, though
    // --config is still checked as a folder below.
    if (!sheets || !o.value(u"--pdf"_s).isEmpty())
        if (const int code = requireFolderAndPdf(o,
                                                 u"print list e print inventory precisam de --config e --pdf "
                                                 "(ou --xlsx, --csv)."_s))
            return code;
    const QString config = o.value(u"--config"_s), pdf = o.value(u"--pdf"_s);
    if (const int code = requireFolder(config))
        return code;
    // Each spreadsheet target is checked by sheetRefusal before the database is opened.
    for (const QString &file : {xlsx, csv})
        if (!file.isEmpty())
            if (const QString why = report::sheetRefusal(file); !why.isEmpty())
                return failed(why);
    AssetListCriteria c;
    // Each choice's index is cast straight to its enum, so every list must follow its enum's
    // order. Absent options fall back to index 0, or to the All and None values for condition and
    // grouping.
    const int period = choice(o, u"--period"_s, {u"acquisition"_s, u"revaluation"_s, u"writeoff"_s}, 0);
    const int condition = choice(o, u"--condition"_s,
                                 {u"in-use"_s, u"written-off"_s, u"warranty"_s, u"donation"_s, u"all"_s, u"purchase"_s},
                                 int(Condition::All));
    const int grouping = choice(o, u"--group-by"_s,
                                {u"group"_s, u"account"_s, u"type"_s, u"situation"_s, u"supplier"_s, u"unit-sector"_s,
                                 u"writeoff-type"_s, u"tce-account"_s, u"none"_s},
                                int(Grouping::None));
    const int order = choice(o, u"--order"_s, {u"group-plate"_s, u"description"_s, u"plate"_s}, 0);
    // choice has already printed the message for a bad value, so only the exit code 2 is returned
    // here.
    if (period < 0 || condition < 0 || grouping < 0 || order < 0)
        return 2;
    c.period = Period(period);
    c.condition = Condition(condition);
    c.grouping = Grouping(grouping);
    c.order = Order(order);
    c.dateFrom = o.value(u"--from-date"_s);
    c.dateTo = o.value(u"--to-date"_s);
    c.processFrom = o.value(u"--process-from"_s);
    c.processTo = o.value(u"--process-to"_s);
    const bool totalsOnly = o.contains(u"--totals-only"_s);
    // --totals-only is refused for print list.
    if (totalsOnly && kind != ListKind::Inventory)
        return usage(u"--totals-only vale só para print inventory."_s);

    // the list's rows as spreadsheets, beside or instead of the PDF
    const auto exportRows = [&](db::Connection &main, const AssetListStatement &statement) {
        // Runs the statement's SQL with its parameters and writes the rows to whichever of --xlsx
        // and --csv was given, with a sheet title chosen by the list kind.
        db::Query q(main, statement.sql);
        q.bindAll(statement.params);
        q.execute();
        return exportSheets(report::sheetOf(q, kind == ListKind::Inventory ? u"Inventário"_s : u"Relação de Bens"_s),
                            xlsx, csv);
    };
    // codes padded and named as the screen does when they are left
    const auto criteriaStatement = [&](db::Connection &main) {
        for (int i = 0; i < kCodeCount; ++i) {
            const QString typed = o.value(codeOptions[i]);
            if (typed.trimmed().isEmpty())
                continue;
            // Each non-blank code is padded and its name looked up, passing the unit code already
            // in c; a code that is not found gets an empty name. The codes are written into c
            // itself, so the statement built next includes them.
            CodeValue &v = c.codes[size_t(i)];
            v.text = paddedCode(Code(i), typed);
            v.name = lookUpCode(main, Code(i), v.text, c[Code::Unit].text).value_or(QString());
        }
        return assetListStatement(c);
    };
    // Without --pdf, only spreadsheets are written, using a context started here.
    if (pdf.isEmpty()) {
        CommandContext command(config);
        if (!command.start())
            return 1;
        return refusing<CriteriaRefused>([&] { return exportRows(command.main(), criteriaStatement(command.main())); });
    }
    return printDocument(config, pdf, [&](Tdm &data, const PdfWriter &write) {
        return refusing<CriteriaRefused>([&] {
            const AssetListStatement statement = criteriaStatement(data.Conexao);
            // Spreadsheets are written first. If that fails, no PDF is produced and the result is
            // 1.
            if (sheets && exportRows(data.Conexao, statement) != 0)
                return 1;
            AssetListReport list(data.Conexao);
            const report::Layout layout =
                UserLayout::forPrinting(AssetListReport::member(kind), AssetListReport::builtIn(kind));
            list.open(statement);
            // The statement's lines and the grouping go to the report, which prints only totals
            // when --totals-only is given.
            std::unique_ptr<report::Report> r = list.report(kind, layout, statement.lines, c.grouping, totalsOnly);
            return write(*r);
        });
    });
}

} // namespace

int printList(const QStringList &args)
{
    return printAssetList(args, reports::ListKind::List);
}

int printInventory(const QStringList &args)
{
    return printAssetList(args, reports::ListKind::Inventory);
}

int printTotals(const QStringList &args)
{
    using namespace reports;
    QMap<QString, QString> o;
    if (const int code =
            Options{{u"--config"_s, u"--pdf"_s, u"--from-year"_s, u"--to-year"_s, u"--kind"_s}}.read(args, o))
        return code;
    if (const int code = requireFolderAndPdf(o, u"print totals precisa de --config e --pdf."_s))
        return code;
    const QString config = o.value(u"--config"_s), pdf = o.value(u"--pdf"_s);
    // --kind is acquired (the default) or written-off. The years are passed to TotalsCriteria
    // unchecked, and a CriteriaRefused thrown by open becomes the exit code before any report is
    // built.
    const int kind = choice(o, u"--kind"_s, {u"acquired"_s, u"written-off"_s}, 0);
    if (kind < 0)
        return 2;
    const TotalsCriteria c{o.value(u"--from-year"_s), o.value(u"--to-year"_s), TotalsKind(kind)};
    return printDocument(config, pdf, [&](Tdm &data, const PdfWriter &write) {
        AnnualTotals totals(data.Conexao);
        if (const int code = refusing<CriteriaRefused>([&] {
                totals.open(c);
                return 0;
            }))
            return code;
        std::unique_ptr<report::Report> r = totals.report(AnnualTotals::builtIn());
        return write(*r);
    });
}

int printTerm(const QStringList &args)
{
    using namespace reports;
    QMap<QString, QString> o;
    if (const int code = Options{
            {u"--config"_s, u"--pdf"_s, u"--unit"_s, u"--sector"_s, u"--group"_s, u"--plates-from"_s, u"--plates-to"_s,
             u"--values"_s}}.read(args, o))
        return code;
    if (const int code = requireFolderAndPdf(o, u"print term precisa de --config e --pdf."_s))
        return code;
    const QString config = o.value(u"--config"_s), pdf = o.value(u"--pdf"_s);
    const int values = choice(o, u"--values"_s, {u"show"_s, u"hide"_s}, 0);
    if (values < 0)
        return 2;
    // Non-blank values are padded by pad to 3 places for the group and 6 for the plates. Blank
    // ones stay empty, so that criterion stays open.
    const auto padded = [&o](const QString &option, int n) {
        const QString t = o.value(option).trimmed();
        return t.isEmpty() ? t : pad(t, n, u'0', u'-');
    };
    // --values show, the default, makes the last field true; hide makes it false.
    const TermCriteria c{o.value(u"--unit"_s),          o.value(u"--sector"_s),      padded(u"--group"_s, 3),
                         padded(u"--plates-from"_s, 6), padded(u"--plates-to"_s, 6), values == 0};
    return printDocument(config, pdf, [&](Tdm &data, const PdfWriter &write) {
        ResponsibilityTerm term(data.Conexao);
        // An empty selection is refused with the term's own message.
        if (!term.open(c))
            return refused(ResponsibilityTerm::emptyMessage());
        const report::Layout layout = UserLayout::forPrinting(LayoutMembers::responsa(), ResponsibilityTerm::builtIn());
        std::unique_ptr<report::Report> r = term.report(layout);
        return write(*r);
    });
}

// ---- the movement documents and the free plate numbers ---------------------------

int printFreeNumbers(const QStringList &args)
{
    // Every key is required, because o.keys() is passed as the required list. FreeNumbers::read
    // then checks the group and the range against the database and fills in the range that is
    // listed.
    QMap<QString, QString> o{{u"config"_s, {}}, {u"group"_s, {}}, {u"first"_s, {}}, {u"last"_s, {}}, {u"pdf"_s, {}}};
    if (const int code = readPrintOptions(args, o, o.keys(), u"free-numbers"_s))
        return code;
    return printDocument(o[u"config"_s], o[u"pdf"_s], [&](Tdm &data, const PdfWriter &write) {
        using namespace assets;
        FreeNumbers::Range range;
        QString why;
        if (!FreeNumbers::read(data.Conexao, {o[u"group"_s], o[u"first"_s], o[u"last"_s]}, &range, &why))
            return refused(why);
        FreeNumbers::Document document(range.group, FreeNumbers::list(data.Conexao, range));
        std::unique_ptr<report::Report> r = document.report();
        return write(*r);
    });
}

namespace {

int printAssetHistory(const QStringList &args, History::Kind kind)
{
    // Plate changes take no period, so start and end are not accepted options for them and read as
    // empty.
    const bool period = kind != History::Kind::PlateChanges;
    QMap<QString, QString> o{{u"config"_s, {}}, {u"asset"_s, {}}, {u"pdf"_s, {}}};
    if (period) {
        o.insert(u"start"_s, {});
        o.insert(u"end"_s, {});
    }
    if (const int code = readPrintOptions(args, o, {u"config"_s, u"pdf"_s}, period ? u"history"_s : u"plate-changes"_s))
        return code;
    QString natur, chapa, why;
    // --asset is optional, but when given it must parse as a key or its reason becomes the
    // refusal. AssetPeriod::read then checks the key and the dates together before the database is
    // opened.
    if (!o[u"asset"_s].isEmpty() && !DocumentInput::assetKey(o[u"asset"_s], &natur, &chapa, &why))
        return refused(why);
    AssetPeriod criteria;
    AssetPeriod::Field field;
    if (!AssetPeriod::read(natur, chapa, o.value(u"start"_s), o.value(u"end"_s), &criteria, &why, &field))
        return refused(why);
    return printDocument(o[u"config"_s], o[u"pdf"_s], [&](Tdm &data, const PdfWriter &write) {
        History history(data.Conexao, kind);
        QString refusal;
        // refuses checks the criteria against the database before open is called, and its text
        // becomes the refusal.
        if (history.refuses(criteria, &refusal))
            return refused(refusal);
        history.open(criteria);
        std::unique_ptr<report::Report> r = history.report();
        const int result = write(*r);
        history.close();
        return result;
    });
}

} // namespace

int printHistory(const QStringList &args)
{
    return printAssetHistory(args, History::Kind::Movements);
}

int printRevaluations(const QStringList &args)
{
    return printAssetHistory(args, History::Kind::Revaluations);
}

int printPlateChanges(const QStringList &args)
{
    return printAssetHistory(args, History::Kind::PlateChanges);
}

int printMovements(const QStringList &args)
{
    // --type defaults to all and --order to group. --new-page is a loose flag, so it is in o only
    // when given.
    QMap<QString, QString> o{{u"config"_s, {}},     {u"asset"_s, {}},  {u"start"_s, {}},         {u"end"_s, {}},
                             {u"type"_s, u"all"_s}, {u"reason"_s, {}}, {u"order"_s, u"group"_s}, {u"pdf"_s, {}}};
    if (const int code = readPrintOptions(args, o, {u"config"_s, u"pdf"_s}, u"movements"_s, {u"new-page"_s}))
        return code;
    const bool newPage = o.contains(u"new-page"_s);
    static const QMap<QString, MovementCriteria::Type> types{{u"all"_s, MovementCriteria::Type::All},
                                                             {u"B"_s, MovementCriteria::Type::WriteOff},
                                                             {u"T"_s, MovementCriteria::Type::Transfer},
                                                             {u"R"_s, MovementCriteria::Type::Revaluation}};
    static const QMap<QString, MovementCriteria::Order> orders{{u"group"_s, MovementCriteria::Order::GroupPlate},
                                                               {u"description"_s, MovementCriteria::Order::Description},
                                                               {u"plate"_s, MovementCriteria::Order::Plate}};
    if (!types.contains(o[u"type"_s]))
        return usage(u"Tipo inválido: %1 (all, B, T ou R)"_s.arg(o[u"type"_s]));
    if (!orders.contains(o[u"order"_s]))
        return usage(u"Ordem inválida: %1 (group, description ou plate)"_s.arg(o[u"order"_s]));
    MovementCriteria c;
    c.type = types[o[u"type"_s]];
    c.order = orders[o[u"order"_s]];
    c.newPage = newPage;
    QString why, reason;
    // The checks run in order and stop at the first failure, whose reason is left in why. The
    // order is: the asset key when given, the start date, the end date, then the write-off reason
    // code.
    const bool ok = (o[u"asset"_s].isEmpty() || DocumentInput::assetKey(o[u"asset"_s], &c.natur, &c.chapa, &why))
        && DocumentInput::date(o[u"start"_s], &c.start, &why) && DocumentInput::date(o[u"end"_s], &c.end, &why)
        && DocumentInput::code(o[u"reason"_s], 0, u"Tipo de Baixa"_s, &reason, &why);
    if (!ok)
        return refused(why);
    // A reason is accepted only with --type B, and an absent one reads as 0.
    if (!reason.isEmpty() && c.type != MovementCriteria::Type::WriteOff)
        return usage(u"--reason vale só com --type B."_s);
    c.reason = reason.toInt();
    return printDocument(o[u"config"_s], o[u"pdf"_s], [&](Tdm &data, const PdfWriter &write) {
        MovementReport movements(data.Conexao);
        movements.open(c);
        const report::Layout layout = UserLayout::forPrinting(LayoutMembers::repMovBens(), MovementReport::builtIn());
        std::unique_ptr<report::Report> r = movements.report(layout);
        const int result = write(*r);
        movements.close();
        return result;
    });
}

int printTransferTerms(const QStringList &args)
{
    QMap<QString, QString> o{{u"config"_s, {}}, {u"start"_s, {}},       {u"end"_s, {}},           {u"unit"_s, {}},
                             {u"sector"_s, {}}, {u"origin-unit"_s, {}}, {u"origin-sector"_s, {}}, {u"pdf"_s, {}}};
    // the dates and the destination are checked as the window checks them
    if (const int code = readPrintOptions(args, o, {u"config"_s, u"pdf"_s}, u"transfer-terms"_s))
        return code;
    // Dates and places are checked only inside the database context, because
    // TransferCriteria::read takes the connection. A failing check's reason becomes the refusal.
    return printDocument(o[u"config"_s], o[u"pdf"_s], [&](Tdm &data, const PdfWriter &write) {
        TransferCriteria c;
        QString why;
        TransferCriteria::Field field;
        if (!TransferCriteria::read(data.Conexao, o[u"start"_s], o[u"end"_s], o[u"unit"_s], o[u"sector"_s],
                                    o[u"origin-unit"_s], o[u"origin-sector"_s], &c, &why, &field))
            return refused(why);
        TransferTermList terms(data.Conexao);
        terms.open(c);
        std::unique_ptr<report::Report> r = terms.report();
        const int result = write(*r);
        terms.close();
        return result;
    });
}

} // namespace admin

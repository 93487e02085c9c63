// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Options.h"

#include "AppError.h"
#include "Console.h"
#include "funcoes.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace admin {

// Works in two passes. First, loose flags are taken out wherever they stand, so --file
// --accept-bad x.txt still pairs --file with x.txt. Then each remaining flag adds 1 and each value
// option takes the next token, whatever it is. For example, --pdf a.pdf --pdf b.pdf gives --pdf
// the list a.pdf, b.pdf.
int Options::read(const QStringList &args, QMap<QString, QStringList> &given) const
{
    QStringList rest;
    for (const QString &a : args) {
        if (looseFlags.contains(a))
            given[a].append(u"1"_s);
        else
            rest << a;
    }
    for (int i = 0; i < rest.size(); ++i) {
        const QString &a = rest[i];
        if (flags.contains(a)) {
            given[a].append(u"1"_s);
            continue;
        }
        // A value option with no token left after it is reported as an unknown option, just like a
        // name that is not listed.
        if (!values.contains(a) || i + 1 >= rest.size())
            return usage(u"Opção desconhecida: %1"_s.arg(a));
        // A repetition is refused only when refuseRepeats is set, and never for the names in
        // repeatable.
        if (refuseRepeats && given.contains(a) && !repeatable.contains(a))
            return usage(u"Opção repetida: %1"_s.arg(a));
        given[a].append(rest[++i]);
    }
    return 0;
}

int Options::read(const QStringList &args, QMap<QString, QString> &given) const
{
    QMap<QString, QStringList> all;
    if (const int code = read(args, all))
        return code;
    // The last value wins: --pdf a --pdf b leaves b, and a flag maps to 1.
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        given.insert(it.key(), it.value().last());
    return 0;
}

int requireFolder(const QString &config)
{
    if (!QFileInfo(config).isDir())
        return usage(u"Pasta do programa não encontrada: %1"_s.arg(config));
    return 0;
}

int readPrintOptions(const QStringList &args, QMap<QString, QString> &o, const QStringList &required,
                     const QString &command, const QStringList &flags)
{
    // The keys of o become the accepted --name options, and its values stay as defaults for those
    // not given. The required names are checked next, and a missing one produces a message naming
    // the whole required list.
    Options options;
    for (const QString &name : o.keys())
        options.values << u"--"_s + name;
    for (const QString &name : flags)
        options.looseFlags << u"--"_s + name;
    QMap<QString, QString> given;
    if (const int code = options.read(args, given))
        return code;
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        o[it.key().mid(2)] = it.value();
    for (const QString &name : required)
        if (o.value(name).isEmpty())
            return usage(u"print %1 precisa de --%2."_s.arg(command, required.join(u", --"_s)));
    // The folder check runs last, after the required options are known to be present.
    return requireFolder(o[u"config"_s]);
}

int readRepeatableOptions(const QStringList &args, const QStringList &names, const QStringList &flags,
                          const QString &repeated, QMap<QString, QStringList> &values)
{
    Options options{names, flags};
    options.refuseRepeats = true;
    options.repeatable = QStringList{repeated};
    if (const int code = options.read(args, values))
        return code;
    const QString config = values.value(u"--config"_s).value(0);
    // --config is checked as a folder only when it was given.
    return config.isEmpty() ? 0 : requireFolder(config);
}

int choice(const QMap<QString, QString> &values, const QString &option, const QStringList &choices, int fallback)
{
    if (!values.contains(option))
        return fallback;
    // For example, --order plate with group-plate, description, plate gives 2. An unknown value
    // prints the usage message but returns -1, so callers must test for a negative result
    // themselves.
    const int i = int(choices.indexOf(values.value(option)));
    if (i < 0)
        usage(u"Valor inválido para %1: %2 (%3)"_s.arg(option, values.value(option), choices.join(u'|')));
    return i;
}

int requireFolderAndPdf(const QMap<QString, QString> &values, const QString &missing)
{
    const QString config = values.value(u"--config"_s);
    if (config.isEmpty() || values.value(u"--pdf"_s).isEmpty())
        return usage(missing);
    return requireFolder(config);
}

QPair<QString, QString> assetKey(const QString &text)
{
    const QStringList parts = text.split(u'/');
    // Anything other than exactly one slash, such as 5/12/3 or 512, throws AppError. The group is
    // then padded to 3 and the plate to 6.
    if (parts.size() != 2)
        throw AppError(u"Grupo/chapa inválido: %1 (use GGG/CCCCCC)"_s.arg(text));
    return {zeroPad(parts[0], 3), zeroPad(parts[1], 6)};
}

QString commandUser(const QString &given)
{
    // Falls back to the USER environment variable, and then to patrimonio-admin when that is empty
    // too.
    if (!given.trimmed().isEmpty())
        return given.trimmed();
    const QString system = qEnvironmentVariable("USER");
    return system.isEmpty() ? u"patrimonio-admin"_s : system;
}

} // namespace admin

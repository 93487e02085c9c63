// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace admin {

/// The options a command accepts: "--name value" pairs (@c values), options
/// without a value read where they stand (@c flags) and ones taken out
/// wherever they stand, even where a value is expected (@c looseFlags). An
/// option may come more than once, its values kept in order, unless
/// @c refuseRepeats is set and it is not one of @c repeatable.
struct Options
{
    Options(const QStringList &valueNames = {}, const QStringList &flagNames = {},
            const QStringList &looseFlagNames = {})
        : values(valueNames)
        , flags(flagNames)
        , looseFlags(looseFlagNames)
    { }

    QStringList values, flags, looseFlags, repeatable;
    bool refuseRepeats = false;

    /// Reads @p args into @p given: each option's values in the order given
    /// ("1" for each flag). The usage's exit code on an unknown option, a
    /// missing value or a refused repetition, 0 otherwise.
    int read(const QStringList &args, QMap<QString, QStringList> &given) const;

    /// As above, keeping the last value of each option.
    int read(const QStringList &args, QMap<QString, QString> &given) const;
};

/// "Pasta do programa não encontrada" (the usage's exit code) when @p config
/// is not a folder; 0 otherwise.
int requireFolder(const QString &config);

/// Reads the options of a print command into @p o (names without "--"), the
/// values given in it being the defaults; @p flags (also without "--") are
/// taken out wherever they stand and set to "1" when given. @p required must
/// all be given and "config" must be a folder. The usage's exit code on a
/// problem, 0 otherwise.
int readPrintOptions(const QStringList &args, QMap<QString, QString> &o, const QStringList &required,
                     const QString &command, const QStringList &flags = {});

/// Reads "--name value" options into @p values; @p flags are options without a
/// value; @p repeated may be given more than once; a --config given must be a
/// folder. The usage's exit code on a problem, 0 otherwise.
int readRepeatableOptions(const QStringList &args, const QStringList &names, const QStringList &flags,
                          const QString &repeated, QMap<QString, QStringList> &values);

/// The index of @p option's value in @p choices, @p fallback when the option
/// is not given; -1 (and the usage's message) when it is none of them.
int choice(const QMap<QString, QString> &values, const QString &option, const QStringList &choices, int fallback);

/// The usage's exit code when --config or --pdf is missing (@p missing says
/// so) or the program folder does not exist; 0 otherwise.
int requireFolderAndPdf(const QMap<QString, QString> &values, const QString &missing);

/// "GGG/CCCCCC" as a zero-padded group and plate; a part that is not a
/// number is refused (AppError) with the conversion's message.
QPair<QString, QString> assetKey(const QString &text);

/// The operator a command's changes are logged for: --user, else the system's user.
QString commandUser(const QString &given);

} // namespace admin

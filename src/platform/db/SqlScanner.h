// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>

namespace db {

/// What starts at a position of SQL text, as far as reading it for
/// parameters and statement ends goes.
enum class SqlToken {
    Code,         ///< plain text: parameters and terminators count here
    Quoted,       ///< '...' string or "..." identifier (a doubled quote stays inside)
    LineComment,  ///< -- up to and including the line end
    BlockComment, ///< /* ... */
};

/// The token that starts at @p i of @p sql and, for all but Code, the index
/// of its last character in @p end (the text's last character when it is not
/// closed). The one reading of quotes and comments shared by the
/// named-parameter parser and the script splitter.
SqlToken sqlTokenAt(const QString &sql, int i, int *end);

} // namespace db

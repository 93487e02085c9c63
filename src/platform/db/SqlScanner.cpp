// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "SqlScanner.h"

using namespace Qt::StringLiterals;

namespace db {

// i must be a valid index of sql, since sql[i] is read before any bounds check.
SqlToken sqlTokenAt(const QString &sql, int i, int *end)
{
    const int n = static_cast<int>(sql.size());
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"') {
        int j = i + 1;
        while (j < n) {
            if (sql[j] == c) {
                // A doubled quote is an escaped one, so both are skipped: in 'it''s' the scan
                // stops at the last quote, not at the second.
                if (j + 1 < n && sql[j + 1] == c) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        *end = qMin(j, n - 1);
        return SqlToken::Quoted;
    }
    if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
        const int j = static_cast<int>(sql.indexOf(u'\n', i));
        *end = j < 0 ? n - 1 : j;
        return SqlToken::LineComment;
    }
    if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
        const int j = static_cast<int>(sql.indexOf(u"*/"_s, i + 2));
        *end = j < 0 ? n - 1 : j + 1;
        return SqlToken::BlockComment;
    }
    *end = i;
    return SqlToken::Code;
}

} // namespace db

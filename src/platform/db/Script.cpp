// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Script.h"

#include "Connection.h"
#include "DbError.h"
#include "Query.h"
#include "SqlScanner.h"

#include <QRegularExpression>
#include <optional>

using namespace Qt::StringLiterals;

namespace db {

namespace {
bool isControlStatement(const QString &stmt)
{
    // Matches only at the start of a trimmed statement: SET SQL DIALECT, SET NAMES, SET AUTODDL,
    // SET TERM or COMMIT, any case; other SET statements are kept.
    static const QRegularExpression re(u"^(SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL|TERM)\\b|COMMIT\\b)"_s,
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(stmt).hasMatch();
}
} // namespace

QStringList splitScript(const QString &script)
{
    QStringList out;
    QString term = u";"_s;
    QString current;
    const int n = static_cast<int>(script.size());
    // Matches a whole statement such as "SET TERM ^" (its ";" already stripped), capturing the new
    // terminator "^".
    static const QRegularExpression setTerm(u"^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    // Drops empty pieces, so ";;" or a final terminator adds nothing, and handles SET TERM here
    // rather than passing it on.
    auto flush = [&](const QString &stmt) {
        const QString s = stmt.trimmed();
        if (s.isEmpty())
            return;
        const auto m = setTerm.match(s);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        if (!isControlStatement(s))
            out.append(s);
    };
    for (int i = 0; i < n; ++i) {
        int end = i;
        switch (sqlTokenAt(script, i, &end)) {
        case SqlToken::Quoted:
            // Quoted text is copied whole, so a terminator inside a string never ends the
            // statement.
            current += QStringView(script).mid(i, end - i + 1);
            i = end;
            continue;
        case SqlToken::LineComment:
            // The comment becomes a newline or space so the tokens on either side stay apart.
            current += u'\n';
            i = end;
            continue;
        case SqlToken::BlockComment:
            current += u' ';
            i = end;
            continue;
        case SqlToken::Code:
            break;
        }
        // Only reached for code positions; a terminator such as "^^" is matched in full and
        // skipped in one step.
        if (QStringView(script).mid(i).startsWith(term)) {
            // "SET TERM ^ ;" is itself ended by the terminator in force
            flush(current);
            current.clear();
            i += static_cast<int>(term.size()) - 1;
            continue;
        }
        current += script[i];
    }
    // Keeps a last statement that has no terminator.
    flush(current);
    return out;
}

void runScript(Connection &connection, const QString &script, bool oneTransaction)
{
    const QStringList statements = splitScript(script);
    std::optional<TransactionGuard> guard;
    if (oneTransaction)
        guard.emplace(connection);
    for (const QString &stmt : statements) {
        try {
            Query q(connection);
            // Named parameters are off, so ":NAME" text goes to the engine as written.
            q.prepare(stmt, false);
            q.execute();
            q.close();
        } catch (const DbError &e) {
            // Adds the failing statement's first line to the message, keeping the engine's codes.
            throw DbError(e.text() + u"\n-- "_s + stmt.section(u'\n', 0, 0), e.sqlCode(), e.codes());
        }
    }
    if (guard)
        guard->commit();
}

} // namespace db

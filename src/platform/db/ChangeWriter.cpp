// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "ChangeWriter.h"

#include "DbError.h"
#include "Query.h"

using namespace Qt::StringLiterals;

namespace db {

WriteStatement writeStatementFor(const RowUpdate &u, const Provider &provider)
{
    const std::vector<Field> &fields = *u.fields;
    WriteStatement w;
    w.kind = u.kind;
    // An empty tableName falls back to the origin of the first field that has one.
    w.table = provider.tableName.toUpper();
    if (w.table.isEmpty())
        for (const Field &f : fields)
            if (!f.origin.isEmpty()) {
                w.table = f.origin;
                break;
            }
    const bool keyOnly = provider.updateMode == Provider::UpdateMode::WhereKeyOnly;
    // A field is written or used for locating only when it comes from the target table and is not
    // in notWritten. Columns from joined tables are never part of the statement.
    auto ownColumn = [&](const Field &f) {
        return !f.origin.isEmpty() && f.origin == w.table && !provider.notWritten.contains(f.name);
    };
    auto locates = [&](const Field &f) {
        // WhereKeyOnly locates the row by the key fields alone. Other modes use every field marked
        // inWhere, which by default excludes blobs and memos.
        return keyOnly ? (f.inKey || provider.keyFields.contains(f.name, Qt::CaseInsensitive)) : f.inWhere;
    };

    // The shape: per field whether it is written, then how it locates the row.
    enum Role : char { Skip = '.', Value = 'v', Equal = '=', Null = 'n' };
    const size_t n = fields.size();
    // The shape has 2n+1 bytes: the kind digit, one write role per field, and one locate role per
    // field. With 3 fields, a modified row that changed field 1 and is located by field 0 and a
    // null field 2 has ".v." as its write part and "=.n" as its locate part. Equal shapes always
    // yield the same SQL text, so they can share one prepared statement.
    w.shape = QByteArray(static_cast<qsizetype>(2 * n + 1), Skip);
    w.shape[0] = static_cast<char>('0' + static_cast<int>(u.kind));
    QVariantList located;
    for (size_t i = 0; i < n; ++i) {
        const Field &f = fields[i];
        if (!ownColumn(f))
            continue;
        const auto qi = static_cast<qsizetype>(i);
        const QVariant &nv = u.newValues.value(qi);
        const bool hasNew = nv.isValid() && !nv.isNull();
        // An inserted row writes only its non-null values, so a column left null is omitted from
        // the INSERT. A modified row writes only the columns whose value changed.
        if (f.inUpdate
            && ((u.kind == ChangeKind::Inserted && hasNew)
                || (u.kind == ChangeKind::Modified && u.isChanged(static_cast<int>(i))))) {
            w.shape[1 + qi] = Value;
            w.columns.append(f.column);
            w.params.append(nv);
        }
        // Inserted rows never locate a row, so their locate bytes all stay Skip.
        if (u.kind != ChangeKind::Inserted && locates(f)) {
            const QVariant &ov = u.oldValues.value(qi);
            const bool isNull = !ov.isValid() || ov.isNull();
            w.shape[1 + static_cast<qsizetype>(n) + qi] = isNull ? Null : Equal;
            w.locateColumns.append(f.column);
            w.locateNull.append(isNull);
            // A null old value becomes IS NULL in the SQL and binds nothing.
            if (!isNull)
                located.append(ov);
        }
    }
    // Only a modified row can be empty. An insert or delete goes on even when it has no written
    // columns.
    if (w.isEmpty())
        return w; // nothing of this table changed
    if (u.kind != ChangeKind::Inserted && w.locateColumns.isEmpty())
        throw DbError(u"Não há campos para localizar o registro em %1."_s.arg(w.table));
    // The new values come first and the located old values after them, matching the P numbering in
    // sql().
    w.params += located;
    return w;
}

QString WriteStatement::sql() const
{
    QStringList values, conds;
    // The counter carries on from the values into the conditions. For example, columns A and B
    // with locate K (non-null) and L (null) give "UPDATE T SET A = :P0, B = :P1 WHERE K = :P2 AND
    // L IS NULL".
    int p = 0;
    for (const QString &column : columns) {
        const QString param = u":P%1"_s.arg(p++);
        values.append(kind == ChangeKind::Inserted ? param : column + u" = "_s + param);
    }
    for (qsizetype i = 0; i < locateColumns.size(); ++i)
        conds.append(locateNull[i] ? locateColumns[i] + u" IS NULL"_s : locateColumns[i] + u" = :P%1"_s.arg(p++));
    const QString where = u" WHERE "_s + conds.join(u" AND "_s);
    switch (kind) {
    case ChangeKind::Inserted:
        return u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, columns.join(u", "_s), values.join(u", "_s));
    case ChangeKind::Modified:
        return u"UPDATE %1 SET %2"_s.arg(table, values.join(u", "_s)) + where;
    case ChangeKind::Deleted:
        return u"DELETE FROM %1"_s.arg(table) + where;
    }
    // This is reached only when kind holds a value outside the enum.
    return {};
}

ChangeWriter::ChangeWriter(Connection &connection)
    : m_connection(connection)
{ }

ChangeWriter::~ChangeWriter() = default;

void ChangeWriter::write(const RowUpdate &u, const Provider &provider)
{
    const WriteStatement w = writeStatementFor(u, provider);
    if (w.isEmpty())
        return;
    // The shape bytes are ASCII, so the Latin-1 conversion gives a stable map key. A statement is
    // prepared once per shape and reused afterwards.
    auto &stmt = m_statements[QString::fromLatin1(w.shape)];
    if (!stmt || !stmt->isPrepared()) {
        stmt = std::make_unique<Query>(m_connection);
        stmt->prepare(w.sql());
    }
    // parameters P0, P1, ... in the statement's order: bound by position
    for (qsizetype p = 0; p < w.params.size(); ++p)
        stmt->bind(static_cast<int>(p), w.params[p]);
    stmt->execute();
    // An update or delete that matched no row means the row read earlier no longer has the values
    // it was located by.
    if (u.kind != ChangeKind::Inserted && stmt->rowsAffected() == 0)
        throw DbError(u"O registro foi alterado ou excluído por outro usuário."_s);
}

} // namespace db

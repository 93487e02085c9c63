// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The statement a client dataset's change becomes, without a database.
#include "db/ChangeWriter.h"
#include "db/DbError.h"

#include <QTest>

using namespace db;
using namespace Qt::StringLiterals;

namespace {

/// ID (the key), NOME, VALOR and CODIGO_ANTIGO (column ANTIGO) of T, a
/// computed TOTAL and the joined U.DESCR.
std::vector<Field> fields()
{
    // Each field carries the dataset name, the table it comes from (origin) and that table's
    // column. CODIGO_ANTIGO maps to column ANTIGO, so the expected SQL must use ANTIGO. TOTAL has
    // an empty origin and DESCR comes from U, so neither belongs to T.
    auto field = [](const char *name, const char *origin, const char *column) {
        Field f;
        f.name = QString::fromLatin1(name);
        f.origin = QString::fromLatin1(origin);
        f.column = QString::fromLatin1(column);
        return f;
    };
    std::vector<Field> list{field("ID", "T", "ID"),       field("NOME", "T", "NOME"),
                            field("VALOR", "T", "VALOR"), field("CODIGO_ANTIGO", "T", "ANTIGO"),
                            field("TOTAL", "", "TOTAL"),  field("DESCR", "U", "DESCR")};
    // Only ID is in the key. Each index equals the field's position, so the old and new value
    // lists below line up with the fields by position.
    list[0].inKey = true;
    for (size_t i = 0; i < list.size(); ++i)
        list[i].index = static_cast<int>(i);
    return list;
}

} // namespace

class TestChangeWriter : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the change kind and the old and new values in field order. It also gives
    // whether only the key locates the row, the names never written, and the expected SQL with its
    // parameters in :P order.
    void statements_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariantList>("oldValues");
        QTest::addColumn<QVariantList>("newValues");
        QTest::addColumn<bool>("keyOnly");
        QTest::addColumn<QStringList>("notWritten");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        const int ins = int(ChangeKind::Inserted), mod = int(ChangeKind::Modified), del = int(ChangeKind::Deleted);
        const QVariant null;
        // `none` fills the side a change kind does not use. `read` is the row as read: ID 1, NOME
        // Mesa, VALOR 10.5, ANTIGO null, TOTAL 99, DESCR Sala.
        const QVariantList none{null, null, null, null, null, null};
        const QVariantList read{1, u"Mesa"_s, 10.5, null, 99, u"Sala"_s};

        // VALOR is given as null and is left out of the expected INSERT. TOTAL and DESCR are also
        // left out because they are not T's columns.
        QTest::newRow("insert writes the values given, of its own table only")
            << ins << none << QVariantList{1, u"Mesa"_s, null, u"A1"_s, 99, u"Sala"_s} << false << QStringList()
            << u"INSERT INTO T (ID, NOME, ANTIGO) VALUES (:P0, :P1, :P2)"_s << QVariantList{1, u"Mesa"_s, u"A1"_s};
        // NOME is given a value, but listing it in notWritten keeps it out of both the columns and
        // the parameters.
        QTest::newRow("insert leaves out the columns never written")
            << ins << none << QVariantList{1, u"Mesa"_s, 3.0, null, null, null} << false << QStringList{u"NOME"_s}
            << u"INSERT INTO T (ID, VALOR) VALUES (:P0, :P1)"_s << QVariantList{1, 3.0};
        // Only the changed NOME goes into SET. The WHERE compares every T column with its old
        // value, and null ANTIGO becomes IS NULL with no parameter. The SET values are bound
        // first, then the WHERE values: Cadeira, 1, Mesa, 10.5.
        QTest::newRow("update finds the row by every value read")
            << mod << read << QVariantList{1, u"Cadeira"_s, 10.5, null, 99, u"Sala"_s} << false << QStringList()
            << u"UPDATE T SET NOME = :P0 WHERE ID = :P1 AND NOME = :P2 AND VALOR = :P3 AND ANTIGO IS NULL"_s
            << QVariantList{u"Cadeira"_s, 1, u"Mesa"_s, 10.5};
        QTest::newRow("update by the key only")
            << mod << read << QVariantList{1, u"Mesa"_s, 12.0, u"A1"_s, 99, u"Sala"_s} << true << QStringList()
            << u"UPDATE T SET VALOR = :P0, ANTIGO = :P1 WHERE ID = :P2"_s << QVariantList{12.0, u"A1"_s, 1};
        // A new null is bound as a parameter in SET; IS NULL only appears when locating the row.
        QTest::newRow("update to null") << mod << read << QVariantList{1, u"Mesa"_s, null, null, 99, u"Sala"_s} << true
                                        << QStringList() << u"UPDATE T SET VALOR = :P0 WHERE ID = :P1"_s
                                        << QVariantList{null, 1};
        // Only TOTAL and DESCR changed, and neither is T's, so the statement is empty with no
        // parameters.
        QTest::newRow("a change of other tables' columns writes nothing")
            << mod << read << QVariantList{1, u"Mesa"_s, 10.5, null, 100, u"Cozinha"_s} << false << QStringList()
            << QString() << QVariantList();
        // NOME changed but is in notWritten, so it is missing from both SET and WHERE. The
        // parameters are VALOR 11.0, then ID 1 and old VALOR 10.5.
        QTest::newRow("a column never written is not written nor located")
            << mod << read << QVariantList{1, u"Cadeira"_s, 11.0, null, 99, u"Sala"_s} << false
            << QStringList{u"NOME"_s} << u"UPDATE T SET VALOR = :P0 WHERE ID = :P1 AND VALOR = :P2 AND ANTIGO IS NULL"_s
            << QVariantList{11.0, 1, 10.5};
        QTest::newRow("delete by every value read")
            << del << read << none << false << QStringList()
            << u"DELETE FROM T WHERE ID = :P0 AND NOME = :P1 AND VALOR = :P2 AND ANTIGO IS NULL"_s
            << QVariantList{1, u"Mesa"_s, 10.5};
        QTest::newRow("delete by the key only")
            << del << read << none << true << QStringList() << u"DELETE FROM T WHERE ID = :P0"_s << QVariantList{1};
    }
    // A row is empty exactly when its expected SQL is empty. sql() is compared only otherwise,
    // while params and table are compared for every row.
    void statements()
    {
        QFETCH(int, kind);
        QFETCH(QVariantList, oldValues);
        QFETCH(QVariantList, newValues);
        QFETCH(bool, keyOnly);
        QFETCH(QStringList, notWritten);
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        const std::vector<Field> list = fields();
        RowUpdate u;
        u.kind = ChangeKind(kind);
        // `u` holds a pointer to the local list, so the list must outlive every use of `u` in this
        // method.
        u.fields = &list;
        u.oldValues = oldValues;
        u.newValues = newValues;
        Provider provider;
        provider.updateMode = keyOnly ? Provider::UpdateMode::WhereKeyOnly : Provider::UpdateMode::WhereAll;
        provider.notWritten = QSet<QString>(notWritten.begin(), notWritten.end());
        const WriteStatement w = writeStatementFor(u, provider);
        QCOMPARE(w.isEmpty(), sql.isEmpty());
        if (!sql.isEmpty())
            QCOMPARE(w.sql(), sql);
        QCOMPARE(w.params, params);
        QCOMPARE(w.table, u"T"_s); // the first field's table when the provider names none
    }

    /// Rows of one shape share a statement; any difference in what is written
    /// or how the row is found gives another.
    void shapes()
    {
        // `shape` is compared here as a key for whether two rows can share one statement.
        const std::vector<Field> list = fields();
        const QVariant null;
        auto shapeOf = [&list](ChangeKind kind, const QVariantList &oldValues, const QVariantList &newValues) {
            RowUpdate u;
            u.kind = kind;
            u.fields = &list;
            u.oldValues = oldValues;
            u.newValues = newValues;
            return writeStatementFor(u, Provider()).shape;
        };
        const QVariantList a{1, u"Mesa"_s, 10.5, null, null, null};
        const QVariantList b{2, u"Banco"_s, 7.0, null, null, null};
        // Both changes touch only NOME, and only the values differ, so the shapes must match.
        QCOMPARE(shapeOf(ChangeKind::Modified, a, QVariantList{1, u"X"_s, 10.5, null, null, null}),
                 shapeOf(ChangeKind::Modified, b, QVariantList{2, u"Y"_s, 7.0, null, null, null}));
        // One change writes NOME and the other writes VALOR, so the shapes must differ.
        QVERIFY(shapeOf(ChangeKind::Modified, a, QVariantList{1, u"X"_s, 10.5, null, null, null})
                != shapeOf(ChangeKind::Modified, a, QVariantList{1, u"Mesa"_s, 11.0, null, null, null}));
        // The second row's NOME is null, which is the only difference between these two deletions.
        QVERIFY(shapeOf(ChangeKind::Deleted, a, {})
                != shapeOf(ChangeKind::Deleted, QVariantList{1, null, 10.5, null, null, null}, {}));
        QVERIFY(shapeOf(ChangeKind::Inserted, {}, a)
                != shapeOf(ChangeKind::Modified, a, QVariantList{1, u"X"_s, 10.5, null, null, null}));
    }

    // The provider names table "u" in lower case, yet the expected SQL reads U.
    void rowThatCannotBeFoundIsRefused()
    {
        const std::vector<Field> list = fields();
        RowUpdate u;
        u.kind = ChangeKind::Deleted;
        u.fields = &list;
        u.oldValues = QVariantList{1, u"Mesa"_s, 10.5, QVariant(), QVariant(), QVariant()};
        Provider provider;
        provider.tableName = u"u"_s; // only DESCR is U's, and it does not locate by the key
        provider.updateMode = Provider::UpdateMode::WhereKeyOnly;
        // The key ID belongs to T, so with key-only locating, no column of U can find the row.
        QVERIFY_THROWS_EXCEPTION(DbError, writeStatementFor(u, provider));
        provider.updateMode = Provider::UpdateMode::WhereAll;
        const WriteStatement w = writeStatementFor(u, provider);
        // With WhereAll, U's own DESCR locates the row; its old value is null.
        QCOMPARE(w.sql(), u"DELETE FROM U WHERE DESCR IS NULL"_s);
    }
};

QTEST_GUILESS_MAIN(TestChangeWriter)
#include "tst_changewriter.moc"

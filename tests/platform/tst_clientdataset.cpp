// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The client dataset and its provider against a real database of its own.
#include "ScratchDatabase.h"
#include "db/ClientDataSet.h"
#include "db/DbError.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace db;

// Every test reseeds TIPO through seed(), so no test depends on rows left by another; all of them
// share one scratch database and connection.
class TestClientDataSet : public QObject
{
    Q_OBJECT
    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<Connection> m_c;

    // The condition is appended as raw SQL text; the default 1=1 counts every row.
    int count(const QString &where = u"1=1"_s)
    {
        return m_c->scalar(u"SELECT COUNT(*) FROM TIPO WHERE "_s + where).toInt();
    }
    // seed(0) empties TIPO. Row i gets CODIGO i and DESCRICAO "TIPO i", which is the text later
    // tests expect to read back or find changed.
    void seed(int n)
    {
        m_c->execute(u"DELETE FROM TIPO"_s);
        for (int i = 1; i <= n; ++i)
            m_c->execute(u"INSERT INTO TIPO (CODIGO, DESCRICAO) VALUES (:C, :D)"_s,
                         {{u"C"_s, i}, {u"D"_s, u"TIPO %1"_s.arg(i)}});
    }
    // The provider's tableName makes TIPO the table that applied changes are written to.
    std::unique_ptr<ClientDataSet> types(const QString &sql = u"SELECT * FROM TIPO ORDER BY CODIGO"_s)
    {
        auto ds = std::make_unique<ClientDataSet>(*m_c);
        ds->setCommandText(sql);
        ds->provider().tableName = u"TIPO"_s;
        ds->open();
        return ds;
    }

private slots:
    // The schema is created once for the whole test case; m_c is opened after it exists.
    void initTestCase()
    {
        m_db = std::make_unique<ScratchDatabase>();
        // types and the items that refer to them; units and their sectors
        m_db->run(
            u"CREATE TABLE TIPO (CODIGO INTEGER NOT NULL, DESCRICAO VARCHAR(30), CONSTRAINT PK_TIPO PRIMARY KEY "
            u"(CODIGO));\n"
            "CREATE TABLE ITEM (NATUR VARCHAR(3) NOT NULL, CHAPA VARCHAR(6) NOT NULL, TIP INTEGER, DATAE TIMESTAMP,\n"
            "  VATO1 DOUBLE PRECISION, CONSTRAINT PK_ITEM PRIMARY KEY (NATUR, CHAPA),\n"
            "  CONSTRAINT FK_ITEM_TIPO FOREIGN KEY (TIP) REFERENCES TIPO (CODIGO));\n"
            "CREATE TABLE UNIDADE (CODLO VARCHAR(6) NOT NULL, NOUNI VARCHAR(60), RESPONSA VARCHAR(35),\n"
            "  CONSTRAINT PK_UNIDADE PRIMARY KEY (CODLO));\n"
            "CREATE TABLE SETOR (CODLO VARCHAR(6) NOT NULL, DESDO VARCHAR(3) NOT NULL, NOSET VARCHAR(60),\n"
            "  RESPONSA VARCHAR(35), CONSTRAINT PK_SETOR PRIMARY KEY (CODLO, DESDO),\n"
            "  CONSTRAINT FK_SETOR_UNIDADE FOREIGN KEY (CODLO) REFERENCES UNIDADE (CODLO));\n"_s);
        m_c = m_db->connect();
    }

    // Starting from codes 1–3: insert 10, change 2, delete 3. That leaves codes 1, 2 and 10, hence
    // the count of 3 at the end.
    void insertModifyDeleteInOneTransaction()
    {
        seed(3);
        auto ds = types();
        QCOMPARE(ds->recordCount(), 3);
        ds->append();
        ds->setValue(u"CODIGO"_s, u"10"_s); // typed text becomes the field's type
        // A lower-case field name is accepted. The apostrophe and accents must come back unchanged
        // from the database.
        ds->setValue(u"descricao"_s, u"D'ÁGUA ção"_s);
        ds->post();
        QVERIFY(ds->locate({u"CODIGO"_s}, {2}));
        ds->edit();
        ds->setValue(u"DESCRICAO"_s, u"ALTERADO"_s);
        ds->post();
        QVERIFY(ds->locate({u"CODIGO"_s}, {3}));
        ds->remove();
        QCOMPARE(ds->changeCount(), 3);

        // Here applyUpdates returns 0 with nothing rejected; in the other tests it returns 1 for
        // one rejected row. The change log empties only after the commit.
        TransactionGuard guard(*m_c);
        QCOMPARE(ds->applyUpdates(-1), 0);
        guard.commit();
        QCOMPARE(ds->changeCount(), 0);
        QCOMPARE(m_c->scalar(u"SELECT DESCRICAO FROM TIPO WHERE CODIGO = 10"_s).toString(), u"D'ÁGUA ção"_s);
        QCOMPARE(m_c->scalar(u"SELECT DESCRICAO FROM TIPO WHERE CODIGO = 2"_s).toString(), u"ALTERADO"_s);
        QCOMPARE(count(u"CODIGO = 3"_s), 0);
        QCOMPARE(count(), 3);
    }

    // The other connection changes row 1 after this dataset read "TIPO 1". With WhereAll, the
    // UPDATE's WHERE still asks for "TIPO 1", so it matches no row and is reported as an error.
    void staleRowIsRejectedByWhereAll()
    {
        seed(2);
        auto ds = types();
        // another workstation changes row 1 after we read it
        auto other = m_db->connect();
        other->execute(u"UPDATE TIPO SET DESCRICAO = 'DE OUTRO' WHERE CODIGO = 1"_s);
        QVERIFY(ds->locate({u"CODIGO"_s}, {1}));
        ds->edit();
        ds->setValue(u"DESCRICAO"_s, u"MEU"_s);
        ds->post();
        int errors = 0;
        // Skip leaves the rejected change in the log, which the next applyUpdates retries.
        ds->provider().onError = [&](ClientDataSet &, const RowUpdate &, const DbError &) {
            ++errors;
            return ReconcileAction::Skip;
        };
        QCOMPARE(ds->applyUpdates(-1), 1);
        QCOMPARE(errors, 1);
        QCOMPARE(ds->changeCount(), 1); // still pending
        QCOMPARE(m_c->scalar(u"SELECT DESCRICAO FROM TIPO WHERE CODIGO = 1"_s).toString(), u"DE OUTRO"_s);

        // locating by key only writes over it
        ds->provider().updateMode = Provider::UpdateMode::WhereKeyOnly;
        // With only CODIGO locating the row, the other connection's text no longer matters and is
        // overwritten.
        ds->provider().keyFields = QStringList{u"CODIGO"_s};
        QCOMPARE(ds->applyUpdates(-1), 0);
        QCOMPARE(m_c->scalar(u"SELECT DESCRICAO FROM TIPO WHERE CODIGO = 1"_s).toString(), u"MEU"_s);
    }

    // pendingAfter and rowsAfter are adjusted by secondRowWritten in the checks below.
    void reconcileActions_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("pendingAfter");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<int>("secondRowWritten");
        // For Cancel, changeCount is 1 - 1 = 0 and recordCount is 2 + 1 = 3 (codes 1, 2 and 20).
        // For Skip, changeCount is 2 - 1 = 1. For Abort, changeCount is 2 - 0 = 2 and the insert
        // of 20 is never tried.
        QTest::newRow("cancel: the deletion comes back") << int(ReconcileAction::Cancel) << 1 << 2 << 1;
        QTest::newRow("skip: stays pending") << int(ReconcileAction::Skip) << 2 << 1 << 1;
        QTest::newRow("abort: stops, rest pending") << int(ReconcileAction::Abort) << 2 << 1 << 0;
    }
    void reconcileActions()
    {
        QFETCH(int, action);
        QFETCH(int, pendingAfter);
        QFETCH(int, rowsAfter);
        QFETCH(int, secondRowWritten);
        seed(2);
        // row 1 is used by an item: deleting it breaks a foreign key
        m_c->execute(u"DELETE FROM ITEM"_s);
        // ITEM must be cleared first; this item's TIP 1 makes deleting TIPO 1 violate
        // FK_ITEM_TIPO.
        m_c->execute(u"INSERT INTO ITEM (NATUR, CHAPA, TIP) VALUES ('999', '000001', 1)"_s);
        auto ds = types();
        ds->first();
        ds->remove(); // code 1: rejected
        ds->append();
        ds->setValue(u"CODIGO"_s, 20);
        ds->post(); // a later insert
        QStringList seen;
        ds->provider().onError = [&](ClientDataSet &, const RowUpdate &u, const DbError &e) {
            // The error text is reduced to "FK" when it names an FK_ constraint, so the comparison
            // does not depend on the full message.
            seen.append(u.oldValue(u"CODIGO"_s).toString() + u' ' + (e.text().contains(u"FK_"_s) ? u"FK"_s : e.text()));
            return ReconcileAction(action);
        };
        QCOMPARE(ds->applyUpdates(-1), 1); // no transaction: each write stands by itself
        QCOMPARE(seen, QStringList{u"1 FK"_s});
        QCOMPARE(ds->changeCount(), pendingAfter - (secondRowWritten ? 1 : 0));
        QCOMPARE(ds->recordCount(), rowsAfter + 1);
        QCOMPARE(count(u"CODIGO = 20"_s), secondRowWritten);
        // Row 1 survives in the database in every case, because the deletion was refused.
        QCOMPARE(count(u"CODIGO = 1"_s), 1);
        // Clearing ITEM again lets later seed() calls delete every TIPO row.
        m_c->execute(u"DELETE FROM ITEM"_s);
    }

    // Code 30 is written, then the duplicate code 1 is rejected. The guard is destroyed without
    // commit, so 30 is rolled back too.
    void rejectedRowInTransactionKeepsEveryChange()
    {
        seed(1);
        auto ds = types();
        ds->append();
        ds->setValue(u"CODIGO"_s, 30);
        ds->post();
        ds->append();
        ds->setValue(u"CODIGO"_s, 1); // duplicate key
        ds->post();
        {
            TransactionGuard guard(*m_c);
            QCOMPARE(ds->applyUpdates(-1), 1);
        } // the window rolls back
        QCOMPARE(count(u"CODIGO = 30"_s), 0);
        QCOMPARE(ds->changeCount(), 2); // nothing is lost: both can be written again
        ds->last();
        // last() is the appended duplicate. After it is removed, only the insert of 30 is left to
        // write.
        ds->remove(); // drop the duplicate; the first one goes through now
        TransactionGuard guard(*m_c);
        QCOMPARE(ds->applyUpdates(-1), 0);
        guard.commit();
        QCOMPARE(count(u"CODIGO = 30"_s), 1);
    }

    void changesWaitForTheirTransaction()
    {
        // a save over two datasets: the first writes, the second is rejected,
        // the caller rolls back — the first one's change must not be lost
        seed(1);
        auto first = types();
        first->append();
        first->setValue(u"CODIGO"_s, 40);
        first->post();
        auto second = types();
        second->append();
        second->setValue(u"CODIGO"_s, 1); // duplicate key
        second->post();
        {
            TransactionGuard guard(*m_c);
            QCOMPARE(first->applyUpdates(-1), 0);
            QCOMPARE(second->applyUpdates(-1), 1);
        } // rolled back
        QCOMPARE(count(u"CODIGO = 40"_s), 0);
        QCOMPARE(first->changeCount(), 1);
        // written again and committed: now it leaves the change log
        TransactionGuard guard(*m_c);
        QCOMPARE(first->applyUpdates(-1), 0);
        QCOMPARE(first->changeCount(), 1); // not before the commit
        guard.commit();
        QCOMPARE(first->changeCount(), 0);
        QCOMPARE(count(u"CODIGO = 40"_s), 1);
    }

    // The joined NOUNI belongs to UNIDADE. The named parameters select one sector, and since SETOR
    // is empty the query opens with no rows.
    void providerHooksAndColumnsNeverWritten()
    {
        seed(1);
        m_c->execute(u"DELETE FROM SETOR"_s);
        m_c->execute(u"DELETE FROM UNIDADE"_s);
        m_c->execute(u"INSERT INTO UNIDADE (CODLO, NOUNI) VALUES ('000001', 'SECRETARIA')"_s);
        ClientDataSet ds(*m_c);
        ds.setCommandText(
            u"SELECT SETOR.*, UNIDADE.NOUNI FROM SETOR\r\nLEFT JOIN UNIDADE ON UNIDADE.CODLO=SETOR.CODLO\r\n"
            "WHERE SETOR.CODLO= :Unidade AND SETOR.DESDO =:Codigo"_s);
        ds.setParam(u"Unidade"_s, u"000001"_s);
        ds.setParam(u"Codigo"_s, u"001"_s);
        ds.provider().tableName = u"SETOR"_s;
        ds.provider().notWritten = {u"NOUNI"_s};
        QStringList log;
        // beforeUpdate receives the change before it is written, so the value it sets on an insert
        // reaches both the database and the dataset row.
        ds.provider().beforeUpdate = [](ClientDataSet &, RowUpdate &u) {
            if (u.kind == ChangeKind::Inserted)
                u.setNewValue(u"RESPONSA"_s, u"FILLED"_s);
        };
        ds.provider().afterUpdate = [&](ClientDataSet &, const RowUpdate &u) {
            log.append(u.newValue(u"CODLO"_s).toString() + u'/' + u.newValue(u"RESPONSA"_s).toString());
        };
        ds.open();
        QVERIFY(ds.isEmpty());
        ds.append();
        ds.setValue(u"CODLO"_s, u"000001"_s);
        ds.setValue(u"DESDO"_s, u"001"_s);
        ds.setValue(u"NOSET"_s, u"SETOR"_s);
        ds.setValue(u"NOUNI"_s, u"NOME MUDADO NA TELA"_s); // a joined name: never written
        ds.post();
        QCOMPARE(ds.applyUpdates(-1), 0);
        QCOMPARE(log, QStringList{u"000001/FILLED"_s});
        QCOMPARE(ds.value(u"RESPONSA"_s).toString(), u"FILLED"_s); // what the hook filled shows
        // UNIDADE keeps its name, because NOUNI is in notWritten.
        QCOMPARE(m_c->scalar(u"SELECT NOUNI FROM UNIDADE WHERE CODLO = '000001'"_s).toString(), u"SECRETARIA"_s);
        QCOMPARE(m_c->scalar(u"SELECT RESPONSA FROM SETOR WHERE CODLO = '000001'"_s).toString(), u"FILLED"_s);
    }

    // Dates are day/month/year and money uses a comma decimal, as the good values below show.
    void badValuesAreRefusedAtTheField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("letters in an integer") << u"CODIGO"_s << u"12a"_s;
        QTest::newRow("impossible date") << u"DATAE"_s << u"31/02/2024"_s;
        QTest::newRow("no leap day") << u"DATAE"_s << u"29/02/2023"_s;
        QTest::newRow("letters in money") << u"VATO1"_s << u"12,3x"_s;
    }
    void badValuesAreRefusedAtTheField()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        seed(0);
        // The LEFT JOIN ON 1 = 0 adds ITEM's DATAE and VATO1 columns with their types but never
        // any matching row.
        auto ds = types(u"SELECT T.CODIGO, P.DATAE, P.VATO1 FROM TIPO T LEFT JOIN ITEM P ON 1 = 0"_s);
        ds->append();
        // The refused value raises FieldError naming the field and quoting the text. The field
        // stays null afterwards.
        try {
            ds->setValue(field, text);
            QFAIL("accepted");
        } catch (const FieldError &e) {
            QCOMPARE(e.field(), field);
            QVERIFY(e.text().contains(text));
        }
        QVERIFY(ds->value(field).isNull());
        // good values in the same fields
        ds->setValue(u"CODIGO"_s, u" 7 "_s);
        ds->setValue(u"DATAE"_s, u"29/02/2024"_s);
        // A dot separates thousands and a comma marks decimals: "1.234,56" becomes 1234.56.
        ds->setValue(u"VATO1"_s, u"1.234,56"_s);
        QCOMPARE(ds->value(u"CODIGO"_s).toInt(), 7);
        QCOMPARE(ds->value(u"DATAE"_s).toDateTime().date(), QDate(2024, 2, 29));
        QCOMPARE(ds->value(u"VATO1"_s).toDouble(), 1234.56);
        ds->setValue(u"DATAE"_s, u"  /  /    "_s); // a blank mask clears the date
        QVERIFY(ds->value(u"DATAE"_s).isNull());
    }

    // CODIGO is NOT NULL in TIPO; leaving it empty makes post() throw.
    void requiredFieldsAreCheckedOnPost()
    {
        seed(0);
        auto ds = types();
        ds->append();
        ds->setValue(u"DESCRICAO"_s, u"SEM CODIGO"_s);
        QVERIFY_THROWS_EXCEPTION(FieldError, ds->post());
        QCOMPARE(ds->state(), ClientDataSet::State::Insert); // still editing, nothing recorded
        QCOMPARE(ds->changeCount(), 0);
        ds->cancel();
        QVERIFY(ds->isEmpty());
    }

    // With 10 records per packet, the 25 rows arrive as 10 on open, then 10, then 5. That makes
    // three rowsFetched signals, and fetchMore returns how many rows it got.
    void fetchesLazilyAndCursorsAreIndependent()
    {
        seed(25);
        ClientDataSet ds(*m_c);
        ds.setCommandText(u"SELECT * FROM TIPO ORDER BY CODIGO"_s);
        ds.setPacketRecords(10);
        QSignalSpy fetched(&ds, &ClientDataSet::rowsFetched);
        ds.open();
        QCOMPARE(ds.recordCount(), 10);
        QVERIFY(ds.canFetchMore());
        QCOMPARE(ds.fetchMore(10), 10);
        QCOMPARE(ds.fetchMore(10), 5);
        QVERIFY(!ds.canFetchMore());
        QCOMPARE(fetched.count(), 3);

        // The clone moves on its own; moving ds does not move it.
        auto cursor = ds.cloneCursor();
        cursor.last();
        ds.first();
        QCOMPARE(cursor.value(u"CODIGO"_s).toInt(), 25);
        QCOMPARE(ds.value(u"CODIGO"_s).toInt(), 1);
        ds.next();
        QCOMPARE(cursor.value(u"CODIGO"_s).toInt(), 25);
        QCOMPARE(ds.value(u"CODIGO"_s).toInt(), 2);
        ds.last();
        // next() past the last row sets eof but leaves the current values on code 25.
        ds.next();
        QVERIFY(ds.eof());
        QCOMPARE(ds.value(u"CODIGO"_s).toInt(), 25);
    }

    // cancel() undoes an edit that was not posted. cancelUpdates() undoes one that was posted and
    // drops it from the change log.
    void cancelRestoresTheRow()
    {
        seed(1);
        auto ds = types();
        ds->edit();
        ds->setValue(u"DESCRICAO"_s, u"X"_s);
        ds->cancel();
        QCOMPARE(ds->value(u"DESCRICAO"_s).toString(), u"TIPO 1"_s);
        QCOMPARE(ds->changeCount(), 0);
        ds->edit();
        ds->setValue(u"DESCRICAO"_s, u"Y"_s);
        ds->post();
        ds->cancelUpdates();
        QCOMPARE(ds->value(u"DESCRICAO"_s).toString(), u"TIPO 1"_s);
        QCOMPARE(ds->changeCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestClientDataSet)
#include "tst_clientdataset.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The year database as the program creates it: demo data, the rules that keep
// each asset in step with its movements, the transfer procedure, the start-up
// upgrade, the maintenance lock, the keys, and the admin command that creates it.
#include "CommandRun.h"
#include "AppError.h"
#include "Schema.h"
#include "TestEnv.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/SqlText.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using db::Connection;
using db::Query;

namespace {

// Movements of the fixtures fall in this year, whatever the database's year.
constexpr int kYear = 2026;

/// "dd/mm" of kYear, optionally "dd/mm hh:mm".
QDateTime when(const QString &text)
{
    // The text is split on a space into the "dd/mm" part and an optional "hh:mm" part. For
    // example, "31/03 16:45" gives parts ["31/03", "16:45"] and dm ["31", "03"]. Without an hour
    // the time stays at midnight.
    const QStringList parts = text.split(u' ');
    const QStringList dm = parts[0].split(u'/');
    QTime time(0, 0);
    if (parts.size() > 1)
        time = QTime::fromString(parts[1], u"hh:mm"_s);
    // The day comes first in the text and the month second, so dm[1] is passed as the month and
    // dm[0] as the day, always in kYear. "20/03" becomes 20 March 2026 at 00:00.
    return QDateTime(QDate(kYear, dm[1].toInt(), dm[0].toInt()), time);
}

QString dayMonth(const QVariant &v)
{
    // A null value becomes an empty string, matching the "" that the data rows expect when no date
    // was set. Otherwise only day and month are kept: 2026-03-20 14:00 gives "20/03".
    return v.isNull() ? QString() : v.toDateTime().toString(u"dd/MM"_s);
}

/// The fixture's locations by short name: unit and sub-unit.
QPair<QString, QString> location(const QString &alias)
{
    // The map is built once and shared by every call. A1 is unit 010000, sub-unit 001; A2 is the
    // same unit with sub-unit 002; B1 is 020000/001; O1 is 030000/001, where addAsset registers
    // every asset.
    static const QMap<QString, QPair<QString, QString>> all{{u"A1"_s, {u"010000"_s, u"001"_s}},
                                                            {u"A2"_s, {u"010000"_s, u"002"_s}},
                                                            {u"B1"_s, {u"020000"_s, u"001"_s}},
                                                            {u"O1"_s, {u"030000"_s, u"001"_s}}};
    // An alias not in the map yields a pair of empty strings, not an error.
    return all.value(alias);
}

/// Registers every fixture database starts from: one group, three units with
/// sub-units and responsible people, types, situations, write-off reasons and
/// a supplier.
const char *const kFixtureRegisters = R"(
INSERT INTO CADPATG (NATUR, NOGRU) VALUES ('001', 'Móveis');
INSERT INTO CADPATG (NATUR, NOGRU) VALUES ('009', 'Sem bens');
INSERT INTO CADPATD (CODLO, NOUNI, RESPONSA) VALUES ('010000', 'Unidade A', 'Chefe A');
INSERT INTO CADPATD (CODLO, NOUNI, RESPONSA) VALUES ('020000', 'Unidade B', 'Chefe B');
INSERT INTO CADPATD (CODLO, NOUNI, RESPONSA) VALUES ('030000', 'Unidade de Origem', 'Chefe O');
INSERT INTO CADPATS (CODLO, DESDO, NOSET, RESPONSA) VALUES ('010000', '001', 'Setor A1', 'Ana Lúcia');
INSERT INTO CADPATS (CODLO, DESDO, NOSET, RESPONSA) VALUES ('010000', '002', 'Setor A2', 'Caio Prado');
INSERT INTO CADPATS (CODLO, DESDO, NOSET, RESPONSA) VALUES ('020000', '001', 'Setor B1', 'Bia Souto');
INSERT INTO CADPATS (CODLO, DESDO, NOSET, RESPONSA) VALUES ('030000', '001', 'Setor O1', 'Olga D''Ávila');
INSERT INTO CADTIP (CODIGO, DESCRICAO) VALUES (1, 'Bem Móvel');
INSERT INTO CADTIP (CODIGO, DESCRICAO) VALUES (2, 'Sem bens');
INSERT INTO CADSIT (CODIGO, DESCRICAO) VALUES (1, 'Bom');
INSERT INTO CADSIT (CODIGO, DESCRICAO) VALUES (2, 'Sem bens');
INSERT INTO CADBAI (CODIGO, DESCRICAO) VALUES (2, 'Inservível');
INSERT INTO CADBAI (CODIGO, DESCRICAO) VALUES (3, 'Furto/Roubo');
INSERT INTO DESFOR (CODIF, NOME) VALUES (1, 'Fornecedor Um');
INSERT INTO DESFOR (CODIF, NOME) VALUES (9, 'Sem compras');
)";

/// A new asset of group 001 registered at O1 on 15/01, worth 100.
void addAsset(Connection &c, const QString &chapa)
{
    // The asset is registered at O1 both as its origin (CODLO/DESDO) and as its current place
    // (CODLO_ATUAL/DESDO_ATUAL). VATO1 and VATO3 are both 100, so the stored difference starts at
    // 0. Type 1, situation 1 and supplier 1 point at fixture registers, which foreignKeys counts
    // on when it expects those deletes to be refused.
    c.execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, CODLO, DESDO, CODLO_ATUAL, DESDO_ATUAL, TIP, SITUACAO,"
              " CODIF, DATAE, VATO1, VATO3) VALUES ('001', :CHAPA, :DISCR, '030000', '001', '030000', '001',"
              " 1, 1, 1, :DATAE, 100, 100)"_s,
              {{u"CHAPA"_s, chapa}, {u"DISCR"_s, u"Bem "_s + chapa}, {u"DATAE"_s, when(u"15/01"_s)}});
}

/// Inserts one movement of group 001 and returns the number the database gave it.
double addMovement(Connection &c, const QString &chapa, const QString &tipo, const QDateTime &data,
                   const db::Params &more = {})
{
    // NUMERO is not among the columns: the database assigns it and hands it back through
    // RETURNING.
    QStringList columns{u"NATUR"_s, u"BEM"_s, u"DATA"_s, u"TIPO"_s};
    db::Params params{{u"NATUR"_s, u"001"_s}, {u"BEM"_s, chapa}, {u"DATA"_s, data}, {u"TIPO"_s, tipo}};
    // Each extra pair is appended to both lists in the same order, so every column gets a
    // parameter of the same name.
    for (const auto &p : more) {
        columns << p.first;
        params << p;
    }
    // Placeholders are derived from the column names. Columns NATUR, BEM, DATA, TIPO, CODLO give
    // ":NATUR, :BEM, :DATA, :TIPO, :CODLO".
    QStringList values;
    for (const QString &col : columns)
        values << u':' + col;
    // RETURNING NUMERO lets the caller address this exact movement later, for example in the
    // del/date/move operations of movementTriggers.
    Query q(c,
            u"INSERT INTO MOVBEM ("_s + columns.join(u", "_s) + u") VALUES ("_s + values.join(u", "_s)
                + u") RETURNING NUMERO"_s);
    // Binding by name relies on the placeholders above, which are built from the same names as
    // params.
    q.bindAll(params);
    q.execute();
    // With no returned row the result is 0. movementTriggers treats 0 from an insert as a failure.
    if (!q.next())
        return 0;
    // The number is read as a double and later compared and bound back as a double.
    return q.value(0).toDouble();
}

/// Assets whose present state differs from what their movements imply:
/// location of the latest transfer (or of registration), date and reason of
/// the latest write-off, value and date of the latest revaluation (or the
/// acquisition value), "latest" in the order (DATA, NUMERO); and VATO2 the
/// difference between current and acquisition value, in cents. All assets, or those of
/// group 001 with the given plates.
QStringList inconsistentAssets(Connection &c, const QStringList &chapas = {})
{
    // Builds a LEFT JOIN on the asset's latest movement of one kind. The row joined under the
    // alias is the one for which no movement of that kind exists with a later DATA, or the same
    // DATA and a higher NUMERO. latest("T", "T") joins the newest transfer as T. An asset with no
    // transfer still appears, with T.NUMERO null.
    auto latest = [](const char *alias, const char *tipo) {
        const QString a = QString::fromLatin1(alias);
        return u" LEFT JOIN MOVBEM %1 ON %1.NATUR = P.NATUR AND %1.BEM = P.CHAPA AND %1.TIPO = '%2'"
               " AND NOT EXISTS (SELECT 1 FROM MOVBEM X WHERE X.NATUR = P.NATUR AND X.BEM = P.CHAPA"
               " AND X.TIPO = '%2' AND (X.DATA > %1.DATA OR (X.DATA = %1.DATA AND X.NUMERO > %1.NUMERO)))"_s.arg(
                   a, QString::fromLatin1(tipo));
    };
    // One named placeholder per plate, ":C0", ":C1", …, so plates are bound rather than written
    // into the text.
    QStringList marks;
    for (int i = 0; i < chapas.size(); ++i)
        marks << u":C"_s + QString::number(i);
    // Each condition compares a stored CADPAT column with what the joined movements imply. IS
    // DISTINCT FROM counts two NULLs as equal, so an asset with no write-off passes when DTPAG and
    // BAIXA are both null. Example: VATO1 100 with a latest revaluation of 90.5 needs VATO3 = 90.5
    // and VATO2 = ROUND(90.5 - 100, 2) = -9.5. Without plates, every asset is checked.
    Query q(
        c,
        u"SELECT P.NATUR, P.CHAPA FROM CADPAT P"_s + latest("T", "T") + latest("B", "B") + latest("R", "R")
            + u" WHERE (P.CODLO_ATUAL IS DISTINCT FROM IIF(T.NUMERO IS NULL, P.CODLO, T.CODLO)"
              " OR P.DESDO_ATUAL IS DISTINCT FROM IIF(T.NUMERO IS NULL, P.DESDO, T.DESDO)"
              " OR P.DTPAG IS DISTINCT FROM B.DATA"
              " OR P.BAIXA IS DISTINCT FROM B.BAIXA"
              " OR P.VATO3 IS DISTINCT FROM IIF(R.NUMERO IS NULL, P.VATO1, R.VALOR)"
              " OR P.DTLAN IS DISTINCT FROM R.DATA"
              " OR P.VATO2 IS DISTINCT FROM ROUND(COALESCE(P.VATO3, 0) - COALESCE(P.VATO1, 0), 2))"_s
            + (chapas.isEmpty() ? QString() : u" AND P.NATUR = '001' AND P.CHAPA IN ("_s + marks.join(u", "_s) + u')')
            + u" ORDER BY P.NATUR, P.CHAPA"_s);
    // Binds the plates in the same order their placeholders were made.
    for (int i = 0; i < chapas.size(); ++i)
        q.bind(marks[i], chapas[i]);
    q.execute();
    QStringList wrong;
    while (q.next())
        wrong << q.value(0).toString() + u'/' + q.value(1).toString();
    return wrong;
}

// Counts the rows of the named table and returns them as a 64-bit number for exact comparison.
qlonglong count(Connection &c, const QString &table)
{
    return c.scalar(u"SELECT COUNT(*) FROM "_s + table).toLongLong();
}

// Message the maintenance lock must raise; maintenanceLock only checks that the error text
// contains it.
const QString kLockText = u"Operação não permitida, banco de dados bloqueado!"_s;

/// Runs the admin command; returns exit code (-1 when it did not end normally) and its outputs.
using AdminRun = CommandRun;

// ADMIN_PATH is a macro naming the admin executable; runCommand supplies the exit code and output
// captured in CommandRun.
AdminRun runAdmin(const QStringList &args)
{
    return runCommand(QStringLiteral(ADMIN_PATH), args);
}

/// Text that only the engine writes: a message of it reached the user raw.
bool hasEngineText(const QString &text)
{
    // Markers of raw engine messages. Finding any one of them in the text makes the function
    // return true. Callers first replace the temporary folder's path with "DIR", so a marker that
    // happens to occur in the path does not count.
    static const QStringList marks{u"SQL"_s,  u"isc_"_s,  u"Statement failed"_s, u"I/O error"_s, u"Firebird"_s,
                                   u"RDB$"_s, u"engine"_s};
    for (const QString &m : marks)
        if (text.contains(m))
            return true;
    return false;
}

} // namespace

// Several data-driven slots share a lazily opened fixture database, kept in a member so it lives
// across rows. Writes made by one row are therefore still present in the next. Each fixture uses
// its own year, so the tests never touch each other's data.
class TestSchema : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    // fixture databases shared by the rows of a table (declared after m_env: closed before it goes)
    std::unique_ptr<Connection> m_triggers, m_transfers, m_lock, m_keys;
    // Grows by one for each movementTriggers row, giving each row fresh plates: row 1 uses
    // "000001" and its companion "500001".
    int m_serial = 0;

    /// A year database with the fixture registers and no assets.
    std::unique_ptr<Connection> fixtureYear(int year)
    {
        // Creates the year database before connecting to it, then loads the fixture registers.
        // Callers pass a year that no other test uses (2014 and 2018 to 2025 are each taken once),
        // so their data stay apart.
        m_env->createYear(year);
        auto c = m_env->connect(year);
        db::runScript(*c, QString::fromUtf8(kFixtureRegisters));
        return c;
    }

private slots:
    void initTestCase()
    {
        // The shared demo year holds 300 assets, the count that
        // demoDataIsThereAndAgreesWithItsMovements expects.
        m_env = std::make_unique<TestEnv>(kYear);
        m_env->createYear(kYear, {true, 300});
    }

    // --- the demo year ---------------------------------------------------

    void demoDataIsThereAndAgreesWithItsMovements()
    {
        // Reads the demo year created in initTestCase; nothing here writes to it.
        auto c = m_env->connect(kYear);
        QCOMPARE(count(*c, u"CADPAT"_s), qlonglong(300));
        // Each table the demo must fill is checked, and the failing table is named in the message.
        for (const QString &table : {u"MOVBEM"_s, u"DESFOR"_s, u"CADPATD"_s, u"CADPATS"_s})
            QVERIFY2(count(*c, table) > 0, qPrintable(table));
        // every kind of movement occurs, so the check below covers each rule
        for (const QString &tipo : {u"T"_s, u"B"_s, u"R"_s})
            QVERIFY2(c->scalar(u"SELECT COUNT(*) FROM MOVBEM WHERE TIPO = :T"_s, {{u"T"_s, tipo}}).toInt() > 0,
                     qPrintable(tipo));
        // At least one asset must sit away from where it was registered, so the location rule is
        // exercised by real data.
        QVERIFY(c->scalar(u"SELECT COUNT(*) FROM CADPAT WHERE CODLO_ATUAL <> CODLO OR DESDO_ATUAL <> DESDO"_s).toInt()
                > 0);
        // At least one written-off asset and at least one asset with a non-zero VATO2 must exist,
        // so those rules are exercised as well.
        QVERIFY(c->scalar(u"SELECT COUNT(*) FROM CADPAT WHERE BAIXA IS NOT NULL"_s).toInt() > 0);
        QVERIFY(c->scalar(u"SELECT COUNT(*) FROM CADPAT WHERE VATO2 <> 0"_s).toInt() > 0);
        // With every kind present, an empty list proves all 300 assets agree with their movements.
        const QStringList wrong = inconsistentAssets(*c);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", "_s)));
    }

    void secondCreationOfAYearIsRefused()
    {
        // Both counts are taken before the refused creations, so any overwrite or partial insert
        // would show afterwards.
        const qlonglong assets = count(*m_env->connect(kYear), u"CADPAT"_s);
        const qlonglong movements = count(*m_env->connect(kYear), u"MOVBEM"_s);
        // Both the empty content and a 10-asset demo must be refused for an existing year.
        for (const Schema::YearContent &content : {Schema::YearContent{}, Schema::YearContent{true, 10}}) {
            // AppError is caught first with the message it must carry. Any other std::exception
            // counts as a refusal that does not say why, and fails the test.
            try {
                m_env->createYear(kYear, content);
                QFAIL("an existing year database was overwritten");
            } catch (const AppError &e) {
                QVERIFY2(e.text().contains(u"já existe"_s), qPrintable(e.text()));
            } catch (const std::exception &e) {
                QFAIL(qPrintable(u"refused without saying why: "_s + QString::fromUtf8(e.what())));
            }
        }
        // The existing data survive unchanged, and CADCLI still has its single row: no second
        // entity row was added.
        auto c = m_env->connect(kYear);
        QCOMPARE(count(*c, u"CADPAT"_s), assets);
        QCOMPARE(count(*c, u"MOVBEM"_s), movements);
        QCOMPARE(count(*c, u"CADCLI"_s), qlonglong(1));
    }

    // --- asset state from its movements -------------------------------------

    void movementTriggers_data()
    {
        // Operations on the asset (registered at O1 on 15/01, worth 100):
        //   T dd/mm LOC | B dd/mm REASON | R dd/mm VALUE   insert a movement
        //   del N | date N dd/mm | move N | kind N X | dest N LOC | value N V
        // where N is the position (from 1) of the operation that inserted the
        // movement, and "move" gives the movement to a second asset.
        QTest::addColumn<QStringList>("ops");
        // Expected state: location alias, DTPAG as "dd/mm" or empty, BAIXA reason or null, VATO3,
        // and DTLAN as "dd/mm" or empty.
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("dtpag");
        QTest::addColumn<QVariant>("baixa");
        QTest::addColumn<double>("vato3");
        QTest::addColumn<QString>("dtlan");

        // A null variant stands for "no write-off reason"; a number stands for the reason code the
        // asset must carry.
        const QVariant none;
        // Only shortens QTest::newRow for the long list below.
        auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
        // Without movements the asset keeps its registration: location O1, no write-off, value 100
        // and no revaluation date.
        row("no movement") << QStringList{} << u"O1"_s << u""_s << none << 100.0 << u""_s;
        row("a transfer") << QStringList{u"T 10/03 A1"_s} << u"A1"_s << u""_s << none << 100.0 << u""_s;
        row("a later transfer wins") << QStringList{u"T 10/03 A1"_s, u"T 20/03 B1"_s} << u"B1"_s << u""_s << none
                                     << 100.0 << u""_s;
        // A transfer dated 05/03 is inserted after one dated 10/03. Order is by date, not by
        // insert, so A1 stays current.
        row("an earlier transfer changes nothing")
            << QStringList{u"T 10/03 A1"_s, u"T 05/03 B1"_s} << u"A1"_s << u""_s << none << 100.0 << u""_s;
        // Both transfers fall on 10/03 at midnight, so the higher NUMERO (B1, inserted second)
        // decides.
        row("same day: the higher number wins")
            << QStringList{u"T 10/03 A1"_s, u"T 10/03 B1"_s} << u"B1"_s << u""_s << none << 100.0 << u""_s;
        // The A1 transfer at 15:00 beats B1 at 09:00 on the same day, even though B1 has the
        // higher number: DATA is compared before NUMERO.
        row("same day, later hour wins over number")
            << QStringList{u"T 10/03 15:00 A1"_s, u"T 10/03 09:00 B1"_s} << u"A1"_s << u""_s << none << 100.0 << u""_s;
        // After deleting the 20/03 transfer to B1, the 10/03 transfer to A1 is the latest again.
        row("deleting the latest transfer brings back the one before")
            << QStringList{u"T 10/03 A1"_s, u"T 20/03 B1"_s, u"del 2"_s} << u"A1"_s << u""_s << none << 100.0 << u""_s;
        row("deleting the only transfer brings back registration")
            << QStringList{u"T 10/03 A1"_s, u"del 1"_s} << u"O1"_s << u""_s << none << 100.0 << u""_s;
        row("deleting an earlier transfer keeps the latest")
            << QStringList{u"T 10/03 A1"_s, u"T 20/03 B1"_s, u"del 1"_s} << u"B1"_s << u""_s << none << 100.0 << u""_s;
        // Moving transfer 1 to 25/03 makes it later than the 20/03 transfer to B1, so A1 becomes
        // current again.
        row("moving a transfer's date past the later one")
            << QStringList{u"T 10/03 A1"_s, u"T 20/03 B1"_s, u"date 1 25/03"_s} << u"A1"_s << u""_s << none << 100.0
            << u""_s;
        // Changing the destination of the only transfer moves the asset with it.
        row("changing a transfer's destination")
            << QStringList{u"T 10/03 A1"_s, u"dest 1 A2"_s} << u"A2"_s << u""_s << none << 100.0 << u""_s;
        // Transfer 2 now belongs to the companion asset. This asset falls back to A1, and the
        // companion must show B1, which inconsistentAssets checks for both.
        row("moving the latest transfer to another asset")
            << QStringList{u"T 10/03 A1"_s, u"T 20/03 B1"_s, u"move 2"_s} << u"A1"_s << u""_s << none << 100.0 << u""_s;
        // "B 20/03 2" is a write-off on 20/03 with reason 2, giving DTPAG 20/03 and BAIXA 2 while
        // the location stays at O1.
        row("a write-off") << QStringList{u"B 20/03 2"_s} << u"O1"_s << u"20/03"_s << QVariant(2) << 100.0 << u""_s;
        row("an earlier write-off changes nothing")
            << QStringList{u"B 20/03 2"_s, u"B 15/03 3"_s} << u"O1"_s << u"20/03"_s << QVariant(2) << 100.0 << u""_s;
        row("deleting the write-off clears it")
            << QStringList{u"B 20/03 2"_s, u"del 1"_s} << u"O1"_s << u""_s << none << 100.0 << u""_s;
        // Handing the write-off to the companion clears it here.
        row("moving the write-off to another asset")
            << QStringList{u"B 20/03 2"_s, u"move 1"_s} << u"O1"_s << u""_s << none << 100.0 << u""_s;
        // "R 15/03 90.5" sets VATO3 to 90.5 and DTLAN to 15/03. VATO2 then becomes 90.5 - 100 =
        // -9.5, which the check after the query verifies.
        row("a revaluation") << QStringList{u"R 15/03 90.5"_s} << u"O1"_s << u""_s << none << 90.5 << u"15/03"_s;
        row("an earlier revaluation changes nothing")
            << QStringList{u"R 15/03 90.5"_s, u"R 01/03 120"_s} << u"O1"_s << u""_s << none << 90.5 << u"15/03"_s;
        row("deleting the revaluation restores the acquisition value")
            << QStringList{u"R 15/03 90.5"_s, u"del 1"_s} << u"O1"_s << u""_s << none << 100.0 << u""_s;
        row("changing a revaluation's value")
            << QStringList{u"R 15/03 90.5"_s, u"value 1 130"_s} << u"O1"_s << u""_s << none << 130.0 << u"15/03"_s;
        // Every kind is judged on its own. Transfers 10/03 A1 and 05/03 B1 give A1; revaluations
        // 15/03 90.5 and 01/03 70 give 90.5; the single write-off gives 20/03 with reason 2.
        row("each kind keeps its own latest")
            << QStringList{u"T 10/03 A1"_s, u"R 15/03 90.5"_s, u"B 20/03 2"_s, u"T 05/03 B1"_s, u"R 01/03 70"_s}
            << u"A1"_s << u"20/03"_s << QVariant(2) << 90.5 << u"15/03"_s;
        // Turned into a revaluation, the transfer no longer moves the asset, which returns to O1.
        // It now acts as a revaluation dated 10/03 whose VALOR, set to 100 when the transfer was
        // inserted, becomes the value.
        row("a transfer turned into a revaluation")
            << QStringList{u"T 10/03 A1"_s, u"kind 1 R"_s} << u"O1"_s << u""_s << none << 100.0 << u"10/03"_s;
        // As a write-off, the movement sets DTPAG 15/03 but carries no BAIXA reason. The value
        // falls back to the acquisition value of 100.
        row("a revaluation turned into a write-off")
            << QStringList{u"R 15/03 90.5"_s, u"kind 1 B"_s} << u"O1"_s << u"15/03"_s << none << 100.0 << u""_s;
    }
    // Applies the row's operations to a fresh asset, then checks the stored state of that asset
    // and the consistency of it and its companion.
    void movementTriggers()
    {
        QFETCH(QStringList, ops);
        QFETCH(QString, local);
        QFETCH(QString, dtpag);
        QFETCH(QVariant, baixa);
        QFETCH(double, vato3);
        QFETCH(QString, dtlan);

        // Created on the first row only and kept in m_triggers, so all rows share the 2025
        // database.
        auto &c = m_triggers;
        if (!c)
            c = fixtureYear(2025);
        // Fresh plates per row keep earlier rows' movements from affecting this asset.
        const QString chapa = QString::number(++m_serial).rightJustified(6, u'0');
        // The companion plate is 500000 plus the serial, e.g. "500001", and is the target of
        // "move".
        const QString other = QString::number(500000 + m_serial);
        addAsset(*c, chapa);
        addAsset(*c, other);

        // Non-inserting operations record 0, so position N still names the N-th operation.
        QList<double> numbers; // per operation, the movement it inserted
        for (const QString &op : ops) {
            const QStringList t = op.split(u' ');
            double number = 0;
            // N is 1-based. An N that matches no operation yields 0 from QList::value, a number no
            // movement has.
            auto target = [&] { return numbers.value(t[1].toInt() - 1); };
            // The last token is the location alias, reason or value of an insert, or the argument
            // of most changes.
            const QString &last = t.last();
            // Only the inserting operations (T, B, R) have one-letter names.
            const bool inserts = t[0].size() == 1;
            // The date is every token between the operation and its last argument. "T 10/03 15:00
            // A1" gives "10/03 15:00".
            const QDateTime date = inserts ? when(t.mid(1, t.size() - 2).join(u' ')) : QDateTime();
            if (t[0] == u"T")
                number = addMovement(
                    *c, chapa, u"T"_s, date,
                    {{u"CODLO"_s, location(last).first}, {u"DESDO"_s, location(last).second}, {u"VALOR"_s, 100.0}});
            else if (t[0] == u"B")
                number = addMovement(*c, chapa, u"B"_s, date, {{u"BAIXA"_s, last.toInt()}});
            else if (t[0] == u"R")
                number = addMovement(*c, chapa, u"R"_s, date, {{u"VALOR"_s, last.toDouble()}});
            else if (t[0] == u"del")
                QCOMPARE(c->execute(u"DELETE FROM MOVBEM WHERE NUMERO = :N"_s, {{u"N"_s, target()}}), qint64(1));
            else if (t[0] == u"date")
                c->execute(u"UPDATE MOVBEM SET DATA = :D WHERE NUMERO = :N"_s,
                           {{u"D"_s, when(t[2])}, {u"N"_s, target()}});
            else if (t[0] == u"move")
                c->execute(u"UPDATE MOVBEM SET BEM = :B WHERE NUMERO = :N"_s, {{u"B"_s, other}, {u"N"_s, target()}});
            else if (t[0] == u"kind")
                c->execute(u"UPDATE MOVBEM SET TIPO = :K WHERE NUMERO = :N"_s, {{u"K"_s, t[2]}, {u"N"_s, target()}});
            else if (t[0] == u"dest")
                c->execute(u"UPDATE MOVBEM SET CODLO = :L, DESDO = :S WHERE NUMERO = :N"_s,
                           {{u"L"_s, location(t[2]).first}, {u"S"_s, location(t[2]).second}, {u"N"_s, target()}});
            else if (t[0] == u"value")
                c->execute(u"UPDATE MOVBEM SET VALOR = :V WHERE NUMERO = :N"_s,
                           {{u"V"_s, t[2].toDouble()}, {u"N"_s, target()}});
            else
                QFAIL(qPrintable(u"unknown operation: "_s + op));
            // An insert that returned no number fails here and names the operation.
            if (inserts)
                QVERIFY2(number > 0, qPrintable(op));
            numbers << number;
        }

        // Reads the stored state that the triggers keep from the movements.
        Query q(*c,
                u"SELECT CODLO_ATUAL, DESDO_ATUAL, DTPAG, BAIXA, VATO1, VATO2, VATO3, DTLAN FROM CADPAT"
                " WHERE NATUR = '001' AND CHAPA = :CHAPA"_s);
        q.bind(u"CHAPA"_s, chapa);
        q.execute();
        QVERIFY(q.next());
        // The expected alias is resolved through the same map as the inserts, so unit and sub-unit
        // are compared separately.
        QCOMPARE(q.value(u"CODLO_ATUAL"_s).toString(), location(local).first);
        QCOMPARE(q.value(u"DESDO_ATUAL"_s).toString(), location(local).second);
        QCOMPARE(dayMonth(q.value(u"DTPAG"_s)), dtpag);
        // A null BAIXA must stay null; only a non-null reason is compared as a number.
        QCOMPARE(q.value(u"BAIXA"_s).isNull(), baixa.isNull());
        if (!baixa.isNull())
            QCOMPARE(q.value(u"BAIXA"_s).toInt(), baixa.toInt());
        QCOMPARE(q.value(u"VATO3"_s).toDouble(), vato3);
        QCOMPARE(dayMonth(q.value(u"DTLAN"_s)), dtlan);
        // VATO2 must equal VATO3 minus the acquisition value of 100: 130 gives 30, and 90.5 gives
        // -9.5.
        QCOMPARE(q.value(u"VATO2"_s).toDouble(), vato3 - 100.0);
        // Closes this query before inconsistentAssets runs its own on the same connection.
        q.close();

        // both assets agree with their own movements
        const QStringList wrong = inconsistentAssets(*c, {chapa, other});
        // Checks this row's asset and its companion against the full set of rules.
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", "_s)));
    }

    /// VATO2 is stored in cents; a database made before the rule rounded gets
    /// the rule at start-up, once.
    void vato2IsStoredInCentsAndOlderDatabasesAreUpgraded()
    {
        // The test has a year of its own, because it replaces a trigger in it.
        auto c = fixtureYear(2018);
        addAsset(*c, u"000001"_s);
        // Sets both values, then reads the VATO2 the database computed from them.
        auto vato2After = [&c](double vato3, double vato1) {
            c->execute(u"UPDATE CADPAT SET VATO3 = :V3, VATO1 = :V1 WHERE CHAPA = '000001'"_s,
                       {{u"V3"_s, vato3}, {u"V1"_s, vato1}});
            return c->scalar(u"SELECT VATO2 FROM CADPAT WHERE CHAPA = '000001'"_s).toDouble();
        };
        // In binary doubles, 1234.56 - 1000 is not exactly 234.56, and 0.3 - 0.1 is not exactly
        // 0.2. Exact equality here shows the stored value is rounded to cents.
        QCOMPARE(vato2After(1234.56, 1000), 234.56);
        QCOMPARE(vato2After(0.3, 0.1), 0.2);
        QCOMPARE(vato2After(1000, 1234.56), -234.56);
        const QString trigger = u"TR_CADPAT_VATO2"_s;
        // This trigger is among those the start-up upgrade knows. On a current database, upgrading
        // it reports nothing done.
        QVERIFY(Schema::upgradedYearTriggers().contains(trigger));
        QVERIFY(!Schema::upgradeYearTrigger(*c, trigger));

        // the rule as older versions wrote it stores the binary difference
        c->execute(u"CREATE OR ALTER TRIGGER TR_CADPAT_VATO2 FOR CADPAT ACTIVE BEFORE INSERT OR UPDATE POSITION 10"
                   " AS BEGIN NEW.VATO2 = COALESCE(NEW.VATO3, 0) - COALESCE(NEW.VATO1, 0); END"_s);
        // The unrounded rule stores a value off by a binary fraction, so exact comparison fails.
        QVERIFY(vato2After(1234.56, 1000) != 234.56);
        // The first upgrade reports a change and the second reports none, so it runs only once.
        QVERIFY(Schema::upgradeYearTrigger(*c, trigger));
        QVERIFY(!Schema::upgradeYearTrigger(*c, trigger));
        QCOMPARE(vato2After(1234.56, 1000), 234.56);
    }

    /// The plate lock row exists in a new database; one made before the lock
    /// gets its table and row at start-up, once.
    void olderDatabasesGetThePlateLock()
    {
        // A new year must already hold the 'CHAPA' lock row, and the upgrade then has nothing to
        // do.
        m_env->createYear(2014);
        auto c = m_env->connect(2014);
        QCOMPARE(c->scalar(u"SELECT COUNT(*) FROM PATR_TRAVA WHERE NOME = 'CHAPA'"_s).toInt(), 1);
        QVERIFY(!Schema::upgradeLockRows(*c));
        // With the table present but empty, the upgrade restores only the row.
        c->execute(u"DELETE FROM PATR_TRAVA"_s);
        QVERIFY(Schema::upgradeLockRows(*c)); // the row alone
        // The first connection is released before another connection drops the table, and a new
        // one is opened afterwards.
        c.reset();
        m_env->connect(2014)->execute(u"DROP TABLE PATR_TRAVA"_s); // as in a database made before the lock
        c = m_env->connect(2014);
        // No row in the catalogue query means the table is gone.
        QVERIFY(!c->scalar(u"SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PATR_TRAVA'"_s).isValid());
        // With the table gone the upgrade creates both table and row; run again, it reports
        // nothing to do.
        QVERIFY(Schema::upgradeLockRows(*c)); // table and row
        QVERIFY(!Schema::upgradeLockRows(*c));
        QCOMPARE(c->scalar(u"SELECT COUNT(*) FROM PATR_TRAVA WHERE NOME = 'CHAPA'"_s).toInt(), 1);
    }

    // VATO2 is recomputed on every write, whatever value the statement itself sets.
    void vato2FollowsEveryWriteOfTheAsset()
    {
        auto c = fixtureYear(2024);
        addAsset(*c, u"000001"_s);
        // The 999 written directly is replaced by 100 - 40 = 60.
        c->execute(u"UPDATE CADPAT SET VATO1 = 40, VATO2 = 999 WHERE CHAPA = '000001'"_s);
        QCOMPARE(c->scalar(u"SELECT VATO2 FROM CADPAT WHERE CHAPA = '000001'"_s).toDouble(), 60.0);
        // A null VATO3 counts as 0, giving 0 - 40 = -40.
        c->execute(u"UPDATE CADPAT SET VATO3 = NULL WHERE CHAPA = '000001'"_s);
        QCOMPARE(c->scalar(u"SELECT VATO2 FROM CADPAT WHERE CHAPA = '000001'"_s).toDouble(), -40.0);
    }

    // --- the transfer procedure ----------------------------------------------

    void transfersIntoASector_data()
    {
        // Period start and end are "dd.mm.yyyy" text passed to the procedure. Unit and sector are
        // the destination; condition is extra SQL appended before the ordering.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("sector");
        QTest::addColumn<QString>("condition");
        // per row: asset, date, previous unit/sector, date of the previous location
        QTest::addColumn<QStringList>("rows");

        // Asset 1's 25/03 transfer came from B1, entered on 20/03. Asset 3 came from B1 on 28/02.
        // Asset 1's first transfer came from its registration at O1 on 15/01. Asset 4's write-off
        // naming A1 is absent because it is not a transfer. Rows sort by previous place, then by
        // date.
        QTest::newRow("March into A1") << u"01.03.2026"_s << u"31.03.2026"_s << u"010000"_s << u"001"_s << QString()
                                       << QStringList{u"000001 25/03 020000/001 20/03"_s,
                                                      u"000003 31/03 020000/001 28/02"_s,
                                                      u"000001 10/03 030000/001 15/01"_s};
        // Asset 5's transfer to A2 on 12/03 was entered second but is dated first, so its previous
        // place is the registration at O1 on 15/01.
        QTest::newRow("March into A2") << u"01.03.2026"_s << u"31.03.2026"_s << u"010000"_s << u"002"_s << QString()
                                       << QStringList{u"000002 15/03 020000/001 01/03"_s,
                                                      u"000005 12/03 030000/001 15/01"_s};
        // asset 5's transfers were entered out of date order: the previous one is by date
        QTest::newRow("March into B1") << u"01.03.2026"_s << u"31.03.2026"_s << u"020000"_s << u"001"_s << QString()
                                       << QStringList{u"000001 20/03 010000/001 10/03"_s,
                                                      u"000005 22/03 010000/002 12/03"_s,
                                                      u"000002 01/03 030000/001 15/01"_s};
        // A one-day period includes a transfer dated at midnight on that day.
        QTest::newRow("one day") << u"10.03.2026"_s << u"10.03.2026"_s << u"010000"_s << u"001"_s << QString()
                                 << QStringList{u"000001 10/03 030000/001 15/01"_s};
        // Asset 3's transfer at 16:45 on 31/03 is included, so the end date covers its whole day.
        QTest::newRow("last day, transfer with an hour")
            << u"31.03.2026"_s << u"31.03.2026"_s << u"010000"_s << u"001"_s << QString()
            << QStringList{u"000003 31/03 020000/001 28/02"_s};
        // Asset 2 moved into A1 on 05/04, coming from A2, where it arrived on 15/03.
        QTest::newRow("April into A1") << u"01.04.2026"_s << u"30.04.2026"_s << u"010000"_s << u"001"_s << QString()
                                       << QStringList{u"000002 05/04 010000/002 15/03"_s};
        // The condition keeps only the transfers into A1 that came from B1.
        QTest::newRow("March into A1 from B1")
            << u"01.03.2026"_s << u"31.03.2026"_s << u"010000"_s << u"001"_s
            << u"WHERE CODLO_ANT = '020000' AND DESDO_ANT = '001' "_s
            << QStringList{u"000001 25/03 020000/001 20/03"_s, u"000003 31/03 020000/001 28/02"_s};
        // No transfer goes into O1, so the list is empty.
        QTest::newRow("a sector nobody was sent to")
            << u"01.01.2026"_s << u"31.12.2026"_s << u"030000"_s << u"001"_s << QString() << QStringList{};
        // An apostrophe in the unit must be quoted and return no rows rather than an error.
        QTest::newRow("an apostrophe in the unit")
            << u"01.01.2026"_s << u"31.12.2026"_s << u"0'1"_s << u"001"_s << QString() << QStringList{};
    }
    void transfersIntoASector()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, unit);
        QFETCH(QString, sector);
        QFETCH(QString, condition);
        QFETCH(QStringList, rows);

        // Uses the shared transfer fixture, created on first use.
        Connection &c = transferFixture();
        // The row's condition goes between the procedure call and ORDER BY, which is why
        // transferStatement ends with a space.
        Query q(c, transferStatement(start, end, unit, sector) + condition + u" ORDER BY CODLO_ANT, DESDO_ANT, DATA"_s);
        q.execute();
        QStringList got;
        while (q.next()) {
            // Every row returned is a transfer into exactly the requested unit and sector.
            QCOMPARE(q.value(u"TIPO"_s).toString(), u"T"_s);
            QCOMPARE(q.value(u"CODLO"_s).toString(), unit);
            QCOMPARE(q.value(u"DESDO"_s).toString(), sector);
            // Each row is rendered as "asset dd/mm unit/sector dd/mm", the same form the data rows
            // use.
            got << u"%1 %2 %3/%4 %5"_s.arg(q.value(u"BEM"_s).toString(), dayMonth(q.value(u"DATA"_s)),
                                           q.value(u"CODLO_ANT"_s).toString(), q.value(u"DESDO_ANT"_s).toString(),
                                           dayMonth(q.value(u"DATA_ANT"_s)));
        }
        QCOMPARE(got, rows);
    }

    void transferRowCarriesBothLocations()
    {
        // Reads every column of the March rows into A1, so the joined names can be checked one by
        // one.
        Connection &c = transferFixture();
        Query q(c,
                transferStatement(u"01.03.2026"_s, u"31.03.2026"_s, u"010000"_s, u"001"_s)
                    + u" ORDER BY CODLO_ANT, DESDO_ANT, DATA"_s);
        q.execute();
        QMap<QString, QVariantMap> byDate;
        while (q.next()) {
            QVariantMap row;
            for (int i = 0; i < q.columnCount(); ++i)
                row.insert(q.column(i).name, q.value(i));
            // Keyed by plate plus day, e.g. "00000125/03", since asset 1 enters A1 twice in March.
            byDate.insert(q.value(u"BEM"_s).toString() + dayMonth(q.value(u"DATA"_s)), row);
        }
        QVERIFY(byDate.contains(u"00000125/03"_s) && byDate.contains(u"00000110/03"_s));

        const QVariantMap second = byDate.value(u"00000125/03"_s);
        QCOMPARE(second.value(u"NATUR"_s).toString(), u"001"_s);
        QCOMPARE(second.value(u"DISCR"_s).toString(), u"Bem 000001"_s);
        // The 25/03 transfer of asset 1 is the sixth movement that transferFixture inserts, so it
        // carries "MEMO 6".
        QCOMPARE(second.value(u"DOCUMENTO"_s).toString(), u"MEMO 6"_s);
        // Names and responsible person of the destination come from the A1 registers.
        QCOMPARE(second.value(u"NOUNI"_s).toString(), u"Unidade A"_s);
        QCOMPARE(second.value(u"NOSET"_s).toString(), u"Setor A1"_s);
        QCOMPARE(second.value(u"RESPONSA"_s).toString(), u"Ana Lúcia"_s);
        // The previous place is B1, from the 20/03 transfer, with its own registers.
        QCOMPARE(second.value(u"NOUNI_ANT"_s).toString(), u"Unidade B"_s);
        QCOMPARE(second.value(u"NOSET_ANT"_s).toString(), u"Setor B1"_s);
        QCOMPARE(second.value(u"RESPONSA_ANT"_s).toString(), u"Bia Souto"_s);
        QVERIFY(second.value(u"NUMERO"_s).toDouble() > 0);

        // the first transfer of an asset comes from where it was registered
        const QVariantMap first = byDate.value(u"00000110/03"_s);
        // The first transfer's previous place is the registration at O1. DATA_ANT is the
        // registration date 15/01 at midnight.
        QCOMPARE(first.value(u"NOUNI_ANT"_s).toString(), u"Unidade de Origem"_s);
        QCOMPARE(first.value(u"NOSET_ANT"_s).toString(), u"Setor O1"_s);
        QCOMPARE(first.value(u"RESPONSA_ANT"_s).toString(), u"Olga D'Ávila"_s);
        QCOMPARE(first.value(u"DATA_ANT"_s).toDateTime(), when(u"15/01"_s));
        // The 10/03 transfer was inserted before the 25/03 one and has the lower NUMERO.
        QVERIFY(first.value(u"NUMERO"_s).toDouble() < second.value(u"NUMERO"_s).toDouble());
    }

    void transferProcedureRejectsAnImpossibleDate_data()
    {
        QTest::addColumn<QString>("start");
        // An impossible day, plain words and day 32 must all fail.
        QTest::newRow("31 February") << u"31.02.2026"_s;
        QTest::newRow("words") << u"ontem"_s;
        QTest::newRow("day 32") << u"32.03.2026"_s;
    }
    void transferProcedureRejectsAnImpossibleDate()
    {
        QFETCH(QString, start);
        Connection &c = transferFixture();
        Query q(c, transferStatement(start, u"31.03.2026"_s, u"010000"_s, u"001"_s));
        // The error may surface when the statement runs or while rows are fetched, so both are
        // inside the check.
        QVERIFY_THROWS_EXCEPTION(db::DbError, {
            q.execute();
            while (q.next()) { }
        });
    }

    // --- start-up upgrade -------------------------------------------------------

    void upgradeAddsIncorpaOnce()
    {
        // A separate database file, so the year's own database is not touched.
        db::ConnectParams p = m_env->params(kYear);
        p.database = m_env->folder() + u"SEM_INCORPA.FDB"_s;
        Connection::createDatabase(p);
        Connection c(u"Antigo"_s);
        c.params() = p;
        c.open();
        // Only the table script is run, giving a MOVBEM without INCORPA, as in an older database.
        db::runScript(c, Schema::script(u"year_tables.sql"_s));

        // Each column is described as "NAME@POSITION@DOMAIN", so any change of name, order or type
        // shows in the comparison.
        auto movbemColumns = [&c] {
            Query q(c,
                    u"SELECT TRIM(RDB$FIELD_NAME), RDB$FIELD_POSITION, RDB$FIELD_SOURCE FROM RDB$RELATION_FIELDS"
                    " WHERE RDB$RELATION_NAME = 'MOVBEM' ORDER BY RDB$FIELD_POSITION"_s);
            q.execute();
            QStringList columns;
            while (q.next())
                columns << q.value(0).toString() + u'@' + q.value(1).toString() + u'@'
                        + q.value(2).toString().trimmed();
            return columns;
        };
        const QStringList before = movbemColumns();
        // Guards against an empty catalogue read, which would make the next check pass trivially.
        QVERIFY(before.size() > 5);
        QVERIFY(!before.join(u' ').contains(u"INCORPA"_s));

        // The first upgrade adds exactly one column, placed last.
        QVERIFY(Schema::upgradeMovementIncorpa(c));
        const QStringList after = movbemColumns();
        QCOMPARE(after.size(), before.size() + 1);
        QVERIFY(after.last().startsWith(u"INCORPA@"_s));
        // the new column takes the kind of write-off, one character
        c.execute(u"INSERT INTO MOVBEM (NUMERO, TIPO, INCORPA) VALUES (1, 'B', 'V')"_s);
        QVERIFY_THROWS_EXCEPTION(db::DbError, c.execute(u"INSERT INTO MOVBEM (NUMERO, INCORPA) VALUES (2, 'VD')"_s));

        // A second upgrade changes nothing and keeps the stored value.
        QVERIFY(!Schema::upgradeMovementIncorpa(c));
        QCOMPARE(movbemColumns(), after);
        QCOMPARE(c.scalar(u"SELECT INCORPA FROM MOVBEM WHERE NUMERO = 1"_s).toString(), u"V"_s);
    }

    // --- maintenance lock -------------------------------------------------------

    void maintenanceLock_data()
    {
        // The write to try while locked, and a probe whose result that write changes.
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("probe"); // a value the write changes

        QTest::newRow("insert CADTIP") << u"INSERT INTO CADTIP (CODIGO, DESCRICAO) VALUES (90, 'Novo')"_s
                                       << u"SELECT COUNT(*) FROM CADTIP"_s;
        QTest::newRow("update CADPAT") << u"UPDATE CADPAT SET DISCR = 'Alterado' WHERE CHAPA = '000001'"_s
                                       << u"SELECT DISCR FROM CADPAT WHERE CHAPA = '000001'"_s;
        QTest::newRow("delete CADPAT") << u"DELETE FROM CADPAT WHERE CHAPA = '000002'"_s
                                       << u"SELECT COUNT(*) FROM CADPAT"_s;
        QTest::newRow("delete MOVBEM") << u"DELETE FROM MOVBEM WHERE DOCUMENTO = 'APAGAR'"_s
                                       << u"SELECT COUNT(*) FROM MOVBEM"_s;
        // A new transfer would move asset 1 through the triggers, so the probe reads its current
        // unit.
        QTest::newRow("insert MOVBEM") << u"INSERT INTO MOVBEM (NATUR, BEM, DATA, TIPO, CODLO, DESDO)"
                                          " VALUES ('001', '000001', '2026-05-02', 'T', '020000', '001')"_s
                                       << u"SELECT CODLO_ATUAL FROM CADPAT WHERE CHAPA = '000001'"_s;
        QTest::newRow("insert HISPATCHAPA")
            << u"INSERT INTO HISPATCHAPA (ID, NATURATU, CHAPAATU, USUARIO) VALUES (7, '001', '000001', 'patr01')"_s
            << u"SELECT COUNT(*) FROM HISPATCHAPA"_s;
        QTest::newRow("update CADPATG") << u"UPDATE CADPATG SET NOGRU = 'Outro' WHERE NATUR = '001'"_s
                                        << u"SELECT NOGRU FROM CADPATG WHERE NATUR = '001'"_s;
        QTest::newRow("insert CADPATD") << u"INSERT INTO CADPATD (CODLO, NOUNI) VALUES ('090000', 'Nova')"_s
                                        << u"SELECT COUNT(*) FROM CADPATD"_s;
        QTest::newRow("update CADPATS")
            << u"UPDATE CADPATS SET RESPONSA = 'Outra' WHERE CODLO = '010000' AND DESDO = '001'"_s
            << u"SELECT RESPONSA FROM CADPATS WHERE CODLO = '010000' AND DESDO = '001'"_s;
        QTest::newRow("delete CADSIT") << u"DELETE FROM CADSIT WHERE CODIGO = 2"_s << u"SELECT COUNT(*) FROM CADSIT"_s;
        QTest::newRow("update CADBAI") << u"UPDATE CADBAI SET DESCRICAO = 'Outra' WHERE CODIGO = 3"_s
                                       << u"SELECT DESCRICAO FROM CADBAI WHERE CODIGO = 3"_s;
        QTest::newRow("delete DESFOR") << u"DELETE FROM DESFOR WHERE CODIF = 9"_s << u"SELECT COUNT(*) FROM DESFOR"_s;
        QTest::newRow("insert CONPLA")
            << u"INSERT INTO CONPLA (BALCO, TITCO, TIP, D_C) VALUES ('331999', 'Nova', '3', 'D')"_s
            << u"SELECT COUNT(*) FROM CONPLA"_s;
        // Targets the requisition item created by the one-time setup in maintenanceLock.
        QTest::newRow("update ICADREQ") << u"UPDATE ICADREQ SET IMPORTOU = 'S' WHERE REQUI = '00000001'"_s
                                        << u"SELECT COALESCE(IMPORTOU, '-') FROM ICADREQ WHERE REQUI = '00000001'"_s;
    }
    // The database is shared across rows, and each row's write stays once the lock is lifted.
    // Every row's statement must still hit one row after earlier rows have run.
    void maintenanceLock()
    {
        QFETCH(QString, write);
        QFETCH(QString, probe);

        auto &c = m_lock;
        if (!c) {
            // The first row builds the 2023 database that every later row reuses.
            c = fixtureYear(2023);
            addAsset(*c, u"000001"_s);
            addAsset(*c, u"000002"_s);
            // The 'APAGAR' document marks the movement that the "delete MOVBEM" row removes.
            addMovement(*c, u"000001"_s, u"T"_s, when(u"10/03"_s),
                        {{u"CODLO"_s, u"010000"_s}, {u"DESDO"_s, u"001"_s}, {u"DOCUMENTO"_s, u"APAGAR"_s}});
            // A requisition and its item give the ICADREQ row something to update.
            c->execute(u"INSERT INTO REQUI (REQUI, DATAE) VALUES ('00000001', '2026-02-01')"_s);
            c->execute(u"INSERT INTO ICADREQ (REQUI, ITEM, CADPRO, QUAN1, VATO1) VALUES ('00000001', 1, '1', 2, 50)"_s);
        }
        const QVariant before = c->scalar(probe);

        // Sets the lock on the single CADCLI row.
        QCOMPARE(c->execute(u"UPDATE CADCLI SET BLOQBANCO = 'S', BLOQNOME = 'patr01'"_s), qint64(1));
        try {
            c->execute(write);
            QFAIL("a write passed the maintenance lock");
        } catch (const db::DbError &e) {
            QVERIFY2(e.text().contains(kLockText), qPrintable(e.text()));
        }
        // The refused write left the probe unchanged.
        QCOMPARE(c->scalar(probe), before);
        // the entity's row stays writable while locked: that is how the lock is lifted
        QCOMPARE(c->execute(u"UPDATE CADCLI SET BLOQMSG = 'Manutenção' WHERE BLOQBANCO = 'S'"_s), qint64(1));
        QCOMPARE(c->execute(u"UPDATE CADCLI SET BLOQBANCO = 'N'"_s), qint64(1));

        // Once unlocked, the same write affects exactly one row and changes the probe.
        QCOMPARE(c->execute(write), qint64(1));
        QVERIFY2(c->scalar(probe) != before, qPrintable(c->scalar(probe).toString()));
    }

    // The lock is set by a second connection while the first has an open transaction.
    void lockIsHeldInsideATransaction()
    {
        // a write already in an open transaction is refused once the lock is set
        auto c = fixtureYear(2022);
        auto admin = m_env->connect(2022);
        c->startTransaction();
        // Inserted before the lock, this row belongs to the same transaction as the refused one.
        c->execute(u"INSERT INTO CADTIP (CODIGO, DESCRICAO) VALUES (50, 'Antes')"_s);
        admin->execute(u"UPDATE CADCLI SET BLOQBANCO = 'S'"_s);
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 c->execute(u"INSERT INTO CADTIP (CODIGO, DESCRICAO) VALUES (51, 'Depois')"_s));
        // Rollback removes type 50. Only the fixture's two types, 1 and 2, remain, and the lock is
        // lifted so later counting works.
        c->rollback();
        admin->execute(u"UPDATE CADCLI SET BLOQBANCO = 'N'"_s);
        QCOMPARE(count(*c, u"CADTIP"_s), qlonglong(2));
    }

    // --- keys ---------------------------------------------------------------

    void foreignKeys_data()
    {
        // The statement to run, the table whose row count is checked, and the constraint name the
        // error must contain.
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("constraint"); // empty: the statement passes

        QTest::newRow("type used by an asset")
            << u"DELETE FROM CADTIP WHERE CODIGO = 1"_s << u"CADTIP"_s << u"FK_CADPAT_CADTIP"_s;
        QTest::newRow("situation used by an asset")
            << u"DELETE FROM CADSIT WHERE CODIGO = 1"_s << u"CADSIT"_s << u"FK_CADPAT_CADSIT"_s;
        QTest::newRow("supplier of an asset")
            << u"DELETE FROM DESFOR WHERE CODIF = 1"_s << u"DESFOR"_s << u"FK_CADPAT_DESFOR"_s;
        QTest::newRow("group with assets")
            << u"DELETE FROM CADPATG WHERE NATUR = '001'"_s << u"CADPATG"_s << u"FK_CADPAT_CADPATG"_s;
        QTest::newRow("unit with sub-units")
            << u"DELETE FROM CADPATD WHERE CODLO = '020000'"_s << u"CADPATD"_s << u"FK_CADPATS_CADPATD"_s;
        // Only the "FK_" prefix is required here.
        QTest::newRow("sub-unit where an asset is")
            << u"DELETE FROM CADPATS WHERE CODLO = '010000' AND DESDO = '001'"_s << u"CADPATS"_s << u"FK_"_s;
        QTest::newRow("asset with movements")
            << u"DELETE FROM CADPAT WHERE CHAPA = '000001'"_s << u"CADPAT"_s << u"FK_MOVBEM_CADPAT"_s;
        QTest::newRow("write-off reason in use") << u"DELETE FROM CADBAI WHERE CODIGO = 2"_s << u"CADBAI"_s << u"FK_"_s;
        // Plate 999999 was never registered.
        QTest::newRow("movement of an unknown asset")
            << u"INSERT INTO MOVBEM (NUMERO, NATUR, BEM, DATA, TIPO) VALUES (900, '001', '999999', '2026-04-01', 'R')"_s
            << u"MOVBEM"_s << u"FK_MOVBEM_CADPAT"_s;
        // Successful rows delete for good, so they target registers no asset uses: type 2 and
        // supplier 9.
        QTest::newRow("unused type") << u"DELETE FROM CADTIP WHERE CODIGO = 2"_s << u"CADTIP"_s << QString();
        QTest::newRow("unused supplier") << u"DELETE FROM DESFOR WHERE CODIF = 9"_s << u"DESFOR"_s << QString();
    }
    // Each refused statement must name its key and leave the table's row count unchanged.
    void foreignKeys()
    {
        QFETCH(QString, statement);
        QFETCH(QString, table);
        QFETCH(QString, constraint);

        // The 2021 database is built once and shared by all rows.
        auto &c = m_keys;
        if (!c) {
            c = fixtureYear(2021);
            // The asset uses type 1, situation 1 and supplier 1; the transfer uses A1 and the
            // write-off uses reason 2, so those rows are referenced.
            addAsset(*c, u"000001"_s);
            addMovement(*c, u"000001"_s, u"T"_s, when(u"10/03"_s), {{u"CODLO"_s, u"010000"_s}, {u"DESDO"_s, u"001"_s}});
            addMovement(*c, u"000001"_s, u"B"_s, when(u"20/03"_s), {{u"BAIXA"_s, 2}});
        }
        const qlonglong rows = count(*c, table);
        // With no constraint expected, the statement must pass and remove exactly one row.
        if (constraint.isEmpty()) {
            QCOMPARE(c->execute(statement), qint64(1));
            QCOMPARE(count(*c, table), rows - 1);
            return;
        }
        try {
            c->execute(statement);
            QFAIL("the key let the statement through");
        } catch (const db::DbError &e) {
            QVERIFY2(e.text().contains(constraint), qPrintable(e.text()));
        }
        QCOMPARE(count(*c, table), rows);
    }

    // A movement refers to its asset by group and plate, so the key refuses changing either while
    // movements exist.
    void plateChangeRefusedWhileMovementsExist()
    {
        // an asset's movements name it by group and plate: the key refuses a change of either
        auto c = fixtureYear(2019);
        addAsset(*c, u"000001"_s);
        addAsset(*c, u"000003"_s);
        addMovement(*c, u"000001"_s, u"T"_s, when(u"10/03"_s), {{u"CODLO"_s, u"010000"_s}, {u"DESDO"_s, u"001"_s}});
        try {
            // Changing both group and plate must fail.
            c->execute(u"UPDATE CADPAT SET NATUR = '009', CHAPA = '000777' WHERE NATUR = '001' AND CHAPA = '000001'"_s);
            QFAIL("plate changed under its movements");
        } catch (const db::DbError &e) {
            QVERIFY2(e.text().contains(u"FK_MOVBEM_CADPAT"_s), qPrintable(e.text()));
        }
        // The movement and the old plate are intact, and no asset carries the new plate.
        QCOMPARE(c->scalar(u"SELECT COUNT(*) FROM MOVBEM WHERE NATUR = '001' AND BEM = '000001'"_s).toInt(), 1);
        QCOMPARE(c->scalar(u"SELECT COUNT(*) FROM CADPAT WHERE CHAPA = '000777'"_s).toInt(), 0);
        // without movements the plate may change
        QCOMPARE(c->execute(u"UPDATE CADPAT SET CHAPA = '000778' WHERE NATUR = '001' AND CHAPA = '000003'"_s),
                 qint64(1));
    }

    // --- the admin command ----------------------------------------------------

    void adminCreatesAYearOnce()
    {
        // The temporary folder is removed when the test ends.
        QTemporaryDir dir;
        // The admin command is expected to lay out the year as ARQ<year>/KEDO<year>.FDB under the
        // folder.
        const QString file = dir.filePath(u"ARQ2031/KEDO2031.FDB"_s);

        const AdminRun first = runAdmin({u"create-year"_s, dir.path(), u"2031"_s, u"--demo"_s});
        QVERIFY2(first.code == 0, qPrintable(first.err));
        QVERIFY(QFileInfo::exists(file));
        {
            Connection c(u"Admin"_s);
            c.params() = m_env->params(2031);
            c.params().database = file;
            c.open();
            QCOMPARE(count(c, u"CADPAT"_s), qlonglong(300));
            // MEXER in the entity row holds the year created, 2031.
            QCOMPARE(c.scalar(u"SELECT MEXER FROM CADCLI"_s).toInt(), 2031);
            QVERIFY(inconsistentAssets(c).isEmpty());
        }
        // The modification time proves the refused second run left the file untouched.
        const QDateTime modified = QFileInfo(file).lastModified();

        const AdminRun second = runAdmin({u"create-year"_s, dir.path(), u"2031"_s, u"--demo"_s});
        // A refused run ends with a positive exit code, and its message must not leak engine text.
        QVERIFY(second.code > 0);
        QVERIFY2(second.err.contains(u"já existe"_s), qPrintable(second.err));
        // The folder path is masked first, so markers occurring in it do not count.
        QVERIFY2(!hasEngineText(QString(second.err).replace(dir.path(), u"DIR"_s)), qPrintable(second.err));
        QCOMPARE(QFileInfo(file).lastModified(), modified);
    }

    void adminRefusesBadArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("problem");
        QTest::newRow("year not a number")
            << QStringList{u"create-year"_s, u"DIR"_s, u"abc"_s} << u"Ano inválido: abc"_s;
        QTest::newRow("unknown option") << QStringList{u"create-year"_s, u"DIR"_s, u"2030"_s, u"--demos"_s}
                                        << u"Opção desconhecida: --demos"_s;
        QTest::newRow("no year") << QStringList{u"create-year"_s, u"DIR"_s} << u"precisa de DIR e ANO"_s;
        QTest::newRow("count not a number")
            << QStringList{u"create-year"_s, u"DIR"_s, u"2030"_s, u"--assets"_s, u"muitos"_s}
            << u"Quantidade de bens inválida: muitos"_s;
        QTest::newRow("unknown command") << QStringList{u"criar-ano"_s, u"DIR"_s, u"2030"_s}
                                         << u"Comando desconhecido: criar-ano"_s;
    }
    void adminRefusesBadArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        // "DIR" in the arguments stands for the temporary folder.
        args.replaceInStrings(u"DIR"_s, dir.path());

        const AdminRun run = runAdmin(args);
        QVERIFY(run.code > 0);
        QVERIFY2(run.err.contains(problem), qPrintable(run.err));
        // Every refusal must also show the usage text.
        QVERIFY2(run.err.contains(u"Uso: patrimonio-admin"_s), qPrintable(run.err));
        QVERIFY2(!hasEngineText(QString(run.err).replace(dir.path(), u"DIR"_s)), qPrintable(run.err));
        // A refused command leaves the folder empty.
        QVERIFY(QDir(dir.path()).isEmpty()); // nothing created
    }

private:
    /// The fixture of the transfer procedure (created once):
    ///   asset 1: T 10/03 A1, T 20/03 B1, T 25/03 A1
    ///   asset 2: T 01/03 B1, T 15/03 A2, T 05/04 A1
    ///   asset 3: T 28/02 B1, T 31/03 16:45 A1
    ///   asset 4: a write-off on 12/03 that names A1 (not a transfer)
    ///   asset 5: T 22/03 B1, then T 12/03 A2 (entered later, dated earlier)
    Connection &transferFixture()
    {
        // Built on first call; later calls return the same database.
        auto &c = m_transfers;
        if (c)
            return *c;
        // Year 2020 belongs to this fixture alone.
        c = fixtureYear(2020);
        for (const QString &chapa : {u"000001"_s, u"000002"_s, u"000003"_s, u"000004"_s, u"000005"_s})
            addAsset(*c, chapa);
        struct Move
        {
            const char *chapa, *date, *loc;
        };
        // DOCUMENTO is "MEMO n" by position in the list below, so the sixth insert is "MEMO 6".
        int memo = 0;
        // The list order is the insert order, which decides NUMERO. Asset 5's 22/03 transfer goes
        // in before its 12/03 one.
        for (const Move &m :
             {Move{"000001", "10/03", "A1"}, Move{"000002", "01/03", "B1"}, Move{"000001", "20/03", "B1"},
              Move{"000003", "28/02", "B1"}, Move{"000002", "15/03", "A2"}, Move{"000001", "25/03", "A1"},
              Move{"000003", "31/03 16:45", "A1"}, Move{"000002", "05/04", "A1"}, Move{"000005", "22/03", "B1"},
              Move{"000005", "12/03", "A2"}}) {
            const auto loc = location(QString::fromLatin1(m.loc));
            addMovement(*c, QString::fromLatin1(m.chapa), u"T"_s, when(QString::fromLatin1(m.date)),
                        {{u"CODLO"_s, loc.first},
                         {u"DESDO"_s, loc.second},
                         {u"DOCUMENTO"_s, u"MEMO "_s + QString::number(++memo)}});
        }
        // A write-off for asset 4 that names A1. The transfer list must leave it out.
        addMovement(*c, u"000004"_s, u"B"_s, when(u"12/03"_s),
                    {{u"BAIXA"_s, 2}, {u"CODLO"_s, u"010000"_s}, {u"DESDO"_s, u"001"_s}});
        return *c;
    }

    /// The statement of the transfer-term list, values quoted as the program quotes them.
    static QString transferStatement(const QString &start, const QString &end, const QString &unit,
                                     const QString &sector)
    {
        using db::SqlText::quote;
        // Each argument is quoted as text. The trailing space lets callers append a WHERE clause
        // or an ORDER BY directly.
        return u"SELECT * FROM MOVIMENTACAO_PATRIMONIO("_s + quote(start) + u","_s + quote(end) + u","_s + quote(unit)
            + u", "_s + quote(sector) + u") "_s;
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The year database as the program creates it: demo data, the rules that keep
// each asset in step with its movements, the transfer procedure, the start-up
// upgrade, the maintenance lock, the keys, and the admin command that creates it.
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

using db::Connection;
using db::Query;

namespace {

// Movements of the fixtures fall in this year, whatever the database's year.
constexpr int kYear = 2026;

/// "dd/mm" of kYear, optionally "dd/mm hh:mm".
QDateTime when(const QString &text)
{
    const QStringList parts = text.split(u' ');
    const QStringList dm = parts[0].split(u'/');
    QTime time(0, 0);
    if (parts.size() > 1)
        time = QTime::fromString(parts[1], u"hh:mm"_qs);
    return QDateTime(QDate(kYear, dm[1].toInt(), dm[0].toInt()), time);
}

QString dayMonth(const QVariant &v)
{
    return v.isNull() ? QString() : v.toDateTime().toString(u"dd/MM"_qs);
}

/// The fixture's locations by short name: unit and sub-unit.
QPair<QString, QString> location(const QString &alias)
{
    static const QMap<QString, QPair<QString, QString>> all{
        {u"A1"_qs, {u"010000"_qs, u"001"_qs}},
        {u"A2"_qs, {u"010000"_qs, u"002"_qs}},
        {u"B1"_qs, {u"020000"_qs, u"001"_qs}},
        {u"O1"_qs, {u"030000"_qs, u"001"_qs}}};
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
    c.execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, CODLO, DESDO, CODLO_ATUAL, DESDO_ATUAL, TIP, SITUACAO,"
              " CODIF, DATAE, VATO1, VATO3) VALUES ('001', :CHAPA, :DISCR, '030000', '001', '030000', '001',"
              " 1, 1, 1, :DATAE, 100, 100)"_qs,
              {{u"CHAPA"_qs, chapa}, {u"DISCR"_qs, u"Bem "_qs + chapa}, {u"DATAE"_qs, when(u"15/01"_qs)}});
}

/// Inserts one movement of group 001 and returns the number the database gave it.
double addMovement(Connection &c, const QString &chapa, const QString &tipo, const QDateTime &data,
                   const db::Params &more = {})
{
    QStringList columns{u"NATUR"_qs, u"BEM"_qs, u"DATA"_qs, u"TIPO"_qs};
    db::Params params{{u"NATUR"_qs, u"001"_qs}, {u"BEM"_qs, chapa}, {u"DATA"_qs, data}, {u"TIPO"_qs, tipo}};
    for (const auto &p : more) {
        columns << p.first;
        params << p;
    }
    QStringList values;
    for (const QString &col : columns)
        values << u':' + col;
    Query q(c, u"INSERT INTO MOVBEM ("_qs + columns.join(u", "_qs) + u") VALUES ("_qs + values.join(u", "_qs)
                   + u") RETURNING NUMERO"_qs);
    q.bindAll(params);
    q.execute();
    if (!q.next())
        return 0;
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
    auto latest = [](const char *alias, const char *tipo) {
        const QString a = QString::fromLatin1(alias);
        return u" LEFT JOIN MOVBEM %1 ON %1.NATUR = P.NATUR AND %1.BEM = P.CHAPA AND %1.TIPO = '%2'"
               " AND NOT EXISTS (SELECT 1 FROM MOVBEM X WHERE X.NATUR = P.NATUR AND X.BEM = P.CHAPA"
               " AND X.TIPO = '%2' AND (X.DATA > %1.DATA OR (X.DATA = %1.DATA AND X.NUMERO > %1.NUMERO)))"_qs
            .arg(a, QString::fromLatin1(tipo));
    };
    QStringList marks;
    for (int i = 0; i < chapas.size(); ++i)
        marks << u":C"_qs + QString::number(i);
    Query q(c, u"SELECT P.NATUR, P.CHAPA FROM CADPAT P"_qs + latest("T", "T") + latest("B", "B") + latest("R", "R")
                   + u" WHERE (P.CODLO_ATUAL IS DISTINCT FROM IIF(T.NUMERO IS NULL, P.CODLO, T.CODLO)"
                     " OR P.DESDO_ATUAL IS DISTINCT FROM IIF(T.NUMERO IS NULL, P.DESDO, T.DESDO)"
                     " OR P.DTPAG IS DISTINCT FROM B.DATA"
                     " OR P.BAIXA IS DISTINCT FROM B.BAIXA"
                     " OR P.VATO3 IS DISTINCT FROM IIF(R.NUMERO IS NULL, P.VATO1, R.VALOR)"
                     " OR P.DTLAN IS DISTINCT FROM R.DATA"
                     " OR P.VATO2 IS DISTINCT FROM ROUND(COALESCE(P.VATO3, 0) - COALESCE(P.VATO1, 0), 2))"_qs
                   + (chapas.isEmpty() ? QString()
                                       : u" AND P.NATUR = '001' AND P.CHAPA IN ("_qs + marks.join(u", "_qs) + u')')
                   + u" ORDER BY P.NATUR, P.CHAPA"_qs);
    for (int i = 0; i < chapas.size(); ++i)
        q.bind(marks[i], chapas[i]);
    q.execute();
    QStringList wrong;
    while (q.next())
        wrong << q.value(0).toString() + u'/' + q.value(1).toString();
    return wrong;
}

qlonglong count(Connection &c, const QString &table)
{
    return c.scalar(u"SELECT COUNT(*) FROM "_qs + table).toLongLong();
}

const QString kLockText = u"Operação não permitida, banco de dados bloqueado!"_qs;

/// Runs the admin command; returns exit code (-1 when it did not end normally) and its outputs.
struct AdminRun
{
    int code = -1;
    QString out;
    QString err;
};

AdminRun runAdmin(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(ADMIN_PATH), args);
    AdminRun r;
    if (!p.waitForStarted() || !p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        r.err = u"did not run: "_qs + p.errorString();
        return r;
    }
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    if (p.exitStatus() == QProcess::NormalExit)
        r.code = p.exitCode();
    return r;
}

/// Text that only the engine writes: a message of it reached the user raw.
bool hasEngineText(const QString &text)
{
    static const QStringList marks{u"SQL"_qs, u"isc_"_qs, u"Statement failed"_qs, u"I/O error"_qs,
                                   u"Firebird"_qs, u"RDB$"_qs, u"engine"_qs};
    for (const QString &m : marks)
        if (text.contains(m))
            return true;
    return false;
}

} // namespace

class TestSchema : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    // fixture databases shared by the rows of a table (declared after m_env: closed before it goes)
    std::unique_ptr<Connection> m_triggers, m_transfers, m_lock, m_keys;
    int m_serial = 0;

    /// A year database with the fixture registers and no assets.
    std::unique_ptr<Connection> fixtureYear(int year)
    {
        m_env->createYear(year);
        auto c = m_env->connect(year);
        db::runScript(*c, QString::fromUtf8(kFixtureRegisters));
        return c;
    }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>(kYear);
        m_env->createYear(kYear, {true, 300});
    }

    // --- the demo year ---------------------------------------------------

    void demoDataIsThereAndAgreesWithItsMovements()
    {
        auto c = m_env->connect(kYear);
        QCOMPARE(count(*c, u"CADPAT"_qs), qlonglong(300));
        for (const QString &table : {u"MOVBEM"_qs, u"DESFOR"_qs, u"CADPATD"_qs, u"CADPATS"_qs})
            QVERIFY2(count(*c, table) > 0, qPrintable(table));
        // every kind of movement occurs, so the check below covers each rule
        for (const QString &tipo : {u"T"_qs, u"B"_qs, u"R"_qs})
            QVERIFY2(c->scalar(u"SELECT COUNT(*) FROM MOVBEM WHERE TIPO = :T"_qs, {{u"T"_qs, tipo}}).toInt() > 0,
                     qPrintable(tipo));
        QVERIFY(c->scalar(u"SELECT COUNT(*) FROM CADPAT WHERE CODLO_ATUAL <> CODLO OR DESDO_ATUAL <> DESDO"_qs)
                    .toInt() > 0);
        QVERIFY(c->scalar(u"SELECT COUNT(*) FROM CADPAT WHERE BAIXA IS NOT NULL"_qs).toInt() > 0);
        QVERIFY(c->scalar(u"SELECT COUNT(*) FROM CADPAT WHERE VATO2 <> 0"_qs).toInt() > 0);
        const QStringList wrong = inconsistentAssets(*c);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", "_qs)));
    }

    void secondCreationOfAYearIsRefused()
    {
        const qlonglong assets = count(*m_env->connect(kYear), u"CADPAT"_qs);
        const qlonglong movements = count(*m_env->connect(kYear), u"MOVBEM"_qs);
        for (const Schema::YearContent &content : {Schema::YearContent{}, Schema::YearContent{true, 10}}) {
            try {
                m_env->createYear(kYear, content);
                QFAIL("an existing year database was overwritten");
            } catch (const AppError &e) {
                QVERIFY2(e.text().contains(u"já existe"_qs), qPrintable(e.text()));
            } catch (const std::exception &e) {
                QFAIL(qPrintable(u"refused without saying why: "_qs + QString::fromUtf8(e.what())));
            }
        }
        auto c = m_env->connect(kYear);
        QCOMPARE(count(*c, u"CADPAT"_qs), assets);
        QCOMPARE(count(*c, u"MOVBEM"_qs), movements);
        QCOMPARE(count(*c, u"CADCLI"_qs), qlonglong(1));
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
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("dtpag");
        QTest::addColumn<QVariant>("baixa");
        QTest::addColumn<double>("vato3");
        QTest::addColumn<QString>("dtlan");

        const QVariant none;
        auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
        row("no movement") << QStringList{} << u"O1"_qs << u""_qs << none << 100.0 << u""_qs;
        row("a transfer") << QStringList{u"T 10/03 A1"_qs} << u"A1"_qs << u""_qs << none << 100.0 << u""_qs;
        row("a later transfer wins") << QStringList{u"T 10/03 A1"_qs, u"T 20/03 B1"_qs} << u"B1"_qs << u""_qs
                                     << none << 100.0 << u""_qs;
        row("an earlier transfer changes nothing") << QStringList{u"T 10/03 A1"_qs, u"T 05/03 B1"_qs} << u"A1"_qs
                                                   << u""_qs << none << 100.0 << u""_qs;
        row("same day: the higher number wins") << QStringList{u"T 10/03 A1"_qs, u"T 10/03 B1"_qs} << u"B1"_qs
                                                << u""_qs << none << 100.0 << u""_qs;
        row("same day, later hour wins over number")
            << QStringList{u"T 10/03 15:00 A1"_qs, u"T 10/03 09:00 B1"_qs} << u"A1"_qs << u""_qs << none << 100.0
            << u""_qs;
        row("deleting the latest transfer brings back the one before")
            << QStringList{u"T 10/03 A1"_qs, u"T 20/03 B1"_qs, u"del 2"_qs} << u"A1"_qs << u""_qs << none << 100.0
            << u""_qs;
        row("deleting the only transfer brings back registration")
            << QStringList{u"T 10/03 A1"_qs, u"del 1"_qs} << u"O1"_qs << u""_qs << none << 100.0 << u""_qs;
        row("deleting an earlier transfer keeps the latest")
            << QStringList{u"T 10/03 A1"_qs, u"T 20/03 B1"_qs, u"del 1"_qs} << u"B1"_qs << u""_qs << none << 100.0
            << u""_qs;
        row("moving a transfer's date past the later one")
            << QStringList{u"T 10/03 A1"_qs, u"T 20/03 B1"_qs, u"date 1 25/03"_qs} << u"A1"_qs << u""_qs << none
            << 100.0 << u""_qs;
        row("changing a transfer's destination") << QStringList{u"T 10/03 A1"_qs, u"dest 1 A2"_qs} << u"A2"_qs
                                                 << u""_qs << none << 100.0 << u""_qs;
        row("moving the latest transfer to another asset")
            << QStringList{u"T 10/03 A1"_qs, u"T 20/03 B1"_qs, u"move 2"_qs} << u"A1"_qs << u""_qs << none << 100.0
            << u""_qs;
        row("a write-off") << QStringList{u"B 20/03 2"_qs} << u"O1"_qs << u"20/03"_qs << QVariant(2) << 100.0
                           << u""_qs;
        row("an earlier write-off changes nothing") << QStringList{u"B 20/03 2"_qs, u"B 15/03 3"_qs} << u"O1"_qs
                                                    << u"20/03"_qs << QVariant(2) << 100.0 << u""_qs;
        row("deleting the write-off clears it") << QStringList{u"B 20/03 2"_qs, u"del 1"_qs} << u"O1"_qs << u""_qs
                                                << none << 100.0 << u""_qs;
        row("moving the write-off to another asset") << QStringList{u"B 20/03 2"_qs, u"move 1"_qs} << u"O1"_qs
                                                     << u""_qs << none << 100.0 << u""_qs;
        row("a revaluation") << QStringList{u"R 15/03 90.5"_qs} << u"O1"_qs << u""_qs << none << 90.5
                             << u"15/03"_qs;
        row("an earlier revaluation changes nothing") << QStringList{u"R 15/03 90.5"_qs, u"R 01/03 120"_qs}
                                                      << u"O1"_qs << u""_qs << none << 90.5 << u"15/03"_qs;
        row("deleting the revaluation restores the acquisition value")
            << QStringList{u"R 15/03 90.5"_qs, u"del 1"_qs} << u"O1"_qs << u""_qs << none << 100.0 << u""_qs;
        row("changing a revaluation's value") << QStringList{u"R 15/03 90.5"_qs, u"value 1 130"_qs} << u"O1"_qs
                                              << u""_qs << none << 130.0 << u"15/03"_qs;
        row("each kind keeps its own latest")
            << QStringList{u"T 10/03 A1"_qs, u"R 15/03 90.5"_qs, u"B 20/03 2"_qs, u"T 05/03 B1"_qs, u"R 01/03 70"_qs}
            << u"A1"_qs << u"20/03"_qs << QVariant(2) << 90.5 << u"15/03"_qs;
        row("a transfer turned into a revaluation")
            << QStringList{u"T 10/03 A1"_qs, u"kind 1 R"_qs} << u"O1"_qs << u""_qs << none << 100.0 << u"10/03"_qs;
        row("a revaluation turned into a write-off")
            << QStringList{u"R 15/03 90.5"_qs, u"kind 1 B"_qs} << u"O1"_qs << u"15/03"_qs << none << 100.0 << u""_qs;
    }
    void movementTriggers()
    {
        QFETCH(QStringList, ops);
        QFETCH(QString, local);
        QFETCH(QString, dtpag);
        QFETCH(QVariant, baixa);
        QFETCH(double, vato3);
        QFETCH(QString, dtlan);

        auto &c = m_triggers;
        if (!c)
            c = fixtureYear(2025);
        const QString chapa = QString::number(++m_serial).rightJustified(6, u'0');
        const QString other = QString::number(500000 + m_serial);
        addAsset(*c, chapa);
        addAsset(*c, other);

        QList<double> numbers; // per operation, the movement it inserted
        for (const QString &op : ops) {
            const QStringList t = op.split(u' ');
            double number = 0;
            auto target = [&] { return numbers.value(t[1].toInt() - 1); };
            const QString &last = t.last();
            const bool inserts = t[0].size() == 1;
            const QDateTime date = inserts ? when(t.mid(1, t.size() - 2).join(u' ')) : QDateTime();
            if (t[0] == u"T")
                number = addMovement(*c, chapa, u"T"_qs, date,
                                     {{u"CODLO"_qs, location(last).first},
                                      {u"DESDO"_qs, location(last).second},
                                      {u"VALOR"_qs, 100.0}});
            else if (t[0] == u"B")
                number = addMovement(*c, chapa, u"B"_qs, date, {{u"BAIXA"_qs, last.toInt()}});
            else if (t[0] == u"R")
                number = addMovement(*c, chapa, u"R"_qs, date, {{u"VALOR"_qs, last.toDouble()}});
            else if (t[0] == u"del")
                QCOMPARE(c->execute(u"DELETE FROM MOVBEM WHERE NUMERO = :N"_qs, {{u"N"_qs, target()}}), qint64(1));
            else if (t[0] == u"date")
                c->execute(u"UPDATE MOVBEM SET DATA = :D WHERE NUMERO = :N"_qs,
                           {{u"D"_qs, when(t[2])}, {u"N"_qs, target()}});
            else if (t[0] == u"move")
                c->execute(u"UPDATE MOVBEM SET BEM = :B WHERE NUMERO = :N"_qs,
                           {{u"B"_qs, other}, {u"N"_qs, target()}});
            else if (t[0] == u"kind")
                c->execute(u"UPDATE MOVBEM SET TIPO = :K WHERE NUMERO = :N"_qs, {{u"K"_qs, t[2]}, {u"N"_qs, target()}});
            else if (t[0] == u"dest")
                c->execute(u"UPDATE MOVBEM SET CODLO = :L, DESDO = :S WHERE NUMERO = :N"_qs,
                           {{u"L"_qs, location(t[2]).first}, {u"S"_qs, location(t[2]).second}, {u"N"_qs, target()}});
            else if (t[0] == u"value")
                c->execute(u"UPDATE MOVBEM SET VALOR = :V WHERE NUMERO = :N"_qs,
                           {{u"V"_qs, t[2].toDouble()}, {u"N"_qs, target()}});
            else
                QFAIL(qPrintable(u"unknown operation: "_qs + op));
            if (inserts)
                QVERIFY2(number > 0, qPrintable(op));
            numbers << number;
        }

        Query q(*c, u"SELECT CODLO_ATUAL, DESDO_ATUAL, DTPAG, BAIXA, VATO1, VATO2, VATO3, DTLAN FROM CADPAT"
                    " WHERE NATUR = '001' AND CHAPA = :CHAPA"_qs);
        q.bind(u"CHAPA"_qs, chapa);
        q.execute();
        QVERIFY(q.next());
        QCOMPARE(q.value(u"CODLO_ATUAL"_qs).toString(), location(local).first);
        QCOMPARE(q.value(u"DESDO_ATUAL"_qs).toString(), location(local).second);
        QCOMPARE(dayMonth(q.value(u"DTPAG"_qs)), dtpag);
        QCOMPARE(q.value(u"BAIXA"_qs).isNull(), baixa.isNull());
        if (!baixa.isNull())
            QCOMPARE(q.value(u"BAIXA"_qs).toInt(), baixa.toInt());
        QCOMPARE(q.value(u"VATO3"_qs).toDouble(), vato3);
        QCOMPARE(dayMonth(q.value(u"DTLAN"_qs)), dtlan);
        QCOMPARE(q.value(u"VATO2"_qs).toDouble(), vato3 - 100.0);
        q.close();

        // both assets agree with their own movements
        const QStringList wrong = inconsistentAssets(*c, {chapa, other});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", "_qs)));
    }

    /// VATO2 is stored in cents; a database made before the rule rounded gets
    /// the rule at start-up, once.
    void vato2IsStoredInCentsAndOlderDatabasesAreUpgraded()
    {
        auto c = fixtureYear(2018);
        addAsset(*c, u"000001"_qs);
        auto vato2After = [&c](double vato3, double vato1) {
            c->execute(u"UPDATE CADPAT SET VATO3 = :V3, VATO1 = :V1 WHERE CHAPA = '000001'"_qs,
                       {{u"V3"_qs, vato3}, {u"V1"_qs, vato1}});
            return c->scalar(u"SELECT VATO2 FROM CADPAT WHERE CHAPA = '000001'"_qs).toDouble();
        };
        QCOMPARE(vato2After(1234.56, 1000), 234.56);
        QCOMPARE(vato2After(0.3, 0.1), 0.2);
        QCOMPARE(vato2After(1000, 1234.56), -234.56);
        const QString trigger = u"TR_CADPAT_VATO2"_qs;
        QVERIFY(Schema::upgradedYearTriggers().contains(trigger));
        QVERIFY(!Schema::upgradeYearTrigger(*c, trigger));

        // the rule as older versions wrote it stores the binary difference
        c->execute(u"CREATE OR ALTER TRIGGER TR_CADPAT_VATO2 FOR CADPAT ACTIVE BEFORE INSERT OR UPDATE POSITION 10"
                   " AS BEGIN NEW.VATO2 = COALESCE(NEW.VATO3, 0) - COALESCE(NEW.VATO1, 0); END"_qs);
        QVERIFY(vato2After(1234.56, 1000) != 234.56);
        QVERIFY(Schema::upgradeYearTrigger(*c, trigger));
        QVERIFY(!Schema::upgradeYearTrigger(*c, trigger));
        QCOMPARE(vato2After(1234.56, 1000), 234.56);
    }

    /// The plate lock row exists in a new database; one made before the lock
    /// gets its table and row at start-up, once.
    void olderDatabasesGetThePlateLock()
    {
        m_env->createYear(2014);
        auto c = m_env->connect(2014);
        QCOMPARE(c->scalar(u"SELECT COUNT(*) FROM PATR_TRAVA WHERE NOME = 'CHAPA'"_qs).toInt(), 1);
        QVERIFY(!Schema::upgradeLockRows(*c));
        c->execute(u"DELETE FROM PATR_TRAVA"_qs);
        QVERIFY(Schema::upgradeLockRows(*c)); // the row alone
        c.reset();
        m_env->connect(2014)->execute(u"DROP TABLE PATR_TRAVA"_qs); // as in a database made before the lock
        c = m_env->connect(2014);
        QVERIFY(!c->scalar(u"SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PATR_TRAVA'"_qs).isValid());
        QVERIFY(Schema::upgradeLockRows(*c)); // table and row
        QVERIFY(!Schema::upgradeLockRows(*c));
        QCOMPARE(c->scalar(u"SELECT COUNT(*) FROM PATR_TRAVA WHERE NOME = 'CHAPA'"_qs).toInt(), 1);
    }

    void vato2FollowsEveryWriteOfTheAsset()
    {
        auto c = fixtureYear(2024);
        addAsset(*c, u"000001"_qs);
        c->execute(u"UPDATE CADPAT SET VATO1 = 40, VATO2 = 999 WHERE CHAPA = '000001'"_qs);
        QCOMPARE(c->scalar(u"SELECT VATO2 FROM CADPAT WHERE CHAPA = '000001'"_qs).toDouble(), 60.0);
        c->execute(u"UPDATE CADPAT SET VATO3 = NULL WHERE CHAPA = '000001'"_qs);
        QCOMPARE(c->scalar(u"SELECT VATO2 FROM CADPAT WHERE CHAPA = '000001'"_qs).toDouble(), -40.0);
    }

    // --- the transfer procedure ----------------------------------------------

    void transfersIntoASector_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("sector");
        QTest::addColumn<QString>("condition");
        // per row: asset, date, previous unit/sector, date of the previous location
        QTest::addColumn<QStringList>("rows");

        QTest::newRow("March into A1") << u"01.03.2026"_qs << u"31.03.2026"_qs << u"010000"_qs << u"001"_qs
                                       << QString()
                                       << QStringList{u"000001 25/03 020000/001 20/03"_qs,
                                                      u"000003 31/03 020000/001 28/02"_qs,
                                                      u"000001 10/03 030000/001 15/01"_qs};
        QTest::newRow("March into A2") << u"01.03.2026"_qs << u"31.03.2026"_qs << u"010000"_qs << u"002"_qs
                                       << QString()
                                       << QStringList{u"000002 15/03 020000/001 01/03"_qs,
                                                      u"000005 12/03 030000/001 15/01"_qs};
        // asset 5's transfers were entered out of date order: the previous one is by date
        QTest::newRow("March into B1") << u"01.03.2026"_qs << u"31.03.2026"_qs << u"020000"_qs << u"001"_qs
                                       << QString()
                                       << QStringList{u"000001 20/03 010000/001 10/03"_qs,
                                                      u"000005 22/03 010000/002 12/03"_qs,
                                                      u"000002 01/03 030000/001 15/01"_qs};
        QTest::newRow("one day") << u"10.03.2026"_qs << u"10.03.2026"_qs << u"010000"_qs << u"001"_qs << QString()
                                 << QStringList{u"000001 10/03 030000/001 15/01"_qs};
        QTest::newRow("last day, transfer with an hour")
            << u"31.03.2026"_qs << u"31.03.2026"_qs << u"010000"_qs << u"001"_qs << QString()
            << QStringList{u"000003 31/03 020000/001 28/02"_qs};
        QTest::newRow("April into A1") << u"01.04.2026"_qs << u"30.04.2026"_qs << u"010000"_qs << u"001"_qs
                                       << QString() << QStringList{u"000002 05/04 010000/002 15/03"_qs};
        QTest::newRow("March into A1 from B1")
            << u"01.03.2026"_qs << u"31.03.2026"_qs << u"010000"_qs << u"001"_qs
            << u"WHERE CODLO_ANT = '020000' AND DESDO_ANT = '001' "_qs
            << QStringList{u"000001 25/03 020000/001 20/03"_qs, u"000003 31/03 020000/001 28/02"_qs};
        QTest::newRow("a sector nobody was sent to")
            << u"01.01.2026"_qs << u"31.12.2026"_qs << u"030000"_qs << u"001"_qs << QString() << QStringList{};
        QTest::newRow("an apostrophe in the unit") << u"01.01.2026"_qs << u"31.12.2026"_qs << u"0'1"_qs << u"001"_qs
                                                   << QString() << QStringList{};
    }
    void transfersIntoASector()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, unit);
        QFETCH(QString, sector);
        QFETCH(QString, condition);
        QFETCH(QStringList, rows);

        Connection &c = transferFixture();
        Query q(c, transferStatement(start, end, unit, sector) + condition + u" ORDER BY CODLO_ANT, DESDO_ANT, DATA"_qs);
        q.execute();
        QStringList got;
        while (q.next()) {
            QCOMPARE(q.value(u"TIPO"_qs).toString(), u"T"_qs);
            QCOMPARE(q.value(u"CODLO"_qs).toString(), unit);
            QCOMPARE(q.value(u"DESDO"_qs).toString(), sector);
            got << u"%1 %2 %3/%4 %5"_qs.arg(q.value(u"BEM"_qs).toString(), dayMonth(q.value(u"DATA"_qs)),
                                             q.value(u"CODLO_ANT"_qs).toString(), q.value(u"DESDO_ANT"_qs).toString(),
                                             dayMonth(q.value(u"DATA_ANT"_qs)));
        }
        QCOMPARE(got, rows);
    }

    void transferRowCarriesBothLocations()
    {
        Connection &c = transferFixture();
        Query q(c, transferStatement(u"01.03.2026"_qs, u"31.03.2026"_qs, u"010000"_qs, u"001"_qs)
                       + u" ORDER BY CODLO_ANT, DESDO_ANT, DATA"_qs);
        q.execute();
        QMap<QString, QVariantMap> byDate;
        while (q.next()) {
            QVariantMap row;
            for (int i = 0; i < q.columnCount(); ++i)
                row.insert(q.column(i).name, q.value(i));
            byDate.insert(q.value(u"BEM"_qs).toString() + dayMonth(q.value(u"DATA"_qs)), row);
        }
        QVERIFY(byDate.contains(u"00000125/03"_qs) && byDate.contains(u"00000110/03"_qs));

        const QVariantMap second = byDate.value(u"00000125/03"_qs);
        QCOMPARE(second.value(u"NATUR"_qs).toString(), u"001"_qs);
        QCOMPARE(second.value(u"DISCR"_qs).toString(), u"Bem 000001"_qs);
        QCOMPARE(second.value(u"DOCUMENTO"_qs).toString(), u"MEMO 6"_qs);
        QCOMPARE(second.value(u"NOUNI"_qs).toString(), u"Unidade A"_qs);
        QCOMPARE(second.value(u"NOSET"_qs).toString(), u"Setor A1"_qs);
        QCOMPARE(second.value(u"RESPONSA"_qs).toString(), u"Ana Lúcia"_qs);
        QCOMPARE(second.value(u"NOUNI_ANT"_qs).toString(), u"Unidade B"_qs);
        QCOMPARE(second.value(u"NOSET_ANT"_qs).toString(), u"Setor B1"_qs);
        QCOMPARE(second.value(u"RESPONSA_ANT"_qs).toString(), u"Bia Souto"_qs);
        QVERIFY(second.value(u"NUMERO"_qs).toDouble() > 0);

        // the first transfer of an asset comes from where it was registered
        const QVariantMap first = byDate.value(u"00000110/03"_qs);
        QCOMPARE(first.value(u"NOUNI_ANT"_qs).toString(), u"Unidade de Origem"_qs);
        QCOMPARE(first.value(u"NOSET_ANT"_qs).toString(), u"Setor O1"_qs);
        QCOMPARE(first.value(u"RESPONSA_ANT"_qs).toString(), u"Olga D'Ávila"_qs);
        QCOMPARE(first.value(u"DATA_ANT"_qs).toDateTime(), when(u"15/01"_qs));
        QVERIFY(first.value(u"NUMERO"_qs).toDouble() < second.value(u"NUMERO"_qs).toDouble());
    }

    void transferProcedureRejectsAnImpossibleDate_data()
    {
        QTest::addColumn<QString>("start");
        QTest::newRow("31 February") << u"31.02.2026"_qs;
        QTest::newRow("words") << u"ontem"_qs;
        QTest::newRow("day 32") << u"32.03.2026"_qs;
    }
    void transferProcedureRejectsAnImpossibleDate()
    {
        QFETCH(QString, start);
        Connection &c = transferFixture();
        Query q(c, transferStatement(start, u"31.03.2026"_qs, u"010000"_qs, u"001"_qs));
        QVERIFY_THROWS_EXCEPTION(db::DbError, {
            q.execute();
            while (q.next()) {
            }
        });
    }

    // --- start-up upgrade -------------------------------------------------------

    void upgradeAddsIncorpaOnce()
    {
        db::ConnectParams p = m_env->params(kYear);
        p.database = m_env->folder() + u"SEM_INCORPA.FDB"_qs;
        Connection::createDatabase(p);
        Connection c(u"Antigo"_qs);
        c.params() = p;
        c.open();
        db::runScript(c, Schema::script(u"year_tables.sql"_qs));

        auto movbemColumns = [&c] {
            Query q(c, u"SELECT TRIM(RDB$FIELD_NAME), RDB$FIELD_POSITION, RDB$FIELD_SOURCE FROM RDB$RELATION_FIELDS"
                       " WHERE RDB$RELATION_NAME = 'MOVBEM' ORDER BY RDB$FIELD_POSITION"_qs);
            q.execute();
            QStringList columns;
            while (q.next())
                columns << q.value(0).toString() + u'@' + q.value(1).toString() + u'@'
                               + q.value(2).toString().trimmed();
            return columns;
        };
        const QStringList before = movbemColumns();
        QVERIFY(before.size() > 5);
        QVERIFY(!before.join(u' ').contains(u"INCORPA"_qs));

        QVERIFY(Schema::upgradeMovementIncorpa(c));
        const QStringList after = movbemColumns();
        QCOMPARE(after.size(), before.size() + 1);
        QVERIFY(after.last().startsWith(u"INCORPA@"_qs));
        // the new column takes the kind of write-off, one character
        c.execute(u"INSERT INTO MOVBEM (NUMERO, TIPO, INCORPA) VALUES (1, 'B', 'V')"_qs);
        QVERIFY_THROWS_EXCEPTION(db::DbError, c.execute(u"INSERT INTO MOVBEM (NUMERO, INCORPA) VALUES (2, 'VD')"_qs));

        QVERIFY(!Schema::upgradeMovementIncorpa(c));
        QCOMPARE(movbemColumns(), after);
        QCOMPARE(c.scalar(u"SELECT INCORPA FROM MOVBEM WHERE NUMERO = 1"_qs).toString(), u"V"_qs);
    }

    // --- maintenance lock -------------------------------------------------------

    void maintenanceLock_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("probe"); // a value the write changes

        QTest::newRow("insert CADTIP") << u"INSERT INTO CADTIP (CODIGO, DESCRICAO) VALUES (90, 'Novo')"_qs
                                       << u"SELECT COUNT(*) FROM CADTIP"_qs;
        QTest::newRow("update CADPAT") << u"UPDATE CADPAT SET DISCR = 'Alterado' WHERE CHAPA = '000001'"_qs
                                       << u"SELECT DISCR FROM CADPAT WHERE CHAPA = '000001'"_qs;
        QTest::newRow("delete CADPAT") << u"DELETE FROM CADPAT WHERE CHAPA = '000002'"_qs
                                       << u"SELECT COUNT(*) FROM CADPAT"_qs;
        QTest::newRow("delete MOVBEM") << u"DELETE FROM MOVBEM WHERE DOCUMENTO = 'APAGAR'"_qs
                                       << u"SELECT COUNT(*) FROM MOVBEM"_qs;
        QTest::newRow("insert MOVBEM")
            << u"INSERT INTO MOVBEM (NATUR, BEM, DATA, TIPO, CODLO, DESDO)"
               " VALUES ('001', '000001', '2026-05-02', 'T', '020000', '001')"_qs
            << u"SELECT CODLO_ATUAL FROM CADPAT WHERE CHAPA = '000001'"_qs;
        QTest::newRow("insert HISPATCHAPA")
            << u"INSERT INTO HISPATCHAPA (ID, NATURATU, CHAPAATU, USUARIO) VALUES (7, '001', '000001', 'patr01')"_qs
            << u"SELECT COUNT(*) FROM HISPATCHAPA"_qs;
        QTest::newRow("update CADPATG") << u"UPDATE CADPATG SET NOGRU = 'Outro' WHERE NATUR = '001'"_qs
                                        << u"SELECT NOGRU FROM CADPATG WHERE NATUR = '001'"_qs;
        QTest::newRow("insert CADPATD") << u"INSERT INTO CADPATD (CODLO, NOUNI) VALUES ('090000', 'Nova')"_qs
                                        << u"SELECT COUNT(*) FROM CADPATD"_qs;
        QTest::newRow("update CADPATS")
            << u"UPDATE CADPATS SET RESPONSA = 'Outra' WHERE CODLO = '010000' AND DESDO = '001'"_qs
            << u"SELECT RESPONSA FROM CADPATS WHERE CODLO = '010000' AND DESDO = '001'"_qs;
        QTest::newRow("delete CADSIT") << u"DELETE FROM CADSIT WHERE CODIGO = 2"_qs
                                       << u"SELECT COUNT(*) FROM CADSIT"_qs;
        QTest::newRow("update CADBAI") << u"UPDATE CADBAI SET DESCRICAO = 'Outra' WHERE CODIGO = 3"_qs
                                       << u"SELECT DESCRICAO FROM CADBAI WHERE CODIGO = 3"_qs;
        QTest::newRow("delete DESFOR") << u"DELETE FROM DESFOR WHERE CODIF = 9"_qs
                                       << u"SELECT COUNT(*) FROM DESFOR"_qs;
        QTest::newRow("insert CONPLA") << u"INSERT INTO CONPLA (BALCO, TITCO, TIP, D_C) VALUES ('331999', 'Nova', '3', 'D')"_qs
                                       << u"SELECT COUNT(*) FROM CONPLA"_qs;
        QTest::newRow("update ICADREQ") << u"UPDATE ICADREQ SET IMPORTOU = 'S' WHERE REQUI = '00000001'"_qs
                                        << u"SELECT COALESCE(IMPORTOU, '-') FROM ICADREQ WHERE REQUI = '00000001'"_qs;
    }
    void maintenanceLock()
    {
        QFETCH(QString, write);
        QFETCH(QString, probe);

        auto &c = m_lock;
        if (!c) {
            c = fixtureYear(2023);
            addAsset(*c, u"000001"_qs);
            addAsset(*c, u"000002"_qs);
            addMovement(*c, u"000001"_qs, u"T"_qs, when(u"10/03"_qs),
                        {{u"CODLO"_qs, u"010000"_qs}, {u"DESDO"_qs, u"001"_qs}, {u"DOCUMENTO"_qs, u"APAGAR"_qs}});
            c->execute(u"INSERT INTO REQUI (REQUI, DATAE) VALUES ('00000001', '2026-02-01')"_qs);
            c->execute(u"INSERT INTO ICADREQ (REQUI, ITEM, CADPRO, QUAN1, VATO1) VALUES ('00000001', 1, '1', 2, 50)"_qs);
        }
        const QVariant before = c->scalar(probe);

        QCOMPARE(c->execute(u"UPDATE CADCLI SET BLOQBANCO = 'S', BLOQNOME = 'patr01'"_qs), qint64(1));
        try {
            c->execute(write);
            QFAIL("a write passed the maintenance lock");
        } catch (const db::DbError &e) {
            QVERIFY2(e.text().contains(kLockText), qPrintable(e.text()));
        }
        QCOMPARE(c->scalar(probe), before);
        // the entity's row stays writable while locked: that is how the lock is lifted
        QCOMPARE(c->execute(u"UPDATE CADCLI SET BLOQMSG = 'Manutenção' WHERE BLOQBANCO = 'S'"_qs), qint64(1));
        QCOMPARE(c->execute(u"UPDATE CADCLI SET BLOQBANCO = 'N'"_qs), qint64(1));

        QCOMPARE(c->execute(write), qint64(1));
        QVERIFY2(c->scalar(probe) != before, qPrintable(c->scalar(probe).toString()));
    }

    void lockIsHeldInsideATransaction()
    {
        // a write already in an open transaction is refused once the lock is set
        auto c = fixtureYear(2022);
        auto admin = m_env->connect(2022);
        c->startTransaction();
        c->execute(u"INSERT INTO CADTIP (CODIGO, DESCRICAO) VALUES (50, 'Antes')"_qs);
        admin->execute(u"UPDATE CADCLI SET BLOQBANCO = 'S'"_qs);
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 c->execute(u"INSERT INTO CADTIP (CODIGO, DESCRICAO) VALUES (51, 'Depois')"_qs));
        c->rollback();
        admin->execute(u"UPDATE CADCLI SET BLOQBANCO = 'N'"_qs);
        QCOMPARE(count(*c, u"CADTIP"_qs), qlonglong(2));
    }

    // --- keys ---------------------------------------------------------------

    void foreignKeys_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("constraint"); // empty: the statement passes

        QTest::newRow("type used by an asset") << u"DELETE FROM CADTIP WHERE CODIGO = 1"_qs << u"CADTIP"_qs
                                               << u"FK_CADPAT_CADTIP"_qs;
        QTest::newRow("situation used by an asset") << u"DELETE FROM CADSIT WHERE CODIGO = 1"_qs << u"CADSIT"_qs
                                                    << u"FK_CADPAT_CADSIT"_qs;
        QTest::newRow("supplier of an asset") << u"DELETE FROM DESFOR WHERE CODIF = 1"_qs << u"DESFOR"_qs
                                              << u"FK_CADPAT_DESFOR"_qs;
        QTest::newRow("group with assets") << u"DELETE FROM CADPATG WHERE NATUR = '001'"_qs << u"CADPATG"_qs
                                           << u"FK_CADPAT_CADPATG"_qs;
        QTest::newRow("unit with sub-units") << u"DELETE FROM CADPATD WHERE CODLO = '020000'"_qs << u"CADPATD"_qs
                                             << u"FK_CADPATS_CADPATD"_qs;
        QTest::newRow("sub-unit where an asset is")
            << u"DELETE FROM CADPATS WHERE CODLO = '010000' AND DESDO = '001'"_qs << u"CADPATS"_qs << u"FK_"_qs;
        QTest::newRow("asset with movements") << u"DELETE FROM CADPAT WHERE CHAPA = '000001'"_qs << u"CADPAT"_qs
                                              << u"FK_MOVBEM_CADPAT"_qs;
        QTest::newRow("write-off reason in use") << u"DELETE FROM CADBAI WHERE CODIGO = 2"_qs << u"CADBAI"_qs
                                                 << u"FK_"_qs;
        QTest::newRow("movement of an unknown asset")
            << u"INSERT INTO MOVBEM (NUMERO, NATUR, BEM, DATA, TIPO) VALUES (900, '001', '999999', '2026-04-01', 'R')"_qs
            << u"MOVBEM"_qs << u"FK_MOVBEM_CADPAT"_qs;
        QTest::newRow("unused type") << u"DELETE FROM CADTIP WHERE CODIGO = 2"_qs << u"CADTIP"_qs << QString();
        QTest::newRow("unused supplier") << u"DELETE FROM DESFOR WHERE CODIF = 9"_qs << u"DESFOR"_qs << QString();
    }
    void foreignKeys()
    {
        QFETCH(QString, statement);
        QFETCH(QString, table);
        QFETCH(QString, constraint);

        auto &c = m_keys;
        if (!c) {
            c = fixtureYear(2021);
            addAsset(*c, u"000001"_qs);
            addMovement(*c, u"000001"_qs, u"T"_qs, when(u"10/03"_qs), {{u"CODLO"_qs, u"010000"_qs}, {u"DESDO"_qs, u"001"_qs}});
            addMovement(*c, u"000001"_qs, u"B"_qs, when(u"20/03"_qs), {{u"BAIXA"_qs, 2}});
        }
        const qlonglong rows = count(*c, table);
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

    void plateChangeRefusedWhileMovementsExist()
    {
        // an asset's movements name it by group and plate: the key refuses a change of either
        auto c = fixtureYear(2019);
        addAsset(*c, u"000001"_qs);
        addAsset(*c, u"000003"_qs);
        addMovement(*c, u"000001"_qs, u"T"_qs, when(u"10/03"_qs), {{u"CODLO"_qs, u"010000"_qs}, {u"DESDO"_qs, u"001"_qs}});
        try {
            c->execute(u"UPDATE CADPAT SET NATUR = '009', CHAPA = '000777' WHERE NATUR = '001' AND CHAPA = '000001'"_qs);
            QFAIL("plate changed under its movements");
        } catch (const db::DbError &e) {
            QVERIFY2(e.text().contains(u"FK_MOVBEM_CADPAT"_qs), qPrintable(e.text()));
        }
        QCOMPARE(c->scalar(u"SELECT COUNT(*) FROM MOVBEM WHERE NATUR = '001' AND BEM = '000001'"_qs).toInt(), 1);
        QCOMPARE(c->scalar(u"SELECT COUNT(*) FROM CADPAT WHERE CHAPA = '000777'"_qs).toInt(), 0);
        // without movements the plate may change
        QCOMPARE(c->execute(u"UPDATE CADPAT SET CHAPA = '000778' WHERE NATUR = '001' AND CHAPA = '000003'"_qs), qint64(1));
    }

    // --- the admin command ----------------------------------------------------

    void adminCreatesAYearOnce()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"ARQ2031/KEDO2031.FDB"_qs);

        const AdminRun first = runAdmin({u"create-year"_qs, dir.path(), u"2031"_qs, u"--demo"_qs});
        QVERIFY2(first.code == 0, qPrintable(first.err));
        QVERIFY(QFileInfo::exists(file));
        {
            Connection c(u"Admin"_qs);
            c.params() = m_env->params(2031);
            c.params().database = file;
            c.open();
            QCOMPARE(count(c, u"CADPAT"_qs), qlonglong(300));
            QCOMPARE(c.scalar(u"SELECT MEXER FROM CADCLI"_qs).toInt(), 2031);
            QVERIFY(inconsistentAssets(c).isEmpty());
        }
        const QDateTime modified = QFileInfo(file).lastModified();

        const AdminRun second = runAdmin({u"create-year"_qs, dir.path(), u"2031"_qs, u"--demo"_qs});
        QVERIFY(second.code > 0);
        QVERIFY2(second.err.contains(u"já existe"_qs), qPrintable(second.err));
        QVERIFY2(!hasEngineText(QString(second.err).replace(dir.path(), u"DIR"_qs)), qPrintable(second.err));
        QCOMPARE(QFileInfo(file).lastModified(), modified);
    }

    void adminRefusesBadArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("problem");
        QTest::newRow("year not a number") << QStringList{u"create-year"_qs, u"DIR"_qs, u"abc"_qs}
                                           << u"Ano inválido: abc"_qs;
        QTest::newRow("unknown option") << QStringList{u"create-year"_qs, u"DIR"_qs, u"2030"_qs, u"--demos"_qs}
                                        << u"Opção desconhecida: --demos"_qs;
        QTest::newRow("no year") << QStringList{u"create-year"_qs, u"DIR"_qs} << u"precisa de DIR e ANO"_qs;
        QTest::newRow("count not a number")
            << QStringList{u"create-year"_qs, u"DIR"_qs, u"2030"_qs, u"--assets"_qs, u"muitos"_qs}
            << u"Quantidade de bens inválida: muitos"_qs;
        QTest::newRow("unknown command") << QStringList{u"criar-ano"_qs, u"DIR"_qs, u"2030"_qs}
                                         << u"Comando desconhecido: criar-ano"_qs;
    }
    void adminRefusesBadArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        args.replaceInStrings(u"DIR"_qs, dir.path());

        const AdminRun run = runAdmin(args);
        QVERIFY(run.code > 0);
        QVERIFY2(run.err.contains(problem), qPrintable(run.err));
        QVERIFY2(run.err.contains(u"Uso: patrimonio-admin"_qs), qPrintable(run.err));
        QVERIFY2(!hasEngineText(QString(run.err).replace(dir.path(), u"DIR"_qs)), qPrintable(run.err));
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
        auto &c = m_transfers;
        if (c)
            return *c;
        c = fixtureYear(2020);
        for (const QString &chapa : {u"000001"_qs, u"000002"_qs, u"000003"_qs, u"000004"_qs, u"000005"_qs})
            addAsset(*c, chapa);
        struct Move
        {
            const char *chapa, *date, *loc;
        };
        int memo = 0;
        for (const Move &m : {Move{"000001", "10/03", "A1"}, Move{"000002", "01/03", "B1"}, Move{"000001", "20/03", "B1"},
                              Move{"000003", "28/02", "B1"}, Move{"000002", "15/03", "A2"}, Move{"000001", "25/03", "A1"},
                              Move{"000003", "31/03 16:45", "A1"}, Move{"000002", "05/04", "A1"},
                              Move{"000005", "22/03", "B1"}, Move{"000005", "12/03", "A2"}}) {
            const auto loc = location(QString::fromLatin1(m.loc));
            addMovement(*c, QString::fromLatin1(m.chapa), u"T"_qs, when(QString::fromLatin1(m.date)),
                        {{u"CODLO"_qs, loc.first},
                         {u"DESDO"_qs, loc.second},
                         {u"DOCUMENTO"_qs, u"MEMO "_qs + QString::number(++memo)}});
        }
        addMovement(*c, u"000004"_qs, u"B"_qs, when(u"12/03"_qs),
                    {{u"BAIXA"_qs, 2}, {u"CODLO"_qs, u"010000"_qs}, {u"DESDO"_qs, u"001"_qs}});
        return *c;
    }

    /// The statement of the transfer-term list, values quoted as the program quotes them.
    static QString transferStatement(const QString &start, const QString &end, const QString &unit,
                                     const QString &sector)
    {
        using db::SqlText::quote;
        return u"SELECT * FROM MOVIMENTACAO_PATRIMONIO("_qs + quote(start) + u","_qs + quote(end) + u","_qs
            + quote(unit) + u", "_qs + quote(sector) + u") "_qs;
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"

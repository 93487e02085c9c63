// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The register update from the previous year: a previous year of 100,000
// generated assets (or the count given as the first argument), a current
// year with the same registers and none of the assets. Every path starts
// from the same copy of the current year and its log: the update itself;
// the raw prepared inserts of the same rows (read from the previous year,
// one transaction, no check, no audit); INSERT ... SELECT of the same rows
// inside the current database (the engine's floor); the raw insert of the
// same audit entries; and the old way (a check, an insert and a commit per
// row, statements as text) on 2,000 rows.
#include "Dados_Log.h"
#include "Session.h"
#include "Tdm.h"
#include "TestEnv.h"
#include "YearUpdate.h"
#include "db/Query.h"
#include "db/SqlText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
constexpr int kOldWay = 2000;

double timed(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

/// The current year and its log, opened afresh from their saved copies.
class Year
{
public:
    explicit Year(TestEnv &env)
        : m_env(env)
        , m_main(env.databasePath(2026))
        , m_log(env.folder() + u"ARQ2026/SYSTEM.DAT"_s)
    {
        open();
        close();
        for (const QString &f : {m_main, m_log})
            QFile::copy(f, f + u".orig"_s);
        open();
    }
    void restore()
    {
        close();
        for (const QString &f : {m_main, m_log}) {
            QFile::remove(f);
            QFile::copy(f + u".orig"_s, f);
        }
        open();
    }
    Tdm &data() { return *m_data; }
    TdmLog &log() { return *m_auditLog; }

private:
    void open()
    {
        m_data = std::make_unique<Tdm>();
        m_data->start();
        m_auditLog = std::make_unique<TdmLog>();
        if (!m_auditLog->prepare(QString(), m_env.folder() + u"ARQ2026/"_s, QString()))
            qFatal("log");
        m_auditLog->useForKeyLookups(m_data->Conexao);
    }
    void close()
    {
        m_auditLog.reset();
        m_data.reset();
    }

    TestEnv &m_env;
    QString m_main, m_log;
    std::unique_ptr<Tdm> m_data;
    std::unique_ptr<TdmLog> m_auditLog;
};

/// The column's type as DDL, for the staging table of the floor.
QString typeOf(const db::ColumnInfo &c)
{
    switch (c.kind) {
    case db::ColumnKind::Text:
        return u"VARCHAR(%1)"_s.arg(c.length);
    case db::ColumnKind::Integer:
        return c.length <= 4 ? u"INTEGER"_s : u"BIGINT"_s;
    case db::ColumnKind::Decimal:
        return u"NUMERIC(18,%1)"_s.arg(-c.scale);
    case db::ColumnKind::Float:
        return u"DOUBLE PRECISION"_s;
    case db::ColumnKind::Date:
        return u"DATE"_s;
    case db::ColumnKind::Time:
        return u"TIME"_s;
    case db::ColumnKind::DateTime:
        return u"TIMESTAMP"_s;
    case db::ColumnKind::TextBlob:
        return u"BLOB SUB_TYPE TEXT"_s;
    case db::ColumnKind::Boolean:
        return u"BOOLEAN"_s;
    default:
        return u"BLOB"_s;
    }
}

/// Every row of the previous year's CADPAT inserted into @p table of the
/// current year with one prepared statement, in one transaction.
void rawInsert(db::Connection &previous, db::Connection &current, const QString &table)
{
    db::Query source(previous, u"SELECT * FROM CADPAT"_s);
    source.execute();
    QStringList names, params;
    for (int i = 0; i < source.columnCount(); ++i) {
        names << source.column(i).name;
        params << u":P"_s + QString::number(i);
    }
    db::TransactionGuard g(current);
    db::Query insert(current, u"INSERT INTO "_s + table + u" ("_s + names.join(u',') + u") VALUES ("_s
                                  + params.join(u',') + u')');
    while (source.next()) {
        for (int i = 0; i < source.columnCount(); ++i) {
            const std::optional<Decimal> exact =
                source.column(i).kind == db::ColumnKind::Decimal ? source.decimal(i) : std::nullopt;
            insert.bind(i, exact ? QVariant::fromValue(*exact) : source.value(i));
        }
        insert.execute();
    }
    g.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int assets = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    Session::setArguments({u"ok"_s, QString(), u"bench"_s});
    TestEnv env(2026);
    std::printf("generating %d assets in the previous year...\n", assets);
    std::fflush(stdout);
    env.createYear(2025, {true, assets});
    env.createYear(2026, {true, 0});
    {
        auto c = env.connect(2026);
        c->execute(u"DELETE FROM MOVBEM"_s);
        c->execute(u"DELETE FROM CADPAT"_s);
    }
    Year year(env);
    // the previous year stays connected between the runs (each restore makes a new data module)
    const auto previousYear = [&year]() -> db::Connection & {
        db::Connection &c = year.data().ConexaoAnt;
        if (c.users() == 0)
            c.acquire();
        return c;
    };

    // the update
    yearend::UpdateResult result;
    const double update = timed([&] {
        result = yearend::updateRegisters(year.data().Conexao, previousYear(), year.log(), u"bench"_s);
    });
    const int present = year.data().Conexao.scalar(u"SELECT COUNT(*) FROM CADPAT"_s).toInt();
    const int expected = previousYear().scalar(u"SELECT COUNT(*) FROM CADPAT"_s).toInt();
    QStringList texts;
    {
        db::Query q(year.log().BDLog, u"SELECT LOG FROM LOG WHERE ACAO = 'SQL' ORDER BY ID"_s);
        q.execute();
        while (q.next())
            texts << q.value(0).toString();
    }
    year.restore();

    // the raw prepared inserts of the same rows
    const double rawInserts = timed([&] { rawInsert(previousYear(), year.data().Conexao, u"CADPAT"_s); });
    year.restore();

    // the engine's floor: INSERT ... SELECT from a staging table of the current database
    {
        db::Query shape(previousYear(), u"SELECT * FROM CADPAT"_s);
        QStringList columns;
        for (int i = 0; i < shape.columnCount(); ++i)
            columns << shape.column(i).name + u' ' + typeOf(shape.column(i));
        year.data().Conexao.execute(u"CREATE TABLE CADPAT_STAGE ("_s + columns.join(u',') + u')');
    }
    rawInsert(previousYear(), year.data().Conexao, u"CADPAT_STAGE"_s);
    const double floor = timed([&] {
        db::TransactionGuard g(year.data().Conexao);
        year.data().Conexao.execute(u"INSERT INTO CADPAT SELECT * FROM CADPAT_STAGE"_s);
        g.commit();
    });
    year.restore();

    // the raw insert of the same audit entries
    const double rawAudit = timed([&] {
        db::Connection &c = year.log().BDLog;
        db::TransactionGuard g(c);
        db::Query q(c, u"INSERT INTO LOG (USUARIO, ACAO, TABELA, LOG) VALUES (:USUARIO, :ACAO, :TABELA, :LOG)"_s);
        for (const QString &t : std::as_const(texts)) {
            q.bind(u"USUARIO"_s, u"bench"_s);
            q.bind(u"ACAO"_s, u"SQL"_s);
            q.bind(u"TABELA"_s, QString());
            q.bind(u"LOG"_s, t);
            q.execute();
        }
        g.commit();
    });
    year.restore();

    // the old way: per row a check and an insert as texts, the insert logged and committed
    int oldRows = 0;
    const double oldWay = timed([&] {
        db::Connection &c = year.data().Conexao;
        db::Query source(previousYear(), u"SELECT * FROM CADPAT"_s);
        source.execute();
        while (oldRows < kOldWay && source.next()) {
            const QString check = u"SELECT * FROM CADPAT WHERE (NATUR="_s
                + db::SqlText::quote(source.value(u"NATUR"_s).toString()) + u")  AND (CHAPA="_s
                + db::SqlText::quote(source.value(u"CHAPA"_s).toString()) + u") "_s;
            if (c.scalar(check).isValid())
                continue;
            QStringList names, values;
            for (int i = 0; i < source.columnCount(); ++i) {
                if (source.value(i).isNull() || source.column(i).name == u"VATO2"_s)
                    continue;
                names << source.column(i).name;
                values << db::SqlText::literal(source.value(i));
            }
            const QString insert =
                u"INSERT INTO CADPAT ("_s + names.join(u',') + u") VALUES ("_s + values.join(u',') + u')';
            db::TransactionGuard g(c);
            c.execute(insert);
            year.log().message(u"bench"_s, insert, acSql);
            g.commit();
            ++oldRows;
        }
    });

    const double perRowUpdate = update / present, perRowOld = oldWay / oldRows;
    std::printf("rows copied: %d of %d previous-year assets present (%s), %d rejected\n", present, expected,
                present == expected ? "all" : "MISSING ROWS", int(result.rejected.size()));
    std::printf("update (check, insert, audit, one unit): %9.1f ms\n", update);
    std::printf("raw prepared inserts %9.1f ms + raw audit %9.1f ms = %9.1f ms   ratio %.2f (aim <= 2)\n", rawInserts,
                rawAudit, rawInserts + rawAudit, update / (rawInserts + rawAudit));
    std::printf("INSERT ... SELECT in the current database (floor): %9.1f ms   update / floor %.1f\n", floor,
                update / floor);
    std::printf("old way: %.3f ms/row over %d rows; update %.3f ms/row: %.1fx faster (aim >= 10)\n", perRowOld,
                oldRows, perRowUpdate, perRowOld / perRowUpdate);
    return 0;
}

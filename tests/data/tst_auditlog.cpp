// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The audit-log database (SYSTEM.DAT) and its writers, on the embedded
// engine: preparation, messages, change entries and their exact text.
#include "AppError.h"
#include "Dados_Log.h"
#include "KedoConfig.h"
#include "TestEnv.h"
#include "db/ClientDataSet.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "dialogs/DialogService.h"
#include "text/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One LOG row read back, in the column order that rows() selects: USUARIO, ACAO, TABELA, LOG,
// DATA.
struct LogRow
{
    QString usuario;
    QString acao;
    // Kept as a QVariant so a test can tell a NULL table (plain messages, checked with isNull)
    // from a named one.
    QVariant tabela;
    QString log;
    QDate data;
};

/// Columns of a hand-built row: name and type.
using Columns = QList<QPair<QString, db::FieldType>>;

// Builds field descriptors in the order given, each with an index equal to its position, so a
// RowUpdate's oldValues and newValues line up with them by index; {NATUR, CHAPA} gives indexes 0
// and 1.
std::vector<db::Field> makeFields(const Columns &columns)
{
    std::vector<db::Field> fields;
    for (const auto &c : columns) {
        db::Field f;
        f.name = c.first;
        f.type = c.second;
        // The index is taken from the size before the push_back, so the first field gets 0 and the
        // count matches the value lists.
        f.index = static_cast<int>(fields.size());
        fields.push_back(f);
    }
    return fields;
}

} // namespace

// Lets db::ChangeKind be a QTest data column and be read back with QFETCH in changeEntryText.
Q_DECLARE_METATYPE(db::ChangeKind)

class TestAuditLog : public QObject
{
    Q_OBJECT

    // shared by the writer tests: a year database for the key lookups and a prepared log
    std::unique_ptr<TestEnv> m_env;
    // Year database that the shared log uses for key lookups; it is reset after m_log in
    // cleanupTestCase.
    std::unique_ptr<db::Connection> m_main;
    // One log module for all writer tests, prepared once in initTestCase; each test writes under
    // its own user names so their rows stay apart.
    std::unique_ptr<TdmLog> m_log;
    // A separate connection to SYSTEM.DAT, so tests see only what the log has committed;
    // entryInATransaction depends on it not seeing an open transaction.
    std::unique_ptr<db::Connection> m_reader;

    // Log folder with a trailing slash under the program folder, e.g. year 2026 gives folder +
    // "ARQ2026/".
    static QString logFolder(const TestEnv &env) { return env.folder() + u"ARQ%1/"_s.arg(env.year()); }

    // Copies the year database's connection parameters and swaps only the database path, so the
    // reader reaches SYSTEM.DAT with the same engine settings.
    static std::unique_ptr<db::Connection> openLogDatabase(const TestEnv &env)
    {
        auto c = std::make_unique<db::Connection>(u"Leitor"_s);
        c->params() = env.params(env.year());
        c->params().database = logFolder(env) + u"SYSTEM.DAT"_s;
        c->open();
        return c;
    }

    // The where text is spliced in as raw SQL and its parameters bound by name; ORDER BY ID
    // returns entries in insertion order, which callers index into. The default "1=1" selects
    // every entry.
    static QList<LogRow> rows(db::Connection &c, const QString &where = u"1=1"_s, const db::Params &params = {})
    {
        db::Query q(c, u"SELECT USUARIO, ACAO, TABELA, LOG, DATA FROM LOG WHERE "_s + where + u" ORDER BY ID"_s);
        q.bindAll(params);
        q.execute();
        QList<LogRow> out;
        while (q.next())
            out.append(
                {q.value(0).toString(), q.value(1).toString(), q.value(2), q.value(3).toString(), q.value(4).toDate()});
        return out;
    }

    // Entries of one user only, so rows written by other tests in the shared log do not count.
    QList<LogRow> rowsOf(const QString &user) { return rows(*m_reader, u"USUARIO = :U"_s, {{u"U"_s, user}}); }

    // First column of each row, trimmed because fixed-width columns come back padded with blanks.
    QStringList names(const QString &sql)
    {
        QStringList out;
        db::Query q(*m_reader, sql);
        q.execute();
        while (q.next())
            out.append(q.value(0).toString().trimmed());
        return out;
    }

private slots:
    // Order matters: the year database must exist and be connected before the log points its key
    // lookups at it, and the reader opens only after prepare has made SYSTEM.DAT.
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_env->createYear(m_env->year());
        m_main = m_env->connect(m_env->year());
        m_log = std::make_unique<TdmLog>();
        // The second argument is the log folder; the first and third are left empty.
        QVERIFY(m_log->prepare(QString(), logFolder(*m_env), QString()));
        m_log->useForKeyLookups(*m_main);
        m_reader = openLogDatabase(*m_env);
    }

    // Tears down in reverse order of creation: the reader and the log close their connections
    // before the main connection and the environment go.
    void cleanupTestCase()
    {
        m_reader.reset();
        m_log.reset();
        m_main.reset();
        m_env.reset();
    }

    // --- preparation -------------------------------------------------------

    void preparationCreatesTheDatabaseOnceThenOpensIt()
    {
        // A fresh environment of its own, so the log database does not exist yet and the first
        // prepare must create it.
        TestEnv env;
        QDir().mkpath(logFolder(env));
        // A system.ini with an unrelated section and an old Servidor value, to show prepare
        // rewrites only its own keys and keeps the rest.
        env.writeFile(u"system.ini"_s, "[OUTRA]\r\nChave=valor\r\n[SYSTEM]\r\nServidor=antigo\r\n");
        // Records any dialog raised; the test ends by requiring that none was.
        dialogs::ScriptedDialogs script;
        const QString file = logFolder(env) + u"SYSTEM.DAT"_s;
        {
            TdmLog log;
            QVERIFY(!QFileInfo::exists(file));
            QVERIFY(log.prepare(u"  "_s, logFolder(env), QString()));
            QVERIFY(log.isPrepared());
            QVERIFY(QFileInfo::exists(file));
            // Written by the first instance, so after reopening it shows the entry survived.
            log.message(u"patr01"_s, u"primeira"_s, acMsg);
        }
        // system.ini holds the three inputs as given, empty ones included; other lines stay
        const QString ini = env.folder() + u"system.ini"_s;
        // The "?" default tells a missing key apart from an empty value.
        QCOMPARE(IniFile::read(ini, u"SYSTEM"_s, u"Servidor"_s, u"?"_s), QString()); // "antigo" replaced
        QVERIFY(IniFile(ini).contains(u"SYSTEM"_s, u"DLL"_s));
        QCOMPARE(IniFile::read(ini, u"SYSTEM"_s, u"DLL"_s, u"?"_s), QString());
        QCOMPARE(IniFile::read(ini, u"SYSTEM"_s, u"Caminho"_s), logFolder(env));
        QCOMPARE(IniFile::read(ini, u"OUTRA"_s, u"Chave"_s), u"valor"_s);

        auto c = openLogDatabase(env);
        QStringList tables;
        {
            // RDB$SYSTEM_FLAG = 0 keeps only user tables, and ORDER BY 1 sorts by name to match
            // the sorted list below.
            db::Query q(*c, u"SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1"_s);
            q.execute();
            while (q.next())
                tables.append(q.value(0).toString().trimmed());
        }
        // the log's own tables, and the seal's
        QCOMPARE(tables,
                 (QStringList{u"ACAO"_s, u"LOG"_s, u"LOG_CADEIA"_s, u"LOG_PENDENTE"_s, u"LOG_PROPRIAS"_s, u"LOG_SELO"_s,
                              u"TABLES"_s, u"USERS"_s}));
        // scalar gives an invalid QVariant when no row comes back, so isValid is a check that the
        // index exists.
        QVERIFY(c->scalar(u"SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_DATA' AND RDB$RELATION_NAME = 'LOG'"_s)
                    .isValid());
        QVERIFY(c->scalar(u"SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_LOG'"_s).isValid());
        QStringList triggers;
        {
            // Ordered by trigger sequence, so the comparison also checks the order the three
            // triggers fire in.
            db::Query q(*c,
                        u"SELECT RDB$TRIGGER_NAME, RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_TYPE FROM RDB$TRIGGERS "
                        "WHERE RDB$RELATION_NAME = 'LOG' AND RDB$TRIGGER_TYPE = 1 ORDER BY RDB$TRIGGER_SEQUENCE"_s);
            q.execute();
            while (q.next())
                triggers.append(q.value(0).toString().trimmed() + u'@' + q.value(1).toString() + u'/'
                                + q.value(2).toString());
        }
        // type 1: before insert
        QCOMPARE(triggers, (QStringList{u"TBI_LOG@0/1"_s, u"TBI_LOG_USERS@1/1"_s, u"TBI_LOG_TABLES@2/1"_s}));
        // The log database's character set, forced writes and SQL dialect are fixed by prepare;
        // each is checked.
        QCOMPARE(c->scalar(u"SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE"_s).toString().trimmed(), u"WIN1252"_s);
        QCOMPARE(c->scalar(u"SELECT MON$FORCED_WRITES FROM MON$DATABASE"_s).toInt(), 1);
        QCOMPARE(c->scalar(u"SELECT MON$SQL_DIALECT FROM MON$DATABASE"_s).toInt(), 3);
        // Closed before the second prepare, which must open the existing file rather than make a
        // new one.
        c->close();

        {
            // a second preparation opens what is there: the first entry is still in it
            TdmLog log;
            QVERIFY(log.prepare(QString(), logFolder(env), QString()));
            log.message(u"patr01"_s, u"segunda"_s, acMsg);
        }
        // Reopened to see what the second instance wrote.
        c = openLogDatabase(env);
        const QList<LogRow> all = rows(*c);
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].log, u"primeira"_s);
        QCOMPARE(all[1].log, u"segunda"_s);
        // Neither creating nor opening raised any dialog.
        QVERIFY(script.messages().isEmpty());
    }

    void preparationThatCannotSucceed_data()
    {
        // Each row gives a folder, what sits at SYSTEM.DAT beforehand and the problem text prepare
        // must report.
        QTest::addColumn<QString>("folderName");  // the log folder, under the program folder
        QTest::addColumn<QByteArray>("existing"); // content of a SYSTEM.DAT already there
        QTest::addColumn<QString>("problem");     // FOLDER stands for the log folder
        QTest::newRow("folder missing") << u"NAOEXISTE"_s << QByteArray() << u"A pasta FOLDER não existe."_s;
        // Sixteen KiB of one repeated byte: a file of database size whose content is not a
        // database.
        QTest::newRow("not a database") << u"ARQ2026"_s << QByteArray(16384, 'z')
                                        << u"O arquivo FOLDER/SYSTEM.DAT está danificado ou não é um banco de dados."_s;
        // Four bytes only, far too short to hold a database header.
        QTest::newRow("truncated database")
            << u"ARQ2026"_s << QByteArray("\x01\x00\x39\x30", 4)
            << u"O arquivo FOLDER/SYSTEM.DAT está danificado ou não é um banco de dados."_s;
        // "dir" is a marker: the test makes a folder where SYSTEM.DAT would be instead of writing
        // a file.
        QTest::newRow("a folder in its place")
            << u"ARQ2026"_s << QByteArray("dir") << u"FOLDER/SYSTEM.DAT é uma pasta, não um banco de dados."_s;
    }
    void preparationThatCannotSucceed()
    {
        QFETCH(QString, folderName);
        QFETCH(QByteArray, existing);
        QFETCH(QString, problem);
        TestEnv env;
        const QString folder = env.folder() + folderName;
        const QString file = folder + u"/SYSTEM.DAT"_s;
        // An empty QByteArray means nothing is placed there; "dir" makes a folder; anything else
        // is written as the file's content.
        if (existing == "dir")
            QVERIFY(QDir().mkpath(file));
        else if (!existing.isEmpty())
            env.writeFile(folderName + u"/SYSTEM.DAT"_s, existing);
        dialogs::ScriptedDialogs script;
        TdmLog log;
        // The folder is passed with a trailing slash, as the other tests pass it.
        QVERIFY(!log.prepare(QString(), folder + u'/', QString()));
        QVERIFY(!log.isPrepared());
        // no dialog of its own and no engine text: what is wrong and where, for the start-up message
        QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'\n')));
        // The copy of problem is needed because replace changes the string in place; FOLDER
        // becomes the real path.
        QCOMPARE(log.problem(), QString(problem).replace(u"FOLDER"_s, folder));
        // a file that was there stays as it was, and nothing is left beside it
        QFileInfo f(file);
        // Checks that a failed prepare touched nothing: no file made, the folder left as is, or
        // the bytes unchanged.
        if (existing.isEmpty()) {
            QVERIFY(!f.exists());
        } else if (existing == "dir") {
            QVERIFY(f.isDir());
        } else {
            QFile content(file);
            QVERIFY(content.open(QIODevice::ReadOnly));
            QCOMPARE(content.readAll(), existing);
            // Hidden files are listed too, so any temporary or lock file left beside SYSTEM.DAT
            // would show up.
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"SYSTEM.DAT"_s});
        }
        // an unprepared log writes nothing and does not fail
        log.message(u"patr01"_s, u"texto"_s, acMsg);
    }

    // --- messages ----------------------------------------------------------

    void messageRows()
    {
        // The words in code order: the code passed to message is an index into this list, from 0
        // for INCLUIU to 8 for MSG.
        const QStringList words{u"INCLUIU"_s, u"ALTEROU"_s, u"EXCLUIU"_s, u"EXECUTOU"_s, u"ENTROU"_s,
                                u"SAIU"_s,    u"SQL"_s,     u"ERRO"_s,    u"MSG"_s};
        for (int code = 0; code < words.size(); ++code)
            m_log->message(u"codigos"_s, u"código %1\r\nsegunda linha"_s.arg(code), code);
        // Codes outside 0..8, such as 9 or -1, throw AppError instead of writing a row.
        QVERIFY_THROWS_EXCEPTION(AppError, m_log->message(u"codigos"_s, u"nove"_s, 9));
        QVERIFY_THROWS_EXCEPTION(AppError, m_log->message(u"codigos"_s, u"negativo"_s, -1));

        // Because rows() orders by ID, got[code] is the entry written with that code.
        const QList<LogRow> got = rowsOf(u"codigos"_s);
        QCOMPARE(got.size(), words.size());
        for (int code = 0; code < words.size(); ++code) {
            QCOMPARE(got[code].acao, words[code]);
            QVERIFY(got[code].tabela.isNull());
            QCOMPARE(got[code].log, u"código %1\r\nsegunda linha"_s.arg(code));
            QCOMPARE(got[code].data, QDate::currentDate());
        }
    }

    // Only an acEntrou entry adds its user to USERS, and only once; an acMsg entry whose text
    // happens to start with ENTROU does not.
    void entryWordFeedsUsersOnce()
    {
        m_log->message(u"entra1"_s, u"ENTROU"_s, acEntrou);
        m_log->message(u"entra1"_s, u"ENTROU de novo"_s, acEntrou);
        m_log->message(u"msg1"_s, u"ENTROU - MÓDULO PATRIMONIO"_s, acMsg);
        m_log->message(QString(), u"ENTROU - MÓDULO PATRIMONIO"_s, acMsg); // no user name: empty, not null
        // entra1 is listed once despite two entries, and msg1 not at all.
        QCOMPARE(names(u"SELECT USUARIO FROM USERS WHERE USUARIO IN ('entra1', 'msg1')"_s), QStringList{u"entra1"_s});
        QCOMPARE(rowsOf(u"entra1"_s).size(), 2);
        QCOMPARE(rowsOf(QString(u""_s)).size(), 1);
    }

    void tableNameFeedsTables()
    {
        // Two fields, so a new-row entry shows CODIGO as the key and both values.
        const auto fields =
            makeFields({{u"CODIGO"_s, db::FieldType::Integer}, {u"DESCRICAO"_s, db::FieldType::String}});
        db::RowUpdate row;
        row.kind = db::ChangeKind::Inserted;
        row.fields = &fields;
        row.oldValues = {QVariant(), QVariant()};
        row.newValues = {7, u"MÓVEIS"_s};
        // Counted first, so the test proves exactly one row is added to TABLES whatever earlier
        // tests added.
        const int before = names(u"SELECT TABELA FROM TABLES"_s).size();
        m_log->changeLog(u"tabelas"_s, u"cadtip"_s, row); // stored in upper case
        // The same table in upper case must not add a second TABLES row.
        m_log->changeLog(u"tabelas"_s, u"CADTIP"_s, row);
        // A plain message has no table and adds nothing to TABLES.
        m_log->message(u"tabelas"_s, u"sem tabela"_s, acMsg);
        QCOMPARE(names(u"SELECT TABELA FROM TABLES WHERE TABELA = 'CADTIP'"_s), QStringList{u"CADTIP"_s});
        QCOMPARE(names(u"SELECT TABELA FROM TABLES"_s).size(), before + 1);
        const QList<LogRow> got = rowsOf(u"tabelas"_s);
        QCOMPARE(got.size(), 3);
        QCOMPARE(got[0].tabela.toString(), u"CADTIP"_s);
        // An insert starts with the new key line, then the block header, then each value as
        // NAME=value separated by CRLF.
        QCOMPARE(got[0].log,
                 u" -> New PK: CODIGO=7\r\n\r\n---[ Registro Incluído ]---\r\n\r\nCODIGO=7\r\nDESCRICAO=MÓVEIS"_s);
    }

    void entryInATransaction_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("commit keeps it") << true;
        QTest::newRow("rollback drops it") << false;
    }
    void entryInATransaction()
    {
        QFETCH(bool, commit);
        // A user name per data row, so the two runs do not see each other's entries.
        const QString user = commit ? u"tr-commit"_s : u"tr-rollback"_s;
        // An explicit transaction on the log's own connection; messages written now join it.
        m_log->BDLog.startTransaction();
        m_log->message(user, u"dentro da transação"_s, acMsg);
        QCOMPARE(rowsOf(user).size(), 0); // not visible before the end of the transaction
        if (commit)
            m_log->BDLog.commit();
        else
            m_log->BDLog.rollback();
        // After commit the entry is visible to the reader; after rollback it is gone.
        QCOMPARE(rowsOf(user).size(), commit ? 1 : 0);
        // afterwards entries commit by themselves again
        m_log->message(user, u"fora"_s, acMsg);
        QCOMPARE(rowsOf(user).size(), commit ? 2 : 1);
    }

    void userNameLongerThanTheColumnFails()
    {
        // Thirty characters fit the USUARIO column; one more must be refused by the engine.
        const QString thirty(30, u'u');
        m_log->message(thirty, u"cabe"_s, acMsg);
        QCOMPARE(rowsOf(thirty).size(), 1);
        const QString longer = thirty + u'x';
        // Caught by hand so the engine's message can be inspected; a run that does not throw
        // fails.
        try {
            m_log->message(longer, u"não cabe"_s, acMsg);
            QFAIL("the insert was accepted");
        } catch (const db::DbError &e) {
            QVERIFY2(e.text().contains(u"truncation"_s, Qt::CaseInsensitive), qPrintable(e.text()));
        }
        // The refused insert left no partial row behind.
        QCOMPARE(rows(*m_reader, u"LOG = 'não cabe'"_s).size(), 0);
        // the statement stays usable
        m_log->message(thirty, u"de novo"_s, acMsg);
        QCOMPARE(rowsOf(thirty).size(), 2);
    }

    // --- change entries ----------------------------------------------------

    void changeEntryText_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<db::ChangeKind>("kind");
        QTest::addColumn<QVariantList>("oldValues");
        QTest::addColumn<QVariantList>("newValues");
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("expected");

        // NATUR, CHAPA, DISCR, OBS, QUAN1, VATO1, VATO3, DATAE, DTLAN, HORA, ATIVO
        const QVariant null;
        // Eleven nulls: the old values of an insert and the new values of a deletion.
        const QVariantList none(11);
        // The base asset row, one value per column in the order of the comment above; the other
        // rows are built as copies of it.
        const QVariantList asset{u"001"_s,
                                 u"000123"_s,
                                 u"MESA"_s,
                                 u"RISCADA"_s,
                                 3,
                                 150.0,
                                 1234.5,
                                 QDate(2026, 3, 5),
                                 QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)),
                                 QTime(8, 5, 0),
                                 true};

        // In the insert text an empty OBS and a null VATO3 are left out, a float shows two
        // decimals (1500.0 becomes 1500.00), dates read dd/MM/yyyy and a boolean True.
        QTest::newRow("insert") << u"CADPAT"_s << db::ChangeKind::Inserted << none
                                << QVariantList{u"001"_s,
                                                u"000123"_s,
                                                u"MESA"_s,
                                                u""_s,
                                                3,
                                                1500.0,
                                                null,
                                                QDate(2026, 3, 5),
                                                QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)),
                                                QTime(8, 5, 0),
                                                true}
                                << u"INCLUIU"_s
                                << u" -> New PK: NATUR=001 CHAPA=000123\r\n\r\n---[ Registro Incluído ]---\r\n\r\n"
                                   "NATUR=001\r\nCHAPA=000123\r\nDISCR=MESA\r\nQUAN1=3\r\nVATO1=1500.00\r\n"
                                   "DATAE=05/03/2026\r\nDTLAN=05/03/2026 14:07:09\r\nHORA=08:05:00\r\nATIVO=True"_s;

        // Only changed columns are listed: an empty string and a null are both written as Apagou,
        // VATO1 is unchanged so it is missing, and the decimal 90.5 shows as 90.50.
        QVariantList changed = asset;
        changed[2] = u""_s; // DISCR emptied
        changed[3] = null;  // OBS cleared
        changed[4] = 0;
        changed[6] = 90.5;
        changed[10] = false;
        QTest::newRow("change") << u"CADPAT"_s << db::ChangeKind::Modified << asset << changed << u"ALTEROU"_s
                                << u"Old PK: NATUR=001 CHAPA=000123\r\n\r\n---[ Campo(s) Alterado(s) ]---\r\n\r\n"
                                   "DISCR -> Old=MESA -> New=Apagou\r\nOBS -> Old=RISCADA -> New=Apagou\r\n"
                                   "QUAN1 -> Old=3 -> New=0\r\nVATO3 -> Old=1234.50 -> New=90.50\r\n"
                                   "ATIVO -> Old=True -> New=False"_s;

        // OBS starts null and gets a value, so its old side reads Em branco; DTLAN shows date and
        // time on both sides.
        QVariantList filled = asset;
        filled[3] = null;
        QVariantList refilled = filled;
        refilled[3] = u"NOVA"_s;
        refilled[8] = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58));
        QTest::newRow("change from blank")
            << u"CADPAT"_s << db::ChangeKind::Modified << filled << refilled << u"ALTEROU"_s
            << u"Old PK: NATUR=001 CHAPA=000123\r\n\r\n---[ Campo(s) Alterado(s) ]---\r\n\r\n"
               "OBS -> Old=Em branco -> New=NOVA\r\nDTLAN -> Old=05/03/2026 14:07:09 -> New=31/12/2026 23:59:58"_s;

        // A new NATUR brings a New PK part to the key line, where CHAPA, given no value there,
        // reads Em branco.
        QVariantList regrouped = asset;
        regrouped[0] = u"002"_s;
        QTest::newRow("group changed") << u"CADPAT"_s << db::ChangeKind::Modified << asset << regrouped << u"ALTEROU"_s
                                       << u"Old PK: NATUR=001 CHAPA=000123 -> New PK: NATUR=002 CHAPA=Em branco\r\n\r\n"
                                          "---[ Campo(s) Alterado(s) ]---\r\n\r\nNATUR -> Old=001 -> New=002"_s;

        // only the first key column brings the new key into the line
        QVariantList replated = asset;
        // Only CHAPA changes, so the key line keeps just the Old PK.
        replated[1] = u"000124"_s;
        QTest::newRow("plate changed")
            << u"CADPAT"_s << db::ChangeKind::Modified << asset << replated << u"ALTEROU"_s
            << u"Old PK: NATUR=001 CHAPA=000123\r\n\r\n---[ Campo(s) Alterado(s) ]---\r\n\r\n"
               "CHAPA -> Old=000123 -> New=000124"_s;

        // A deletion lists old values as a new row lists new ones: the null OBS and empty VATO3
        // are left out, QUAN1=0 stays and -1234567.891 rounds to -1234567.89.
        QVariantList deleted = asset;
        deleted[3] = null;
        deleted[4] = 0;
        deleted[5] = -1234567.891;
        deleted[6] = u""_s;
        QTest::newRow("deletion") << u"CADPAT"_s << db::ChangeKind::Deleted << deleted << none << u"EXCLUIU"_s
                                  << u"Old PK: NATUR=001 CHAPA=000123\r\n\r\n---[ Registro Excluído ]---\r\n\r\n"
                                     "NATUR=001\r\nCHAPA=000123\r\nDISCR=MESA\r\nQUAN1=0\r\nVATO1=-1234567.89\r\n"
                                     "DATAE=05/03/2026\r\nDTLAN=05/03/2026 14:07:09\r\nHORA=08:05:00\r\nATIVO=True"_s;

        // a table of another database has no key in the main one
        QTest::newRow("no key") << u"PATR_FOTOS"_s << db::ChangeKind::Modified << asset << replated << u"ALTEROU"_s
                                << u"Tabela não existe... Erro no processo de LOG\r\n\r\n---[ Campo(s) Alterado(s) ]---"
                                   "\r\n\r\nCHAPA -> Old=000123 -> New=000124"_s;
    }
    // Writes one change entry for the data row and compares its action word, table and full text
    // with the expected ones.
    void changeEntryText()
    {
        QFETCH(QString, table);
        QFETCH(db::ChangeKind, kind);
        QFETCH(QVariantList, oldValues);
        QFETCH(QVariantList, newValues);
        QFETCH(QString, acao);
        QFETCH(QString, expected);
        using T = db::FieldType;
        // Field order and types match the eleven values in each data row.
        const auto fields = makeFields({{u"NATUR"_s, T::String},
                                        {u"CHAPA"_s, T::String},
                                        {u"DISCR"_s, T::String},
                                        {u"OBS"_s, T::Memo},
                                        {u"QUAN1"_s, T::Integer},
                                        {u"VATO1"_s, T::Float},
                                        {u"VATO3"_s, T::Decimal},
                                        {u"DATAE"_s, T::Date},
                                        {u"DTLAN"_s, T::DateTime},
                                        {u"HORA"_s, T::Time},
                                        {u"ATIVO"_s, T::Boolean}});
        db::RowUpdate row;
        row.kind = kind;
        row.fields = &fields;
        row.oldValues = oldValues;
        row.newValues = newValues;

        // A user name per data tag, so each row's entry can be found on its own in the shared log.
        const QString user = u"texto-"_s + QString::fromLatin1(QTest::currentDataTag());
        m_log->changeLog(user, table, row);
        const QList<LogRow> got = rowsOf(user);
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].acao, acao);
        QCOMPARE(got[0].tabela.toString(), table);
        QCOMPARE(got[0].log, expected);
    }

    // The expected 302 bytes are the 2-byte header plus the 300 appended bytes.
    void binaryColumnsAreDescribed()
    {
        // a photo is not text: its bytes would not fit the log's character set
        const auto fields = makeFields({{u"NATUR"_s, db::FieldType::String}, {u"FOTO1"_s, db::FieldType::Blob}});
        QByteArray picture("BM");
        // Byte values 0 to 255 and on again, so the content is not valid text.
        for (int i = 0; i < 300; ++i)
            picture.append(char(i % 256));
        db::RowUpdate row;
        row.kind = db::ChangeKind::Inserted;
        row.fields = &fields;
        row.oldValues = QVariantList(2);
        row.newValues = {u"001"_s, picture};
        m_log->changeLog(u"foto"_s, u"PATR_FOTOS"_s, row);
        const QList<LogRow> got = rowsOf(u"foto"_s);
        QCOMPARE(got.size(), 1);
        // The value is replaced by a description with its byte count, not written out.
        QVERIFY2(got[0].log.endsWith(u"NATUR=001\r\nFOTO1=(binário, 302 bytes)"_s), qPrintable(got[0].log));
    }

    void keysAreLookedUpOncePerTable()
    {
        TestEnv env; // a year database of its own, closed under the log's feet
        env.createYear(env.year());
        auto main = env.connect(env.year());
        const auto fields = makeFields({{u"NATUR"_s, db::FieldType::String}, {u"CHAPA"_s, db::FieldType::String}});
        db::RowUpdate row;
        row.kind = db::ChangeKind::Deleted;
        row.fields = &fields;
        row.oldValues = {u"001"_s, u"000123"_s};
        row.newValues = {QVariant(), QVariant()};

        // Key lookups now go to this year database; the first lookup for CADPAT reads its key from
        // here.
        m_log->useForKeyLookups(*main);
        const QString first = m_log->changeText(u"CADPAT"_s, row);
        QVERIFY(first.startsWith(u"Old PK: NATUR=001 CHAPA=000123\r\n"_s));
        // Closing and pointing the connection at a file that does not exist makes any new lookup
        // fail.
        main->close();
        main->params().database = env.folder() + u"nenhum.fdb"_s;
        // CADPAT's key is remembered; another table needs the lookup, whose error propagates
        QCOMPARE(m_log->changeText(u"cadpat"_s, row), first);
        // CADPATG has no remembered key, so its lookup runs on the broken connection and the
        // DbError reaches the caller.
        QVERIFY_THROWS_EXCEPTION(db::DbError, m_log->changeText(u"CADPATG"_s, row));
        // Points lookups back at the shared year database for the tests that follow.
        m_log->useForKeyLookups(*m_main);
    }

    // logMessage and logChange write through the global dmLog; with it null they write nothing and
    // do not throw.
    void writersFollowTheModule()
    {
        const auto fields = makeFields({{u"CODIGO"_s, db::FieldType::Integer}});
        db::RowUpdate row;
        row.kind = db::ChangeKind::Deleted;
        row.fields = &fields;
        row.oldValues = {5};
        row.newValues = {QVariant()};
        dmLog = m_log.get(); // the module of this run (other cases made and dropped their own)
        logMessage(u"global"_s, u"pelo módulo"_s, acExecutou);
        // A deletion of a CADSIT row whose key is CODIGO, as the expected text shows.
        logChange(u"global"_s, u"CADSIT"_s, row);
        const QList<LogRow> got = rowsOf(u"global"_s);
        QCOMPARE(got.size(), 2);
        QCOMPARE(got[0].acao, u"EXECUTOU"_s);
        QCOMPARE(got[1].log, u"Old PK: CODIGO=5\r\n\r\n---[ Registro Excluído ]---\r\n\r\nCODIGO=5"_s);

        // without the module nothing is written and nothing fails
        dmLog = nullptr;
        logMessage(u"global"_s, u"sem módulo"_s, acMsg);
        logChange(u"global"_s, u"CADSIT"_s, row);
        // Restored so dmLog points at the shared log again; the count below shows the two calls
        // made while it was null added nothing.
        dmLog = m_log.get();
        QCOMPARE(rowsOf(u"global"_s).size(), 2);
    }
};

QTEST_MAIN(TestAuditLog)
#include "tst_auditlog.moc"

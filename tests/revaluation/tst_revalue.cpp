// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// "patrimonio-admin revalue" and "print revaluation", run as processes of
// their own over the program folder of a test year: the posted run, its
// refusals, the printed list, and a run stopped by a signal halfway.
#include "CommandRun.h"
#include "PdfFacts.h"
#include "RevaluationFixture.h"
#include "db/DbError.h"
#include "db/Query.h"

#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

using Run = CommandRun;

// Returns the admin program's process while it still runs, so signalCancels can act on it before
// finishStarted collects the exit code and output.
QProcess *startAdmin(const QStringList &args)
{
    return startCommand(QStringLiteral(ADMIN_PATH), args);
}

// Starts the program and waits for it through finishStarted, for the tests that only look at the
// finished run.
Run admin(const QStringList &args)
{
    return finishStarted(startAdmin(args));
}

} // namespace

class TestRevalue : public QObject
{
    Q_OBJECT
    RevaluationFixture m_f;
    // Holds the PDFs the runs write; QTemporaryDir removes the folder and its contents when the
    // test object goes away.
    QTemporaryDir m_out;

    QStringList revalue(const QStringList &more)
    {
        // Prefixes the options every revalue run shares; the user name matters because
        // postsAndPrintsTheTotals counts log rows written under 'ana'.
        return QStringList{u"revalue"_s, u"--config"_s, m_f.env->folder(), u"--user"_s, u"ana"_s} + more;
    }

private slots:
    void initTestCase() { QVERIFY(m_f.start()); }
    // Qt calls init before every test function, so the movement and audit counts each test
    // compares start from the fixture's reset state and not from an earlier test's postings.
    void init() { m_f.reset(); }

    void postsAndPrintsTheTotals()
    {
        const QString pdf = m_out.filePath(u"lancados.pdf"_s);
        const Run r = admin(revalue({u"--date"_s, u"15/03/2030"_s, u"--percent"_s, u"10"_s, u"--document"_s,
                                     u"PORT. D'ÁVILA"_s, u"--pdf"_s, pdf}));
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The printed totals agree with one another: 2.469,575 + 246,957 = 2.716,532. The path is
        // compared in native form, as the program is expected to print it.
        QCOMPARE(r.out,
                 u"Bens relacionados: 4\nTotal Anterior: 2.469,575\nTotal Depreciação: 246,957\n"
                 "Total Atual: 2.716,532\nLançamentos efetuados com sucesso !!!\n"
                 "Impresso: "_s
                     + QDir::toNativeSeparators(pdf) + u" (1 página)\n"_s);
        QCOMPARE(m_f.movements(), 4);
        // There is one SQL log entry per posted asset, matching the four movements above.
        QCOMPARE(m_f.count(m_f.log->BDLog, u"SELECT COUNT(*) FROM LOG WHERE ACAO = 'SQL' AND USUARIO = 'ana'"_s), 4);
        // The oldest entry shows the posted insert. The date typed day-first as 15/03/2030 is
        // written month-first, and the apostrophe in the document text is doubled inside the SQL
        // literal.
        QCOMPARE(m_f.log->BDLog.scalar(u"SELECT FIRST 1 LOG FROM LOG WHERE ACAO = 'SQL' ORDER BY ID"_s).toString(),
                 u"INSERT INTO MOVBEM (DATA,TIPO,NATUR,BEM,VALOR,DOCUMENTO) VALUES "
                 "('03/15/2030','R','001','000001',1358.02,'PORT. D''ÁVILA')"_s);
        // After the run the asset row itself carries the same 1358.02 in VATO3 that went into
        // MOVBEM.
        QCOMPARE(m_f.main().scalar(u"SELECT VATO3 FROM CADPAT WHERE NATUR = '001' AND CHAPA = '000001'"_s).toDouble(),
                 1358.02);
        const PdfFacts facts = PdfFacts::read(pdf);
        QVERIFY(facts.valid);
        QCOMPARE(facts.pages, 1);
        QCOMPARE(facts.mediaBoxes.first().toSize(), QSize(595, 842)); // A4
    }

    void withoutDocumentPostsAnEmptyText()
    {
        const Run r = admin(revalue(
            {u"--date"_s, u"15/03/2030"_s, u"--percent"_s, u"5"_s, u"--sign"_s, u"-"_s, u"--group"_s, u"002"_s}));
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.startsWith(u"Bens relacionados: 2\n"_s));
        // An omitted --document is stored as an empty text, not NULL, on each of the two movements
        // of group 002.
        QCOMPARE(m_f.count(m_f.main(), u"SELECT COUNT(*) FROM MOVBEM WHERE DOCUMENTO = ''"_s), 2);
    }

    void printsWithoutPosting()
    {
        const QString pdf = m_out.filePath(u"lista.pdf"_s);
        // The print command takes no --user or --date, and the counts below show that it posts and
        // logs nothing.
        const Run r = admin({u"print"_s, u"revaluation"_s, u"--config"_s, m_f.env->folder(), u"--percent"_s, u"10"_s,
                             u"--description"_s, u"MESA"_s, u"--pdf"_s, pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.startsWith(u"Impresso: "_s));
        QCOMPARE(PdfFacts::read(pdf).pages, 1);
        QCOMPARE(m_f.movements(), 0);
        QCOMPARE(m_f.auditEntries(), 0);
    }

    /// A refusal: its message on the error output, exit 1, nothing posted, no file.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QStringList ok{u"--date"_s, u"15/03/2030"_s, u"--percent"_s, u"10"_s};
        // The first rows fail checks on the values and exit with 1; the last two, an unknown sign
        // and a missing --date, exit with 2.
        QTest::newRow("empty selection") << ok + QStringList{u"--group"_s, u"999"_s} << 1
                                         << u"Nenhum bem relacionado para os lançamentos !"_s;
        QTest::newRow("impossible date") << QStringList{u"--date"_s, u"31/02/2030"_s, u"--percent"_s, u"10"_s} << 1
                                         << u"'31/02/2030' não é uma data válida"_s;
        QTest::newRow("zero percentage") << QStringList{u"--date"_s, u"15/03/2030"_s, u"--percent"_s, u"0"_s} << 1
                                         << u"Percentual Inválido !!!"_s;
        // ok.mid(0, 2) keeps only the date, so 101 is paired with the minus sign: a decrease above
        // 100 percent is refused.
        QTest::newRow("minus above 100") << ok.mid(0, 2) + QStringList{u"--percent"_s, u"101"_s, u"--sign"_s, u"-"_s}
                                         << 1 << u"Percentual Inválido !!!"_s;
        QTest::newRow("type not an integer")
            << ok + QStringList{u"--type"_s, u"abc"_s} << 1 << u"'abc' não é um valor inteiro válido"_s;
        QTest::newRow("document too long") << ok + QStringList{u"--document"_s, QString(21, u'D')} << 1
                                           << u"O < Documento > aceita no máximo 20 caracteres."_s;
        QTest::newRow("bad sign") << ok + QStringList{u"--sign"_s, u"x"_s} << 2 << u"Sinal inválido: x"_s;
        // Only the start of the usage message is compared.
        QTest::newRow("no date") << QStringList{u"--percent"_s, u"10"_s} << 2 << u"revalue precisa de"_s;
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const QString pdf = m_out.filePath(u"recusado.pdf"_s);
        // Every row asks for a PDF, so a refusal can be seen to write no file as well as post
        // nothing.
        const Run r = admin(revalue(args + QStringList{u"--pdf"_s, pdf}));
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(m_f.movements(), 0);
        QCOMPARE(m_f.auditEntries(), 0);
    }

    /// A signal while the run waits on a row that another session holds:
    /// once the row is free the run stops before the next one and rolls
    /// everything back.
    void signalCancels_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void signalCancels()
    {
        QFETCH(int, signal);
        // A session of its own holds the row of asset 000002 through an uncommitted update, so the
        // run's insert for that asset has to wait.
        auto holder = m_f.env->connect(2026);
        holder->startTransaction();
        holder->execute(u"UPDATE CADPAT SET OBS = 'ocupado' WHERE NATUR = '001' AND CHAPA = '000002'"_s);
        QProcess *p = startAdmin(revalue({u"--date"_s, u"15/03/2030"_s, u"--percent"_s, u"10"_s}));
        QVERIFY(p->waitForStarted());
        // the run is inside the second row: its insert waits for the held asset
        auto watcher = m_f.env->connect(2026);
        // Counts active statements (MON$STATE 1) of other attachments whose text contains the
        // MOVBEM insert; exactly one means the run is blocked on that insert.
        const QString waiting =
            u"SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 "
            "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING 'INSERT INTO MOVBEM'"_s;
        const auto runWaits = [&watcher, &waiting] {
            try {
                db::TransactionGuard guard(*watcher); // the monitoring tables are a snapshot per transaction
                const int n = watcher->scalar(waiting).toInt();
                guard.commit();
                return n == 1;
            } catch (const db::DbError &) {
                return false; // the snapshot can be refused while attachments come and go: look again
            }
        };
        // Waiting also stops if the run ends early, so the test cannot hang; the next check then
        // fails on a run that never blocked.
        QTRY_VERIFY_WITH_TIMEOUT(runWaits() || p->state() == QProcess::NotRunning, 60000);
        watcher->close();
        QVERIFY(p->state() == QProcess::Running);
        ::kill(pid_t(p->processId()), signal);
        // The signal arrives while the run is blocked, and only this rollback lets it go on. The
        // run must then see the request and undo the posting already made, which gives exit 1 and
        // no movements.
        holder->rollback();
        const Run r = finishStarted(p);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(u"Operação Cancelada !!!"_s), qPrintable(r.err));
        QCOMPARE(m_f.movements(), 0);
        QCOMPARE(m_f.auditEntries(), 0);
    }
};

// Runs without a GUI application, as this test starts only processes and database sessions.
QTEST_GUILESS_MAIN(TestRevalue)
#include "tst_revalue.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The depreciation commands of patrimonio-admin run as processes: the table,
// the run, two workstations running one month at once, a run killed midway,
// and the roll-forward's files.
#include "CommandRun.h"
#include "DepreciationFixture.h"

#include <QTemporaryDir>
#include <csignal>

namespace {

QProcess *startAdmin(const QStringList &args)
{
    // ADMIN_PATH is supplied at build time as the command's executable.
    return startCommand(QStringLiteral(ADMIN_PATH), args);
}

} // namespace

class TestDepreciate : public QObject
{
    Q_OBJECT
    DepreciationFixture f;

    // Points the command at the test environment's configuration folder, so it works on the same
    // databases the fixture prepares.
    QStringList withConfig(QStringList args) { return args << u"--config"_s << f.env->folder(); }
    CommandRun admin(const QStringList &args) { return finishStarted(startAdmin(withConfig(args))); }
    int runsOf(int month)
    {
        // Builds a day.month.year date literal, e.g. '1.1.2026' for January, the first day of the
        // month under which runs are keyed.
        return f.count(
            u"SELECT COUNT(*) FROM PATR_DEPRECIACAO_EXEC WHERE COMPETENCIA = '%1.%2.2026'"_s.arg(1).arg(month));
    }

private slots:
    void initTestCase() { QVERIFY(f.start()); }
    void init() { f.reset(); }

    void tableAndRun()
    {
        CommandRun r = admin({u"useful-life"_s, u"--set"_s, u"331105=0"_s});
        // A refusal exits with code 1 and writes the program's message to standard error.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(u"A vida útil deve ser um número inteiro de meses maior que zero."_s),
                 qPrintable(r.err));
        // a code longer than the chart's: the program's refusal, never the engine's text
        for (const QStringList &tooLong : {QStringList{u"--set"_s, u"3311050=12"_s},
                                           QStringList{u"--exempt"_s, u"3311050"_s},
                                           QStringList{u"--remove"_s, u"3311050"_s}}) {
            r = admin(QStringList{u"useful-life"_s} + tooLong);
            QCOMPARE(r.code, 1);
            // Set, exempt and remove must each refuse the seven-digit code themselves and name it,
            // rather than let the database fail with its own truncation error.
            QVERIFY2(r.err.contains(u"3311050"_s) && !r.err.contains(u"truncation"_s), qPrintable(r.err));
        }
        // After the equals sign come months, then residual percent; --user sets who the audit
        // entry names, which is checked below.
        r = admin({u"useful-life"_s, u"--set"_s, u"331105=120,2.5%"_s, u"--user"_s, u"auditora"_s});
        QCOMPARE(r.code, 0);
        r = admin({u"useful-life"_s, u"--list"_s});
        QVERIFY2(r.out.contains(u"331105  120       2,50%  Aparelhos e Equipamentos de Comunicação"_s),
                 qPrintable(r.out));
        QVERIFY(f.log->BDLog.scalar(u"SELECT 1 FROM LOG WHERE USUARIO = 'auditora' AND LOG CONTAINING '331105'"_s)
                    .isValid());

        r = admin({u"depreciate"_s, u"--month"_s, u"2026-01"_s});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(u"Competência 01/2026: 3 bens depreciados, total 265,00."_s), qPrintable(r.out));
        QVERIFY(r.out.contains(u"002/000002: conta 331199 sem vida útil na tabela"_s));
        r = admin({u"depreciate"_s, u"--month"_s, u"2026-01"_s});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(u"já foi processada: nada foi alterado."_s));
        r = admin({u"depreciate"_s, u"--month"_s, u"2026-03"_s});
        // March cannot run while February has not, which is the same order rule the library
        // enforces.
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(u"A competência 02/2026 ainda não foi processada."_s));
        r = admin({u"depreciate"_s, u"--month"_s, u"2026-13"_s});
        // An impossible month is a usage error with exit code 2, distinct from a refusal, and
        // nothing is written.
        QCOMPARE(r.code, 2);
        QCOMPARE(f.rows(), 3);
        r = admin({u"depreciate"_s, u"--month"_s, u"2026-01"_s, u"--undo"_s});
        QCOMPARE(r.code, 0);
        QCOMPARE(f.rows(), 0);
    }

    void twoWorkstationsOneMonth()
    {
        // Repeated three times because which process wins depends on timing; the undo at the end
        // of each round makes January pending again.
        for (int round = 0; round < 3; ++round) {
            QProcess *a = startAdmin(withConfig({u"depreciate"_s, u"--month"_s, u"2026-01"_s}));
            QProcess *b = startAdmin(withConfig({u"depreciate"_s, u"--month"_s, u"2026-01"_s}));
            const CommandRun ra = finishStarted(a), rb = finishStarted(b);
            QCOMPARE(ra.code, 0);
            QCOMPARE(rb.code, 0);
            const QString both = ra.out + rb.out;
            // Exactly one process does the work and the other finds it done; both exit 0, and only
            // one run record exists.
            QCOMPARE(both.count(u"3 bens depreciados"_s), 1);
            QCOMPARE(both.count(u"já foi processada"_s), 1);
            QCOMPARE(f.rows(), 3);
            QCOMPARE(runsOf(1), 1);
            depreciation::undo(f.main(), *f.log, f.month(2026, 1), f.user);
        }
    }

    void killedRun_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGKILL") << SIGKILL;
        QTest::newRow("SIGTERM") << SIGTERM;
    }
    void killedRun()
    {
        QFETCH(int, signal);
        // another workstation holds the row the run needs third: the run waits inside its transaction
        auto holder = f.env->connect(2026);
        holder->startTransaction();
        holder->execute(u"INSERT INTO PATR_DEPRECIACAO (NATUR, CHAPA, COMPETENCIA, BASE, VALOR, ACUMULADA, LIQUIDO) "
                        "VALUES ('001', '000005', '1.1.2026', 0, 0, 0, 0)"_s);
        QProcess *p = startAdmin(withConfig({u"depreciate"_s, u"--month"_s, u"2026-01"_s}));
        QVERIFY(p->waitForStarted());
        auto watcher = f.env->connect(2026);
        // True when exactly one statement from another attachment that inserts into
        // PATR_DEPRECIACAO is in the executing state, which here means the run is blocked on the
        // held row.
        const auto runWaits = [&watcher] {
            watcher->startTransaction(); // the monitoring tables are a snapshot per transaction
            const int n = watcher
                              ->scalar(u"SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                                       "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING "
                                       "'INSERT INTO PATR_DEPRECIACAO'"_s)
                              .toInt();
            watcher->commit();
            return n == 1;
        };
        // Also stops waiting if the process has already ended, so the Running check below fails at
        // once instead of timing out.
        QTRY_VERIFY_WITH_TIMEOUT(runWaits() || p->state() == QProcess::NotRunning, 60000);
        watcher->close();
        QVERIFY(p->state() == QProcess::Running);
        ::kill(pid_t(p->processId()), signal);
        // For SIGKILL, the process must be gone before the holder rolls back, so the run never
        // gets past the held row.
        if (signal == SIGKILL)
            QVERIFY(p->waitForFinished(60000)); // killed while it waits: the engine drops its work
        // Ending the holder's transaction releases the wait; a run that received SIGTERM then
        // reports the cancellation.
        holder->rollback();
        const CommandRun r = finishStarted(p);
        if (signal == SIGTERM) {
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains(u"Operação Cancelada !!!"_s), qPrintable(r.err));
        }
        holder->close();
        // nothing of the run remains, and the month runs whole afterwards
        QTRY_COMPARE_WITH_TIMEOUT(f.rows(), 0, 30000);
        QCOMPARE(runsOf(1), 0);
        // The month is not left half done: a fresh run completes and writes all three rows.
        QCOMPARE(f.run(1).outcome, depreciation::RunResult::Outcome::Done);
        QCOMPARE(f.rows(), 3);
    }

    void rollForwardFiles()
    {
        QCOMPARE(f.run(1).outcome, depreciation::RunResult::Outcome::Done);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"evolucao.pdf"_s), xlsx = dir.filePath(u"evolucao.xlsx"_s),
                      csv = dir.filePath(u"evolucao.csv"_s);
        CommandRun r = admin({u"print"_s, u"rollforward"_s, u"--from"_s, u"2026-01"_s, u"--to"_s, u"2026-01"_s,
                              u"--pdf"_s, pdf, u"--xlsx"_s, xlsx, u"--csv"_s, csv});
        QCOMPARE(r.code, 0);
        // The roll-forward text ends in ": CONFERE." when its figures tie.
        QVERIFY2(r.out.contains(u": CONFERE."_s), qPrintable(r.out + r.err));
        for (const QString &file : {pdf, xlsx, csv})
            QVERIFY2(QFileInfo(file).size() > 0, qPrintable(file));
        // a target of another kind is refused before anything is written
        QFile other(dir.filePath(u"notas.xlsx"_s));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("minhas notas");
        other.close();
        r = admin({u"print"_s, u"rollforward"_s, u"--from"_s, u"2026-01"_s, u"--to"_s, u"2026-01"_s, u"--xlsx"_s,
                   other.fileName()});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(u"já existe e não é uma planilha"_s));
        // The file still holds its 12 bytes: nothing was written before the refusal.
        QCOMPARE(QFileInfo(other.fileName()).size(), 12);
        r = admin({u"print"_s, u"rollforward"_s, u"--from"_s, u"2026-01"_s, u"--to"_s, u"2026-01"_s, u"--xlsx"_s, csv});
        // An existing CSV is not a spreadsheet either, so an xlsx target that names it is refused
        // too.
        QCOMPARE(r.code, 1);
    }
};

QTEST_GUILESS_MAIN(TestDepreciate)
#include "tst_depreciate.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// "patrimonio-admin duplicate" and "requisitions" run as processes of their
// own: their answers, a run stopped by a signal or killed by its process id
// halfway (nothing of it remains), and two workstations running at once
// (they never share a plate).
#include "BulkFixture.h"
#include "CommandRun.h"

#include <QProcess>
#include <csignal>

namespace {

QProcess *startAdmin(const QStringList &args)
{
    return startCommand(QStringLiteral(ADMIN_PATH), args);
}

CommandRun finish(QProcess *p)
{
    return finishStarted(p);
}

} // namespace

class TestBulkCommands : public QObject
{
    Q_OBJECT
    BulkFixture m_f;

    QStringList duplicate(const QString &from, const QString &to, const QStringList &more = {u"--yes"_s})
    {
        return QStringList{u"duplicate"_s,
                           u"--config"_s,
                           m_f.env->folder(),
                           u"--user"_s,
                           u"ana"_s,
                           u"--model"_s,
                           u"003/000010"_s,
                           u"--from"_s,
                           from,
                           u"--to"_s,
                           to}
        + more;
    }
    QStringList registration(const QStringList &assigned)
    {
        QStringList args{u"requisitions"_s, u"--config"_s, m_f.env->folder(), u"--user"_s, u"ana"_s};
        for (const QString &a : assigned)
            args << u"--assign"_s << a;
        return args;
    }

    /// Waits until the run started as @p p waits on a row the test holds
    /// (its statement containing @p statement), so it stops halfway.
    bool waitsOnTheHeldRow(QProcess *p, const QString &statement)
    {
        auto watcher = m_f.env->connect(2026);
        const auto waiting = [&] {
            watcher->startTransaction(); // the monitoring tables are a snapshot per transaction
            const int n = watcher
                              ->scalar(u"SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND MON$ATTACHMENT_ID "
                                       "<> CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING :s"_s,
                                       {{u"s"_s, statement}})
                              .toInt();
            watcher->commit();
            return n == 1;
        };
        return QTest::qWaitFor([&] { return waiting() || p->state() == QProcess::NotRunning; }, 60000)
            && p->state() == QProcess::Running;
    }

    void nothingOfTheRun()
    {
        QCOMPARE(m_f.assets(), 1);
        QCOMPARE(m_f.marked(), 1);
        QCOMPARE(m_f.entries(u"INCLUIU"_s), 0);
        QCOMPARE(m_f.entries(u"SQL"_s), 0);
    }

private slots:
    void initTestCase() { QVERIFY(m_f.start()); }
    void init() { m_f.reset(); }

    void duplicateAnswers_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("assets");
        QTest::newRow("five copies") << QStringList{u"3/100"_s, u"003/000104"_s, u"--yes"_s} << 0
                                     << u"Bens cadastrados: 5 (003/000100 a 003/000104)\n"
                                        "Operação Concluída com Sucesso !\n"_s
                                     << 6;
        QTest::newRow("61 without --yes")
            << QStringList{u"003/000100"_s, u"003/000160"_s} << 1 << u"Operação Cancelada !"_s << 1;
        QTest::newRow("61 with --yes") << QStringList{u"003/000100"_s, u"003/000160"_s, u"--yes"_s} << 0
                                       << u"Bens cadastrados: 61"_s << 62;
        QTest::newRow("groups differ") << QStringList{u"003/000100"_s, u"004/000104"_s, u"--yes"_s} << 1
                                       << u"Os Grupos devem ser iguais já que os Bens são Idênticos !"_s << 1;
        QTest::newRow("plate taken") << QStringList{u"003/000005"_s, u"003/000010"_s, u"--yes"_s} << 1
                                     << u"Chapa já Existe !\n003/000010"_s << 1;
    }
    void duplicateAnswers()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(int, assets);
        const CommandRun r = finish(startAdmin(duplicate(args[0], args[1], args.mid(2))));
        QCOMPARE(r.code, code);
        QVERIFY2((code == 0 ? r.out : r.err).contains(text), qPrintable(r.out + r.err));
        QCOMPARE(m_f.assets(), assets);
        QCOMPARE(m_f.entries(u"INCLUIU"_s), assets - 1);
    }

    void requisitionsListAndRegister()
    {
        CommandRun r = finish(startAdmin({u"requisitions"_s, u"--config"_s, m_f.env->folder()}));
        QCOMPARE(r.code, 0);
        QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.first(), u"00000101\t1\tCADEIRA GIRATORIA COM BRACOS, ESTOFADA EM TECIDO AZUL"_s);

        r = finish(startAdmin(registration({u"00000102,2,002,020000,001"_s, u"00000101,1,001,020000,003"_s})));
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out,
                 u"Imprima uma Relação dos Bens Cadastrados com suas respectivas Chapas para Conferência !\n"
                 "Foram inseridos os bens da chapa N.000011 até 000012\n"_s);
        // in the list's order, not the options'
        QCOMPARE(sortedColumn(m_f.main(),
                              u"SELECT NATUR || '/' || CHAPA || ' ' || REQUI FROM CADPAT WHERE CHAPA > '000010'"_s),
                 (QStringList{u"001/000011 00000101"_s, u"002/000012 00000102"_s}));
        r = finish(startAdmin({u"requisitions"_s, u"--config"_s, m_f.env->folder()}));
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts).size(), 3);

        r = finish(startAdmin(registration({u"00000103,1,1,050000,001"_s})));
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(u"Item 00000103/1: Grupo não cadastrado ou código inválido !"_s), qPrintable(r.err));
    }

    /// Stopped by a signal (the run's own stop) or killed outright while the
    /// run waits on a row the test holds, halfway through its rows: nothing
    /// of it remains, in the register, the purchase tables or the log.
    void stoppedHalfway_data()
    {
        QTest::addColumn<QString>("run");
        QTest::addColumn<int>("signal");
        for (const char *run : {"duplicate", "requisitions"})
            for (auto [name, signal] : {std::pair{"SIGTERM", SIGTERM}, {"SIGKILL", SIGKILL}})
                QTest::addRow("%s %s", run, name) << QString::fromLatin1(run) << signal;
    }
    void stoppedHalfway()
    {
        QFETCH(QString, run);
        QFETCH(int, signal);
        const bool duplication = run == u"duplicate"_s;
        auto holder = m_f.env->connect(2026);
        holder->startTransaction();
        if (duplication) // the run's insert of this plate waits for the holder
            holder->execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR) VALUES ('003', '000400', 'SEGURA')"_s);
        else // the run's marking of the third item waits
            holder->execute(u"UPDATE ICADREQ SET CADPRO = CADPRO WHERE REQUI = '00000102' AND ITEM = 2"_s);
        QProcess *p =
            startAdmin(duplication ? duplicate(u"003/000100"_s, u"003/000600"_s)
                                   : registration({u"00000101,1,001,020000,001"_s, u"00000101,2,001,020000,001"_s,
                                                   u"00000102,2,002,020000,001"_s}));
        QVERIFY(p->waitForStarted());
        QVERIFY(waitsOnTheHeldRow(p, duplication ? u"INSERT INTO CADPAT"_s : u"update icadreq"_s));
        QCOMPARE(::kill(pid_t(p->processId()), signal), 0);
        if (signal == SIGKILL) {
            QVERIFY(p->waitForFinished(60000));
            holder->rollback();
        } else {
            holder->rollback(); // the run goes on to its next row and stops there
        }
        const CommandRun r = finish(p);
        if (signal == SIGKILL) {
            QCOMPARE(r.code, -1);
        } else {
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains(u"Operação Cancelada !"_s), qPrintable(r.err));
        }
        nothingOfTheRun();
    }

    /// Two workstations duplicating overlapping ranges at once: one lands, the
    /// other is refused with the plates the first took, nothing of it written.
    void overlappingDuplicationsAtOnce()
    {
        QProcess *a = startAdmin(duplicate(u"003/000100"_s, u"003/000399"_s));
        QProcess *b = startAdmin(duplicate(u"003/000300"_s, u"003/000599"_s));
        const CommandRun ra = finish(a);
        const CommandRun rb = finish(b);
        QCOMPARE(QList<int>({ra.code, rb.code}).count(0), 1);
        const CommandRun &refused = ra.code == 0 ? rb : ra;
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains(u"Chapa já Existe !"_s), qPrintable(refused.err));
        QCOMPARE(m_f.assets(), 301);
        QCOMPARE(m_f.entries(u"INCLUIU"_s), 300);
    }

    /// Two workstations registering requisition items at once: consecutive
    /// plates after the highest, none shared, none skipped.
    void registrationsAtOnce()
    {
        QProcess *a = startAdmin(registration({u"00000101,1,001,020000,001"_s, u"00000101,2,001,020000,001"_s}));
        QProcess *b = startAdmin(registration(
            {u"00000102,1,002,040000,001"_s, u"00000102,2,002,040000,001"_s, u"00000103,1,007,050000,001"_s}));
        const CommandRun ra = finish(a);
        const CommandRun rb = finish(b);
        QVERIFY2(ra.code == 0, qPrintable(ra.err));
        QVERIFY2(rb.code == 0, qPrintable(rb.err));
        QCOMPARE(sortedColumn(m_f.main(), u"SELECT CHAPA FROM CADPAT WHERE CHAPA > '000010'"_s),
                 (QStringList{u"000011"_s, u"000012"_s, u"000013"_s, u"000014"_s, u"000015"_s}));
        // each run's plates are consecutive
        const auto range = [](const CommandRun &r) { return r.out.section(u"chapa N."_s, 1).trimmed(); };
        QVERIFY2(QStringList({range(ra), range(rb)}).contains(u"000011 até 000012"_s)
                     || QStringList({range(ra), range(rb)}).contains(u"000011 até 000013"_s),
                 qPrintable(range(ra) + u" | "_s + range(rb)));
        QCOMPARE(m_f.marked(), 6);
        QCOMPARE(m_f.entries(u"INCLUIU"_s), 5);
        QCOMPARE(m_f.entries(u"SQL"_s), 5);
    }
};

QTEST_GUILESS_MAIN(TestBulkCommands)
#include "tst_bulkcommands.moc"

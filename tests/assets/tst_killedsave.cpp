// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// A workstation killed (SIGKILL, by its process id) at each step of an asset
// save: after the next start the whole asset (asset row, photo row, log
// entries) is there or nothing is, never a part; what the start finished is
// in the audit log, nothing stays in limbo, and the next save goes through.
#include "AssetSave.h"
#include "Dados_Log.h"
#include "Session.h"
#include "StationYear.h"
#include "Tdm.h"
#include "dialogs/DialogService.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <csignal>

using namespace Qt::StringLiterals;

using assets::AssetSave;

namespace {

const QString kKilled = u"SALVO PELA ESTACAO INTERROMPIDA"_s;

} // namespace

class TestKilledSave : public QObject
{
    Q_OBJECT

private slots:
    void wholeOrNothingAfterTheNextStart_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("audit"); // what the start writes in the log; empty: nothing
        QTest::newRow("before prepare") << u"before-prepare"_s << false << QString();
        QTest::newRow("after prepare") << u"after-prepare"_s << false << u"desfeita na partida (ROLLBACK)"_s;
        QTest::newRow("between the commits") << u"between-commits"_s << true << u"confirmada na partida (COMMIT)"_s;
    }
    void wholeOrNothingAfterTheNextStart()
    {
        QFETCH(QString, step);
        QFETCH(bool, kept);
        QFETCH(QString, audit);
        TestEnv env(2026);
        makeStationYear(env);

        QProcess station;
        station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        station.start(QStringLiteral(ASSETSAVE_CHILD), {u"stop"_s, step, u"001"_s, kKilled});
        QVERIFY(station.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(station.canReadLine() || station.state() == QProcess::NotRunning, 60000);
        QCOMPARE(station.readLine().trimmed(), step.toUtf8());
        QCOMPARE(::kill(static_cast<pid_t>(station.processId()), SIGKILL), 0);
        QVERIFY(station.waitForFinished());
        QCOMPARE(station.exitStatus(), QProcess::CrashExit);

        // the next start
        Session::setArguments({u"ok"_s, QString(), u"patr01"_s});
        dialogs::ScriptedDialogs answers;
        dialogs::DialogService::install(&answers);
        Tdm data;
        data.start();
        TdmLog log;
        QVERIFY(log.prepare(QString(), env.folder() + u"ARQ2026/"_s, QString()));
        log.useForKeyLookups(data.Conexao);
        logLimboOutcomes(log, data.limboOutcomes);

        // the whole asset or nothing
        const int expected = kept ? 1 : 0;
        QCOMPARE(data.Conexao
                     .scalar(u"SELECT COUNT(*) FROM CADPAT WHERE NATUR = '001' AND CHAPA = '000001' AND DISCR = :d"_s,
                             {{u"d"_s, kKilled}})
                     .toInt(),
                 expected);
        QCOMPARE(
            data.ConFotos.scalar(u"SELECT COUNT(*) FROM PATR_FOTOS WHERE NATUR = '001' AND CHAPA = '000001'"_s).toInt(),
            expected);
        for (const QString &table : {u"CADPAT"_s, u"PATR_FOTOS"_s})
            QCOMPARE(
                log.BDLog
                    .scalar(u"SELECT COUNT(*) FROM LOG WHERE TABELA = :t AND ACAO = 'INCLUIU'"_s, {{u"t"_s, table}})
                    .toInt(),
                expected);

        // the start says what it finished, one entry per part in limbo, and leaves none
        const QStringList entries = [&log] {
            QStringList texts;
            db::Query q(log.BDLog, u"SELECT LOG FROM LOG WHERE ACAO = 'MSG' AND LOG LIKE '%em limbo%' ORDER BY ID"_s);
            q.execute();
            while (q.next())
                texts.append(q.value(0).toString());
            return texts;
        }();
        if (audit.isEmpty()) {
            QVERIFY2(entries.isEmpty(), qPrintable(entries.join(u'\n')));
        } else {
            QVERIFY(!entries.isEmpty());
            for (const QString &text : entries)
                QVERIFY2(text.contains(audit) && text.contains(u"Transação "_s), qPrintable(text));
        }
        for (const db::LimboOutcome &o : data.limboOutcomes)
            QVERIFY2(o.action != db::LimboOutcome::Action::Left, qPrintable(o.database));
        const QString folder = env.folder() + u"ARQ2026/"_s;
        db::Services services(QString(), env.params(2026).user, env.params(2026).password);
        for (const QString &file : {u"KEDO2026.FDB"_s, u"KEDO2026F.FDB"_s, u"SYSTEM.DAT"_s})
            QVERIFY2(services.limboTransactions(folder + file).isEmpty(), qPrintable(file));

        // nothing stays locked: the next save takes the next plate at once
        AssetSave save(data, &log);
        save.include(false);
        data.cdsCadPat.setValue(u"NATUR"_s, u"001"_s);
        data.cdsCadPat.setValue(u"DISCR"_s, u"MESA"_s);
        data.cdsCadPat.setValue(u"DATAE"_s, u"10/03/2026"_s);
        data.cdsCadPat.setValue(u"NOTA"_s, u"123"_s);
        data.cdsCadPat.setValue(u"BALCO_TCE"_s, u"142110300"_s);
        const auto result = save.save(AssetSave::Mode::Including);
        QVERIFY2(result.outcome == AssetSave::Outcome::Saved, qPrintable(answers.texts().join(u" | "_s)));
        QCOMPARE(data.cdsCadPat.text(u"CHAPA"_s), kept ? u"000002"_s : u"000001"_s);
        dialogs::DialogService::install(nullptr);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestKilledSave test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_killedsave.moc"

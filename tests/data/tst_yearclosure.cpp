// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The closed fiscal year: writes refused by the database itself, through the
// program and through raw statements of another workstation, told in the
// clerk's words; reading and printing go on; closing and reopening are
// logged; and the two commands an auditor runs.
#include "LogReset.h"
#include "AppError.h"
#include "CommandRun.h"
#include "ErrorReport.h"
#include "LogSeal.h"
#include "ModuleFixture.h"
#include "TrataErros.h"
#include "YearClosure.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "dialogs/DialogService.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kUser = u"maria"_s;
const QString kReason = u"Prestação de contas ao tribunal"_s;

/// The message a clerk reads for a write refused while maria's close holds.
const QRegularExpression kClosedMessage(
    u"^Exercício encerrado: encerrado por maria em \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d\\.\r\rA Operação será cancelada\\.$"_s);

CommandRun admin(const QStringList &args)
{
    return runCommand(QStringLiteral(ADMIN_PATH), args);
}

} // namespace

class TestYearClosure : public QObject
{
    Q_OBJECT

    ModuleFixture m_module;
    std::unique_ptr<db::Connection> m_other; ///< another workstation, as raw as its account allows

    db::Connection &db() { return m_module.db(); }
    void close() { YearClosure::setClosed(db(), *m_module.log, true, kUser, kReason); }
    void reopen() { YearClosure::setClosed(db(), *m_module.log, false, kUser, u"Correção autorizada"_s); }
    int count(const QString &sql) { return db().scalar(sql).toInt(); }

private slots:
    void initTestCase()
    {
        m_module.start({true, 20});
        m_module.startLog();
        m_other = m_module.env->connect(2026);
    }

    void cleanup()
    {
        if (YearClosure::state(db()).closed)
            reopen();
    }

    void cleanupTestCase()
    {
        m_other.reset();
        m_module.log.reset();
        m_module.data.reset();
        m_module.env.reset();
    }

    void rawStatementsAreRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("insert") << u"INSERT INTO CADSIT (CODIGO, DESCRICAO) VALUES (91, 'NOVA')"_s;
        QTest::newRow("update") << u"UPDATE CADPAT SET DISCR = 'TROCADA' WHERE NATUR = '001' AND CHAPA = '000001'"_s;
        QTest::newRow("delete") << u"DELETE FROM MOVBEM"_s;
        QTest::newRow("update of a register") << u"UPDATE CADTIP SET DESCRICAO = 'X'"_s;
        // tables added to the module after the closed year's rules
        QTest::newRow("useful-life table") << u"INSERT INTO PATR_VIDAUTIL (BALCO, MESES, RESIDUAL, NAODEPRECIA) "
                                              "VALUES ('331101', 60, 10, 'N')"_s;
        QTest::newRow("inventory campaign")
            << u"INSERT INTO PATR_INVENTARIO (NUMERO, ABERTURA) VALUES (1, CURRENT_TIMESTAMP)"_s;
    }
    void rawStatementsAreRefused()
    {
        QFETCH(QString, sql);
        const int movements = count(u"SELECT COUNT(*) FROM MOVBEM"_s);
        QVERIFY(movements > 0);
        close();
        try {
            m_other->execute(sql);
            QFAIL("the statement was accepted");
        } catch (const db::DbError &e) {
            QVERIFY2(e.text().contains(u"E_EXERCICIO_ENCERRADO"_s), qPrintable(e.text()));
            const auto message = closedYearMessage(e.text());
            QVERIFY(message);
            QVERIFY2(kClosedMessage.match(*message).hasMatch(), qPrintable(*message));
            // the default error report of any path says the same
            QCOMPARE(errorText(e), *message);
        }
        QCOMPARE(count(u"SELECT COUNT(*) FROM MOVBEM"_s), movements);
        QCOMPARE(count(u"SELECT COUNT(*) FROM CADSIT WHERE CODIGO = 91"_s), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM CADPAT WHERE DISCR = 'TROCADA'"_s), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM PATR_VIDAUTIL WHERE BALCO = '331101' AND MESES = 60"_s), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM PATR_INVENTARIO"_s), 0);
    }

    void writesThroughTheProgramAreRefusedInWords_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("insert") << u"insert"_s;
        QTest::newRow("update") << u"update"_s;
        QTest::newRow("delete") << u"delete"_s;
    }
    void writesThroughTheProgramAreRefusedInWords()
    {
        QFETCH(QString, change);
        auto &sit = m_module.data->cdsSitua;
        const int before = count(u"SELECT COUNT(*) FROM CADSIT"_s);
        const QString firstName = db().scalar(u"SELECT DESCRICAO FROM CADSIT WHERE CODIGO = 1"_s).toString();
        QVERIFY(!firstName.isEmpty());
        const int logged = m_module.log->BDLog.scalar(u"SELECT COUNT(*) FROM LOG"_s).toInt();
        close();
        dialogs::ScriptedDialogs script;
        sit.close();
        sit.setParam(u"Codigo"_s, change == u"insert"_s ? 92 : 1);
        sit.open();
        if (change == u"insert"_s) {
            sit.append();
            sit.setValue(u"CODIGO"_s, 92);
            sit.setValue(u"DESCRICAO"_s, u"NOVA"_s);
            sit.post();
        } else if (change == u"update"_s) {
            sit.edit();
            sit.setValue(u"DESCRICAO"_s, u"TROCADA"_s);
            sit.post();
        } else {
            sit.remove();
        }
        QCOMPARE(m_module.data->write(db(), {&sit}), 1);
        QCOMPARE(script.messages().size(), 1);
        QVERIFY2(kClosedMessage.match(script.texts().first()).hasMatch(), qPrintable(script.texts().first()));
        QCOMPARE(count(u"SELECT COUNT(*) FROM CADSIT"_s), before);
        QCOMPARE(db().scalar(u"SELECT DESCRICAO FROM CADSIT WHERE CODIGO = 1"_s).toString(), firstName);
        // the close itself is the only new entry of the log
        QCOMPARE(m_module.log->BDLog.scalar(u"SELECT COUNT(*) FROM LOG"_s).toInt(), logged + 1);
        sit.cancelUpdates();
    }

    void readingPrintingAndTheYearTurnCheck()
    {
        close();
        QVERIFY(count(u"SELECT COUNT(*) FROM CADPAT"_s) > 0);
        QVERIFY(count(u"SELECT COUNT(*) FROM MOVBEM M JOIN CADPAT P ON P.NATUR = M.NATUR AND P.CHAPA = M.BEM"_s) > 0);
        const QString pdf = m_module.env->folder() + u"ficha.pdf"_s;
        const CommandRun printed = admin({u"print"_s, u"card"_s, u"--config"_s, m_module.env->folder(), u"--from"_s,
                                          u"001/000001"_s, u"--to"_s, u"001/000003"_s, u"--pdf"_s, pdf});
        QVERIFY2(printed.code == 0, qPrintable(printed.err));
        QVERIFY(QFileInfo(pdf).size() > 0);
        // the year turn's check before it copies into a year
        try {
            YearClosure::refuseIfClosed(db());
            QFAIL("a closed year was not refused");
        } catch (const AppError &e) {
            QVERIFY2(e.text().startsWith(u"Exercício encerrado: encerrado por maria em "_s), qPrintable(e.text()));
        }
        reopen();
        YearClosure::refuseIfClosed(db()); // open: nothing to say
    }

    void reopenWorksAndBothAreLogged()
    {
        close();
        reopen();
        m_other->execute(u"UPDATE CADTIP SET DESCRICAO = DESCRICAO"_s); // writable again
        const YearClosure::State s = YearClosure::state(db());
        QVERIFY(!s.closed);
        QCOMPARE(s.user, kUser);
        QCOMPARE(s.reason, u"Correção autorizada"_s);
        db::Query q(m_module.log->BDLog,
                    u"SELECT USUARIO, ACAO, LOG FROM LOG WHERE ACAO = 'EXECUTOU' ORDER BY ID DESC ROWS 2"_s);
        q.execute();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), kUser);
        QCOMPARE(q.value(2).toString(), u"REABRIU O EXERCÍCIO - MÓDULO PATRIMONIO\r\nMotivo: Correção autorizada"_s);
        QVERIFY(q.next());
        QCOMPARE(q.value(2).toString(), u"ENCERROU O EXERCÍCIO - MÓDULO PATRIMONIO\r\nMotivo: "_s + kReason);
        q.close();
        QVERIFY(LogSeal::verify(m_module.log->BDLog).whole());
        // the history of closings is only ever added to
        for (const QString &sql : {u"UPDATE PATR_EXERCICIO SET ENCERRADO = 'N'"_s, u"DELETE FROM PATR_EXERCICIO"_s})
            QVERIFY_THROWS_EXCEPTION(db::DbError, m_other->execute(sql));
    }

    void closeAndReopenRefusals_data()
    {
        QTest::addColumn<bool>("closedBefore");
        QTest::addColumn<bool>("close");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("closed twice") << true << true << kReason << u"O exercício já está encerrado"_s;
        QTest::newRow("reopened while open") << false << false << kReason << u"O exercício não está encerrado."_s;
        QTest::newRow("no reason") << false << true << u"  "_s << u"Informe o motivo do encerramento."_s;
        QTest::newRow("reason too long") << false << true << QString(251, u'x') << u"mais de 250 caracteres"_s;
    }
    void closeAndReopenRefusals()
    {
        QFETCH(bool, closedBefore);
        QFETCH(bool, close);
        QFETCH(QString, reason);
        QFETCH(QString, refusal);
        if (closedBefore)
            this->close();
        const int rows = count(u"SELECT COUNT(*) FROM PATR_EXERCICIO"_s);
        try {
            YearClosure::setClosed(db(), *m_module.log, close, kUser, reason);
            QFAIL("not refused");
        } catch (const YearClosure::Refused &r) {
            QVERIFY2(r.text().contains(refusal), qPrintable(r.text()));
        }
        QCOMPARE(count(u"SELECT COUNT(*) FROM PATR_EXERCICIO"_s), rows);
        QCOMPARE(YearClosure::state(db()).closed, closedBefore);
    }

    void uncommittedWorkOfAnotherWorkstationRefusesTheClose()
    {
        m_other->startTransaction();
        m_other->execute(u"INSERT INTO CADSIT (CODIGO, DESCRICAO) VALUES (93, 'EM CURSO')"_s);
        try {
            close();
            QFAIL("closed over uncommitted work");
        } catch (const YearClosure::Refused &r) {
            QVERIFY2(r.text().contains(u"alterações ainda não gravadas de outra estação"_s), qPrintable(r.text()));
        }
        QVERIFY(!YearClosure::state(db()).closed);
        m_other->rollback();
        close();
        QVERIFY(YearClosure::state(db()).closed);
    }

    void commandsCloseVerifyAndFindATouchedEntry()
    {
        const QString dir = m_module.env->folder();
        CommandRun r = admin(
            {u"close-year"_s, u"--config"_s, dir, u"--year"_s, u"2026"_s, u"--user"_s, kUser, u"--reason"_s, kReason});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.startsWith(u"Exercício 2026 encerrado por maria em "_s), qPrintable(r.out));
        QVERIFY(YearClosure::state(db()).closed);
        r = admin({u"close-year"_s, u"--config"_s, dir, u"--year"_s, u"2026"_s, u"--user"_s, kUser, u"--reason"_s,
                   u"de novo"_s});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(u"O exercício já está encerrado"_s), qPrintable(r.err));
        r = admin({u"close-year"_s, u"--config"_s, dir, u"--year"_s, u"2026"_s, u"--user"_s, kUser, u"--reason"_s,
                   u"fim da auditoria"_s, u"--reopen"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(!YearClosure::state(db()).closed);

        r = admin({u"audit"_s, u"verify"_s, u"--config"_s, dir, u"--year"_s, u"2026"_s});
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        QVERIFY2(r.out.contains(u"Cadeia íntegra."_s), qPrintable(r.out));

        // an entry changed by someone who switched the log's refusal off
        db::Connection &log = m_module.log->BDLog;
        const QString id = log.scalar(u"SELECT MIN(ID) FROM LOG WHERE ACAO = 'EXECUTOU'"_s).toString();
        TestLog::asOwner(log, u"UPDATE LOG SET LOG = 'nada aconteceu' WHERE ID = :ID"_s, {{u"ID"_s, id.toDouble()}});
        r = admin({u"audit"_s, u"verify"_s, u"--config"_s, dir});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains(u"ALTERADA: entrada ID %1 de "_s.arg(id)), qPrintable(r.out));
        QVERIFY2(r.out.contains(u"usuário maria, ação EXECUTOU"_s), qPrintable(r.out));
        QVERIFY2(r.out.contains(u"Cadeia violada: 1 problema(s) encontrado(s)."_s), qPrintable(r.out));
    }
};

QTEST_MAIN(TestYearClosure)
#include "tst_yearclosure.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The register update as a clerk runs it from the menu (question, wait
// window, list of rejected rows, final message, Esc) and as
// "patrimonio-admin year-update" runs it, on the two years of YearFixture.
#include "AtuCad.h"
#include "CommandRun.h"
#include "Navigation.h"
#include "YearFixture.h"
#include "dialogs/DialogService.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTimer>

using namespace Qt::StringLiterals;

// Runs AtuCad in-process against the fixture, and runs the admin tool as a separate process on the
// same folder.
class TestAtuCad : public QObject
{
    Q_OBJECT
    YearFixture m_f;

    void run(QWidget *window = nullptr)
    {
        // Runs as user patr01 and passes @p window on, null by default.
        yearend::AtuCad(m_f.current(), m_f.data->ConexaoAnt, *m_f.log, u"patr01"_s, window);
    }

    CommandRun yearUpdate()
    {
        // PATRIMONIO_DIR is taken out of the child's environment, which leaves --config as the
        // only place the folder is given.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"PATRIMONIO_DIR"_s);
        return runCommand(QStringLiteral(ADMIN_PATH),
                          {u"year-update"_s, u"--config"_s, m_f.env->folder(), u"--user"_s, u"ana"_s}, env);
    }

private slots:
    void initTestCase() { QVERIFY(m_f.start()); }
    void init() { m_f.seed(); }

    void noAnswerChangesNothing()
    {
        dialogs::ScriptedDialogs script;
        // No to the opening question: one message, and no rows or log entries added.
        script.answer(QMessageBox::No);
        const QString before = m_f.snapshot();
        run();
        QCOMPARE(script.messages().size(), 1);
        const dialogs::MessageRequest &q = script.messages().first();
        QCOMPARE(q.caption, u"Atenção!!!"_s);
        QCOMPARE(q.icon, dialogs::Icon::None);
        QCOMPARE(q.defaultButton, QMessageBox::No);
        QVERIFY(q.text.startsWith(u"Serão incluídos em suas respectivas tabelas"_s));
        QCOMPARE(m_f.snapshot(), before);
    }

    void rejectedRowsShownThenTheFinalMessage()
    {
        dialogs::ScriptedDialogs script;
        script.answer(QMessageBox::Yes);
        QString memo, caption;
        bool navigationDuringRun = true;
        // Called when the rejected-rows dialog is executed: it records the title, the text and
        // whether navigation is enabled at that moment, then returns 0 to close it.
        script.onExec([&](QDialog *d) {
            caption = d->windowTitle();
            memo = d->findChild<QPlainTextEdit *>(u"Memo1"_s)->toPlainText();
            navigationDuringRun = Navigation::enabled();
            return 0;
        });
        run();
        QCOMPARE(script.execCount(), 1);
        QCOMPARE(caption, u"Log de Erros na Importação"_s);
        const QStringList lines = memo.split(u'\n');
        // Rejected rows are numbered; supplier 11 comes first, with its reason on the next line.
        QCOMPARE(lines.first(),
                 u"1 - INSERT INTO DESFOR (CODIF,NOME) VALUES (11,'"_s + YearFixture::longName() + u"')"_s);
        QCOMPARE(lines[1], u"Ocorreram Problemas..."_s); // its reason right below, no blank line
        // Asset 000003 fails next, after its supplier was refused, and its reason names
        // FK_CADPAT_DESFOR.
        const qsizetype second = lines.indexOf(QRegularExpression(u"^2 - INSERT INTO CADPAT .*"_s));
        QVERIFY(second > 1);
        QVERIFY(lines.mid(second).join(u'\n').contains(u"FK_CADPAT_DESFOR"_s));
        // Navigation is off while the update runs and back on afterwards.
        QVERIFY(!navigationDuringRun);
        QVERIFY(Navigation::enabled());
        QCOMPARE(script.messages().last().text, u"Atualização finalizada com sucesso!!!"_s);
        QCOMPARE(script.messages().last().icon, dialogs::Icon::Information);
        QCOMPARE(m_f.current().scalar(u"SELECT DISCR FROM CADPAT WHERE CHAPA = '000002'"_s).toString(), u"O'BRIEN"_s);
    }

    void escapeRollsAllBack()
    {
        dialogs::ScriptedDialogs script;
        script.answer(QMessageBox::Yes);
        const QString before = m_f.snapshot();
        // Esc reaches the program as soon as the wait window lets events in
        QTimer::singleShot(0, [] {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(qApp, &esc);
        });
        run();
        // No rejected-rows dialog, a cancel message, and counts equal to those before: nothing
        // from the run was kept.
        QCOMPARE(script.execCount(), 0);
        QCOMPARE(script.messages().last().text, u"Operação Cancelada !!!"_s);
        QCOMPARE(m_f.snapshot(), before);
    }

    void commandLine()
    {
        const CommandRun first = yearUpdate();
        QCOMPARE(first.code, 3); // some rejected, the rest committed
        // Counts from the seed: CADTIP 3 and 4, CADSIT 7 and 8, CADPATD 000002, CADPATS 000002,
        // DESFOR 10 with 11 rejected, and CADPAT 000002 with 000003 rejected.
        QCOMPARE(first.out,
                 u"CADTIP: 2 incluídos, 0 rejeitados\nCADSIT: 2 incluídos, 0 rejeitados\n"
                 "CADBAI: 0 incluídos, 0 rejeitados\nCADPATD: 1 incluídos, 0 rejeitados\n"
                 "CADPATG: 0 incluídos, 0 rejeitados\nCADPATS: 1 incluídos, 0 rejeitados\n"
                 "DESFOR: 1 incluídos, 1 rejeitados\nCADPAT: 1 incluídos, 1 rejeitados\n"
                 "Atualização finalizada com sucesso!!!\n"_s);
        QVERIFY(first.err.startsWith(u"1 - INSERT INTO DESFOR (CODIF,NOME) VALUES (11,'"_s));
        QVERIFY(first.err.contains(u"\n2 - INSERT INTO CADPAT ("_s));
        // Eight SQL entries under the --user name, as many as the tables listed above.
        QCOMPARE(m_f.log->BDLog.scalar(u"SELECT COUNT(*) FROM LOG WHERE ACAO = 'SQL' AND USUARIO = 'ana'"_s).toInt(),
                 8);

        // With the rejected asset and supplier gone from 2025, a second run rejects nothing and
        // exits 0; 000002 is already in 2026, so nothing is added to CADPAT.
        m_f.previous->execute(u"DELETE FROM CADPAT WHERE CHAPA = '000003'"_s);
        m_f.previous->execute(u"DELETE FROM DESFOR WHERE CODIF = 11"_s);
        const CommandRun again = yearUpdate();
        QCOMPARE(again.code, 0);
        QVERIFY(again.out.contains(u"CADPAT: 0 incluídos, 0 rejeitados\n"_s));

        // CADTIP 3 is removed so a run would have a row to add, then the database is locked; the
        // lock is lifted right after the run so later tests start unlocked, and CADTIP 3 still
        // missing shows the locked run wrote nothing.
        m_f.current().execute(u"DELETE FROM CADTIP WHERE CODIGO = 3"_s);
        m_f.current().execute(u"UPDATE CADCLI SET BLOQBANCO = 'S', BLOQNOME = 'ADMIN'"_s);
        const CommandRun locked = yearUpdate();
        m_f.current().execute(u"UPDATE CADCLI SET BLOQBANCO = 'N'"_s);
        QCOMPARE(locked.code, 1);
        QVERIFY2(locked.err.contains(u"banco de dados bloqueado para manutenção"_s), qPrintable(locked.err));
        QCOMPARE(m_f.current().scalar(u"SELECT COUNT(*) FROM CADTIP WHERE CODIGO = 3"_s).toInt(), 0);
    }
};

QTEST_MAIN(TestAtuCad)
#include "tst_atucad.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The windows of Utilitários for the audit: the log integrity window
// (verification, its report and PDF) and the year closing window, driven as
// a clerk drives them, their dialogs answered by the script.
#include "LogReset.h"
#include "EncerraExercicio.h"
#include "Gestures.h"
#include "Integridade.h"
#include "IntegrityReport.h"
#include "ModuleFixture.h"
#include "YearClosure.h"
#include "dialogs/DialogService.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

class TestIntegrity : public QObject
{
    Q_OBJECT

    ModuleFixture m_module;

    // The verification's result text, read from the window's memo by its object name.
    QString memo(QWidget *w) { return child<QPlainTextEdit>(w, u"MemoResultado"_s)->toPlainText(); }

    /// Replaces the reason by typing it, accents included.
    static void typeReason(QWidget *window, const QString &reason)
    {
        auto *e = child<QLineEdit>(window, u"EditMotivo"_s);
        e->setFocus();
        // Selecting all first makes the typed reason replace whatever the field already held.
        e->selectAll();
        typeText(e, reason);
    }

private slots:
    void initTestCase()
    {
        // The log gets two entries below, so a verification has a chain to walk.
        m_module.start({true, 0});
        m_module.startLog();
        m_module.log->message(u"patr01"_s, u"ENTROU - MÓDULO PATRIMONIO"_s, acMsg);
        m_module.log->message(u"patr01"_s, u"uma entrada"_s, acExecutou);
    }

    void integrityWindowVerifiesAndPrints()
    {
        dialogs::ScriptedDialogs script;
        integrity::TFrmIntegridadeLog window;
        QVERIFY(showActive(&window));
        // BtnImprimir stays disabled until a verification has produced a result.
        QVERIFY(!enabled(&window, u"BtnImprimir"_s)); // nothing to print before a verification
        click(&window, u"BtnVerificar"_s);
        QVERIFY2(memo(&window).contains(u"Cadeia íntegra."_s), qPrintable(memo(&window)));
        QVERIFY(enabled(&window, u"BtnPdf"_s));

        // an entry changed behind the log's back
        db::Connection &log = m_module.log->BDLog;
        // Changes entry 2 directly as the database owner, outside the log's own writing path, so
        // the next verification must report it as altered.
        TestLog::asOwner(log, u"UPDATE LOG SET USUARIO = 'outro' WHERE ID = 2"_s);
        click(&window, u"BtnVerificar"_s);
        QVERIFY2(memo(&window).contains(u"ALTERADA: entrada ID 2 de "_s), qPrintable(memo(&window)));
        QVERIFY(memo(&window).contains(u"Cadeia violada: 1 problema(s) encontrado(s)."_s));
        // A broken chain is reported only in the memo, not in a message box.
        QVERIFY(script.messages().isEmpty());

        // the report says the same, signed off by the system
        const report::PageList pages =
            integrity::integrityPages(m_module.db(), *window.result(), u"2026"_s, u"patr01"_s);
        QCOMPARE(pages.size(), size_t(1));
        const QString text = pages.front().texts().join(u'\n');
        QVERIFY2(text.contains(u"Relatório de Integridade do Log"_s), qPrintable(text));
        QVERIFY(text.contains(u"ALTERADA: entrada ID 2 de "_s));
        QVERIFY(text.contains(u" por patr01."_s));
        QVERIFY(text.contains(u"Selos das cadeias no fim da verificação:"_s));

        const QString pdf = m_module.env->folder() + u"integridade.pdf"_s;
        // Queues the path as the answer to the save-file dialog that BtnPdf opens.
        script.onFile(pdf);
        click(&window, u"BtnPdf"_s);
        QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'\n')));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Every PDF file starts with the bytes "%PDF-".
        QVERIFY(file.read(5) == "%PDF-");
    }

    void closingWindowAsksThenClosesAndReopens()
    {
        dialogs::ScriptedDialogs script;
        integrity::TFrmEncerraExercicio window;
        QVERIFY(showActive(&window));
        auto *situacao = child<QLabel>(&window, u"lbSituacao"_s);
        QCOMPARE(situacao->text(), u"Exercício 2026 aberto."_s);
        QVERIFY(!enabled(&window, u"BtnReabrir"_s));
        typeReason(&window, u"Prestação de contas"_s);

        // Each scripted answer is given to the next confirmation asked. No here leaves the year
        // open.
        script.answer(QMessageBox::No); // the clerk thinks again
        click(&window, u"BtnEncerrar"_s);
        QVERIFY(!YearClosure::state(m_module.db()).closed);

        script.answer(QMessageBox::Yes);
        click(&window, u"BtnEncerrar"_s);
        QVERIFY(YearClosure::state(m_module.db()).closed);
        QCOMPARE(script.texts().last(), u"Exercício 2026 encerrado."_s);
        QVERIFY2(situacao->text().startsWith(u"Exercício 2026 encerrado por patr01 em "_s),
                 qPrintable(situacao->text()));
        QVERIFY(situacao->text().endsWith(u"Motivo: Prestação de contas"_s));
        QVERIFY(enabled(&window, u"BtnReabrir"_s));
        QVERIFY(!enabled(&window, u"BtnEncerrar"_s));

        // reopening needs a reason too
        script.answer(QMessageBox::Yes);
        click(&window, u"BtnReabrir"_s);
        // Asks for a reason because the reason field is blank at this point. The year stays
        // closed.
        QCOMPARE(script.texts().last(), u"Informe o motivo da reabertura."_s);
        QVERIFY(YearClosure::state(m_module.db()).closed);
        typeReason(&window, u"Lançamento esquecido"_s);
        script.answer(QMessageBox::Yes);
        click(&window, u"BtnReabrir"_s);
        QVERIFY(!YearClosure::state(m_module.db()).closed);
        QCOMPARE(situacao->text(), u"Exercício 2026 aberto."_s);
        // Reads the newest log entry. Its text carries the reason on a second line after CRLF.
        QCOMPARE(m_module.log->BDLog
                     .scalar(u"SELECT USUARIO || '|' || ACAO || '|' || LOG FROM LOG ORDER BY ID DESC ROWS 1"_s)
                     .toString(),
                 u"patr01|EXECUTOU|REABRIU O EXERCÍCIO - MÓDULO PATRIMONIO\r\nMotivo: Lançamento esquecido"_s);
    }
};

QTEST_MAIN(TestIntegrity)
#include "tst_integrity.moc"

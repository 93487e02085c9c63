// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The transfer term: its page list for a transfer, the layout file of the
// "RTM" folder replacing the built-in layout on the movement form, restoring
// it with the form left open, and "patrimonio-admin print transfer-term".
#include "CommandRun.h"
#include "../registers/RegisterFixture.h"
#include "FichaCadastral.h"
#include "MovBens.h"
#include "PdfFacts.h"
#include "TermoMov.h"
#include "UserLayout.h"
#include "dialogs/DialogService.h"
#include "report/PreviewWindow.h"
#include "report/Report.h"
#include "report/Template.h"
#include "widgets/StripedGrid.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using Run = CommandRun;

// Runs the admin executable with the test's environment minus two variables and returns its exit
// code and stderr as a CommandRun.
Run admin(const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child process does not inherit the platform plugin setting of the test process.
    env.remove(u"QT_QPA_PLATFORM"_s);
    env.remove(u"PATRIMONIO_DIR"_s); // --config alone says where the program folder is
    return runCommand(QStringLiteral(ADMIN_PATH), args, env);
}

// Joins the texts of every page in page order, so indexOf comparisons across the result follow
// print order.
QStringList allTexts(const report::PageList &pages)
{
    QStringList t;
    for (const report::Page &p : pages)
        t << p.texts();
    return t;
}

} // namespace

class TestTermoMov : public QObject
{
    Q_OBJECT
    RegisterFixture f;
    // Installed as the dialog service in initTestCase; it answers modal dialogs and message boxes
    // through onExec and answer instead of showing them, and it records their texts.
    dialogs::ScriptedDialogs m_dialogs;
    // Holds the PDFs written by the command test, which expects only termo.pdf to remain in it.
    QTemporaryDir m_out;

    db::Connection &db() { return f.db(); }
    /// Prints the term from the form's menu; the preview's texts.
    QStringList printFromForm(movements::TFrmMovBens *w)
    {
        QStringList texts;
        // The callback accepts every dialog and captures texts by reference, so texts stays empty
        // unless a PreviewWindow is executed before the trigger call returns.
        m_dialogs.onExec([&texts](QDialog *d) {
            if (auto *preview = qobject_cast<report::PreviewWindow *>(d))
                texts = allTexts(preview->pages());
            return int(QDialog::Accepted);
        });
        child<QAction>(w, u"RelTermoResp"_s)->trigger();
        return texts;
    }

private slots:
    void initTestCase()
    {
        f.start();
        dialogs::DialogService::install(&m_dialogs);
        // Fixture data: units 000012 and 000034, each with setor 001 and a responsible person;
        // asset 001/000010 located in 000012/001; movement 1 a transfer ('T') to 000034/001 and
        // movement 2 a write-off ('B'); pageList, refusals, the form test and command all rely on
        // these numbers.
        db().execute(
            u"UPDATE CADCLI SET CLNT1 = 'PREFEITURA MUNICIPAL DE SANTA LUZIA', CID = 'SANTA LUZIA', MEXER = 2026"_s);
        db().execute(u"INSERT INTO CADPATG (NATUR, NOGRU) VALUES ('001', 'MÓVEIS')"_s);
        db().execute(u"INSERT INTO CADPATD (CODLO, NOUNI) VALUES ('000012', 'SECRETARIA DE OBRAS')"_s);
        db().execute(u"INSERT INTO CADPATD (CODLO, NOUNI) VALUES ('000034', 'SECRETARIA DE SAÚDE')"_s);
        db().execute(
            u"INSERT INTO CADPATS (CODLO, DESDO, NOSET, RESPONSA) VALUES ('000012', '001', 'ALMOXARIFADO', 'JOÃO')"_s);
        db().execute(
            u"INSERT INTO CADPATS (CODLO, DESDO, NOSET, RESPONSA) VALUES ('000034', '001', 'POSTO CENTRAL', 'MARIA')"_s);
        db().execute(u"INSERT INTO CADBAI (CODIGO, DESCRICAO) VALUES (1, 'INSERVÍVEL')"_s);
        db().execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, CODLO, DESDO, CODLO_ATUAL, DESDO_ATUAL, VATO1, VATO3)"
                     " VALUES ('001', '000010', 'MESA DE ESCRITÓRIO', '000012', '001', '000012', '001', 10, 10)"_s);
        db().execute(u"INSERT INTO MOVBEM (NUMERO, NATUR, BEM, TIPO, DATA, CODLO, DESDO)"
                     " VALUES (1, '001', '000010', 'T', '2026-05-10', '000034', '001')"_s);
        db().execute(u"INSERT INTO MOVBEM (NUMERO, NATUR, BEM, TIPO, DATA, BAIXA, INCORPA)"
                     " VALUES (2, '001', '000010', 'B', '2026-05-20', 1, 'D')"_s);
    }
    void cleanupTestCase() { dialogs::DialogService::install(nullptr); }
    // Clearing scripted answers and deleting any saved term layout lets each test start from the
    // built-in layout, whatever order the tests run in.
    void init()
    {
        m_dialogs.clear();
        for (const QString &file : UserLayout::existingFiles(LayoutMembers::termoMov()))
            QFile::remove(file);
    }

    void pageList()
    {
        movements::TermoMov termo(db());
        QString why;
        QVERIFY(termo.open(1, &why));
        // The layout is passed explicitly, so this checks the built-in layout even if a user
        // layout file exists.
        const auto r = termo.report(movements::TermoMov::builtInLayout());
        const report::PageList pages = r->pages();
        QCOMPARE(pages.size(), size_t(1));
        // 210 × 297 is A4 portrait in millimetres.
        QCOMPARE(pages[0].size, QSizeF(210, 297));
        const QStringList texts = allTexts(pages);
        for (const QString &t :
             {u"TERMO DE TRANSFERÊNCIA DE BENS PATRIMONIAIS"_s, u"PREFEITURA MUNICIPAL DE SANTA LUZIA"_s,
              u"DA UNIDADE / SETOR:"_s, u"000012 / 001"_s, u"SECRETARIA DE OBRAS - ALMOXARIFADO"_s,
              u"PARA A UNIDADE / SETOR:"_s, u"000034 / 001"_s, u"SECRETARIA DE SAÚDE - POSTO CENTRAL"_s,
              u"001 / 000010"_s, u"MESA DE ESCRITÓRIO"_s, u"Chefe da Unidade que Transfere"_s, u"JOÃO"_s,
              u"Chefe da Unidade que Recebe"_s, u"MARIA"_s, u"Página 1 de 1"_s,
              u"SANTA LUZIA, "_s + FichaCadastral::longDate(QDate::currentDate())})
            QVERIFY2(texts.contains(t), qPrintable(t));
        // the origin is printed before the destination, the signatures after the asset
        QVERIFY(texts.indexOf(u"000012 / 001"_s) < texts.indexOf(u"000034 / 001"_s));
        // The asset description appears before the receiving chief's signature label, so the asset
        // rows come ahead of the signatures.
        QVERIFY(texts.indexOf(u"MESA DE ESCRITÓRIO"_s) < texts.indexOf(u"Chefe da Unidade que Recebe"_s));
    }

    // Each row pairs a movement number with the exact refusal message: 99 does not exist, and 2
    // exists but is a write-off rather than a transfer.
    void refusals_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("why");
        QTest::newRow("no such movement") << 99 << u"Movimento 99 não encontrado."_s;
        QTest::newRow("a write-off") << 2 << u"O movimento 2 não é uma transferência."_s;
    }
    void refusals()
    {
        QFETCH(int, numero);
        QFETCH(QString, why);
        movements::TermoMov termo(db());
        QString text;
        // open returns false and writes the reason into its second argument.
        QVERIFY(!termo.open(numero, &text));
        QCOMPARE(text, why);
    }

    void userLayoutOnTheForm()
    {
        movements::TFrmMovBens w;
        QVERIFY(showActive(&w));
        // item 1 only while a saved transfer is shown
        QVERIFY(!w.savedTransferShown());
        // Grid row 1 holds movement 2, the write-off, and row 0 holds movement 1, the transfer;
        // savedTransferShown is true only after the latter is selected.
        w.DBGrid1CellClick(1); // the write-off
        QVERIFY(!w.savedTransferShown());
        w.DBGrid1CellClick(0);
        QVERIFY(w.savedTransferShown());
        QVERIFY(printFromForm(&w).contains(u"TERMO DE TRANSFERÊNCIA DE BENS PATRIMONIAIS"_s));

        // a layout saved in the "RTM" folder replaces the built-in one
        report::Layout changed = movements::TermoMov::builtInLayout();
        // Only the title changes, so its text alone tells which layout was printed.
        changed.findElement(u"lblTitulo"_s)->setText(u"TERMO DA PREFEITURA"_s);
        const QString path = UserLayout::filePath(LayoutMembers::termoMov());
        // The saved layout's path lies in the "RTM" folder, with the folder name compared
        // case-insensitively.
        QVERIFY(path.contains(u"/RTM/"_s, Qt::CaseInsensitive));
        QVERIFY(report::Template::save(changed, path));
        QStringList texts = printFromForm(&w);
        QVERIFY(texts.contains(u"TERMO DA PREFEITURA"_s));
        QVERIFY(!texts.contains(u"TERMO DE TRANSFERÊNCIA DE BENS PATRIMONIAIS"_s));

        // restore answered No keeps the file; Yes removes it and the form stays open
        m_dialogs.answer(QMessageBox::No);
        child<QAction>(&w, u"N4RestaurarLayoutPadro1"_s)->trigger();
        QVERIFY(QFile::exists(path));
        m_dialogs.answer(QMessageBox::Yes);
        child<QAction>(&w, u"N4RestaurarLayoutPadro1"_s)->trigger();
        QVERIFY(!QFile::exists(path));
        // After a Yes, the last recorded dialog text is the restore confirmation.
        QCOMPARE(m_dialogs.texts().last(), u"Layout Padrão Restaurado!"_s);
        QVERIFY(w.isVisible());
        QVERIFY(printFromForm(&w).contains(u"TERMO DE TRANSFERÊNCIA DE BENS PATRIMONIAIS"_s));
        // After the restore, the form's other report action stays enabled.
        QVERIFY(child<QAction>(&w, u"RelMovBens"_s)->isEnabled());
    }

    void command()
    {
        // A successful run must produce a one-page PDF at this path inside m_out.
        const QString pdf = m_out.filePath(u"termo.pdf"_s);
        Run r = admin(
            {u"print"_s, u"transfer-term"_s, u"--config"_s, f.env->folder(), u"--movement"_s, u"1"_s, u"--pdf"_s, pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const PdfFacts facts = PdfFacts::read(pdf);
        QVERIFY(facts.valid);
        QCOMPARE(facts.pages, 1);

        // refused: a message, a non-zero exit and the file at the path left as it was
        QFile keep(pdf);
        QVERIFY(keep.open(QIODevice::ReadOnly));
        const QByteArray before = keep.readAll();
        keep.close();
        for (const QString &numero : {u"2"_s, u"99"_s}) {
            r = admin({u"print"_s, u"transfer-term"_s, u"--config"_s, f.env->folder(), u"--movement"_s, numero,
                       u"--pdf"_s, pdf});
            QVERIFY(r.code != 0);
            // Either capitalisation of "movimento" followed by the number is accepted, because the
            // error text may begin the sentence or not.
            QVERIFY2(r.err.contains(u"movimento "_s + numero, Qt::CaseInsensitive)
                         || r.err.contains(u"Movimento "_s + numero),
                     qPrintable(r.err));
            QVERIFY(keep.open(QIODevice::ReadOnly));
            QCOMPARE(keep.readAll(), before);
            keep.close();
        }
        // A path that has never existed shows that a refusal creates no output file at all.
        const QString none = m_out.filePath(u"nada.pdf"_s);
        r = admin({u"print"_s, u"transfer-term"_s, u"--config"_s, f.env->folder(), u"--movement"_s, u"2"_s, u"--pdf"_s,
                   none});
        QVERIFY(r.code != 0);
        QVERIFY(!QFile::exists(none));
        // Listing every file in m_out makes sure the refused runs left no temporary file beside
        // termo.pdf.
        QCOMPARE(QDir(m_out.path()).entryList(QDir::Files), QStringList{u"termo.pdf"_s}); // no temporary left
    }
};

// Creates the application object that the form and dialog tests need, then runs the private slots
// as tests.
QTEST_MAIN(TestTermoMov)
#include "tst_termomov.moc"

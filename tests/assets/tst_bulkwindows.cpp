// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The windows of the bulk writers, driven offscreen as a clerk drives them:
// the duplication window, the requisitions window and the audit-court code
// grid, with their dialogs answered by the scripted service.
#include "BulkFixture.h"
#include "CadRequi.h"
#include "DupBens.h"
#include "Gestures.h"
#include "FrmPesq.h"
#include "GridTce.h"
#include "UGridPat.h"
#include "dialogs/DialogService.h"
#include "widgets/StripedGrid.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

using namespace assets;

// Drives the duplication, requisitions and audit-court code windows offscreen against the shared
// BulkFixture, which start() prepares once and reset() restores before each test. Each test shows
// a window and types into its named fields or its grid model. It then clicks the window's buttons
// and checks the texts recorded by the scripted dialog service, along with counts read back from
// the database: assets, log entries of each kind and m_f.marked(). Answers and onExec handlers
// must be set on the script before the click or edit that raises the dialog. clear() empties the
// recorded texts between the steps of one test.
class TestBulkWindows : public QObject
{
    Q_OBJECT
    BulkFixture m_f;

    /// Types the model and the range into the duplication window.
    void typeRange(TFrmDupBens &w, const QString &from, const QString &to)
    {
        // The model 003/000010 is typed first, so Label3 can show its description before the range
        // is entered.
        enter(&w, u"MaskEdit3"_s, u"003"_s);
        enter(&w, u"MaskEdit4"_s, u"000010"_s);
        // Each end of the range is split at the slash and entered as typed, so "3/100" puts "3" in
        // MaskEdit1 and "100" in MaskEdit2, leaving any padding to the window.
        enter(&w, u"MaskEdit1"_s, from.section(u'/', 0, 0));
        enter(&w, u"MaskEdit2"_s, from.section(u'/', 1, 1));
        enter(&w, u"MaskEdit5"_s, to.section(u'/', 0, 0));
        enter(&w, u"MaskEdit6"_s, to.section(u'/', 1, 1));
    }

    // Returns setData's result, so callers can assert that the grid accepted a value or refused
    // it, as it does with an unknown TCE code.
    static bool type(QAbstractItemModel *model, int row, int column, const QString &value)
    {
        return model->setData(model->index(row, column), value);
    }

private slots:
    void initTestCase() { QVERIFY(m_f.start()); }
    void init() { m_f.reset(); }

    void duplicatesAndLeavesTheAssetWindowAsItWas()
    {
        // The fixture's dataset is opened on 003/000010, so the test can check afterwards that the
        // duplication left it on that same single record.
        auto &shown = m_f.data->cdsCadPat; // what the asset window shows
        shown.close();
        shown.setParam(u"Natur"_s, u"003"_s);
        shown.setParam(u"Chapa"_s, u"000010"_s);
        shown.open();
        TFrmDupBens w;
        QVERIFY(showActive(&w));
        // Plates 100 through 104 make five copies, so the one seeded asset becomes 6 and five
        // INCLUIU entries are logged.
        typeRange(w, u"3/100"_s, u"003/104"_s);
        QCOMPARE(child<QLabel>(&w, u"Label3"_s)->text(), u"CAMINHONETE CABINE DUPLA"_s);
        click(&w, u"BitBtn1"_s);
        QCOMPARE(m_f.script.texts(), QStringList{u"Operação Concluída com Sucesso !"_s});
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(m_f.assets(), 6);
        QCOMPARE(m_f.entries(u"INCLUIU"_s), 5);
        QCOMPARE(shown.recordCount(), 1);
        QCOMPARE(shown.text(u"CHAPA"_s), u"000010"_s);
    }

    void duplicationRefusals_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("texts");
        // Names the field that should hold focus after the refusal; an empty value skips that
        // check.
        QTest::addColumn<QString>("focus");
        QTest::newRow("groups differ") << u"003/100"_s << u"004/104"_s
                                       << QStringList{u"Os Grupos devem ser iguais já que os Bens são Idênticos !"_s}
                                       << u"MaskEdit1"_s;
        // Plates 100 through 160 make 61 copies, so the confirmation question is asked; it is
        // answered No, which is followed by the cancel message.
        QTest::newRow("61 answered No")
            << u"003/100"_s << u"003/160"_s
            << QStringList{u"Deseja realmente Cadastrar 61 itens idênticos do Bem Selecionado ?\r\rTenha certeza, "
                           "pois não será possível cancelar após a Operação ser concluída."_s,
                           u"Operação Cancelada !"_s}
            << QString();
        // The range 5 to 10 reaches the seeded plate 003/000010, and the refusal names that plate.
        QTest::newRow("plate taken") << u"003/5"_s << u"003/10"_s << QStringList{u"Chapa já Existe !\r003/000010"_s}
                                     << u"MaskEdit2"_s;
    }
    void duplicationRefusals()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, texts);
        QFETCH(QString, focus);
        TFrmDupBens w;
        QVERIFY(showActive(&w));
        typeRange(w, from, to);
        // The answer is queued before the click, because the dialogs are raised and answered while
        // the click is running.
        m_f.script.answer(QMessageBox::No); // the question's answer (the other messages only have OK)
        click(&w, u"BitBtn1"_s);
        QCOMPARE(m_f.script.texts(), texts);
        if (!focus.isEmpty())
            QCOMPARE(w.focusWidget()->objectName(), focus);
        QVERIFY(w.isVisible()); // nothing written: the clerk corrects and tries again
        QCOMPARE(m_f.assets(), 1);
        QCOMPARE(m_f.entries(u"INCLUIU"_s), 0);
    }

    void unknownModelOpensTheSearch()
    {
        TFrmDupBens w;
        QVERIFY(showActive(&w));
        // Every dialog that is exec'd is rejected, as if the search window were closed without a
        // choice.
        m_f.script.onExec([](QDialog *) { return int(QDialog::Rejected); });
        enter(&w, u"MaskEdit3"_s, u"003"_s);
        // Model 003/000011 is not in the register, so the message is shown and exactly one search
        // dialog is exec'd.
        enter(&w, u"MaskEdit4"_s, u"11"_s);
        QCOMPARE(m_f.script.texts(), QStringList{u"Bem não Cadastrado !!!"_s});
        QCOMPARE(m_f.script.execCount(), 1);
    }

    void registersTheFilledItems()
    {
        // New plates follow the highest existing one, here 000120, so filling three rows should
        // yield 000121 to 000123.
        m_f.main().execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR) VALUES ('001', '000120', 'MAIOR')"_s);
        TFrmCadRequi w;
        QVERIFY(showActive(&w));
        QAbstractItemModel *model = w.grid()->model();
        QCOMPARE(model->rowCount(), 5);
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), u"SUB"_s);
        // Rows 1, 2 and 4 are filled. Rows 0 and 3 stay empty and are the two rows left listed
        // once registration is done.
        for (int row : {1, 2, 4}) {
            QVERIFY(type(model, row, 0, u"001"_s));
            QVERIFY(type(model, row, 1, u"020000"_s));
            QVERIFY(type(model, row, 2, u"003"_s));
        }
        // a filled row is drawn black on its own colour
        QCOMPARE(model->data(model->index(1, 5), Qt::BackgroundRole).value<QColor>(), QColor(239, 239, 230));
        // An unfilled row keeps the other background colour.
        QCOMPARE(model->data(model->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(192, 220, 192));
        m_f.script.answer(QMessageBox::Yes);
        click(&w, u"BitBtn1"_s);
        QCOMPARE(
            m_f.script.texts(),
            (QStringList{u"Confirma o cadastro desses itens do compras no patrimonio?"_s,
                         u"Imprima uma Relação dos Bens Cadastrados com suas respectivas Chapas para Conferência !"_s,
                         u"Foram inseridos os bens da chapa N.000121 até 000123"_s}));
        // The confirmation defaults to No, so pressing Enter alone does not register anything.
        QCOMPARE(m_f.script.messages().first().defaultButton, QMessageBox::No);
        QCOMPARE(model->rowCount(), 2);
        QVERIFY(!enabled(&w, u"BitBtn1"_s));
        QVERIFY(enabled(&w, u"BitBtn3"_s));
        // The one item marked by the seed plus the three registered ones gives 4.
        QCOMPARE(m_f.marked(), 4);
    }

    void rowCheckAndNothingFilled()
    {
        TFrmCadRequi w;
        QVERIFY(showActive(&w));
        m_f.script.answer(QMessageBox::Yes);
        // With no row filled, the confirmation is still asked and answered Yes; the rule about
        // group and unit then comes last.
        click(&w, u"BitBtn1"_s); // nothing filled: asked, then told
        QCOMPARE(m_f.script.texts().last(),
                 u"Defina o Grupo e a Unidade onde cada item acima será cadastrado no patrimonio!"_s);
        m_f.script.clear();
        QAbstractItemModel *model = w.grid()->model();
        // Group "1" is not registered, so the row is refused and stays in editing with what was
        // typed.
        QVERIFY(type(model, 0, 0, u"1"_s));
        QVERIFY(type(model, 0, 1, u"020000"_s));
        QVERIFY(type(model, 0, 2, u"001"_s));
        click(&w, u"BitBtn1"_s);
        QCOMPARE(m_f.script.texts(), QStringList{u"Grupo não cadastrado ou código inválido !"_s});
        QVERIFY(w.list().isEditing()); // the row keeps what was typed
        QVERIFY(enabled(&w, u"BitBtn1"_s));
        QCOMPARE(m_f.assets(), 1);
    }

    void gridCodesAndReplication()
    {
        // Five assets, 006/000001 to 000005, share BALCO 331105; with the seeded asset the grid
        // shows 6 rows.
        for (int i = 1; i <= 5; ++i)
            m_f.main().execute(
                u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, BALCO) VALUES ('006', :c, 'RADIO', '331105')"_s,
                {{u"c"_s, QString::number(i).rightJustified(6, u'0')}});
        TfrmGridPat w;
        QVERIFY(showActive(&w));
        QAbstractItemModel *model = w.grid()->model();
        QCOMPARE(model->rowCount(), 6);
        // Column 5 is the grid's TCE code column.
        const int tce = 5;
        QVERIFY(!type(model, 1, tce, u"142999999"_s));
        QCOMPARE(m_f.script.texts(),
                 QStringList{u"Código Patrimonial não Cadastrado ou Inválido para o Patrimônio !!!"_s});
        QVERIFY(!(model->flags(model->index(1, 2)) & Qt::ItemIsEditable));
        // An accepted code is written to CADPAT at once and logs one ALTEROU entry.
        QVERIFY(type(model, 1, tce, u"142110100"_s));
        QCOMPARE(m_f.main().scalar(u"SELECT BALCO_TCE FROM CADPAT WHERE CHAPA = '000001'"_s).toString(),
                 u"142110100"_s);
        QCOMPARE(m_f.entries(u"ALTEROU"_s), 1);

        // the cell's ellipsis picks the code from the audit court's chart
        m_f.script.onExec([](QDialog *d) {
            auto *search = qobject_cast<forms::TFrmPesq *>(d);
            if (!search)
                return int(QDialog::Rejected);
            search->show();
            search->showSaved(u"142110100"_s);
            return int(QDialog::Accepted);
        });
        w.grid()->setCurrentIndex(model->index(2, tce));
        w.grid()->edit(model->index(2, tce));
        auto *ellipsis = w.grid()->findChild<QToolButton *>(u"EditButton"_s);
        QVERIFY(ellipsis);
        QTest::mouseClick(ellipsis, Qt::LeftButton);
        // The retrying compare waits until the code picked through the ellipsis reaches the table.
        QTRY_COMPARE(m_f.main().scalar(u"SELECT BALCO_TCE FROM CADPAT WHERE CHAPA = '000002'"_s).toString(),
                     u"142110100"_s);
        QCOMPARE(m_f.entries(u"ALTEROU"_s), 2);
        // 000002 is cleared again so that replication has 000002 to 000005 to fill: four more
        // ALTEROU entries, 2 + 4 = 6.
        m_f.main().execute(u"UPDATE CADPAT SET BALCO_TCE = NULL WHERE CHAPA = '000002'"_s);
        // Sorting on the first column restores stored order, which puts 006/000001 on row 1 for
        // the replication source.
        w.DBGrid1TitleClick(0); // the rows as stored, from the first
        w.grid()->setCurrentIndex(model->index(1, tce));

        m_f.script.clear();
        m_f.script.answer(QMessageBox::Yes);
        w.ReplicarCdigo1Click();
        QCOMPARE(m_f.script.texts(),
                 QStringList{u"Deseja realmente replicar o Campo BALCO_TCE do item  \"006/000001\"\r"
                             "para todos os items abaixo com o mesmo BALCO?"_s});
        QCOMPARE(m_f.script.messages().first().defaultButton, QMessageBox::No);
        // The source row already held the code, and the four rows below it were filled, giving 5
        // in all.
        QCOMPARE(m_f.count(m_f.main(), u"SELECT COUNT(*) FROM CADPAT WHERE BALCO_TCE = '142110100'"_s), 5);
        QCOMPARE(m_f.entries(u"ALTEROU"_s), 6);
        // The current record is still the source row after replication.
        QCOMPARE(w.rows()->rows().text(u"CHAPA"_s), u"000001"_s);
    }
};

QTEST_MAIN(TestBulkWindows)
#include "tst_bulkwindows.moc"

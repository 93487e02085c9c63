// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The adjustment window as a clerk works it: "Abrir" with its counts, a
// click that compares, both updates with their questions and refresh, the
// asset without a counterpart, and "Proc. Diferênça" stopping and passing over.
#include "UAtualizaAnt.h"
#include "YearFixture.h"
#include "dialogs/DialogService.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

// Drives the adjustment window through its widgets, found by object name, with the dialogs
// answered from a ScriptedDialogs script.
class TestAtualizaAnt : public QObject
{
    Q_OBJECT
    YearFixture m_f;
    // A new window for each test, made in init() after the rows are seeded and destroyed in
    // cleanup().
    std::unique_ptr<yearend::TFAtualizaAnt> m_w;

    // Looks up a widget by object name; qFatal ends the whole run when one is missing, so a
    // renamed widget stops every test.
    template <class T> T *child(const QString &name)
    {
        T *w = m_w->findChild<T *>(name);
        if (!w)
            qFatal("no %s", qPrintable(name));
        return w;
    }
    QString text(const QString &label) { return child<QLabel>(label)->text(); }
    QColor colour(const QString &label) { return child<QLabel>(label)->palette().color(QPalette::WindowText); }

    /// Clicks the row of @p key in @p grid.
    void click(const QString &grid, const QString &key)
    {
        auto *view = child<QTableView>(grid);
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            const QModelIndex i = view->model()->index(r, 0);
            // The key is NATUR and CHAPA from columns 0 and 1, joined by '/'; the click lands in
            // the middle of column 3 of that row, sent through the viewport as a user's click
            // would be.
            if (i.data().toString() + u'/' + view->model()->index(r, 1).data().toString() == key) {
                const QRect cell = view->visualRect(view->model()->index(r, 3));
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
                return;
            }
        }
        QFAIL(qPrintable(u"no row "_s + key));
    }

private slots:
    // The databases are built once; init() reseeds them before each test.
    void initTestCase() { QVERIFY(m_f.start()); }

    void init()
    {
        m_f.seed();
        // Supplier 10 has to exist in 2026 before asset 000002 with CODIF 10 can be inserted
        // there.
        m_f.current().execute(u"INSERT INTO DESFOR (CODIF, NOME) VALUES (10, 'ACME LTDA')"_s);
        // 000002 in both now: the current one with another description and value
        m_f.current().execute(u"INSERT INTO CADPATD (CODLO, NOUNI) VALUES ('000002', 'ESCOLA')"_s);
        m_f.current().execute(u"INSERT INTO CADPATS (CODLO, DESDO, NOSET) VALUES ('000002', '001', 'SALA 1')"_s);
        m_f.current().execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, CODLO, DESDO, CODIF, VATO1, VATO3, DATAE) "
                              "VALUES ('001', '000002', 'OUTRA', '000002', '001', 10, 900, 900, '2024-05-06')"_s);
        // 000009 exists only in 2026, with no counterpart in 2025.
        m_f.current().execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, CODLO, DESDO) "
                              "VALUES ('001', '000009', 'SÓ AQUI', '000001', '001')"_s);
        // The window gets the current year's connection, the data module's ConexaoAnt for the
        // previous year, and the audit log.
        m_w = std::make_unique<yearend::TFAtualizaAnt>(m_f.current(), m_f.data->ConexaoAnt, m_f.log.get());
        m_w->show();
    }
    void cleanup() { m_w.reset(); }

    void opensEmptyThenListsBothYears()
    {
        QCOMPARE(text(u"pAguarde"_s), u"CLIQUE EM ABRIR PARA INICIAR"_s);
        QCOMPARE(child<QTableView>(u"DBGrid1"_s)->model()->rowCount(), 0);
        child<QPushButton>(u"BitBtn1"_s)->click();
        QVERIFY(!child<QLabel>(u"pAguarde"_s)->isVisible());
        // Three rows each: 2026 has 000001, 000002 and 000009, and 2025 has 000001, 000002 and
        // 000003.
        QCOMPARE(text(u"Panel1"_s), u"DADOS DO EXERCICIO ATUAL 3 Registros ..."_s);
        QCOMPARE(text(u"Panel6"_s), u"DADOS DO EXERCICIO ANTERIOR 3 Registros ..."_s);
        QCOMPARE(child<QTableView>(u"DBGrid1"_s)->model()->columnCount(), 8);

        click(u"DBGrid1"_s, u"001/000002"_s);
        // 000002 differs in description, 'OUTRA' against "O'BRIEN", and in values, 900 against
        // 1234.5678 and 1500.25; pValor shows the previous VATO3 with a decimal comma and turns
        // red.
        QCOMPARE(text(u"pStatus"_s), u"Informações Diferentes (Descrição)"_s);
        QCOMPARE(colour(u"pStatus"_s), QColor(Qt::red));
        QCOMPARE(text(u"pValor"_s), u"1500,25"_s);
        QCOMPARE(colour(u"pValor"_s), QColor(Qt::red));
        // the other list stands on the same asset, the detail shows both
        QCOMPARE(child<QTableView>(u"DBGrid2"_s)->currentIndex().siblingAtColumn(1).data().toString(), u"000002"_s);
        QCOMPARE(child<QLineEdit>(u"edAnteriorUNIORIG"_s)->text(), u"ESCOLA"_s);
        QCOMPARE(child<QLineEdit>(u"edAtualVATO1"_s)->text(), u"900,00"_s);

        click(u"DBGrid2"_s, u"001/000003"_s); // only in the previous year
        QCOMPARE(text(u"pStatus"_s), u"Bem não encontrado no outro exercício"_s);
        QCOMPARE(colour(u"pStatus"_s), QColor(Qt::red));
    }

    void bothUpdates()
    {
        dialogs::ScriptedDialogs script;
        child<QPushButton>(u"BitBtn1"_s)->click();
        click(u"DBGrid1"_s, u"001/000002"_s);
        script.answer(QMessageBox::Yes);
        script.answer(QMessageBox::Yes); // refresh the lists
        // BitBtn4 copies the values: its question lists the previous VATO1 and VATO3 and defaults
        // to No, and the second Yes answers the offer to refresh the lists.
        child<QPushButton>(u"BitBtn4"_s)->click();
        QCOMPARE(script.texts().first(),
                 u"Deseja Atualizar o Registro Atual Com Base no Registro Anterior?\r1234.5678\r1500.25"_s);
        QCOMPARE(script.messages().first().icon, dialogs::Icon::Question);
        QCOMPARE(script.messages().first().defaultButton, QMessageBox::No);
        QCOMPARE(script.texts().at(1), u"Registro Atualizado Com Sucesso!\r\rDeseja Atualizar a Lista?"_s);
        QCOMPARE(text(u"pStatus"_s), u"Informações Diferentes (Descrição)"_s); // compared again after the refresh
        // Blue once the values match, even though the description still differs.
        QCOMPARE(colour(u"pValor"_s), QColor(Qt::blue));

        script.answer(QMessageBox::Yes);
        script.answer(QMessageBox::No);
        // BitBtn2 copies the record, this time without refreshing; each update leaves one SQL
        // entry in the log, two in all.
        child<QPushButton>(u"BitBtn2"_s)->click();
        QCOMPARE(m_f.current().scalar(u"SELECT DISCR FROM CADPAT WHERE CHAPA = '000002'"_s).toString(), u"O'BRIEN"_s);
        QCOMPARE(m_f.log->BDLog.scalar(u"SELECT COUNT(*) FROM LOG WHERE ACAO = 'SQL'"_s).toInt(), 2);
    }

    void noCounterpartRefusesBothUpdates()
    {
        dialogs::ScriptedDialogs script;
        child<QPushButton>(u"BitBtn1"_s)->click();
        // Neither button can act on 000009: each one shows the status text as a message, and the
        // log stays empty.
        click(u"DBGrid1"_s, u"001/000009"_s);
        QCOMPARE(text(u"pStatus"_s), u"Bem não encontrado no outro exercício"_s);
        child<QPushButton>(u"BitBtn2"_s)->click();
        child<QPushButton>(u"BitBtn4"_s)->click();
        QCOMPARE(script.texts(), QStringList(2, u"Bem não encontrado no outro exercício"_s));
        QCOMPARE(m_f.log->BDLog.scalar(u"SELECT COUNT(*) FROM LOG"_s).toInt(), 0);
    }

    void searchForDifferences()
    {
        dialogs::ScriptedDialogs script;
        child<QPushButton>(u"BitBtn1"_s)->click();
        // Answers are used in order: No at the first difference found, 000002, and Yes at the
        // next, 000001, which stops the search.
        script.answer(QMessageBox::No); // go on past 000002
        script.answer(QMessageBox::Yes);
        child<QPushButton>(u"BitBtn3"_s)->click();
        QCOMPARE(
            script.texts(),
            QStringList(
                {u"O PATRIMONIO .... NATUR: 001  -  CHAPA: 000002   ESTÁ DIFERENTE !!!\rDESEJA PARAR A BUSCA ?"_s,
                 u"O PATRIMONIO .... NATUR: 001  -  CHAPA: 000001   ESTÁ DIFERENTE !!!\rDESEJA PARAR A BUSCA ?"_s}));
        // stopped: both lists stand on that asset
        QCOMPARE(child<QTableView>(u"DBGrid1"_s)->currentIndex().siblingAtColumn(1).data().toString(), u"000001"_s);
        QCOMPARE(child<QTableView>(u"DBGrid2"_s)->currentIndex().siblingAtColumn(1).data().toString(), u"000001"_s);
    }
};

QTEST_MAIN(TestAtualizaAnt)
#include "tst_atualizaant.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The data module's datasets and update rules over a real year database, with
// the audit log written to its own database.
#include "Gestures.h"
#include "ModuleFixture.h"
#include "dialogs/DialogService.h"
#include "db/Query.h"
#include "widgets/BoundLineEdit.h"

#include <QVBoxLayout>

#include <QTest>

using namespace Qt::StringLiterals;

// Tests the data module's save path against a year database, with audit entries going to a
// separate log database. Each test fills a dataset through its parameters and append, edit or
// remove, then hands it to write() with a connection. It then checks the return value (0 when the
// save went through, above 0 when it did not), the stored rows and the newest LOG entry. The
// module is started once, and Qt Test runs the slots in declaration order, so rows persist from
// one slot to the next: the asset 001/000123 inserted by the asset test is the one the photo and
// deletion tests use.
class TestDataModule : public QObject
{
    Q_OBJECT
    ModuleFixture m_module;

    // Counts audit entries in the log database; the argument is raw SQL pasted after WHERE, so
    // callers pass literal conditions with their own quoting.
    int logCount(const QString &where)
    {
        return m_module.log->BDLog.scalar(u"SELECT COUNT(*) FROM LOG WHERE "_s + where).toInt();
    }
    // Reopens the asset dataset on one Natur/Chapa key: it is closed before the parameters change
    // and reopened after, so the rows it holds are those of the new key, and an absent key leaves
    // it empty and ready for append.
    void openAsset(const QString &natur, const QString &chapa)
    {
        m_module.data->cdsCadPat.close();
        m_module.data->cdsCadPat.setParam(u"Natur"_s, natur);
        m_module.data->cdsCadPat.setParam(u"Chapa"_s, chapa);
        m_module.data->cdsCadPat.open();
    }

private slots:
    void initTestCase()
    {
        // Runs once for the whole class; what the slots below store stays in the year database for
        // the slots after them.
        m_module.start({true, 0});
        // The log is started before any write, since the saves below are checked for their LOG
        // entries.
        m_module.startLog();
    }

    void movementNumber()
    {
        auto &c = m_module.data->Conexao;
        // With no movements at all, the next number is 1.
        c.execute(u"DELETE FROM MOVBEM"_s);
        QCOMPARE(m_module.data->movementNumber(), 1);
        c.execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR) VALUES ('001', '900001', 'MESA')"_s);
        for (int n = 1; n <= 7; ++n)
            c.execute(u"INSERT INTO MOVBEM (NUMERO, NATUR, BEM, DATA, TIPO, VALOR) "
                      "VALUES (:N, '001', '900001', '2026-03-01', 'R', 10)"_s,
                      {{u"N"_s, n}});
        // Rows 1 to 7 are written and row 5 is removed, leaving six rows; the expected 8 is one
        // past the highest number, not one past the count (which would give 7).
        c.execute(u"DELETE FROM MOVBEM WHERE NUMERO = 5"_s);
        QCOMPARE(m_module.data->movementNumber(), 8);

        // a movement written through the data module gets that number and is read back by it
        auto &mov = m_module.data->cdsMovBem;
        mov.close();
        // Numero 0 matches none of the rows written above, so the appended row is the only one,
        // and its NUMERO of 0 is left for write() to replace.
        mov.setParam(u"Numero"_s, 0);
        mov.open();
        mov.append();
        mov.setValue(u"NUMERO"_s, 0);
        mov.setValue(u"NATUR"_s, u"001"_s);
        mov.setValue(u"BEM"_s, u"900001"_s);
        mov.setValue(u"DATA"_s, u"10/03/2026"_s);
        mov.setValue(u"TIPO"_s, u"T"_s);
        mov.setValue(u"DISCR"_s, u"NOME NA TELA"_s); // a joined column: never written
        mov.post();
        QCOMPARE(m_module.data->write(m_module.data->Conexao, {&mov}), 0);
        // write() gives the row the next number and moves the dataset's Numero parameter onto it,
        // which is why refresh then finds exactly that row.
        QCOMPARE(mov.param(u"Numero"_s).toInt(), 8);
        mov.refresh();
        QCOMPARE(mov.recordCount(), 1);
        QCOMPARE(mov.value(u"NUMERO"_s).toInt(), 8);
        // DISCR comes back from the asset row (MESA), not from the text typed into the dataset.
        QCOMPARE(mov.value(u"DISCR"_s).toString(), u"MESA"_s);
        QCOMPARE(logCount(u"TABELA = 'MOVBEM' AND ACAO = 'INCLUIU'"_s), 1);
        // Cleanup so the slots after this one start without these rows; movements go before the
        // asset they name.
        c.execute(u"DELETE FROM MOVBEM"_s);
        c.execute(u"DELETE FROM CADPAT WHERE CHAPA = '900001'"_s);
    }

    void historyNumber()
    {
        auto &c = m_module.data->Conexao;
        // Setting the generator fixes where the new row's ID is drawn from, so the checks below
        // can compare exact numbers.
        c.execute(u"SET GENERATOR GEN_HISPATCHAPA TO 10"_s);
        auto &his = m_module.data->cdsHisPatChapa;
        his.close();
        his.setParam(u"cod"_s, 0);
        his.open();
        his.append();
        // The ID field holds 0 right after append rather than being left empty.
        QCOMPARE(his.value(u"ID"_s).toDouble(), 0.0); // never empty while edited
        his.setValue(u"NATURATU"_s, u"001"_s);
        his.setValue(u"CHAPAATU"_s, u"000123"_s);
        his.setValue(u"USUARIO"_s, Session::userName());
        his.post();
        QCOMPARE(m_module.data->write(c, {&his}), 0);
        // Both the stored ID and the generator's current value are checked, so a change in how
        // write() draws IDs shows up in one or the other.
        QCOMPARE(c.scalar(u"SELECT ID FROM HISPATCHAPA WHERE CHAPAATU = '000123'"_s).toDouble(), 12.0);
        QCOMPARE(c.scalar(u"SELECT GEN_ID(GEN_HISPATCHAPA, 0) FROM RDB$DATABASE"_s).toInt(), 11);
    }

    void assetInsertAndChangeFollowTheRowRules()
    {
        auto &c = m_module.data->Conexao;
        openAsset(u"001"_s, u"000123"_s);
        auto &pat = m_module.data->cdsCadPat;
        // The asset does not exist yet, so this slot creates the row that the later slots use.
        QVERIFY(pat.isEmpty());
        pat.append();
        pat.setValue(u"NATUR"_s, u"001"_s);
        pat.setValue(u"CHAPA"_s, u"000123"_s);
        // The apostrophe checks that the text survives quoting both in CADPAT and in the log.
        pat.setValue(u"DISCR"_s, u"MESA D'ÁGUA"_s);
        // Typed with a decimal comma; the log records it as 150.00.
        pat.setValue(u"VATO1"_s, u"150,00"_s);
        pat.setValue(u"NOGRU"_s, u"NOME QUALQUER"_s); // joined name: not written
        pat.post();
        QCOMPARE(m_module.data->write(c, {&pat}), 0);
        // On insert, the ...ORIG columns receive the row's own NATUR, CHAPA and DISCR.
        QCOMPARE(c.scalar(u"SELECT NATURORIG || '/' || CHAPAORIG || '/' || DESCRORIG FROM CADPAT "
                          "WHERE NATUR = '001' AND CHAPA = '000123'"_s)
                     .toString(),
                 u"001/000123/MESA D'ÁGUA"_s);
        // NOGRU belongs to the joined group table; writing the asset must not put the typed name
        // into CADPATG.
        QVERIFY(c.scalar(u"SELECT NOGRU FROM CADPATG WHERE NATUR = '001'"_s).toString() != u"NOME QUALQUER"_s);
        const QString text = m_module.log->BDLog
                                 .scalar(u"SELECT LOG FROM LOG WHERE TABELA = 'CADPAT' AND ACAO = 'INCLUIU' "
                                         "ORDER BY ID DESC ROWS 1"_s)
                                 .toString();
        // The insert entry opens with the new key, then the inclusion header, then the field
        // values.
        QVERIFY2(text.startsWith(u" -> New PK: NATUR=001 CHAPA=000123\r\n\r\n---[ Registro Incluído ]---"_s),
                 qPrintable(text));
        QVERIFY2(text.contains(u"DISCR=MESA D'ÁGUA"_s) && text.contains(u"VATO1=150.00"_s), qPrintable(text));

        // a change keeps the registration columns
        openAsset(u"001"_s, u"000123"_s);
        pat.edit();
        pat.setValue(u"DISCR"_s, u"MESA GRANDE"_s);
        pat.post();
        QCOMPARE(m_module.data->write(c, {&pat}), 0);
        // The edit changes DISCR, but DESCRORIG keeps the value from the insert.
        QCOMPARE(c.scalar(u"SELECT DESCRORIG FROM CADPAT WHERE NATUR = '001' AND CHAPA = '000123'"_s).toString(),
                 u"MESA D'ÁGUA"_s);
    }

    void photoRowBelongsToTheAssetOnScreen()
    {
        openAsset(u"001"_s, u"000123"_s);
        auto &fotos = m_module.data->cdsFotos;
        fotos.close();
        // The photo rows are selected by the asset key, 001/000123 here.
        fotos.setParam(u"natur"_s, u"001"_s);
        fotos.setParam(u"chapa"_s, u"000123"_s);
        fotos.open(); // creates the photo database on first use
        fotos.append();
        // Key values other than the asset's: the stored row below still carries 001/000123, so
        // write() does not keep what was typed into NATUR and CHAPA.
        fotos.setValue(u"NATUR"_s, u"999"_s);
        fotos.setValue(u"CHAPA"_s, u"999999"_s);
        fotos.setValue(u"FOTO1"_s, QByteArray("BM-imagem"));
        fotos.post();
        // Photos are saved through their own connection, ConFotos, not Conexao.
        QCOMPARE(m_module.data->write(m_module.data->ConFotos, {&fotos}), 0);
        QCOMPARE(m_module.data->ConFotos.scalar(u"SELECT NATUR || '/' || CHAPA FROM PATR_FOTOS"_s).toString(),
                 u"001/000123"_s);
        const QString text =
            m_module.log->BDLog.scalar(u"SELECT LOG FROM LOG WHERE TABELA = 'PATR_FOTOS' ORDER BY ID DESC ROWS 1"_s)
                .toString();
        // The log records an error text for PATR_FOTOS instead of the row, yet write() above still
        // returned 0, so this log problem does not undo the photo save.
        QVERIFY2(text.startsWith(u"Tabela não existe... Erro no processo de LOG"_s), qPrintable(text));
    }

    void rejectedDeletionComesBackWithTheTranslatedMessage()
    {
        auto &c = m_module.data->Conexao;
        // Points the asset at type 1, so that CADTIP row is in use and the database rejects its
        // deletion.
        c.execute(u"UPDATE CADPAT SET TIP = 1 WHERE NATUR = '001' AND CHAPA = '000123'"_s);
        // ScriptedDialogs collects the messages the module shows, so the test can count and read
        // them below.
        dialogs::ScriptedDialogs script;
        auto &tip = m_module.data->cdsTipBem;
        tip.close();
        tip.setParam(u"Codigo"_s, 1);
        tip.open();
        QCOMPARE(tip.recordCount(), 1);
        tip.remove();
        // One rejected change gives 1; the dataset is put back to the stored row with no pending
        // change left.
        QCOMPARE(m_module.data->write(c, {&tip}), 1);
        QCOMPARE(tip.recordCount(), 1); // the row came back
        QCOMPARE(tip.changeCount(), 0);
        QCOMPARE(script.messages().size(), 1);
        // The database error reaches the user as a single message carrying the translated
        // foreign-key text.
        QVERIFY(script.texts().first().contains(u"Erro de chave estrangeira:"_s));
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM CADTIP WHERE CODIGO = 1"_s).toInt(), 1);
    }

    void smallWindowEditsARegisterThroughTheDataModule()
    {
        // a window of bound controls on the module's data source: typed, saved, logged
        dialogs::ScriptedDialogs script;
        auto &sit = m_module.data->cdsSitua;
        sit.close();
        sit.setParam(u"Codigo"_s, 77);
        sit.open();
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *codigo = new widgets::BoundLineEdit(&window);
        auto *descricao = new widgets::BoundLineEdit(&window);
        // Both edits bind to dtsSitua, and the saved row below shows that what is typed into them
        // lands in cdsSitua's appended row.
        codigo->setDataSource(&m_module.data->dtsSitua, u"CODIGO"_s);
        descricao->setDataSource(&m_module.data->dtsSitua, u"DESCRICAO"_s);
        layout->addWidget(codigo);
        layout->addWidget(descricao);
        QVERIFY(showActive(&window));
        sit.append();
        codigo->setFocus();
        QTest::keyClicks(codigo, u"77"_s);
        // Return after each field hands its text to the row before the next field takes focus.
        QTest::keyClick(codigo, Qt::Key_Return);
        descricao->setFocus();
        QTest::keyClicks(descricao, u"EM USO D'ÁGUA"_s);
        QTest::keyClick(descricao, Qt::Key_Return);
        sit.post();
        QCOMPARE(m_module.data->write(m_module.data->Conexao, {&sit}), 0);
        // No message means the save and its log entry both went through without a dialog.
        QVERIFY(script.messages().isEmpty());
        QCOMPARE(m_module.data->Conexao.scalar(u"SELECT DESCRICAO FROM CADSIT WHERE CODIGO = 77"_s).toString(),
                 u"EM USO D'ÁGUA"_s);
        // The entry lists the new key, the inclusion header and each field, separated by CR LF
        // line breaks.
        QCOMPARE(
            m_module.log->BDLog.scalar(u"SELECT LOG FROM LOG WHERE TABELA = 'CADSIT' ORDER BY ID DESC ROWS 1"_s)
                .toString(),
            u" -> New PK: CODIGO=77\r\n\r\n---[ Registro Incluído ]---\r\n\r\nCODIGO=77\r\nDESCRICAO=EM USO D'ÁGUA"_s);
        // patr01 is the session user in effect here; the last slot changes it and sets it back to
        // this.
        QCOMPARE(
            m_module.log->BDLog
                .scalar(u"SELECT USUARIO || '|' || ACAO FROM LOG WHERE TABELA = 'CADSIT' ORDER BY ID DESC ROWS 1"_s)
                .toString(),
            u"patr01|INCLUIU"_s);
    }

    void failedLogEntryRollsTheChangeBack()
    {
        auto &c = m_module.data->Conexao;
        dialogs::ScriptedDialogs script;
        // a user name the log cannot store makes the entry fail
        Session::setArguments({u"ok"_s, QString(), QString(40, u'u')});
        openAsset(u"001"_s, u"000124"_s);
        auto &pat = m_module.data->cdsCadPat;
        pat.append();
        pat.setValue(u"NATUR"_s, u"001"_s);
        pat.setValue(u"CHAPA"_s, u"000124"_s);
        pat.post();
        // The test opens a transaction on the log connection, so whatever the failed log entry
        // left behind can be rolled back afterwards.
        m_module.log->BDLog.startTransaction();
        // The log entry fails, so write() reports failure, and the CADPAT insert is not kept
        // either, as the count below shows.
        QVERIFY(m_module.data->write(c, {&pat}) > 0);
        m_module.log->BDLog.rollback();
        // Restores the session user for anything that runs after this slot.
        Session::setArguments({u"ok"_s, QString(), u"patr01"_s});
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM CADPAT WHERE CHAPA = '000124'"_s).toInt(), 0);
        QCOMPARE(pat.changeCount(), 1); // still there to be saved again
        // The failure is reported to the user once.
        QCOMPARE(script.messages().size(), 1);
    }
};

QTEST_MAIN(TestDataModule)
#include "tst_datamodule.moc"

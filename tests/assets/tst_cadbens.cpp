// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The asset record window driven as a clerk drives it, over a real year
// database, its photo database and the audit log: its states, including by
// the keyboard, the checks made on leaving the fields, altering a plate with
// its history, cancelling, deleting, locating, stepping through the register,
// the card, the real-estate tab, photos and opening from the asset search.
#include "../registers/RegisterFixture.h"
#include "CadBens.h"
#include "ImpBens.h"
#include "PesqBem.h"
#include "dialogs/DialogService.h"
#include "widgets/BoundImage.h"
#include "widgets/BoundLineEdit.h"
#include "widgets/BoundMemo.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QVBoxLayout>

using assets::TFrmCadBens;

namespace {

QLineEdit *lineEdit(QWidget *w, const QString &name)
{
    return child<QLineEdit>(w, name);
}

} // namespace

class TestCadBens : public QObject
{
    Q_OBJECT
    RegisterFixture f;
    dialogs::ScriptedDialogs m_dialogs;
    QTemporaryDir m_files;

    db::ClientDataSet &pat() { return f.data->cdsCadPat; }
    int count(const QString &sql, const db::Params &p = {}) { return f.db().scalar(sql, p).toInt(); }
    int assets(const QString &natur, const QString &chapa)
    {
        return count(u"SELECT COUNT(*) FROM CADPAT WHERE NATUR = :n AND CHAPA = :c"_qs, {{u"n"_qs, natur}, {u"c"_qs, chapa}});
    }
    int photoRows(const QString &natur, const QString &chapa)
    {
        return f.data->ConFotos
            .scalar(u"SELECT COUNT(*) FROM PATR_FOTOS WHERE NATUR = :n AND CHAPA = :c"_qs,
                    {{u"n"_qs, natur}, {u"c"_qs, chapa}})
            .toInt();
    }
    void asset(const QString &natur, const QString &chapa, const QString &discr = u"BASE"_qs)
    {
        f.db().execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, BALCO, DATAE, NOTA, BALCO_TCE, CODLO, DESDO,"
                       " CODLO_ATUAL, DESDO_ATUAL) VALUES (:n, :c, :d, '331105', '2025-05-02', '9', '142110300',"
                       " '000012', '001', '000034', '001')"_qs,
                       {{u"n"_qs, natur}, {u"c"_qs, chapa}, {u"d"_qs, discr}});
    }
    void setEntity(const QString &state, int year)
    {
        f.db().execute(u"UPDATE CADCLI SET EST = :e, MEXER = :m"_qs, {{u"e"_qs, state}, {u"m"_qs, year}});
    }
    std::unique_ptr<TFrmCadBens> open(int tag = 0)
    {
        auto w = std::make_unique<TFrmCadBens>();
        w->setTag(tag);
        if (!showActive(w.get()))
            return {};
        return w;
    }
    /// Localizar, choosing @p key in the asset search.
    void locate(TFrmCadBens *w, const QString &key)
    {
        m_dialogs.onExec([key](QDialog *d) {
            auto *search = qobject_cast<assets::TFrmPesqBem *>(d);
            if (!search)
                return int(QDialog::Rejected);
            search->show();
            search->showSaved(key);
            return int(QDialog::Accepted);
        });
        click(w, u"BitBtn5"_qs);
    }
    QString jpeg(const QString &name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = m_files.filePath(name);
        image.save(path, "JPG");
        return path;
    }

private slots:
    void initTestCase()
    {
        f.start();
        f.startLog();
        dialogs::DialogService::install(&m_dialogs);
        for (const char *g : {"001", "002"})
            f.db().execute(u"INSERT INTO CADPATG (NATUR, NOGRU) VALUES (:n, :g)"_qs,
                           {{u"n"_qs, QString::fromLatin1(g)}, {u"g"_qs, u"GRUPO "_qs + QString::fromLatin1(g)}});
        f.db().execute(u"INSERT INTO CADPATD (CODLO, NOUNI) VALUES ('000012', 'SECRETARIA DE OBRAS')"_qs);
        f.db().execute(u"INSERT INTO CADPATD (CODLO, NOUNI) VALUES ('000034', 'SECRETARIA DE SAÚDE')"_qs);
        f.db().execute(u"INSERT INTO CADPATS (CODLO, DESDO, NOSET) VALUES ('000012', '001', 'ALMOXARIFADO')"_qs);
        f.db().execute(u"INSERT INTO CADPATS (CODLO, DESDO, NOSET) VALUES ('000034', '001', 'POSTO CENTRAL')"_qs);
        for (const char *a : {"331105", "331100", "331205"})
            f.db().execute(u"INSERT INTO CONPLA (BALCO, TITCO) VALUES (:b, :t)"_qs,
                           {{u"b"_qs, QString::fromLatin1(a)}, {u"t"_qs, u"CONTA "_qs + QString::fromLatin1(a)}});
        f.db().execute(u"INSERT INTO CONPLA_TCE (BALCO, TITCO) VALUES ('142110300', 'MÓVEIS E UTENSÍLIOS')"_qs);
    }
    void cleanupTestCase() { dialogs::DialogService::install(nullptr); }
    void init()
    {
        for (const char *t : {"MOVBEM", "HISPATCHAPA", "CADPAT"})
            f.db().execute(u"DELETE FROM "_qs + QString::fromLatin1(t));
        f.data->ConFotos.execute(u"DELETE FROM PATR_FOTOS"_qs);
        f.env->writeFile(u"corfoco.ini"_qs, "[indice]\r\nind=GC\r\n");
        setEntity(u"SP"_qs, 2026);
        m_dialogs.clear();
    }

    void opening_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("tce");
        QTest::newRow("SP asks for the audit court's code") << u"SP"_qs << true;
        QTest::newRow("RO asks for it") << u"RO"_qs << true;
        QTest::newRow("MG does not") << u"MG"_qs << false;
    }
    void opening()
    {
        QFETCH(QString, state);
        QFETCH(bool, tce);
        setEntity(state, 2026);
        asset(u"001"_qs, u"000001"_qs);
        asset(u"002"_qs, u"000001"_qs);
        auto w = open();
        QVERIFY(w);
        QCOMPARE(child<QWidget>(w.get(), u"pBALCOTCE"_qs)->isVisible(), tce);
        QCOMPARE(child<QLabel>(w.get(), u"lblTotal"_qs)->text(), u"2"_qs);
        for (const char *on : {"BtnIncluir", "BitBtn2", "BtnExcluir", "BitBtn4", "BitBtn5", "CHKIncAnt", "BtnPrimeiro",
                               "BtnUltimo"})
            QVERIFY2(enabled(w.get(), QString::fromLatin1(on)), on);
        QVERIFY(!enabled(w.get(), u"btnOK"_qs));
        QVERIFY(!enabled(w.get(), u"btncancelar"_qs));
        QVERIFY(!enabled(w.get(), u"EditGrupo"_qs)); // locked while browsing
        QCOMPARE(widgets::fillColor(lineEdit(w.get(), u"EditGrupo"_qs)), QColor(232, 232, 232));
        QVERIFY(!child<QWidget>(w.get(), u"EditNaturAnt"_qs)->isVisible());
    }

    void includeByKeyboard()
    {
        auto w = open();
        QVERIFY(w);
        click(w.get(), u"BtnIncluir"_qs);
        QCOMPARE(w->modeText(), u"Incluindo"_qs);
        QCOMPARE(pat().text(u"ORIG"_qs), u"C"_qs);
        QCOMPARE(QApplication::focusWidget(), lineEdit(w.get(), u"EditGrupo"_qs)); // two groups: none chosen
        QCOMPARE(widgets::fillColor(lineEdit(w.get(), u"EditGrupo"_qs)), QColor(255, 255, 183));
        QVERIFY(child<QWidget>(w.get(), u"EditNaturAnt"_qs)->isVisible());
        QVERIFY(!enabled(w.get(), u"BtnProximo"_qs));
        QVERIFY(!enabled(w.get(), u"BtnIncluir"_qs));

        enter(w.get(), u"EditGrupo"_qs, u"1"_qs);
        QCOMPARE(pat().text(u"NATUR"_qs), u"001"_qs);
        QVERIFY(child<QLabel>(w.get(), u"Panel3"_qs)->text().endsWith(u"GRUPO 001"_qs));
        QCOMPARE(QApplication::focusWidget(), lineEdit(w.get(), u"EditChapa"_qs));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // plate left empty: numbered on save
        auto *memo = child<widgets::BoundMemo>(w.get(), u"MemoDiscr"_qs);
        QCOMPARE(QApplication::focusWidget(), memo);
        typeText(memo, u"MESA D'ÁGUA – 1,20 m"_qs);
        QTest::keyClick(memo, Qt::Key_Return);
        enter(w.get(), u"DBEdit22"_qs, u"10032026"_qs);
        enter(w.get(), u"DBEdit4"_qs, u"123"_qs);
        enter(w.get(), u"DBEdit5"_qs, u"12"_qs);
        enter(w.get(), u"DBEdit7"_qs, u"1"_qs);
        enter(w.get(), u"DBEdit27"_qs, u"1500.5"_qs); // "." typed as the decimal comma
        // the last field is left by clicking OK, as the clerk does
        typeInto(lineEdit(w.get(), u"DBEdit36"_qs), u"142110300"_qs);
        click(w.get(), u"btnOK"_qs);

        QCOMPARE(m_dialogs.texts(), QStringList{u"Inclusão concluida!"_qs});
        QCOMPARE(assets(u"001"_qs, u"000001"_qs), 1);
        QCOMPARE(f.db().scalar(u"SELECT DISCR FROM CADPAT"_qs).toString(), u"MESA D'ÁGUA – 1,20 m"_qs);
        QCOMPARE(f.db().scalar(u"SELECT CODLO_ATUAL FROM CADPAT"_qs).toString(), u"000012"_qs);
        QCOMPARE(f.db().scalar(u"SELECT DESDO_ATUAL FROM CADPAT"_qs).toString(), u"001"_qs);
        QCOMPARE(f.db().scalar(u"SELECT VATO3 FROM CADPAT"_qs).toDouble(), 1500.5);
        QCOMPARE(f.db().scalar(u"SELECT BALCO_TCE FROM CADPAT"_qs).toString(), u"142110300"_qs);
        QCOMPARE(photoRows(u"001"_qs, u"000001"_qs), 1);
        QVERIFY(f.log->BDLog.scalar(u"SELECT COUNT(*) FROM LOG WHERE TABELA = 'CADPAT'"_qs).toInt() >= 1);
        // browsing the saved asset
        QCOMPARE(w->modeText(), QString());
        QCOMPARE(pat().text(u"CHAPA"_qs), u"000001"_qs);
        QVERIFY(!enabled(w.get(), u"btnOK"_qs));
        QVERIFY(enabled(w.get(), u"BtnIncluir"_qs));
        QVERIFY(!child<QWidget>(w.get(), u"EditNaturAnt"_qs)->isVisible());
        QCOMPARE(child<QLabel>(w.get(), u"lblTotal"_qs)->text(), u"1"_qs);
        QCOMPARE(w->rememberedKey()->chapa, u"000001"_qs);
    }

    void fieldChecks_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("nameColumn");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message"); // empty: none; a search opens with it
        QTest::newRow("group padded and named") << "EditGrupo" << "2" << "NATUR" << "002" << "NOGRU" << "GRUPO 002" << "";
        QTest::newRow("group not registered") << "EditGrupo" << "9" << "NATUR" << "009" << "NOGRU" << ""
                                              << "Grupo do Bem não Cadastrado ou Inválido !!!";
        QTest::newRow("unit padded, current unit too") << "DBEdit5" << "34" << "CODLO_ATUAL" << "000034" << "UNIATU"
                                                       << "SECRETARIA DE SAÚDE" << "";
        QTest::newRow("account") << "DBEdit2" << "331105" << "BALCO" << "331105" << "TITCO" << "CONTA 331105" << "";
        QTest::newRow("account heading") << "DBEdit2" << "331100" << "BALCO" << "331100" << "TITCO" << "CONTA 331100"
                                         << "Esta Conta é um Título de Grupo ! Escolha outro Código !!!";
        QTest::newRow("TCE account") << "DBEdit36" << "142110300" << "BALCO_TCE" << "142110300" << "TITCO_TCE"
                                     << "MÓVEIS E UTENSÍLIOS" << "";
        QTest::newRow("supplier not a number") << "DBEdit14" << "ABC" << "CODIF" << "" << "NOME" << ""
                                               << "'ABC' não é um valor inteiro válido";
    }
    void fieldChecks()
    {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, nameColumn);
        QFETCH(QString, name);
        QFETCH(QString, message);
        auto w = open();
        QVERIFY(w);
        click(w.get(), u"BtnIncluir"_qs);
        m_dialogs.onExec([](QDialog *) { return int(QDialog::Rejected); }); // the search, cancelled
        enter(w.get(), edit, typed);
        QCOMPARE(pat().text(column), stored);
        QCOMPARE(pat().text(nameColumn), name);
        if (message.isEmpty()) {
            QVERIFY(m_dialogs.texts().isEmpty());
            m_dialogs.onExec({});
        } else {
            QCOMPARE(m_dialogs.texts().value(0), message);
            QTRY_COMPARE(QApplication::focusWidget(), lineEdit(w.get(), edit)); // back into the field
        }
        click(w.get(), u"btncancelar"_qs);
    }

    void invalidDateRefusedAtTheField()
    {
        auto w = open();
        QVERIFY(w);
        click(w.get(), u"BtnIncluir"_qs);
        enter(w.get(), u"DBEdit22"_qs, u"31022024"_qs);
        QCOMPARE(m_dialogs.messages().size(), 1);
        QVERIFY(m_dialogs.texts().first().contains(u"31/02/2024"_qs));
        QVERIFY(pat().value(u"DATAE"_qs).isNull());
        QTRY_COMPARE(QApplication::focusWidget(), lineEdit(w.get(), u"DBEdit22"_qs));
    }

    void alterPlateWritesHistory()
    {
        asset(u"001"_qs, u"000010"_qs, u"CADEIRA"_qs);
        auto w = open();
        QVERIFY(w);
        locate(w.get(), u"001/000010"_qs);
        QCOMPARE(pat().text(u"DISCR"_qs), u"CADEIRA"_qs);
        QVERIFY(enabled(w.get(), u"btncancelar"_qs)); // a located asset can be dismissed
        click(w.get(), u"BitBtn2"_qs);
        QCOMPARE(w->modeText(), u"Alterando"_qs);
        QCOMPARE(QApplication::focusWidget(), lineEdit(w.get(), u"EditChapa"_qs));
        QVERIFY(!enabled(w.get(), u"BtnProximo"_qs)); // no moving away from unsaved changes
        enter(w.get(), u"EditChapa"_qs, u"000011"_qs);
        click(w.get(), u"btnOK"_qs);
        QCOMPARE(m_dialogs.texts(), QStringList{u"Alteração concluida!"_qs});
        QCOMPARE(assets(u"001"_qs, u"000010"_qs), 0);
        QCOMPARE(f.db().scalar(u"SELECT NATURANT || '/' || CHAPAANT FROM CADPAT WHERE CHAPA = '000011'"_qs).toString(),
                 u"001/000010"_qs);
        QCOMPARE(count(u"SELECT COUNT(*) FROM HISPATCHAPA WHERE CHAPAANT = '000010' AND CHAPAATU = '000011'"
                       " AND DESCRANT = 'CADEIRA' AND USUARIO = 'patr01'"_qs),
                 1);

        // a description-only change writes no history
        click(w.get(), u"BitBtn2"_qs);
        auto *memo = child<widgets::BoundMemo>(w.get(), u"MemoDiscr"_qs);
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(memo, u" NOVA"_qs);
        click(w.get(), u"btnOK"_qs);
        QCOMPARE(count(u"SELECT COUNT(*) FROM HISPATCHAPA"_qs), 1);
        QCOMPARE(f.db().scalar(u"SELECT DISCR FROM CADPAT"_qs).toString(), u"CADEIRA NOVA"_qs);
    }

    void escDiscardsTheNewAsset()
    {
        auto w = open();
        QVERIFY(w);
        click(w.get(), u"BtnIncluir"_qs);
        enter(w.get(), u"EditGrupo"_qs, u"1"_qs);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->assetShown());
        QCOMPARE(w->modeText(), QString());
        QVERIFY(!enabled(w.get(), u"btnOK"_qs));
        QVERIFY(!enabled(w.get(), u"EditGrupo"_qs));
        QCOMPARE(count(u"SELECT COUNT(*) FROM CADPAT"_qs), 0);
    }

    void deleteAsset_data()
    {
        QTest::addColumn<bool>("movement");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("without movements") << false << QMessageBox::Yes;
        QTest::newRow("answered no") << false << QMessageBox::No;
        QTest::newRow("with a movement") << true << QMessageBox::Yes;
    }
    void deleteAsset()
    {
        QFETCH(bool, movement);
        QFETCH(QMessageBox::StandardButton, answer);
        asset(u"001"_qs, u"000010"_qs);
        f.data->ConFotos.execute(u"INSERT INTO PATR_FOTOS (NATUR, CHAPA) VALUES ('001', '000010')"_qs);
        if (movement)
            f.db().execute(u"INSERT INTO MOVBEM (NUMERO, NATUR, BEM, DATA, TIPO, CODLO, DESDO) VALUES (1, '001',"
                           " '000010', '2026-02-01', 'T', '000034', '001')"_qs);
        auto w = open();
        QVERIFY(w);
        locate(w.get(), u"001/000010"_qs);
        m_dialogs.answer(answer);
        click(w.get(), u"BtnExcluir"_qs);
        QCOMPARE(m_dialogs.texts().value(0), u"Deseja excluir este Bem Patrimonial ?"_qs);
        const bool gone = !movement && answer == QMessageBox::Yes;
        if (movement)
            QCOMPARE(m_dialogs.texts().value(1),
                     u"Este Bem não pode ser excluido, existem Movimentações relacionadas a ele!"_qs);
        QCOMPARE(assets(u"001"_qs, u"000010"_qs), gone ? 0 : 1);
        QCOMPARE(photoRows(u"001"_qs, u"000010"_qs), gone ? 0 : 1);
        QVERIFY(!w->assetShown());
        QVERIFY(enabled(w.get(), u"BtnIncluir"_qs));
    }

    void navigationByPlateThenGroup()
    {
        asset(u"001"_qs, u"000002"_qs);
        asset(u"002"_qs, u"000001"_qs);
        asset(u"001"_qs, u"000001"_qs);
        auto w = open();
        QVERIFY(w);
        const auto shown = [this] { return pat().text(u"NATUR"_qs) + u'/' + pat().text(u"CHAPA"_qs); };
        const QList<std::pair<const char *, QString>> steps{
            {"BtnPrimeiro", u"001/000001"_qs}, {"BtnProximo", u"002/000001"_qs}, {"BtnProximo", u"001/000002"_qs},
            {"BtnProximo", u"001/000002"_qs},  {"BtnAnterior", u"002/000001"_qs}, {"BtnUltimo", u"001/000002"_qs},
        };
        for (const auto &[button, expected] : steps) {
            click(w.get(), QString::fromLatin1(button));
            QCOMPARE(shown(), expected);
        }
        QVERIFY(!w->rememberedKey()); // navigation does not change the remembered key
    }

    void printOpensTheCardOfThisAsset()
    {
        asset(u"002"_qs, u"000007"_qs);
        auto w = open();
        QVERIFY(w);
        locate(w.get(), u"002/000007"_qs);
        QStringList range;
        m_dialogs.onExec([&range](QDialog *d) {
            if (qobject_cast<TFrmImpBens *>(d))
                for (const char *e : {"Edit1", "chapa1", "Edit2", "chapa2"})
                    range << d->findChild<QLineEdit *>(QString::fromLatin1(e))->text();
            return int(QDialog::Rejected);
        });
        click(w.get(), u"BitBtn4"_qs);
        QCOMPARE(range, (QStringList{u"002"_qs, u"000007"_qs, u"002"_qs, u"000007"_qs}));
    }

    void realEstateTab_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("opens");
        QTest::newRow("movable asset") << u"331105"_qs << false;
        QTest::newRow("real estate") << u"331205"_qs << true;
    }
    void realEstateTab()
    {
        QFETCH(QString, account);
        QFETCH(bool, opens);
        auto w = open();
        QVERIFY(w);
        auto *pg = child<QTabWidget>(w.get(), u"PG"_qs);
        pg->setCurrentIndex(2); // browsing: opens freely
        QCOMPARE(pg->currentIndex(), 2);
        pg->setCurrentIndex(0);
        click(w.get(), u"BtnIncluir"_qs);
        enter(w.get(), u"DBEdit2"_qs, account);
        m_dialogs.clear();
        pg->setCurrentIndex(2);
        QCOMPARE(pg->currentIndex(), opens ? 2 : 0);
        QCOMPARE(m_dialogs.messages().size(), opens ? 0 : 1);
        click(w.get(), u"btncancelar"_qs);
    }

    void photosStoredWithTheAsset()
    {
        auto w = open();
        QVERIFY(w);
        click(w.get(), u"BtnIncluir"_qs);
        child<QTabWidget>(w.get(), u"PG"_qs)->setCurrentIndex(1);
        auto *front = child<widgets::BoundImage>(w.get(), u"DBImage1"_qs);
        auto *top = child<widgets::BoundImage>(w.get(), u"DBImage4"_qs);
        // a large photo is scaled down; a file that is not an image is refused
        m_dialogs.onFile(jpeg(u"front.jpg"_qs, 3200, 1200));
        QTest::mouseDClick(front, Qt::LeftButton);
        const QString text = m_files.filePath(u"notes.jpg"_qs);
        {
            QFile file(text);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
        m_dialogs.onFile(text);
        top->setFocus();
        QTest::keyClick(top, Qt::Key_Return); // by the keyboard as well
        QCOMPARE(m_dialogs.messages().size(), 1);
        QCOMPARE(m_dialogs.messages().first().icon, dialogs::Icon::Warning);
        QVERIFY(f.data->cdsFotos.value(u"FOTO4"_qs).isNull());

        child<QTabWidget>(w.get(), u"PG"_qs)->setCurrentIndex(0);
        pat().setValue(u"NATUR"_qs, u"001"_qs);
        pat().setValue(u"DATAE"_qs, QDate(2026, 1, 5));
        pat().setValue(u"NOTA"_qs, u"1"_qs);
        pat().setValue(u"BALCO_TCE"_qs, u"142110300"_qs);
        click(w.get(), u"btnOK"_qs);
        QCOMPARE(m_dialogs.texts().value(1), u"Inclusão concluida!"_qs);
        QCOMPARE(photoRows(u"001"_qs, u"000001"_qs), 1);
        const QByteArray stored =
            f.data->ConFotos.scalar(u"SELECT FOTO1 FROM PATR_FOTOS WHERE NATUR = '001' AND CHAPA = '000001'"_qs).toByteArray();
        QVERIFY2(stored.startsWith("BM"), stored.left(40).toHex().constData());
        const QImage image = QImage::fromData(stored, "BMP");
        QCOMPARE(image.size(), QSize(1600, 600));
        QCOMPARE(front->image().size(), QSize(1600, 600)); // shown again after the save
    }

    void rejectedSaveLeavesNothing()
    {
        // the database refuses this asset when its row is written
        f.db().execute(u"CREATE EXCEPTION E_RECUSA 'recusado'"_qs);
        f.db().execute(u"CREATE TRIGGER RECUSA_BEM FOR CADPAT BEFORE INSERT AS BEGIN "
                       "IF (NEW.DISCR = 'RECUSAR') THEN EXCEPTION E_RECUSA; END"_qs);
        auto w = open();
        QVERIFY(w);
        click(w.get(), u"BtnIncluir"_qs);
        pat().setValue(u"NATUR"_qs, u"001"_qs);
        pat().setValue(u"DISCR"_qs, u"RECUSAR"_qs);
        pat().setValue(u"DATAE"_qs, QDate(2026, 1, 5));
        pat().setValue(u"NOTA"_qs, u"1"_qs);
        pat().setValue(u"BALCO_TCE"_qs, u"142110300"_qs);
        f.data->cdsFotos.setValue(u"FOTO1"_qs, QByteArray("BM-foto"));
        click(w.get(), u"btnOK"_qs);
        f.db().execute(u"DROP TRIGGER RECUSA_BEM"_qs);
        f.db().execute(u"DROP EXCEPTION E_RECUSA"_qs);
        QVERIFY(!m_dialogs.texts().contains(u"Inclusão concluida!"_qs));
        QVERIFY(!m_dialogs.texts().isEmpty()); // the reason was shown
        QCOMPARE(count(u"SELECT COUNT(*) FROM CADPAT"_qs), 0);
        QCOMPARE(f.data->ConFotos.scalar(u"SELECT COUNT(*) FROM PATR_FOTOS"_qs).toInt(), 0);
        QCOMPARE(f.log->BDLog.scalar(u"SELECT COUNT(*) FROM LOG WHERE LOG CONTAINING 'RECUSAR'"_qs).toInt(), 0);
        // the window browses, keeping what was typed; nothing is remembered
        QCOMPARE(w->modeText(), QString());
        QVERIFY(!enabled(w.get(), u"btnOK"_qs));
        QVERIFY(enabled(w.get(), u"BtnIncluir"_qs));
        QCOMPARE(pat().text(u"DISCR"_qs), u"RECUSAR"_qs);
        QVERIFY(!w->rememberedKey());
    }

    void existingPlateQuestion_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("yes: shows it") << QMessageBox::Yes;
        QTest::newRow("no: back to the group") << QMessageBox::No;
    }
    void existingPlateQuestion()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        asset(u"001"_qs, u"000010"_qs, u"EXISTENTE"_qs);
        auto w = open();
        QVERIFY(w);
        click(w.get(), u"BtnIncluir"_qs);
        enter(w.get(), u"EditGrupo"_qs, u"1"_qs);
        m_dialogs.answer(answer);
        enter(w.get(), u"EditChapa"_qs, u"10"_qs);
        QCOMPARE(m_dialogs.texts().value(0), u"Já existe um Bem Patrimonial cadastrado com esse código. Deseja visualizá-lo? "_qs);
        if (answer == QMessageBox::Yes) {
            QCOMPARE(pat().text(u"DISCR"_qs), u"EXISTENTE"_qs);
            QVERIFY(!pat().isEditing());
            QVERIFY(!enabled(w.get(), u"MemoDiscr"_qs)); // locked
            QVERIFY(enabled(w.get(), u"btncancelar"_qs));
        } else {
            QCOMPARE(pat().text(u"CHAPA"_qs), u"000010"_qs);
            QTRY_COMPARE(QApplication::focusWidget(), lineEdit(w.get(), u"EditGrupo"_qs));
        }
        click(w.get(), u"btncancelar"_qs);
        QVERIFY(!w->assetShown());
        QCOMPARE(count(u"SELECT COUNT(*) FROM CADPAT"_qs), 1);
    }

    /// Framed in a host as the main window frames it, with a button of the
    /// host next in the focus chain: after Yes the existing asset is shown
    /// locked and the keyboard stays in the window, so Esc is Cancelar.
    void existingPlateThenEsc()
    {
        asset(u"001"_qs, u"000010"_qs, u"EXISTENTE"_qs);
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        auto *frame = new QWidget(&host);
        layout->addWidget(frame);
        auto *hostButton = new QPushButton(u"Ocultar Botões de Atalho"_qs, &host);
        layout->addWidget(hostButton);
        auto *w = new TFrmCadBens;
        w->setParent(frame, Qt::Widget);
        w->setProperty("framedTask", true);
        (new QVBoxLayout(frame))->addWidget(w);
        QVERIFY(showActive(&host));
        click(w, u"BtnIncluir"_qs);
        enter(w, u"EditGrupo"_qs, u"1"_qs);
        m_dialogs.answer(QMessageBox::Yes);
        enter(w, u"EditChapa"_qs, u"10"_qs);
        QCOMPARE(pat().text(u"DISCR"_qs), u"EXISTENTE"_qs);
        QVERIFY(!enabled(w, u"MemoDiscr"_qs));
        QVERIFY(QApplication::focusWidget() != hostButton);
        QVERIFY2(w->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == w,
                 QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "no focus");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->assetShown());
        QCOMPARE(w->modeText(), QString());
        QVERIFY(!enabled(w, u"btncancelar"_qs));
        QCOMPARE(m_dialogs.messages().size(), 1); // the question only
        QCOMPARE(count(u"SELECT COUNT(*) FROM CADPAT"_qs), 1);
    }

    /// A refused value is told once per attempt to leave its field; Esc
    /// abandons the asset without any field check.
    void oneMessagePerExitAndNoneOnEsc_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("Esc") << false;
        QTest::newRow("Cancelar clicked") << true;
    }
    void oneMessagePerExitAndNoneOnEsc()
    {
        QFETCH(bool, byMouse);
        auto w = open();
        QVERIFY(w);
        click(w.get(), u"BtnIncluir"_qs);
        auto *date = lineEdit(w.get(), u"DBEdit22"_qs);
        typeInto(date, u"31022024"_qs);
        for (int exit = 1; exit <= 2; ++exit) {
            leave(date);
            QCOMPARE(m_dialogs.texts(), QStringList(exit, u"'31/02/2024' não é uma data válida"_qs));
            QTRY_COMPARE(QApplication::focusWidget(), date); // back into the field
        }
        if (byMouse)
            click(w.get(), u"btncancelar"_qs);
        else
            QTest::keyClick(date, Qt::Key_Escape);
        QCOMPARE(m_dialogs.messages().size(), 2);
        QVERIFY(!w->assetShown());
        QCOMPARE(w->modeText(), QString());
        QVERIFY(w->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == w.get());
    }

    void escWithAnUnregisteredCode_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::newRow("group 9") << u"EditGrupo"_qs << u"9"_qs;
        QTest::newRow("unit 999999") << u"DBEdit5"_qs << u"999999"_qs;
        QTest::newRow("account 123456") << u"DBEdit2"_qs << u"123456"_qs;
    }
    void escWithAnUnregisteredCode()
    {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        auto w = open();
        QVERIFY(w);
        click(w.get(), u"BtnIncluir"_qs);
        typeInto(lineEdit(w.get(), edit), typed);
        QTest::keyClick(lineEdit(w.get(), edit), Qt::Key_Escape);
        QCOMPARE(m_dialogs.texts(), QStringList());
        QCOMPARE(m_dialogs.execCount(), 0); // no search opened
        QVERIFY(!w->assetShown());
        QCOMPARE(w->modeText(), QString());
    }

    /// The current location belongs to the movements once the asset exists;
    /// a new asset's follows its registration location.
    void locationFields_data()
    {
        QTest::addColumn<bool>("including");
        QTest::addColumn<QStringList>("units");  // typed and left in turn in "Unidade"
        QTest::addColumn<QString>("sector");     // typed in "Setor" before tabbing through it
        QTest::addColumn<QString>("codloAtual");
        QTest::addColumn<QString>("desdoAtual");
        QTest::newRow("altering: tabbing through an empty Setor") << false << QStringList() << QString() << "000034"
                                                                  << "002";
        QTest::newRow("altering: another unit and sector") << false << QStringList{u"12"_qs} << "1" << "000034" << "002";
        QTest::newRow("including: unit and sector") << true << QStringList{u"12"_qs} << "1" << "000012" << "001";
        QTest::newRow("including: an unregistered unit after a registered one")
            << true << QStringList{u"34"_qs, u"999999"_qs} << "" << "" << "";
        QTest::newRow("including: Setor emptied") << true << QStringList{u"12"_qs} << "" << "000012" << "";
    }
    void locationFields()
    {
        QFETCH(bool, including);
        QFETCH(QStringList, units);
        QFETCH(QString, sector);
        QFETCH(QString, codloAtual);
        QFETCH(QString, desdoAtual);
        f.db().execute(u"INSERT INTO CADPATS (CODLO, DESDO, NOSET) VALUES ('000034', '002', 'VACINAS')"_qs);
        const auto dropSector = qScopeGuard([this] {
            f.db().execute(u"DELETE FROM MOVBEM"_qs);
            f.db().execute(u"DELETE FROM CADPAT"_qs);
            f.db().execute(u"DELETE FROM CADPATS WHERE DESDO = '002'"_qs);
        });
        auto w = open();
        QVERIFY(w);
        if (including) {
            click(w.get(), u"BtnIncluir"_qs);
            m_dialogs.onExec([](QDialog *) { return int(QDialog::Rejected); }); // the unit search, cancelled
        } else {
            // registered at 000012 with no sector, transferred to 000034/002
            f.db().execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, BALCO, DATAE, NOTA, BALCO_TCE, CODLO)"
                           " VALUES ('001', '000010', 'MESA', '331105', '2025-05-02', '9', '142110300', '000012')"_qs);
            f.db().execute(u"INSERT INTO MOVBEM (NUMERO, NATUR, BEM, DATA, TIPO, CODLO, DESDO) VALUES (1, '001',"
                           " '000010', '2026-02-01', 'T', '000034', '002')"_qs);
            locate(w.get(), u"001/000010"_qs);
            QVERIFY(showActive(w.get())); // back from the search
            click(w.get(), u"BitBtn2"_qs);
        }
        for (const QString &unit : units)
            enter(w.get(), u"DBEdit5"_qs, unit);
        QCoreApplication::processEvents(); // a refused unit takes the focus back first
        auto *setor = lineEdit(w.get(), u"DBEdit7"_qs);
        setor->setFocus();
        setor->selectAll();
        QTest::keyClick(setor, Qt::Key_Backspace);
        QTest::keyClicks(setor, sector);
        leave(setor);
        QVERIFY(QApplication::focusWidget() != setor); // left
        QCOMPARE(pat().text(u"DESDO"_qs), sector.isEmpty() ? QString() : u"001"_qs);
        QCOMPARE(pat().text(u"CODLO_ATUAL"_qs), codloAtual);
        QCOMPARE(pat().text(u"DESDO_ATUAL"_qs), desdoAtual);
        if (including) {
            click(w.get(), u"btncancelar"_qs);
            return;
        }
        m_dialogs.clear();
        click(w.get(), u"btnOK"_qs);
        QCOMPARE(m_dialogs.texts(), QStringList{u"Alteração concluida!"_qs});
        QCOMPARE(f.db().scalar(u"SELECT CODLO_ATUAL || '/' || DESDO_ATUAL FROM CADPAT"_qs).toString(),
                 codloAtual + u'/' + desdoAtual);
    }

    /// Passing through "Aquisição" while altering gives the updated value by
    /// the database's rule: the latest revaluation, never a transfer's value.
    void updatedValueAfterAcquisition_data()
    {
        QTest::addColumn<QString>("transferDate");
        QTest::newRow("revaluation after the transfer, same day") << u"2026-03-01"_qs;
        QTest::newRow("transfer dated after the revaluation") << u"2026-04-01"_qs;
    }
    void updatedValueAfterAcquisition()
    {
        QFETCH(QString, transferDate);
        f.db().execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, BALCO, DATAE, NOTA, BALCO_TCE, CODLO, DESDO, VATO1)"
                       " VALUES ('001', '000010', 'MESA', '331105', '2025-05-02', '9', '142110300', '000012', '001',"
                       " 1000)"_qs);
        f.db().execute(u"INSERT INTO MOVBEM (NUMERO, NATUR, BEM, DATA, TIPO, CODLO, DESDO, VALOR) VALUES (1, '001',"
                       " '000010', :d, 'T', '000034', '001', 777)"_qs,
                       {{u"d"_qs, QDate::fromString(transferDate, Qt::ISODate)}});
        f.db().execute(u"INSERT INTO MOVBEM (NUMERO, NATUR, BEM, DATA, TIPO, VALOR) VALUES (2, '001', '000010',"
                       " '2026-03-01', 'R', 1250.5)"_qs);
        QCOMPARE(f.db().scalar(u"SELECT VATO3 FROM CADPAT"_qs).toDouble(), 1250.5);
        auto w = open();
        QVERIFY(w);
        locate(w.get(), u"001/000010"_qs);
        QVERIFY(showActive(w.get())); // back from the search
        click(w.get(), u"BitBtn2"_qs);
        auto *acquired = lineEdit(w.get(), u"DBEdit27"_qs);
        acquired->setFocus();
        leave(acquired);
        QVERIFY(QApplication::focusWidget() != acquired); // left
        QCOMPARE(pat().value(u"VATO3"_qs).toDouble(), 1250.5);
        QCOMPARE(lineEdit(w.get(), u"DBEdit29"_qs)->text(), u"1250,5"_qs); // as it is edited
        m_dialogs.clear();
        click(w.get(), u"btnOK"_qs);
        QCOMPARE(m_dialogs.texts(), QStringList{u"Alteração concluida!"_qs});
        QCOMPARE(f.db().scalar(u"SELECT VATO3 FROM CADPAT"_qs).toDouble(), 1250.5);
        QCOMPARE(f.db().scalar(u"SELECT VATO2 FROM CADPAT"_qs).toDouble(), 250.5);
    }

    void includeBasedOnThePrevious()
    {
        asset(u"001"_qs, u"000003"_qs, u"MODELO"_qs);
        asset(u"002"_qs, u"000001"_qs, u"ÚLTIMO"_qs);
        auto w = open();
        QVERIFY(w);
        child<QCheckBox>(w.get(), u"CHKIncAnt"_qs)->setChecked(true);
        click(w.get(), u"BtnIncluir"_qs);
        // nothing remembered: the last asset by group and plate, every column copied
        QCOMPARE(pat().text(u"DISCR"_qs), u"ÚLTIMO"_qs);
        QCOMPARE(pat().text(u"CHAPA"_qs), u"000001"_qs);
        QCOMPARE(pat().text(u"CODLO_ATUAL"_qs), u"000034"_qs);
        click(w.get(), u"btnOK"_qs);
        QCOMPARE(m_dialogs.texts(), QStringList{u"Chapa já Existe !"_qs});
        QCOMPARE(w->modeText(), u"Incluindo"_qs);
        enter(w.get(), u"EditChapa"_qs, u"2"_qs);
        click(w.get(), u"btnOK"_qs);
        QCOMPARE(assets(u"002"_qs, u"000002"_qs), 1);
        QCOMPARE(w->rememberedKey()->chapa, u"000002"_qs);
        // the remembered key is the base of the next one
        m_dialogs.clear();
        click(w.get(), u"BtnIncluir"_qs);
        QCOMPARE(pat().text(u"CHAPA"_qs), u"000002"_qs);
        click(w.get(), u"btncancelar"_qs);
    }

    void deleteKeyClearsOnlyInTheSubUnitFields()
    {
        auto w = open();
        QVERIFY(w);
        click(w.get(), u"BtnIncluir"_qs);
        enter(w.get(), u"DBEdit5"_qs, u"12"_qs);
        enter(w.get(), u"DBEdit7"_qs, u"1"_qs);
        QCOMPARE(pat().text(u"DESDO_ATUAL"_qs), u"001"_qs);
        lineEdit(w.get(), u"DBEdit5"_qs)->setFocus();
        QTest::keyClick(lineEdit(w.get(), u"DBEdit5"_qs), Qt::Key_Delete);
        QCOMPARE(pat().text(u"DESDO"_qs), u"001"_qs);
        lineEdit(w.get(), u"DBEdit7"_qs)->setFocus();
        QTest::keyClick(lineEdit(w.get(), u"DBEdit7"_qs), Qt::Key_Delete);
        QCOMPARE(pat().text(u"DESDO"_qs), QString());
        QCOMPARE(pat().text(u"DESDO_ATUAL"_qs), QString());
        click(w.get(), u"btncancelar"_qs);
    }

    void openedFromTheSearchClosesOnCancel()
    {
        auto w = open(2);
        QVERIFY(w);
        QCOMPARE(w->modeText(), u"Incluindo"_qs);
        QVERIFY(!child<QWidget>(w.get(), u"EditNaturAnt"_qs)->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestCadBens)
#include "tst_cadbens.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The asset record window driven as a clerk drives it, over a real year
// database, its photo database and the audit log: its states, including by
// the keyboard, the checks made on leaving the fields, altering a plate with
// its history, cancelling, deleting, locating, stepping through the register,
// the card, the real-estate tab, photos and opening from the asset search.
#include "../registers/RegisterFixture.h"
#include "AssetSave.h"
#include "CadBens.h"
#include "ImpBens.h"
#include "PesqBem.h"
#include "PhotoOutage.h"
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

using namespace Qt::StringLiterals;

using assets::TFrmCadBens;

namespace {

// Finds the named QLineEdit under w through child<QLineEdit>. Tests compare the focus widget and
// fill colours against the widget it returns.
QLineEdit *lineEdit(QWidget *w, const QString &name)
{
    return child<QLineEdit>(w, name);
}

} // namespace

// Every slot drives one asset window over the shared RegisterFixture. The lookup tables seeded in
// initTestCase live for the whole run, while init empties the asset, movement and plate-history
// tables and the photo rows before each slot. So each test starts with no assets and inserts only
// the ones it needs.
class TestCadBens : public QObject
{
    Q_OBJECT
    RegisterFixture f;
    // Installed as the dialog service in initTestCase, so message boxes, questions, exec'd dialogs
    // and file choosers reach it instead of the screen. Tests script answers with answer, onExec
    // and onFile, then read what was shown through texts() and messages(). init clears it so no
    // script carries over between slots.
    dialogs::ScriptedDialogs m_dialogs;
    // Holds the generated JPEGs and the non-image file fed to the photo chooser. QTemporaryDir
    // removes it when the test object is destroyed.
    QTemporaryDir m_files;

    // The client dataset the window edits. Tests read the current record's columns from it and set
    // some directly to skip typing fields that are not under test.
    db::ClientDataSet &pat() { return f.data->cdsCadPat; }
    // Runs a scalar query on the year database and returns it as an int. The parameter list is
    // empty by default.
    int count(const QString &sql, const db::Params &p = {}) { return f.db().scalar(sql, p).toInt(); }
    // Counts CADPAT rows with this group and plate. It gives 1 or 0 when checking whether a save
    // or delete reached the database.
    int assets(const QString &natur, const QString &chapa)
    {
        return count(u"SELECT COUNT(*) FROM CADPAT WHERE NATUR = :n AND CHAPA = :c"_s,
                     {{u"n"_s, natur}, {u"c"_s, chapa}});
    }
    // Counts rows in PATR_FOTOS through ConFotos, the separate photo connection, not through the
    // year database.
    int photoRows(const QString &natur, const QString &chapa)
    {
        return f.data->ConFotos
            .scalar(u"SELECT COUNT(*) FROM PATR_FOTOS WHERE NATUR = :n AND CHAPA = :c"_s,
                    {{u"n"_s, natur}, {u"c"_s, chapa}})
            .toInt();
    }
    // Inserts an asset whose account 331105, audit-court account 142110300, registration unit
    // 000012/001 and current unit 000034/001 all match rows seeded in initTestCase, so every
    // lookup on it finds a name. The description defaults to BASE, which
    // photosWaitForTheirDatabase reads back to prove an alteration was not written.
    void asset(const QString &natur, const QString &chapa, const QString &discr = u"BASE"_s)
    {
        f.db().execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, BALCO, DATAE, NOTA, BALCO_TCE, CODLO, DESDO,"
                       " CODLO_ATUAL, DESDO_ATUAL) VALUES (:n, :c, :d, '331105', '2025-05-02', '9', '142110300',"
                       " '000012', '001', '000034', '001')"_s,
                       {{u"n"_s, natur}, {u"c"_s, chapa}, {u"d"_s, discr}});
    }
    // The UPDATE has no WHERE, so every CADCLI row takes the state and year. The state decides
    // whether pBALCOTCE is shown, as the opening rows check.
    void setEntity(const QString &state, int year)
    {
        f.db().execute(u"UPDATE CADCLI SET EST = :e, MEXER = :m"_s, {{u"e"_s, state}, {u"m"_s, year}});
    }
    // Returns null when the window could not be shown active, so every caller starts with
    // QVERIFY(w). The tag is 0 for the normal register; openedFromTheSearchClosesOnCancel passes
    // 2.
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
        // The handler is set before the click because the search dialog is exec'd inside the
        // click. Any dialog other than the search is rejected. The search is shown, given the
        // "group/plate" key through showSaved, and accepted so the window loads that asset.
        m_dialogs.onExec([key](QDialog *d) {
            auto *search = qobject_cast<assets::TFrmPesqBem *>(d);
            if (!search)
                return int(QDialog::Rejected);
            search->show();
            search->showSaved(key);
            return int(QDialog::Accepted);
        });
        click(w, u"BitBtn5"_s);
    }
    // Writes a solid-colour JPEG of the given size into the temporary directory and returns its
    // path for onFile. The size lets the photo test check scaling, for example 3200×1200 coming
    // back as 1600×600.
    QString jpeg(const QString &name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = m_files.filePath(name);
        image.save(path, "JPG");
        return path;
    }

private slots:
    // Seeds the lookup tables once for the run. There are two groups, two units each with sector
    // 001, three accounts titled "CONTA <code>", and one audit-court account. init never deletes
    // from these tables. The dialog service is installed here, before any window is created.
    void initTestCase()
    {
        f.start();
        f.startLog();
        dialogs::DialogService::install(&m_dialogs);
        // Two groups are needed: with more than one, inclusion chooses none and puts the focus in
        // EditGrupo, as includeByKeyboard expects.
        for (const char *g : {"001", "002"})
            f.db().execute(u"INSERT INTO CADPATG (NATUR, NOGRU) VALUES (:n, :g)"_s,
                           {{u"n"_s, QString::fromLatin1(g)}, {u"g"_s, u"GRUPO "_s + QString::fromLatin1(g)}});
        f.db().execute(u"INSERT INTO CADPATD (CODLO, NOUNI) VALUES ('000012', 'SECRETARIA DE OBRAS')"_s);
        f.db().execute(u"INSERT INTO CADPATD (CODLO, NOUNI) VALUES ('000034', 'SECRETARIA DE SAÚDE')"_s);
        f.db().execute(u"INSERT INTO CADPATS (CODLO, DESDO, NOSET) VALUES ('000012', '001', 'ALMOXARIFADO')"_s);
        f.db().execute(u"INSERT INTO CADPATS (CODLO, DESDO, NOSET) VALUES ('000034', '001', 'POSTO CENTRAL')"_s);
        // 331105 is an ordinary account. The tests expect 331100 to be refused as a group heading
        // and 331205 to open the real-estate tab.
        for (const char *a : {"331105", "331100", "331205"})
            f.db().execute(u"INSERT INTO CONPLA (BALCO, TITCO) VALUES (:b, :t)"_s,
                           {{u"b"_s, QString::fromLatin1(a)}, {u"t"_s, u"CONTA "_s + QString::fromLatin1(a)}});
        f.db().execute(u"INSERT INTO CONPLA_TCE (BALCO, TITCO) VALUES ('142110300', 'MÓVEIS E UTENSÍLIOS')"_s);
    }
    // Uninstalls the scripted service so no dialog is routed to m_dialogs after the object is
    // gone.
    void cleanupTestCase() { dialogs::DialogService::install(nullptr); }
    // Runs before every slot. It empties movements, plate history and assets, in that order, plus
    // the photo rows. It rewrites corfoco.ini and resets the entity to SP and 2026, since opening
    // changes the state. It clears the dialog script so answers and handlers from the previous
    // slot cannot leak in.
    void init()
    {
        for (const char *t : {"MOVBEM", "HISPATCHAPA", "CADPAT"})
            f.db().execute(u"DELETE FROM "_s + QString::fromLatin1(t));
        f.data->ConFotos.execute(u"DELETE FROM PATR_FOTOS"_s);
        f.env->writeFile(u"corfoco.ini"_s, "[indice]\r\nind=GC\r\n");
        // Year 2026 is also the one in the photo-database name that photosWaitForTheirDatabase
        // expects in its set-up failure message.
        setEntity(u"SP"_s, 2026);
        m_dialogs.clear();
    }

    // Each row pairs an entity state with whether the audit-court account panel must be visible:
    // shown for SP and RO, hidden for MG.
    void opening_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("tce");
        QTest::newRow("SP asks for the audit court's code") << u"SP"_s << true;
        QTest::newRow("RO asks for it") << u"RO"_s << true;
        QTest::newRow("MG does not") << u"MG"_s << false;
    }
    // With one asset in each of two groups, the total label counts both, giving "2". While
    // browsing, the navigation and action buttons are on, OK and Cancelar are off, and edits are
    // locked and painted grey (232, 232, 232). The previous-plate field stays hidden.
    void opening()
    {
        QFETCH(QString, state);
        QFETCH(bool, tce);
        setEntity(state, 2026);
        asset(u"001"_s, u"000001"_s);
        asset(u"002"_s, u"000001"_s);
        auto w = open();
        QVERIFY(w);
        QCOMPARE(child<QWidget>(w.get(), u"pBALCOTCE"_s)->isVisible(), tce);
        QCOMPARE(child<QLabel>(w.get(), u"lblTotal"_s)->text(), u"2"_s);
        for (const char *on :
             {"BtnIncluir", "BitBtn2", "BtnExcluir", "BitBtn4", "BitBtn5", "CHKIncAnt", "BtnPrimeiro", "BtnUltimo"})
            QVERIFY2(enabled(w.get(), QString::fromLatin1(on)), on);
        QVERIFY(!enabled(w.get(), u"btnOK"_s));
        QVERIFY(!enabled(w.get(), u"btncancelar"_s));
        QVERIFY(!enabled(w.get(), u"EditGrupo"_s)); // locked while browsing
        QCOMPARE(widgets::fillColor(lineEdit(w.get(), u"EditGrupo"_s)), QColor(232, 232, 232));
        QVERIFY(!child<QWidget>(w.get(), u"EditNaturAnt"_s)->isVisible());
    }

    // Walks an inclusion the way a clerk does, moving field to field with Return. It checks the
    // Incluindo state, which sets ORIG to "C", the yellow fill (255, 255, 183) of editable fields,
    // and the navigation buttons locked while editing. After the save it checks what lands in the
    // database and the browsing state that follows.
    void includeByKeyboard()
    {
        auto w = open();
        QVERIFY(w);
        click(w.get(), u"BtnIncluir"_s);
        QCOMPARE(w->modeText(), u"Incluindo"_s);
        QCOMPARE(pat().text(u"ORIG"_s), u"C"_s);
        QCOMPARE(QApplication::focusWidget(), lineEdit(w.get(), u"EditGrupo"_s)); // two groups: none chosen
        QCOMPARE(widgets::fillColor(lineEdit(w.get(), u"EditGrupo"_s)), QColor(255, 255, 183));
        QVERIFY(child<QWidget>(w.get(), u"EditNaturAnt"_s)->isVisible());
        QVERIFY(!enabled(w.get(), u"BtnProximo"_s));
        QVERIFY(!enabled(w.get(), u"BtnIncluir"_s));

        // "1" is padded to "001", the group name is appended to Panel3, and the focus moves on to
        // EditChapa.
        enter(w.get(), u"EditGrupo"_s, u"1"_s);
        QCOMPARE(pat().text(u"NATUR"_s), u"001"_s);
        QVERIFY(child<QLabel>(w.get(), u"Panel3"_s)->text().endsWith(u"GRUPO 001"_s));
        QCOMPARE(QApplication::focusWidget(), lineEdit(w.get(), u"EditChapa"_s));
        // With no asset yet in group 001, the empty plate becomes 000001 on save, as the later
        // CHAPA and assets() checks confirm.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // plate left empty: numbered on save
        auto *memo = child<widgets::BoundMemo>(w.get(), u"MemoDiscr"_s);
        QCOMPARE(QApplication::focusWidget(), memo);
        typeText(memo, u"MESA D'ÁGUA – 1,20 m"_s);
        QTest::keyClick(memo, Qt::Key_Return);
        // The date is typed as digits only: 10032026 is 10/03/2026.
        enter(w.get(), u"DBEdit22"_s, u"10032026"_s);
        enter(w.get(), u"DBEdit4"_s, u"123"_s);
        // Unit "12" and sector "1" are padded to 000012 and 001. On a new asset the current
        // location follows them, giving the CODLO_ATUAL and DESDO_ATUAL checked after the save.
        enter(w.get(), u"DBEdit5"_s, u"12"_s);
        enter(w.get(), u"DBEdit7"_s, u"1"_s);
        enter(w.get(), u"DBEdit27"_s, u"1500.5"_s); // "." typed as the decimal comma
        // the last field is left by clicking OK, as the clerk does
        typeInto(lineEdit(w.get(), u"DBEdit36"_s), u"142110300"_s);
        click(w.get(), u"btnOK"_s);

        // The completion notice is the only message, so no field check complained along the way.
        QCOMPARE(m_dialogs.texts(), QStringList{u"Inclusão concluida!"_s});
        QCOMPARE(assets(u"001"_s, u"000001"_s), 1);
        QCOMPARE(f.db().scalar(u"SELECT DISCR FROM CADPAT"_s).toString(), u"MESA D'ÁGUA – 1,20 m"_s);
        QCOMPARE(f.db().scalar(u"SELECT CODLO_ATUAL FROM CADPAT"_s).toString(), u"000012"_s);
        QCOMPARE(f.db().scalar(u"SELECT DESDO_ATUAL FROM CADPAT"_s).toString(), u"001"_s);
        QCOMPARE(f.db().scalar(u"SELECT VATO3 FROM CADPAT"_s).toDouble(), 1500.5);
        QCOMPARE(f.db().scalar(u"SELECT BALCO_TCE FROM CADPAT"_s).toString(), u"142110300"_s);
        // A photo row is created with the asset even though no photo was chosen.
        QCOMPARE(photoRows(u"001"_s, u"000001"_s), 1);
        // Only "at least one" log row is asserted for CADPAT, without fixing how many the save
        // writes.
        QVERIFY(f.log->BDLog.scalar(u"SELECT COUNT(*) FROM LOG WHERE TABELA = 'CADPAT'"_s).toInt() >= 1);
        // browsing the saved asset
        QCOMPARE(w->modeText(), QString());
        QCOMPARE(pat().text(u"CHAPA"_s), u"000001"_s);
        QVERIFY(!enabled(w.get(), u"btnOK"_s));
        QVERIFY(enabled(w.get(), u"BtnIncluir"_s));
        QVERIFY(!child<QWidget>(w.get(), u"EditNaturAnt"_s)->isVisible());
        QCOMPARE(child<QLabel>(w.get(), u"lblTotal"_s)->text(), u"1"_s);
        // A successful inclusion remembers the saved key. includeBasedOnThePrevious relies on this
        // for its next copy.
        QCOMPARE(w->rememberedKey()->chapa, u"000001"_s);
    }

    // Per row: the edit, what is typed, the column it lands in and its stored form, the column
    // filled by the lookup with the expected name, and the message the refusal shows. An empty
    // message means the value is accepted. For example, "2" in EditGrupo stores "002" and names it
    // "GRUPO 002". "9" stores "009" with no name and opens the group search with its message.
    void fieldChecks_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("nameColumn");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message"); // empty: none; a search opens with it
        QTest::newRow("group padded and named") << "EditGrupo"
                                                << "2"
                                                << "NATUR"
                                                << "002"
                                                << "NOGRU"
                                                << "GRUPO 002"
                                                << "";
        QTest::newRow("group not registered") << "EditGrupo"
                                              << "9"
                                              << "NATUR"
                                              << "009"
                                              << "NOGRU"
                                              << ""
                                              << "Grupo do Bem não Cadastrado ou Inválido !!!";
        // Leaving the unit while including fills CODLO_ATUAL as well, so this row checks the
        // current unit column and its name UNIATU.
        QTest::newRow("unit padded, current unit too") << "DBEdit5"
                                                       << "34"
                                                       << "CODLO_ATUAL"
                                                       << "000034"
                                                       << "UNIATU"
                                                       << "SECRETARIA DE SAÚDE"
                                                       << "";
        QTest::newRow("account") << "DBEdit2"
                                 << "331105"
                                 << "BALCO"
                                 << "331105"
                                 << "TITCO"
                                 << "CONTA 331105"
                                 << "";
        // The heading account is still stored with its title; only the message and the search mark
        // it as refused.
        QTest::newRow("account heading") << "DBEdit2"
                                         << "331100"
                                         << "BALCO"
                                         << "331100"
                                         << "TITCO"
                                         << "CONTA 331100"
                                         << "Esta Conta é um Título de Grupo ! Escolha outro Código !!!";
        QTest::newRow("TCE account") << "DBEdit36"
                                     << "142110300"
                                     << "BALCO_TCE"
                                     << "142110300"
                                     << "TITCO_TCE"
                                     << "MÓVEIS E UTENSÍLIOS"
                                     << "";
        // A non-numeric supplier code is not stored at all, so CODIF stays empty.
        QTest::newRow("supplier not a number") << "DBEdit14"
                                               << "ABC"
                                               << "CODIF"
                                               << ""
                                               << "NOME"
                                               << ""
                                               << "'ABC' não é um valor inteiro válido";
    }
    // The reject handler is installed after Incluir, so the search opened by a refusal is
    // cancelled at once. Where a value is accepted, the handler is removed with onExec({}) and no
    // message may appear. Where it is refused, the first message must match and the focus returns
    // to the field; QTRY_COMPARE waits because that return happens after the message. Cancelar
    // discards the new asset so nothing is saved.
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
        click(w.get(), u"BtnIncluir"_s);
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
        click(w.get(), u"btncancelar"_s);
    }

    // 31/02/2024 does not exist. Leaving the field gives exactly one message, which quotes the
    // date in slashed form. DATAE stays null and the focus goes back to the date field.
    void invalidDateRefusedAtTheField()
    {
        auto w = open();
        QVERIFY(w);
        click(w.get(), u"BtnIncluir"_s);
        enter(w.get(), u"DBEdit22"_s, u"31022024"_s);
        QCOMPARE(m_dialogs.messages().size(), 1);
        QVERIFY(m_dialogs.texts().first().contains(u"31/02/2024"_s));
        QVERIFY(pat().value(u"DATAE"_s).isNull());
        QTRY_COMPARE(QApplication::focusWidget(), lineEdit(w.get(), u"DBEdit22"_s));
    }

    // Alters a located asset's plate from 000010 to 000011. The old group and plate are kept in
    // NATURANT and CHAPAANT, and one HISPATCHAPA row records the old and new plates, the old
    // description and the user. A second alteration of the description alone adds no history row,
    // so the count stays at 1.
    void alterPlateWritesHistory()
    {
        asset(u"001"_s, u"000010"_s, u"CADEIRA"_s);
        auto w = open();
        QVERIFY(w);
        locate(w.get(), u"001/000010"_s);
        QCOMPARE(pat().text(u"DISCR"_s), u"CADEIRA"_s);
        QVERIFY(enabled(w.get(), u"btncancelar"_s)); // a located asset can be dismissed
        click(w.get(), u"BitBtn2"_s);
        QCOMPARE(w->modeText(), u"Alterando"_s);
        QCOMPARE(QApplication::focusWidget(), lineEdit(w.get(), u"EditChapa"_s));
        // While altering, moving away is blocked, so unsaved changes cannot be left behind by
        // navigation.
        QVERIFY(!enabled(w.get(), u"BtnProximo"_s)); // no moving away from unsaved changes
        enter(w.get(), u"EditChapa"_s, u"000011"_s);
        click(w.get(), u"btnOK"_s);
        QCOMPARE(m_dialogs.texts(), QStringList{u"Alteração concluida!"_s});
        QCOMPARE(assets(u"001"_s, u"000010"_s), 0);
        QCOMPARE(f.db().scalar(u"SELECT NATURANT || '/' || CHAPAANT FROM CADPAT WHERE CHAPA = '000011'"_s).toString(),
                 u"001/000010"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM HISPATCHAPA WHERE CHAPAANT = '000010' AND CHAPAATU = '000011'"
                       " AND DESCRANT = 'CADEIRA' AND USUARIO = 'patr01'"_s),
                 1);

        // a description-only change writes no history
        click(w.get(), u"BitBtn2"_s);
        auto *memo = child<widgets::BoundMemo>(w.get(), u"MemoDiscr"_s);
        memo->setFocus();
        // Ctrl+End puts the cursor at the end of the memo, so " NOVA" is appended to "CADEIRA"
        // rather than replacing it.
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(memo, u" NOVA"_s);
        click(w.get(), u"btnOK"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM HISPATCHAPA"_s), 1);
        QCOMPARE(f.db().scalar(u"SELECT DISCR FROM CADPAT"_s).toString(), u"CADEIRA NOVA"_s);
    }

    // Esc in the field that holds the focus after the group abandons the new asset. The window
    // returns to browsing with no asset shown, edits locked and nothing written to CADPAT.
    void escDiscardsTheNewAsset()
    {
        auto w = open();
        QVERIFY(w);
        click(w.get(), u"BtnIncluir"_s);
        enter(w.get(), u"EditGrupo"_s, u"1"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->assetShown());
        QCOMPARE(w->modeText(), QString());
        QVERIFY(!enabled(w.get(), u"btnOK"_s));
        QVERIFY(!enabled(w.get(), u"EditGrupo"_s));
        QCOMPARE(count(u"SELECT COUNT(*) FROM CADPAT"_s), 0);
    }

    // The asset is deleted only when it has no movement and the answer is Yes. Answering No, or
    // having a movement, keeps both the asset and its photo row.
    void deleteAsset_data()
    {
        QTest::addColumn<bool>("movement");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("without movements") << false << QMessageBox::Yes;
        QTest::newRow("answered no") << false << QMessageBox::No;
        QTest::newRow("with a movement") << true << QMessageBox::Yes;
    }
    // A photo row is inserted so that deleting the asset can be seen to delete its photo too. The
    // answer is scripted before the click because the question comes inside it. With a movement,
    // the confirmation comes first and the refusal second. In all three rows the window ends with
    // no asset shown and Incluir enabled.
    void deleteAsset()
    {
        QFETCH(bool, movement);
        QFETCH(QMessageBox::StandardButton, answer);
        asset(u"001"_s, u"000010"_s);
        f.data->ConFotos.execute(u"INSERT INTO PATR_FOTOS (NATUR, CHAPA) VALUES ('001', '000010')"_s);
        if (movement)
            f.db().execute(u"INSERT INTO MOVBEM (NUMERO, NATUR, BEM, DATA, TIPO, CODLO, DESDO) VALUES (1, '001',"
                           " '000010', '2026-02-01', 'T', '000034', '001')"_s);
        auto w = open();
        QVERIFY(w);
        locate(w.get(), u"001/000010"_s);
        m_dialogs.answer(answer);
        click(w.get(), u"BtnExcluir"_s);
        QCOMPARE(m_dialogs.texts().value(0), u"Deseja excluir este Bem Patrimonial ?"_s);
        // For example, the "with a movement" row answers Yes but keeps a movement, so gone is
        // false and both counts stay at 1.
        const bool gone = !movement && answer == QMessageBox::Yes;
        if (movement)
            QCOMPARE(m_dialogs.texts().value(1),
                     u"Este Bem não pode ser excluido, existem Movimentações relacionadas a ele!"_s);
        QCOMPARE(assets(u"001"_s, u"000010"_s), gone ? 0 : 1);
        QCOMPARE(photoRows(u"001"_s, u"000010"_s), gone ? 0 : 1);
        QVERIFY(!w->assetShown());
        QVERIFY(enabled(w.get(), u"BtnIncluir"_s));
    }

    // The assets are inserted out of order. The window steps by plate first and then group:
    // 001/000001, 002/000001, 001/000002. A further Próximo on the last record stays on
    // 001/000002, and Anterior then goes back to 002/000001.
    void navigationByPlateThenGroup()
    {
        asset(u"001"_s, u"000002"_s);
        asset(u"002"_s, u"000001"_s);
        asset(u"001"_s, u"000001"_s);
        auto w = open();
        QVERIFY(w);
        const auto shown = [this] { return pat().text(u"NATUR"_s) + u'/' + pat().text(u"CHAPA"_s); };
        const QList<std::pair<const char *, QString>> steps{
            {"BtnPrimeiro", u"001/000001"_s}, {"BtnProximo", u"002/000001"_s},  {"BtnProximo", u"001/000002"_s},
            {"BtnProximo", u"001/000002"_s},  {"BtnAnterior", u"002/000001"_s}, {"BtnUltimo", u"001/000002"_s},
        };
        for (const auto &[button, expected] : steps) {
            click(w.get(), QString::fromLatin1(button));
            QCOMPARE(shown(), expected);
        }
        QVERIFY(!w->rememberedKey()); // navigation does not change the remembered key
    }

    // Imprimir opens the card dialog with both ends of its range, group and plate, set to the
    // located asset 002/000007. The handler reads the four range edits and rejects, so no card is
    // produced.
    void printOpensTheCardOfThisAsset()
    {
        asset(u"002"_s, u"000007"_s);
        auto w = open();
        QVERIFY(w);
        locate(w.get(), u"002/000007"_s);
        QStringList range;
        m_dialogs.onExec([&range](QDialog *d) {
            if (qobject_cast<TFrmImpBens *>(d))
                for (const char *e : {"Edit1", "chapa1", "Edit2", "chapa2"})
                    range << d->findChild<QLineEdit *>(QString::fromLatin1(e))->text();
            return int(QDialog::Rejected);
        });
        click(w.get(), u"BitBtn4"_s);
        QCOMPARE(range, (QStringList{u"002"_s, u"000007"_s, u"002"_s, u"000007"_s}));
    }

    // Each row gives the account entered while including and whether the tab at index 2 may then
    // be opened. It stays closed for the ordinary account 331105 and opens for 331205.
    void realEstateTab_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("opens");
        QTest::newRow("movable asset") << u"331105"_s << false;
        QTest::newRow("real estate") << u"331205"_s << true;
    }
    // While browsing, the tab opens freely. While including, the account decides. The dialog list
    // is cleared after the account is entered so only the tab's own refusal message is counted,
    // and the tab index stays 0 when it is refused. Cancelar leaves nothing saved.
    void realEstateTab()
    {
        QFETCH(QString, account);
        QFETCH(bool, opens);
        auto w = open();
        QVERIFY(w);
        auto *pg = child<QTabWidget>(w.get(), u"PG"_s);
        pg->setCurrentIndex(2); // browsing: opens freely
        QCOMPARE(pg->currentIndex(), 2);
        pg->setCurrentIndex(0);
        click(w.get(), u"BtnIncluir"_s);
        enter(w.get(), u"DBEdit2"_s, account);
        m_dialogs.clear();
        pg->setCurrentIndex(2);
        QCOMPARE(pg->currentIndex(), opens ? 2 : 0);
        QCOMPARE(m_dialogs.messages().size(), opens ? 0 : 1);
        click(w.get(), u"btncancelar"_s);
    }

    // A 3200×1200 JPEG chosen by double-click is stored at 1600×600, half on each side. It is held
    // as BMP data starting with "BM" and shown again after the save. A file that is not an image,
    // chosen with Return, gives one warning and leaves FOTO4 null. The required columns are set
    // directly in pat() so the save passes. The completion notice is therefore texts()[1], after
    // the warning.
    void photosStoredWithTheAsset()
    {
        auto w = open();
        QVERIFY(w);
        click(w.get(), u"BtnIncluir"_s);
        child<QTabWidget>(w.get(), u"PG"_s)->setCurrentIndex(1);
        auto *front = child<widgets::BoundImage>(w.get(), u"DBImage1"_s);
        auto *top = child<widgets::BoundImage>(w.get(), u"DBImage4"_s);
        // a large photo is scaled down; a file that is not an image is refused
        m_dialogs.onFile(jpeg(u"front.jpg"_s, 3200, 1200));
        QTest::mouseDClick(front, Qt::LeftButton);
        const QString text = m_files.filePath(u"notes.jpg"_s);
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
        QVERIFY(f.data->cdsFotos.value(u"FOTO4"_s).isNull());

        child<QTabWidget>(w.get(), u"PG"_s)->setCurrentIndex(0);
        pat().setValue(u"NATUR"_s, u"001"_s);
        pat().setValue(u"DATAE"_s, QDate(2026, 1, 5));
        pat().setValue(u"NOTA"_s, u"1"_s);
        pat().setValue(u"BALCO_TCE"_s, u"142110300"_s);
        click(w.get(), u"btnOK"_s);
        QCOMPARE(m_dialogs.texts().value(1), u"Inclusão concluida!"_s);
        QCOMPARE(photoRows(u"001"_s, u"000001"_s), 1);
        const QByteArray stored =
            f.data->ConFotos.scalar(u"SELECT FOTO1 FROM PATR_FOTOS WHERE NATUR = '001' AND CHAPA = '000001'"_s)
                .toByteArray();
        // On failure, the message shows the first 40 stored bytes in hex.
        QVERIFY2(stored.startsWith("BM"), stored.left(40).toHex().constData());
        const QImage image = QImage::fromData(stored, "BMP");
        QCOMPARE(image.size(), QSize(1600, 600));
        QCOMPARE(front->image().size(), QSize(1600, 600)); // shown again after the save
    }

    // PhotoOutage makes the photo database unavailable in steps, and the scope guard restores it
    // even when a check returns early. First the photo database cannot be opened when Incluir sets
    // it up: the clerk is told, a photo cannot be loaded, and the asset still saves as 000011, the
    // next plate after 000010. Then, while altering with a new photo in FOTO2, the connections are
    // lost before OK. Nothing is written, the window stays in Alterando with the typed values, and
    // a second OK after restoring writes the asset and the new photo while keeping FOTO1.
    void photosWaitForTheirDatabase()
    {
        PhotoOutage outage{*f.env};
        const auto back = qScopeGuard([&outage] { outage.restore(); });
        asset(u"001"_s, u"000010"_s);
        // FOTO1 holds a marker value so the alteration can show it was read and later left
        // untouched.
        f.data->ConFotos.execute(u"INSERT INTO PATR_FOTOS (NATUR, CHAPA, FOTO1) VALUES ('001', '000010', 'BMold')"_s);
        auto w = open();
        QVERIFY(w);
        const QString setUpFailed = u"Erro ao criar Base de Dados KEDO2026F.FDB!!!"_s;

        // not opening from the start: no photo can be put in, and the clerk is
        // told so; the asset itself is saved
        f.data->cdsFotos.close();
        f.data->ConFotos.close();
        outage.makeUnopenable();
        click(w.get(), u"BtnIncluir"_s);
        QCOMPARE(m_dialogs.messages().size(), 1);
        QVERIFY2(m_dialogs.texts().first().startsWith(setUpFailed), qPrintable(m_dialogs.texts().first()));
        m_dialogs.clear();
        child<QTabWidget>(w.get(), u"PG"_s)->setCurrentIndex(1);
        QTest::mouseDClick(child<widgets::BoundImage>(w.get(), u"DBImage1"_s), Qt::LeftButton);
        QCOMPARE(m_dialogs.texts().last(), assets::photosUnavailableText(assets::PhotoNeed::Loading));
        child<QTabWidget>(w.get(), u"PG"_s)->setCurrentIndex(0);
        pat().setValue(u"NATUR"_s, u"001"_s);
        pat().setValue(u"DISCR"_s, u"ARMÁRIO"_s);
        pat().setValue(u"DATAE"_s, QDate(2026, 1, 5));
        pat().setValue(u"NOTA"_s, u"1"_s);
        pat().setValue(u"BALCO_TCE"_s, u"142110300"_s);
        m_dialogs.clear();
        click(w.get(), u"btnOK"_s);
        QCOMPARE(m_dialogs.texts(), QStringList{u"Inclusão concluida!"_s});
        QCOMPARE(assets(u"001"_s, u"000011"_s), 1);

        // back again: Alterar reads the photo row; a photo is put in, and the
        // connection is lost for good before OK: nothing is written and the
        // window keeps what was typed, until the database is there again
        outage.restore();
        locate(w.get(), u"001/000010"_s);
        click(w.get(), u"BitBtn2"_s);
        // Alterar read the existing photo row once the database was back.
        QCOMPARE(f.data->cdsFotos.value(u"FOTO1"_s).toByteArray(), QByteArray("BMold"));
        pat().setValue(u"DISCR"_s, u"MESA NOVA"_s);
        m_dialogs.onFile(jpeg(u"side.jpg"_s, 320, 200));
        child<QTabWidget>(w.get(), u"PG"_s)->setCurrentIndex(1);
        QTest::mouseDClick(child<widgets::BoundImage>(w.get(), u"DBImage2"_s), Qt::LeftButton);
        QVERIFY(f.data->cdsFotos.value(u"FOTO2"_s).toByteArray().startsWith("BM"));
        // The connection is lost only after the photo was loaded, so the failure comes at save
        // time. It gives the Save text, not the Loading one.
        outage.loseConnections();
        outage.makeUnopenable();
        m_dialogs.clear();
        click(w.get(), u"btnOK"_s);
        QCOMPARE(m_dialogs.texts().last(), assets::photosUnavailableText(assets::PhotoNeed::Save));
        QCOMPARE(w->modeText(), u"Alterando"_s);
        QVERIFY(enabled(w.get(), u"btnOK"_s));
        QCOMPARE(pat().text(u"DISCR"_s), u"MESA NOVA"_s);
        QCOMPARE(f.db().scalar(u"SELECT DISCR FROM CADPAT WHERE CHAPA = '000010'"_s).toString(), u"BASE"_s);
        outage.restore();
        // After the refused save the stored FOTO2 still reads "null", so no part of the photo was
        // written.
        QCOMPARE(outage.photo(u"001"_s, u"000010"_s, 2), QByteArray("null"));

        m_dialogs.clear();
        click(w.get(), u"btnOK"_s);
        QCOMPARE(m_dialogs.texts(), QStringList{u"Alteração concluida!"_s});
        QCOMPARE(f.db().scalar(u"SELECT DISCR FROM CADPAT WHERE CHAPA = '000010'"_s).toString(), u"MESA NOVA"_s);
        QVERIFY(outage.photo(u"001"_s, u"000010"_s, 2).startsWith("BM"));
        QCOMPARE(outage.photo(u"001"_s, u"000010"_s, 1), QByteArray("BMold"));
    }

    // A trigger raises an exception when DISCR is RECUSAR, so the database refuses the insert. The
    // trigger and exception are dropped right after the click, before any check that could end the
    // slot early. Then no CADPAT row, no photo row and no log entry may remain. The window returns
    // to browsing, keeping what was typed and remembering no key.
    void rejectedSaveLeavesNothing()
    {
        // the database refuses this asset when its row is written
        f.db().execute(u"CREATE EXCEPTION E_RECUSA 'recusado'"_s);
        f.db().execute(u"CREATE TRIGGER RECUSA_BEM FOR CADPAT BEFORE INSERT AS BEGIN "
                       "IF (NEW.DISCR = 'RECUSAR') THEN EXCEPTION E_RECUSA; END"_s);
        auto w = open();
        QVERIFY(w);
        click(w.get(), u"BtnIncluir"_s);
        pat().setValue(u"NATUR"_s, u"001"_s);
        pat().setValue(u"DISCR"_s, u"RECUSAR"_s);
        pat().setValue(u"DATAE"_s, QDate(2026, 1, 5));
        pat().setValue(u"NOTA"_s, u"1"_s);
        pat().setValue(u"BALCO_TCE"_s, u"142110300"_s);
        // A photo is put in too, so the refused save is shown to leave no photo row either.
        f.data->cdsFotos.setValue(u"FOTO1"_s, QByteArray("BM-foto"));
        click(w.get(), u"btnOK"_s);
        f.db().execute(u"DROP TRIGGER RECUSA_BEM"_s);
        f.db().execute(u"DROP EXCEPTION E_RECUSA"_s);
        QVERIFY(!m_dialogs.texts().contains(u"Inclusão concluida!"_s));
        QVERIFY(!m_dialogs.texts().isEmpty()); // the reason was shown
        QCOMPARE(count(u"SELECT COUNT(*) FROM CADPAT"_s), 0);
        QCOMPARE(f.data->ConFotos.scalar(u"SELECT COUNT(*) FROM PATR_FOTOS"_s).toInt(), 0);
        QCOMPARE(f.log->BDLog.scalar(u"SELECT COUNT(*) FROM LOG WHERE LOG CONTAINING 'RECUSAR'"_s).toInt(), 0);
        // the window browses, keeping what was typed; nothing is remembered
        QCOMPARE(w->modeText(), QString());
        QVERIFY(!enabled(w.get(), u"btnOK"_s));
        QVERIFY(enabled(w.get(), u"BtnIncluir"_s));
        QCOMPARE(pat().text(u"DISCR"_s), u"RECUSAR"_s);
        QVERIFY(!w->rememberedKey());
    }

    // After the window asks whether to view the existing asset, Yes shows it and No returns the
    // clerk to the group field.
    void existingPlateQuestion_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("yes: shows it") << QMessageBox::Yes;
        QTest::newRow("no: back to the group") << QMessageBox::No;
    }
    // "10" in group 001 is padded to 000010, which already exists, so the question comes up. Yes
    // shows the existing asset, not in edit and with the memo locked, with Cancelar available. No
    // keeps the padded plate and sends the focus back to EditGrupo. Either way, Cancelar leaves no
    // asset shown and only the original row in CADPAT.
    void existingPlateQuestion()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        asset(u"001"_s, u"000010"_s, u"EXISTENTE"_s);
        auto w = open();
        QVERIFY(w);
        click(w.get(), u"BtnIncluir"_s);
        enter(w.get(), u"EditGrupo"_s, u"1"_s);
        m_dialogs.answer(answer);
        enter(w.get(), u"EditChapa"_s, u"10"_s);
        QCOMPARE(m_dialogs.texts().value(0),
                 u"Já existe um Bem Patrimonial cadastrado com esse código. Deseja visualizá-lo? "_s);
        if (answer == QMessageBox::Yes) {
            QCOMPARE(pat().text(u"DISCR"_s), u"EXISTENTE"_s);
            QVERIFY(!pat().isEditing());
            QVERIFY(!enabled(w.get(), u"MemoDiscr"_s)); // locked
            QVERIFY(enabled(w.get(), u"btncancelar"_s));
        } else {
            QCOMPARE(pat().text(u"CHAPA"_s), u"000010"_s);
            QTRY_COMPARE(QApplication::focusWidget(), lineEdit(w.get(), u"EditGrupo"_s));
        }
        click(w.get(), u"btncancelar"_s);
        QVERIFY(!w->assetShown());
        QCOMPARE(count(u"SELECT COUNT(*) FROM CADPAT"_s), 1);
    }

    /// Framed in a host as the main window frames it, with a button of the
    /// host next in the focus chain: after Yes the existing asset is shown
    /// locked and the keyboard stays in the window, so Esc is Cancelar.
    void existingPlateThenEsc()
    {
        asset(u"001"_s, u"000010"_s, u"EXISTENTE"_s);
        // The host owns the frame and the button. The window is reparented into the frame as a
        // plain widget and laid out there, so the host deletes it and it needs no unique_ptr.
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        auto *frame = new QWidget(&host);
        layout->addWidget(frame);
        auto *hostButton = new QPushButton(u"Ocultar Botões de Atalho"_s, &host);
        layout->addWidget(hostButton);
        auto *w = new TFrmCadBens;
        w->setParent(frame, Qt::Widget);
        // The property marks the window as framed by a host, as the main window frames it.
        w->setProperty("framedTask", true);
        (new QVBoxLayout(frame))->addWidget(w);
        QVERIFY(showActive(&host));
        click(w, u"BtnIncluir"_s);
        enter(w, u"EditGrupo"_s, u"1"_s);
        m_dialogs.answer(QMessageBox::Yes);
        enter(w, u"EditChapa"_s, u"10"_s);
        QCOMPARE(pat().text(u"DISCR"_s), u"EXISTENTE"_s);
        QVERIFY(!enabled(w, u"MemoDiscr"_s));
        // The host's button must not take the focus, or the following Esc would never reach the
        // window.
        QVERIFY(QApplication::focusWidget() != hostButton);
        QVERIFY2(w->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == w,
                 QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "no focus");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->assetShown());
        QCOMPARE(w->modeText(), QString());
        QVERIFY(!enabled(w, u"btncancelar"_s));
        // Esc after Yes cancels without any field check, so the existence question stays the only
        // message.
        QCOMPARE(m_dialogs.messages().size(), 1); // the question only
        QCOMPARE(count(u"SELECT COUNT(*) FROM CADPAT"_s), 1);
    }

    /// A refused value is told once per attempt to leave its field; Esc
    /// abandons the asset without any field check.
    void oneMessagePerExitAndNoneOnEsc_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("Esc") << false;
        QTest::newRow("Cancelar clicked") << true;
    }
    // An impossible date is typed once and the field is left twice. Each exit adds one identical
    // message, so the list holds 1 and then 2 copies, and each time the focus goes back. Neither
    // Esc nor a click on Cancelar adds a third message. The asset is abandoned, and the focus
    // stays inside the window.
    void oneMessagePerExitAndNoneOnEsc()
    {
        QFETCH(bool, byMouse);
        auto w = open();
        QVERIFY(w);
        click(w.get(), u"BtnIncluir"_s);
        auto *date = lineEdit(w.get(), u"DBEdit22"_s);
        typeInto(date, u"31022024"_s);
        for (int exit = 1; exit <= 2; ++exit) {
            leave(date);
            // QStringList(exit, text) builds a list of exit copies, so the second pass expects two
            // identical messages.
            QCOMPARE(m_dialogs.texts(), QStringList(exit, u"'31/02/2024' não é uma data válida"_s));
            QTRY_COMPARE(QApplication::focusWidget(), date); // back into the field
        }
        if (byMouse)
            click(w.get(), u"btncancelar"_s);
        else
            QTest::keyClick(date, Qt::Key_Escape);
        QCOMPARE(m_dialogs.messages().size(), 2);
        QVERIFY(!w->assetShown());
        QCOMPARE(w->modeText(), QString());
        QVERIFY(w->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == w.get());
    }

    // Each row types a code that the seeded tables do not hold into a field that would search on
    // exit.
    void escWithAnUnregisteredCode_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::newRow("group 9") << u"EditGrupo"_s << u"9"_s;
        QTest::newRow("unit 999999") << u"DBEdit5"_s << u"999999"_s;
        QTest::newRow("account 123456") << u"DBEdit2"_s << u"123456"_s;
    }
    // The code is typed without leaving the field, and then Esc is pressed in it. No message may
    // appear and no dialog may be exec'd, since the unit and account searches are not started. The
    // asset is abandoned.
    void escWithAnUnregisteredCode()
    {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        auto w = open();
        QVERIFY(w);
        click(w.get(), u"BtnIncluir"_s);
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
        // Sector 000034/002 is added only for this test. Per row: whether a new asset is included
        // or an existing one altered, the units typed in turn, the sector typed, and the current
        // location expected afterwards.
        QTest::addColumn<bool>("including");
        QTest::addColumn<QStringList>("units"); // typed and left in turn in "Unidade"
        QTest::addColumn<QString>("sector");    // typed in "Setor" before tabbing through it
        QTest::addColumn<QString>("codloAtual");
        QTest::addColumn<QString>("desdoAtual");
        QTest::newRow("altering: tabbing through an empty Setor") << false << QStringList() << QString() << "000034"
                                                                  << "002";
        QTest::newRow("altering: another unit and sector") << false << QStringList{u"12"_s} << "1"
                                                           << "000034"
                                                           << "002";
        QTest::newRow("including: unit and sector") << true << QStringList{u"12"_s} << "1"
                                                    << "000012"
                                                    << "001";
        // 34 sets the current unit, then the unregistered 999999 is refused, and the current
        // location ends empty.
        QTest::newRow("including: an unregistered unit after a registered one")
            << true << QStringList{u"34"_s, u"999999"_s} << ""
            << ""
            << "";
        QTest::newRow("including: Setor emptied") << true << QStringList{u"12"_s} << ""
                                                  << "000012"
                                                  << "";
    }
    // When altering, the asset was registered at 000012 and a transfer moved it to 000034/002. The
    // current location stays 000034/002 whatever unit or sector is typed, and the save keeps it.
    // When including, the current location follows what is typed. DESDO is 001 whenever a sector
    // is typed and empty otherwise. Including rows are cancelled; altering rows are saved and read
    // back.
    void locationFields()
    {
        QFETCH(bool, including);
        QFETCH(QStringList, units);
        QFETCH(QString, sector);
        QFETCH(QString, codloAtual);
        QFETCH(QString, desdoAtual);
        f.db().execute(u"INSERT INTO CADPATS (CODLO, DESDO, NOSET) VALUES ('000034', '002', 'VACINAS')"_s);
        // The guard removes the extra sector even when a check fails. init does not touch CADPATS.
        const auto dropSector = qScopeGuard([this] {
            f.db().execute(u"DELETE FROM MOVBEM"_s);
            f.db().execute(u"DELETE FROM CADPAT"_s);
            f.db().execute(u"DELETE FROM CADPATS WHERE DESDO = '002'"_s);
        });
        auto w = open();
        QVERIFY(w);
        if (including) {
            click(w.get(), u"BtnIncluir"_s);
            m_dialogs.onExec([](QDialog *) { return int(QDialog::Rejected); }); // the unit search, cancelled
        } else {
            // registered at 000012 with no sector, transferred to 000034/002
            f.db().execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, BALCO, DATAE, NOTA, BALCO_TCE, CODLO)"
                           " VALUES ('001', '000010', 'MESA', '331105', '2025-05-02', '9', '142110300', '000012')"_s);
            f.db().execute(u"INSERT INTO MOVBEM (NUMERO, NATUR, BEM, DATA, TIPO, CODLO, DESDO) VALUES (1, '001',"
                           " '000010', '2026-02-01', 'T', '000034', '002')"_s);
            locate(w.get(), u"001/000010"_s);
            QVERIFY(showActive(w.get())); // back from the search
            click(w.get(), u"BitBtn2"_s);
        }
        for (const QString &unit : units)
            enter(w.get(), u"DBEdit5"_s, unit);
        QCoreApplication::processEvents(); // a refused unit takes the focus back first
        auto *setor = lineEdit(w.get(), u"DBEdit7"_s);
        setor->setFocus();
        setor->selectAll();
        // Selecting all and pressing Backspace empties the field, so an empty sector row leaves it
        // blank before tabbing through.
        QTest::keyClick(setor, Qt::Key_Backspace);
        QTest::keyClicks(setor, sector);
        leave(setor);
        QVERIFY(QApplication::focusWidget() != setor); // left
        QCOMPARE(pat().text(u"DESDO"_s), sector.isEmpty() ? QString() : u"001"_s);
        QCOMPARE(pat().text(u"CODLO_ATUAL"_s), codloAtual);
        QCOMPARE(pat().text(u"DESDO_ATUAL"_s), desdoAtual);
        if (including) {
            click(w.get(), u"btncancelar"_s);
            return;
        }
        m_dialogs.clear();
        click(w.get(), u"btnOK"_s);
        QCOMPARE(m_dialogs.texts(), QStringList{u"Alteração concluida!"_s});
        QCOMPARE(f.db().scalar(u"SELECT CODLO_ATUAL || '/' || DESDO_ATUAL FROM CADPAT"_s).toString(),
                 codloAtual + u'/' + desdoAtual);
    }

    /// Passing through "Aquisição" while altering gives the updated value by
    /// the database's rule: the latest revaluation, never a transfer's value.
    void updatedValueAfterAcquisition_data()
    {
        QTest::addColumn<QString>("transferDate");
        QTest::newRow("revaluation after the transfer, same day") << u"2026-03-01"_s;
        QTest::newRow("transfer dated after the revaluation") << u"2026-04-01"_s;
    }
    // The asset is bought at 1000, transferred with value 777 on the row's date, and revalued to
    // 1250.5 on 2026-03-01. The database already gives VATO3 as 1250.5 at insert. Leaving the
    // acquisition field while altering must keep 1250.5, also when the transfer is dated later,
    // 2026-04-01. The save then stores VATO2 as 1250.5 − 1000 = 250.5.
    void updatedValueAfterAcquisition()
    {
        QFETCH(QString, transferDate);
        f.db().execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, BALCO, DATAE, NOTA, BALCO_TCE, CODLO, DESDO, VATO1)"
                       " VALUES ('001', '000010', 'MESA', '331105', '2025-05-02', '9', '142110300', '000012', '001',"
                       " 1000)"_s);
        f.db().execute(u"INSERT INTO MOVBEM (NUMERO, NATUR, BEM, DATA, TIPO, CODLO, DESDO, VALOR) VALUES (1, '001',"
                       " '000010', :d, 'T', '000034', '001', 777)"_s,
                       {{u"d"_s, QDate::fromString(transferDate, Qt::ISODate)}});
        f.db().execute(u"INSERT INTO MOVBEM (NUMERO, NATUR, BEM, DATA, TIPO, VALOR) VALUES (2, '001', '000010',"
                       " '2026-03-01', 'R', 1250.5)"_s);
        QCOMPARE(f.db().scalar(u"SELECT VATO3 FROM CADPAT"_s).toDouble(), 1250.5);
        auto w = open();
        QVERIFY(w);
        locate(w.get(), u"001/000010"_s);
        QVERIFY(showActive(w.get())); // back from the search
        click(w.get(), u"BitBtn2"_s);
        auto *acquired = lineEdit(w.get(), u"DBEdit27"_s);
        acquired->setFocus();
        leave(acquired);
        QVERIFY(QApplication::focusWidget() != acquired); // left
        QCOMPARE(pat().value(u"VATO3"_s).toDouble(), 1250.5);
        // The edited field shows the value with a decimal comma, "1250,5".
        QCOMPARE(lineEdit(w.get(), u"DBEdit29"_s)->text(), u"1250,5"_s); // as it is edited
        m_dialogs.clear();
        click(w.get(), u"btnOK"_s);
        QCOMPARE(m_dialogs.texts(), QStringList{u"Alteração concluida!"_s});
        QCOMPARE(f.db().scalar(u"SELECT VATO3 FROM CADPAT"_s).toDouble(), 1250.5);
        QCOMPARE(f.db().scalar(u"SELECT VATO2 FROM CADPAT"_s).toDouble(), 250.5);
    }

    // With CHKIncAnt checked and no remembered key, Incluir copies every column of the last asset
    // by group and then plate. Here that is 002/000001, including its plate and current unit
    // 000034. Saving the copied plate is refused with "Chapa já Existe !" and the window stays in
    // Incluindo. Plate "2" saves as 002/000002, which becomes the remembered key. The next Incluir
    // copies it, so the new record again carries plate 000002.
    void includeBasedOnThePrevious()
    {
        asset(u"001"_s, u"000003"_s, u"MODELO"_s);
        asset(u"002"_s, u"000001"_s, u"ÚLTIMO"_s);
        auto w = open();
        QVERIFY(w);
        child<QCheckBox>(w.get(), u"CHKIncAnt"_s)->setChecked(true);
        click(w.get(), u"BtnIncluir"_s);
        // nothing remembered: the last asset by group and plate, every column copied
        QCOMPARE(pat().text(u"DISCR"_s), u"ÚLTIMO"_s);
        QCOMPARE(pat().text(u"CHAPA"_s), u"000001"_s);
        QCOMPARE(pat().text(u"CODLO_ATUAL"_s), u"000034"_s);
        click(w.get(), u"btnOK"_s);
        QCOMPARE(m_dialogs.texts(), QStringList{u"Chapa já Existe !"_s});
        QCOMPARE(w->modeText(), u"Incluindo"_s);
        enter(w.get(), u"EditChapa"_s, u"2"_s);
        click(w.get(), u"btnOK"_s);
        QCOMPARE(assets(u"002"_s, u"000002"_s), 1);
        QCOMPARE(w->rememberedKey()->chapa, u"000002"_s);
        // the remembered key is the base of the next one
        m_dialogs.clear();
        click(w.get(), u"BtnIncluir"_s);
        QCOMPARE(pat().text(u"CHAPA"_s), u"000002"_s);
        click(w.get(), u"btncancelar"_s);
    }

    // Delete in the unit field leaves the sector alone. In the sector field it clears both DESDO
    // and DESDO_ATUAL.
    void deleteKeyClearsOnlyInTheSubUnitFields()
    {
        auto w = open();
        QVERIFY(w);
        click(w.get(), u"BtnIncluir"_s);
        enter(w.get(), u"DBEdit5"_s, u"12"_s);
        enter(w.get(), u"DBEdit7"_s, u"1"_s);
        QCOMPARE(pat().text(u"DESDO_ATUAL"_s), u"001"_s);
        lineEdit(w.get(), u"DBEdit5"_s)->setFocus();
        QTest::keyClick(lineEdit(w.get(), u"DBEdit5"_s), Qt::Key_Delete);
        QCOMPARE(pat().text(u"DESDO"_s), u"001"_s);
        lineEdit(w.get(), u"DBEdit7"_s)->setFocus();
        QTest::keyClick(lineEdit(w.get(), u"DBEdit7"_s), Qt::Key_Delete);
        QCOMPARE(pat().text(u"DESDO"_s), QString());
        QCOMPARE(pat().text(u"DESDO_ATUAL"_s), QString());
        click(w.get(), u"btncancelar"_s);
    }

    // With tag 2 the window opens straight into Incluindo and hides the previous-plate field. Esc
    // hides the window with a Rejected result, so whoever opened it can tell nothing was saved.
    void openedFromTheSearchClosesOnCancel()
    {
        auto w = open(2);
        QVERIFY(w);
        QCOMPARE(w->modeText(), u"Incluindo"_s);
        QVERIFY(!child<QWidget>(w.get(), u"EditNaturAnt"_s)->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
    }
};

// QTEST_MAIN creates the application and runs the private slots in order, each test between init
// calls. The moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestCadBens)
#include "tst_cadbens.moc"

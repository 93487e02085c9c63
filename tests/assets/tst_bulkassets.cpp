// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The bulk writers of the register on a real year database: duplication of a
// model into a range of plates, registration of requisition items, and the
// audit-court code kept and replicated in the grid. Each writes its rows and
// their audit entries together or nothing at all.
#include "AssetChecks.h"
#include "BulkFixture.h"
#include "BulkProgress.h"
#include "Duplication.h"
#include "GridTce.h"
#include "Requisitions.h"
#include "db/Query.h"
#include "dialogs/DialogService.h"

using namespace assets;

namespace {

/// Asks for the stop once @p after steps are done.
class StopAfter : public BulkProgress
{
public:
    // Stops once advance has reported at least @p after done steps.
    explicit StopAfter(int after)
        : m_after(after)
    { }
    // Records the step count the run announces, so tests can check how many rows it planned.
    void begin(const QString &, int steps) override { total = steps; }
    void advance(int done) override { last = done; }
    // Checked by the run between steps. With after = 30 and 60 steps, the run stops with last
    // equal to 30.
    bool cancelRequested() override { return last >= m_after; }
    // total stays -1 until begin is called, so a test can tell whether the run got as far as
    // announcing its steps.
    int total = -1, last = 0;

private:
    int m_after;
};

// Splits the "group/plate" keys into the six typed fields in order: model group and plate, initial
// group and plate, final group and plate. For example "3/000100" gives "3" and "000100", and
// "003/" gives "003" and an empty plate.
duplication::Typed typed(const QString &from, const QString &to, const QString &model = u"003/000010"_s)
{
    const auto part = [](const QString &key, int i) { return key.section(u'/', i, i); };
    return {part(model, 0), part(model, 1), part(from, 0), part(from, 1), part(to, 0), part(to, 1)};
}

} // namespace

// Every test uses one BulkFixture, started once and reset before each test. After a reset the
// register holds only the model 003/000010 and exactly one requisition item is already marked, as
// nothingWritten shows.
class TestBulkAssets : public QObject
{
    Q_OBJECT
    BulkFixture m_f;

    BulkOutcome duplicate(const QString &from, const QString &to, PlateKeyMode mode = PlateKeyMode::GroupPlate,
                          BulkProgress *progress = nullptr)
    {
        // Uses the default model 003/000010 and runs as operator "ana", whose name the log checks
        // look for.
        return duplication::run(*m_f.data, *m_f.log, u"ana"_s, duplication::read(typed(from, to)), mode, progress);
    }

    QStringList plates(const QString &where = u"1=1"_s)
    {
        // Gives the "group/plate" keys of the matching assets in sorted order, so comparisons do
        // not depend on storage order.
        return sortedColumn(m_f.main(), u"SELECT NATUR || '/' || CHAPA FROM CADPAT WHERE "_s + where);
    }

    void nothingWritten()
    {
        // The model is the only asset, no INCLUIU or SQL log entries exist, and only the one item
        // marked beforehand is marked.
        QCOMPARE(plates(), QStringList{u"003/000010"_s});
        QCOMPARE(m_f.entries(u"INCLUIU"_s), 0);
        QCOMPARE(m_f.entries(u"SQL"_s), 0);
        QCOMPARE(m_f.marked(), 1);
    }

private slots:
    void initTestCase() { QVERIFY(m_f.start()); }
    void init() { m_f.reset(); }

    // ---- duplication ----------------------------------------------------------------

    void fiveCopiesOfTheModel()
    {
        // read normalizes what was typed: group "3" becomes "003" and plate "104" becomes
        // "000104", so the range 000100 to 000104 holds five plates.
        const duplication::Request r = duplication::read(typed(u"3/000100"_s, u"003/104"_s));
        QCOMPARE(r.group, u"003"_s);
        // Five copies are well under the count that needs confirmation.
        QVERIFY(!duplication::needsQuestion(r));
        const BulkOutcome o = duplication::run(*m_f.data, *m_f.log, u"ana"_s, r, PlateKeyMode::GroupPlate);
        QCOMPARE(int(o.kind), int(BulkOutcome::Kind::Written));
        QCOMPARE(o.written, 5);
        QCOMPARE(plates(u"CHAPA <> '000010'"_s),
                 (QStringList{u"003/000100"_s, u"003/000101"_s, u"003/000102"_s, u"003/000103"_s, u"003/000104"_s}));

        db::Query model(m_f.main(), u"SELECT * FROM CADPAT WHERE CHAPA = '000010'"_s);
        model.execute();
        QVERIFY(model.next());
        db::Query copy(m_f.main(), u"SELECT * FROM CADPAT WHERE CHAPA <> '000010' ORDER BY CHAPA"_s);
        copy.execute();
        int n = 0;
        while (copy.next()) {
            // Every copied column must equal the model's.
            for (const QString &c : duplication::copiedColumns())
                QVERIFY2(copy.value(c) == model.value(c), qPrintable(c));
            // The nth copy, counting from 0, has plate 100 + n padded to six digits.
            const QString chapa = QString::number(100 + n++).rightJustified(6, u'0');
            // registration-time columns, as the data module fills them
            QCOMPARE(copy.value(u"NATURORIG"_s).toString(), u"003"_s);
            QCOMPARE(copy.value(u"CHAPAORIG"_s).toString(), chapa);
            QCOMPARE(copy.value(u"DESCRORIG"_s).toString(), u"CAMINHONETE CABINE DUPLA"_s);
            // a copy is in use and has no history of its own
            for (const char *c : {"DTPAG", "BAIXA", "NATURANT", "CHAPAANT", "PROCESSO", "PERGARAN"})
                QVERIFY2(copy.value(QString::fromLatin1(c)).isNull(), c);
        }
        QCOMPARE(n, 5);
        // One INCLUIU entry per copy, under the operator passed to run.
        QCOMPARE(
            m_f.count(m_f.log->BDLog,
                      u"SELECT COUNT(*) FROM LOG WHERE ACAO = 'INCLUIU' AND TABELA = 'CADPAT' AND USUARIO = 'ana'"_s),
            5);
        // The entry with the lowest ID names 000100, so logging starts at the initial plate.
        QVERIFY(m_f.log->BDLog.scalar(u"SELECT FIRST 1 LOG FROM LOG ORDER BY ID"_s).toString().contains(u"000100"_s));
    }

    void readRefusals_data()
    {
        // read throws BulkRefused with the message and the name of the field to focus.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // "/" splits into an empty group and an empty plate for the model.
        QTest::newRow("no model") << u"/"_s << u"003/000100"_s << u"003/000104"_s
                                  << u"Primeiramente escolha o Bem a ser Duplicado !"_s << u"MaskEdit3"_s;
        QTest::newRow("groups differ") << u"003/000010"_s << u"003/000100"_s << u"004/000104"_s
                                       << u"Os Grupos devem ser iguais já que os Bens são Idênticos !"_s
                                       << u"MaskEdit1"_s;
        QTest::newRow("final below initial")
            << u"003/000010"_s << u"003/000104"_s << u"003/000100"_s
            << u"A Chapa Final deve ser maior ou igual à Chapa Inicial !"_s << u"MaskEdit6"_s;
        // The message quotes '' for a one-space group, so the space is dropped before the integer
        // check.
        QTest::newRow("blank group") << u"003/000010"_s << u" /000100"_s << u"003/000104"_s
                                     << u"'' não é um valor inteiro válido"_s << u"MaskEdit1"_s;
        QTest::newRow("letters in a plate") << u"003/000010"_s << u"003/00A100"_s << u"003/000104"_s
                                            << u"'00A100' não é um valor inteiro válido"_s << u"MaskEdit2"_s;
        QTest::newRow("blank final plate") << u"003/000010"_s << u"003/000100"_s << u"003/"_s
                                           << u"'' não é um valor inteiro válido"_s << u"MaskEdit6"_s;
        // A seven-digit plate gets the same message as in the single-asset save.
        QTest::newRow("plate of seven digits")
            << u"003/000010"_s << u"003/1000000"_s << u"003/1000001"_s
            << u"A Chapa deve conter somente números, no máximo 6 !!!"_s << u"MaskEdit2"_s;
    }
    void readRefusals()
    {
        QFETCH(QString, model);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        try {
            duplication::read(typed(from, to, model));
            // Reaching this line means read accepted a form that should have been refused.
            QFAIL("accepted");
        } catch (const BulkRefused &r) {
            QCOMPARE(r.text(), message);
            QCOMPARE(r.focus(), focus);
        }
    }

    void questionAbove51Plates()
    {
        // 000100 to 000160 is 61 plates, above 51, so the clerk is asked and the question states
        // that count.
        const duplication::Request r = duplication::read(typed(u"003/000100"_s, u"003/000160"_s));
        QVERIFY(duplication::needsQuestion(r));
        QCOMPARE(duplication::questionText(r),
                 u"Deseja realmente Cadastrar 61 itens idênticos do Bem Selecionado ?\r\rTenha certeza, pois não "
                 "será possível cancelar após a Operação ser concluída."_s);
        // 000100 to 000150 is exactly 51 plates and asks nothing.
        QVERIFY(!duplication::needsQuestion(duplication::read(typed(u"003/000100"_s, u"003/000150"_s))));
    }

    /// A plate of the range already used refuses the whole run, naming it.
    void takenPlate_data()
    {
        // true runs in key mode Plate, where any group's plate collides. false uses GroupPlate.
        QTest::addColumn<bool>("plateAlone"); // plate key mode "C"
        QTest::addColumn<QString>("taken");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same group") << false << u"003/000102"_s << true;
        // GroupPlate ignores group 001, so all five are written: model + occupant + 5 = 7 assets.
        QTest::newRow("other group, group and plate") << false << u"001/000102"_s << false;
        QTest::newRow("other group, plate alone") << true << u"001/000102"_s << true;
    }
    void takenPlate()
    {
        QFETCH(bool, plateAlone);
        QFETCH(QString, taken);
        QFETCH(bool, refused);
        // The first three characters are the group and the plate starts after the slash.
        m_f.main().execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR) VALUES (:n, :c, 'OCUPANTE')"_s,
                           {{u"n"_s, taken.left(3)}, {u"c"_s, taken.mid(4)}});
        const BulkOutcome o =
            duplicate(u"003/000100"_s, u"003/000104"_s, plateAlone ? PlateKeyMode::Plate : PlateKeyMode::GroupPlate);
        if (!refused) {
            QCOMPARE(int(o.kind), int(BulkOutcome::Kind::Written));
            QCOMPARE(m_f.assets(), 7);
            return;
        }
        QCOMPARE(int(o.kind), int(BulkOutcome::Kind::Refused));
        // The refusal names the colliding key after a carriage return.
        QCOMPARE(o.refusal->text(), u"Chapa já Existe !\r"_s + taken);
        // Two assets remain, the model and the occupant, so no plate of the range was written.
        QCOMPARE(m_f.assets(), 2);
        QCOMPARE(m_f.entries(u"INCLUIU"_s), 0);
    }

    // These forms pass read but are refused once run checks them against the database: group 099
    // is not registered, and model 003/000011 does not exist.
    void refusedUnderTheLock_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("message");
        QTest::newRow("unregistered group") << u"099/000100"_s << u"099/000101"_s << u"003/000010"_s
                                            << u"Grupo do Bem não Cadastrado ou Inválido !!!"_s;
        QTest::newRow("model gone") << u"003/000100"_s << u"003/000101"_s << u"003/000011"_s
                                    << u"Bem não Cadastrado !!!"_s;
    }
    void refusedUnderTheLock()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, model);
        QFETCH(QString, message);
        const BulkOutcome o = duplication::run(*m_f.data, *m_f.log, u"ana"_s, duplication::read(typed(from, to, model)),
                                               PlateKeyMode::GroupPlate);
        QCOMPARE(int(o.kind), int(BulkOutcome::Kind::Refused));
        QCOMPARE(o.refusal->text(), message);
        // Refused before any row, so the fixture's state is untouched.
        nothingWritten();
    }

    void cancelHalfwayLeavesNothing()
    {
        // 000100 to 000159 is 60 steps, and the stop is requested after 30.
        StopAfter stop(30);
        const BulkOutcome o = duplicate(u"003/000100"_s, u"003/000159"_s, PlateKeyMode::GroupPlate, &stop);
        QCOMPARE(int(o.kind), int(BulkOutcome::Kind::Cancelled));
        QCOMPARE(stop.total, 60);
        QCOMPARE(stop.last, 30);
        // The 30 copies already written are taken back along with their log entries.
        nothingWritten();
        // the clerk hears of it once the transaction has ended
        tellOutcome(o);
        QCOMPARE(m_f.script.texts(), QStringList{u"Operação Cancelada !"_s});
    }

    // ---- requisitions ---------------------------------------------------------------

    void pendingInTheListsOrder()
    {
        // Pending items in requisition and item order, each named "requisition/item".
        QStringList names;
        for (const requisitions::Item &it : requisitions::pending(m_f.main()))
            names.append(it.name());
        // paper (no account), pens (empty account) and the item already brought in are not listed
        QCOMPARE(names,
                 (QStringList{u"00000101/1"_s, u"00000101/2"_s, u"00000102/1"_s, u"00000102/2"_s, u"00000103/1"_s}));
    }

    void threeOfFiveAfterTheHighestPlate()
    {
        // Plate 000120 becomes the highest, so numbering continues from it across groups.
        m_f.main().execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR) VALUES ('001', '000120', 'MAIOR')"_s);
        QList<requisitions::Item> items = requisitions::pending(m_f.main());
        // Gives one item its group, unit and sub-unit; unfilled items are not registered.
        const auto fill = [&items](int i, const char *group, const char *unit, const char *sub) {
            items[i].grupo = QString::fromLatin1(group);
            items[i].unidade = QString::fromLatin1(unit);
            items[i].subUnidade = QString::fromLatin1(sub);
        };
        // Items 1, 2 and 4 are filled and get consecutive plates in list order whatever their
        // group: 000121 (001), 000122 (002) and 000123 (007).
        fill(1, "001", "020000", "003");
        fill(2, "002", "040000", "001");
        fill(4, "007", "050000", "001");
        items[3].grupo = u"002"_s; // a group without a unit is not registered
        requisitions::Plates plates;
        StopAfter never(1000);
        const BulkOutcome o = requisitions::run(*m_f.data, *m_f.log, u"ana"_s, items, &plates, &never);
        QCOMPARE(int(o.kind), int(BulkOutcome::Kind::Written));
        // Three steps: only the three filled items count.
        QCOMPARE(never.total, 3);
        QCOMPARE(plates.first, u"000121"_s);
        QCOMPARE(plates.last, u"000123"_s);
        QCOMPARE(requisitions::doneMessages(plates).last(), u"Foram inseridos os bens da chapa N.000121 até 000123"_s);

        db::Query q(m_f.main(), u"SELECT * FROM CADPAT WHERE CHAPA > '000120' ORDER BY CHAPA"_s);
        q.execute();
        QVERIFY(q.next());
        QCOMPARE(q.value(u"NATUR"_s).toString(), u"001"_s);
        QCOMPARE(q.value(u"CHAPA"_s).toString(), u"000121"_s);
        // The account, document and description come from the requisition and its item.
        QCOMPARE(q.value(u"BALCO"_s).toString(), u"331101"_s);
        QCOMPARE(q.value(u"NOTA"_s).toString(), u"004512"_s);
        QCOMPARE(q.value(u"CODLO"_s).toString(), u"020000"_s);
        QCOMPARE(q.value(u"CODLO_ATUAL"_s).toString(), u"020000"_s);
        QCOMPARE(q.value(u"DESDO"_s).toString(), u"003"_s);
        QCOMPARE(q.value(u"DESDO_ATUAL"_s).toString(), u"003"_s);
        QCOMPARE(q.value(u"ORIG"_s).toString(), u"C"_s);
        // Each registered item gets one row with QUAN1 kept at the item's quantity 2, not one row
        // per unit.
        QCOMPARE(q.value(u"CODIF"_s).toInt(), 1);
        QCOMPARE(q.value(u"DISCR"_s).toString(), u"MESA DE ESCRITORIO EM MDF 1,20 X 0,60 M COM GAVETEIRO"_s);
        QCOMPARE(q.value(u"OBS"_s).toString(), u"REQUISIÇÃO:00000101"_s);
        QCOMPARE(q.value(u"DATAE"_s).toDateTime(), QDateTime(QDate(2026, 2, 12), QTime(0, 0)));
        QCOMPARE(q.value(u"DTLAN"_s).toDateTime(), QDateTime(QDate(2026, 2, 12), QTime(0, 0)));
        QVERIFY(q.value(u"DTPAG"_s).isNull()); // a registered item is in use, not written off
        QCOMPARE(q.value(u"VATO1"_s).toDouble(), 1780.50);
        QCOMPARE(q.value(u"VATO3"_s).toDouble(), 1780.50);
        QCOMPARE(q.value(u"VATO2"_s).toDouble(), 0.0); // the database's: current less acquisition value
        QCOMPARE(q.value(u"QUAN1"_s).toInt(), 2);
        QCOMPARE(q.value(u"REQUI"_s).toString(), u"00000101"_s);
        QCOMPARE(q.value(u"CHAPAORIG"_s).toString(), u"000121"_s);
        QVERIFY(q.next());
        QCOMPARE(q.value(u"NATUR"_s).toString() + q.value(u"CHAPA"_s).toString(), u"002000122"_s);
        QVERIFY(q.next());
        QCOMPARE(q.value(u"NATUR"_s).toString() + q.value(u"CHAPA"_s).toString(), u"007000123"_s);
        QVERIFY(!q.next());

        // One INCLUIU entry per asset and one SQL entry per item marked as imported.
        QCOMPARE(m_f.entries(u"INCLUIU"_s), 3);
        QCOMPARE(m_f.entries(u"SQL"_s), 3);
        // The first marking statement is item 2 of 00000101, the first filled item, written as the
        // literal SQL that was run.
        QCOMPARE(m_f.log->BDLog.scalar(u"SELECT FIRST 1 LOG FROM LOG WHERE ACAO = 'SQL' ORDER BY ID"_s).toString(),
                 u"update icadreq set importou='S' where requi='00000101' and item=2"_s);
        QStringList left;
        for (const requisitions::Item &it : requisitions::pending(m_f.main()))
            left.append(it.name());
        // Items 0 and 3, which were not registered, stay pending.
        QCOMPARE(left, (QStringList{u"00000101/1"_s, u"00000102/2"_s}));
    }

    /// Refused before anything is begun, naming the item when it is one.
    void refusedBeforehand_data()
    {
        // Each row optionally changes the database, then fills item 1 (00000101/2) with the given
        // group and unit.
        QTest::addColumn<QString>("change"); // a statement making item 00000101/2 unfit
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("message");
        // A statement that changes nothing, for rows that need no change.
        const QString none = u"SELECT 1 FROM RDB$DATABASE"_s;
        QTest::newRow("nothing filled")
            << none << QString() << QString()
            << u"Defina o Grupo e a Unidade onde cada item acima será cadastrado no patrimonio!"_s;
        // Unlike duplication, the group "1" is not padded to "001" and is refused.
        QTest::newRow("group typed as 1")
            << none << u"1"_s << u"020000"_s << u"Item 00000101/2: Grupo não cadastrado ou código inválido !"_s;
        QTest::newRow("unit not registered")
            << none << u"001"_s << u"990000"_s << u"Item 00000101/2: Unidade não cadastrada ou código inválido !"_s;
        // A seven-character document does not fit the asset's six-character note field.
        QTest::newRow("document too wide")
            << u"UPDATE REQUI SET DOCUM = '1234567' WHERE REQUI = '00000101'"_s << u"001"_s << u"020000"_s
            << u"Item 00000101/2: o documento \"1234567\" tem mais de 6 caracteres, o máximo da Nota Fiscal do bem."_s;
        // A fractional quantity is refused rather than rounded.
        QTest::newRow("fractional quantity")
            << u"UPDATE ICADREQ SET QUAN1 = 2.5 WHERE REQUI = '00000101' AND ITEM = 2"_s << u"001"_s << u"020000"_s
            << u"Item 00000101/2: a quantidade 2.5 não é um número inteiro."_s;
    }
    void refusedBeforehand()
    {
        QFETCH(QString, change);
        QFETCH(QString, group);
        QFETCH(QString, unit);
        QFETCH(QString, message);
        m_f.main().execute(change);
        QList<requisitions::Item> items = requisitions::pending(m_f.main());
        // Only item 1 is filled, so the refusal names 00000101/2. With nothing filled, the general
        // message is given.
        items[1].grupo = group;
        items[1].unidade = unit;
        items[1].subUnidade = u"001"_s;
        const BulkOutcome o = requisitions::run(*m_f.data, *m_f.log, u"ana"_s, items);
        QCOMPARE(int(o.kind), int(BulkOutcome::Kind::Refused));
        QCOMPARE(o.refusal->text(), message);
        nothingWritten();
    }

    void noPendingItem()
    {
        // Once every item is marked, nothing is pending and the list is empty.
        m_f.main().execute(u"UPDATE ICADREQ SET IMPORTOU = 'S'"_s);
        QVERIFY(requisitions::pending(m_f.main()).isEmpty());
    }

    /// A rejected asset row, or an item marked meanwhile by another
    /// workstation, takes the whole run back: no asset, no item marked.
    void rejectedRowLeavesEveryItemUnmarked_data()
    {
        // "asset" makes the database reject one asset row; "marked" marks an item after the list
        // was read.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("row");
        QTest::newRow("asset row rejected") << u"asset"_s << u"Item 00000102/1 (chapa 000002)"_s;
        QTest::newRow("item marked meanwhile") << u"marked"_s << QString();
    }
    void rejectedRowLeavesEveryItemUnmarked()
    {
        QFETCH(QString, fault);
        QFETCH(QString, row);
        QList<requisitions::Item> items = requisitions::pending(m_f.main());
        // Items 1, 2 and 4 go to the same group and unit.
        for (int i : {1, 2, 4}) {
            items[i].grupo = u"001"_s;
            items[i].unidade = u"020000"_s;
            items[i].subUnidade = u"001"_s;
        }
        // With the register empty, numbering restarts: item 1 gets 000001 and item 2 (00000102/1)
        // gets 000002, the plate the trigger rejects.
        m_f.main().execute(u"DELETE FROM CADPAT"_s);
        if (fault == u"asset"_s) {
            m_f.main().execute(u"CREATE EXCEPTION E_TESTE_RECUSA 'recusado pelo teste'"_s);
            m_f.main().execute(u"CREATE TRIGGER TR_TESTE_RECUSA FOR CADPAT ACTIVE BEFORE INSERT POSITION 99 AS "
                               "BEGIN IF (NEW.CHAPA = '000002') THEN EXCEPTION E_TESTE_RECUSA; END"_s);
        } else {
            // Marks item 4 (00000103/1) behind the run's back, as another workstation would.
            m_f.main().execute(u"UPDATE ICADREQ SET IMPORTOU = 'S' WHERE REQUI = '00000103' AND ITEM = 1"_s);
        }
        const BulkOutcome o = requisitions::run(*m_f.data, *m_f.log, u"ana"_s, items);
        if (fault == u"asset"_s) {
            // Dropped right after the run, before any comparison can end the test and leave the
            // trigger in place.
            m_f.main().execute(u"DROP TRIGGER TR_TESTE_RECUSA"_s);
            m_f.main().execute(u"DROP EXCEPTION E_TESTE_RECUSA"_s);
            QCOMPARE(int(o.kind), int(BulkOutcome::Kind::Failed));
            QCOMPARE(o.row, row);
            QVERIFY2(o.error.contains(u"recusado pelo teste"_s), qPrintable(o.error));
        } else {
            QCOMPARE(int(o.kind), int(BulkOutcome::Kind::Refused));
            QCOMPARE(o.refusal->text(),
                     u"O item 00000103/1 já foi cadastrado no patrimônio por outra estação. "
                     "Nada foi gravado."_s);
        }
        QCOMPARE(m_f.assets(), 0);
        // One marked item belongs to the fixture; the "marked" case adds the one marked above.
        // None of the three items the run handled stays marked.
        QCOMPARE(m_f.marked(), fault == u"asset"_s ? 1 : 2);
        QCOMPARE(m_f.entries(u"INCLUIU"_s), 0);
        QCOMPARE(m_f.entries(u"SQL"_s), 0);
    }

    // ---- the audit-court code in the grid ----------------------------------------------

    void replicationChangesTheRowsBelow()
    {
        // Forty radios under account 331105, plus one asset whose account 999999 is not in the
        // chart.
        m_f.main().execute(u"DELETE FROM CADPAT"_s);
        for (int i = 1; i <= 40; ++i)
            m_f.main().execute(
                u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, BALCO) VALUES ('006', :c, 'RADIO', '331105')"_s,
                {{u"c"_s, QString::number(i).rightJustified(6, u'0')}});
        m_f.main().execute(
            u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, BALCO) VALUES ('006', '000041', 'FORA', '999999')"_s);
        // one below already holds the code: it is not written again
        m_f.main().execute(u"UPDATE CADPAT SET BALCO_TCE = '142110400' WHERE CHAPA = '000020'"_s);

        gridtce::TceRows grid(m_f.main(), *m_f.log, u"ana"_s);
        grid.open();
        db::ClientDataSet &rows = grid.rows();
        rows.fetchAll();
        QCOMPARE(rows.recordCount(), 40); // the asset whose account is not in the chart is not listed
        // Zero-based: the tenth row is 000010, as the final check shows.
        rows.moveTo(9);
        rows.edit();
        rows.setValue(u"BALCO_TCE"_s, u"142110400"_s);
        rows.post();
        // The edited row is stored with its own ALTEROU entry.
        QCOMPARE(int(grid.writePending().kind), int(BulkOutcome::Kind::Written));
        StopAfter never(1000);
        // Replicates from 000010 to the rows below with the same account: 000011 to 000040 make
        // 30, and 000020 already holds the code, so 29 are written.
        const BulkOutcome o = grid.replicate({u"006"_s, u"000010"_s}, u"331105"_s, u"142110400"_s, &never);
        QCOMPARE(int(o.kind), int(BulkOutcome::Kind::Written));
        QCOMPARE(o.written, 29);
        // Rows above the start stay empty, and so does 000041, which the grid does not list.
        QCOMPARE(sortedColumn(m_f.main(), u"SELECT CHAPA FROM CADPAT WHERE BALCO_TCE IS NULL"_s),
                 (QStringList{u"000001"_s, u"000002"_s, u"000003"_s, u"000004"_s, u"000005"_s, u"000006"_s, u"000007"_s,
                              u"000008"_s, u"000009"_s, u"000041"_s}));
        // 31 = 29 replicated + 000010 written by hand + 000020 set beforehand.
        QCOMPARE(m_f.count(m_f.main(), u"SELECT COUNT(*) FROM CADPAT WHERE BALCO_TCE = '142110400'"_s), 31);
        // 30 = 1 for the hand-edited row + 29 replicated; 000020 adds none.
        QCOMPARE(
            m_f.count(m_f.log->BDLog,
                      u"SELECT COUNT(*) FROM LOG WHERE ACAO = 'ALTEROU' AND TABELA = 'CADPAT' AND USUARIO = 'ana'"_s),
            30);
        // the grid shows the stored codes, on the row the replication started from
        QCOMPARE(rows.text(u"CHAPA"_s), u"000010"_s);
        // The grid is back on the starting row, and the row below shows the stored code.
        QCOMPARE(rows.value(rows.recNo() + 1, rows.fieldIndex(u"BALCO_TCE"_s)).toString(), u"142110400"_s);
    }

    /// A row the database rejects midway takes the whole replication back, named by its key.
    void rejectedReplicationLeavesNothing()
    {
        // Six assets, with a trigger that refuses any update of plate 000005.
        m_f.main().execute(u"DELETE FROM CADPAT"_s);
        for (int i = 1; i <= 6; ++i)
            m_f.main().execute(u"INSERT INTO CADPAT (NATUR, CHAPA, BALCO) VALUES ('006', :c, '331105')"_s,
                               {{u"c"_s, QString::number(i).rightJustified(6, u'0')}});
        m_f.main().execute(u"CREATE EXCEPTION E_TESTE_RECUSA 'recusado pelo teste'"_s);
        m_f.main().execute(u"CREATE TRIGGER TR_TESTE_RECUSA FOR CADPAT ACTIVE BEFORE UPDATE POSITION 99 AS "
                           "BEGIN IF (NEW.CHAPA = '000005') THEN EXCEPTION E_TESTE_RECUSA; END"_s);
        gridtce::TceRows grid(m_f.main(), *m_f.log, u"ana"_s);
        grid.open();
        // The replication starts at 000001, so 000005 is reached partway through.
        const BulkOutcome o = grid.replicate({u"006"_s, u"000001"_s}, u"331105"_s, u"142110400"_s);
        m_f.main().execute(u"DROP TRIGGER TR_TESTE_RECUSA"_s);
        m_f.main().execute(u"DROP EXCEPTION E_TESTE_RECUSA"_s);
        QCOMPARE(int(o.kind), int(BulkOutcome::Kind::Failed));
        QCOMPARE(o.row, u"006/000005"_s);
        QVERIFY2(o.error.contains(u"recusado pelo teste"_s), qPrintable(o.error));
        // The rows written before 000005 were taken back too.
        QCOMPARE(m_f.count(m_f.main(), u"SELECT COUNT(*) FROM CADPAT WHERE BALCO_TCE IS NOT NULL"_s), 0);
        QCOMPARE(m_f.entries(u"ALTEROU"_s), 0);
        // The grid stays on the starting row.
        QCOMPARE(grid.rows().text(u"CHAPA"_s), u"000001"_s);
    }

    // Descriptions run backwards: 000001 is 'Y' and 000006 is 'T'.
    void replicationInTheShownOrder()
    {
        m_f.main().execute(u"DELETE FROM CADPAT"_s);
        for (int i = 1; i <= 6; ++i)
            m_f.main().execute(
                u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, BALCO) VALUES ('006', :c, :d, '331105')"_s,
                {{u"c"_s, QString::number(i).rightJustified(6, u'0')}, {u"d"_s, QString(QChar(u'Z' - i))}});
        gridtce::TceRows grid(m_f.main(), *m_f.log, u"ana"_s);
        // Sorted by description, the order is 000006, 000005, 000004, 000003, 000002, 000001.
        grid.open(u"DISCR"_s); // descriptions run opposite to the plates
        QCOMPARE(grid.rows().text(u"CHAPA"_s), u"000006"_s);
        // "Below" follows the shown order, so from 000004 the rows written are 000003, 000002 and
        // 000001.
        const BulkOutcome o = grid.replicate({u"006"_s, u"000004"_s}, u"331105"_s, u"142110400"_s);
        QCOMPARE(o.written, 3);
        QCOMPARE(sortedColumn(m_f.main(), u"SELECT CHAPA FROM CADPAT WHERE BALCO_TCE = '142110400'"_s),
                 (QStringList{u"000001"_s, u"000002"_s, u"000003"_s}));
    }

    /// The grid fetches as it scrolls: a row written meanwhile does not cut the rows still to come.
    void writingWhileFetching()
    {
        m_f.main().execute(u"DELETE FROM CADPAT"_s);
        {
            db::TransactionGuard one(m_f.main());
            db::Query insert(m_f.main(), u"INSERT INTO CADPAT (NATUR, CHAPA, BALCO) VALUES ('006', :c, '331105')"_s);
            for (int i = 1; i <= 450; ++i) {
                insert.bind(u"c"_s, QString::number(i).rightJustified(6, u'0'));
                insert.execute();
            }
            one.commit();
        }
        gridtce::TceRows grid(m_f.main(), *m_f.log, u"ana"_s);
        grid.open();
        db::ClientDataSet &rows = grid.rows();
        // Opening fetches only the first packet.
        QCOMPARE(rows.recordCount(), gridtce::kPacketRows);
        rows.edit();
        rows.setValue(u"BALCO_TCE"_s, u"142110400"_s);
        rows.post();
        QCOMPARE(int(grid.writePending().kind), int(BulkOutcome::Kind::Written));
        // The rest still arrive after the write, 450 in all.
        rows.fetchAll();
        QCOMPARE(rows.recordCount(), 450);
        // Only the edited row was logged.
        QCOMPARE(m_f.entries(u"ALTEROU"_s), 1);
    }

    void rejectedGridRowComesBack()
    {
        gridtce::TceRows grid(m_f.main(), *m_f.log, u"ana"_s);
        grid.open();
        db::ClientDataSet &rows = grid.rows();
        QVERIFY(rows.locate({u"CHAPA"_s}, {u"000010"_s}));
        rows.edit();
        rows.setValue(u"BALCO_TCE"_s, u"142110300"_s);
        rows.post();
        // With BLOQBANCO set to 'S', the write fails, as the outcome shows. It is cleared at once
        // so it does not block later tests.
        m_f.main().execute(u"UPDATE CADCLI SET BLOQBANCO = 'S'"_s);
        const BulkOutcome o = grid.writePending();
        m_f.main().execute(u"UPDATE CADCLI SET BLOQBANCO = NULL"_s);
        QCOMPARE(int(o.kind), int(BulkOutcome::Kind::Failed));
        // The failure names the rejected row by group and plate.
        QCOMPARE(o.row, u"003/000010"_s);
        // The grid row goes back to the code stored before the edit, and the database still holds
        // it.
        QCOMPARE(rows.text(u"BALCO_TCE"_s), u"142110500"_s);
        QCOMPARE(m_f.main().scalar(u"SELECT BALCO_TCE FROM CADPAT"_s).toString(), u"142110500"_s);
        QCOMPARE(m_f.entries(u"ALTEROU"_s), 0);
    }

    void typedCodeChecked_data()
    {
        // An empty expected message means the code is accepted.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("asset account") << u"142110300"_s << QString();
        // An empty code is accepted and clears the field.
        QTest::newRow("empty clears") << u""_s << QString();
        QTest::newRow("not in the chart") << u"142999999"_s << checks::kAccountNotFound;
        // An account outside the asset accounts gets the same message as one missing from the
        // chart.
        QTest::newRow("not an asset account") << u"111110000"_s << checks::kAccountNotFound;
        QTest::newRow("group heading") << u"142100000"_s << checks::kGroupHeading;
    }
    void typedCodeChecked()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        // checkCode returns the message to show, or an empty string when the code is accepted.
        QCOMPARE(gridtce::checkCode(m_f.main(), code), message);
    }
};

// Generates main for the bulk tests.
QTEST_MAIN(TestBulkAssets)
#include "tst_bulkassets.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The movement form driven as a clerk drives it, over a real year database
// and the audit log: saves of every type with their refusals and questions,
// checked in MOVBEM and in the asset row the database keeps in step; lot
// write-offs, all or nothing; deleting; locating and correcting; the search.
#include "LogReset.h"
#include "../registers/RegisterFixture.h"
#include "Dados_Log.h"
#include "MovBens.h"
#include "MovementRules.h"
#include "PesqMovto.h"
#include "dialogs/DialogService.h"
#include "widgets/BoundLineEdit.h"
#include "widgets/RadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

using movements::TFrmMovBens;

namespace {

/// What the clerk types for one movement.
struct Typed
{
    // Group and plate exactly as typed, before the form pads them.
    QString group, plate;
    int tipo = 0; ///< 0 transfer, 1 write-off, 2 revaluation
    // type() leaves empty strings untyped, except date, which it always enters. Dates are typed as
    // digits only, day, month and year run together.
    QString unit, sub, date, document, value, reason;
    // Index of the booking-type radio group; -1 leaves it unchosen.
    int incorpa = -1;
};

/// The scripted dialogs, noting whether the year's database had a transaction
/// open when each message was shown (a clerk reading a message must not hold
/// the rows other workstations wait for).
class Dialogs : public dialogs::ScriptedDialogs
{
public:
    // The connection whose transaction state is sampled; while it is null, every recorded entry is
    // false.
    db::Connection *watched = nullptr;
    // One entry per message shown, in the order shown.
    QList<bool> inTransaction;
    // Records the state before delegating, so each entry reflects the moment its message appears.
    QMessageBox::StandardButton message(const dialogs::MessageRequest &request, QWidget *parent) override
    {
        inTransaction.append(watched && watched->inTransaction());
        return ScriptedDialogs::message(request, parent);
    }
};

} // namespace

// Lets Typed be a column of the saves_data table.
Q_DECLARE_METATYPE(Typed)

class TestMovBens : public QObject
{
    Q_OBJECT
    RegisterFixture f;
    // The audit log module. initTestCase prepares it on the year folder ARQ2026, and logEntries
    // reads its LOG table.
    std::unique_ptr<TdmLog> m_log;
    // Installed as the dialog service for every slot; init() clears its answers and records.
    Dialogs m_dialogs;

    db::Connection &db() { return f.db(); }
    // Returns the first column of the first row as an int, for the COUNT queries.
    int count(const QString &sql, const db::Params &p = {}) { return db().scalar(sql, p).toInt(); }
    // Counts log rows for table MOVBEM with the given action, such as INCLUIU, EXCLUIU or ALTEROU.
    int logEntries(const QString &action)
    {
        return m_log->BDLog
            .scalar(u"SELECT COUNT(*) FROM LOG WHERE TABELA = 'MOVBEM' AND ACAO = :a"_s, {{u"a"_s, action}})
            .toInt();
    }
    // Registers an asset at unit 000012, sector 001, as both its registered and its current
    // location. It is worth 1000 in VATO1 and VATO3 and has no write-off, which state() shows as
    // the untouched string of saves_data.
    void asset(const QString &natur, const QString &chapa, const QString &discr = u"MESA"_s)
    {
        db().execute(
            u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, CODLO, DESDO, CODLO_ATUAL, DESDO_ATUAL, VATO1, VATO3, DATAE)"
            " VALUES (:n, :c, :d, '000012', '001', '000012', '001', 1000, 1000, '2025-01-02')"_s,
            {{u"n"_s, natur}, {u"c"_s, chapa}, {u"d"_s, discr}});
    }
    /// A movement written as another workstation would have written it.
    void movement(int numero, const QString &natur, const QString &bem, const QString &tipo, const QString &date,
                  const QString &codlo = {}, const QString &desdo = {})
    {
        db().execute(u"INSERT INTO MOVBEM (NUMERO, NATUR, BEM, TIPO, DATA, CODLO, DESDO, BAIXA, INCORPA) VALUES"
                     " (:n, :g, :b, :t, :d, :c, :s, :r, :i)"_s,
                     {{u"n"_s, numero},
                      {u"g"_s, natur},
                      {u"b"_s, bem},
                      {u"t"_s, tipo},
                      {u"d"_s, QDateTime(QDate::fromString(date, u"dd/MM/yyyy"_s), QTime(0, 0))},
                      {u"c"_s, codlo.isEmpty() ? QVariant() : QVariant(codlo)},
                      {u"s"_s, desdo.isEmpty() ? QVariant() : QVariant(desdo)},
                      {u"r"_s, tipo == u"B" ? QVariant(1) : QVariant()},
                      {u"i"_s, tipo == u"B" ? QVariant(u"D"_s) : QVariant()}});
    }
    /// The asset row's state the movements give it.
    QString state(const QString &natur, const QString &chapa)
    {
        // Builds one line: current unit/sector, baixa=BAIXA, DTPAG, vato3=VATO3, vato2=VATO2,
        // DTLAN. Null dates print as -, numbers in shortest form, and a NULL VATO2 prints as 0. A
        // fresh asset reads 000012/001 baixa= - vato3=1000 vato2=0 -.
        db::Query q(db(),
                    u"SELECT CODLO_ATUAL, DESDO_ATUAL, BAIXA, DTPAG, VATO3, VATO2, DTLAN FROM CADPAT"
                    " WHERE NATUR = :n AND CHAPA = :c"_s);
        q.bindAll({{u"n"_s, natur}, {u"c"_s, chapa}});
        q.execute();
        // An asset that is not found gives an empty string.
        if (!q.next())
            return {};
        const auto date = [&q](int i) {
            return q.value(i).isNull() ? u"-"_s : q.value(i).toDateTime().toString(u"dd/MM/yyyy"_s);
        };
        const QString s = q.value(0).toString() + u'/' + q.value(1).toString() + u" baixa="_s + q.value(2).toString()
            + u' ' + date(3) + u" vato3="_s
            + QString::number(q.value(4).toDouble(), 'g', QLocale::FloatingPointShortest) + u" vato2="_s
            + QString::number(q.value(5).toDouble(), 'g', QLocale::FloatingPointShortest) + u' ' + date(6);
        q.close();
        return s;
    }
    // Returns null when the window could not be shown active; callers check the result with
    // QVERIFY.
    std::unique_ptr<TFrmMovBens> open()
    {
        auto w = std::make_unique<TFrmMovBens>();
        if (!showActive(w.get()))
            return {};
        return w;
    }
    // Starts a new movement with BitBtn1 and fills the fields in a clerk's order. Each entry
    // leaves its field, so the checks the form makes on leaving run.
    void type(TFrmMovBens *w, const Typed &t)
    {
        click(w, u"BitBtn1"_s);
        enter(w, u"DBEdit1"_s, t.group);
        enter(w, u"DBEdit2"_s, t.plate);
        if (!w->findChild<QWidget *>(u"DBEdit5"_s)->isEnabled())
            return; // the movement was dropped on leaving the plate
        // The type is chosen before the other fields because it decides which of them are shown; a
        // write-off hides the destination and shows its panel.
        choose(child<widgets::RadioGroup>(w, u"dbtipo"_s), t.tipo);
        if (!t.unit.isEmpty())
            enter(w, u"DBEdit5"_s, t.unit);
        if (!t.sub.isEmpty())
            enter(w, u"DBEdit7"_s, t.sub);
        enter(w, u"DBEdit22"_s, t.date);
        if (!t.document.isEmpty())
            enter(w, u"DBEdit4"_s, t.document);
        if (!t.value.isEmpty())
            enter(w, u"DBEdit29"_s, t.value);
        if (!t.reason.isEmpty())
            enter(w, u"DBEdit25"_s, t.reason);
        if (t.incorpa >= 0)
            choose(child<widgets::RadioGroup>(w, u"incorpa"_s), t.incorpa);
    }
    /// Localizar, choosing the movement numbered @p numero in the search.
    void scriptSearch(double numero)
    {
        m_dialogs.onExec([numero](QDialog *d) {
            auto *search = qobject_cast<movements::TFrmPesqMovto *>(d);
            if (!search)
                return int(QDialog::Rejected);
            search->show();
            search->findChild<widgets::RadioGroup *>(u"RadioGroup1"_s)->setItemIndex(1);
            search->BitBtn3Click(); // every movement
            if (!search->Query1().locate({u"NUMERO"_s}, {numero}))
                return int(QDialog::Rejected);
            return int(QDialog::Accepted);
        });
    }

private slots:
    // Seeds the tables that movements refer to: groups 001 to 003, units 000012 and 000034, three
    // sectors, and write-off reason 1.
    void initTestCase()
    {
        f.start();
        m_log = std::make_unique<TdmLog>();
        // The log lives in the year folder ARQ2026 under the fixture's folder.
        QVERIFY(m_log->prepare(QString(), f.env->folder() + u"ARQ2026/"_s, QString()));
        m_log->useForKeyLookups(db());
        dialogs::DialogService::install(&m_dialogs);
        // Sampled by the Dialogs override, so every message records whether this connection held a
        // transaction.
        m_dialogs.watched = &db();
        for (const char *g : {"001", "002", "003"})
            db().execute(u"INSERT INTO CADPATG (NATUR, NOGRU) VALUES (:n, 'GRUPO')"_s,
                         {{u"n"_s, QString::fromLatin1(g)}});
        db().execute(u"INSERT INTO CADPATD (CODLO, NOUNI) VALUES ('000012', 'SECRETARIA DE OBRAS')"_s);
        db().execute(u"INSERT INTO CADPATD (CODLO, NOUNI) VALUES ('000034', 'SECRETARIA DE SAÚDE')"_s);
        db().execute(
            u"INSERT INTO CADPATS (CODLO, DESDO, NOSET, RESPONSA) VALUES ('000012', '001', 'ALMOXARIFADO', 'JOÃO')"_s);
        db().execute(
            u"INSERT INTO CADPATS (CODLO, DESDO, NOSET, RESPONSA) VALUES ('000012', '002', 'OFICINA', 'PEDRO')"_s);
        db().execute(
            u"INSERT INTO CADPATS (CODLO, DESDO, NOSET, RESPONSA) VALUES ('000034', '001', 'POSTO CENTRAL', 'MARIA')"_s);
        db().execute(u"INSERT INTO CADBAI (CODIGO, DESCRICAO) VALUES (1, 'INSERVÍVEL')"_s);
    }
    void cleanupTestCase() { dialogs::DialogService::install(nullptr); }
    // Runs before each slot and each data row, so every case starts from the same rows and an
    // empty log.
    void init()
    {
        db().execute(u"DELETE FROM MOVBEM"_s);
        db().execute(u"DELETE FROM CADPAT"_s);
        TestLog::empty(m_log->BDLog);
        // Sets the year that typed dates are checked against, as the other-year rows show.
        db().execute(u"UPDATE CADCLI SET MEXER = 2026"_s);
        f.data->cdsCliente.close();
        // 000012 is a gap in the plates; 000013 is written off already
        for (const char *c : {"000010", "000011", "000013"})
            asset(u"001"_s, QString::fromLatin1(c));
        asset(u"002"_s, u"000010"_s);
        // Movement 90 writes off 000013. It is also the highest number, so the form draws 91 next,
        // as saves() expects.
        movement(90, u"001"_s, u"000013"_s, u"B"_s, u"02/01/2026"_s);
        // Clears queued answers, scripts and recorded messages, together with their transaction
        // flags.
        m_dialogs.clear();
        m_dialogs.inTransaction.clear();
    }

    // Checks the browse state on opening, then builds a new movement step by step until Esc drops
    // it.
    void opening()
    {
        auto w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Movimento de Bens Patrimoniais"_s);
        for (const char *on : {"BitBtn1", "BitBtn3", "BitBtn4", "BitBtn5"})
            QVERIFY2(child<QWidget>(w.get(), QString::fromLatin1(on))->isEnabled(), on);
        QVERIFY(!child<QWidget>(w.get(), u"btnOK"_s)->isEnabled());
        QVERIFY(!child<QWidget>(w.get(), u"DBEdit1"_s)->isEnabled());
        // Grey fill while browsing; the plate field turns pale yellow once a movement is being
        // included.
        QCOMPARE(widgets::fillColor(child<QWidget>(w.get(), u"DBEdit2"_s)), QColor(232, 232, 232));
        QCOMPARE(w->cdsRelacao().recordCount(), 1);

        click(w.get(), u"BitBtn1"_s);
        QCOMPARE(w->modeText(), u"Incluindo"_s);
        QCOMPARE(widgets::fillColor(child<QWidget>(w.get(), u"DBEdit2"_s)), QColor(255, 255, 183));
        QVERIFY(!child<QWidget>(w.get(), u"BitBtn1"_s)->isEnabled());
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(w.get(), u"DBEdit1"_s));
        QCOMPARE(child<QGroupBox>(w.get(), u"GroupBox1"_s)->title(),
                 u"Transferência do Bem da Unidade/Setor Atual para a Unidade/Setor Destino"_s);
        // the plate is padded and named, the current location shown
        enter(w.get(), u"DBEdit1"_s, u"1"_s);
        enter(w.get(), u"DBEdit2"_s, u"10"_s);
        QCOMPARE(f.data->cdsMovBem.text(u"BEM"_s), u"000010"_s);
        QCOMPARE(f.data->cdsMovBem.text(u"DISCR"_s), u"MESA"_s);
        QCOMPARE(w->cdsLocalAtual().text(u"NOUNI"_s), u"SECRETARIA DE OBRAS"_s);
        // a write-off shows its panel; a sale shows the buyer
        choose(child<widgets::RadioGroup>(w.get(), u"dbtipo"_s), 1);
        QVERIFY(child<QWidget>(w.get(), u"PanelBaixa"_s)->isVisible());
        QVERIFY(!child<QWidget>(w.get(), u"DBEdit5"_s)->isVisible());
        // Booking type 0 shows DBEdit8, the buyer of a sale; type 1 hides it again.
        choose(child<widgets::RadioGroup>(w.get(), u"incorpa"_s), 0);
        QVERIFY(child<QWidget>(w.get(), u"DBEdit8"_s)->isVisible());
        choose(child<widgets::RadioGroup>(w.get(), u"incorpa"_s), 1);
        QVERIFY(!child<QWidget>(w.get(), u"DBEdit8"_s)->isVisible());
        // the lot proposes the next plate
        click(w.get(), u"CheckBox1"_s);
        QCOMPARE(child<QLineEdit>(w.get(), u"MaskEdit1"_s)->text(), u"000011"_s);
        // a lot is a write-off only: another type unchecks it
        choose(child<widgets::RadioGroup>(w.get(), u"dbtipo"_s), 2);
        QVERIFY(!child<QCheckBox>(w.get(), u"CheckBox1"_s)->isChecked());
        QVERIFY(!child<QWidget>(w.get(), u"MaskEdit1"_s)->isEnabled());
        // Esc cancels
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!f.data->cdsMovBem.isActive());
        QVERIFY(child<QWidget>(w.get(), u"BitBtn1"_s)->isEnabled());
        QCOMPARE(count(u"SELECT COUNT(*) FROM MOVBEM"_s), 1);
    }

    // Each row types one movement on 001/000010, optionally after earlier movements, queues
    // answers, and lists the beginnings of the expected messages. asset is the state() string
    // afterwards.
    void saves_data()
    {
        QTest::addColumn<QStringList>("before"); ///< earlier movements: "T|dd/mm/yyyy|unit|sub"
        QTest::addColumn<Typed>("typed");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("messages"); ///< beginnings of the messages, in order
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("asset"); ///< the state of 001/000010 afterwards

        // The state init() leaves 001/000010 in.
        const QString untouched = u"000012/001 baixa= - vato3=1000 vato2=0 -"_s;
        const auto yes = QList<int>{QMessageBox::Yes};
        // A transfer to unit 34, sector 1. The document holds an apostrophe, and saves() checks it
        // is stored unchanged.
        Typed transfer{u"1"_s, u"10"_s, 0, u"34"_s, u"1"_s, u"10052026"_s, u"O'BRIEN 7"_s, {}, {}, -1};
        QTest::newRow("transfer") << QStringList{} << transfer << QList<int>{} << QStringList{} << true
                                  << u"000034/001 baixa= - vato3=1000 vato2=0 -"_s;
        // A write-off with reason 1 and booking type 1; the asset gets BAIXA 1 and DTPAG set to
        // the movement's date.
        Typed writeOff{u"1"_s, u"10"_s, 1, {}, {}, u"12052026"_s, {}, {}, u"1"_s, 1};
        QTest::newRow("write-off") << QStringList{} << writeOff << QList<int>{} << QStringList{} << true
                                   << u"000012/001 baixa=1 12/05/2026 vato3=1000 vato2=0 -"_s;
        // A revaluation to 1234.56. VATO3 takes the new value, VATO2 the difference from the old
        // 1000 (234.56), and DTLAN the movement's date.
        Typed revaluation{u"1"_s, u"10"_s, 2, {}, {}, u"20052026"_s, {}, u"1234.56"_s, {}, -1};
        QTest::newRow("revaluation, VATO2 in cents")
            << QStringList{} << revaluation << QList<int>{} << QStringList{} << true
            << u"000012/001 baixa= - vato3=1234.56 vato2=234.56 20/05/2026"_s;
        Typed unregistered = transfer;
        unregistered.plate = u"12"_s;
        QTest::newRow("asset not registered")
            << QStringList{} << unregistered << QList<int>{}
            << QStringList{u"Bem não Cadastrado !!!"_s, u"Bem não Cadastrado !!!"_s} << false << untouched;
        Typed writtenOff = transfer;
        writtenOff.plate = u"13"_s;
        QTest::newRow("asset written off") << QStringList{} << writtenOff << QList<int>{}
                                           << QStringList{u"Bem já se encontra baixado !"_s} << false << untouched;
        Typed noUnit = transfer;
        noUnit.unit.clear();
        noUnit.sub.clear();
        QTest::newRow("transfer without destination")
            << QStringList{} << noUnit << QList<int>{} << QStringList{u"Unidade de Destino não pode ficar vázio!"_s}
            << false << untouched;
        Typed noSub = transfer;
        noSub.sub.clear();
        QTest::newRow("transfer without sector")
            << QStringList{} << noSub << QList<int>{}
            << QStringList{u"Setor/SubUnidade de Destino não pode ficar vázio!"_s} << false << untouched;
        Typed noReason = writeOff;
        noReason.reason.clear();
        QTest::newRow("write-off without reason")
            << QStringList{} << noReason << QList<int>{} << QStringList{u"Motivo da Baixa deve ser informado!"_s}
            << false << untouched;
        Typed noBooking = writeOff;
        noBooking.incorpa = -1;
        QTest::newRow("write-off without booking type")
            << QStringList{} << noBooking << QList<int>{}
            << QStringList{u"Tipo da baixa para incorporação no diário deve ser informado!"_s} << false << untouched;
        Typed noValue = revaluation;
        noValue.value.clear();
        QTest::newRow("revaluation without value")
            << QStringList{} << noValue << QList<int>{} << QStringList{u"Valor Atualizado deve ser informado!"_s}
            << false << untouched;
        Typed rounded = revaluation;
        rounded.value = u"10,555"_s;
        // 10,555 with a decimal comma rounds to 10.56, so VATO2 = 10.56 - 1000 = -989.44.
        QTest::newRow("value rounded half up to cents")
            << QStringList{} << rounded << QList<int>{} << QStringList{} << true
            << u"000012/001 baixa= - vato3=10.56 vato2=-989.44 20/05/2026"_s;
        Typed plateLetters = transfer;
        plateLetters.plate = u"1X"_s;
        // The letters are refused in the field, and the plate then reads as an unregistered asset.
        QTest::newRow("letters in the plate")
            << QStringList{} << plateLetters << QList<int>{}
            << QStringList{u"O campo [Chapa] aceita somente números !!!"_s, u"Bem não Cadastrado !!!"_s} << false
            << untouched;
        Typed letters = transfer;
        letters.unit = u"3A"_s;
        letters.sub.clear();
        // The letters are refused in the unit field, and the save then reports a missing
        // destination.
        QTest::newRow("letters in the unit") << QStringList{} << letters << QList<int>{}
                                             << QStringList{u"O campo [Unidade] aceita somente números !!!"_s,
                                                            u"Unidade de Destino não pode ficar vázio!"_s}
                                             << false << untouched;
        Typed otherYear = transfer;
        // A date outside the working year asks whether to go on.
        otherYear.date = u"15032025"_s;
        // No answer is queued, so the question is not confirmed and nothing is saved.
        QTest::newRow("other year, No") << QStringList{} << otherYear << QList<int>{}
                                        << QStringList{u"Ano Digitado não Confere"_s} << false << untouched;
        // Confirmed, the transfer is saved despite the year.
        QTest::newRow("other year, Yes") << QStringList{} << otherYear << yes
                                         << QStringList{u"Ano Digitado não Confere"_s} << true
                                         << u"000034/001 baixa= - vato3=1000 vato2=0 -"_s;
        Typed earlier = transfer;
        earlier.date = u"02052026"_s;
        earlier.unit = u"12"_s;
        earlier.sub = u"2"_s;
        // A later transfer has already moved 001/000010 to 000034/001 before the clerk types an
        // earlier one to 000012/002.
        const QStringList laterTransfer{u"T|10/05/2026|000034|001"_s};
        const QString movedBefore = u"000034/001 baixa= - vato3=1000 vato2=0 -"_s;
        // Not confirmed, so nothing is saved. The message names the asset and the later movement's
        // date.
        QTest::newRow("earlier than a transfer, No")
            << laterTransfer << earlier << QList<int>{}
            << QStringList{u"Já existe uma movimentação para o Bem : 001/000010\rna data : 10/05/2026\r"_s} << false
            << movedBefore;
        // Confirmed, the earlier movement is saved, yet the current location still follows the
        // later transfer.
        QTest::newRow("earlier than a transfer, Yes: no effect")
            << laterTransfer << earlier << yes << QStringList{u"Já existe uma movimentação"_s} << true << movedBefore;
        // The revaluation is dated after the transfer and no question is asked. The transferred
        // location is kept while the values change.
        QTest::newRow("revaluation after a transfer: no question")
            << laterTransfer << revaluation << QList<int>{} << QStringList{} << true
            << u"000034/001 baixa= - vato3=1234.56 vato2=234.56 20/05/2026"_s;
    }
    // Writes the row's earlier movements, types the movement, queues answers and clicks OK. It
    // then checks the messages, MOVBEM, the log and the asset row.
    void saves()
    {
        QFETCH(QStringList, before);
        QFETCH(Typed, typed);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, messages);
        QFETCH(bool, saved);
        QFETCH(QString, asset);
        int n = 0;
        // Earlier movements are numbered from 1, below init's 90, so they do not change the number
        // the form draws.
        for (const QString &b : before) {
            const QStringList p = b.split(u'|');
            movement(++n, u"001"_s, u"000010"_s, p[0], p[1], p[2], p[3]);
        }
        const int rows = count(u"SELECT COUNT(*) FROM MOVBEM"_s);
        auto w = open();
        QVERIFY(w);
        type(w.get(), typed);
        // Answers are queued before OK, because the questions are asked during the save.
        for (int a : answers)
            m_dialogs.answer(QMessageBox::StandardButton(a));
        click(w.get(), u"btnOK"_s);

        const QStringList texts = m_dialogs.texts();
        // Every message must begin with its expected text; on a count mismatch the whole list is
        // printed.
        QVERIFY2(texts.size() == messages.size(), qPrintable(texts.join(u" | ")));
        for (int i = 0; i < messages.size(); ++i)
            QVERIFY2(texts[i].startsWith(messages[i]), qPrintable(texts[i]));
        QCOMPARE(count(u"SELECT COUNT(*) FROM MOVBEM"_s), rows + (saved ? 1 : 0));
        QCOMPARE(logEntries(u"INCLUIU"_s), saved ? 1 : 0);
        QCOMPARE(state(u"001"_s, u"000010"_s), asset);
        if (saved) {
            // browsing, showing the saved movement with its number
            QVERIFY(child<QWidget>(w.get(), u"BitBtn1"_s)->isEnabled());
            // 91 is one above movement 90, the highest number init() wrote.
            QCOMPARE(f.data->cdsMovBem.value(u"NUMERO"_s).toInt(), 91);
            if (!typed.document.isEmpty())
                QCOMPARE(
                    db().scalar(u"SELECT DOCUMENTO FROM MOVBEM WHERE NATUR = '001' AND BEM = '000010'"_s).toString(),
                    typed.document);
        } else {
            // Without a save, the form is either still including or has dropped the movement.
            QVERIFY(!child<QWidget>(w.get(), u"BitBtn1"_s)->isEnabled() || !f.data->cdsMovBem.isActive());
        }
    }

    // A lot write-off as a sale, from plate 000010 to 000013 in group 001.
    void lot()
    {
        auto w = open();
        QVERIFY(w);
        Typed t{u"1"_s, u"10"_s, 1, {}, {}, u"12052026"_s, u"DOC 5"_s, u"10"_s, u"1"_s, 0};
        type(w.get(), t);
        // The buyer is typed for the first movement of the lot only.
        enter(w.get(), u"DBEdit8"_s, u"D'ÁVILA LTDA"_s);
        click(w.get(), u"CheckBox1"_s);
        enter(w.get(), u"MaskEdit1"_s, u"13"_s);
        click(w.get(), u"btnOK"_s);
        // 000013 is skipped with one message as already written off. The unregistered gap 000012
        // is passed over without any message.
        QCOMPARE(m_dialogs.texts(), QStringList{movements::kLotSkipped + u"000013"_s});
        db::Query q(db(),
                    u"SELECT BEM, DATA, BAIXA, INCORPA, VALOR, DOCUMENTO, COMPRADOR FROM MOVBEM"
                    " WHERE TIPO = 'B' AND NUMERO > 90 ORDER BY NUMERO"_s);
        q.execute();
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + u' ' + q.value(1).toDateTime().toString(u"dd/MM/yyyy"_s) + u' '
                    + q.value(2).toString() + q.value(3).toString() + u' ' + q.value(4).toString() + u' '
                    + q.value(5).toString() + u'|' + q.value(6).toString();
        // Each written movement carries the date, reason 1, booking V, value and document, but
        // only the first carries the buyer.
        QCOMPARE(rows,
                 (QStringList{u"000010 12/05/2026 1V 10 DOC 5|D'ÁVILA LTDA"_s, u"000011 12/05/2026 1V 10 DOC 5|"_s}));
        // One log entry for each movement written.
        QCOMPARE(logEntries(u"INCLUIU"_s), 2);
        QVERIFY(state(u"001"_s, u"000011"_s).contains(u"baixa=1 12/05/2026"_s));
        // the last movement written is shown
        QCOMPARE(f.data->cdsMovBem.text(u"BEM"_s), u"000011"_s);
    }

    // A trigger refuses 000011, so the two-asset lot fails halfway, and nothing of it may remain.
    void lotIsAllOrNothing()
    {
        db().execute(u"CREATE EXCEPTION E_TESTE_LOTE 'lote recusado'"_s);
        db().execute(u"CREATE TRIGGER TR_TESTE_LOTE FOR MOVBEM ACTIVE BEFORE INSERT POSITION 99 AS BEGIN"
                     " IF (NEW.BEM = '000011') THEN EXCEPTION E_TESTE_LOTE; END"_s);
        // Drops the trigger and the exception when the slot returns, so later slots can insert
        // 000011.
        const auto drop = qScopeGuard([this] {
            db().execute(u"DROP TRIGGER TR_TESTE_LOTE"_s);
            db().execute(u"DROP EXCEPTION E_TESTE_LOTE"_s);
        });
        auto w = open();
        QVERIFY(w);
        type(w.get(), Typed{u"1"_s, u"10"_s, 1, {}, {}, u"12052026"_s, {}, {}, u"1"_s, 1});
        click(w.get(), u"CheckBox1"_s);
        enter(w.get(), u"MaskEdit1"_s, u"11"_s);
        click(w.get(), u"btnOK"_s);
        QCOMPARE(m_dialogs.messages().size(), 1); // the data module's reason
        // Only movement 90 remains and nothing is logged; 000010 is not written off even though
        // its row came first.
        QCOMPARE(count(u"SELECT COUNT(*) FROM MOVBEM"_s), 1);
        QCOMPARE(logEntries(u"INCLUIU"_s), 0);
        QVERIFY(state(u"001"_s, u"000010"_s).contains(u"baixa= -"_s));
        // The form is back to browsing.
        QVERIFY(child<QWidget>(w.get(), u"BitBtn1"_s)->isEnabled());
    }

    // Wraps the provider's afterUpdate hook to press Cancel on the wait window after the third
    // row, then checks that nothing of the lot is kept.
    void lotCancelled()
    {
        // a lot long enough for the wait window, cancelled after its first rows
        for (int c = 100; c < 400; ++c)
            asset(u"003"_s, QString::number(c).rightJustified(6, u'0'));
        // Keeps the original afterUpdate, which the replacement calls first for every row.
        auto &provider = f.data->cdsMovBem.provider();
        const auto logRow = provider.afterUpdate;
        int written = 0;
        bool windowShown = false;
        provider.afterUpdate = [&](db::ClientDataSet &ds, const db::RowUpdate &row) {
            logRow(ds, row);
            // Only on the third written row, and only while the FrmAguarde window is visible, is
            // its Cancel button clicked.
            if (++written != 3)
                return;
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->objectName() == u"FrmAguarde"_s && top->isVisible()) {
                    windowShown = true;
                    QTest::mouseClick(child<QPushButton>(top, u"btnCancelar"_s), Qt::LeftButton);
                }
        };
        // Puts the original hook back even when a check fails.
        const auto restore = qScopeGuard([&] { provider.afterUpdate = logRow; });
        auto w = open();
        QVERIFY(w);
        type(w.get(), Typed{u"3"_s, u"100"_s, 1, {}, {}, u"12052026"_s, {}, {}, u"1"_s, 1});
        click(w.get(), u"CheckBox1"_s);
        // The lot runs from 000100 to 000399, three hundred plates.
        enter(w.get(), u"MaskEdit1"_s, u"399"_s);
        click(w.get(), u"btnOK"_s);
        QVERIFY(windowShown);
        // At least the three rows before the cancel were written, and fewer than all 300.
        QVERIFY(written >= 3 && written < 300);
        QCOMPARE(m_dialogs.texts(), QStringList{u"Operação Cancelada !!!"_s});
        // The cancel message is shown with no transaction open.
        QCOMPARE(m_dialogs.inTransaction, QList<bool>{false});
        // Rows written before the cancel were not kept.
        QCOMPARE(count(u"SELECT COUNT(*) FROM MOVBEM WHERE NATUR = '003'"_s), 0);
        QCOMPARE(logEntries(u"INCLUIU"_s), 0);
        QVERIFY(state(u"003"_s, u"000100"_s).contains(u"baixa= -"_s));
        QVERIFY(child<QWidget>(w.get(), u"BitBtn1"_s)->isEnabled());
    }

    void numberTakenMeanwhile()
    {
        // another workstation writes the movement number this one has just
        // drawn, and commits first: the clerk reads the translated refusal
        db::Connection other(u"OutraEstacao"_s);
        // A separate connection with the form's parameters, so its insert commits on its own.
        other.params() = db().params();
        other.open();
        auto &provider = f.data->cdsMovBem.provider();
        const auto number = provider.beforeUpdate;
        // Runs the original hook first, which sets NUMERO, then inserts a row with that same
        // number for 002/000010 through the other connection.
        provider.beforeUpdate = [&](db::ClientDataSet &ds, db::RowUpdate &row) {
            number(ds, row);
            other.execute(
                u"INSERT INTO MOVBEM (NUMERO, NATUR, BEM, TIPO, DATA) VALUES (:n, '002', '000010', 'R', '2026-05-10')"_s,
                {{u"n"_s, row.newValue(u"NUMERO"_s)}});
        };
        const auto restore = qScopeGuard([&] {
            provider.beforeUpdate = number;
            other.close();
        });
        auto w = open();
        QVERIFY(w);
        type(w.get(), Typed{u"1"_s, u"10"_s, 1, {}, {}, u"12052026"_s, {}, {}, u"1"_s, 1});
        click(w.get(), u"btnOK"_s);
        QCOMPARE(m_dialogs.messages().size(), 1);
        const auto &told = m_dialogs.messages().first();
        QVERIFY2(told.text.startsWith(u"Atenção!!! \r\rViolação de Chave Primária! Registro já Existe..."_s),
                 qPrintable(told.text));
        QCOMPARE(told.caption, u"Erro"_s);
        // The refusal is shown only after the failed transaction has ended.
        QCOMPARE(m_dialogs.inTransaction, QList<bool>{false});
        QCOMPARE(count(u"SELECT COUNT(*) FROM MOVBEM WHERE NATUR = '001' AND BEM = '000010'"_s), 0);
        // The other connection's row numbered 91 survives, and 001/000010 gets no movement.
        QCOMPARE(count(u"SELECT COUNT(*) FROM MOVBEM WHERE NUMERO = 91 AND NATUR = '002'"_s), 1);
        QCOMPARE(logEntries(u"INCLUIU"_s), 0);
        QVERIFY(state(u"001"_s, u"000010"_s).contains(u"baixa= -"_s));
        QVERIFY(child<QWidget>(w.get(), u"BitBtn1"_s)->isEnabled());
    }

    // With repeat ticked, a new movement copies the last one saved, and the lot option stays
    // hidden meanwhile.
    void repeatLast()
    {
        auto w = open();
        QVERIFY(w);
        click(w.get(), u"CheckBox2"_s);
        QVERIFY(child<QWidget>(w.get(), u"CheckBox1"_s)->isHidden());
        // A transfer to 000034/001 with document DOC 9 and value 5.
        type(w.get(), Typed{u"1"_s, u"10"_s, 0, u"34"_s, u"1"_s, u"12052026"_s, u"DOC 9"_s, u"5"_s, {}, -1});
        click(w.get(), u"btnOK"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM MOVBEM"_s), 2);
        // The new movement repeats the asset, type, destination, document, value and date.
        click(w.get(), u"BitBtn1"_s);
        auto &m = f.data->cdsMovBem;
        QCOMPARE(m.text(u"NATUR"_s) + u'/' + m.text(u"BEM"_s) + u' ' + m.text(u"TIPO"_s) + u' ' + m.text(u"CODLO"_s)
                     + u'/' + m.text(u"DESDO"_s) + u' ' + m.text(u"DOCUMENTO"_s) + u' ' + m.text(u"VALOR"_s),
                 u"001/000010 T 000034/001 DOC 9 5"_s);
        QCOMPARE(m.value(u"DATA"_s).toDateTime().date(), QDate(2026, 5, 12));
        // the copied asset is looked up as leaving its plate would
        QCOMPARE(m.text(u"DISCR"_s), u"MESA"_s);
        // The current location shown is 000034, where the repeated transfer just put 001/000010.
        QCOMPARE(w->cdsLocalAtual().text(u"CODLO_ATUAL"_s), u"000034"_s);
        // Only the plate changes, to 000011, and the copy is saved as a second DOC 9 transfer.
        enter(w.get(), u"DBEdit2"_s, u"11"_s);
        click(w.get(), u"btnOK"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM MOVBEM WHERE TIPO = 'T' AND DOCUMENTO = 'DOC 9'"_s), 2);
        QVERIFY(state(u"001"_s, u"000011"_s).startsWith(u"000034/001"_s));
        // a copied asset written off meanwhile drops the new movement
        movement(95, u"001"_s, u"000011"_s, u"B"_s, u"13/05/2026"_s);
        click(w.get(), u"BitBtn1"_s);
        QCOMPARE(m_dialogs.texts(), QStringList{movements::kAssetWrittenOff});
        QVERIFY(!m.isActive());
        // unchecking brings the lot option back, unchecked
        click(w.get(), u"CheckBox2"_s);
        QVERIFY(!child<QWidget>(w.get(), u"CheckBox1"_s)->isHidden());
        QVERIFY(!child<QCheckBox>(w.get(), u"CheckBox1"_s)->isChecked());
    }

    // Movements as numero|natur|bem|tipo|date|unit|sub; the number chosen in the search; the
    // beginning of the refusal (empty when deleting is allowed); and the state of 001/000010
    // afterwards.
    void excluir_data()
    {
        QTest::addColumn<QStringList>("movements"); ///< "numero|natur|bem|tipo|date|unit|sub"
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("asset");
        // Deleting the later transfer returns the asset to the destination of the earlier one.
        QTest::newRow("latest: deleted, asset back")
            << QStringList{u"1|001|000010|T|10/05/2026|000034|001"_s, u"2|001|000010|T|20/05/2026|000012|002"_s} << 2
            << QString() << u"000034/001 baixa= - vato3=1000 vato2=0 -"_s;
        // The earlier of two transfers of the same asset cannot be deleted.
        QTest::newRow("earlier: refused")
            << QStringList{u"1|001|000010|T|10/05/2026|000034|001"_s, u"2|001|000010|T|20/05/2026|000012|002"_s} << 1
            << u"Impossível excluir esta Transferência referente a este Bem !\r\rExistem outras Operações"_s
            << u"000012/002 baixa= - vato3=1000 vato2=0 -"_s;
        // Plate 000010 of group 002 is a different asset, so its later movement does not block the
        // delete.
        QTest::newRow("another group does not block")
            << QStringList{u"1|001|000010|T|10/05/2026|000034|001"_s, u"2|002|000010|T|20/05/2026|000012|002"_s} << 1
            << QString() << u"000012/001 baixa= - vato3=1000 vato2=0 -"_s;
    }
    void excluir()
    {
        QFETCH(QStringList, movements);
        QFETCH(int, chosen);
        QFETCH(QString, refusal);
        QFETCH(QString, asset);
        for (const QString &m : movements) {
            const QStringList p = m.split(u'|');
            movement(p[0].toInt(), p[1], p[2], p[3], p[4], p[5], p[6]);
        }
        const int rows = count(u"SELECT COUNT(*) FROM MOVBEM"_s);
        auto w = open();
        QVERIFY(w);
        // The search picks the chosen movement, and Yes is queued for the confirmation.
        scriptSearch(chosen);
        m_dialogs.answer(QMessageBox::Yes);
        // BitBtn3 runs the delete of the located movement.
        click(w.get(), u"BitBtn3"_s);
        if (refusal.isEmpty()) {
            QCOMPARE(m_dialogs.texts(), QStringList{u"Deseja excluir a Transferência deste Bem ?"_s});
            QCOMPARE(count(u"SELECT COUNT(*) FROM MOVBEM"_s), rows - 1);
            QCOMPARE(logEntries(u"EXCLUIU"_s), 1);
        } else {
            QCOMPARE(m_dialogs.texts().size(), 1);
            QVERIFY(m_dialogs.texts().first().startsWith(refusal));
            QCOMPARE(count(u"SELECT COUNT(*) FROM MOVBEM"_s), rows);
        }
        QCOMPARE(state(u"001"_s, u"000010"_s), asset);
        // After a delete the data set is closed; after a refusal it still shows the movement.
        QCOMPARE(f.data->cdsMovBem.isActive(), !refusal.isEmpty()); // a refusal changes nothing
        QVERIFY(child<QWidget>(w.get(), u"BitBtn1"_s)->isEnabled());
    }

    // Accepting the search without running it shows no movement and leaves the form browsing with
    // OK disabled.
    void locateClosedWithoutRow()
    {
        auto w = open();
        QVERIFY(w);
        m_dialogs.onExec([](QDialog *) { return int(QDialog::Accepted); }); // OK with no search run
        click(w.get(), u"BitBtn5"_s);
        QVERIFY(!w->movementShown());
        QVERIFY(child<QWidget>(w.get(), u"BitBtn1"_s)->isEnabled());
        QVERIFY(!child<QWidget>(w.get(), u"btnOK"_s)->isEnabled());
    }

    // Locates the later of two transfers and moves only its date to before the earlier one. It
    // then checks that the asset's location follows the new order.
    void locateAndCorrectDate()
    {
        movement(1, u"001"_s, u"000010"_s, u"T"_s, u"10/05/2026"_s, u"000034"_s, u"001"_s);
        movement(2, u"001"_s, u"000010"_s, u"T"_s, u"20/05/2026"_s, u"000012"_s, u"002"_s);
        QCOMPARE(state(u"001"_s, u"000010"_s), u"000012/002 baixa= - vato3=1000 vato2=0 -"_s);
        auto w = open();
        QVERIFY(w);
        scriptSearch(2);
        click(w.get(), u"BitBtn5"_s);
        // the location before this movement: the destination of the earlier transfer
        QCOMPARE(w->cdsLocalAtual().text(u"CODLO_ATUAL"_s), u"000034"_s);
        // The responsible person set in initTestCase for sector 000034/001.
        QCOMPARE(w->cdsLocalAtual().text(u"RESPONSA"_s), u"MARIA"_s);
        // Only the date can be edited on a located movement; the plate and destination are
        // disabled.
        QVERIFY(child<QWidget>(w.get(), u"DBEdit22"_s)->isEnabled());
        QVERIFY(!child<QWidget>(w.get(), u"DBEdit2"_s)->isEnabled());
        QVERIFY(!child<QWidget>(w.get(), u"DBEdit5"_s)->isEnabled());
        QVERIFY(child<QWidget>(w.get(), u"btnOK"_s)->isEnabled());
        enter(w.get(), u"DBEdit22"_s, u"05052026"_s);
        m_dialogs.answer(QMessageBox::Yes); // now earlier than the transfer of 10/05
        click(w.get(), u"btnOK"_s);
        QCOMPARE(m_dialogs.texts().size(), 1);
        QVERIFY(m_dialogs.texts().first().contains(u"10/05/2026"_s));
        QCOMPARE(db().scalar(u"SELECT DATA FROM MOVBEM WHERE NUMERO = 2"_s).toDateTime().date(), QDate(2026, 5, 5));
        // With movement 2 now first, movement 1 is the latest and decides the current location.
        QCOMPARE(state(u"001"_s, u"000010"_s), u"000034/001 baixa= - vato3=1000 vato2=0 -"_s);
        QCOMPARE(logEntries(u"ALTEROU"_s), 1);
        // The correction updates the row in place: still movements 1, 2 and 90.
        QCOMPARE(count(u"SELECT COUNT(*) FROM MOVBEM"_s), 3);
        // the location before the corrected movement is now the registration's
        QCOMPARE(w->cdsLocalAtual().text(u"CODLO_ATUAL"_s), u"000012"_s);
        QCOMPARE(w->cdsLocalAtual().text(u"DESDO_ATUAL"_s), u"001"_s);
    }

    // criterion is RadioGroup1's index (0 asset, 1 description starting, 2 description containing,
    // 3 date) and kind is kindGroup's index (0 all, 1 transfers, 2 write-offs, 3 revaluations), as
    // the row names show. numbers lists the movements found, in order.
    void search_data()
    {
        QTest::addColumn<int>("criterion");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("numbers");
        // 1/10 is padded to 001/000010. Sorted by date, 3 comes first, then 1, 2 and the write-off
        // 4.
        QTest::newRow("asset, all kinds, by date then number") << 0 << 0 << u"1/10"_s << QList<int>{3, 1, 2, 4};
        QTest::newRow("asset, write-offs") << 0 << 2 << u"001/000010"_s << QList<int>{4};
        // A group with no plate matches no asset.
        QTest::newRow("group only finds nothing") << 0 << 0 << u"001/"_s << QList<int>{};
        // Nothing typed lists every transfer. Movements 2 and 5 share a date, so their numbers
        // order them.
        QTest::newRow("nothing typed: every transfer") << 0 << 1 << QString() << QList<int>{3, 1, 2, 5};
        // Both movements of that day are found, whatever their asset.
        QTest::newRow("date") << 3 << 0 << u"15/05/2026"_s << QList<int>{2, 5};
        // Only group 002 is renamed ARMÁRIO, so only movement 5 matches.
        QTest::newRow("description containing") << 2 << 0 << u"ARMÁ"_s << QList<int>{5};
        // MESA starts with ME, but there are no revaluations to find.
        QTest::newRow("description starting, revaluations") << 1 << 3 << u"ME"_s << QList<int>{};
    }
    void search()
    {
        QFETCH(int, criterion);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QList<int>, numbers);
        db().execute(u"UPDATE CADPAT SET DISCR = 'ARMÁRIO' WHERE NATUR = '002'"_s);
        movement(1, u"001"_s, u"000010"_s, u"T"_s, u"10/05/2026"_s, u"000034"_s, u"001"_s);
        movement(2, u"001"_s, u"000010"_s, u"T"_s, u"15/05/2026"_s, u"000012"_s, u"002"_s);
        movement(3, u"001"_s, u"000010"_s, u"T"_s, u"01/05/2026"_s, u"000034"_s, u"001"_s);
        movement(4, u"001"_s, u"000010"_s, u"B"_s, u"20/05/2026"_s);
        movement(5, u"002"_s, u"000010"_s, u"T"_s, u"15/05/2026"_s, u"000034"_s, u"001"_s);
        movements::TFrmPesqMovto search;
        QVERIFY(showActive(&search));
        QCOMPARE(search.windowTitle(), u" Pesquisa Movimento de Bens"_s);
        // Opened on its own, the search hides BitBtn4, the new-record button.
        QVERIFY(!child<QWidget>(&search, u"BitBtn4"_s)->isVisible()); // no "&Novo"
        choose(child<widgets::RadioGroup>(&search, u"RadioGroup1"_s), criterion);
        choose(search.kindGroup(), kind);
        auto *edit = child<QLineEdit>(&search, u"MaskEdit1"_s);
        edit->setFocus();
        // Typed as keystrokes, so the edit's mask handles them as it would a clerk's typing.
        QTest::keyClicks(edit, text);
        click(&search, u"BitBtn3"_s);
        // A valid search shows no message.
        QVERIFY(m_dialogs.texts().isEmpty());
        db::ClientDataSet &q = search.Query1();
        // Fetches every row, so recordCount is complete before the walk.
        q.fetchAll();
        QList<int> found;
        // recNo counts from 0. The loop stops at eof, at a negative recNo, or right after the last
        // record.
        for (q.first(); !q.eof() && q.recNo() >= 0; q.next()) {
            found << q.value(u"NUMERO"_s).toInt();
            if (q.recNo() == q.recordCount() - 1)
                break;
        }
        QCOMPARE(found, numbers);
    }
};

QTEST_MAIN(TestMovBens)
#include "tst_movbens.moc"

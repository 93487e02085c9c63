// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The inventory campaign's core over a real year database and its log: the
// campaign register, the verdicts and writes of the counting, the collector
// file import, the reconciliation's counts and value totals, and the
// processing into ordinary transfer movements.
#include "Counting.h"
#include "InventoryFixture.h"
#include "Reconciliation.h"
#include "Schema.h"
#include "db/DbError.h"

#include <QTest>

using namespace inventory;
using namespace Qt::StringLiterals;

namespace {

// Exercises the inventory core directly against the fixture's year database and its log database,
// with no window. Each test calls f.reset() for a fresh campaign number, builds Counter objects on
// places of that campaign, and then checks the count table, the register, the movement table and
// the audit log through the fixture. Counting feeds reconcile(), which builds per-place tallies,
// per-account totals and lists; process() turns misplaced counts into transfer movements. The
// helpers in the anonymous namespace reduce results to strings and lists for QCOMPARE; dec
// dereferences Decimal::parse, so it expects well-formed text.
Decimal dec(const QString &text)
{
    return *Decimal::parse(text, Decimal::Convention::Log);
}

// Keys in the list's own order, so every comparison also checks the order reconcile produced.
QStringList keysOf(const QList<AssetLine> &lines)
{
    QStringList k;
    for (const AssetLine &a : lines)
        k << a.key.text();
    return k;
}

/// "331101 3/1 300.80/100.10": an account's expected/found counts and values.
QStringList accountsOf(const Reconciliation &r)
{
    // One string per account in r.accounts order, values printed with two decimals in the log
    // convention, so zero reads 0.00.
    QStringList a;
    for (const AccountTotals &t : r.accounts)
        a << u"%1 %2/%3 %4/%5"_s.arg(t.balco)
                 .arg(t.expected)
                 .arg(t.found)
                 .arg(t.expectedValue.toString(Decimal::Convention::Log, 2, false),
                      t.foundValue.toString(Decimal::Convention::Log, 2, false));
    return a;
}

// Linear search; the pointer points into r.places, is null when the place has no tally, and is
// valid only while r lives unchanged.
const Tally *tallyOf(const Reconciliation &r, const QString &codlo, const QString &desdo)
{
    for (const Tally &t : r.places)
        if (t.place == Place{codlo, desdo})
            return &t;
    return nullptr;
}

} // namespace

class TstInventory : public QObject
{
    Q_OBJECT

    InventoryFixture f;

private slots:
    // Starts the fixture once; each test then calls reset() for its own data.
    void initTestCase() { QVERIFY(f.start()); }

    void campaignRegister()
    {
        // reset() returns the new campaign's number, 1 on fresh data.
        const int n = f.reset();
        QCOMPARE(n, 1);
        const Campaign stored = load(f.main(), n);
        QCOMPARE(stored.actNumber, u"Portaria 12/2026"_s);
        QCOMPARE(stored.opening, QDate(2026, 3, 10));
        QVERIFY(stored.open);
        // A scope entry with an empty sub-unit stands for the whole unit: the expected rows below
        // hold both 010000/001 and 010000/002.
        QCOMPARE(stored.scope, (QList<Place>{{u"010000"_s, QString()}, {u"020000"_s, u"001"_s}}));
        QCOMPARE(stored.commission.size(), 2);
        QCOMPARE(stored.commission[0].cpf, u"529.982.247-25"_s);
        // expected: the assets in use in the scope, where the register puts them now
        QCOMPARE(sortedColumn(f.main(),
                              u"SELECT NATUR || '/' || CHAPA || ' ' || CODLO || '/' || DESDO "
                              "FROM PATR_INV_ESPERADO WHERE INVENTARIO = 1"_s),
                 (QStringList{u"001/000001 010000/001"_s, u"001/000002 010000/001"_s, u"001/000003 010000/002"_s,
                              u"002/000001 020000/001"_s, u"002/000002 020000/001"_s}));
        // the opening and its rows are in the log
        QVERIFY(f.count(f.log->BDLog,
                        u"SELECT COUNT(*) FROM LOG WHERE ACAO = 'SQL' AND "
                        "LOG CONTAINING 'PATR_INV_ESPERADO'"_s)
                == 1);
        QCOMPARE(f.auditEntries(), 1 + 2 + 2 + 1);

        // refusals change nothing
        const struct
        {
            const char *what;
            // Spoils a fresh copy of the fixture's campaign in exactly one way.
            std::function<void(Campaign &)> spoil;
            QString message;
        } refusals[] = {
            {"bad cpf", [](Campaign &c) { c.commission[1].cpf = u"123.456.789-00"_s; }, u"CPF Inválido !!!"_s},
            {"letters in cpf", [](Campaign &c) { c.commission[1].cpf = u"529x982"_s; }, u"CPF Inválido !!!"_s},
            {"no commission", [](Campaign &c) { c.commission.clear(); },
             u"Informe os membros da comissão de inventário !"_s},
            {"no act", [](Campaign &c) { c.actNumber = u"  "_s; },
             u"Informe o número do ato que designou a comissão !"_s},
            {"unknown unit",
             [](Campaign &c) {
                 // An unknown unit is named in the refusal without a sub-unit.
                 c.scope.append({u"990000"_s, QString()});
             },
             u"Unidade/Setor não cadastrado: 990000"_s},
            {"unknown sub-unit",
             [](Campaign &c) {
                 // A sub-unit typed as 99 is reported padded to three digits, 010000/099.
                 c.scope.append({u"010000"_s, u"99"_s});
             },
             u"Unidade/Setor não cadastrado: 010000/099"_s},
            {"empty scope", [](Campaign &c) { c.scope.clear(); },
             u"Informe as unidades ou subunidades a inventariar !"_s},
        };
        for (const auto &r : refusals) {
            // Each case starts from an unspoilt campaign so only one rule is broken at a time.
            Campaign c = InventoryFixture::campaign();
            r.spoil(c);
            try {
                openCampaign(f.main(), *f.log, c, u"patr01"_s);
                // Reached only if openCampaign did not throw; the case's name becomes the failure
                // text.
                QFAIL(r.what);
            } catch (const Refused &e) {
                QCOMPARE(e.text(), r.message);
            }
        }
        // Still only the campaign reset() made: no refused opening left a row.
        QCOMPARE(list(f.main()).size(), 1);

        // close, refuse a second close, reopen: each logged with its user
        close(f.main(), *f.log, n, u"patr02"_s);
        QVERIFY(!load(f.main(), n).open);
        // A second close of a closed campaign is refused, and so is building a Counter on it.
        QVERIFY_THROWS_EXCEPTION(Refused, close(f.main(), *f.log, n, u"patr02"_s));
        QVERIFY_THROWS_EXCEPTION(Refused, Counter(f.main(), *f.log, n, {u"010000"_s, u"001"_s}, u"patr01"_s));
        reopen(f.main(), *f.log, n, u"patr03"_s);
        QVERIFY(load(f.main(), n).open);
        // The reopening is logged as a message entry under the reopening user, not the closing
        // one.
        QCOMPARE(f.count(f.log->BDLog,
                         u"SELECT COUNT(*) FROM LOG WHERE ACAO = 'MSG' AND USUARIO = 'patr03' AND "
                         "LOG CONTAINING 'Inventário nº 1 reaberto'"_s),
                 1);
    }

    void counting()
    {
        const int n = f.reset();
        const int audit = f.auditEntries();
        // a place outside the scope, or not registered, cannot be counted
        QVERIFY_THROWS_EXCEPTION(Refused, Counter(f.main(), *f.log, n, {u"030000"_s, u"001"_s}, u"patr01"_s));
        QVERIFY_THROWS_EXCEPTION(Refused, Counter(f.main(), *f.log, n, {u"010000"_s, u"099"_s}, u"patr01"_s));

        // Unit and sector are padded, 10000 to 010000 and 1 to 001, as place() shows.
        Counter here(f.main(), *f.log, n, {u"10000"_s, u"1"_s}, u"patr01"_s);
        QCOMPARE(here.place(), (Place{u"010000"_s, u"001"_s}));
        // The scans run in order on one counter, so later rows depend on earlier ones: " 1/1 " is
        // trimmed and padded to 001/000001, already counted by the first row, and the last row
        // repeats the third. Keys are nine digits or natur/chapa; eight or ten digits, letters, an
        // empty chapa or an empty string are malformed.
        const struct
        {
            QString typed;
            Verdict verdict;
            // True for in place, elsewhere and written off; the other verdicts store no row.
            bool counted;
            QString text;
        } scans[] = {
            {u"001000001"_s, Verdict::InPlace, true, u"Localizado no local"_s},
            {u" 1/1 "_s, Verdict::AlreadyCounted, false, u"Já contado neste inventário em 010000/001, "_s},
            {u"001000003"_s, Verdict::Elsewhere, true, u"Localizado em outro local (esperado em 010000/002)"_s},
            {u"002/000001"_s, Verdict::Elsewhere, true, u"Localizado em outro local (esperado em 020000/001)"_s},
            {u"003000001"_s, Verdict::WrittenOff, true, u"Bem baixado localizado"_s},
            {u"009000009"_s, Verdict::Unknown, false, u"Chapa não cadastrada"_s},
            {u"004000001"_s, Verdict::OutOfScope, false, u"Bem fora do escopo deste inventário (em 030000/001)"_s},
            {u"00100000"_s, Verdict::Malformed, false, u"Código inválido"_s},
            {u"0010000011"_s, Verdict::Malformed, false, u"Código inválido"_s},
            {u"abc"_s, Verdict::Malformed, false, u"Código inválido"_s},
            {u"001/"_s, Verdict::Malformed, false, u"Código inválido"_s},
            {QString(), Verdict::Malformed, false, u"Código inválido"_s},
            {u"001000003"_s, Verdict::AlreadyCounted, false, u"Já contado neste inventário em 010000/001, "_s},
        };
        int written = 0;
        for (const auto &s : scans) {
            const ScanResult r = here.scan(s.typed);
            QVERIFY2(r.verdict == s.verdict, qPrintable(s.typed));
            QCOMPARE(r.counted(), s.counted);
            // A prefix, because the already-counted text goes on with the time of the first count.
            QVERIFY2(verdictText(r).startsWith(s.text), qPrintable(verdictText(r)));
            written += s.counted ? 1 : 0;
            // After every scan the stored rows must equal the counted scans so far, so a refused
            // scan that still wrote a row fails at once.
            QCOMPARE(f.counts(), written);
        }
        // each count is one row with user, time and the place, and one audit entry
        QCOMPARE(f.auditEntries(), audit + written);
        // Verdicts are stored as L, O and B; a written-off find has no expected place, shown as -.
        // 002/000001 is in scope at 020000/001 but found here, so it counts as elsewhere.
        QCOMPARE(sortedColumn(f.main(),
                              u"SELECT NATUR || CHAPA || ' ' || VEREDITO || ' ' || CODLO || DESDO || ' ' "
                              "|| COALESCE(ESP_CODLO, '-') || ' ' || USUARIO FROM PATR_INV_CONTAGEM"_s),
                 (QStringList{u"001000001 L 010000001 010000 patr01"_s, u"001000003 O 010000001 010000 patr01"_s,
                              u"002000001 O 010000001 020000 patr01"_s, u"003000001 B 010000001 - patr01"_s}));

        // another place (another workstation's counter): the first count is named
        Counter there(f.main(), *f.log, n, {u"020000"_s, u"001"_s}, u"patr02"_s);
        // Already counted applies across places: the result names the place and user of the first
        // count.
        const ScanResult again = there.scan(u"001000001"_s);
        QVERIFY(again.verdict == Verdict::AlreadyCounted);
        QCOMPARE(again.countedAt, (Place{u"010000"_s, u"001"_s}));
        QCOMPARE(again.countedBy, u"patr01"_s);
        // This count and the unlabelled find below make the +2 of the later checks.
        QVERIFY(there.scan(u"002000002"_s).verdict == Verdict::InPlace);

        // an unlabelled find, then a remark
        QVERIFY_THROWS_EXCEPTION(Refused, here.unlabelled(u"  "_s));
        const ScanResult found = here.unlabelled(u"Cadeira azul sem plaqueta"_s, {}, QByteArray("\xff\xd8jpeg", 6));
        QVERIFY(found.counted());
        // found.id identifies the stored row, read back below by the same ID.
        here.setRemark(found.id, u"pé quebrado"_s);
        QCOMPARE(
            f.main().scalar(u"SELECT OBS FROM PATR_INV_CONTAGEM WHERE ID = :ID"_s, {{u"ID"_s, found.id}}).toString(),
            u"pé quebrado"_s);
        QCOMPARE(f.counts(), written + 2);

        // once closed, nothing more is counted, even through a counter opened before
        close(f.main(), *f.log, n, u"patr01"_s);
        // The counter was built while the campaign was open; the refusal shows the open state is
        // checked on each scan, not only when a counter is built.
        QVERIFY_THROWS_EXCEPTION(Refused, there.scan(u"001000002"_s));
        QCOMPARE(f.counts(), written + 2);
    }

    void closeWaitsForCountsBeingWritten()
    {
        const int n = f.reset();
        // another workstation's count has passed the open-campaign check and
        // is not committed yet when the clerk closes the campaign
        db::Connection other(u"OutraEstacao"_s);
        other.params() = f.main().params();
        other.open();
        other.startTransaction();
        other.execute(u"INSERT INTO PATR_INV_CONTAGEM (INVENTARIO, CODLO, DESDO, NATUR, CHAPA, VEREDITO, LIDO_EM, "
                      "USUARIO) VALUES (:I, '010000', '001', '001', '000001', 'L', CURRENT_TIMESTAMP, 'patr02')"_s,
                      {{u"I"_s, n}});
        try {
            close(f.main(), *f.log, n, u"patr01"_s, 1);
            QFAIL("closed while a count was being written");
        } catch (const Refused &e) {
            QVERIFY2(e.text().startsWith(u"Há contagens sendo gravadas por outra estação neste momento"_s),
                     qPrintable(e.text()));
        }
        // The refused close left the campaign open, so the pending count can still land.
        QVERIFY(load(f.main(), n).open);
        // the count lands while the campaign is open; then the close goes through
        other.commit();
        // Visible on the main connection only after the other transaction commits.
        QCOMPARE(f.counts(), 1);
        close(f.main(), *f.log, n, u"patr01"_s, 1);
        QVERIFY(!load(f.main(), n).open);
        // and a count begun after it is refused by the database itself
        other.startTransaction();
        // Rejected by the database itself, as DbError rather than Refused, since this insert
        // bypasses Counter.
        QVERIFY_THROWS_EXCEPTION(
            db::DbError,
            other.execute(u"INSERT INTO PATR_INV_CONTAGEM (INVENTARIO, CODLO, DESDO, NATUR, CHAPA, VEREDITO, LIDO_EM) "
                          "VALUES (:I, '010000', '001', '001', '000002', 'L', CURRENT_TIMESTAMP)"_s,
                          {{u"I"_s, n}}));
        // Ends the failed transaction; the single committed count stays.
        other.rollback();
        QCOMPARE(f.counts(), 1);
    }

    void collectorImport()
    {
        const int n = f.reset();
        Counter first(f.main(), *f.log, n, {u"010000"_s, u"001"_s}, u"patr01"_s);
        QVERIFY(first.scan(u"001000002"_s, QDateTime({2026, 3, 10}, {8, 0})).counted());
        Counter c(f.main(), *f.log, n, {u"020000"_s, u"001"_s}, u"patr02"_s);
        const QByteArray file = "002000001;10/03/2026 09:15:00\r\n"
                                "001000003;2026-03-10 09:16\r\n"
                                "\r\n"
                                "002000002\r\n"
                                "002000002;31/02/2026 09:17:00\r\n"
                                "00200000X;10/03/2026 09:18:00\r\n"
                                "009000001;10/03/2026 09:19:00\r\n"
                                "002000001;10/03/2026 09:20:00\r\n"
                                "001000002;10/03/2026 09:21:00\r\n"
                                "002000002;10/03/2026 09:22:00;x\r\n"
                                "002/2;10/03/2026 09:23:00";
        // Good lines carry line number, key and time; bad lines their number and reason.
        const ImportPlan plan = c.planImport(file);
        QStringList good;
        for (const auto &l : plan.good)
            good << u"%1 %2 %3"_s.arg(l.line).arg(l.key.text(), l.when.toString(u"dd/MM/yyyy HH:mm:ss"_s));
        QCOMPARE(good,
                 (QStringList{u"1 002/000001 10/03/2026 09:15:00"_s, u"2 001/000003 10/03/2026 09:16:00"_s,
                              u"11 002/000002 10/03/2026 09:23:00"_s}));
        QStringList bad;
        for (const BadLine &b : plan.bad)
            bad << u"%1: %2"_s.arg(b.line).arg(b.reason);
        QCOMPARE(bad,
                 (QStringList{u"4: Linha fora do formato chave;data-hora"_s,
                              u"5: Data-hora inválida: 31/02/2026 09:17:00"_s, u"6: Código inválido"_s,
                              u"7: Chapa não cadastrada"_s, u"8: Chapa repetida no arquivo (linha 1)"_s,
                              u"9: Já contado neste inventário em 010000/001, 10/03/2026 08:00:00"_s,
                              u"10: Linha fora do formato chave;data-hora"_s}));
        QCOMPARE(f.counts(), 1); // checking writes nothing

        const int audit = f.auditEntries();
        // Returns the number written: the three good lines.
        QCOMPARE(c.importPlan(plan), 3);
        QCOMPARE(f.counts(), 4);
        // ORIGEM C marks collector rows; the minutes show each row keeps the file's time, not the
        // moment of import.
        QCOMPARE(sortedColumn(f.main(),
                              u"SELECT NATUR || CHAPA || ' ' || VEREDITO || ORIGEM || ' ' || "
                              "EXTRACT(MINUTE FROM LIDO_EM) FROM PATR_INV_CONTAGEM WHERE ORIGEM = 'C'"_s),
                 (QStringList{u"001000003 OC 16"_s, u"002000001 LC 15"_s, u"002000002 LC 23"_s}));
        // the import's counts in one audit entry: campaign, place, origin and user, then each count
        QCOMPARE(f.auditEntries(), audit + 1);
        // The earlier scan's entry and the import's single entry, whose second line is a SELECT
        // over a VALUES list carrying campaign, place, origin and user only once.
        const QStringList entries = f.countEntries();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[1].section(u"\r\n"_s, 1, 1),
                 u"SELECT %1, '020000', '001', 'C', 'patr02', V.* FROM (VALUES"_s.arg(n));
        // The scan's row has every column; the import's rows hold only key, verdict, expected
        // place and time. Logged times put the month before the day.
        QCOMPARE(InventoryFixture::countRows(entries),
                 (QStringList{u"(%1, '010000', '001', '001', '000002', 'L', '010000', '001', NULL, NULL, 'D', "
                              "'03/10/2026 08:00:00', 'patr01')"_s.arg(n),
                              u"('001', '000003', 'O', '010000', '002', '03/10/2026 09:16:00')"_s,
                              u"('002', '000001', 'L', '020000', '001', '03/10/2026 09:15:00')"_s,
                              u"('002', '000002', 'L', '020000', '001', '03/10/2026 09:23:00')"_s}));
        // the same plan again: its assets were counted meanwhile; nothing is doubled
        try {
            // Each planned plate is now counted, so the whole plan is refused, naming the first
            // such line, and nothing is written or logged.
            c.importPlan(plan);
            QFAIL("imported twice");
        } catch (const Refused &e) {
            QVERIFY2(e.text().startsWith(u"A chapa 001/000003 (linha 2) foi contada por outra estação"_s),
                     qPrintable(e.text()));
        }
        QCOMPARE(f.counts(), 4);
        QCOMPARE(f.auditEntries(), audit + 1);

        // a closed campaign refuses a plan made while it was open
        const ImportPlan late = c.planImport("002000001;10/03/2026 09:15:00\n");
        QVERIFY(late.good.isEmpty());
        // Deleting the collector rows frees 002/000001, so the next plan has its line again.
        f.main().execute(u"DELETE FROM PATR_INV_CONTAGEM WHERE ORIGEM = 'C'"_s);
        const ImportPlan open = c.planImport("002000001;10/03/2026 09:15:00\n");
        QCOMPARE(open.good.size(), 1);
        close(f.main(), *f.log, n, u"patr01"_s);
        // importPlan checks the campaign again and refuses, although the plan was made while it
        // was open.
        QVERIFY_THROWS_EXCEPTION(Refused, c.importPlan(open));
        QCOMPARE(f.counts(), 1);
    }

    void collectorImportInBlocks()
    {
        // more lines than a checking block, a writing block and an audit entry hold
        f.reset();
        const int many = 600;
        // Zero-padded to six digits: i = 1 gives 000101, i = 600 gives 000700.
        const auto plate = [](int i) { return u"%1"_s.arg(100 + i, 6, 10, QChar(u'0')); };
        // Every third asset goes to 010000/002, the rest to 020000/001; every fiftieth gets the
        // seventh argument, and those twelve are the ones counted as written off below.
        for (int i = 1; i <= many; ++i)
            f.asset(u"001"_s, plate(i), i % 3 == 0 ? u"010000"_s : u"020000"_s, i % 3 == 0 ? u"002"_s : u"001"_s,
                    1.0 + i, u"331101"_s, i % 50 == 0 ? QVariant(1) : QVariant());
        // Opened after the assets exist, so all 600 are in its expectation.
        const int n = openCampaign(f.main(), *f.log, InventoryFixture::campaign(), u"patr01"_s);
        Counter first(f.main(), *f.log, n, {u"010000"_s, u"001"_s}, u"patr01"_s);
        QVERIFY(first.scan(u"001"_s + plate(7)).counted());
        Counter c(f.main(), *f.log, n, {u"020000"_s, u"001"_s}, u"patr02"_s);
        QByteArray file;
        // Times run from 10:00:01 to 10:10:00, minute i/60 and second i%60, so each line's time is
        // distinct and traceable below.
        for (int i = 1; i <= many; ++i)
            file += (u"001"_s + plate(i)
                     + u";10/03/2026 10:%1:%2\n"_s.arg(i / 60, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0')))
                        .toLatin1();
        file += "001" + plate(10).toLatin1() + ";10/03/2026 11:00:00\n"; // repeated
        file += "001999999;10/03/2026 11:00:00\n";                       // unknown
        file += "004000001;10/03/2026 11:00:00\n";                       // outside the scope
        const ImportPlan plan = c.planImport(file);
        QCOMPARE(plan.good.size(), many - 1);
        QStringList bad;
        // Only the first 24 characters of each reason are compared, since the already-counted
        // reason goes on with place and time.
        for (const BadLine &b : plan.bad)
            bad << u"%1: %2"_s.arg(b.line).arg(b.reason.left(24));
        QCOMPARE(bad,
                 (QStringList{u"7: Já contado neste inventá"_s, u"601: Chapa repetida no arquiv"_s,
                              u"602: Chapa não cadastrada"_s, u"603: Bem fora do escopo deste"_s}));
        // every verdict is the one a scan gives
        QList<int> verdicts(4);
        for (const ImportPlan::Line &l : plan.good) {
            // check gives a scan's verdict without writing, so it must match the plan's verdict
            // and expected place line by line.
            const ScanResult s = c.check(l.key.typed());
            QVERIFY2(s.verdict == l.verdict && s.expected == l.expected, qPrintable(l.key.text()));
            ++verdicts[int(l.verdict)];
        }
        // From the placement: 400 assets at 020000/001, less the 8 written off among them and
        // plate 7, leave 391 in place; 200 at 010000/002, less 4 written off (150, 300, 450, 600),
        // leave 196 elsewhere; 12 written off; no unlabelled finds.
        QCOMPARE(verdicts, (QList<int>{391, 196, 12, 0})); // in place, elsewhere, written off, unlabelled

        // Log entries after this id are the import's own.
        const double before = f.lastLogId();
        // All 599 good lines are written by one call, across several blocks.
        QCOMPARE(c.importPlan(plan), many - 1);
        QStringList written;
        QStringList expected;
        for (const ImportPlan::Line &l : plan.good) {
            const QString time = l.when.toString(u"HH:mm:ss"_s);
            written << l.key.typed() + u' ' + time;
            // The log tuple each line should produce: L, O or B for the verdict, NULL, NULL when
            // there is no expected place, and the file's time.
            expected << u"('%1', '%2', '%3', %4, '03/10/2026 %5')"_s.arg(
                l.key.natur, l.key.chapa,
                l.verdict == Verdict::InPlace ? u"L"_s : (l.verdict == Verdict::Elsewhere ? u"O"_s : u"B"_s),
                l.expected.codlo.isEmpty() ? u"NULL, NULL"_s : u"'%1', '%2'"_s.arg(l.expected.codlo, l.expected.desdo),
                time);
        }
        written.sort();
        // Characters 12 to 19 of the timestamp's text are the time of day, compared with the
        // file's times.
        QCOMPARE(sortedColumn(f.main(),
                              u"SELECT NATUR || CHAPA || ' ' || SUBSTRING(CAST(LIDO_EM AS VARCHAR(24)) FROM 12 FOR 8) "
                              "FROM PATR_INV_CONTAGEM WHERE ORIGEM = 'C' AND USUARIO = 'patr02' AND CODLO = '020000' "
                              "AND DESDO = '001'"_s),
                 written);
        // the audit trail holds every count once, in entries no longer than the engine's longest text
        const QStringList entries = f.countEntries(before);
        // More than one entry shows the import was split.
        QVERIFY(entries.size() > 1);
        for (const QString &e : entries) {
            QVERIFY(e.size() <= 32765);
            // Every entry repeats the header line, so each one stands alone.
            QCOMPARE(e.section(u"\r\n"_s, 1, 1),
                     u"SELECT %1, '020000', '001', 'C', 'patr02', V.* FROM (VALUES"_s.arg(n));
        }
        // Sorted on both sides so the rows are compared whatever order the blocks wrote them in.
        QStringList logged = InventoryFixture::countRows(entries);
        logged.sort();
        expected.sort();
        QCOMPARE(logged, expected);
    }

    void reconciliationAndProcessing()
    {
        const int n = f.reset();
        Counter here(f.main(), *f.log, n, {u"010000"_s, u"001"_s}, u"patr01"_s);
        // At 010000/001: 001/000001 in place, 001/000003 and 002/000001 elsewhere, 003/000001
        // written off; then one unlabelled find.
        for (const QString &k : {u"001000001"_s, u"001000003"_s, u"002000001"_s, u"003000001"_s})
            QVERIFY(here.scan(k).counted());
        here.unlabelled(u"Mesa sem plaqueta"_s);

        Reconciliation r = reconcile(f.main(), n);
        // Only places with an expectation or a find get a tally: 010000/001, 010000/002 and
        // 020000/001.
        QCOMPARE(r.places.size(), 3);
        const Tally *t = tallyOf(r, u"010000"_s, u"001"_s);
        QVERIFY(t);
        QCOMPARE(t->name, u"Gabinete do Prefeito / Gabinete"_s);
        // For 010000/001: 2 expected (001/000001 and 001/000002), 1 in place, none of its own
        // found elsewhere, 1 missing, 2 misplaced here, 1 written off found, 1 unlabelled.
        QCOMPARE((QList<int>{t->expected, t->inPlace, t->foundElsewhere, t->missing, t->misplacedHere,
                             t->writtenOffFound, t->unlabelled}),
                 (QList<int>{2, 1, 0, 1, 2, 1, 1}));
        // Expected 100.10 + 200.20; found counts only the in-place 100.10, since assets misplaced
        // here are valued at the places that expected them.
        QCOMPARE(t->expectedValue, dec(u"300.30"_s));
        QCOMPARE(t->foundValue, dec(u"100.10"_s));
        t = tallyOf(r, u"010000"_s, u"002"_s);
        QCOMPARE((QList<int>{t->expected, t->inPlace, t->foundElsewhere, t->missing}), (QList<int>{1, 0, 1, 0}));
        t = tallyOf(r, u"020000"_s, u"001"_s);
        QCOMPARE((QList<int>{t->expected, t->inPlace, t->foundElsewhere, t->missing}), (QList<int>{2, 0, 1, 1}));
        QCOMPARE((QList<int>{r.total.expected, r.total.inPlace, r.total.foundElsewhere, r.total.missing,
                             r.total.misplacedHere, r.total.writtenOffFound, r.total.unlabelled}),
                 (QList<int>{5, 1, 2, 2, 2, 1, 1}));
        // 651.15 = 300.30 + 300.30 (001/000003) + 50.55; found 450.45 = 100.10 in place + 300.30
        // and 50.05 found elsewhere.
        QCOMPARE(r.total.expectedValue, dec(u"651.15"_s));
        QCOMPARE(r.total.foundValue, dec(u"450.45"_s));
        // 331101 expects 001/000001, 001/000002 and 002/000002 (100.10 + 200.20 + 0.50 = 300.80)
        // and found only the first; 331102 expects and found 001/000003 and 002/000001.
        QCOMPARE(accountsOf(r), (QStringList{u"331101 3/1 300.80/100.10"_s, u"331102 2/2 350.35/350.35"_s}));
        QCOMPARE(keysOf(r.missing), (QStringList{u"001/000002"_s, u"002/000002"_s}));
        QCOMPARE(keysOf(r.misplaced), (QStringList{u"001/000003"_s, u"002/000001"_s}));
        QCOMPARE(r.misplaced[0].expected, (Place{u"010000"_s, u"002"_s}));
        QCOMPARE(keysOf(r.writtenOff), (QStringList{u"003/000001"_s}));
        QCOMPARE(r.unlabelled.size(), 1);
        QCOMPARE(r.unlabelled[0].discr, u"Mesa sem plaqueta"_s);
        // one place's lists: what was expected there or found there
        const Reconciliation one = reconcile(f.main(), n, Place{u"020000"_s, u"001"_s});
        QCOMPARE(keysOf(one.missing), (QStringList{u"002/000002"_s}));
        QCOMPARE(keysOf(one.misplaced), (QStringList{u"002/000001"_s}));
        QVERIFY(one.writtenOff.isEmpty());

        // processing: exactly the misplaced assets, as ordinary transfers
        QCOMPARE(keysOf(pendingTransfers(f.main(), n)), (QStringList{u"001/000003"_s, u"002/000001"_s}));
        const int audit = f.auditEntries();
        // The date passed here is the one processed transfers get, as the later test queries by
        // it.
        const ProcessResult p = process(f.main(), *f.log, n, {2026, 3, 20}, u"patr01"_s);
        QCOMPARE(p.transfers, 2);
        QVERIFY(p.skipped.isEmpty());
        QCOMPARE(sortedColumn(f.main(),
                              u"SELECT NATUR || BEM || ' ' || TIPO || ' ' || CODLO || DESDO || ' ' || "
                              "DOCUMENTO FROM MOVBEM"_s),
                 (QStringList{u"001000003 T 010000001 INVENTÁRIO nº 1"_s, u"002000001 T 010000001 INVENTÁRIO nº 1"_s}));
        // The register now puts both moved assets at 010000/001; the others keep their places.
        QCOMPARE(sortedColumn(f.main(),
                              u"SELECT NATUR || CHAPA || ' ' || CODLO_ATUAL || DESDO_ATUAL FROM CADPAT "
                              "WHERE NATUR IN ('001', '002')"_s),
                 (QStringList{u"001000001 010000001"_s, u"001000002 010000001"_s, u"001000003 010000001"_s,
                              u"002000001 010000001"_s, u"002000002 020000001"_s}));
        QCOMPARE(f.auditEntries(), audit + 4);
        // Both moved counts now refer to a movement, and the second run below moves nothing.
        QCOMPARE(f.count(f.main(), u"SELECT COUNT(*) FROM PATR_INV_CONTAGEM WHERE MOVIMENTO IS NOT NULL"_s), 2);
        // a second run moves nothing twice; the reconciliation still tells what was found
        QCOMPARE(process(f.main(), *f.log, n, {2026, 3, 21}, u"patr01"_s).transfers, 0);
        QCOMPARE(f.count(f.main(), u"SELECT COUNT(*) FROM MOVBEM"_s), 2);
        r = reconcile(f.main(), n);
        QCOMPARE(r.total.foundElsewhere, 2);
        // The misplaced entry keeps its movement number after processing.
        QVERIFY(r.misplaced[0].movement > 0);
    }

    void reconciliationOfSparsePlaces()
    {
        const int n = f.reset();
        // account 331101 expected in two places, found in a third; a place with only an unlabelled find;
        // an expected asset deleted from the register since the opening
        Counter here(f.main(), *f.log, n, {u"010000"_s, u"001"_s}, u"patr01"_s);
        // 002/000002 is expected at 020000/001 and found here.
        QVERIFY(here.scan(u"002000002"_s).counted());
        Counter bare(f.main(), *f.log, n, {u"010000"_s, u"003"_s}, u"patr01"_s);
        // 010000/003 expects nothing; this find alone gives it a tally.
        QVERIFY(bare.unlabelled(u"Armário sem plaqueta"_s).counted());
        // Deleted after the opening, it still counts as expected and missing in the tallies.
        f.main().execute(u"DELETE FROM CADPAT WHERE NATUR = '001' AND CHAPA = '000001'"_s);

        const Reconciliation r = reconcile(f.main(), n);
        const struct
        {
            QString codlo, desdo, name;
            QList<int> counts; // expected, in place, elsewhere, missing, misplaced here, written off, unlabelled
            QString expectedValue, foundValue;
        } places[] = {
            {u"010000"_s, u"001"_s, u"Gabinete do Prefeito / Gabinete"_s, {2, 0, 0, 2, 1, 0, 0}, u"300.30"_s, u"0"_s},
            {u"010000"_s,
             u"002"_s,
             u"Gabinete do Prefeito / Assessoria Jurídica"_s,
             {1, 0, 0, 1, 0, 0, 0},
             u"300.30"_s,
             u"0"_s},
            {u"010000"_s,
             u"003"_s,
             u"Gabinete do Prefeito / Comunicação Social"_s,
             {0, 0, 0, 0, 0, 0, 1},
             u"0"_s,
             u"0"_s},
            {u"020000"_s,
             u"001"_s,
             u"Secretaria Municipal de Administração / Departamento de Recursos Humanos"_s,
             {2, 0, 1, 1, 0, 0, 0},
             u"50.55"_s,
             u"0.50"_s},
        };
        // r.places must come in exactly this order, by unit then sub-unit.
        QCOMPARE(r.places.size(), qsizetype(std::size(places)));
        for (qsizetype i = 0; i < r.places.size(); ++i) {
            const Tally &t = r.places[i];
            const auto &want = places[i];
            QCOMPARE(t.place, (Place{want.codlo, want.desdo}));
            QCOMPARE(t.name, want.name);
            QCOMPARE((QList<int>{t.expected, t.inPlace, t.foundElsewhere, t.missing, t.misplacedHere, t.writtenOffFound,
                                 t.unlabelled}),
                     want.counts);
            // 010000/001 keeps 300.30, so the deleted asset's 100.10 still counts in its expected
            // value.
            QCOMPARE(t.expectedValue, dec(want.expectedValue));
            QCOMPARE(t.foundValue, dec(want.foundValue));
        }
        // Missing 4: both assets of 010000/001, 001/000003 and 002/000001; 002/000002 is found
        // elsewhere.
        QCOMPARE((QList<int>{r.total.expected, r.total.foundElsewhere, r.total.missing, r.total.unlabelled}),
                 (QList<int>{5, 1, 4, 1}));
        QCOMPARE(r.total.expectedValue, dec(u"651.15"_s));
        QCOMPARE(r.total.foundValue, dec(u"0.50"_s));
        // 331101 found only 002/000002 (0.50); 331102 found nothing, printed 0.00.
        QCOMPARE(accountsOf(r), (QStringList{u"331101 3/1 300.80/0.50"_s, u"331102 2/0 350.35/0.00"_s}));
        // the deleted asset is missing in the tallies but not listed (nothing to describe it)
        QCOMPARE(keysOf(r.missing), (QStringList{u"001/000002"_s, u"001/000003"_s, u"002/000001"_s}));
        // A listed missing asset carries discr, account and value from the register.
        QCOMPARE(r.missing[0].discr, u"BEM 001/000002"_s);
        QCOMPARE(r.missing[0].balco, u"331101"_s);
        QCOMPARE(r.missing[0].value, dec(u"200.20"_s));
        QCOMPARE(r.missing[1].expected, (Place{u"010000"_s, u"002"_s}));
        QCOMPARE(keysOf(r.misplaced), (QStringList{u"002/000002"_s}));
        QCOMPARE(r.unlabelled.size(), 1);
        QCOMPARE(r.unlabelled[0].found, (Place{u"010000"_s, u"003"_s}));

        // the tallies alone are the same; an empty place lists all places; one place lists its own
        const Reconciliation summary = reconcile(f.main(), n, {}, false);
        QCOMPARE(summary.places, r.places);
        QCOMPARE(summary.total, r.total);
        QCOMPARE(accountsOf(summary), accountsOf(r));
        QVERIFY(summary.missing.isEmpty() && summary.misplaced.isEmpty());
        QCOMPARE(keysOf(reconcile(f.main(), n, Place{}).missing), keysOf(r.missing));
        const Reconciliation one = reconcile(f.main(), n, Place{u"020000"_s, u"001"_s});
        QCOMPARE(keysOf(one.missing), (QStringList{u"002/000001"_s}));
        QCOMPARE(keysOf(one.misplaced), (QStringList{u"002/000002"_s}));
        // A place filter narrows only the lists; the tallies still cover every place.
        QCOMPARE(one.places, r.places);
    }

    void processingPassesOverWhatItCannotMove()
    {
        const int n = f.reset();
        Counter here(f.main(), *f.log, n, {u"010000"_s, u"001"_s}, u"patr01"_s);
        QVERIFY(here.scan(u"001000003"_s).counted());
        QVERIFY(here.scan(u"002000001"_s).counted());
        // 001/000003 moved later by the movement form; 002/000001 written off
        f.main().execute(u"INSERT INTO MOVBEM (NUMERO, DATA, TIPO, NATUR, BEM, CODLO, DESDO) VALUES "
                         "(0, '2026-04-01', 'T', '001', '000003', '020000', '002')"_s);
        // Together with the transfer dated after the processing date, this write-off leaves
        // neither misplaced asset movable.
        f.main().execute(u"INSERT INTO MOVBEM (NUMERO, DATA, TIPO, NATUR, BEM, BAIXA) VALUES "
                         "(0, '2026-03-15', 'B', '002', '000001', 1)"_s);
        const ProcessResult p = process(f.main(), *f.log, n, {2026, 3, 20}, u"patr01"_s);
        // Nothing moves; each passed-over asset is listed with its reason.
        QCOMPARE(p.transfers, 0);
        QCOMPARE(p.skipped,
                 (QStringList{u"001/000003: há movimentação posterior em 01/04/2026"_s,
                              u"002/000001: bem baixado após a contagem"_s}));
        // No transfer was written at the processing date.
        QCOMPARE(f.count(f.main(), u"SELECT COUNT(*) FROM MOVBEM WHERE TIPO = 'T' AND DATA = '2026-03-20'"_s), 0);
    }

    void startUpCompletesAHalfMadeSchema()
    {
        // false: nothing to create on the schema the fixture started.
        QVERIFY(!Schema::upgradeInventoryTables(f.main()));
        // a start killed halfway: the count table and its trigger missing
        f.main().execute(u"DROP TRIGGER TR_PATR_INV_CONTAGEM_ID"_s);
        f.main().execute(u"DROP TABLE PATR_INV_CONTAGEM"_s);
        // true once it recreates the dropped table and trigger; the next call finds nothing to do.
        QVERIFY(Schema::upgradeInventoryTables(f.main()));
        QVERIFY(!Schema::upgradeInventoryTables(f.main()));
        const int n = f.reset();
        Counter here(f.main(), *f.log, n, {u"010000"_s, u"001"_s}, u"patr01"_s);
        // A count writes through the recreated table.
        QVERIFY(here.scan(u"001000001"_s).counted());
    }
};

QTEST_GUILESS_MAIN(TstInventory)
#include "tst_inventory.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The useful-life table, the monthly run with its undo, the roll-forward and
// its spreadsheets, over a real year database.
#include "DepreciationFixture.h"
#include "Evolucao.h"
#include "FichaCadastral.h"
#include "PageListText.h"
#include "UserLayout.h"
#include "RollForward.h"
#include "Schema.h"
#include "YearUpdate.h"
#include "db/DbError.h"
#include "report/Report.h"
#include "db/Query.h"
#include "report/Spreadsheet.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace depreciation;

class TestDepreciation : public QObject
{
    Q_OBJECT
    DepreciationFixture f;

    // Always two decimals with a dot, so amounts compare as text such as "265.00".
    QString text(const Decimal &d) { return d.toString(Decimal::Convention::Log, 2); }
    // Joins the nine figures in the order the roll-forward reports them: opening, additions,
    // write-offs, revaluation up, revaluation down, depreciation, accumulated, closing and net.
    QString figures(const Figures &x)
    {
        return QStringList{text(x.opening),       text(x.additions),       text(x.writeOffs),
                           text(x.revaluationUp), text(x.revaluationDown), text(x.depreciation),
                           text(x.accumulated),   text(x.closing),         text(x.net)}
            .join(u' ');
    }

private slots:
    void initTestCase() { QVERIFY(f.start()); }
    void init() { f.reset(); }

    void badTableRows();
    void monthlyRun();
    void runTwiceAndUndo();
    void refusedMonths_data();
    void refusedMonths();
    void rollForwardTies();
    void bookValue();
    void bookValueOnTheCard();
    void spreadsheets();
    void carriedToTheNextYear();
    void olderDatabaseGainsTheTables();
};

void TestDepreciation::badTableRows()
{
    const int entries = f.auditEntries();
    const QList<AccountLife> before = accounts(f.main());
    // Each case must throw Refused with exactly the given message; a save that succeeds fails the
    // test.
    const auto refused = [&](const AccountLife &row, const QString &message) {
        try {
            saveAccount(f.main(), *f.log, row, f.user);
            QFAIL("saved");
        } catch (const Refused &r) {
            QCOMPARE(r.text(), message);
        }
    };
    // A life of zero and a missing life are refused with the same message.
    refused({u"331101"_s, {}, 0, {}, false}, u"A vida útil deve ser um número inteiro de meses maior que zero."_s);
    refused({u"331101"_s, {}, {}, {}, false}, u"A vida útil deve ser um número inteiro de meses maior que zero."_s);
    refused({u"331101"_s, {}, 12, f.money("100.5"), false}, u"O valor residual deve estar entre 0 e 100%."_s);
    refused({u"999999"_s, {}, 12, {}, false}, u"Conta não cadastrada no plano de contas: 999999"_s);
    // The refused saves changed neither the table nor the audit log.
    QCOMPARE(accounts(f.main()), before);
    QCOMPARE(f.auditEntries(), entries);
    // the database refuses such a row whoever writes it
    QVERIFY_THROWS_EXCEPTION(db::DbError,
                             f.main().execute(u"UPDATE PATR_VIDAUTIL SET MESES = 0 WHERE BALCO = '331101'"_s));

    // a change is one row and one audit entry; a removal too
    saveAccount(f.main(), *f.log, {u"331101"_s, {}, 60, f.money("5"), false}, f.user);
    QCOMPARE(accounts(f.main()).first(), (AccountLife{u"331101"_s, u"Mobiliário em Geral"_s, 60, f.money("5"), false}));
    // Returns whether a row went away: true the first time, false once it is gone. Only the first
    // removal writes an audit entry, so with the save there are two.
    QVERIFY(removeAccount(f.main(), *f.log, u"331102"_s, f.user));
    QVERIFY(!removeAccount(f.main(), *f.log, u"331102"_s, f.user));
    QCOMPARE(f.auditEntries(), entries + 2);
    // The audit entry records the statement with its values, the residual written with two
    // decimals.
    QVERIFY(f.log->BDLog
                .scalar(u"SELECT 1 FROM LOG WHERE LOG CONTAINING 'PATR_VIDAUTIL (BALCO, MESES, RESIDUAL, "
                        "NAODEPRECIA) VALUES (''331101'', 60, 5.00, ''N'')'"_s)
                .isValid());
}

void TestDepreciation::monthlyRun()
{
    const RunResult jan = f.run(1);
    QCOMPARE(jan.outcome, RunResult::Outcome::Done);
    // Three assets: 000001, 000002 and 000005. 000004 was acquired in January, 000003 is exempt,
    // land is never depreciated and 002/000002 has no table row.
    QCOMPARE(jan.assets, 3);
    QCOMPARE(text(jan.total), u"265.00"_s);
    QCOMPARE(jan.skipped.size(), 1);
    QCOMPARE(jan.skipped.first().asset, u"002/000002"_s);
    QCOMPARE(jan.skipped.first().reason, u"conta 331199 sem vida útil na tabela"_s);
    // 1000.00 less 10 % residual is 900.00 over 12 months: 75.00 a month, leaving 925.00 net.
    QCOMPARE(f.row(u"001"_s, u"000001"_s, 1), u"75.00 75.00 925.00"_s);
    // acquired in November 2025: December is caught up into January's accumulation
    QCOMPARE(f.row(u"001"_s, u"000002"_s, 1), u"100.00 200.00 800.00"_s);
    // 1200.00 less 10 % is 1080.00 over 12 months: 90.00, leaving 1110.00 net.
    QCOMPARE(f.row(u"001"_s, u"000005"_s, 1), u"90.00 90.00 1110.00"_s);
    QCOMPARE(f.row(u"001"_s, u"000004"_s, 1), QString()); // acquired in January
    QCOMPARE(f.row(u"001"_s, u"000003"_s, 1), QString()); // its own exception
    QCOMPARE(f.row(u"002"_s, u"000001"_s, 1), QString()); // land

    QCOMPARE(f.run(2).outcome, RunResult::Outcome::Done);
    QCOMPARE(f.run(3).outcome, RunResult::Outcome::Done);
    QCOMPARE(f.row(u"001"_s, u"000002"_s, 2), u"100.00 300.00 700.00"_s);
    // revalued to 1600 in February: 7 months left from March
    QCOMPARE(f.row(u"001"_s, u"000002"_s, 3), u"228.57 228.57 1371.43"_s);
    // revalued to 600 in January: 540 over 11 months from February
    QCOMPARE(f.row(u"001"_s, u"000005"_s, 2), u"49.09 49.09 550.91"_s);
    // its own 4 months and 25 %: 375 a month; written off in March, its last month
    QCOMPARE(f.row(u"001"_s, u"000004"_s, 2), u"375.00 375.00 1625.00"_s);
    QCOMPARE(f.row(u"001"_s, u"000004"_s, 3), u"375.00 750.00 1250.00"_s);
    QCOMPARE(f.run(4).outcome, RunResult::Outcome::Done);
    // After the write-off in March, there is no April row.
    QCOMPARE(f.row(u"001"_s, u"000004"_s, 4), QString());

    const QList<RunInfo> done = runs(f.main());
    // One run record per month, with January first.
    QCOMPARE(done.size(), 4);
    QCOMPARE(done.first().user, f.user);
    QCOMPARE(done.first().assets, 3);
    QVERIFY(f.log->BDLog
                .scalar(u"SELECT 1 FROM LOG WHERE LOG CONTAINING 'Depreciação da competência 01/2026: 3 bens, "
                        "total 265,00'"_s)
                .isValid());
}

void TestDepreciation::runTwiceAndUndo()
{
    QCOMPARE(f.run(1).outcome, RunResult::Outcome::Done);
    QCOMPARE(f.run(2).outcome, RunResult::Outcome::Done);
    const int rows = f.rows();
    const int entries = f.auditEntries();
    // the same month again changes nothing
    QCOMPARE(f.run(2).outcome, RunResult::Outcome::AlreadyRun);
    QCOMPARE(f.run(1).outcome, RunResult::Outcome::AlreadyRun);
    QCOMPARE(f.rows(), rows);
    QCOMPARE(f.auditEntries(), entries);
    // months go in order
    QVERIFY_THROWS_EXCEPTION(Refused, f.run(4));
    QCOMPARE(f.rows(), rows);

    // only the latest run is undone
    try {
        undo(f.main(), *f.log, f.month(2026, 1), f.user);
        QFAIL("undone");
    } catch (const Refused &r) {
        QCOMPARE(r.text(), u"Só a última competência processada (02/2026) pode ser desfeita."_s);
    }
    const QString feb = f.row(u"001"_s, u"000005"_s, 2);
    // undo returns the number of rows removed: four in February, since 000004 is now included.
    QCOMPARE(undo(f.main(), *f.log, f.month(2026, 2), f.user), 4);
    QCOMPARE(f.row(u"001"_s, u"000005"_s, 2), QString());
    // After February is undone, January is the latest run again.
    QCOMPARE(latestRun(f.main()), std::optional<Month>(f.month(2026, 1)));
    QCOMPARE(f.auditEntries(), entries + 1);
    // run again, the same rows come back
    QCOMPARE(f.run(2).outcome, RunResult::Outcome::Done);
    // Running February again reproduces the row exactly.
    QCOMPARE(f.row(u"001"_s, u"000005"_s, 2), feb);
    QCOMPARE(f.rows(), rows);
    QCOMPARE(undo(f.main(), *f.log, f.month(2026, 2), f.user), 4);
    QCOMPARE(undo(f.main(), *f.log, f.month(2026, 1), f.user), 3);
    // With no run left, undoing January again is refused.
    QVERIFY_THROWS_EXCEPTION(Refused, undo(f.main(), *f.log, f.month(2026, 1), f.user));
    QCOMPARE(f.rows(), 0);
}

void TestDepreciation::refusedMonths_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("after today") << 2026 << 7 << false << u"A competência 07/2026 é posterior à data atual."_s;
    QTest::newRow("another fiscal year") << 2025 << 12 << false
                                         << u"A competência 12/2025 não pertence ao exercício 2026."_s;
    QTest::newRow("closed year") << 2026 << 1 << true
                                 << u"O exercício 2026 está encerrado: a depreciação não pode ser alterada."_s;
}

void TestDepreciation::refusedMonths()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(bool, closed);
    QFETCH(QString, refusal);
    if (closed) {
        // Running January before closing the year gives the undo below something to refuse.
        QCOMPARE(f.run(1).outcome, RunResult::Outcome::Done); // before the year closed
        YearClosure::setClosed(f.main(), *f.log, true, f.user, u"Prestação de contas"_s);
    }
    const int rows = f.rows();
    const int entries = f.auditEntries();
    try {
        depreciation::run(f.main(), *f.log, f.month(year, month), f.kYear, f.user, nullptr, f.today);
        QFAIL("run");
    } catch (const Refused &r) {
        QCOMPARE(r.text(), refusal);
    }
    // The undo is refused with the same closed-year message.
    if (closed) {
        try {
            undo(f.main(), *f.log, f.month(2026, 1), f.user);
            QFAIL("undone");
        } catch (const Refused &r) {
            QCOMPARE(r.text(), refusal);
        }
    }
    // No refusal changes rows or audit entries.
    QCOMPARE(f.rows(), rows);
    QCOMPARE(f.auditEntries(), entries);
}

void TestDepreciation::rollForwardTies()
{
    for (int m = 1; m <= 3; ++m)
        QCOMPARE(f.run(m).outcome, RunResult::Outcome::Done);
    const RollForward rf = rollForward(f.main(), f.month(2026, 1), f.month(2026, 3), f.kYear);
    // opening, additions, write-offs, up, down, depreciation, accumulated, closing, net: by hand
    QCOMPARE(rf.accounts.size(), 4);
    QCOMPARE(rf.accounts[0].balco, u"331101"_s);
    // Opening is 1000 + 300 + 1200 = 2500, and the 600 down is 000005's revaluation. Depreciation
    // is 75×3 + 90 + 49.09×2 = 413.18, accumulated is 225.00 + 98.18 = 323.18, and net is 1900 −
    // 323.18 = 1576.82.
    QCOMPARE(figures(rf.accounts[0].figures), u"2500.00 0.00 0.00 0.00 600.00 413.18 323.18 1900.00 1576.82"_s);
    QCOMPARE(rf.accounts[1].balco, u"331102"_s);
    // 000004 adds and writes off 2000, and the 600 up is 000002 going from 1000 to 1600.
    // Depreciation is 100 + 100 + 228.57 + 375×2 = 1178.57, and only 000002's 228.57 remains
    // accumulated.
    QCOMPARE(figures(rf.accounts[1].figures), u"1000.00 2000.00 2000.00 600.00 0.00 1178.57 228.57 1600.00 1371.43"_s);
    QCOMPARE(figures(rf.accounts[2].figures), u"800.00 0.00 0.00 0.00 0.00 0.00 0.00 800.00 800.00"_s);
    QCOMPARE(rf.accounts[3].balco, u"334202"_s);
    QCOMPARE(rf.accounts[3].titco, u"Terrenos"_s);
    // Totals add the four accounts: opening 2500 + 1000 + 800 + 50000 = 54300, and depreciation
    // 413.18 + 1178.57 = 1591.75.
    QCOMPARE(figures(rf.total), u"54300.00 2000.00 2000.00 600.00 600.00 1591.75 551.75 54300.00 53748.25"_s);
    QVERIFY(rf.ties());
    QVERIFY(rf.tieText().endsWith(u": CONFERE."_s));
    // All seven assets of the register are listed, written-off and undepreciated ones included.
    QCOMPARE(rf.assets.size(), 7);

    // a later period starts where this one ends
    const RollForward april = rollForward(f.main(), f.month(2026, 4), f.month(2026, 4), f.kYear);
    QCOMPARE(april.total.opening, rf.total.closing);
    QCOMPARE(april.total.depreciation, Decimal()); // April was not run
    QVERIFY(april.ties());

    QVERIFY_THROWS_EXCEPTION(Refused, rollForward(f.main(), f.month(2026, 3), f.month(2026, 1), f.kYear));
    // Refused when the end precedes the start, and when the range reaches into another year.
    QVERIFY_THROWS_EXCEPTION(Refused, rollForward(f.main(), f.month(2025, 12), f.month(2026, 1), f.kYear));
}

void TestDepreciation::bookValue()
{
    // Before any run, the asset is not marked as depreciated.
    QCOMPARE(depreciation::bookValue(f.main(), u"001"_s, u"000002"_s).depreciated, false);
    for (int m = 1; m <= 3; ++m)
        QCOMPARE(f.run(m).outcome, RunResult::Outcome::Done);
    const BookValue v = depreciation::bookValue(f.main(), u"001"_s, u"000002"_s);
    QVERIFY(v.depreciated);
    QCOMPARE(v.asOf, std::optional<Month>(f.month(2026, 3)));
    QCOMPARE(text(v.gross), u"1600.00"_s);
    QCOMPARE(text(v.accumulated), u"228.57"_s);
    QCOMPARE(text(v.net), u"1371.43"_s);
    // written off: off the books
    const BookValue gone = depreciation::bookValue(f.main(), u"001"_s, u"000004"_s);
    // A written-off asset has a net value of 0.
    QCOMPARE(text(gone.net), u"0.00"_s);
}

void TestDepreciation::bookValueOnTheCard()
{
    installCardLine();
    // Opens the card for the single asset 001/000002 and turns its rendered pages into lines; if
    // the open fails, a marker line is returned instead.
    const auto cardLines = [this](const LayoutMember &member) {
        FichaCadastral ficha(f.main());
        if (!ficha.open(u"001"_s, u"000002"_s, u"001"_s, u"000002"_s))
            return QStringList{u"no asset"_s};
        return pagelist::lines(ficha.report(UserLayout::builtIn(member))->pages());
    };
    // Card lines are tab-separated with the element name between tabs, so this keeps only the
    // book-value element.
    const auto bookLine = [](const QStringList &page) { return page.filter(u"\ttxtValorContabil\t"_s); };
    // before any run the card is as it always was
    QCOMPARE(bookLine(cardLines(LayoutMembers::patPrint())), QStringList());
    QCOMPARE(f.run(1).outcome, RunResult::Outcome::Done);
    const QStringList line = bookLine(cardLines(LayoutMembers::patPrint()));
    QCOMPARE(line.size(), 1);
    // January's net for 001/000002: 1000.00 less 200.00 accumulated.
    QVERIFY2(line.first().endsWith(u"\tValor Contábil Líquido (depreciação até 01/2026): 800,00"_s),
             qPrintable(line.first()));
    QCOMPARE(bookLine(cardLines(LayoutMembers::pa2Print())), QStringList()); // the small card has no room
    // Clears the card's book-value source so later tests render the card without it.
    FichaCadastral::setBookValueSource({});
}

void TestDepreciation::spreadsheets()
{
    for (int m = 1; m <= 3; ++m)
        QCOMPARE(f.run(m).outcome, RunResult::Outcome::Done);
    const RollForward rf = rollForward(f.main(), f.month(2026, 1), f.month(2026, 3), f.kYear);
    QTemporaryDir dir;
    QString error;
    const QString xlsx = dir.filePath(u"evolucao.xlsx"_s);
    QVERIFY2(report::writeXlsx(rollForwardSheet(rf, Evolucao::Level::Accounts), xlsx, &error), qPrintable(error));

    // the sheet's XML: a header of shared strings, number cells for the money, the frozen header
    QProcess unzip;
    // Needs the unzip tool on the PATH; -p writes the worksheet XML to standard output.
    unzip.start(u"unzip"_s, {u"-p"_s, xlsx, u"xl/worksheets/sheet1.xml"_s});
    QVERIFY(unzip.waitForFinished(30000));
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    // ySplit="1" freezes the first row, the header.
    QVERIFY2(sheet.contains(u"<pane ySplit=\"1\""_s), qPrintable(sheet.left(600)));
    // C2 is 331101's opening balance: a number with its money format, not text
    static const QRegularExpression c2(u"<c r=\"C2\"( s=\"\\d+\")?><v>2500</v></c>"_s);
    QVERIFY2(c2.match(sheet).hasMatch(), qPrintable(sheet));
    // Rows 2 to 5 hold the four accounts and row 6 the total; column K is net.
    static const QRegularExpression k6(u"<c r=\"K6\"( s=\"\\d+\")?><v>53748.25</v></c>"_s);
    QVERIFY2(k6.match(sheet).hasMatch(), qPrintable(sheet)); // the total row's net value
    QVERIFY(sheet.contains(u"<c r=\"A2\" t=\"s\">"_s));      // the account code stays text
    QVERIFY(sheet.contains(u"<col "_s));                     // widths

    const QString csv = dir.filePath(u"detalhe.csv"_s);
    QVERIFY2(report::writeCsv(depreciationSheet(f.main(), f.month(2026, 1), f.month(2026, 3)), csv, &error),
             qPrintable(error));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The CSV starts with the UTF-8 byte order mark, which is skipped before decoding, and its
    // rows end in CRLF.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
    QCOMPARE(lines.first(),
             u"Competência;Grupo;Chapa;Descrição do Bem;Conta;Base;Depreciação;Acumulada;Valor Líquido"_s);
    // One line per depreciation row, plus the header.
    QCOMPARE(lines.size(), 1 + f.rows());
    // Fields are separated by semicolons, money uses a decimal comma, and the competence is the
    // first day of its month.
    QVERIFY(lines.contains(u"01/03/2026;001;000002;BEM 001000002;331102;1600,00;228,57;228,57;1371,43"_s));
}

void TestDepreciation::carriedToTheNextYear()
{
    // the previous year's table: a row the current year lacks, one it has with other values, an exception
    f.env->createYear(2025, {true, 0});
    auto previous = f.env->connect(2025);
    previous->execute(
        u"INSERT INTO PATR_VIDAUTIL (BALCO, MESES, RESIDUAL, NAODEPRECIA) VALUES ('331103', 60, 5, 'N')"_s);
    previous->execute(
        u"INSERT INTO PATR_VIDAUTIL (BALCO, MESES, RESIDUAL, NAODEPRECIA) VALUES ('331101', 99, 0, 'N')"_s);
    previous->execute(
        u"INSERT INTO PATR_VIDAUTIL_BEM (NATUR, CHAPA, MESES, NAODEPRECIA) VALUES ('002', '000002', 36, 'N')"_s);
    // Copies the previous year's useful-life table and exceptions into the current year.
    const yearend::UpdateResult r = yearend::updateRegisters(f.main(), *previous, *f.log, f.user);
    QCOMPARE(r.outcome, yearend::UpdateResult::Outcome::Done);
    const QList<AccountLife> table = accounts(f.main());
    QCOMPARE(table.size(), 4);
    // 331101 keeps the current year's 12 months, not the previous year's 99.
    QCOMPARE(table[0].months, std::optional<int>(12)); // the current year's own row stays
    // 331103, missing from 2026, is brought over and sits third in code order.
    QCOMPARE(table[2], (AccountLife{u"331103"_s, u"Veículos Diversos"_s, 60, f.money("5"), false}));
    // The asset exception is carried over too, without a residual.
    QVERIFY(assetExceptions(f.main()).contains(AssetLife{u"002"_s, u"000002"_s, 36, {}, false}));
}

void TestDepreciation::olderDatabaseGainsTheTables()
{
    // a year database made before depreciation existed
    f.env->createYear(2024, {});
    auto older = f.env->connect(2024);
    const QStringList tables{u"PATR_VIDAUTIL"_s, u"PATR_VIDAUTIL_BEM"_s, u"PATR_DEPRECIACAO"_s,
                             u"PATR_DEPRECIACAO_EXEC"_s};
    for (const QString &t : tables)
        older->execute(u"DROP TABLE "_s + t);
    // The lock row goes as well, as in a database made before depreciation existed.
    older->execute(u"DELETE FROM PATR_TRAVA WHERE NOME = 'DEPRECIACAO'"_s);
    // Returns true when it created the tables, false when all of them already existed.
    QVERIFY(Schema::upgradeTables(*older, tables));
    QVERIFY(Schema::upgradeLockRows(*older));
    QVERIFY(!Schema::upgradeTables(*older, tables)); // a second start leaves them alone
    for (const QString &t : tables)
        QVERIFY2(older->scalar(u"SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T"_s, {{u"T"_s, t}}).isValid(),
                 qPrintable(t));
    // The competence index is created together with the tables.
    QVERIFY(older->scalar(u"SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_PATR_DEPRECIACAO_COMP'"_s).isValid());
    QVERIFY(older->scalar(u"SELECT 1 FROM PATR_TRAVA WHERE NOME = 'DEPRECIACAO'"_s).isValid());
    // the rules came along: a life of 0 is refused by the database
    QVERIFY_THROWS_EXCEPTION(db::DbError,
                             older->execute(u"INSERT INTO PATR_VIDAUTIL (BALCO, MESES) VALUES ('331101', 0)"_s));
}

QTEST_MAIN(TestDepreciation) // the card is laid out with fonts
#include "tst_depreciation.moc"

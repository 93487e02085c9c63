// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The general revaluation's core over a real year database and its log: the
// amount rule, the selection by each filter, the posted movements with their
// audit entries, and the runs that fail or are cancelled leaving nothing.
#include "BulkProgress.h"
#include "Revaluation.h"
#include "Relatorio.h"
#include "RevaluationFixture.h"
#include "report/Report.h"
#include "db/Query.h"
#include "db/SqlText.h"

#include <QTest>

using namespace revaluation;
using namespace Qt::StringLiterals;

// Registered so that Sign can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(revaluation::Sign)

namespace {

/// Asks to stop once @p after rows are done.
class StopAfter : public BulkProgress
{
public:
    explicit StopAfter(int after)
        : m_after(after)
    { }
    // Keeps the caption and the row count that post() announces, so a test can check them.
    void begin(const QString &caption, int count) override
    {
        text = caption;
        total = count;
    }
    // Stores the count as given. The tests read done as the number of rows finished, e.g. 4 after
    // four rows.
    void advance(int count) override { done = count; }
    // Becomes true once done reaches m_after. StopAfter(2) asks to stop after the second row,
    // while StopAfter(1000) never does on four rows.
    bool cancelRequested() override { return done >= m_after; }

    QString text;
    // Stays at -1 until begin() is called.
    int total = -1;
    int done = 0;

private:
    int m_after;
};

// Parses in the Log convention with a dot decimal, as in 1234.5678, and dereferences without a
// check, so each text passed here must parse.
Decimal dec(const QString &text)
{
    return *Decimal::parse(text, Decimal::Convention::Log);
}

// Builds NATUR/CHAPA keys such as 001/000001 in the selection's row order, for comparing whole
// lists.
QStringList keys(const Selection &s)
{
    QStringList k;
    for (const Row &r : s.rows)
        k << r.natur + u'/' + r.chapa;
    return k;
}

} // namespace

class TestRevaluation : public QObject
{
    Q_OBJECT
    RevaluationFixture m_f;

    db::Connection &main() { return m_f.main(); }
    int count(db::Connection &c, const QString &sql) { return m_f.count(c, sql); }
    int movements() { return m_f.movements(); }
    int auditEntries() { return m_f.auditEntries(); }
    // Runs the selection with no filters, so it lists the four assets in use.
    Selection processAll(const QString &percent = u"10"_s, Sign sign = Sign::Plus)
    {
        return select(main(), readPercentage(percent, sign), {});
    }

private slots:
    void initTestCase() { QVERIFY(m_f.start()); }
    void init() { m_f.reset(); }

    // The columns are the asset value, the typed percentage and sign, then the expected
    // revaluation, new value and two-place posted value. An empty revaluation marks a percentage
    // that must be refused.
    void amounts_data()
    {
        QTest::addColumn<QString>("vato3"); // empty: null
        QTest::addColumn<QString>("percent");
        QTest::addColumn<Sign>("sign");
        QTest::addColumn<QString>("revaluation"); // empty: refused
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("posted");
        // 1234.5678 × 10% = 123.45678, kept to four places as 123.4568. The new value is
        // 1358.0246, posted as 1358.02.
        QTest::newRow("example") << u"1234.5678"_s << u"10"_s << Sign::Plus << u"123.4568"_s << u"1358.0246"_s
                                 << u"1358.02"_s;
        // 0.5025 × 100% = 0.5025, giving 1.005. The two-place posted value rounds that tie up to
        // 1.01.
        QTest::newRow("posted half away")
            << u"0.5025"_s << u"100"_s << Sign::Plus << u"0.5025"_s << u"1.005"_s << u"1.01"_s;
        // 123.45045 is a tie at four places and rounds to even, 123.4504. That gives 1357.9549,
        // posted as 1357.95.
        QTest::newRow("four decimals ties to even")
            << u"1234.5045"_s << u"10"_s << Sign::Plus << u"123.4504"_s << u"1357.9549"_s << u"1357.95"_s;
        // Minus 100% leaves exactly zero, while minus 101% below is refused.
        QTest::newRow("minus 100 is zero") << u"100"_s << u"100"_s << Sign::Minus << u"100"_s << u"0"_s << u"0.00"_s;
        QTest::newRow("plus 999") << u"100"_s << u"999"_s << Sign::Plus << u"999"_s << u"1099"_s << u"1099.00"_s;
        // The comma is the decimal mark here: 200 × 2.5% = 5, and minus gives 195.
        QTest::newRow("decimal percentage") << u"200"_s << u"2,5"_s << Sign::Minus << u"5"_s << u"195"_s << u"195.00"_s;
        // A null value counts as zero in every column.
        QTest::newRow("null value") << QString() << u"10"_s << Sign::Plus << u"0"_s << u"0"_s << u"0.00"_s;
        QTest::newRow("minus above 100") << u"100"_s << u"101"_s << Sign::Minus << QString() << QString() << QString();
        QTest::newRow("zero") << u"100"_s << u"0"_s << Sign::Plus << QString() << QString() << QString();
        QTest::newRow("not a number") << u"100"_s << u"abc"_s << Sign::Plus << QString() << QString() << QString();
        QTest::newRow("blank") << u"100"_s << u"   "_s << Sign::Plus << QString() << QString() << QString();
        // A typed minus sign is refused; the sign comes only from the Sign argument.
        QTest::newRow("negative typed") << u"100"_s << u"-5"_s << Sign::Plus << QString() << QString() << QString();
    }
    // Refused rows expect readPercentage alone to throw, with the error box and the focus on
    // edPercentual. Accepted rows go through compute and the two-place SQL text.
    void amounts()
    {
        QFETCH(QString, vato3);
        QFETCH(QString, percent);
        QFETCH(Sign, sign);
        QFETCH(QString, revaluation);
        QFETCH(QString, after);
        QFETCH(QString, posted);
        if (revaluation.isEmpty()) {
            try {
                readPercentage(percent, sign);
                QFAIL("accepted");
            } catch (const Refused &r) {
                QCOMPARE(r.text(), u"Percentual Inválido !!!"_s);
                QCOMPARE(r.box(), Refused::Box::Error);
                QCOMPARE(r.focus(), u"edPercentual"_s);
            }
            return;
        }
        const std::optional<Decimal> value = vato3.isEmpty() ? std::nullopt : std::optional<Decimal>(dec(vato3));
        const Amount a = compute(value, readPercentage(percent, sign));
        QCOMPARE(a.revaluation, dec(revaluation));
        QCOMPARE(a.after, dec(after));
        QCOMPARE(db::SqlText::number(a.posted(), 2), posted);
    }

    /// Each filter on its own (and none), the written-off asset never in;
    /// typed text is a value, never SQL nor a pattern.
    void filters_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{u"001/000001"_s, u"001/000002"_s, u"002/000001"_s, u"002/000003"_s};
        QTest::newRow("none") << QString() << QString() << all;
        // A blank value is no filter at all.
        QTest::newRow("blank group") << u"group"_s << u"   "_s << all;
        QTest::newRow("group") << u"group"_s << u"001"_s << QStringList{u"001/000001"_s, u"001/000002"_s};
        // The group must match exactly; 1 is not padded to 001.
        QTest::newRow("group as typed") << u"group"_s << u"1"_s << QStringList{};
        // The quote is part of the value, so no group matches.
        QTest::newRow("group with SQL") << u"group"_s << u"001' OR '1'='1"_s << QStringList{};
        // The account filter matches by prefix: 3311 takes 331101 and 331102 but not 334201.
        QTest::newRow("account prefix") << u"account"_s << u"3311"_s << all.mid(0, 3);
        QTest::newRow("account whole") << u"account"_s << u"331101"_s << all.mid(0, 2);
        // % is matched as a character, not as a wildcard, and no account contains one.
        QTest::newRow("account wildcard is literal") << u"account"_s << u"%"_s << QStringList{};
        QTest::newRow("type") << u"type"_s << u"1"_s << all.mid(0, 2);
        // The type is trimmed before being read as an integer.
        QTest::newRow("type padded") << u"type"_s << u" 3 "_s << QStringList{u"002/000001"_s};
        QTest::newRow("situation") << u"situation"_s << u"2"_s << QStringList{u"001/000001"_s, u"002/000001"_s};
        // From 06/05/2021 keeps the asset acquired that day and the 2022 one.
        QTest::newRow("from") << u"from"_s << u"06/05/2021"_s << all.mid(2);
        // The chair acquired on 05/05/2021 at 14:30 is kept, so the upper bound covers the whole
        // day.
        QTest::newRow("to includes the whole day") << u"to"_s << u"05/05/2021"_s << all.mid(0, 2);
        // An empty date mask counts as no date.
        QTest::newRow("blank date mask") << u"to"_s << u"  /  /    "_s << all;
        // Case matters: the lowercase mesa de reunião is left out, and MESA BAIXADA is written
        // off.
        QTest::newRow("description case-sensitive") << u"description"_s << u"MESA"_s << QStringList{u"001/000001"_s};
        QTest::newRow("description apostrophe accent")
            << u"description"_s << u"D'ÁVILA"_s << QStringList{u"002/000001"_s};
        QTest::newRow("description percent literal") << u"description"_s << u"50%"_s << QStringList{u"002/000003"_s};
        QTest::newRow("description underscore literal") << u"description"_s << u"_"_s << QStringList{};
        QTest::newRow("description SQL") << u"description"_s << u"' OR 1=1 --"_s << QStringList{};
        // Text outside WIN1252 finds nothing instead of being refused.
        QTest::newRow("description outside WIN1252") << u"description"_s << u"mesa ☃"_s << QStringList{};
        QTest::newRow("description long") << u"description"_s << QString(400, u'x') << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        Filters f;
        // Points at the Filters member named by the row. The none row leaves every filter at its
        // default.
        QString *target = field == u"group" ? &f.group
            : field == u"account"           ? &f.account
            : field == u"type"              ? &f.type
            : field == u"situation"         ? &f.situation
            : field == u"from"              ? &f.acquiredFrom
            : field == u"to"                ? &f.acquiredTo
            : field == u"description"       ? &f.description
                                            : nullptr;
        if (target)
            *target = value;
        const Selection s = select(main(), readPercentage(u"10"_s, Sign::Plus), f);
        QCOMPARE(keys(s), expected);
        // Selecting never writes; CADPAT still has its five rows.
        QCOMPARE(count(main(), u"SELECT COUNT(*) FROM CADPAT"_s), 5); // nothing changed
    }

    void combinedFiltersAndTotals()
    {
        Filters f;
        f.group = u"002"_s;
        f.situation = u"3"_s;
        // Filters combine: group 002 with situation 3 leaves only 002/000003.
        QCOMPARE(keys(select(main(), readPercentage(u"10"_s, Sign::Plus), f)), QStringList{u"002/000003"_s});

        const Selection s = processAll();
        // Row 1 is the chair, because rows come in the NATUR/CHAPA order checked by filters().
        const Row &chair = s.rows[1];
        QCOMPARE(chair.discr, u"Cadeira giratória"_s);
        QCOMPARE(chair.tipDescr, u"Bem Móvel"_s);
        QCOMPARE(chair.sitDescr, u"Ótimo"_s);
        QCOMPARE(chair.titco, u"Mobiliário em Geral"_s);
        QCOMPARE(chair.datae, QDateTime({2021, 5, 5}, {14, 30}));
        // 0.5025 × 10% = 0.05025, a tie at four places, which rounds to even as 0.0502.
        QCOMPARE(chair.amount.revaluation, dec(u"0.0502"_s)); // 0.05025 to even
        // The totals sum the four-place amounts: 1234.5678 + 0.5025 + 0 + 1234.5045 = 2469.5748.
        QCOMPARE(s.totals.before, dec(u"2469.5748"_s));
        QCOMPARE(s.totals.revaluation, dec(u"246.9574"_s));
        QCOMPARE(s.totals.after, dec(u"2716.5322"_s));
        // totalText shows 2469.5748 as 2.469,575 and 1358.0 as 1.358,00, while moneyText rounds to
        // two places and keeps the sign.
        QCOMPARE(totalText(s.totals.before), u"2.469,575"_s);
        QCOMPARE(totalText(s.totals.after), u"2.716,532"_s);
        QCOMPARE(totalText(dec(u"1358.0"_s)), u"1.358,00"_s);
        QCOMPARE(moneyText(dec(u"-1358.0246"_s)), u"-1.358,02"_s);
    }

    // Each row sets one filter that select must refuse. Both date rows put the focus on edDataDe,
    // even when the upper bound is the bad one.
    void refusedFilters_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("type") << u"type"_s << u"abc"_s << u"'abc' não é um valor inteiro válido"_s << u"edTipo"_s;
        QTest::newRow("situation") << u"situation"_s << u"1 OR 1=1"_s << u"'1 OR 1=1' não é um valor inteiro válido"_s
                                   << u"edSituacao"_s;
        QTest::newRow("from") << u"from"_s << u"31/02/2021"_s << u"Período das Datas de Aquisição Inválidas !"_s
                              << u"edDataDe"_s;
        QTest::newRow("to half typed") << u"to"_s << u"12/  /    "_s << u"Período das Datas de Aquisição Inválidas !"_s
                                       << u"edDataDe"_s;
    }
    void refusedFilters()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // The conditional yields a reference to the chosen member, with acquiredTo for any other
        // field, and the value is assigned through it.
        Filters f;
        (field == u"type"            ? f.type
             : field == u"situation" ? f.situation
             : field == u"from"      ? f.acquiredFrom
                                     : f.acquiredTo) = value;
        try {
            select(main(), readPercentage(u"10"_s, Sign::Plus), f);
            QFAIL("selected");
        } catch (const Refused &r) {
            QCOMPARE(r.text(), message);
            QCOMPARE(r.focus(), focus);
        }
    }

    /// One movement per asset with its exact audit entry, in one unit; the
    /// asset's current value and revaluation date follow the movement.
    void postsMovementsWithTheirAuditEntries()
    {
        const Selection s = processAll();
        // 1000 is far above the four rows, so this progress never asks to stop but still records
        // the caption and the counts.
        StopAfter never(1000);
        const QDate date(2030, 3, 15);
        const PostResult r = post(main(), *m_f.log, s, date, u"PORT. D'ÁVILA"_s, u"patr01"_s, &never);
        QCOMPARE(r.outcome, PostResult::Outcome::Posted);
        QCOMPARE(r.posted, 4);
        QCOMPARE(never.text, u"Lançando Reavaliação..."_s);
        QCOMPARE(never.total, 4);
        QCOMPARE(never.done, 4);

        // Joins each movement to its asset. NUMERO order matches the selection order that keys(s)
        // gives below.
        db::Query m(main(),
                    u"SELECT M.NATUR, M.BEM, M.TIPO, M.VALOR, M.DOCUMENTO, M.DATA, P.VATO3, P.DTLAN FROM MOVBEM M "
                    "JOIN CADPAT P ON P.NATUR = M.NATUR AND P.CHAPA = M.BEM ORDER BY M.NUMERO"_s);
        m.execute();
        // The posted values are 1358.02; 0.5025 + 0.0502 = 0.5527, posted as 0.55; 0 for the null
        // value; and 1357.9549, posted as 1357.95. Each asset's VATO3 must equal its value here.
        const QStringList values{u"1358.02"_s, u"0.55"_s, u"0"_s, u"1357.95"_s};
        for (int i = 0; i < 4; ++i) {
            QVERIFY(m.next());
            QCOMPARE(m.value(u"NATUR"_s).toString() + u'/' + m.value(u"BEM"_s).toString(), keys(s)[i]);
            QCOMPARE(m.value(u"TIPO"_s).toString(), u"R"_s);
            QCOMPARE(m.decimal(u"VALOR"_s)->toString(Decimal::Convention::Log),
                     dec(values[i]).toString(Decimal::Convention::Log));
            QCOMPARE(m.decimal(u"VATO3"_s)->toString(Decimal::Convention::Log),
                     dec(values[i]).toString(Decimal::Convention::Log));
            QCOMPARE(m.value(u"DOCUMENTO"_s).toString(), u"PORT. D'ÁVILA"_s);
            QCOMPARE(m.value(u"DATA"_s).toDateTime(), QDateTime(date, {}));
            // DTLAN on the asset takes the movement date.
            QCOMPARE(m.value(u"DTLAN"_s).toDateTime(), QDateTime(date, {}));
        }
        QVERIFY(!m.next());

        db::Query log(m_f.log->BDLog, u"SELECT USUARIO, LOG FROM LOG WHERE ACAO = 'SQL' ORDER BY ID"_s);
        log.execute();
        QStringList texts;
        while (log.next()) {
            QCOMPARE(log.value(u"USUARIO"_s).toString(), u"patr01"_s);
            texts << log.value(u"LOG"_s).toString();
        }
        QCOMPARE(texts.size(), 4);
        // The logged SQL writes the date as MM/DD/YYYY, doubles the apostrophe in the document and
        // gives the value with two places.
        QCOMPARE(texts[0],
                 u"INSERT INTO MOVBEM (DATA,TIPO,NATUR,BEM,VALOR,DOCUMENTO) VALUES "
                 "('03/15/2030','R','001','000001',1358.02,'PORT. D''ÁVILA')"_s);
        // The null-valued asset is logged as 0.00, although its movement reads back as 0.
        QCOMPARE(texts[2],
                 u"INSERT INTO MOVBEM (DATA,TIPO,NATUR,BEM,VALOR,DOCUMENTO) VALUES "
                 "('03/15/2030','R','002','000001',0.00,'PORT. D''ÁVILA')"_s);

        // the next run starts from the values just posted
        const Selection next = processAll();
        // The next selection's previous value is the value just posted.
        QCOMPARE(next.rows[0].amount.before, dec(u"1358.02"_s));
    }

    void emptyDocumentIsAnEmptyText()
    {
        Filters f;
        f.group = u"001"_s;
        // Group 001 with minus 10% gives 1234.5678 − 123.4568 = 1111.1110, posted as 1111.11,
        // which ends the first logged insert.
        const Selection s = select(main(), readPercentage(u"10"_s, Sign::Minus), f);
        QCOMPARE(post(main(), *m_f.log, s, {2030, 1, 2}, QString(), u"patr01"_s).outcome, PostResult::Outcome::Posted);
        // A null document is stored as an empty text.
        QCOMPARE(count(main(), u"SELECT COUNT(*) FROM MOVBEM WHERE DOCUMENTO = ''"_s), 2);
        QVERIFY(m_f.log->BDLog.scalar(u"SELECT FIRST 1 LOG FROM LOG WHERE ACAO = 'SQL' ORDER BY ID"_s)
                    .toString()
                    .endsWith(u",1111.11,'')"_s));
    }

    void refusals()
    {
        const Selection s = processAll();
        // Returns the refusal text, or an empty string when the call goes through.
        const auto refused = [](const std::function<void()> &f) -> QString {
            try {
                f();
            } catch (const Refused &r) {
                return r.text();
            }
            return QString();
        };
        QCOMPARE(refused([&] { requireSamePercentage(s, u"10"_s, Sign::Plus); }), QString());
        // 10,0 equals 10, so the comparison is by value, not by text.
        QCOMPARE(refused([&] { requireSamePercentage(s, u"10,0"_s, Sign::Plus); }), QString());
        const QString changed = u"Percentual alterado após o processamento. Clique em Processar novamente."_s;
        QCOMPARE(refused([&] { requireSamePercentage(s, u"11"_s, Sign::Plus); }), changed);
        QCOMPARE(refused([&] { requireSamePercentage(s, u"10"_s, Sign::Minus); }), changed);
        // An empty percentage counts as changed rather than invalid.
        QCOMPARE(refused([&] { requireSamePercentage(s, u""_s, Sign::Plus); }), changed);

        Filters none;
        none.group = u"999"_s;
        const Selection empty = select(main(), s.percentage, none);
        QCOMPARE(refused([&] {
                     post(main(), *m_f.log, empty, {2030, 1, 2}, u"X"_s, u"patr01"_s);
                 }),
                 u"Nenhum bem relacionado para os lançamentos !"_s);
        QCOMPARE(refused([&] {
                     // The document has 21 characters, one over the 20 it accepts.
                     post(main(), *m_f.log, s, {2030, 1, 2}, QString(21, u'D'), u"patr01"_s);
                 }),
                 u"O < Documento > aceita no máximo 20 caracteres."_s);
        QCOMPARE(refused([] { readDate(u"31/02/2030"_s); }), u"'31/02/2030' não é uma data válida"_s);
        QCOMPARE(refused([] { readDate(u"  /  /    "_s); }), u"Informe da < Data > para os Lançamentos !"_s);
        QCOMPARE(readDate(u"15/03/2030"_s), QDate(2030, 3, 15));
        // None of the refused calls posted or logged anything.
        QCOMPARE(movements(), 0);
        QCOMPARE(auditEntries(), 0);
    }

    /// An asset gone since Processar fails its row after others were written:
    /// the run rolls back in both databases and names the asset.
    void failureOnAMiddleRowLeavesNothing()
    {
        const Selection s = processAll();
        // The third listed asset is removed, so its insert breaks the foreign key after two rows
        // were written.
        main().execute(u"DELETE FROM CADPAT WHERE NATUR = '002' AND CHAPA = '000001'"_s);
        const PostResult r = post(main(), *m_f.log, s, {2030, 3, 15}, u"DOC"_s, u"patr01"_s);
        QCOMPARE(r.outcome, PostResult::Outcome::Failed);
        QCOMPARE(r.asset, u"002/000001"_s);
        QVERIFY2(r.error.contains(u"FK_MOVBEM_CADPAT"_s), qPrintable(r.error));
        // posted is 0 because the two written rows were rolled back with the rest.
        QCOMPARE(r.posted, 0);
        QCOMPARE(movements(), 0);
        QCOMPARE(auditEntries(), 0);
        // The first asset's VATO3 keeps its value from before the run, so its update was undone
        // too.
        QCOMPARE(main().scalar(u"SELECT VATO3 FROM CADPAT WHERE NATUR = '001' AND CHAPA = '000001'"_s).toDouble(),
                 1234.5678);
    }

    /// The report of a list: the heading, the captions, a row, the totals
    /// line and the version line on the first page.
    void reportFirstPage()
    {
        const Selection s = processAll();
        Relatorio relatorio(main(), s);
        std::unique_ptr<report::Report> r = relatorio.report();
        const report::PageList pages = r->pages();
        // Four rows fit on a single page.
        QCOMPARE(int(pages.size()), 1);
        QCOMPARE(pages[0].size, QSizeF(210.1, 297.1));
        const QStringList texts = pages[0].texts();
        const QString today = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
        const QStringList heading{u"PREFEITURA MUNICIPAL DE SANTA AURORA"_s,
                                  u"45.781.632/0001-78"_s,
                                  today,
                                  u"REAVALIAÇÃO DO PATRIMÔNIO"_s,
                                  u"Página 1"_s,
                                  u"Grupo/Chapa"_s,
                                  u"Descrição do Patrimônio"_s,
                                  u"Aquisição"_s,
                                  u"Situação"_s,
                                  u"Valor Anterior"_s,
                                  u"Depreciação"_s,
                                  u"Valor Atual"_s};
        // Each heading text appears exactly once on the page.
        for (const QString &h : heading)
            QVERIFY2(pages[0].find(h).size() == 1, qPrintable(h));
        // the page header at the top of the page, the title under it, then the rows
        const auto top = [&pages](const QString &text) { return pages[0].find(text).at(0)->rect.top(); };
        QVERIFY(top(u"Grupo/Chapa"_s) < top(u"REAVALIAÇÃO DO PATRIMÔNIO"_s));
        QCOMPARE(pages[0].find(u"Valor Atual"_s).at(0)->rect.right(), 6.35 + 196.3);
        // The report shows three decimals: 1234.5678 as 1.234,568, 123.4568 as 123,457 and
        // 1358.0246 as 1.358,025.
        const QStringList firstRow{u"001"_s,       u"000001"_s,  u"MESA DE ESCRITÓRIO"_s, u"10/01/2020"_s, u"Bom"_s,
                                   u"1.234,568"_s, u"123,457"_s, u"1.358,025"_s};
        // The description is the row's third text, so the row starts two items before it.
        const qsizetype at = texts.indexOf(u"MESA DE ESCRITÓRIO"_s) - 2;
        QCOMPARE(texts.mid(at, firstRow.size()), firstRow);
        QVERIFY(top(u"MESA DE ESCRITÓRIO"_s) > top(u"REAVALIAÇÃO DO PATRIMÔNIO"_s));
        // The totals line and then the version line are the last texts on the page.
        const QStringList totals{u"TOTAIS:"_s, u"2.469,575"_s, u"246,957"_s, u"2.716,532"_s,
                                 u"Patrimônio – Versão "_s + Session::version()};
        QCOMPARE(texts.mid(texts.size() - totals.size()), totals);
        const report::PageItem *total = pages[0].byElement(u"calcValorAtual"_s);
        QVERIFY(total && total->font.bold);
        QCOMPARE(total->align, report::Align::Right);
        QCOMPARE(total->rect.right(), 6.35 + 196.3);
        QVERIFY(!pages[0].byElement(u"imgLogo"_s)); // LOGO.MOSTRA is "N"
    }

    /// A long list: the first page under the title holds fewer rows, the
    /// totals come once, after the last row.
    void reportPageCount()
    {
        Selection s;
        s.percentage = readPercentage(u"10"_s, Sign::Plus);
        for (int i = 1; i <= 150; ++i) {
            Row r;
            r.natur = u"001"_s;
            r.chapa = u"%1"_s.arg(i, 6, 10, QChar(u'0'));
            r.discr = u"BEM %1"_s.arg(i);
            // Each row has value 10 at 10%, so the revaluation is 1 and the new value 11.
            r.amount = compute(Decimal::fromInt(10), s.percentage);
            s.totals.before += r.amount.before;
            s.totals.revaluation += r.amount.revaluation;
            s.totals.after += r.amount.after;
            s.rows.append(r);
        }
        Relatorio relatorio(main(), s);
        std::unique_ptr<report::Report> r = relatorio.report();
        const report::PageList pages = r->pages();
        // 150 rows take three pages. The title appears on the first page only, and the totals on
        // the last.
        QCOMPARE(int(pages.size()), 3);
        QCOMPARE(int(pages[0].find(u"REAVALIAÇÃO DO PATRIMÔNIO"_s).size()), 1);
        QCOMPARE(int(pages[1].find(u"REAVALIAÇÃO DO PATRIMÔNIO"_s).size()), 0);
        QCOMPARE(int(pages[1].find(u"Página 2"_s).size()), 1);
        QCOMPARE(int(pages[2].find(u"TOTAIS:"_s).size()), 1);
        QCOMPARE(int(pages[2].find(u"1.650,00"_s).size()), 1); // 150 × 11,00
        // With rows in order, the sum is 1 only if the first page ends at row 000058; both rows
        // there would give 2, and neither would give 0.
        QCOMPARE(int(pages[0].find(u"000058"_s).size()) + int(pages[0].find(u"000059"_s).size()), 1);
    }

    void cancelLeavesNothing_data()
    {
        QTest::addColumn<int>("after");
        // A limit of 2 stops with rows left, while 4 stops after the last row but before the
        // commit.
        QTest::newRow("after the first rows") << 2;
        QTest::newRow("after the last row, before the commit") << 4;
    }
    void cancelLeavesNothing()
    {
        QFETCH(int, after);
        const Selection s = processAll();
        StopAfter stop(after);
        const PostResult r = post(main(), *m_f.log, s, {2030, 3, 15}, u"DOC"_s, u"patr01"_s, &stop);
        QCOMPARE(r.outcome, PostResult::Outcome::Cancelled);
        // done equals the limit, so the stop came exactly at that row.
        QCOMPARE(stop.done, after);
        QCOMPARE(movements(), 0);
        QCOMPARE(auditEntries(), 0);
        // The asset's VATO3 is unchanged, so the cancelled run left no update behind.
        QCOMPARE(main().scalar(u"SELECT VATO3 FROM CADPAT WHERE NATUR = '001' AND CHAPA = '000001'"_s).toDouble(),
                 1234.5678);
    }
};

QTEST_MAIN(TestRevaluation)
#include "tst_revaluation.moc"

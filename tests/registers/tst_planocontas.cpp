// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The chart-of-accounts lookup over a small chart: only asset accounts are
// listed (CONPLA: 331/3342, CONPLA_TCE: 142), and the new-account panel's
// refusals, insert and audit-log entry.
#include "Dados_Log.h"
#include "PesqPlanoContas.h"
#include "RegisterFixture.h"
#include "dialogs/DialogService.h"
#include "widgets/RadioGroup.h"

#include <QRadioButton>

using namespace Qt::StringLiterals;

using registers::TFrmPesqPlanoContas;

namespace {

// Reads the BALCO column of each row in the lookup's current result.
QStringList listed(TFrmPesqPlanoContas &s)
{
    return listedRows(s, {u"BALCO"_s});
}

} // namespace

class TestPlanoContas : public QObject
{
    Q_OBJECT
    RegisterFixture f;
    // The audit-log module that the new-account panel writes to. It is created and prepared once
    // for the whole test case.
    std::unique_ptr<TdmLog> log;

    // Counts every entry in the LOG table. Tests compare it before and after an action to see
    // whether exactly one entry was added.
    int logCount() { return log->BDLog.scalar(u"SELECT COUNT(*) FROM LOG"_s).toInt(); }

    // Tabela must be set before the window is shown. An empty value leaves the default, which the
    // tests expect to read as CONPLA.
    std::unique_ptr<TFrmPesqPlanoContas> open(const QString &tabela = {})
    {
        auto s = std::make_unique<TFrmPesqPlanoContas>();
        s->Tabela = tabela;
        if (!showActive(s.get()))
            return {};
        return s;
    }

    /// Fills the panel and presses its OK.
    void addAccount(TFrmPesqPlanoContas &s, const QString &code, const QString &title)
    {
        click(&s, u"BitBtn4"_s);
        QVERIFY(child<QWidget>(&s, u"Panel4"_s)->isVisible());
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(&s, u"Edit1"_s));
        QTest::keyClicks(child<QLineEdit>(&s, u"Edit1"_s), code);
        child<QLineEdit>(&s, u"Edit2"_s)->setText(title); // keyClicks types ASCII only
        click(&s, u"BitBtn5"_s);
    }

private slots:
    void initTestCase()
    {
        f.start();
        log = std::make_unique<TdmLog>();
        QVERIFY(log->prepare(QString(), f.env->folder() + u"ARQ2026/"_s, QString()));
    }
    // Reseeds both charts before every row. In CONPLA only 331100, 331200 and 334201 start with
    // 331 or 3342, the asset prefixes. In CONPLA_TCE only the three 142 codes are assets. The
    // other rows share words or digits with them, to show they are filtered out.
    void init()
    {
        f.db().execute(u"DELETE FROM CONPLA"_s);
        f.db().execute(u"DELETE FROM CONPLA_TCE"_s);
        const QList<std::pair<const char *, const char *>> chart{
            {"331100", "MOVEIS E UTENSILIOS"}, {"331200", "VEICULOS"}, {"334201", "EDIFICIOS"},
            {"333100", "MOVEIS ALUGADOS"},     {"111101", "CAIXA"},    {"334100", "OUTROS IMOVEIS"}};
        for (const auto &[code, title] : chart)
            f.db().execute(u"INSERT INTO CONPLA (BALCO, TITCO, TIP, D_C) VALUES (:B, :T, '3', 'D')"_s,
                           {{u"B"_s, QString::fromLatin1(code)}, {u"T"_s, QString::fromLatin1(title)}});
        const QList<std::pair<const char *, const char *>> tce{{"142100000", "BENS MOVEIS"},
                                                               {"142210100", "EDIFICACOES"},
                                                               {"142210300", "TERRENOS"},
                                                               {"111110000", "CAIXA MOVEIS"},
                                                               {"241420000", "MOVEIS A PAGAR"}};
        for (const auto &[code, title] : tce)
            f.db().execute(u"INSERT INTO CONPLA_TCE (BALCO, TITCO) VALUES (:B, :T)"_s,
                           {{u"B"_s, QString::fromLatin1(code)}, {u"T"_s, QString::fromLatin1(title)}});
    }

    // Code searches are by prefix within the asset accounts. "33" finds all three CONPLA assets,
    // while "3341" finds none: 334100 starts with 3341 but is not an asset. "MOVEIS" as a start
    // finds 331100 only, since MOVEIS ALUGADOS (333100) is not an asset. "I" is contained in all
    // three asset titles and in CAIXA, which is excluded. A seven-digit CONPLA code keeps its
    // first six digits, 3311009 giving 331100.
    void assetAccountsOnly_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("CONPLA, every code")
            << QString() << 0 << QString() << QStringList{u"331100"_s, u"331200"_s, u"334201"_s};
        QTest::newRow("CONPLA, code 33") << u"CONPLA"_s << 0 << u"33"_s
                                         << QStringList{u"331100"_s, u"331200"_s, u"334201"_s};
        QTest::newRow("CONPLA, code 3341 is not an asset account") << u"CONPLA"_s << 0 << u"3341"_s << QStringList{};
        QTest::newRow("CONPLA, title starting") << QString() << 1 << u"MOVEIS"_s << QStringList{u"331100"_s};
        QTest::newRow("CONPLA, title containing")
            << QString() << 2 << u"I"_s << QStringList{u"331100"_s, u"331200"_s, u"334201"_s};
        QTest::newRow("CONPLA_TCE, every code")
            << u"CONPLA_TCE"_s << 0 << QString() << QStringList{u"142100000"_s, u"142210100"_s, u"142210300"_s};
        QTest::newRow("conpla_tce in lower case, title containing")
            << u"conpla_tce"_s << 2 << u"MOVEIS"_s << QStringList{u"142100000"_s};
        QTest::newRow("CONPLA_TCE, code 1422")
            << u"CONPLA_TCE"_s << 0 << u"1422"_s << QStringList{u"142210100"_s, u"142210300"_s};
        // the audit court's codes are longer than the chart's six digits: typed whole, found whole
        QTest::newRow("CONPLA_TCE, the whole code 142210300")
            << u"CONPLA_TCE"_s << 0 << u"142210300"_s << QStringList{u"142210300"_s};
        QTest::newRow("CONPLA, six digits at most") << u"CONPLA"_s << 0 << u"3311009"_s << QStringList{u"331100"_s};
    }
    void assetAccountsOnly()
    {
        QFETCH(QString, tabela);
        QFETCH(int, criterion);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        dialogs::ScriptedDialogs script;
        auto s = open(tabela);
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), u" Pesquisa Código Patrimonial / Natureza"_s);
        if (tabela.isEmpty())
            QCOMPARE(s->Tabela, u"CONPLA"_s);
        // "&Novo" adds to CONPLA only: hidden for the audit court's chart
        const bool tce = tabela.compare(u"CONPLA_TCE"_s, Qt::CaseInsensitive) == 0;
        QCOMPARE(child<QWidget>(s.get(), u"BitBtn4"_s)->isVisible(), !tce);
        choose(child<widgets::RadioGroup>(s.get(), u"RadioGroup1"_s), criterion);
        auto *text = child<QLineEdit>(s.get(), u"MaskEdit1"_s);
        text->setFocus();
        QTest::keyClicks(text, typed);
        QTest::keyClick(text, Qt::Key_Return);
        QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'|')));
        QCOMPARE(listed(*s), expected);
    }

    // A code is refused as invalid unless it has exactly six digits and starts with 331 or 3342.
    // So 33110, 3311001, 3342001, 333200, an empty code and letters all get the error. A valid
    // code already in the chart, 331100, gets a warning instead.
    void newAccountRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        const QString invalid =
            u"Código Patrimonial Inválido!  Deve começar com \"331\" ou \"3342\" e conter 6 dígitos..."_s;
        QTest::newRow("five digits") << u"33110"_s << invalid << int(dialogs::Icon::Error);
        QTest::newRow("seven digits") << u"3311001"_s << invalid << int(dialogs::Icon::Error);
        QTest::newRow("3342 with seven") << u"3342001"_s << invalid << int(dialogs::Icon::Error);
        QTest::newRow("starting with 333") << u"333200"_s << invalid << int(dialogs::Icon::Error);
        QTest::newRow("empty") << QString() << invalid << int(dialogs::Icon::Error);
        QTest::newRow("letters") << u"3311AB"_s << invalid << int(dialogs::Icon::Error);
        QTest::newRow("existing") << u"331100"_s << u"Código Patrimonial já existe !"_s << int(dialogs::Icon::Warning);
    }
    void newAccountRefusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(int, icon);
        const int before = f.count(u"CONPLA"_s);
        const int logged = logCount();
        dialogs::ScriptedDialogs script;
        auto s = open();
        QVERIFY(s);
        addAccount(*s, code, u"CONTA RECUSADA"_s);
        QCOMPARE(script.texts(), QStringList{message});
        QCOMPARE(script.messages().first().caption, u"Atenção"_s);
        QCOMPARE(int(script.messages().first().icon), icon);
        // nothing written; the panel stays open with the focus on the code
        QCOMPARE(f.count(u"CONPLA"_s), before);
        QCOMPARE(logCount(), logged);
        QVERIFY(!f.db().inTransaction());
        QVERIFY(child<QWidget>(s.get(), u"Panel4"_s)->isVisible());
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(s.get(), u"Edit1"_s));
    }

    // A successful insert writes TIP '3' and D_C 'D' with the title kept as typed. The logged
    // statement doubles the apostrophe. Afterwards the title is upper-cased into the search box
    // with no search run yet, and Enter then finds only the new account.
    void newAccountWithApostrophe()
    {
        dialogs::ScriptedDialogs script;
        auto s = open();
        QVERIFY(s);
        const int logged = logCount();
        addAccount(*s, u"334202"_s, u"Caixa d'água"_s);
        QCOMPARE(script.texts(), QStringList{u"Código Incluído com Sucesso !"_s});
        QCOMPARE(script.messages().first().caption, u"OK"_s);
        QCOMPARE(script.messages().first().icon, dialogs::Icon::Information);
        QCOMPARE(
            f.db().scalar(u"SELECT TITCO || '|' || TIP || '|' || D_C FROM CONPLA WHERE BALCO = '334202'"_s).toString(),
            u"Caixa d'água|3|D"_s);
        QVERIFY(!f.db().inTransaction());
        // one "SQL" entry holding the statement with the title safely quoted
        QCOMPARE(logCount(), logged + 1);
        // Ordering by ID descending with ROWS 1 reads only the newest log entry.
        QCOMPARE(log->BDLog.scalar(u"SELECT USUARIO || '|' || ACAO FROM LOG ORDER BY ID DESC ROWS 1"_s).toString(),
                 u"patr01|SQL"_s);
        QCOMPARE(log->BDLog.scalar(u"SELECT LOG FROM LOG ORDER BY ID DESC ROWS 1"_s).toString(),
                 u"Insert into conpla (balco,tip,titco,d_c) values ('334202','3','Caixa d''água','D')"_s);
        // the panel is gone; the title waits in the text box for a search
        QVERIFY(!child<QWidget>(s.get(), u"Panel4"_s)->isVisible());
        auto *text = child<QLineEdit>(s.get(), u"MaskEdit1"_s);
        QCOMPARE(text->text(), u"CAIXA D'ÁGUA"_s);
        QCOMPARE(QApplication::focusWidget(), text);
        QVERIFY(!s->Query1().isActive());
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(listed(*s), QStringList{u"334202"_s});
    }

    // A CHECK constraint makes the insert of title PROIBIDO fail inside the database.
    void newAccountFailureRollsBack()
    {
        // the database refuses the row: nothing is kept, neither row nor entry
        f.db().execute(u"ALTER TABLE CONPLA ADD CONSTRAINT CHK_CONPLA_TESTE CHECK (TITCO <> 'PROIBIDO')"_s);
        // The guard drops the constraint whenever this function returns, including early returns
        // from a failed check, so later tests see the plain table.
        const auto drop =
            qScopeGuard([this] { f.db().execute(u"ALTER TABLE CONPLA DROP CONSTRAINT CHK_CONPLA_TESTE"_s); });
        dialogs::ScriptedDialogs script;
        auto s = open();
        QVERIFY(s);
        const int logged = logCount();
        addAccount(*s, u"331300"_s, u"PROIBIDO"_s);
        QCOMPARE(script.texts(),
                 QStringList{
                     u"Problemas ocorreram na inclusão do Código. Verifique o código digitado e tente novamente!"_s});
        QCOMPARE(script.messages().first().caption, u"ERRO"_s);
        QCOMPARE(script.messages().first().icon, dialogs::Icon::Error);
        // Neither the row nor a log entry may remain, and the panel stays open for another try.
        QCOMPARE(f.count(u"CONPLA"_s, u"BALCO = '331300'"_s), 0);
        QCOMPARE(logCount(), logged);
        QVERIFY(!f.db().inTransaction());
        QVERIFY(child<QWidget>(s.get(), u"Panel4"_s)->isVisible());
    }
};

QTEST_MAIN(TestPlanoContas)
#include "tst_planocontas.moc"

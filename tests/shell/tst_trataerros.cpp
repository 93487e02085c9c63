// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The error translator: the messages a database error text gives, in order,
// the maintenance-lock lookup against a real year database, and real errors
// of the engine fed to it.
#include "TestEnv.h"
#include "TrataErros.h"
#include "db/DbError.h"
#include "dialogs/DialogService.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Lines are split by \r. The translator appends the quoted constraint name after "chave
// estrangeira:".
const QString fkMessage = u"Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar "
                          u"ou excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:"_s;
// The translator follows this with the whole error text in upper case.
const QString pkMessage =
    u"Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r"_s;
// The translator follows this with the quoted name of the check constraint.
const QString checkMessage = u"Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo "
                             u"devido já existir uma anulação! \rA Operação será cancelada.\r\r Checagem:"_s;
// Shown alone, with nothing from the error text appended.
const QString requiredMessage = u"Atenção!!! \r\rCampo de Preencimento Obrigatório!!!\r\rFavor Informar um Valor"_s;
// The translator appends the raw error text.
const QString generic = u"Ocorreram Problemas...\r"_s;
// The engine's text for its E_BANCO_BLOQUEADO exception: number, name and message on separate
// lines.
const QString lockText = u"exception 1\nE_BANCO_BLOQUEADO\nOperação não permitida, banco de dados bloqueado!"_s;

// Builds the expected lock message from CADCLI's locking user and message, followed by the raw
// error.
QString lockMessage(const QString &nome, const QString &msg, const QString &erro)
{
    return u"Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\r"
           u"A Operação será cancelada.\r\rUsuário responsável pelo bloqueio: "_s
        + nome + u"\rMensagem do usuário: "_s + msg + u"\r\rErro:"_s + erro;
}

/// Runs the translator with the dialogs scripted; checks that every message
/// has caption "Erro" and the error icon, and returns their texts.
QStringList translate(const QString &text, bool *result = nullptr)
{
    // The scripted dialogs record each message instead of showing it. They must exist while
    // trataErros runs.
    dialogs::ScriptedDialogs script;
    const bool r = trataErros(text);
    if (result)
        *result = r;
    for (const auto &m : script.messages()) {
        // A single item here can never equal an expected list, so a wrong caption, icon or button
        // fails the comparison.
        if (m.caption != u"Erro"_s || m.icon != dialogs::Icon::Error || m.buttons != QMessageBox::Ok)
            return {u"wrong caption or icon: "_s + m.caption};
    }
    return script.texts();
}

/// The engine's error for @p sql, which must fail.
QString errorOf(db::Connection &c, const QString &sql)
{
    // Returns an empty string if the statement succeeds, which makes the callers' contains checks
    // fail.
    try {
        c.execute(sql);
    } catch (const db::DbError &e) {
        return e.text();
    }
    return {};
}

// Counts attachments other than this one. The lock tests use it to see that the translator's own
// lookup connection is gone afterwards.
int otherAttachments(db::Connection &c)
{
    return c.scalar(u"SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"_s).toInt();
}

} // namespace

class TestTrataErros : public QObject
{
    Q_OBJECT
private slots:
    // Texts that need no database (no lock text among them).
    void messages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("recognised");

        // Holds both an FK_ name and a unique-index violation. Two messages come out, foreign key
        // first, then the primary-key message with the whole text upper-cased.
        const QString fkAndUnique = u"violation of FOREIGN KEY constraint \"FK_CADPAT_CADPATG\" on table \"CADPAT\"; "
                                    u"attempt to store duplicate value in unique index \"IX_x\""_s;
        QTest::newRow("foreign key and unique index: both, foreign key first")
            << fkAndUnique << QStringList{fkMessage + u"\"FK_CADPAT_CADPATG\""_s, pkMessage + fkAndUnique.toUpper()}
            << true;

        // fk_ is matched in any case, but the name is copied exactly as written.
        const QString lower = u"violation of foreign key constraint \"fk_cadpats_cadpatd\" on table \"cadpats\""_s;
        QTest::newRow("lower-case fk_ matched, name kept as written")
            << lower << QStringList{fkMessage + u"\"fk_cadpats_cadpatd\""_s} << true;

        // With no closing quote the name runs to the end of the text. The translator adds only the
        // opening quote.
        const QString unquoted = u"erro em FK_SEM_ASPAS até o fim"_s;
        QTest::newRow("name without closing quote runs to the end")
            << unquoted << QStringList{fkMessage + u"\"FK_SEM_ASPAS até o fim"_s} << true;

        const QString pk = u"violation of PRIMARY or UNIQUE KEY constraint \"PK_CADPATG\" on table \"CADPATG\"\n"
                           u"Problematic key value is (\"NATUR\" = 'ção')"_s;
        // only a-z change case: the accented letters stay as they were
        const QString pkUpper = u"VIOLATION OF PRIMARY OR UNIQUE KEY CONSTRAINT \"PK_CADPATG\" ON TABLE \"CADPATG\"\n"
                                u"PROBLEMATIC KEY VALUE IS (\"NATUR\" = 'çãO')"_s;
        // Only a to z are upper-cased: 'ção' becomes 'çãO', with only the o changing.
        QTest::newRow("primary key, text in upper case a-z") << pk << QStringList{pkMessage + pkUpper} << true;

        const QString check = u"Operation violates CHECK constraint \"VALOR_MENOR_ANULADO\" on view or table \"EMP\""_s;
        QTest::newRow("check constraint") << check << QStringList{checkMessage + u"\"VALOR_MENOR_ANULADO\""_s} << true;

        const QString required = u"Field NOGRU must have a value"_s;
        QTest::newRow("required value") << required << QStringList{requiredMessage} << true;

        // One text triggering all four checks. The expected list fixes the message order: check,
        // foreign key, primary key, required.
        const QString all = u"valor_menor_anulado\" FK_A\" pk_b must have a value"_s;
        QTest::newRow("four checks, in their order")
            << all
            << QStringList{checkMessage + u"\"valor_menor_anulado\""_s, fkMessage + u"\"FK_A\""_s,
                           pkMessage + all.toUpper(), requiredMessage}
            << true;

        const QString unknown = u"connection lost to database"_s;
        // An unrecognised text gets the generic message plus the text, and the result is false.
        QTest::newRow("unknown: generic") << unknown << QStringList{generic + unknown} << false;
        QTest::newRow("empty: generic") << QString() << QStringList{generic} << false;
        // "FOREIGN KEY" alone is not recognised, because the foreign-key match needs an FK_ name.
        QTest::newRow("FK without underscore: generic")
            << u"FOREIGN KEY"_s << QStringList{generic + u"FOREIGN KEY"_s} << false;
    }
    void messages()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QFETCH(bool, recognised);
        // Starts at the opposite value, so the test only passes if trataErros sets the result.
        bool result = !recognised;
        QCOMPARE(translate(text, &result), expected);
        QCOMPARE(result, recognised);
    }

    // The lock lookup reads CADCLI of the year's database through Kedo.ini.
    void lock_data()
    {
        QTest::addColumn<QString>("bloqBanco"); // "" deletes the CADCLI row
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString catastrophic = u"Falha catastrófica"_s;
        // The lock message takes 'suporte' and 'backup' from the CADCLI row written in lock().
        QTest::newRow("locked") << u"S"_s << lockText << lockMessage(u"suporte"_s, u"backup"_s, lockText);
        // "Falha catastrófica" triggers the same lock lookup as the lock exception text.
        QTest::newRow("locked, catastrophic failure")
            << u"S"_s << catastrophic << lockMessage(u"suporte"_s, u"backup"_s, catastrophic);
        // When the row says not locked, the raw text is shown on its own, and the result is still
        // true.
        QTest::newRow("not locked: the raw text only") << u"N"_s << lockText << lockText;
        QTest::newRow("no settings row: the raw text only") << QString() << lockText << lockText;
    }
    void lock()
    {
        QFETCH(QString, bloqBanco);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TestEnv env;
        env.createYear(env.year());
        auto c = env.connect(env.year());
        if (bloqBanco.isEmpty())
            c->execute(u"DELETE FROM CADCLI"_s);
        else
            c->execute(u"UPDATE CADCLI SET BLOQBANCO = :B, BLOQNOME = 'suporte', BLOQMSG = 'backup'"_s,
                       {{u"B"_s, bloqBanco}});
        // Taken after the test's own writes, so only the translator's lookup could change the
        // count.
        const int before = otherAttachments(*c);

        bool result = false;
        QCOMPARE(translate(text, &result), QStringList{expected});
        QVERIFY(result);
        QCOMPARE(otherAttachments(*c), before); // its connection is closed again
    }

    // The lookup cannot open the year's database, so the text falls through to the generic message
    // and the result is false.
    void failedLookupFallsThroughToGeneric()
    {
        TestEnv env; // Kedo.ini names a year whose database does not exist
        bool result = true;
        QCOMPARE(translate(lockText, &result), QStringList{generic + lockText});
        QVERIFY(!result);

        // messages already shown stay; the failed lookup adds the generic one
        const QString both = u"\"FK_X\" "_s + lockText;
        // The foreign-key message shown before the lookup stays. The generic message then carries
        // the whole text.
        QCOMPARE(translate(both, &result), (QStringList{fkMessage + u"\"FK_X\""_s, generic + both}));
        QVERIFY(!result);
    }

    // Errors raised by the engine itself on the schema the program creates.
    void realErrors_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("constraint");
        QTest::newRow("foreign key")
            << u"INSERT INTO CADPATS (CODLO, DESDO, NOSET) VALUES ('999999', '001', 'Sem unidade')"_s
            << u"FK_CADPATS_CADPATD"_s;
        QTest::newRow("primary key") << u"INSERT INTO CADPATD (CODLO, NOUNI) VALUES ('000001', 'Repetida')"_s
                                     << u"PK_CADPATD"_s;
    }
    void realErrors()
    {
        QFETCH(QString, sql);
        QFETCH(QString, constraint);
        TestEnv env;
        env.createYear(env.year());
        auto c = env.connect(env.year());
        // Unit 000001 now exists. The PK row repeats it, and the FK row references the missing
        // unit 999999.
        c->execute(u"INSERT INTO CADPATD (CODLO, NOUNI) VALUES ('000001', 'Prefeitura')"_s);

        const QString error = errorOf(*c, sql);
        QVERIFY2(error.contains(u'"' + constraint + u'"'), qPrintable(error));
        // A foreign key expects only the quoted name. A primary key expects the engine's whole
        // message in upper case.
        const QString expected =
            constraint.startsWith(u"FK_"_s) ? fkMessage + u'"' + constraint + u'"' : pkMessage + error.toUpper();
        QCOMPARE(translate(error), QStringList{expected});
    }

    void realLockError()
    {
        TestEnv env;
        env.createYear(env.year());
        auto c = env.connect(env.year());
        // With BLOQBANCO set to 'S', the engine itself refuses the insert below with the lock
        // exception.
        c->execute(u"UPDATE CADCLI SET BLOQBANCO = 'S', BLOQNOME = 'suporte', BLOQMSG = 'backup'"_s);
        const QString error = errorOf(*c, u"INSERT INTO CADPATG (NATUR, NOGRU) VALUES ('001', 'Móveis')"_s);
        QVERIFY2(error.contains(u"bloqueado!"_s), qPrintable(error));

        QCOMPARE(translate(error), QStringList{lockMessage(u"suporte"_s, u"backup"_s, error)});
    }
};

QTEST_MAIN(TestTrataErros)
#include "tst_trataerros.moc"

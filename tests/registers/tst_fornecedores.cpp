// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The supplier register and search, driven through the real windows
// offscreen over a real year database.
#include "CadFornecedor.h"
#include "PesqFornecedor.h"
#include "RegisterFixture.h"
#include "dialogs/DialogService.h"
#include "widgets/RadioGroup.h"

#include <QRadioButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

using registers::TFrmCadFornecedor;
using registers::TFrmPesqFornecedor;

namespace {

// Logs the missing name before returning null, so a failure in roundTrip's check of all names
// tells which edit is absent.
QLineEdit *edit(QWidget *w, const QString &name)
{
    auto *e = child<QLineEdit>(w, name);
    if (!e)
        qWarning("no edit %s", qPrintable(name));
    return e;
}

// Keeps the digits in their order and drops everything else: "123.456.789-09" gives "12345678909".
// The result is what the number edit should hold while typing.
QString digitsOf(const QString &text)
{
    QString d;
    for (const QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}

/// Works the supplier search as the user: a criterion, the text, Enter, OK.
std::function<int(QDialog *)> searchFor(int criterion, const QString &text)
{
    // The exec handler for the supplier search. criterion is the RadioGroup index, used here as 0
    // for code and 2 for containing. OK takes the found row, and any other dialog is rejected.
    return [criterion, text](QDialog *d) {
        auto *s = qobject_cast<TFrmPesqFornecedor *>(d);
        if (!s || !showActive(s))
            return int(QDialog::Rejected);
        choose(child<widgets::RadioGroup>(s, u"RadioGroup1"_s), criterion);
        typeInto(child<QLineEdit>(s, u"MaskEdit1"_s), text);
        QTest::keyClick(child<QLineEdit>(s, u"MaskEdit1"_s), Qt::Key_Return);
        QTest::mouseClick(child<QAbstractButton>(s, u"BitBtn1"_s), Qt::LeftButton);
        return s->result();
    };
}

} // namespace

class TestFornecedores : public QObject
{
    Q_OBJECT
    RegisterFixture f;

    // Builds and shows the supplier register, returning an empty pointer when it does not become
    // active.
    std::unique_ptr<TFrmCadFornecedor> openRegister()
    {
        auto cad = std::make_unique<TFrmCadFornecedor>();
        if (!showActive(cad.get()))
            return {};
        return cad;
    }
    // Reads one column of supplier codif straight from DESFOR. name is pasted into the SQL, so
    // only column names are passed.
    QVariant column(int codif, const QString &name)
    {
        return f.db().scalar(u"SELECT "_s + name + u" FROM DESFOR WHERE CODIF = :C"_s, {{u"C"_s, codif}});
    }
    // Writes a supplier straight to the table, bypassing the window. CEPCI is where the window's
    // city edit is saved, as roundTrip checks.
    void insertSupplier(int codif, const QString &name, const QString &city)
    {
        f.db().execute(u"INSERT INTO DESFOR (CODIF, NOME, CEPCI) VALUES (:C, :N, :M)"_s,
                       {{u"C"_s, codif}, {u"N"_s, name}, {u"M"_s, city}});
    }

private slots:
    void initTestCase() { f.start(); }
    // Deletes CADPAT before DESFOR and closes the cached supplier dataset, so no rows from an
    // earlier test stay in it.
    void init()
    {
        f.db().execute(u"DELETE FROM CADPAT"_s);
        f.db().execute(u"DELETE FROM DESFOR"_s);
        f.data->cdsFornec.close();
    }

    // digits only while typing; leaving checks, formats or refuses
    void taxNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); ///< what leaving shows and saving keeps
        // Text of the expected warning, or empty when the number is accepted.
        QTest::addColumn<QString>("refusal");
        const QString cpf = u"CPF Inválido !!!"_s;
        const QString cnpj = u"CNPJ Inválido !!!"_s;
        // 11 digits are read as a CPF and 14 as a CNPJ. The 10, 12 and 13 digit rows show that
        // other counts are refused with the CPF message.
        QTest::newRow("CPF, 11 digits") << u"12345678909"_s << u"123.456.789-09"_s << QString();
        QTest::newRow("CPF, punctuation typed") << u"123.456.789-09"_s << u"123.456.789-09"_s << QString();
        QTest::newRow("CPF, wrong check digit") << u"12345678900"_s << QString() << cpf;
        QTest::newRow("CPF, 10 digits") << u"1234567890"_s << QString() << cpf;
        QTest::newRow("12 digits") << u"123456789091"_s << QString() << cpf;
        QTest::newRow("13 digits") << u"1234567890912"_s << QString() << cpf;
        QTest::newRow("CNPJ, 14 digits") << u"11222333000181"_s << u"11.222.333/0001-81"_s << QString();
        QTest::newRow("CNPJ, punctuation typed") << u"11.222.333/0001-81"_s << u"11.222.333/0001-81"_s << QString();
        QTest::newRow("CNPJ, wrong check digit") << u"11222333000180"_s << QString() << cnpj;
        // The edit holds at most 14 digits, so the 15th keystroke is dropped and what remains is a
        // valid CNPJ.
        QTest::newRow("a 15th digit is not taken") << u"112223330001819"_s << u"11.222.333/0001-81"_s << QString();
        // An empty number raises no warning and is stored as NULL.
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void taxNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, refusal);
        dialogs::ScriptedDialogs script;
        auto cad = openRegister();
        QVERIFY(cad);
        QLineEdit *cnpj = edit(cad.get(), u"edtCnpj"_s);
        // Incluir puts the focus in the number edit, so keystrokes go there directly.
        click(cad.get(), u"BitBtn1"_s);
        QCOMPARE(QApplication::focusWidget(), cnpj); // Incluir starts in the number
        QTest::keyClicks(cnpj, typed);
        // What the edit should show while typing: punctuation dropped, at most 14 digits.
        const QString digits = digitsOf(typed).left(14);
        QCOMPARE(cnpj->text(), digits);
        QTest::keyClick(cnpj, Qt::Key_Return); // on to the next field

        if (!refusal.isEmpty()) {
            QCOMPARE(script.texts(), QStringList{refusal});
            QCOMPARE(script.messages().first().caption, u"Atenção"_s);
            QCOMPARE(script.messages().first().icon, dialogs::Icon::Error);
            // QTRY_COMPARE waits for the focus to come back to the number, which may happen only
            // after the key event has been handled.
            QTRY_COMPARE(QApplication::focusWidget(), cnpj);
            QCOMPARE(cnpj->text(), digits); // as typed
            // OK cannot save it: refused once more on leaving for the button
            click(cad.get(), u"btnOK"_s);
            // The second message is the same refusal, raised as the focus leaves for OK. Nothing
            // is saved and the window stays including.
            QCOMPARE(script.messages().size(), 2);
            QTRY_COMPARE(QApplication::focusWidget(), cnpj);
            QCOMPARE(f.count(u"DESFOR"_s), 0);
            QCOMPARE(cad->modeText(), u"Incluindo"_s);
            QVERIFY(child<QAbstractButton>(cad.get(), u"btnOK"_s)->isEnabled());
            // corrected, it is let go
            typeInto(cnpj, u"12345678909"_s);
            QTest::keyClick(cnpj, Qt::Key_Return);
            QCOMPARE(script.messages().size(), 2);
            stored = u"123.456.789-09"_s;
        } else {
            QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'|')));
        }
        // In both branches Enter ends in the state registration edit, the next field after the
        // number.
        QCOMPARE(QApplication::focusWidget(), edit(cad.get(), u"edtInscrEst"_s));
        QCOMPARE(cnpj->text(), stored);
        click(cad.get(), u"btnOK"_s);
        QCOMPARE(script.messages().size(), refusal.isEmpty() ? 0 : 2);
        QCOMPARE(f.count(u"DESFOR"_s), 1);
        const QVariant saved = column(1, u"INSMF"_s);
        // An empty number is saved as NULL, not as an empty string.
        QCOMPARE(saved.isNull(), stored.isEmpty());
        QCOMPARE(saved.toString(), stored);
    }

    // A wrong CNPJ left with Esc rather than Enter: the check runs only when leaving for another
    // field. No warning appears, and the insertion is dropped with nothing written.
    void escapeDropsARefusedNumber()
    {
        dialogs::ScriptedDialogs script;
        auto cad = openRegister();
        QVERIFY(cad);
        QLineEdit *cnpj = edit(cad.get(), u"edtCnpj"_s);
        click(cad.get(), u"BitBtn1"_s);
        QTest::keyClicks(cnpj, u"11222333000180"_s);
        QTest::keyClick(cnpj, Qt::Key_Escape);
        QVERIFY(script.messages().isEmpty()); // no check when the edit is abandoned
        QVERIFY(!cad->recordShown());
        QVERIFY(!cnpj->isEnabled());
        QCOMPARE(cnpj->text(), QString());
        QCOMPARE(f.count(u"DESFOR"_s), 0);
        QVERIFY(!f.db().inTransaction());
    }

    // include, change, find and delete, with an apostrophe in the name
    void roundTrip()
    {
        dialogs::ScriptedDialogs script;
        auto cad = openRegister();
        QVERIFY(cad);
        QCOMPARE(cad->windowTitle(), u"Cadastro de Fornecedores"_s);
        // Every edit the window must have. Each is checked present and disabled while browsing.
        const QStringList names{u"edtcodigo"_s,   u"edtCnpj"_s,   u"edtInscrEst"_s,    u"edtnome"_s,    u"edtcontato"_s,
                                u"edtendereco"_s, u"edtbairro"_s, u"edtcomplemento"_s, u"edtcep"_s,     u"edtcidade"_s,
                                u"edtuf"_s,       u"edtfone"_s,   u"edtfax"_s,         u"edtagencia"_s, u"edtbanco"_s,
                                u"edtconta"_s,    u"DBEdit1"_s};
        for (const QString &n : names) {
            QVERIFY2(edit(cad.get(), n), qPrintable(n));
            QVERIFY2(!edit(cad.get(), n)->isEnabled(), qPrintable(n)); // browsing
        }

        click(cad.get(), u"BitBtn1"_s);
        QVERIFY(edit(cad.get(), u"DBEdit1"_s)->isEnabled());
        QVERIFY(edit(cad.get(), u"edtcodigo"_s)->isEnabled());
        // The code edit is enabled but read-only while including, since the code is given at save
        // time.
        QVERIFY(edit(cad.get(), u"edtcodigo"_s)->isReadOnly());
        QTest::keyClicks(edit(cad.get(), u"edtCnpj"_s), u"11222333000181"_s);
        // Enter walks the fields in tab order
        QTest::keyClick(edit(cad.get(), u"edtCnpj"_s), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edit(cad.get(), u"edtInscrEst"_s));
        QTest::keyClick(edit(cad.get(), u"edtInscrEst"_s), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edit(cad.get(), u"edtnome"_s));
        QTest::keyClicks(edit(cad.get(), u"edtnome"_s), u"D'AVILA & FILHOS LTDA"_s);
        // typeInto fills a field without walking to it. Only the Enter moves above check the field
        // order.
        typeInto(edit(cad.get(), u"edtcidade"_s), u"OURO PRETO"_s);
        // "Bairro" and "Complemento" are one column
        typeInto(edit(cad.get(), u"edtbairro"_s), u"CENTRO"_s);
        // Bairro and Complemento share the COMPL column, so text typed in one shows in the other.
        QTest::keyClick(edit(cad.get(), u"edtbairro"_s), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edit(cad.get(), u"edtcomplemento"_s));
        QCOMPARE(edit(cad.get(), u"edtcomplemento"_s)->text(), u"CENTRO"_s);
        // DBEdit1 is saved in VALOR as a number: "1500.5" reads back as 1500.5.
        typeInto(edit(cad.get(), u"DBEdit1"_s), u"1500.5"_s);
        click(cad.get(), u"btnOK"_s);
        QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'|')));
        QCOMPARE(edit(cad.get(), u"edtcodigo"_s)->text(), u"1"_s); // first code of an empty table
        QCOMPARE(column(1, u"NOME"_s).toString(), u"D'AVILA & FILHOS LTDA"_s);
        QCOMPARE(column(1, u"INSMF"_s).toString(), u"11.222.333/0001-81"_s);
        QCOMPARE(column(1, u"COMPL"_s).toString(), u"CENTRO"_s);
        QCOMPARE(column(1, u"CEPCI"_s).toString(), u"OURO PRETO"_s);
        QCOMPARE(column(1, u"VALOR"_s).toDouble(), 1500.5);

        // the next code is the highest plus one
        insertSupplier(41, u"QUARENTA E UM"_s, u"MARIANA"_s);
        // With codes 1 and 41 present, the next code is 42, not 2: the highest code plus one, not
        // the first gap.
        click(cad.get(), u"BitBtn1"_s);
        typeInto(edit(cad.get(), u"edtnome"_s), u"OUTRO"_s);
        click(cad.get(), u"btnOK"_s);
        QCOMPARE(column(42, u"NOME"_s).toString(), u"OUTRO"_s);
        QCOMPARE(column(42, u"INSMF"_s), QVariant()); // passed by: nothing stored

        // Alterar with no record shown: found by a part of the name with its apostrophe
        QTest::keyClick(cad.get(), Qt::Key_Escape); // dismisses the shown record
        QVERIFY(!cad->recordShown());
        // Criterion 2 searches names containing the text. The apostrophe must reach the query as
        // part of the name, and only supplier 1 matches.
        script.onExec(searchFor(2, u"'AVILA"_s));
        click(cad.get(), u"BitBtn2"_s);
        QCOMPARE(script.execCount(), 1);
        QCOMPARE(cad->modeText(), u"Alterando"_s);
        QCOMPARE(QApplication::focusWidget(), edit(cad.get(), u"edtnome"_s));
        // entering the number shows its digits; leaving formats them again
        QLineEdit *cnpj = edit(cad.get(), u"edtCnpj"_s);
        QCOMPARE(cnpj->text(), u"11.222.333/0001-81"_s);
        // Focus gained with a tab reason shows the bare digits. Enter then formats them again with
        // no warning, since the number is valid.
        cnpj->setFocus(Qt::TabFocusReason);
        QCOMPARE(cnpj->text(), u"11222333000181"_s);
        QTest::keyClick(cnpj, Qt::Key_Return);
        QCOMPARE(cnpj->text(), u"11.222.333/0001-81"_s);
        typeInto(edit(cad.get(), u"edtnome"_s), u"D'AVILA & FILHOS S/A"_s);
        click(cad.get(), u"btnOK"_s);
        QCOMPARE(script.texts(), QStringList{u"Alteração concluida!"_s});
        QVERIFY(!cad->recordShown());
        QCOMPARE(column(1, u"NOME"_s).toString(), u"D'AVILA & FILHOS S/A"_s);
        QCOMPARE(column(1, u"INSMF"_s).toString(), u"11.222.333/0001-81"_s);
        // Three suppliers remain: 1, 41 and 42.
        QCOMPARE(f.count(u"DESFOR"_s), 3);

        // Excluir: found by code, "Cadastro" shown, asked, deleted
        script.clear();
        // The list page is current before deleting. The window switches to page 0 to show the
        // record it found.
        child<QTabWidget>(cad.get(), u"PG"_s)->setCurrentIndex(1);
        script.onExec(searchFor(0, u"42"_s));
        script.answer(QMessageBox::Yes);
        click(cad.get(), u"BitBtn3"_s);
        QCOMPARE(script.texts(), QStringList{u"Deseja excluir Fornecedor ?"_s});
        QCOMPARE(script.messages().first().caption, u"Aviso"_s);
        QCOMPARE(child<QTabWidget>(cad.get(), u"PG"_s)->currentIndex(), 0);
        QCOMPARE(f.count(u"DESFOR"_s, u"CODIF = 42"_s), 0);
        QCOMPARE(f.count(u"DESFOR"_s), 2);
        QVERIFY(!f.db().inTransaction());
    }

    // The rows assume the suppliers written by search(): 2 D'ARC, 3 SANT'ANA and 4 d'alva in lower
    // case.
    void search_data()
    {
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("code, empty: all by code") << 0 << QString() << QList<int>{1, 2, 3, 4};
        QTest::newRow("code") << 0 << u"3"_s << QList<int>{3};
        QTest::newRow("code not there") << 0 << u"99"_s << QList<int>{};
        // The typed text is shown in upper case, yet d'alva still matches "D'A", so the name
        // comparison ignores case.
        QTest::newRow("starting with, typed in lower case") << 1 << u"d'a"_s << QList<int>{2, 4};
        // ordered by the name as stored: upper case before lower case
        QTest::newRow("containing, by name") << 2 << u"'A"_s << QList<int>{2, 3, 4};
        QTest::newRow("containing, nothing") << 2 << u"XYZ"_s << QList<int>{};
    }
    void search()
    {
        QFETCH(int, criterion);
        QFETCH(QString, typed);
        QFETCH(QList<int>, codes);
        insertSupplier(1, u"ZETA COMERCIO"_s, u"SABARA"_s);
        insertSupplier(2, u"D'ARC MOVEIS"_s, u"BELO HORIZONTE"_s);
        insertSupplier(3, u"MAQUINAS SANT'ANA"_s, u"CONTAGEM"_s);
        insertSupplier(4, u"d'alva papelaria"_s, u"BETIM"_s);
        dialogs::ScriptedDialogs script;
        TFrmPesqFornecedor s;
        QVERIFY(showActive(&s));
        QCOMPARE(s.windowTitle(), u" Pesquisa Fornecedor"_s);
        choose(child<widgets::RadioGroup>(&s, u"RadioGroup1"_s), criterion);
        QTest::keyClicks(child<QLineEdit>(&s, u"MaskEdit1"_s), typed);
        // The search edit upper-cases each keystroke as it is typed.
        QCOMPARE(child<QLineEdit>(&s, u"MaskEdit1"_s)->text(), typed.toUpper());
        QTest::keyClick(child<QLineEdit>(&s, u"MaskEdit1"_s), Qt::Key_Return);
        QVERIFY(script.messages().isEmpty());
        QList<int> found;
        // result() reads the current row, so the loop starts at the first row and moves with
        // next() on each pass.
        s.Query1().first();
        for (int i = 0; i < s.Query1().recordCount(); ++i, s.Query1().next())
            found.append(s.result(u"codigo"_s).toInt());
        QCOMPARE(found, codes);
        if (!codes.isEmpty()) {
            s.Query1().first();
            // The search shows DESFOR's CEPCI column under the name CIDADE.
            QCOMPARE(s.result(u"CIDADE"_s).toString(), column(codes.first(), u"CEPCI"_s).toString());
        }
    }

    // The code criterion takes digits only. Text with letters and quotes gets one warning, and the
    // query is never opened.
    void searchRefusesLettersAsCode()
    {
        dialogs::ScriptedDialogs script;
        TFrmPesqFornecedor s;
        QVERIFY(showActive(&s));
        choose(child<widgets::RadioGroup>(&s, u"RadioGroup1"_s), 0);
        QTest::keyClicks(child<QLineEdit>(&s, u"MaskEdit1"_s), u"1' OR '1'='1"_s);
        QTest::keyClick(child<QLineEdit>(&s, u"MaskEdit1"_s), Qt::Key_Return);
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().first().caption, u"Atenção"_s);
        QVERIFY(!s.Query1().isActive());
    }
};

// Builds the application and runs the private slots in declaration order, with init before each
// test function and row.
QTEST_MAIN(TestFornecedores)
#include "tst_fornecedores.moc"

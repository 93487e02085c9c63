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

using registers::TFrmCadFornecedor;
using registers::TFrmPesqFornecedor;

namespace {

QLineEdit *edit(QWidget *w, const QString &name)
{
    auto *e = child<QLineEdit>(w, name);
    if (!e)
        qWarning("no edit %s", qPrintable(name));
    return e;
}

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
    return [criterion, text](QDialog *d) {
        auto *s = qobject_cast<TFrmPesqFornecedor *>(d);
        if (!s || !showActive(s))
            return int(QDialog::Rejected);
        choose(child<widgets::RadioGroup>(s, u"RadioGroup1"_qs), criterion);
        typeInto(child<QLineEdit>(s, u"MaskEdit1"_qs), text);
        QTest::keyClick(child<QLineEdit>(s, u"MaskEdit1"_qs), Qt::Key_Return);
        QTest::mouseClick(child<QAbstractButton>(s, u"BitBtn1"_qs), Qt::LeftButton);
        return s->result();
    };
}

} // namespace

class TestFornecedores : public QObject
{
    Q_OBJECT
    RegisterFixture f;

    std::unique_ptr<TFrmCadFornecedor> openRegister()
    {
        auto cad = std::make_unique<TFrmCadFornecedor>();
        if (!showActive(cad.get()))
            return {};
        return cad;
    }
    QVariant column(int codif, const QString &name)
    {
        return f.db().scalar(u"SELECT "_qs + name + u" FROM DESFOR WHERE CODIF = :C"_qs, {{u"C"_qs, codif}});
    }
    void insertSupplier(int codif, const QString &name, const QString &city)
    {
        f.db().execute(u"INSERT INTO DESFOR (CODIF, NOME, CEPCI) VALUES (:C, :N, :M)"_qs,
                       {{u"C"_qs, codif}, {u"N"_qs, name}, {u"M"_qs, city}});
    }

private slots:
    void initTestCase() { f.start(); }
    void init()
    {
        f.db().execute(u"DELETE FROM CADPAT"_qs);
        f.db().execute(u"DELETE FROM DESFOR"_qs);
        f.data->cdsFornec.close();
    }

    // digits only while typing; leaving checks, formats or refuses
    void taxNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); ///< what leaving shows and saving keeps
        QTest::addColumn<QString>("refusal");
        const QString cpf = u"CPF Inválido !!!"_qs;
        const QString cnpj = u"CNPJ Inválido !!!"_qs;
        QTest::newRow("CPF, 11 digits") << u"12345678909"_qs << u"123.456.789-09"_qs << QString();
        QTest::newRow("CPF, punctuation typed") << u"123.456.789-09"_qs << u"123.456.789-09"_qs << QString();
        QTest::newRow("CPF, wrong check digit") << u"12345678900"_qs << QString() << cpf;
        QTest::newRow("CPF, 10 digits") << u"1234567890"_qs << QString() << cpf;
        QTest::newRow("12 digits") << u"123456789091"_qs << QString() << cpf;
        QTest::newRow("13 digits") << u"1234567890912"_qs << QString() << cpf;
        QTest::newRow("CNPJ, 14 digits") << u"11222333000181"_qs << u"11.222.333/0001-81"_qs << QString();
        QTest::newRow("CNPJ, punctuation typed") << u"11.222.333/0001-81"_qs << u"11.222.333/0001-81"_qs
                                                 << QString();
        QTest::newRow("CNPJ, wrong check digit") << u"11222333000180"_qs << QString() << cnpj;
        QTest::newRow("a 15th digit is not taken") << u"112223330001819"_qs << u"11.222.333/0001-81"_qs
                                                   << QString();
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
        QLineEdit *cnpj = edit(cad.get(), u"edtCnpj"_qs);
        click(cad.get(), u"BitBtn1"_qs);
        QCOMPARE(QApplication::focusWidget(), cnpj); // Incluir starts in the number
        QTest::keyClicks(cnpj, typed);
        const QString digits = digitsOf(typed).left(14);
        QCOMPARE(cnpj->text(), digits);
        QTest::keyClick(cnpj, Qt::Key_Return); // on to the next field

        if (!refusal.isEmpty()) {
            QCOMPARE(script.texts(), QStringList{refusal});
            QCOMPARE(script.messages().first().caption, u"Atenção"_qs);
            QCOMPARE(script.messages().first().icon, dialogs::Icon::Error);
            QTRY_COMPARE(QApplication::focusWidget(), cnpj);
            QCOMPARE(cnpj->text(), digits); // as typed
            // OK cannot save it: refused once more on leaving for the button
            click(cad.get(), u"btnOK"_qs);
            QCOMPARE(script.messages().size(), 2);
            QTRY_COMPARE(QApplication::focusWidget(), cnpj);
            QCOMPARE(f.count(u"DESFOR"_qs), 0);
            QCOMPARE(cad->modeText(), u"Incluindo"_qs);
            QVERIFY(child<QAbstractButton>(cad.get(), u"btnOK"_qs)->isEnabled());
            // corrected, it is let go
            typeInto(cnpj, u"12345678909"_qs);
            QTest::keyClick(cnpj, Qt::Key_Return);
            QCOMPARE(script.messages().size(), 2);
            stored = u"123.456.789-09"_qs;
        } else {
            QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'|')));
        }
        QCOMPARE(QApplication::focusWidget(), edit(cad.get(), u"edtInscrEst"_qs));
        QCOMPARE(cnpj->text(), stored);
        click(cad.get(), u"btnOK"_qs);
        QCOMPARE(script.messages().size(), refusal.isEmpty() ? 0 : 2);
        QCOMPARE(f.count(u"DESFOR"_qs), 1);
        const QVariant saved = column(1, u"INSMF"_qs);
        QCOMPARE(saved.isNull(), stored.isEmpty());
        QCOMPARE(saved.toString(), stored);
    }

    void escapeDropsARefusedNumber()
    {
        dialogs::ScriptedDialogs script;
        auto cad = openRegister();
        QVERIFY(cad);
        QLineEdit *cnpj = edit(cad.get(), u"edtCnpj"_qs);
        click(cad.get(), u"BitBtn1"_qs);
        QTest::keyClicks(cnpj, u"11222333000180"_qs);
        QTest::keyClick(cnpj, Qt::Key_Escape);
        QVERIFY(script.messages().isEmpty()); // no check when the edit is abandoned
        QVERIFY(!cad->recordShown());
        QVERIFY(!cnpj->isEnabled());
        QCOMPARE(cnpj->text(), QString());
        QCOMPARE(f.count(u"DESFOR"_qs), 0);
        QVERIFY(!f.db().inTransaction());
    }

    // include, change, find and delete, with an apostrophe in the name
    void roundTrip()
    {
        dialogs::ScriptedDialogs script;
        auto cad = openRegister();
        QVERIFY(cad);
        QCOMPARE(cad->windowTitle(), u"Cadastro de Fornecedores"_qs);
        const QStringList names{u"edtcodigo"_qs,   u"edtCnpj"_qs,        u"edtInscrEst"_qs, u"edtnome"_qs,
                                u"edtcontato"_qs,  u"edtendereco"_qs,    u"edtbairro"_qs,   u"edtcomplemento"_qs,
                                u"edtcep"_qs,      u"edtcidade"_qs,      u"edtuf"_qs,       u"edtfone"_qs,
                                u"edtfax"_qs,      u"edtagencia"_qs,     u"edtbanco"_qs,    u"edtconta"_qs,
                                u"DBEdit1"_qs};
        for (const QString &n : names) {
            QVERIFY2(edit(cad.get(), n), qPrintable(n));
            QVERIFY2(!edit(cad.get(), n)->isEnabled(), qPrintable(n)); // browsing
        }

        click(cad.get(), u"BitBtn1"_qs);
        QVERIFY(edit(cad.get(), u"DBEdit1"_qs)->isEnabled());
        QVERIFY(edit(cad.get(), u"edtcodigo"_qs)->isEnabled());
        QVERIFY(edit(cad.get(), u"edtcodigo"_qs)->isReadOnly());
        QTest::keyClicks(edit(cad.get(), u"edtCnpj"_qs), u"11222333000181"_qs);
        // Enter walks the fields in tab order
        QTest::keyClick(edit(cad.get(), u"edtCnpj"_qs), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edit(cad.get(), u"edtInscrEst"_qs));
        QTest::keyClick(edit(cad.get(), u"edtInscrEst"_qs), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edit(cad.get(), u"edtnome"_qs));
        QTest::keyClicks(edit(cad.get(), u"edtnome"_qs), u"D'AVILA & FILHOS LTDA"_qs);
        typeInto(edit(cad.get(), u"edtcidade"_qs), u"OURO PRETO"_qs);
        // "Bairro" and "Complemento" are one column
        typeInto(edit(cad.get(), u"edtbairro"_qs), u"CENTRO"_qs);
        QTest::keyClick(edit(cad.get(), u"edtbairro"_qs), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edit(cad.get(), u"edtcomplemento"_qs));
        QCOMPARE(edit(cad.get(), u"edtcomplemento"_qs)->text(), u"CENTRO"_qs);
        typeInto(edit(cad.get(), u"DBEdit1"_qs), u"1500.5"_qs);
        click(cad.get(), u"btnOK"_qs);
        QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'|')));
        QCOMPARE(edit(cad.get(), u"edtcodigo"_qs)->text(), u"1"_qs); // first code of an empty table
        QCOMPARE(column(1, u"NOME"_qs).toString(), u"D'AVILA & FILHOS LTDA"_qs);
        QCOMPARE(column(1, u"INSMF"_qs).toString(), u"11.222.333/0001-81"_qs);
        QCOMPARE(column(1, u"COMPL"_qs).toString(), u"CENTRO"_qs);
        QCOMPARE(column(1, u"CEPCI"_qs).toString(), u"OURO PRETO"_qs);
        QCOMPARE(column(1, u"VALOR"_qs).toDouble(), 1500.5);

        // the next code is the highest plus one
        insertSupplier(41, u"QUARENTA E UM"_qs, u"MARIANA"_qs);
        click(cad.get(), u"BitBtn1"_qs);
        typeInto(edit(cad.get(), u"edtnome"_qs), u"OUTRO"_qs);
        click(cad.get(), u"btnOK"_qs);
        QCOMPARE(column(42, u"NOME"_qs).toString(), u"OUTRO"_qs);
        QCOMPARE(column(42, u"INSMF"_qs), QVariant()); // passed by: nothing stored

        // Alterar with no record shown: found by a part of the name with its apostrophe
        QTest::keyClick(cad.get(), Qt::Key_Escape); // dismisses the shown record
        QVERIFY(!cad->recordShown());
        script.onExec(searchFor(2, u"'AVILA"_qs));
        click(cad.get(), u"BitBtn2"_qs);
        QCOMPARE(script.execCount(), 1);
        QCOMPARE(cad->modeText(), u"Alterando"_qs);
        QCOMPARE(QApplication::focusWidget(), edit(cad.get(), u"edtnome"_qs));
        // entering the number shows its digits; leaving formats them again
        QLineEdit *cnpj = edit(cad.get(), u"edtCnpj"_qs);
        QCOMPARE(cnpj->text(), u"11.222.333/0001-81"_qs);
        cnpj->setFocus(Qt::TabFocusReason);
        QCOMPARE(cnpj->text(), u"11222333000181"_qs);
        QTest::keyClick(cnpj, Qt::Key_Return);
        QCOMPARE(cnpj->text(), u"11.222.333/0001-81"_qs);
        typeInto(edit(cad.get(), u"edtnome"_qs), u"D'AVILA & FILHOS S/A"_qs);
        click(cad.get(), u"btnOK"_qs);
        QCOMPARE(script.texts(), QStringList{u"Alteração concluida!"_qs});
        QVERIFY(!cad->recordShown());
        QCOMPARE(column(1, u"NOME"_qs).toString(), u"D'AVILA & FILHOS S/A"_qs);
        QCOMPARE(column(1, u"INSMF"_qs).toString(), u"11.222.333/0001-81"_qs);
        QCOMPARE(f.count(u"DESFOR"_qs), 3);

        // Excluir: found by code, "Cadastro" shown, asked, deleted
        script.clear();
        child<QTabWidget>(cad.get(), u"PG"_qs)->setCurrentIndex(1);
        script.onExec(searchFor(0, u"42"_qs));
        script.answer(QMessageBox::Yes);
        click(cad.get(), u"BitBtn3"_qs);
        QCOMPARE(script.texts(), QStringList{u"Deseja excluir Fornecedor ?"_qs});
        QCOMPARE(script.messages().first().caption, u"Aviso"_qs);
        QCOMPARE(child<QTabWidget>(cad.get(), u"PG"_qs)->currentIndex(), 0);
        QCOMPARE(f.count(u"DESFOR"_qs, u"CODIF = 42"_qs), 0);
        QCOMPARE(f.count(u"DESFOR"_qs), 2);
        QVERIFY(!f.db().inTransaction());
    }

    void search_data()
    {
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("code, empty: all by code") << 0 << QString() << QList<int>{1, 2, 3, 4};
        QTest::newRow("code") << 0 << u"3"_qs << QList<int>{3};
        QTest::newRow("code not there") << 0 << u"99"_qs << QList<int>{};
        QTest::newRow("starting with, typed in lower case") << 1 << u"d'a"_qs << QList<int>{2, 4};
        // ordered by the name as stored: upper case before lower case
        QTest::newRow("containing, by name") << 2 << u"'A"_qs << QList<int>{2, 3, 4};
        QTest::newRow("containing, nothing") << 2 << u"XYZ"_qs << QList<int>{};
    }
    void search()
    {
        QFETCH(int, criterion);
        QFETCH(QString, typed);
        QFETCH(QList<int>, codes);
        insertSupplier(1, u"ZETA COMERCIO"_qs, u"SABARA"_qs);
        insertSupplier(2, u"D'ARC MOVEIS"_qs, u"BELO HORIZONTE"_qs);
        insertSupplier(3, u"MAQUINAS SANT'ANA"_qs, u"CONTAGEM"_qs);
        insertSupplier(4, u"d'alva papelaria"_qs, u"BETIM"_qs);
        dialogs::ScriptedDialogs script;
        TFrmPesqFornecedor s;
        QVERIFY(showActive(&s));
        QCOMPARE(s.windowTitle(), u" Pesquisa Fornecedor"_qs);
        choose(child<widgets::RadioGroup>(&s, u"RadioGroup1"_qs), criterion);
        QTest::keyClicks(child<QLineEdit>(&s, u"MaskEdit1"_qs), typed);
        QCOMPARE(child<QLineEdit>(&s, u"MaskEdit1"_qs)->text(), typed.toUpper());
        QTest::keyClick(child<QLineEdit>(&s, u"MaskEdit1"_qs), Qt::Key_Return);
        QVERIFY(script.messages().isEmpty());
        QList<int> found;
        s.Query1().first();
        for (int i = 0; i < s.Query1().recordCount(); ++i, s.Query1().next())
            found.append(s.result(u"codigo"_qs).toInt());
        QCOMPARE(found, codes);
        if (!codes.isEmpty()) {
            s.Query1().first();
            QCOMPARE(s.result(u"CIDADE"_qs).toString(),
                     column(codes.first(), u"CEPCI"_qs).toString());
        }
    }

    void searchRefusesLettersAsCode()
    {
        dialogs::ScriptedDialogs script;
        TFrmPesqFornecedor s;
        QVERIFY(showActive(&s));
        choose(child<widgets::RadioGroup>(&s, u"RadioGroup1"_qs), 0);
        QTest::keyClicks(child<QLineEdit>(&s, u"MaskEdit1"_qs), u"1' OR '1'='1"_qs);
        QTest::keyClick(child<QLineEdit>(&s, u"MaskEdit1"_qs), Qt::Key_Return);
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().first().caption, u"Atenção"_qs);
        QVERIFY(!s.Query1().isActive());
    }
};

QTEST_MAIN(TestFornecedores)
#include "tst_fornecedores.moc"

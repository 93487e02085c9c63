// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The shared routines: padding, tax-number check digits, character
// replacement, record copy over real tables, the navigation seam, the border
// icons and the placement of the wait window.
#include "Aguarde.h"
#include "AppError.h"
#include "Navigation.h"
#include "TestEnv.h"
#include "db/ClientDataSet.h"
#include "funcoes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QScreen>
#include <QTest>

class TestFuncoes : public QObject
{
    Q_OBJECT

    /// Runs @p f and returns the text of the AppError it throws ("" when none).
    template <typename F>
    static QString appErrorOf(F &&f)
    {
        try {
            f();
        } catch (const AppError &e) {
            return e.text();
        }
        return {};
    }

private slots:
    // pad ---------------------------------------------------------------

    void pad_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QChar>("ch");
        QTest::addColumn<QChar>("direction");
        QTest::addColumn<QString>("expected");
        QTest::newRow("left to 6") << u"12"_qs << 6 << QChar(u'0') << QChar(u'-') << u"000012"_qs;
        QTest::newRow("right to 6") << u"12"_qs << 6 << QChar(u'0') << QChar(u'+') << u"120000"_qs;
        QTest::newRow("other pad character") << u"7"_qs << 3 << QChar(u' ') << QChar(u'-') << u"  7"_qs;
        QTest::newRow("empty text") << QString() << 3 << QChar(u'0') << QChar(u'-') << u"000"_qs;
        QTest::newRow("exact length unchanged") << u"123456"_qs << 6 << QChar(u'0') << QChar(u'-') << u"123456"_qs;
        QTest::newRow("longer unchanged") << u"1234567"_qs << 6 << QChar(u'0') << QChar(u'-') << u"1234567"_qs;
        QTest::newRow("unknown direction unchanged") << u"12"_qs << 6 << QChar(u'0') << QChar(u'x') << u"12"_qs;
        QTest::newRow("negative length unchanged") << u"12"_qs << -1 << QChar(u'0') << QChar(u'-') << u"12"_qs;
    }
    void pad()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QChar, ch);
        QFETCH(QChar, direction);
        QFETCH(QString, expected);
        QCOMPARE(::pad(text, n, ch, direction), expected);
    }

    void zeroPad_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");
        const QString none;
        QTest::newRow("7 to 6") << u"7"_qs << 6 << u"000007"_qs << none;
        QTest::newRow("leading zeros dropped first") << u"0012"_qs << 3 << u"012"_qs << none;
        QTest::newRow("longer than n") << u"1234"_qs << 3 << u"1234"_qs << none;
        QTest::newRow("zero") << u"0"_qs << 3 << u"000"_qs << none;
        QTest::newRow("letters") << u"abc"_qs << 6 << QString() << u"'abc' não é um valor inteiro válido"_qs;
        QTest::newRow("digits then letter") << u"12a"_qs << 6 << QString() << u"'12a' não é um valor inteiro válido"_qs;
        QTest::newRow("decimal") << u"1,5"_qs << 6 << QString() << u"'1,5' não é um valor inteiro válido"_qs;
        QTest::newRow("empty") << QString() << 6 << QString() << u"'' não é um valor inteiro válido"_qs;
    }
    void zeroPad()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QFETCH(QString, error);
        QString result;
        QCOMPARE(appErrorOf([&] { result = ::zeroPad(text, n); }), error);
        QCOMPARE(result, expected);
    }

    // CPF and CNPJ ------------------------------------------------------

    void taxNumbers_data()
    {
        QTest::addColumn<bool>("cnpj");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("error"); // a part of the AppError's text
        const QString none;
        QTest::newRow("cpf valid") << false << u"12345678909"_qs << true << none;
        QTest::newRow("cpf second digit wrong") << false << u"12345678900"_qs << false << none;
        QTest::newRow("cpf first digit wrong") << false << u"12345678919"_qs << false << none;
        QTest::newRow("cpf valid, other") << false << u"11144477735"_qs << true << none;
        QTest::newRow("cpf first digit 10 read as 0") << false << u"10000000108"_qs << true << none;
        QTest::newRow("cpf characters after 11 ignored") << false << u"12345678909-x"_qs << true << none;
        QTest::newRow("cpf punctuation") << false << u"123.456.789-09"_qs << false << u"'.' não é um valor inteiro válido"_qs;
        QTest::newRow("cpf letter") << false << u"1234567890a"_qs << false << u"'a' não é um valor inteiro válido"_qs;
        QTest::newRow("cpf too short") << false << u"1234567890"_qs << false << u"11 dígitos"_qs;
        QTest::newRow("cpf empty") << false << QString() << false << u"11 dígitos"_qs;
        QTest::newRow("cnpj valid") << true << u"11222333000181"_qs << true << none;
        QTest::newRow("cnpj second digit wrong") << true << u"11222333000180"_qs << false << none;
        QTest::newRow("cnpj first digit wrong") << true << u"11222333000171"_qs << false << none;
        QTest::newRow("cnpj first digit 10 read as 0") << true << u"11222333001404"_qs << true << none;
        QTest::newRow("cnpj punctuation") << true << u"11.222.333/0001-81"_qs << false << u"'.' não é um valor inteiro válido"_qs;
        QTest::newRow("cnpj too short") << true << u"1122233300018"_qs << false << u"14 dígitos"_qs;
        // a valid CPF is no CNPJ: its 11 characters are too few
        QTest::newRow("cnpj given a cpf") << true << u"12345678909"_qs << false << u"14 dígitos"_qs;
    }
    void taxNumbers()
    {
        QFETCH(bool, cnpj);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, error);
        bool result = false;
        const QString thrown = appErrorOf([&] { result = cnpj ? cnpjValido(text) : cpfValido(text); });
        if (error.isEmpty()) {
            QCOMPARE(thrown, QString());
            QCOMPARE(result, valid);
        } else {
            QVERIFY2(thrown.contains(error), qPrintable(thrown));
        }
    }

    // replaceChar -------------------------------------------------------

    void replaceChar_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("ch");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("by a line break") << u"a;b;c"_qs << QChar(u';') << u"\r\n"_qs << u"a\r\nb\r\nc"_qs;
        QTest::newRow("empty text") << QString() << QChar(u'x') << u"y"_qs << QString();
        QTest::newRow("absent character") << u"abc"_qs << QChar(u'z') << u"q"_qs << u"abc"_qs;
        QTest::newRow("removed") << u"a'b'"_qs << QChar(u'\'') << QString() << u"ab"_qs;
        QTest::newRow("replacement holds the character") << u"a-b-"_qs << QChar(u'-') << u"--"_qs << u"a--b--"_qs;
        QTest::newRow("accented") << u"ação"_qs << QChar(u'ç') << u"c"_qs << u"acão"_qs;
    }
    void replaceChar()
    {
        QFETCH(QString, text);
        QFETCH(QChar, ch);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        QCOMPARE(::replaceChar(text, ch, replacement), expected);
    }

    // recordCopy --------------------------------------------------------

    void recordCopySharesOnlyCommonColumns()
    {
        TestEnv env;
        env.createYear(env.year());
        auto c = env.connect(env.year());
        c->execute(u"INSERT INTO CADPATG (NATUR, NOGRU) VALUES ('001', 'Móveis')"_qs);
        c->execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, VATO1) VALUES ('001', '000001', 'Mesa de madeira', 10)"_qs);
        c->execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, VATO1) VALUES ('001', '000002', 'Cadeira', 20)"_qs);

        db::ClientDataSet source(*c);
        source.setCommandText(u"SELECT NATUR, DISCR, CHAPA FROM CADPAT WHERE NATUR = :NATUR ORDER BY CHAPA"_qs);
        source.setParam(u"NATUR"_qs, u"001"_qs);
        // the target names the shared columns in other cases and has columns of its own
        db::ClientDataSet target(*c);
        target.setCommandText(
            u"SELECT NATUR AS \"natur\", DISCR AS \"Discr\", CODLO, VATO1 FROM CADPAT WHERE CHAPA = :CHAPA"_qs);
        target.setParam(u"CHAPA"_qs, u"000002"_qs);
        target.open();
        QCOMPARE(target.recordCount(), 1);

        QVERIFY(!source.isActive()); // the copy opens it
        recordCopy(source, target);

        QCOMPARE(source.recNo(), 0);
        QCOMPARE(target.state(), db::ClientDataSet::State::Insert);
        QCOMPARE(target.recordCount(), 2);
        QCOMPARE(target.value(u"NATUR"_qs).toString(), u"001"_qs);
        QCOMPARE(target.value(u"DISCR"_qs).toString(), u"Mesa de madeira"_qs);
        QVERIFY(target.value(u"CODLO"_qs).isNull());
        QVERIFY(target.value(u"VATO1"_qs).isNull());
        QVERIFY(target.findField(u"CHAPA"_qs) == nullptr);

        // a second copy takes the first row again, wherever the source stands
        target.cancel();
        source.last();
        QCOMPARE(source.text(u"CHAPA"_qs), u"000002"_qs);
        recordCopy(source, target);
        QCOMPARE(target.value(u"DISCR"_qs).toString(), u"Mesa de madeira"_qs);
    }

    void recordCopyFromEmptySource()
    {
        TestEnv env;
        env.createYear(env.year());
        auto c = env.connect(env.year());
        db::ClientDataSet source(*c);
        source.setCommandText(u"SELECT NATUR, DISCR FROM CADPAT"_qs);
        db::ClientDataSet target(*c);
        target.setCommandText(u"SELECT NATUR, DISCR, CHAPA FROM CADPAT"_qs);
        target.open();
        recordCopy(source, target);
        QCOMPARE(target.state(), db::ClientDataSet::State::Insert);
        QCOMPARE(target.recordCount(), 1);
        QVERIFY(target.value(u"NATUR"_qs).isNull());
        QVERIFY(target.value(u"DISCR"_qs).isNull());
    }

    // the navigation seam -------------------------------------------------

    void navigation()
    {
        QList<bool> calls;
        Navigation::setEnabled(true);
        Navigation::setHandler([&](bool on) { calls.append(on); });
        QVERIFY(calls.isEmpty()); // installing does not call

        Navigation::setEnabled(false);
        QVERIFY(!Navigation::enabled());
        Navigation::setEnabled(true);
        QVERIFY(Navigation::enabled());
        QCOMPARE(calls, (QList<bool>{false, true}));

        // without a handler the state is still kept
        Navigation::setHandler({});
        Navigation::setEnabled(false);
        QVERIFY(!Navigation::enabled());
        QCOMPARE(calls.size(), 2);
        Navigation::setEnabled(true);
    }

    // border icons ------------------------------------------------------

    void borderIconsKeepWindowShown()
    {
        QWidget w(nullptr, Qt::Dialog);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        addBorderIcons(&w);
        const Qt::WindowFlags flags = w.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(w.windowType(), Qt::Dialog);
        QVERIFY(w.isVisible());
    }

    // the wait window ---------------------------------------------------

    void waitWindowPlacement_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QPoint>("topLeft");
        QTest::addColumn<bool>("gaugeVisible");
        // main window at (50, 30), 640 × 480: left 50 + 640 − 285, top 30 + 480 − 80
        QTest::newRow("0 lower right of the main window") << 0 << QPoint(405, 430) << true;
        // screen 800 × 800 (the offscreen platform's), window 223 × 44
        QTest::newRow("1 centred") << 1 << QPoint(288, 378) << true;
        QTest::newRow("2 centred without bar") << 2 << QPoint(288, 378) << false;
    }
    void waitWindowPlacement()
    {
        QFETCH(int, tag);
        QFETCH(QPoint, topLeft);
        QFETCH(bool, gaugeVisible);
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));

        QWidget main;
        main.setGeometry(50, 30, 640, 480);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCOMPARE(main.geometry(), QRect(50, 30, 640, 480));

        TFrmAguarde wait(&main);
        wait.setTag(tag);
        wait.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wait));
        QCOMPARE(wait.frameGeometry(), QRect(topLeft, QSize(223, 44)));

        auto *label = wait.findChild<QLabel *>(u"Label1"_qs);
        auto *gauge = wait.findChild<QProgressBar *>(u"Gauge1"_qs);
        QVERIFY(label && gauge);
        QCOMPARE(label->text(), u"Aguarde..."_qs);
        QVERIFY(label->font().bold());
        QCOMPARE(gauge->isVisible(), gaugeVisible);
        QCOMPARE(gauge->geometry().bottom(), wait.rect().bottom());
        QCOMPARE(gauge->width(), 223);
        QVERIFY(wait.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(qRound(wait.windowOpacity() * 255), 220);
    }

    void waitWindowFollowsTagChange()
    {
        QWidget main;
        main.setGeometry(0, 0, 600, 400);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        TFrmAguarde wait(&main);
        wait.setTag(2);
        wait.show();
        QVERIFY(!wait.gauge1()->isVisible());
        wait.hide();
        wait.setTag(0);
        wait.show();
        QVERIFY(wait.gauge1()->isVisible());
        const QPoint origin = main.geometry().topLeft();
        QCOMPARE(wait.pos(), origin + QPoint(600 - 285, 400 - 80));
    }

    /// A run that may be stopped: Cancelar or Esc anywhere records the
    /// request the run polls; a window without it ignores Esc.
    void waitWindowCancel_data()
    {
        QTest::addColumn<bool>("cancellable");
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("button") << true << false;
        QTest::newRow("Esc in another window") << true << true;
        QTest::newRow("not cancellable") << false << true;
    }
    void waitWindowCancel()
    {
        QFETCH(bool, cancellable);
        QFETCH(bool, byEsc);
        QWidget main;
        auto *edit = new QLineEdit(&main);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        AguardeProgress progress(&main, cancellable);
        progress.begin(u"Lançando Reavaliação..."_qs, 3);
        TFrmAguarde &wait = progress.window();
        QVERIFY(wait.isVisible());
        QCOMPARE(wait.tag(), 1);
        QCOMPARE(wait.label1()->text(), u"Lançando Reavaliação..."_qs);
        QCOMPARE(wait.gauge1()->maximum(), 3);
        QCOMPARE(wait.btnCancelar()->isVisible(), cancellable);
        QCOMPARE(wait.isModal(), cancellable);
        progress.advance(1);
        QCOMPARE(wait.gauge1()->value(), 1);
        QVERIFY(!progress.cancelRequested());
        if (byEsc)
            QTest::keyClick(edit, Qt::Key_Escape);
        else
            QTest::mouseClick(wait.btnCancelar(), Qt::LeftButton);
        QCOMPARE(progress.cancelRequested(), cancellable);
        // shown again, the window starts without a request
        wait.hide();
        wait.show();
        QVERIFY(!wait.cancelRequested());
    }
};

QTEST_MAIN(TestFuncoes)
#include "tst_funcoes.moc"

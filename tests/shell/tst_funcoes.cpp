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

using namespace Qt::StringLiterals;

class TestFuncoes : public QObject
{
    Q_OBJECT

    /// Runs @p f and returns the text of the AppError it throws ("" when none).
    template <typename F> static QString appErrorOf(F &&f)
    {
        // Only AppError is caught, so any other exception leaves the lambda and fails the test; a
        // call that returns normally yields the empty string.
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
        // '-' pads on the left and '+' on the right; any other direction, or a length the text
        // already reaches, returns the text as given.
        QTest::newRow("left to 6") << u"12"_s << 6 << QChar(u'0') << QChar(u'-') << u"000012"_s;
        QTest::newRow("right to 6") << u"12"_s << 6 << QChar(u'0') << QChar(u'+') << u"120000"_s;
        QTest::newRow("other pad character") << u"7"_s << 3 << QChar(u' ') << QChar(u'-') << u"  7"_s;
        QTest::newRow("empty text") << QString() << 3 << QChar(u'0') << QChar(u'-') << u"000"_s;
        QTest::newRow("exact length unchanged") << u"123456"_s << 6 << QChar(u'0') << QChar(u'-') << u"123456"_s;
        QTest::newRow("longer unchanged") << u"1234567"_s << 6 << QChar(u'0') << QChar(u'-') << u"1234567"_s;
        QTest::newRow("unknown direction unchanged") << u"12"_s << 6 << QChar(u'0') << QChar(u'x') << u"12"_s;
        QTest::newRow("negative length unchanged") << u"12"_s << -1 << QChar(u'0') << QChar(u'-') << u"12"_s;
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
        QTest::newRow("7 to 6") << u"7"_s << 6 << u"000007"_s << none;
        // The zeros already in the text are stripped before padding, so "0012" padded to 3 gives
        // "012", not "0012".
        QTest::newRow("leading zeros dropped first") << u"0012"_s << 3 << u"012"_s << none;
        QTest::newRow("longer than n") << u"1234"_s << 3 << u"1234"_s << none;
        QTest::newRow("zero") << u"0"_s << 3 << u"000"_s << none;
        // Anything that is not a whole number is refused with an AppError naming the text in
        // quotes, and that includes the empty text.
        QTest::newRow("letters") << u"abc"_s << 6 << QString() << u"'abc' não é um valor inteiro válido"_s;
        QTest::newRow("digits then letter") << u"12a"_s << 6 << QString() << u"'12a' não é um valor inteiro válido"_s;
        QTest::newRow("decimal") << u"1,5"_s << 6 << QString() << u"'1,5' não é um valor inteiro válido"_s;
        QTest::newRow("empty") << QString() << 6 << QString() << u"'' não é um valor inteiro válido"_s;
    }
    void zeroPad()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QFETCH(QString, error);
        QString result;
        // When zeroPad throws, result is never assigned, which is why the error rows expect an
        // empty string.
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
        QTest::newRow("cpf valid") << false << u"12345678909"_s << true << none;
        QTest::newRow("cpf second digit wrong") << false << u"12345678900"_s << false << none;
        QTest::newRow("cpf first digit wrong") << false << u"12345678919"_s << false << none;
        QTest::newRow("cpf valid, other") << false << u"11144477735"_s << true << none;
        // Traced with the usual CPF weights, the first nine digits sum to 1×10 + 1×2 = 12. Then 12
        // mod 11 = 1, and 11 − 1 = 10 is taken as 0. The second check sums to 1×11 + 1×3 = 14, and
        // 11 − 3 = 8, which gives the final 08.
        QTest::newRow("cpf first digit 10 read as 0") << false << u"10000000108"_s << true << none;
        // Only the first 11 characters are checked, so trailing text after a valid number is
        // accepted.
        QTest::newRow("cpf characters after 11 ignored") << false << u"12345678909-x"_s << true << none;
        // The error quotes the offending character, here the first dot, so the number must be
        // given as bare digits.
        QTest::newRow("cpf punctuation") << false << u"123.456.789-09"_s << false
                                         << u"'.' não é um valor inteiro válido"_s;
        QTest::newRow("cpf letter") << false << u"1234567890a"_s << false << u"'a' não é um valor inteiro válido"_s;
        QTest::newRow("cpf too short") << false << u"1234567890"_s << false << u"11 dígitos"_s;
        QTest::newRow("cpf empty") << false << QString() << false << u"11 dígitos"_s;
        QTest::newRow("cnpj valid") << true << u"11222333000181"_s << true << none;
        QTest::newRow("cnpj second digit wrong") << true << u"11222333000180"_s << false << none;
        QTest::newRow("cnpj first digit wrong") << true << u"11222333000171"_s << false << none;
        // With the CNPJ weights the first twelve digits sum to 111, and 11 − 1 = 10 is read as 0.
        // The second check sums to 117, and 11 − 7 = 4, giving the final 04.
        QTest::newRow("cnpj first digit 10 read as 0") << true << u"11222333001404"_s << true << none;
        QTest::newRow("cnpj punctuation")
            << true << u"11.222.333/0001-81"_s << false << u"'.' não é um valor inteiro válido"_s;
        QTest::newRow("cnpj too short") << true << u"1122233300018"_s << false << u"14 dígitos"_s;
        // a valid CPF is no CNPJ: its 11 characters are too few
        QTest::newRow("cnpj given a cpf") << true << u"12345678909"_s << false << u"14 dígitos"_s;
    }
    void taxNumbers()
    {
        QFETCH(bool, cnpj);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, error);
        bool result = false;
        const QString thrown = appErrorOf([&] { result = cnpj ? cnpjValido(text) : cpfValido(text); });
        // When an error is expected the call never returned a value, so only the message is
        // checked, and only as a part of the thrown text.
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
        QTest::newRow("by a line break") << u"a;b;c"_s << QChar(u';') << u"\r\n"_s << u"a\r\nb\r\nc"_s;
        QTest::newRow("empty text") << QString() << QChar(u'x') << u"y"_s << QString();
        QTest::newRow("absent character") << u"abc"_s << QChar(u'z') << u"q"_s << u"abc"_s;
        QTest::newRow("removed") << u"a'b'"_s << QChar(u'\'') << QString() << u"ab"_s;
        // The replacement is not scanned again, so a replacement that holds the character only
        // doubles each occurrence once.
        QTest::newRow("replacement holds the character") << u"a-b-"_s << QChar(u'-') << u"--"_s << u"a--b--"_s;
        // The accented character is matched and replaced as a single QChar.
        QTest::newRow("accented") << u"ação"_s << QChar(u'ç') << u"c"_s << u"acão"_s;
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
        c->execute(u"INSERT INTO CADPATG (NATUR, NOGRU) VALUES ('001', 'Móveis')"_s);
        c->execute(
            u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, VATO1) VALUES ('001', '000001', 'Mesa de madeira', 10)"_s);
        c->execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, VATO1) VALUES ('001', '000002', 'Cadeira', 20)"_s);

        // The source is left closed and ordered by CHAPA, so its first row is asset 000001.
        db::ClientDataSet source(*c);
        source.setCommandText(u"SELECT NATUR, DISCR, CHAPA FROM CADPAT WHERE NATUR = :NATUR ORDER BY CHAPA"_s);
        source.setParam(u"NATUR"_s, u"001"_s);
        // the target names the shared columns in other cases and has columns of its own
        db::ClientDataSet target(*c);
        // Columns match by name without regard to case, so natur and Discr receive NATUR and
        // DISCR. CODLO and VATO1 exist only in the target, and CHAPA only in the source.
        target.setCommandText(
            u"SELECT NATUR AS \"natur\", DISCR AS \"Discr\", CODLO, VATO1 FROM CADPAT WHERE CHAPA = :CHAPA"_s);
        target.setParam(u"CHAPA"_s, u"000002"_s);
        target.open();
        QCOMPARE(target.recordCount(), 1);

        QVERIFY(!source.isActive()); // the copy opens it
        recordCopy(source, target);

        // The copy leaves the source on its first row and the target in Insert state. The new row
        // sits beside the one the target loaded, hence two rows.
        QCOMPARE(source.recNo(), 0);
        QCOMPARE(target.state(), db::ClientDataSet::State::Insert);
        QCOMPARE(target.recordCount(), 2);
        QCOMPARE(target.value(u"NATUR"_s).toString(), u"001"_s);
        QCOMPARE(target.value(u"DISCR"_s).toString(), u"Mesa de madeira"_s);
        // Target-only columns stay null; they do not keep the values of asset 000002's loaded row.
        QVERIFY(target.value(u"CODLO"_s).isNull());
        QVERIFY(target.value(u"VATO1"_s).isNull());
        // Source-only columns are not added to the target.
        QVERIFY(target.findField(u"CHAPA"_s) == nullptr);

        // a second copy takes the first row again, wherever the source stands
        target.cancel();
        // last moves the source to 000002, yet the copy below still takes 000001.
        source.last();
        QCOMPARE(source.text(u"CHAPA"_s), u"000002"_s);
        recordCopy(source, target);
        QCOMPARE(target.value(u"DISCR"_s).toString(), u"Mesa de madeira"_s);
    }

    void recordCopyFromEmptySource()
    {
        TestEnv env;
        env.createYear(env.year());
        auto c = env.connect(env.year());
        db::ClientDataSet source(*c);
        source.setCommandText(u"SELECT NATUR, DISCR FROM CADPAT"_s);
        db::ClientDataSet target(*c);
        target.setCommandText(u"SELECT NATUR, DISCR, CHAPA FROM CADPAT"_s);
        target.open();
        // The fresh year's CADPAT has no rows, yet the target still gets an inserted row, with
        // every shared column null.
        recordCopy(source, target);
        QCOMPARE(target.state(), db::ClientDataSet::State::Insert);
        QCOMPARE(target.recordCount(), 1);
        QVERIFY(target.value(u"NATUR"_s).isNull());
        QVERIFY(target.value(u"DISCR"_s).isNull());
    }

    // the navigation seam -------------------------------------------------

    void navigation()
    {
        QList<bool> calls;
        // The state is process-wide, so the test starts from enabled and sets it back to enabled
        // at the end.
        Navigation::setEnabled(true);
        // While installed, the handler receives the new value on every setEnabled call.
        Navigation::setHandler([&](bool on) { calls.append(on); });
        QVERIFY(calls.isEmpty()); // installing does not call

        Navigation::setEnabled(false);
        QVERIFY(!Navigation::enabled());
        Navigation::setEnabled(true);
        QVERIFY(Navigation::enabled());
        // Only the two calls made after installing are recorded, not the one before.
        QCOMPARE(calls, (QList<bool>{false, true}));

        // without a handler the state is still kept
        Navigation::setHandler({});
        // With the handler cleared by an empty function, setEnabled only stores the value, and the
        // recorded count stays at 2.
        Navigation::setEnabled(false);
        QVERIFY(!Navigation::enabled());
        QCOMPARE(calls.size(), 2);
        Navigation::setEnabled(true);
    }

    // border icons ------------------------------------------------------

    void borderIconsKeepWindowShown()
    {
        // The window is shown before the icons are added because changing a visible widget's
        // window flags in Qt hides it; the last check proves it is shown again.
        QWidget w(nullptr, Qt::Dialog);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        addBorderIcons(&w);
        const Qt::WindowFlags flags = w.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
        // Adding the icons does not turn the dialog into another window type.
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
        // Tags 1 and 2 share the centred place: (800 − 223) / 2 = 288.5, kept as 288, and (800 −
        // 44) / 2 = 378. Tag 2 differs only in hiding the bar.
        QTest::newRow("2 centred without bar") << 2 << QPoint(288, 378) << false;
    }
    void waitWindowPlacement()
    {
        QFETCH(int, tag);
        QFETCH(QPoint, topLeft);
        QFETCH(bool, gaugeVisible);
        // The centred rows depend on this screen size, so another platform fails here first and
        // not at the positions.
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
        // The frame geometry is compared, so 223 × 44 is the whole window; the frameless flag
        // checked below means no border is added.
        QCOMPARE(wait.frameGeometry(), QRect(topLeft, QSize(223, 44)));

        auto *label = wait.findChild<QLabel *>(u"Label1"_s);
        auto *gauge = wait.findChild<QProgressBar *>(u"Gauge1"_s);
        QVERIFY(label && gauge);
        QCOMPARE(label->text(), u"Aguarde..."_s);
        QVERIFY(label->font().bold());
        QCOMPARE(gauge->isVisible(), gaugeVisible);
        // The bar sits on the window's bottom edge and spans its full 223 pixels.
        QCOMPARE(gauge->geometry().bottom(), wait.rect().bottom());
        QCOMPARE(gauge->width(), 223);
        QVERIFY(wait.windowFlags().testFlag(Qt::FramelessWindowHint));
        // Opacity is compared on the 0–255 scale, rounded so that float conversion does not
        // matter.
        QCOMPARE(qRound(wait.windowOpacity() * 255), 220);
    }

    void waitWindowFollowsTagChange()
    {
        QWidget main;
        main.setGeometry(0, 0, 600, 400);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        TFrmAguarde wait(&main);
        // The tag takes effect when the window is shown, so changing it while hidden moves the
        // window and restores the bar on the next show.
        wait.setTag(2);
        wait.show();
        QVERIFY(!wait.gauge1()->isVisible());
        wait.hide();
        wait.setTag(0);
        wait.show();
        QVERIFY(wait.gauge1()->isVisible());
        const QPoint origin = main.geometry().topLeft();
        // Tag 0 puts the window 285 and 80 pixels in from the main window's lower right, which is
        // (315, 320) here.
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
        // begin shows the window with tag 1, the given text and the bar's maximum. A cancellable
        // run gets a modal window with a visible Cancelar button.
        AguardeProgress progress(&main, cancellable);
        progress.begin(u"Lançando Reavaliação..."_s, 3);
        TFrmAguarde &wait = progress.window();
        QVERIFY(wait.isVisible());
        QCOMPARE(wait.tag(), 1);
        QCOMPARE(wait.label1()->text(), u"Lançando Reavaliação..."_s);
        QCOMPARE(wait.gauge1()->maximum(), 3);
        QCOMPARE(wait.btnCancelar()->isVisible(), cancellable);
        QCOMPARE(wait.isModal(), cancellable);
        // advance(1) moves the bar to 1 of 3 without raising a cancel request.
        progress.advance(1);
        QCOMPARE(wait.gauge1()->value(), 1);
        QVERIFY(!progress.cancelRequested());
        // Esc goes to the line edit of the main window, not to the wait window; the row that is
        // not cancellable shows that Esc then records nothing.
        if (byEsc)
            QTest::keyClick(edit, Qt::Key_Escape);
        else
            QTest::mouseClick(wait.btnCancelar(), Qt::LeftButton);
        QCOMPARE(progress.cancelRequested(), cancellable);
        // shown again, the window starts without a request
        wait.hide();
        // Showing the window again clears an earlier request, so a reused window does not stop the
        // next run at once.
        wait.show();
        QVERIFY(!wait.cancelRequested());
    }
};

// QTEST_MAIN builds a full widget application here, as these tests create and show windows.
QTEST_MAIN(TestFuncoes)
#include "tst_funcoes.moc"

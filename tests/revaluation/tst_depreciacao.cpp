// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The general revaluation window driven as a clerk would: Processar, the list
// and its totals, Salvar with its questions, its refusals and its failure.
#include "Depreciacao.h"
#include "Navigation.h"
#include "PesqGrupo.h"
#include "RevaluationFixture.h"
#include "dialogs/DialogService.h"
#include "report/PreviewWindow.h"
#include "widgets/StripedGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace revaluation;
using namespace Qt::StringLiterals;

// Each test drives a real TFrmDepreciacao window. Every message box and every exec'd dialog goes
// to m_dialogs instead of the screen, and every navigation toggle lands in m_navigation.
class TestDepreciacao : public QObject
{
    Q_OBJECT
    RevaluationFixture m_f;
    dialogs::ScriptedDialogs m_dialogs;
    // Each bool passed to the navigation handler, in order. {false, true} means other tasks were
    // disabled and then enabled again.
    QList<bool> m_navigation;

    // Looks a control up by object name and warns with that name when it is missing, so a renamed
    // control is named in the output.
    template <class T = QWidget> static T *child(QWidget *w, const QString &name)
    {
        T *c = w->findChild<T *>(name);
        if (!c)
            qWarning("no control %s", qPrintable(name));
        return c;
    }
    // Clears the edit with select-all and Backspace, then returns the cursor home before typing
    // key by key. This lets a masked edit such as the date fill from its first position, with
    // 15032030 giving 15/03/2030.
    static void type(QWidget *w, const QString &name, const QString &text)
    {
        auto *edit = child<QLineEdit>(w, name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        edit->home(false);
        QTest::keyClicks(edit, text);
    }
    static void click(QWidget *w, const QString &name) { QTest::mouseClick(child(w, name), Qt::LeftButton); }
    static int rows(QWidget *w) { return child<widgets::StripedGrid>(w, u"DBGrid1"_s)->model()->rowCount(); }
    // Reads the grid model's display text, which is already formatted, e.g. 1.234,57 rather than
    // the stored 1234.5678.
    static QString cell(QWidget *w, int row, int column)
    {
        auto *model = child<widgets::StripedGrid>(w, u"DBGrid1"_s)->model();
        return model->data(model->index(row, column)).toString();
    }
    static QString text(QWidget *w, const QString &name) { return child<QLineEdit>(w, name)->text(); }

    // Returns an empty pointer when the window is never exposed, and each test turns that into a
    // failure with QVERIFY.
    std::unique_ptr<TFrmDepreciacao> open()
    {
        auto w = std::make_unique<TFrmDepreciacao>();
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return {};
        return w;
    }
    /// Processar with @p percent and the sign "+", the parameters filled.
    void processed(QWidget *w, const QString &percent = u"10"_s)
    {
        type(w, u"edData"_s, u"15032030"_s);
        type(w, u"edDocumento"_s, u"PORT. D'ÁVILA"_s);
        type(w, u"edPercentual"_s, percent);
        // Button1 is Processar; it fills the grid and the totals from the parameters typed above.
        click(w, u"Button1"_s);
    }

private slots:
    // The fixture starts first so the window finds its databases. The dialog service and the
    // navigation handler are installed once for all tests.
    void initTestCase()
    {
        QVERIFY(m_f.start());
        dialogs::DialogService::install(&m_dialogs);
        Navigation::setHandler([this](bool enabled) { m_navigation << enabled; });
    }
    void cleanupTestCase()
    {
        // Both are removed because the handler lambda captures this test object.
        Navigation::setHandler({});
        dialogs::DialogService::install(nullptr);
    }
    // Each test begins with the five fixture assets, no movements or audit entries, and empty
    // dialog and navigation records.
    void init()
    {
        m_f.reset();
        m_dialogs.clear();
        m_navigation.clear();
    }

    void processThenSave()
    {
        auto w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Lançar Reavaliação Geral do Patrimônio"_s);
        QCOMPARE(text(w.get(), u"edAtual"_s), u"0,00"_s);
        QCOMPARE(child<QComboBox>(w.get(), u"d_c"_s)->currentText(), u"+"_s);
        processed(w.get());
        QCOMPARE(m_dialogs.texts(), QStringList());
        // Four rows, because the written-off asset 003/000001 is never listed.
        QCOMPARE(rows(w.get()), 4);
        auto *model = child<widgets::StripedGrid>(w.get(), u"DBGrid1"_s)->model();
        QCOMPARE(model->columnCount(), 13);
        QCOMPARE(model->headerData(5, Qt::Horizontal).toString(), u"Reavaliação"_s);
        QCOMPARE(cell(w.get(), 0, 0) + u'/' + cell(w.get(), 0, 1), u"001/000001"_s);
        QCOMPARE(cell(w.get(), 0, 3), u"10/01/2020"_s);
        // 1234.5678 at 10% gives 123.45678, which is stored as 123.4568 and shown as 123,46. The
        // new value 1358.0246 shows as 1.358,02.
        QCOMPARE(cell(w.get(), 0, 4), u"1.234,57"_s);
        QCOMPARE(cell(w.get(), 0, 5), u"123,46"_s);
        QCOMPARE(cell(w.get(), 0, 6), u"1.358,02"_s);
        QCOMPARE(cell(w.get(), 1, 10), u"Ótimo"_s);
        QCOMPARE(cell(w.get(), 3, 12), u"Edifícios"_s);
        // The totals carry three decimals: 2469.5748 shows as 2.469,575, 246.9574 as 246,957 and
        // 2716.5322 as 2.716,532.
        QCOMPARE(text(w.get(), u"edAnterior"_s), u"2.469,575"_s);
        QCOMPARE(text(w.get(), u"edDepreciacao"_s), u"246,957"_s);
        QCOMPARE(text(w.get(), u"edAtual"_s), u"2.716,532"_s);

        // Imprimir: the preview of the list first
        int previewPages = -1;
        // Records the page count of the preview, or -2 if some other dialog is shown, and rejects
        // the dialog so the click returns.
        m_dialogs.onExec([&previewPages](QDialog *d) {
            auto *preview = qobject_cast<report::PreviewWindow *>(d);
            previewPages = preview ? preview->pageCount() : -2;
            return int(QDialog::Rejected);
        });
        click(w.get(), u"BitBtn2"_s);
        QCOMPARE(previewPages, 1);

        // The queued Yes answers the confirmation question that Salvar (BitBtn1) asks below.
        m_dialogs.answer(QMessageBox::Yes); // the confirmation
        click(w.get(), u"BitBtn1"_s);
        QCOMPARE(m_dialogs.texts(),
                 QStringList({u"Confirma efetuar lançamentos de Reavaliação para todos os Bens Relacionados?"_s,
                              u"Lançamentos efetuados com sucesso !!!"_s}));
        QCOMPARE(m_dialogs.messages().last().caption, u"OK"_s);
        // The handler saw navigation turned off before posting and back on after it.
        QCOMPARE(m_navigation, (QList<bool>{false, true})); // no other task while it ran
        QCOMPARE(m_f.movements(), 4);
        // One audit entry per posted movement, four of each.
        QCOMPARE(m_f.auditEntries(), 4);
        QCOMPARE(m_f.main().scalar(u"SELECT DOCUMENTO FROM MOVBEM WHERE NATUR = '001' AND BEM = '000001'"_s).toString(),
                 u"PORT. D'ÁVILA"_s);
        // the list closes, the totals stay
        QCOMPARE(rows(w.get()), 0);
        // The totals keep showing the posted run while the grid is emptied.
        QCOMPARE(text(w.get(), u"edAtual"_s), u"2.716,532"_s);

        // nothing to print once posted
        m_dialogs.clear();
        // With the grid empty, Imprimir opens no dialog at all.
        click(w.get(), u"BitBtn2"_s);
        QCOMPARE(m_dialogs.execCount(), 0);
        // a second Salvar has nothing to post
        click(w.get(), u"BitBtn1"_s);
        // A second Salvar finds no rows and shows this warning with the Atenção caption, posting
        // nothing more.
        QCOMPARE(m_dialogs.texts(), QStringList{u"Nenhum bem relacionado para os lançamentos !"_s});
        QCOMPARE(m_dialogs.messages().last().caption, u"Atenção"_s);
        QCOMPARE(m_f.movements(), 4);
    }

    /// Each refusal says why, where the clerk should look, and posts nothing.
    void refusals_data()
    {
        // case_ picks the steps run in refusals(). messages lists every text shown, in order.
        // focus names the control expected to hold focus afterwards; an empty value means focus is
        // not checked.
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("focus");
        const QString none = u"Nenhum bem relacionado para os lançamentos !"_s;
        const QString changed = u"Percentual alterado após o processamento. Clique em Processar novamente."_s;
        const QString confirm = u"Confirma efetuar lançamentos de Reavaliação para todos os Bens Relacionados?"_s;
        QTest::newRow("never processed") << u"unprocessed"_s << QStringList{none} << QString();
        QTest::newRow("empty list") << u"empty"_s << QStringList{none} << QString();
        QTest::newRow("percentage changed") << u"percent"_s << QStringList{changed} << u"edPercentual"_s;
        QTest::newRow("sign changed") << u"sign"_s << QStringList{changed} << u"edPercentual"_s;
        QTest::newRow("blank date") << u"blankdate"_s << QStringList{u"Informe da < Data > para os Lançamentos !"_s}
                                    << u"edData"_s;
        QTest::newRow("impossible date") << u"baddate"_s << QStringList{u"'31/02/2030' não é uma data válida"_s}
                                         << u"edData"_s;
        // Answering No to the missing-document question cancels the run, and the focus is then
        // expected on edData.
        QTest::newRow("no document, No")
            << u"nodoc"_s
            << QStringList{u"Você não informou o < Documento > para os Lançamentos ! Deseja Continuar ?"_s}
            << u"edData"_s;
        QTest::newRow("not confirmed") << u"no"_s << QStringList{confirm, u"Operação Cancelada !!!"_s} << QString();
        // This refusal comes from Processar itself, as do the two percentage rows below.
        QTest::newRow("type not an integer")
            << u"type"_s << QStringList{u"'abc' não é um valor inteiro válido"_s} << u"edTipo"_s;
        QTest::newRow("no percentage") << u"nopercent"_s << QStringList{u"Percentual Inválido !!!"_s}
                                       << u"edPercentual"_s;
        QTest::newRow("minus above 100") << u"minus"_s << QStringList{u"Percentual Inválido !!!"_s}
                                         << u"edPercentual"_s;
    }
    // Every case ends with the same checks: the expected texts, the focus if one is given, and no
    // movements, audit entries or navigation toggles.
    void refusals()
    {
        QFETCH(QString, case_);
        QFETCH(QStringList, messages);
        QFETCH(QString, focus);
        auto w = open();
        QVERIFY(w);
        QWidget *win = w.get();
        if (case_ == u"unprocessed") {
            click(win, u"BitBtn1"_s);
        } else if (case_ == u"empty") {
            // No group 999 exists, so Processar yields an empty list.
            type(win, u"edGrupo"_s, u"999"_s);
            processed(win);
            click(win, u"BitBtn1"_s);
        } else if (case_ == u"percent" || case_ == u"sign") {
            processed(win);
            if (case_ == u"percent")
                type(win, u"edPercentual"_s, u"11"_s);
            else
                child<QComboBox>(win, u"d_c"_s)->setCurrentIndex(1);
            click(win, u"BitBtn1"_s);
            QCOMPARE(m_dialogs.texts(), messages);
            // After clearing, Imprimir must show the same refusal again, and the shared check at
            // the end compares it.
            m_dialogs.clear();
            click(win, u"BitBtn2"_s); // nor is it printed
        } else if (case_ == u"blankdate" || case_ == u"baddate") {
            processed(win);
            // The impossible date 31/02/2030 and a blank date are refused with different messages,
            // and both put the focus on edData.
            type(win, u"edData"_s, case_ == u"baddate" ? u"31022030"_s : QString());
            click(win, u"BitBtn1"_s);
        } else if (case_ == u"nodoc") {
            processed(win);
            type(win, u"edDocumento"_s, QString());
            m_dialogs.answer(QMessageBox::No);
            click(win, u"BitBtn1"_s);
            // The question about the missing document defaults to No.
            QCOMPARE(m_dialogs.messages().first().defaultButton, QMessageBox::No);
        } else if (case_ == u"no") {
            processed(win);
            m_dialogs.answer(QMessageBox::No);
            click(win, u"BitBtn1"_s);
        } else if (case_ == u"type") {
            type(win, u"edTipo"_s, u"abc"_s);
            processed(win);
        } else if (case_ == u"nopercent") {
            processed(win, QString());
        } else if (case_ == u"minus") {
            child<QComboBox>(win, u"d_c"_s)->setCurrentIndex(1);
            // With the minus sign, 101% would take the value below zero, so the percentage is
            // refused at Processar.
            processed(win, u"101"_s);
        }
        QCOMPARE(m_dialogs.texts(), messages);
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(m_f.movements(), 0);
        QCOMPARE(m_f.auditEntries(), 0);
        QVERIFY(m_navigation.isEmpty());
    }

    /// An asset deleted since Processar: the asset and the translated reason
    /// are told, nothing remains, and the list stays for another try.
    void failureNamesTheAsset()
    {
        auto w = open();
        QVERIFY(w);
        processed(w.get());
        // Deleting an already listed asset after Processar makes its movement insert fail during
        // Salvar.
        m_f.main().execute(u"DELETE FROM CADPAT WHERE NATUR = '002' AND CHAPA = '000001'"_s);
        m_dialogs.answer(QMessageBox::Yes);
        click(w.get(), u"BitBtn1"_s);
        // Three texts are expected: the confirmation, the error naming the asset, and the
        // database's translated reason.
        const QStringList texts = m_dialogs.texts();
        QCOMPARE(texts.size(), 3);
        // The asset key follows the message after a carriage return.
        QCOMPARE(texts[1], u"Foram encontrados erros nos Lançamentos. Operação Cancelada!\rBem: 002/000001"_s);
        QCOMPARE(m_dialogs.messages()[1].caption, u"Erro"_s);
        QVERIFY2(texts[2].contains(u"Erro de chave estrangeira"_s), qPrintable(texts[2]));
        QCOMPARE(m_f.movements(), 0);
        QCOMPARE(m_f.auditEntries(), 0);
        // Nothing was posted, so the list stays with its four rows for another try, and navigation
        // is still re-enabled.
        QCOMPARE(rows(w.get()), 4);
        QCOMPARE(m_navigation, (QList<bool>{false, true}));
    }

    /// A filter's search button fills its edit with the chosen code.
    void searchButtonFillsTheFilter()
    {
        auto w = open();
        QVERIFY(w);
        // Stands in for the user: a group search dialog is shown, given the saved code 002 and
        // accepted. Any other dialog is rejected.
        m_dialogs.onExec([](QDialog *d) {
            auto *search = qobject_cast<registers::TFrmPesqGrupo *>(d);
            if (!search)
                return int(QDialog::Rejected);
            search->show();
            search->showSaved(u"002"_s);
            return int(QDialog::Accepted);
        });
        click(w.get(), u"btnGrupo"_s);
        QCOMPARE(text(w.get(), u"edGrupo"_s), u"002"_s);
        processed(w.get());
        // Group 002 holds two assets in use, 002/000001 and 002/000003.
        QCOMPARE(rows(w.get()), 2);
    }
};

QTEST_MAIN(TestDepreciacao)
#include "tst_depreciacao.moc"

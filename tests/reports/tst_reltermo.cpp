// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The responsibility term over a real year database: one term per sector
// with its own total and responsible person, values shown or not, a unit
// alone, nothing found; the term's text file and its editor; the screen's
// fields and its layout file.
#include "Gestures.h"
#include "ListFixture.h"
#include "ModuleFixture.h"
#include "PathBuilder.h"
#include "RelTermo.h"
#include "ResponsibilityTerm.h"
#include "UserLayout.h"
#include "dialogs/DialogService.h"
#include "report/PreviewWindow.h"
#include "report/Report.h"
#include "report/Template.h"
#include "text/Win1252.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace reports;

class TestRelTermo : public QObject
{
    Q_OBJECT
    ModuleFixture m_module;

    // Returns no pages when open finds nothing for the criteria, so tests check "nothing found"
    // with empty(). Otherwise it prints with the built-in layout.
    report::PageList pages(const TermCriteria &c)
    {
        ResponsibilityTerm term(m_module.data->Conexao);
        if (!term.open(c))
            return {};
        return term.report(ResponsibilityTerm::builtIn())->pages();
    }

    /// Per page, the texts printed by @p element joined with "|".
    static QStringList perPage(const report::PageList &p, const QString &element)
    {
        QStringList out;
        for (const report::Page &page : p) {
            QStringList texts;
            for (const report::PageItem &i : page.items)
                if (i.element == element)
                    texts << i.text;
            // A page without the element still adds an empty string, so the list keeps one entry
            // per page.
            out << texts.join(u'|');
        }
        return out;
    }

    static void removeTextFile()
    {
        const QString path = TermText::path();
        // The path can be a directory, because editorRefusals makes one there to force a write
        // failure. Cleanup must remove either.
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }

private slots:
    void initTestCase()
    {
        m_module.start({true, 0});
        auto &c = m_module.data->Conexao;
        // Write-off code 1 is used by 000015, the one written-off asset.
        c.execute(u"UPDATE OR INSERT INTO CADBAI (CODIGO, DESCRICAO) VALUES (1, 'Inservível') MATCHING (CODIGO)"_s);
        // 000010–000014 sit in unit 020000 across sectors 001, 002 and 003. 000015 is written off,
        // and 000016 is in unit 030000 and outside the plate range used below.
        const FixtureAsset assets[] = {
            {"001", "000010", "MESA", 100, "331101", {}, "020000", "001"},
            {"001", "000011", "CADEIRA", 50.5, "331101", {}, "020000", "001"},
            {"002", "000012", "COMPUTADOR", 10, "331102", {}, "020000", "002"},
            {"001", "000013", "GRAMPEADOR", 0.105, "331101", {}, "020000", "003"},
            {"001", "000014", "ARMÁRIO", 1, "331101", {}, "020000", "003"},
            {"001", "000015", "BAIXADO", 7, "331101", {}, "020000", "001", "2026-01-01", "2026-02-01", 1},
            {"001", "000016", "FORA DA FAIXA", 3, "331101", {}, "030000", "001"},
        };
        for (const FixtureAsset &a : assets)
            insertAsset(c, a);
    }

    void cleanup()
    {
        removeTextFile();
        // Saved term layouts are removed after each test along with the text file, so the layout
        // saved in theScreen cannot leak.
        for (const QString &f : UserLayout::existingFiles(LayoutMembers::responsa()))
            QFile::remove(f);
    }

    void oneTermPerSector()
    {
        // The fields, in order: unit, sector, a third code, first and last plate, and whether
        // values print.
        const report::PageList p = pages({u""_s, u""_s, u""_s, u"000010"_s, u"000015"_s, true});
        // Plates 000010 to 000015 span three sectors. The written-off 000015 adds no page of its
        // own.
        QCOMPARE(int(p.size()), 3);
        QCOMPARE(perPage(p, u"txtNoset"_s),
                 QStringList({u"Departamento de Recursos Humanos"_s, u"Setor de Compras e Licitações"_s,
                              u"Setor de Patrimônio"_s}));
        QCOMPARE(perPage(p, u"txtChapa"_s),
                 QStringList({u"000010|000011"_s, u"000012"_s, u"000013|000014"_s})); // the written-off one is out
        // Per-sector totals: 100 + 50,50 = 150,50; then 10,00; then 0,105 printed as 0,11 plus 1
        // gives 1,11.
        QCOMPARE(perPage(p, u"calcTotSetor"_s), QStringList({u"150,50"_s, u"10,00"_s, u"1,11"_s}));
        // Each term names its own sector's responsible person, read from the database.
        QCOMPARE(perPage(p, u"txtResponsa"_s),
                 QStringList({u"Cláudia Moreira Bastos"_s, u"Sérgio Paulo Antunes"_s, u"Denise Aparecida Furtado"_s}));
        QCOMPARE(perPage(p, u"txtNouni"_s), QStringList(3, u"Secretaria Municipal de Administração"_s));
        QCOMPARE(perPage(p, u"lblCapValor"_s), QStringList(3, u"VALOR $"_s));
        const QString cid = perPage(p, u"cid"_s).first();
        // The place-and-date line carries today's date, so only its start and the current year are
        // fixed.
        QVERIFY2(cid.startsWith(u"Santa Aurora, "_s) && cid.endsWith(QString::number(QDate::currentDate().year())),
                 qPrintable(cid));
        QCOMPARE(perPage(p, u"lblSetorPatrimonio"_s).first(), u"Setor de Patrimonio"_s);
        QVERIFY(perPage(p, u"MemoTermo"_s).first().startsWith(u"\tREPONSABILIZO-ME PELA GUARDA"_s));
    }

    void withoutValues()
    {
        const report::PageList p = pages({u""_s, u""_s, u""_s, u"000010"_s, u"000015"_s, false});
        QCOMPARE(int(p.size()), 3);
        // The value caption, each asset's value and the sector total are all left out, while the
        // plates and signatures stay.
        for (const char16_t *gone : {u"lblCapValor", u"txtVato3", u"calcTotSetor"})
            QVERIFY(printed(p, QString::fromUtf16(gone)).isEmpty());
        QCOMPARE(printed(p, u"txtChapa"_s).size(), 5);
        QCOMPARE(printed(p, u"txtResponsa"_s).size(), 3);
    }

    void unitAndSector()
    {
        QCOMPARE(int(pages({u"020000"_s, u""_s, u""_s, u""_s, u""_s, true}).size()), 3); // every sector of the unit
        const report::PageList one = pages({u"020000"_s, u"003"_s, u""_s, u""_s, u""_s, true});
        QCOMPARE(printed(one, u"txtChapa"_s), QStringList({u"000013"_s, u"000014"_s}));
        // A third code of 099 matches nothing, so open fails and no page is built.
        QVERIFY(pages({u"020000"_s, u""_s, u"099"_s, u""_s, u""_s, true}).empty());
    }

    void editorTextReplacesTheParagraphs()
    {
        // No text file yet: read gives an empty optional and the built-in paragraphs apply.
        QVERIFY(!TermText::read());
        TFrmTermoTexto editor;
        editor.FormShow();
        QCOMPARE(editor.findChild<QPlainTextEdit *>(u"Memo1"_s)->toPlainText(),
                 TermText::builtInEditorLines().join(u'\n'));
        dialogs::ScriptedDialogs script;
        // Accepting the unchanged text still writes the file.
        editor.OKClick();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QFile f(TermText::path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The file holds the editor lines with CRLF after each one, the last included, encoded as
        // Windows-1252.
        QCOMPARE(bytes, Win1252::encode(TermText::builtInEditorLines().join(u"\r\n"_s) + u"\r\n"_s));
        QVERIFY(bytes.contains("CONSERVA\xc7\xc3O")); // Windows-1252, not UTF-8
        const report::PageList p = pages({u"020000"_s, u"002"_s, u""_s, u""_s, u""_s, true});
        // Once the file exists, the term prints its lines in place of the built-in paragraphs, as
        // one string joined by newlines.
        QCOMPARE(printed(p, u"MemoTermo"_s), QStringList({TermText::builtInEditorLines().join(u'\n')}));
    }

    void fileNameInAnyCase()
    {
        // The file is created under an upper-case name in the folder buildPath gives for "D".
        // path() must find it there.
        QFile f(QDir(buildPath(u"D"_s)).filePath(u"RESPONSA.TXT"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("PRIMEIRA LINHA\r\nSEGUNDA LINHA A\xe7\xe3o\r\n");
        f.close();
        // Lines are split on CRLF and decoded from Windows-1252.
        QCOMPARE(TermText::read().value_or(QStringList()), QStringList({u"PRIMEIRA LINHA"_s, u"SEGUNDA LINHA Ação"_s}));
        TFrmTermoTexto editor;
        editor.FormShow();
        editor.findChild<QPlainTextEdit *>(u"Memo1"_s)->setPlainText(u"NOVO TEXTO"_s);
        editor.OKClick();
        QCOMPARE(TermText::path(), f.fileName()); // the same file, replaced
        QCOMPARE(TermText::read().value_or(QStringList()), QStringList({u"NOVO TEXTO"_s}));
    }

    void editorRefusals()
    {
        dialogs::ScriptedDialogs script;
        TFrmTermoTexto editor;
        editor.FormShow();
        // The editor refuses characters it cannot store, quotes ✓ in its message and writes
        // nothing.
        editor.findChild<QPlainTextEdit *>(u"Memo1"_s)->setPlainText(u"TERMO ✓ ASSINADO → OK"_s);
        editor.OKClick();
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QVERIFY2(script.texts().last().contains(u"\"✓\""_s), qPrintable(script.texts().last()));
        QVERIFY(!QFile::exists(TermText::path()));

        // a file that cannot be written: the message names it, the text stays
        QVERIFY(QDir().mkpath(TermText::path()));
        editor.findChild<QPlainTextEdit *>(u"Memo1"_s)->setPlainText(u"TEXTO"_s);
        editor.OKClick();
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QVERIFY2(script.texts().last().contains(QDir::toNativeSeparators(TermText::path())),
                 qPrintable(script.texts().last()));
        QCOMPARE(editor.findChild<QPlainTextEdit *>(u"Memo1"_s)->toPlainText(), u"TEXTO"_s);
    }

    void theScreen()
    {
        TFrmRelTermo w;
        QVERIFY(showActive(&w));
        dialogs::ScriptedDialogs script;
        auto *ini = w.findChild<QLineEdit *>(u"edChapaIni"_s);
        auto *fim = w.findChild<QLineEdit *>(u"edChapaFim"_s);
        ini->setFocus();
        QTest::keyClicks(ini, u"12"_s);
        fim->setFocus();
        // Plates are left-padded to six digits when focus leaves the field.
        QCOMPARE(ini->text(), u"000012"_s);

        // the sector search needs a unit
        QTest::mouseClick(w.findChild<QToolButton *>(u"SpeedButton1"_s), Qt::LeftButton);
        QCOMPARE(script.texts().last(), u"Selecione uma Unidade !"_s);

        // an unregistered unit is told and its search opens
        auto *unit = w.findChild<QLineEdit *>(u"editunidade"_s);
        unit->setFocus();
        unit->setText(u"999999"_s);
        // The unit search is rejected, so the test carries on in the same screen.
        script.onExec([](QDialog *) { return int(QDialog::Rejected); });
        w.findChild<QLineEdit *>(u"editdesdo"_s)->setFocus();
        QCOMPARE(script.texts().last(), u"Unidade não Cadastrada !!!"_s);
        QCOMPARE(script.execCount(), 1);

        unit->setText(u""_s);
        fim->setText(u"000012"_s);
        w.findChild<QLineEdit *>(u"Edit1"_s)->setText(u"099"_s);
        // A range ending at 000012 with third code 099 matches nothing. The empty message shows
        // and no preview opens, so execCount stays 1.
        w.BitBtn1Click();
        QCOMPARE(script.texts().last(), ResponsibilityTerm::emptyMessage());
        QCOMPARE(script.execCount(), 1); // no preview

        // a saved layout prints; a restore deletes it and closes the screen
        report::Layout user = ResponsibilityTerm::builtIn();
        user.findElement(u"lblTitulo"_s)->text = u"TERMO DA PREFEITURA"_s;
        QVERIFY(report::Template::save(
            user, QDir(UserLayout::folder(LayoutMembers::responsa())).filePath(u"RESPONSA.RTM"_s)));
        w.findChild<QLineEdit *>(u"Edit1"_s)->setText(u""_s);
        // cheq2 leaves values out: the preview has the plate but no txtVato3.
        w.findChild<QRadioButton *>(u"cheq2"_s)->setChecked(true);
        const report::PageList got = previewOf(script, [&w] { w.BitBtn1Click(); });
        QCOMPARE(printed(got, u"lblTitulo"_s), QStringList({u"TERMO DA PREFEITURA"_s}));
        QCOMPARE(printed(got, u"txtChapa"_s), QStringList({u"000012"_s}));
        QVERIFY(printed(got, u"txtVato3"_s).isEmpty());
        // Yes confirms: the restore deletes RESPONSA.RTM, reports it and closes the screen.
        script.answer(QMessageBox::Yes);
        w.RestaurarClick();
        QVERIFY(!UserLayout::exists(LayoutMembers::responsa()));
        QCOMPARE(script.texts().last(), u"Layout inicial restaurado!"_s);
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(TestRelTermo)
#include "tst_reltermo.moc"

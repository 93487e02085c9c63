// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The reconciliation documents (their page lists) and patrimonio-admin
// inventory run as a real process: report into a PDF, import of a collector
// file refusing or accepting its bad lines, processing, closing.
#include "CommandRun.h"
#include "Counting.h"
#include "InventoryFixture.h"
#include "InventoryReport.h"
#include "Labels.h"
#include "PdfText.h"
#include "UserLayout.h"
#include "report/PageList.h"
#include "report/Report.h"
#include "report/Template.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace inventory;
using namespace Qt::StringLiterals;

// Every slot runs against the single InventoryFixture f started in initTestCase. Each slot that
// touches data calls f.reset() first, directly or through counted(), so no slot depends on rows an
// earlier one left behind.
class TstInventoryCommand : public QObject
{
    Q_OBJECT
    InventoryFixture f;

    // Runs the admin program with inventory put before args and collects its exit code and output.
    // DISPLAY is dropped as well, so these runs have no display variable to use.
    CommandRun admin(const QStringList &args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"PATRIMONIO_DIR"_s); // --config alone says where the program folder is
        env.remove(u"DISPLAY"_s);
        return runCommand(QStringLiteral(ADMIN_PATH), QStringList{u"inventory"_s} + args, env);
    }
    // The arguments every inventory action shares. For example, common(u"report"_s) gives report
    // --config <fixture folder> --campaign 1, and admin() then puts inventory in front.
    QStringList common(const QString &action)
    {
        return {action, u"--config"_s, f.env->folder(), u"--campaign"_s, u"1"_s};
    }
    /// The campaign with four counts in 010000/001 (two of them misplaced) and an unlabelled find.
    void counted()
    {
        // Resetting first makes these the campaign's only counts: five in all, the four scans and
        // the unlabelled find. commands() relies on that total when it expects f.counts() to be 5.
        f.reset();
        // A counter for campaign 1 standing at unit 010000, sector 001. Each key is group and
        // plate run together, so 002000001 is the asset the documents print as 002/000001.
        Counter here(f.main(), *f.log, 1, {u"010000"_s, u"001"_s}, u"patr01"_s);
        for (const QString &k : {u"001000001"_s, u"001000003"_s, u"002000001"_s, u"003000001"_s})
            QVERIFY(here.scan(k).counted());
        // A find with no plate is counted by its description only; it feeds the BENS SEM PLAQUETA
        // section that documents() looks for.
        here.unlabelled(u"Mesa sem plaqueta"_s);
    }

private slots:
    // Started once for the whole class; if it fails, QTest skips every later slot.
    void initTestCase() { QVERIFY(f.start()); }

    void documents()
    {
        counted();
        // One reconciliation of campaign 1 is shared by the three documents, so they differ only
        // in which sections their page lists hold.
        const Reconciliation rec = reconcile(f.main(), 1);
        // Each case lists strings that must appear somewhere in the document's pages and strings
        // that must not. Only the campaign report carries the signer and every section, while the
        // missing and misplaced lists each leave out the other's assets.
        const struct
        {
            Document document;
            QStringList present;
            QStringList absent;
        } cases[] = {
            {Document::Campaign,
             {u"RELATÓRIO DO INVENTÁRIO FÍSICO"_s, u"BENS NÃO LOCALIZADOS"_s, u"BENS LOCALIZADOS EM OUTRO LOCAL"_s,
              u"BENS BAIXADOS LOCALIZADOS"_s, u"BENS SEM PLAQUETA"_s, u"001/000002"_s, u"002/000001"_s,
              u"2 bens - 200,70"_s, u"2 bens - 350,35"_s, u"Ana Souza"_s, u"Presidente - CPF 529.982.247-25"_s},
             {}},
            {Document::Missing,
             {u"BENS NÃO LOCALIZADOS"_s, u"001/000002"_s, u"002/000002"_s, u"2 bens - 200,70"_s},
             {u"002/000001"_s, u"Ana Souza"_s}},
            {Document::Misplaced,
             {u"BENS LOCALIZADOS EM OUTRO LOCAL"_s, u"001/000003"_s, u"002/000001"_s, u"010000/002"_s},
             {u"001/000002"_s, u"Ana Souza"_s}},
        };
        for (const auto &c : cases) {
            // Built with InventoryDocument::builtIn() rather than a saved user layout, so the
            // result does not depend on layout files in the fixture's folder.
            InventoryDocument doc(f.main(), rec, c.document);
            std::unique_ptr<report::Report> r = doc.report(InventoryDocument::builtIn());
            QStringList texts;
            for (const report::Page &page : r->pages())
                texts += page.texts();
            // The texts are joined with newlines, so an expected string matches only if it lies
            // within a single text of a single page.
            const QString all = texts.join(u'\n');
            // On failure the message prints the whole joined text, to show what was rendered
            // instead.
            for (const QString &t : c.present)
                QVERIFY2(all.contains(t), qPrintable(t + u" not in\n"_s + all));
            for (const QString &t : c.absent)
                QVERIFY2(!all.contains(t), qPrintable(t));
        }
    }

    // Uses the print labels command rather than inventory, so it builds its own arguments and
    // environment instead of going through admin().
    void printLabels()
    {
        f.reset();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"etiquetas.pdf"_s);
        // All runs below share these arguments; each accepted run overwrites the same PDF path.
        const QStringList base{u"print"_s, u"labels"_s, u"--config"_s, f.env->folder(), u"--pdf"_s, pdf};
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"PATRIMONIO_DIR"_s);
        // the unit's assets in use (the written-off one gets no label), from the second position
        CommandRun r =
            runCommand(QStringLiteral(ADMIN_PATH),
                       base + QStringList{u"--unit"_s, u"10000"_s, u"--sector"_s, u"1"_s, u"--start"_s, u"2"_s}, env);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The summary line on standard output reports two labels on one page for the unit and
        // sector's assets, starting at the second position.
        QVERIFY2(r.out.contains(u"(2 etiquetas, 1 página)"_s), qPrintable(r.out));
        QFile printed(pdf);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        // Every PDF file opens with the five bytes %PDF-, so this proves a PDF was actually
        // written and not only that the exit code was 0.
        QVERIFY(printed.read(5) == "%PDF-");
        // a plate range and a sheet; refusals leave no file behind
        r = runCommand(QStringLiteral(ADMIN_PATH),
                       base + QStringList{u"--from"_s, u"1/2"_s, u"--to"_s, u"2/1"_s, u"--sheet"_s, u"rolo"_s}, env);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Three labels on three pages, so the rolo sheet holds one label per page.
        QVERIFY2(r.out.contains(u"(3 etiquetas, 3 páginas)"_s), qPrintable(r.out));
        // A path no run has written yet, so finding it absent after each refusal shows the refusal
        // created nothing.
        const QString other = dir.filePath(u"outra.pdf"_s);
        // Three refusals: a sheet name that is not known, start position 31 and group 999. Each
        // must end with a nonzero code and leave no PDF.
        for (const QStringList &bad : {QStringList{u"--sheet"_s, u"A5"_s}, QStringList{u"--start"_s, u"31"_s},
                                       QStringList{u"--group"_s, u"999"_s}}) {
            r = runCommand(
                QStringLiteral(ADMIN_PATH),
                QStringList{u"print"_s, u"labels"_s, u"--config"_s, f.env->folder(), u"--pdf"_s, other} + bad, env);
            QVERIFY(r.code != 0);
            QVERIFY(!QFile::exists(other));
        }
    }

    // Shows that layout files saved at UserLayout::filePath replace the built-in designs of both
    // the report and the labels, and that removing them brings the built-in designs back.
    void theUsersLayoutsArePrinted()
    {
        counted();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"faltantes.pdf"_s);
        const QString labels = dir.filePath(u"etiquetas.pdf"_s);
        // Writes the missing-assets report and the labels of unit 10000, sector 1 over the same
        // two files on every call, so each check reads the latest output.
        const auto print = [&] {
            CommandRun r = admin(common(u"report"_s) + QStringList{u"--document"_s, u"faltantes"_s, u"--pdf"_s, pdf});
            QVERIFY2(r.code == 0, qPrintable(r.err));
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(u"PATRIMONIO_DIR"_s);
            r = runCommand(QStringLiteral(ADMIN_PATH),
                           {u"print"_s, u"labels"_s, u"--config"_s, f.env->folder(), u"--pdf"_s, labels, u"--unit"_s,
                            u"10000"_s, u"--sector"_s, u"1"_s},
                           env);
            QVERIFY2(r.code == 0, qPrintable(r.err));
        };
        // the municipality's own line in the documents' title; the labels' key as "001-000001"
        report::Layout documents = InventoryDocument::builtIn();
        report::Element own;
        own.name = u"lblProprio"_s;
        own.text = u"CONFERIDO PELO CONTROLE INTERNO"_s;
        own.left = 26.5;
        own.top = 27.0;
        own.width = 120.0;
        own.height = 4.5;
        documents.title.elements.push_back(own);
        report::Layout label = builtInLabelDesign();
        // Changes the key element's field expression, so asset 001/000001 prints as 001-000001
        // instead of with a slash.
        label.findElement(u"dbChave"_s)->field = u"{NATUR}-{CHAPA}"_s;
        const QString documentsFile = UserLayout::filePath(LayoutMembers::inventarioFisico());
        const QString labelFile = UserLayout::filePath(LayoutMembers::etiquetas());
        // Removes both user files when the slot returns, even after a failed check, so later slots
        // print with the built-in layouts.
        const auto drop = qScopeGuard([&] {
            QFile::remove(documentsFile);
            QFile::remove(labelFile);
        });
        QVERIFY(report::Template::save(documents, documentsFile));
        QVERIFY(report::Template::save(label, labelFile));
        print();
        // The expected strings are written without spaces because the PDF text is compared after
        // PdfText::squeezed.
        QVERIFY(PdfText::squeezed(PdfText::read(pdf)).contains(u"CONFERIDOPELOCONTROLEINTERNO"_s));
        QVERIFY2(PdfText::squeezed(PdfText::read(labels)).contains(u"001-000001"_s),
                 qPrintable(PdfText::read(labels)));
        // restored: the built-in layouts again
        QFile::remove(documentsFile);
        QFile::remove(labelFile);
        // With both files gone, the same commands must fall back to the built-in designs.
        print();
        const QString documentText = PdfText::squeezed(PdfText::read(pdf));
        QVERIFY(documentText.contains(u"BENSNÃOLOCALIZADOS"_s));
        QVERIFY(!documentText.contains(u"CONFERIDO"_s));
        const QString labelText = PdfText::squeezed(PdfText::read(labels));
        // The built-in key keeps its slash, and the hyphenated form must be gone.
        QVERIFY2(labelText.contains(u"001/000001"_s) && !labelText.contains(u"001-000001"_s), qPrintable(labelText));
    }

    // Two admin processes import the same collector file for campaign 1 at the same time, each
    // from a different place. Exactly one of them may count the assets.
    void twoWorkstationsImportingTheSameAssets()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath(u"coletor.csv"_s);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Three readings, one per line, each a key and a date-time separated by a semicolon.
        file.write("001000001;10/03/2026 10:00\n001000002;10/03/2026 10:01\n002000001;10/03/2026 10:02\n");
        file.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"PATRIMONIO_DIR"_s);
        // Four rounds give the two processes several chances to interleave differently.
        for (int round = 0; round < 4; ++round) {
            f.reset();
            QProcess a, b;
            // Both processes are started before either is waited on, so their imports run
            // concurrently. The place string is passed as both --user and --place.
            for (auto [p, place] : {std::pair{&a, u"010000/001"_s}, std::pair{&b, u"020000/001"_s}}) {
                p->setProcessEnvironment(env);
                p->start(QStringLiteral(ADMIN_PATH),
                         QStringList{u"inventory"_s} + common(u"import"_s)
                             + QStringList{u"--user"_s, place, u"--place"_s, place, u"--file"_s, csv});
            }
            const CommandRun ra = finishCommand(a), rb = finishCommand(b);
            // one of them counts the three assets; the other counts nothing
            QCOMPARE(int(ra.code == 0) + int(rb.code == 0), 1);
            // Reset leaves no counts, so a total of exactly 3 means the losing process wrote none.
            QCOMPARE(f.counts(), 3);
            // One distinct unit and sector pair among all counts: the winner's place only.
            QCOMPARE(f.count(f.main(), u"SELECT COUNT(DISTINCT CODLO || DESDO) FROM PATR_INV_CONTAGEM"_s), 1);
            // and the audit log holds the winner's three counts, once each
            QStringList logged = InventoryFixture::countedKeys(f.countEntries());
            // Sorted because only the set of logged keys matters, not their order.
            logged.sort();
            QCOMPARE(logged, (QStringList{u"001/000001"_s, u"001/000002"_s, u"002/000001"_s}));
        }
    }

    void commands()
    {
        // The whole command cycle on one campaign: report, import with refusals, processing,
        // closing, then a refused import.
        counted();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"inventario.pdf"_s);
        CommandRun r = admin(common(u"report"_s) + QStringList{u"--document"_s, u"campanha"_s, u"--pdf"_s, pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QFile printed(pdf);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        QVERIFY(printed.read(5) == "%PDF-");
        // An unknown --document name is refused.
        r = admin(common(u"report"_s) + QStringList{u"--document"_s, u"outro"_s, u"--pdf"_s, pdf});
        QVERIFY(r.code != 0);
        // a campaign that does not exist: refused in words, and the PDF printed before is left as it was
        const QByteArray before = [&] {
            QFile again(pdf);
            return again.open(QIODevice::ReadOnly) ? again.readAll() : QByteArray();
        }();
        // Built by hand instead of with common(), because common() always names campaign 1.
        r = admin(QStringList{u"report"_s, u"--config"_s, f.env->folder(), u"--campaign"_s, u"9"_s, u"--document"_s,
                              u"campanha"_s, u"--pdf"_s, pdf});
        QCOMPARE(r.code, 1);
        // The message must name the missing campaign 9 and must not start with Erro.
        QVERIFY2(r.err.contains(u"9"_s) && !r.err.startsWith(u"Erro"_s), qPrintable(r.err));
        QFile kept(pdf);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);

        // a collector file for 020000/001 with one bad line: refused whole, then accepted
        const QString csv = dir.filePath(u"coletor.csv"_s);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first reading is new. The second repeats an asset that counted() already counted at
        // 010000/001.
        file.write("002000002;10/03/2026 10:00\n001000001;10/03/2026 10:01\n");
        file.close();
        const QStringList import =
            common(u"import"_s) + QStringList{u"--user"_s, u"ana"_s, u"--place"_s, u"020000/001"_s, u"--file"_s, csv};
        r = admin(import);
        // Exit code 3 with the line number and reason. Counts stay at the five from counted(), so
        // the good first line was not kept either.
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains(u"Linha 2: Já contado neste inventário em 010000/001"_s), qPrintable(r.err));
        QCOMPARE(f.counts(), 5);
        // With --accept-bad the bad line is skipped and only the first reading is imported.
        r = admin(import + QStringList{u"--accept-bad"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out.trimmed(), u"1 leituras importadas."_s);
        QCOMPARE(f.counts(), 6);

        // Processing with a user and a date turns the campaign's findings into transfers; two TIPO
        // 'T' rows appear in MOVBEM.
        r = admin(common(u"process"_s) + QStringList{u"--user"_s, u"ana"_s, u"--date"_s, u"20/03/2026"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out.trimmed(), u"2 transferências geradas."_s);
        QCOMPARE(f.count(f.main(), u"SELECT COUNT(*) FROM MOVBEM WHERE TIPO = 'T'"_s), 2);

        r = admin(common(u"close"_s) + QStringList{u"--user"_s, u"ana"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // After closing, campaign 1 loads as no longer open.
        QVERIFY(!load(f.main(), 1).open);
        // The same import is now refused with exit code 1, even with --accept-bad.
        r = admin(import + QStringList{u"--accept-bad"_s});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(u"encerrado"_s), qPrintable(r.err));
    }
};

QTEST_MAIN(TstInventoryCommand)
#include "tst_inventorycommand.moc"

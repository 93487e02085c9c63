// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The report outputs and windows: PDF files, the preview (navigation, zoom,
// print, export) and the designer (select, move, resize, font, visibility,
// paper, undo, save), driven offscreen with scripted dialogs.
#include "PdfFacts.h"
#include "ReportFixtures.h"
#include "dialogs/DialogService.h"
#include "report/DesignCanvas.h"
#include "report/Output.h"
#include "report/PreviewWindow.h"
#include "report/Report.h"
#include "report/ReportDesigner.h"
#include "report/RowSource.h"
#include "report/Template.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

using namespace report;

namespace {

/// Twenty rows on the small page: four pages.
PageList fourPages()
{
    // The fixture's small page with twenty one-column rows gives the page list that the preview
    // test pages through, so its navigation checks depend on both the row count and the page size.
    Layout l = fixture::smallPage();
    QList<QVariantList> rows;
    for (int i = 1; i <= 20; ++i)
        rows.append(QVariantList{u"Item %1"_s.arg(i)});
    // The source is declared before the Report, so the Report is destroyed first and never holds a
    // pointer to a source that is already gone.
    MemoryRowSource source({u"ITEM"_s}, rows);
    Report r(l);
    r.setSource(&source);
    return r.pages();
}

} // namespace

class TestReportOutput : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Builds the same twenty-row report as fourPages but keeps the Report, so the written file's
    // page count can be checked against the report's own pageCount().
    void pdfFileHasEveryPage()
    {
        Layout l = fixture::smallPage();
        QList<QVariantList> rows;
        for (int i = 1; i <= 20; ++i)
            rows.append(QVariantList{u"Item %1"_s.arg(i)});
        MemoryRowSource source({u"ITEM"_s}, rows);
        Report r(l);
        r.setSource(&source);
        // writePdf fills why with its error text, and QVERIFY2 prints it only when the write
        // fails.
        const QString path = m_dir.filePath(u"relatorio.pdf"_s);
        QString why;
        QVERIFY2(writePdf(r, path, &why), qPrintable(why));
        const PdfFacts facts = PdfFacts::read(path);
        QVERIFY(facts.valid);
        QCOMPARE(facts.pages, 4);
        QCOMPARE(r.pageCount(), 4);
        // PDF boxes are in points (1/72 inch): 150 / 25.4 * 72 ≈ 425.2 and 100 / 25.4 * 72 ≈
        // 283.5, which toSize rounds to 425 and 283.
        QCOMPARE(facts.mediaBoxes.first().toSize(), QSize(425, 283)); // 150 x 100 mm

        // rows that fail half-way leave no file behind
        const QString broken = m_dir.filePath(u"quebrado.pdf"_s);
        // The lambda produces each cell, and throwing at row 13 makes the report fail after
        // generation has started; the exception must reach the caller of writePdf rather than
        // being turned into a false return.
        GeneratedRowSource failing({u"ITEM"_s}, 20, [](qint64 row, int) -> QVariant {
            if (row == 13)
                throw std::runtime_error("conexão perdida");
            return QString::number(row);
        });
        Report f(l);
        f.setSource(&failing);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, writePdf(f, broken));
        QVERIFY(!QFile::exists(broken));

        // a file that cannot be written is told, not reported as done
        QVERIFY(!writePdf(r, u"/nonexistent/folder/x.pdf"_s, &why));
        // The reason is exactly pdfErrorText for that path, so a caller can show the same message
        // that writePdf produced.
        QCOMPARE(why, pdfErrorText(u"/nonexistent/folder/x.pdf"_s));
    }

    // Opens the preview on the four-page list with scripted dialogs in place, and checks that it
    // starts maximized on page 1 of 4.
    void previewBrowsesZoomsPrintsAndExports()
    {
        // The script lives for the whole test: onFile and onExec supply the answers to the dialogs
        // that follow, and messages() records any message boxes shown.
        dialogs::ScriptedDialogs script;
        PreviewWindow preview(fourPages(), u"Relação"_s);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QVERIFY(preview.windowState().testFlag(Qt::WindowMaximized));
        QCOMPARE(preview.pageCount(), 4);
        QCOMPARE(preview.currentPage(), 1);

        // zoom to the page's width: the page fills the view's width
        auto *scroll = preview.findChild<QScrollArea *>(u"pageScroll"_s);
        // The viewport gets its real width only after the maximized window is laid out, so
        // QTRY_VERIFY polls before the fit-to-width check.
        QTRY_VERIFY(scroll->viewport()->width() > 100);
        // scale() converts millimetres to viewport pixels, so at fit-to-width the 150 mm page must
        // fit the viewport's width and also use more than 85% of it.
        const double pageWidth = 150 * preview.scale();
        QVERIFY(pageWidth <= scroll->viewport()->width());
        QVERIFY2(pageWidth > scroll->viewport()->width() * 0.85,
                 qPrintable(u"%1 of %2"_s.arg(pageWidth).arg(scroll->viewport()->width())));
        // Whole-page zoom must instead fit the 100 mm page height into the viewport's height.
        preview.setZoom(PreviewWindow::Zoom::WholePage);
        QVERIFY(100 * preview.scale() <= scroll->viewport()->height());

        // Clicks a toolbar button found by object name and returns the page shown afterwards, so
        // each navigation step is a single comparison.
        const auto click = [&preview](const char *name) {
            QTest::mouseClick(preview.findChild<QToolButton *>(QString::fromLatin1(name)), Qt::LeftButton);
            return preview.currentPage();
        };
        QCOMPARE(click("btnNext"), 2);
        QCOMPARE(click("btnLast"), 4);
        // On the last page the Next button is disabled.
        QVERIFY(!preview.findChild<QToolButton *>(u"btnNext"_s)->isEnabled());
        QCOMPARE(click("btnPrior"), 3);
        QCOMPARE(click("btnFirst"), 1);
        // Setting the page spin box jumps straight to page 3, and PageDown on the window then
        // moves on to 4.
        preview.findChild<QSpinBox *>(u"edtPage"_s)->setValue(3);
        QCOMPARE(preview.currentPage(), 3);
        QTest::keyClick(&preview, Qt::Key_PageDown);
        QCOMPARE(preview.currentPage(), 4);

        // export: the file name comes from the file dialog
        const QString pdf = m_dir.filePath(u"exportado"_s);
        // onFile answers the next file dialog with a name that has no extension; the file is read
        // back with ".pdf" added, so the export appends the extension.
        script.onFile(pdf);
        QTest::mouseClick(preview.findChild<QToolButton *>(u"btnPdf"_s), Qt::LeftButton);
        QCOMPARE(PdfFacts::read(pdf + u".pdf"_s).pages, 4);

        // print: the printer comes from the printer dialog (here a PDF printer, pages 2 to 3)
        const QString printed = m_dir.filePath(u"impresso.pdf"_s);
        // The handler sees every dialog that is executed and rejects any that is not a print
        // dialog. It turns the chosen printer into a PDF printer limited to pages 2 to 3, so the
        // printed file has two pages.
        script.onExec([&printed](QDialog *d) {
            auto *dialog = qobject_cast<QPrintDialog *>(d);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(printed);
            dialog->printer()->setPrintRange(QPrinter::PageRange);
            dialog->printer()->setFromTo(2, 3);
            return int(QDialog::Accepted);
        });
        QVERIFY(preview.print());
        QCOMPARE(PdfFacts::read(printed).pages, 2);
        // Neither the export nor the print raised a message box.
        QVERIFY(script.messages().isEmpty());

        // cancelled dialogs print and write nothing
        QVERIFY(!preview.print());
        // Both print and exportPdf report false when their dialog yields nothing, so a cancelled
        // job is not taken as done.
        QVERIFY(!preview.exportPdf());
    }

    // Edits one label with the mouse and through the panel, and checks that each change is one
    // undo step, that undo and redo restore each state, and that saving writes what loads.
    void designerEditsAreUndoableAndSaved()
    {
        dialogs::ScriptedDialogs script;
        Layout l = fixture::smallPage();
        // The title label starts at left 10 mm and top 2 mm; the move below adds 12 and 3 to these
        // values.
        l.pageHeader.elements.push_back(fixture::label(u"lblTitulo"_s, u"Relação"_s, 10, 2));
        ReportDesigner designer(l);
        const QString file = m_dir.filePath(u"bens"_s);
        // The designer is given this path before it is shown; actSave writes to it and
        // Template::load reads it back.
        designer.setFileName(file);
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        DesignDocument &doc = designer.document();
        DesignCanvas &canvas = designer.canvas();
        const ElementRef title = doc.find(u"lblTitulo"_s);
        QVERIFY(title.isValid());

        // click selects, dragging moves by the distance dragged
        const QPoint c = canvas.elementRect(title).center().toPoint();
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, c);
        QCOMPARE(canvas.selected(), title);
        QCOMPARE(designer.findChild<QDoubleSpinBox *>(u"edtLeft"_s)->value(), 10.0);
        // kScale is canvas pixels per millimetre, so a drag of (12 * px, 3 * px) moves the label
        // 12 mm right and 3 mm down: left goes from 10 to 22 and top from 2 to 5.
        const int px = static_cast<int>(DesignCanvas::kScale);
        QTest::mousePress(&canvas, Qt::LeftButton, {}, c);
        QTest::mouseMove(&canvas, c + QPoint(12 * px, 3 * px));
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, c + QPoint(12 * px, 3 * px));
        QCOMPARE(doc.element(title)->left, 22.0);
        QCOMPARE(doc.element(title)->top, 5.0);
        QCOMPARE(designer.findChild<QDoubleSpinBox *>(u"edtLeft"_s)->value(), 22.0);

        // dragging the corner handle resizes
        const QPoint corner = canvas.elementRect(title).bottomRight().toPoint() - QPoint(1, 1);
        QTest::mousePress(&canvas, Qt::LeftButton, {}, corner);
        QTest::mouseMove(&canvas, corner + QPoint(10 * px, 0));
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, corner + QPoint(10 * px, 0));
        QCOMPARE(doc.element(title)->width, 50.0);
        QCOMPARE(doc.element(title)->left, 22.0);

        // the panel: font, size, visibility, paper
        designer.findChild<QComboBox *>(u"cbFontName"_s)->setCurrentText(u"Draft 10cpi"_s);
        // Each panel edit changes the selected element or the page at once. Picking A4 gives 210 x
        // 297 mm, and landscape then swaps it to 297 x 210 mm.
        designer.findChild<QDoubleSpinBox *>(u"edtFontSize"_s)->setValue(14);
        designer.findChild<QCheckBox *>(u"chkBold"_s)->setChecked(true);
        designer.findChild<QCheckBox *>(u"chkVisible"_s)->setChecked(false);
        auto *paper = designer.findChild<QComboBox *>(u"cbPaper"_s);
        paper->setCurrentIndex(paper->findData(u"A4"_s));
        designer.findChild<QCheckBox *>(u"chkLandscape"_s)->setChecked(true);
        QCOMPARE(doc.element(title)->font, (Font{u"Draft 10cpi"_s, 14, true}));
        QVERIFY(!doc.element(title)->visible);
        QCOMPARE(QSizeF(doc.layout().page.width, doc.layout().page.height), QSizeF(297, 210));
        // The eight steps are move, resize, font name, size, bold, visible, paper and landscape.
        QCOMPARE(doc.undoStack().count(), 8); // one small step per change

        // undo walks back step by step; redo forward
        doc.undoStack().undo(); // landscape
        // Undoing landscape returns to portrait A4 with a width of 210; undoing A4 returns to the
        // fixture's Custom paper.
        QCOMPARE(doc.layout().page.width, 210.0);
        doc.undoStack().undo(); // A4
        QCOMPARE(doc.layout().page.paper, u"Custom"_s);
        doc.undoStack().undo(); // visible
        QVERIFY(doc.element(title)->visible);
        // The panel follows the document, so undoing the visibility change also re-checks the
        // checkbox.
        QVERIFY(designer.findChild<QCheckBox *>(u"chkVisible"_s)->isChecked());
        doc.undoStack().undo(); // bold
        doc.undoStack().undo(); // size
        doc.undoStack().undo(); // font
        doc.undoStack().undo(); // resize
        QCOMPARE(doc.element(title)->width, 40.0);
        doc.undoStack().undo(); // move
        QCOMPARE(doc.element(title)->left, 10.0);
        // After eight undos the element equals the one in the original layout l in every compared
        // field.
        QCOMPARE(*doc.element(title), *l.findElement(u"lblTitulo"_s));
        // Eight redos replay every step, ending back at the moved, resized and hidden label.
        for (int i = 0; i < 8; ++i)
            doc.undoStack().redo();
        QCOMPARE(doc.element(title)->left, 22.0);
        QVERIFY(!doc.element(title)->visible);

        // save writes the file: what was designed is what loads
        QVERIFY(doc.isModified());
        // The document is modified before saving and not modified after the save action.
        Layout savedLayout;
        // The saved signal carries the layout that was written; it is captured here so it can be
        // compared with the document and the file.
        connect(&designer, &ReportDesigner::saved, this, [&savedLayout](const Layout &s) { savedLayout = s; });
        designer.findChild<QAction *>(u"actSave"_s)->trigger();
        QVERIFY(!doc.isModified());
        const std::optional<Layout> loaded = Template::load(file);
        QVERIFY(loaded.has_value());
        // The file on disk, the signal's copy and the document all hold the same layout.
        QCOMPARE(*loaded, doc.layout());
        QCOMPARE(savedLayout, doc.layout());
        QVERIFY(script.messages().isEmpty());
    }

    // Each row scripts the answer to the save prompt: Yes saves and closes, No closes without
    // writing the file, and Cancel keeps the window open and writes nothing.
    void designerClosingOffersToSave_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("written");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true << true;
        QTest::newRow("no") << int(QMessageBox::No) << true << false;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
    }
    void designerClosingOffersToSave()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, written);
        dialogs::ScriptedDialogs script;
        // The scripted answer is used for the single message box that closing raises.
        script.answer(QMessageBox::StandardButton(answer));
        ReportDesigner designer(fixture::smallPage());
        // The answer is part of the file name, so each data row checks its own file.
        const QString file = m_dir.filePath(u"closing%1"_s.arg(answer));
        designer.setFileName(file);
        // hideMenus matches menu names without regard to case: "file" and "HELP" hide File and
        // Help, while Edit stays visible.
        designer.hideMenus({u"file"_s, u"HELP"_s});
        QVERIFY(!designer.menu(u"File"_s)->menuAction()->isVisible());
        QVERIFY(!designer.menu(u"Help"_s)->menuAction()->isVisible());
        QVERIFY(designer.menu(u"Edit"_s)->menuAction()->isVisible());
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        // Moving fItem makes the document modified, so closing has changes to offer to save.
        designer.document().moveElement(designer.document().find(u"fItem"_s), QRectF(5, 1, 40, 5));
        // reject() closes the designer; with a modified document it shows exactly one prompt.
        designer.reject();
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(!designer.isVisible(), closed);
        QCOMPARE(QFile::exists(file), written);
    }
};

QTEST_MAIN(TestReportOutput)
#include "tst_reportoutput.moc"

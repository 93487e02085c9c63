// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// Plate labels rendered to PDF, the page rasterised and every barcode and QR
// code read back: each decodes to its asset's key, lies where the sheet's
// settings put its label, and the start position skips labels.
#define ZX_USE_UTF8 1
#include "AssetList.h"
#include "InventoryFixture.h"
#include "FrmEtiquetas.h"
#include "Gestures.h"
#include "Labels.h"
#include "UserLayout.h"
#include "report/ReportDesigner.h"
#include "report/Template.h"
#include "dialogs/DialogService.h"

#include <QImage>
#include <QScopeGuard>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <ZXing/ReadBarcode.h>

using namespace inventory;
using namespace Qt::StringLiterals;

namespace {

// Resolution of the rasterised page. readIn converts millimetres to pixels with kDpi / 25.4, about
// 11.81 pixels per millimetre.
constexpr int kDpi = 300;

/// The first page of @p pdf rasterised at kDpi in grey.
QImage rasterised(const QString &pdf, const QString &dir)
{
    // pdftoppm renders page 1 only (-f 1 -l 1) as a grey PNG, and the code reads it back as
    // page-1.png in dir.
    QProcess p;
    p.start(u"pdftoppm"_s,
            {u"-r"_s, QString::number(kDpi), u"-gray"_s, u"-png"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf,
             dir + u"/page"_s});
    // If the process times out after 60 seconds or exits nonzero, the function returns a null
    // image.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    // Grayscale8 gives one byte per pixel, the layout ZXing's Lum format reads.
    return QImage(dir + u"/page-1.png"_s).convertToFormat(QImage::Format_Grayscale8);
}

/// The symbol of @p format read inside @p mm (millimetres) of the page; empty when none.
QString readIn(const QImage &page, const QRectF &mm, ZXing::BarcodeFormat format)
{
    const double k = kDpi / 25.4;
    // Crops the label's rectangle from the page. For example, a 99 by 38 mm label becomes about
    // 1169 by 449 pixels at 300 dpi.
    const QImage part = page.copy(QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k).toRect());
    ZXing::DecodeHints hints;
    // Only the requested format is searched for, so a QR code inside the rectangle is not reported
    // when Code128 is asked for. Try-harder mode trades speed for finding the symbol.
    hints.setFormats(format);
    hints.setTryHarder(true);
    // The row stride is passed as bytesPerLine, because QImage pads each scan line to four bytes
    // and the width alone would misread the rows.
    const ZXing::ImageView view(part.constBits(), part.width(), part.height(), ZXing::ImageFormat::Lum,
                                int(part.bytesPerLine()));
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    // Returns an empty string when nothing valid is found, so a blank position compares equal to
    // QString().
    return r.isValid() ? QString::fromStdString(r.text()) : QString();
}

} // namespace

// Slots that print call f.reset() first. sheetSettings only reads an ini file of its own and
// touches no data.
class TstLabels : public QObject
{
    Q_OBJECT
    InventoryFixture f;

private slots:
    void initTestCase() { QVERIFY(f.start()); }

    void fromTheWindow()
    {
        f.reset();
        dialogs::ScriptedDialogs script;
        // The window's file and message dialogs are scripted; the guard uninstalls them when the
        // slot ends, even after a failed check.
        dialogs::DialogService::install(&script);
        const auto uninstall = qScopeGuard([] { dialogs::DialogService::install(nullptr); });
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"etiquetas.pdf"_s);
        TFrmEtiquetas w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        typeInto(w.findChild<QLineEdit *>(u"EditUnidade"_s), u"10000"_s);
        typeInto(w.findChild<QLineEdit *>(u"EditSetor"_s), u"1"_s);
        typeInto(w.findChild<QLineEdit *>(u"EditInicio"_s), u"3"_s);
        // The next file dialog answers with this path.
        script.onFile(pdf);
        click(&w, u"BtnImprimir"_s);
        QCOMPARE(script.messages().size(), 1);
        QVERIFY2(script.messages()[0].text.startsWith(u"2 etiquetas impressas"_s),
                 qPrintable(script.messages()[0].text));
        const QImage page = rasterised(pdf, dir.path());
        const SheetLayout layout = sheetLayout(u"A4-3x10"_s);
        // labelRect counts from 0, so start position 3 leaves index 1 blank and puts 001000001 at
        // index 2 and 001000002 at index 3. The decoded text is the key without its slash.
        QCOMPARE(readIn(page, layout.labelRect(1), ZXing::BarcodeFormat::QRCode), QString());
        QCOMPARE(readIn(page, layout.labelRect(2), ZXing::BarcodeFormat::QRCode), u"001000001"_s);
        QCOMPARE(readIn(page, layout.labelRect(3), ZXing::BarcodeFormat::Code128), u"001000002"_s);

        // the label's design: Alterar Layout opens the designer on it, Restaurar drops the user's file
        bool designed = false;
        // Any dialog executed is closed at once with 0, while noting whether it was the report
        // designer.
        script.onExec([&](QDialog *d) {
            designed = qobject_cast<report::ReportDesigner *>(d) != nullptr;
            return 0;
        });
        click(&w, u"BtnLayout"_s);
        QVERIFY(designed);
        const QString own = UserLayout::filePath(LayoutMembers::etiquetas());
        // A user file is saved first, so Restaurar has one to remove.
        QVERIFY(report::Template::save(builtInLabelDesign(), own));
        script.clear();
        // Restaurar asks a question first, so Yes is queued before the click.
        script.answer(QMessageBox::Yes);
        click(&w, u"BtnRestaurar"_s);
        QVERIFY(!QFile::exists(own));
        QCOMPARE(script.messages().last().text, u"Layout Padrão das Etiquetas Restaurado!"_s);
    }

    void sheetSettings()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(u"etiquetas.ini"_s);
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 5,5 uses a decimal comma. Only the margin and the vertical spacing are given; the other
        // measures come from the sheet's own values.
        file.write("[A4-2x7]\nMargemEsquerda=5,5\nEspacoVertical=1\n");
        file.close();
        // Asked for in lower case, yet the [A4-2x7] section still applies, as the margin of 5.5
        // shows.
        const SheetLayout s = sheetLayout(u"a4-2x7"_s, ini);
        QCOMPARE(s.marginLeft, 5.5);
        // Index 3 on a two-column sheet is row 1, column 1. So x = margin 5.5 + width 99 + gap 3,
        // and y = top 15 + height 38 + spacing 1.
        QCOMPARE(s.labelRect(3), QRectF(5.5 + 99.0 + 3.0, 15.0 + 38.0 + 1.0, 99.0, 38.0));
        // An unknown sheet name throws AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, sheetLayout(u"A5-1x1"_s));
        // settings that push the last label off the sheet are refused
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A 10.5 mm margin puts the second column's right edge at 10.5 + 99 + 3 + 99 = 211.5 mm,
        // past A4's 210 mm width, so the settings are refused.
        file.write("[A4-2x7]\nMargemEsquerda=10,5\n");
        file.close();
        QVERIFY_THROWS_EXCEPTION(AppError, sheetLayout(u"A4-2x7"_s, ini));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A margin that is not a number is refused as well.
        file.write("[A4-2x7]\nMargemEsquerda=abc\n");
        file.close();
        QVERIFY_THROWS_EXCEPTION(AppError, sheetLayout(u"A4-2x7"_s, ini));
    }

    // Each row gives the sheet, the first position used, and whether a user design without a QR
    // code is saved first.
    void labelsDecodeToTheirKeysWhereTheSheetPutsThem_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("ownDesign");
        QTest::newRow("A4 3x10 from the first") << u"A4-3x10"_s << 1 << false;
        QTest::newRow("A4 3x10 from the fifth") << u"A4-3x10"_s << 5 << false;
        QTest::newRow("Letter 2x7 from the fourth") << u"Carta-2x7"_s << 4 << false;
        QTest::newRow("the user's design, no QR code") << u"A4-2x7"_s << 2 << true;
    }
    void labelsDecodeToTheirKeysWhereTheSheetPutsThem()
    {
        QFETCH(QString, sheet);
        QFETCH(int, start);
        QFETCH(bool, ownDesign);
        f.reset();
        // the user's design (the layout file of the year's folder): the bar code
        // across the whole label's foot, the QR code hidden
        const QString own = UserLayout::filePath(LayoutMembers::etiquetas());
        // Removes the design file after every row, including rows that never wrote one.
        const auto drop = qScopeGuard([&] { QFile::remove(own); });
        if (ownDesign) {
            report::Layout design = builtInLabelDesign();
            design.findElement(u"imgQRCode"_s)->visible = false;
            report::Element *bars = design.findElement(u"imgCodigoBarras"_s);
            // The bar code spans the printable width less its left offset on each side.
            bars->width = design.page.printableWidth() - 2 * bars->left;
            QVERIFY(report::Template::save(design, own));
        }
        reports::AssetListCriteria criteria;
        criteria[reports::Code::Group].text = u"001"_s;
        // Group 001 limited to plates 001/000001 through 001/000003 gives three labels.
        const QList<Label> labels = labelsFor(f.main(), criteria, u"001/000001"_s, u"001/000003"_s);
        QCOMPARE(labels.size(), 3);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"etiquetas.pdf"_s);
        const SheetLayout layout = sheetLayout(sheet);
        // labelDesignToPrint() is called after the design file is saved, which is how the
        // ownDesign row prints with that file.
        QCOMPARE(writeLabels(pdf, labels, layout, start, u"Prefeitura Municipal"_s, labelDesignToPrint()), 1);
        const QImage page = rasterised(pdf, dir.path());
        QVERIFY(!page.isNull());
        // every position of the sheet: the labels where the settings put them, from the start on
        for (int pos = 0; pos < layout.perSheet(); ++pos) {
            // i is the label expected at pos. For example, with start 5, positions 0 to 3 are
            // blank, position 4 holds label 0, and positions from 7 on are blank again.
            const int i = pos - (start - 1);
            const QString expected = i >= 0 && i < labels.size() ? labels[i].key() : QString();
            const QRectF where = layout.labelRect(pos);
            // The user's design hides the QR code, so none may be found even where a label is
            // printed.
            QCOMPARE(readIn(page, where, ZXing::BarcodeFormat::QRCode), ownDesign ? QString() : expected);
            QCOMPARE(readIn(page, where, ZXing::BarcodeFormat::Code128), expected);
        }
    }
};

QTEST_MAIN(TstLabels)
#include "tst_labels.moc"

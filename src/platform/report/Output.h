// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "PageList.h"

#include <QString>
#include <memory>

class QPainter;
class QPdfWriter;
class QPrinter;

namespace report {

class Report;

/// Paints @p page; the painter works in layout units (1/720 inch) from the
/// paper's top left corner.
void paintPage(QPainter &painter, const Page &page);

/// Writes each page to a PDF file as soon as the engine completes it.
class PdfSink : public PageSink
{
public:
    explicit PdfSink(QString path);
    ~PdfSink() override;
    void begin(const PageSetup &setup) override;
    void page(Page &&p) override;
    void end() override;
    /// Empty when the file was written; otherwise why not.
    const QString &error() const { return m_error; }

private:
    QString m_path;
    QString m_error;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    bool m_first = true;
};

/// Runs @p report straight into a PDF file; false with @p error set when the
/// file cannot be written. Errors of the rows propagate (and no file is left).
bool writePdf(Report &report, const QString &path, QString *error = nullptr);
/// Writes pages already laid out (the preview's) to a PDF file.
bool writePdf(const PageList &pages, const QString &path, QString *error = nullptr);
/// Prints pages on @p printer, whose page range is honoured.
bool printPages(const PageList &pages, QPrinter &printer, QString *error = nullptr);

/// The text of a PDF-writing failure.
QString pdfErrorText(const QString &path);

} // namespace report

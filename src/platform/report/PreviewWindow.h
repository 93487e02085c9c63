// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "PageList.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace report {

class PageView;

/// The print preview: opens maximised with the page fitted to the window's
/// width; pages are browsed with the buttons, the page box or the keys (Page
/// Up/Down, Home, End); prints (with the printer dialog) and exports to PDF.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Zoom { PageWidth, WholePage, Actual };

    PreviewWindow(PageList pages, const QString &title, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    const PageList &pages() const { return m_pages; }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    /// The page shown, from 1.
    int currentPage() const { return m_current; }
    void setPage(int page);
    Zoom zoom() const { return m_zoom; }
    void setZoom(Zoom z);
    /// Pixels per millimetre of the page shown.
    double scale() const;

    /// Asks for the printer (printer dialog) and prints; false when cancelled or failed.
    bool print();
    /// Asks for a file name and writes the pages to it as PDF; false when cancelled or failed.
    bool exportPdf();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void refresh();

    PageList m_pages;
    int m_current = 1;
    Zoom m_zoom = Zoom::PageWidth;
    QScrollArea *m_scroll;
    PageView *m_view;
    QSpinBox *m_pageBox;
    QLabel *m_pagesLabel;
    QComboBox *m_zoomBox;
    QToolButton *m_first, *m_prior, *m_next, *m_last;
};

} // namespace report

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

/// The wait window shown during long operations: a small borderless, slightly
/// transparent panel with a text (`Label1`) and a thin progress bar
/// (`Gauge1`). The caller creates it, sets the tag, shows it, updates the text
/// and the bar while working (processing pending events so it repaints) and
/// destroys it at the end.
///
/// The tag selects the placement when shown: 0 near the lower right corner of
/// the main window, 1 centred on the screen, 2 centred without the bar.
class TFrmAguarde : public QWidget
{
    Q_OBJECT
public:
    /// @p mainWindow is the window that tag 0 places it against (and stays
    /// above); without one, the active window when it is shown.
    explicit TFrmAguarde(QWidget *mainWindow = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    QLabel *label1() const { return m_label; }
    QProgressBar *gauge1() const { return m_gauge; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    QPointer<QWidget> m_mainWindow;
    int m_tag = 0;
    QLabel *m_label = nullptr;
    QProgressBar *m_gauge = nullptr;
};

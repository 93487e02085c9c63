// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "BulkProgress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

/// The wait window shown during long operations: a small borderless, slightly
/// transparent panel with a text (`Label1`) and a thin progress bar
/// (`Gauge1`). The caller creates it, sets the tag, shows it, updates the text
/// and the bar while working (processing pending events so it repaints) and
/// destroys it at the end.
///
/// The tag selects the placement when shown: 0 near the lower right corner of
/// the main window, 1 centred on the screen, 2 centred without the bar.
///
/// A caller whose work may be stopped makes it cancellable before showing it:
/// it then has a "Cancelar" button (`btnCancelar`, also Esc anywhere in the
/// program while it is shown) that records a request the caller polls, and it
/// keeps the other windows from input while it is shown.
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
    QPushButton *btnCancelar() const { return m_cancel; }

    /// Before showing: whether the work may be stopped (the button and Esc).
    void setCancellable(bool cancellable);
    bool isCancellable() const { return m_cancellable; }
    /// Whether Cancelar was clicked or Esc pressed since shown.
    bool cancelRequested() const { return m_cancelRequested; }
    void requestCancel();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QPointer<QWidget> m_mainWindow;
    int m_tag = 0;
    QLabel *m_label = nullptr;
    QProgressBar *m_gauge = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_cancellable = false;
    bool m_cancelRequested = false;
};

/// The wait window as a bulk operation's progress: begin() shows it (tag 1,
/// the text, a bar of the run's steps), advance() moves the bar, and both
/// let the window repaint and hear its Cancelar at most every 100 ms, so that
/// a long run costs next to nothing in drawing. Hidden when destroyed.
class AguardeProgress : public BulkProgress
{
public:
    /// @p cancellable: whether the window offers Cancelar.
    explicit AguardeProgress(QWidget *mainWindow = nullptr, bool cancellable = true);
    ~AguardeProgress() override;

    void begin(const QString &text, int total) override;
    void advance(int done) override;
    bool cancelRequested() override;

    TFrmAguarde &window() { return *m_window; }

private:
    /// Lets the window repaint and take clicks when 100 ms have passed.
    void refresh(bool force);

    std::unique_ptr<TFrmAguarde> m_window;
    QElapsedTimer m_lastRefresh;
};

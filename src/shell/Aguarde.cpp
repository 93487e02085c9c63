// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Aguarde.h"

#include "Session.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {
// The height is without the button; setCancellable adds kButtonHeight.
constexpr int kWidth = 223;
constexpr int kHeight = 44;
constexpr int kGaugeHeight = 6;
constexpr int kButtonHeight = 26;
// refresh() repaints and processes events at most once per this interval.
constexpr int kRefreshMs = 100;
} // namespace

TFrmAguarde::TFrmAguarde(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint)
    , m_mainWindow(mainWindow)
{
    setObjectName(u"FrmAguarde"_s);
    setFixedSize(kWidth, kHeight);
    // Opacity 220 out of 255 gives the slight transparency.
    setWindowOpacity(220.0 / 255.0);

    m_label = new QLabel(u"Aguarde..."_s, this);
    m_label->setObjectName(u"Label1"_s);
    QFont font(u"Tahoma"_s);
    font.setBold(true);
    m_label->setFont(font);
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(labelPalette);
    // The label stops above the gauge strip at the bottom.
    m_label->setGeometry(10, 4, kWidth - 20, kHeight - kGaugeHeight - 6);

    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(u"Gauge1"_s);
    m_gauge->setTextVisible(false);
    m_gauge->setGeometry(0, kHeight - kGaugeHeight, kWidth, kGaugeHeight);

    m_cancel = new QPushButton(u"Cancelar"_s, this);
    m_cancel->setObjectName(u"btnCancelar"_s);
    // The button sits where the gauge is at the short height. setCancellable then grows the window
    // and moves the gauge below the button.
    m_cancel->setGeometry((kWidth - 90) / 2, kHeight - kGaugeHeight, 90, kButtonHeight - 4);
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, &TFrmAguarde::requestCancel);
}

void TFrmAguarde::setCancellable(bool cancellable)
{
    m_cancellable = cancellable;
    // Cancellable: 44 + 26 = 70 high, with the gauge at y 64.
    const int height = kHeight + (cancellable ? kButtonHeight : 0);
    setFixedSize(kWidth, height);
    m_cancel->setVisible(cancellable);
    m_gauge->setGeometry(0, height - kGaugeHeight, kWidth, kGaugeHeight);
    // while a run that may be stopped goes on, the rest of the program waits for it
    setWindowModality(cancellable ? Qt::ApplicationModal : Qt::NonModal);
}

void TFrmAguarde::requestCancel()
{
    // Ignored unless the window is cancellable.
    if (m_cancellable)
        m_cancelRequested = true;
}

bool TFrmAguarde::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on qApp in showEvent, so Esc from any widget is taken here and not passed on.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        requestCancel();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmAguarde::hideEvent(QHideEvent *event)
{
    // Taken off when hidden, so Esc behaves normally again.
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

void TFrmAguarde::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Tag 2 hides the bar. The request flag is cleared on every show, so an earlier Cancelar does
    // not stop the next run.
    m_gauge->setVisible(m_tag != 2);
    m_cancelRequested = false;
    if (m_cancellable)
        qApp->installEventFilter(this); // Esc wherever the focus is
    place();
}

void TFrmAguarde::place()
{
    // The QPointer becomes null if the main window is gone; the panel never places itself against
    // itself.
    QWidget *main = m_mainWindow ? m_mainWindow.data() : QApplication::activeWindow();
    if (main == this)
        main = nullptr;
    if (m_tag == 0 && main) {
        // Tag 0: 285 pixels left of the main window's right edge and 80 up from its bottom, mapped
        // to screen coordinates.
        move(main->mapToGlobal(QPoint(main->width() - 285, main->height() - 80)));
        return;
    }
    // Other tags, or tag 0 without a window, centre the panel in the screen's available area.
    QScreen *screen = main ? main->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void TFrmAguarde::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0x3a, 0x4a, 0x5a));
    gradient.setColorAt(1, QColor(0x10, 0x18, 0x20));
    painter.fillRect(rect(), gradient);
}

AguardeProgress::AguardeProgress(QWidget *mainWindow, bool cancellable)
    : m_window(std::make_unique<TFrmAguarde>(mainWindow))
{
    // Tag 1: centred on the screen, with the bar.
    m_window->setTag(1);
    m_window->setCancellable(cancellable);
}

AguardeProgress::~AguardeProgress()
{
    // Hiding also removes the Esc filter, through hideEvent.
    m_window->hide();
}

void AguardeProgress::begin(const QString &text, int total)
{
    m_window->label1()->setText(text);
    m_window->gauge1()->setRange(0, total);
    m_window->gauge1()->setValue(0);
    m_window->show();
    // Forced so the window appears at once, even within 100 ms of an earlier refresh.
    refresh(true);
}

void AguardeProgress::advance(int done)
{
    m_window->gauge1()->setValue(done);
    refresh(false);
}

bool AguardeProgress::cancelRequested()
{
    refresh(false);
    // a termination signal heard while the run repaints stops it like Cancelar
    return m_window->cancelRequested() || Session::terminationRequested();
}

void AguardeProgress::refresh(bool force)
{
    // Calls that come less than 100 ms after the last refresh return at once. With advance() every
    // 30 ms, about one call in four repaints.
    if (!force && m_lastRefresh.isValid() && m_lastRefresh.elapsed() < kRefreshMs)
        return;
    m_lastRefresh.start();
    m_window->repaint();
    // Lets the Cancelar click and the Esc key reach the window during the caller's loop.
    QCoreApplication::processEvents();
}

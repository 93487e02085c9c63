// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Aguarde.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>

namespace {
constexpr int kWidth = 223;
constexpr int kHeight = 44;
constexpr int kGaugeHeight = 6;
} // namespace

TFrmAguarde::TFrmAguarde(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("FrmAguarde"));
    setFixedSize(kWidth, kHeight);
    setWindowOpacity(220.0 / 255.0);

    m_label = new QLabel(QStringLiteral("Aguarde..."), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    QFont font(QStringLiteral("Tahoma"));
    font.setBold(true);
    m_label->setFont(font);
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(labelPalette);
    m_label->setGeometry(10, 4, kWidth - 20, kHeight - kGaugeHeight - 6);

    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("Gauge1"));
    m_gauge->setTextVisible(false);
    m_gauge->setGeometry(0, kHeight - kGaugeHeight, kWidth, kGaugeHeight);
}

void TFrmAguarde::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_gauge->setVisible(m_tag != 2);
    place();
}

void TFrmAguarde::place()
{
    QWidget *main = m_mainWindow ? m_mainWindow.data() : QApplication::activeWindow();
    if (main == this)
        main = nullptr;
    if (m_tag == 0 && main) {
        move(main->mapToGlobal(QPoint(main->width() - 285, main->height() - 80)));
        return;
    }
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

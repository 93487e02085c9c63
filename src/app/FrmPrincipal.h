// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QMainWindow>
#include <array>

class QLabel;
class SessionLog;
class Tdm;

/// The main window: the frame that holds one task window at a time, with the
/// session in its status bar. Its creation runs the launch check and the log
/// preparation; its destruction writes the exit entry.
class TFrmPrincipal_Patrimonio : public QMainWindow
{
    Q_OBJECT
public:
    TFrmPrincipal_Patrimonio(Tdm &data, SessionLog &log, QWidget *parent = nullptr);
    ~TFrmPrincipal_Patrimonio() override;

    /// Status bar panel @p i (0 to 4).
    QLabel *panel(int i) const { return m_panels[static_cast<size_t>(i)]; }

    static constexpr std::array<int, 5> kPanelWidths{70, 215, 140, 240, 50};

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();

    Tdm &m_dm;
    SessionLog &m_log;
    std::array<QLabel *, 5> m_panels{};
};

extern TFrmPrincipal_Patrimonio *FrmPrincipal_Patrimonio;

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Calculator.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBox;
class QToolButton;
class QVBoxLayout;
class FocusColour;
class SessionLog;
class Tdm;

/// The main window: the frame that holds one task window at a time, with a
/// banner naming the current task, the main menu, the pop-up menu, the
/// shortcut bar and the session in its status bar. Its creation runs the
/// launch check and the log preparation; its destruction writes the exit
/// entry.
///
/// Tasks open in one of three ways: framed (inside the frame, replacing the
/// current task window, which is closed and destroyed first), modal (created,
/// shown modally and destroyed), or modal after the framed task window is
/// destroyed ("Ficha"). A task whose window is not part of the program yet
/// has its menu items and buttons present and disabled. While a framed task
/// holds an edit the menus and shortcut buttons are disabled (Navigation).
class TFrmPrincipal_Patrimonio : public QMainWindow
{
    Q_OBJECT
public:
    enum class TaskKind { Framed, Modal, ModalReplacingFramed };

    /// A task of the menus and shortcut buttons.
    struct Task
    {
        QString title; ///< banner title of a framed task
        TaskKind kind = TaskKind::Framed;
        /// Creates the task's window; empty while the window is not part of the program.
        std::function<QWidget *(QWidget *parent)> create;
    };

    /// An entry of the menu table: a menu item, a sub-menu (with entries) or,
    /// without a name, a separator.
    struct MenuEntry
    {
        QString name;                                          ///< objectName
        QString caption;                                       ///< the text shown
        QString task;                                          ///< the task it opens (openTask)
        void (TFrmPrincipal_Patrimonio::*handler)() = nullptr; ///< or the handler it runs
        std::vector<MenuEntry> entries;                        ///< a sub-menu's entries
    };

    TFrmPrincipal_Patrimonio(Tdm &data, SessionLog &log, QWidget *parent = nullptr);
    ~TFrmPrincipal_Patrimonio() override;

    /// Status bar panel @p i (0 to 4).
    QLabel *panel(int i) const { return m_panels[static_cast<size_t>(i)]; }

    static constexpr std::array<int, 5> kPanelWidths{70, 215, 140, 240, 50};

    /// The framed task window shown now, or nullptr.
    QWidget *taskWindow() const { return m_task; }
    FocusColour &focusColour() const { return *m_focusColour; }
    QMenu *popupMenu() const { return m_pop; }

    /// Opens task @p id (see the task table); does nothing for a task without window.
    void openTask(const QString &id);
    bool taskAvailable(const QString &id) const;
    /// Enables or disables every menu item and speed button (the Navigation handler).
    void setNavigationEnabled(bool enabled);

    // handlers
    void SpeedButton14Click(); ///< close the task window, or end the program when there is none
    void SpeedButton12Click(); ///< show the shortcut bar
    void SpeedButton13Click(); ///< hide the shortcut bar
    void SpeedButton7Click();  ///< calculator
    void Visualizarem800x6001Click();
    void AtuCadClick(); ///< the register update from the previous year
    void Sair();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void buildTasks();
    void buildBanner(QWidget *central, QVBoxLayout *layout);
    void buildMenu();
    void buildPopup();
    QWidget *buildShortcutBar(QWidget *parent);
    /// The main menu and the pop-up menu, in that order.
    static const std::vector<MenuEntry> &menuTable();
    /// Builds @p entries into @p menu (the menu bar or a menu).
    void addMenuEntries(QWidget *menu, const std::vector<MenuEntry> &entries);
    QToolButton *speedButton(QWidget *parent, const QString &name, const QString &caption, const QString &task);
    QToolButton *bannerButton(QWidget *parent, const QString &name, const QString &hint, int icon,
                              void (TFrmPrincipal_Patrimonio::*handler)());
    void openFramed(const Task &task);
    void openModal(const Task &task);
    void destroyFramed();
    bool available(const QObject *control) const;

    Tdm &m_dm;
    SessionLog &m_log;
    std::array<QLabel *, 5> m_panels{};
    QHash<QString, Task> m_tasks;
    QList<QPointer<QObject>> m_navigation; ///< every menu item and speed button
    QPointer<QWidget> m_task;
    QWidget *m_frame = nullptr;
    QVBoxLayout *m_frameLayout = nullptr;
    QLabel *Titulo = nullptr;
    QLineEdit *txtAspa = nullptr;
    QToolBox *RzGroupBar1 = nullptr;
    QToolButton *SpeedButton12 = nullptr;
    QToolButton *SpeedButton13 = nullptr;
    QToolButton *SpeedButton14 = nullptr;
    QMenu *m_pop = nullptr;
    FocusColour *m_focusColour = nullptr;
    Calculator m_calculator;
};

extern TFrmPrincipal_Patrimonio *FrmPrincipal_Patrimonio;

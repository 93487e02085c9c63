// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QObject>
#include <functional>

class QAbstractButton;
class QWidget;

/// Alt + letter inside the task window framed in the main window: the task's
/// own button with that letter ("Im&primir", "&Cancelar") wins over the main
/// menu's entry with the same letter ("&Patrimônio", "&Cadastros Auxiliares"),
/// as the clerk expects of the window being typed in. Letters no button of
/// the task uses still open the menus.
class TaskMnemonics : public QObject
{
public:
    /// @p task gives the framed task window, or nullptr when there is none.
    TaskMnemonics(std::function<QWidget *()> task, QObject *parent);
    ~TaskMnemonics() override;

    /// The enabled, visible button of @p window (not of a window inside it)
    /// whose caption marks @p key, or nullptr.
    static QAbstractButton *buttonFor(QWidget *window, int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<QWidget *()> m_task;
    int m_swallow = 0; ///< the key press that follows a handled override
};

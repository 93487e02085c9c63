// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

/// The desktop calculator of the calculator button: the first one installed
/// (found in PATH) is started, or brought forward when the one started
/// before is still running. When none is installed the user is told so.
class Calculator
{
public:
    /// The calculators looked for, in order of preference.
    static QStringList candidates();
    /// The first candidate found in PATH; empty when none is installed.
    static QString installed();

    void open(QWidget *parent);

    /// The message when no calculator is installed.
    static QString noneInstalledMessage();

private:
    bool running() const;

    QString m_program;
    qint64 m_pid = 0;
};

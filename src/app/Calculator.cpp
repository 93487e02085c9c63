// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Calculator.h"

#include "dialogs/DialogService.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <pthread.h>

using namespace Qt::StringLiterals;

namespace {

/// The program keeps SIGTERM and SIGINT blocked (the event loop reads them);
/// a started program inherits the mask, so it is lifted while one starts.
bool startDetached(const QString &program, const QStringList &args, qint64 *pid = nullptr)
{
    sigset_t mask, previous;
    sigemptyset(&mask);
    sigaddset(&mask, SIGTERM);
    sigaddset(&mask, SIGINT);
    // The previous mask is saved and restored, not re-blocked, so any other signal bits of this
    // thread stay exactly as they were.
    pthread_sigmask(SIG_UNBLOCK, &mask, &previous);
    const bool ok = QProcess::startDetached(program, args, {}, pid);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

/// Calculators that bring their window forward when started again.
bool raisesWhenStartedAgain(const QString &program)
{
    // Only the file name is compared, so a full path from findExecutable still matches.
    const QString name = QFileInfo(program).fileName();
    return name == u"gnome-calculator" || name == u"qalculate-gtk";
}

} // namespace

QStringList Calculator::candidates()
{
    // The order is the preference: installed() takes the first one found.
    return {u"gnome-calculator"_s, u"kcalc"_s, u"galculator"_s, u"qalculate-gtk"_s, u"xcalc"_s};
}

QString Calculator::installed()
{
    // The first candidate found on the search path wins; an empty string means none is installed.
    for (const QString &name : candidates()) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

QString Calculator::noneInstalledMessage()
{
    return u"Nenhuma calculadora está instalada neste computador.\r"
           "Instale uma calculadora (por exemplo, gnome-calculator ou galculator) e tente novamente."_s;
}

bool Calculator::running() const
{
    // Signal 0 only checks that the process exists; the m_pid > 0 test keeps a never-started
    // calculator (pid 0) from probing the caller's own process group.
    return m_pid > 0 && ::kill(static_cast<pid_t>(m_pid), 0) == 0;
}

void Calculator::open(QWidget *parent)
{
    // A calculator already started here is brought forward instead of starting a second one.
    if (running()) {
        // bring the running calculator forward
        if (raisesWhenStartedAgain(m_program)) {
            startDetached(m_program, {});
        } else if (const QString wmctrl = QStandardPaths::findExecutable(u"wmctrl"_s); !wmctrl.isEmpty()) {
            // Otherwise wmctrl, if installed, activates the window by its class name; without
            // wmctrl nothing happens.
            startDetached(wmctrl, {u"-x"_s, u"-a"_s, QFileInfo(m_program).fileName()});
        }
        return;
    }
    const QString program = installed();
    if (program.isEmpty()) {
        dialogs::message(noneInstalledMessage(), u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok,
                         QMessageBox::NoButton, parent);
        return;
    }
    qint64 pid = 0;
    if (!startDetached(program, {}, &pid)) {
        dialogs::message(u"Não foi possível iniciar a calculadora "_s + program + u'.', u"Atenção"_s,
                         dialogs::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton, parent);
        return;
    }
    // Program and pid are recorded only after a successful start, so a failed start keeps the
    // earlier state.
    m_program = program;
    m_pid = pid;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

/// What a command run as a process left: its exit code (-1 when it crashed
/// or did not end) and what it wrote.
struct CommandRun
{
    int code = -1;
    QString out, err;
};

/// Waits for the started process @p p to end (five minutes at most, then it
/// is killed) and collects its exit code and output.
inline CommandRun finishCommand(QProcess &p)
{
    CommandRun r;
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("did not finish: ") + p.errorString();
        return r;
    }
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    if (p.exitStatus() == QProcess::NormalExit)
        r.code = p.exitCode();
    return r;
}

/// Runs @p program with @p args in @p env to its end.
inline CommandRun runCommand(const QString &program, const QStringList &args,
                             const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted()) {
        CommandRun r;
        r.err = QStringLiteral("did not run: ") + p.errorString();
        return r;
    }
    return finishCommand(p);
}

/// Starts @p program with @p args as a command started from a shell beside
/// the program would be: without PATRIMONIO_DIR (its --config alone says
/// where the program folder is) and without a display. The caller owns it.
inline QProcess *startCommand(const QString &program, const QStringList &args)
{
    auto *p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PATRIMONIO_DIR"));
    env.remove(QStringLiteral("DISPLAY"));
    p->setProcessEnvironment(env);
    p->start(program, args);
    return p;
}

/// Waits for @p p, started by startCommand(), and frees it.
inline CommandRun finishStarted(QProcess *p)
{
    std::unique_ptr<QProcess> owned(p);
    return finishCommand(*p);
}

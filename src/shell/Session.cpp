// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>

using namespace Qt::StringLiterals;

namespace Session {

namespace {
bool g_argsSet = false;
QStringList g_args;
bool g_termination = false;
} // namespace

QString programFolder()
{
    // PATRIMONIO_DIR wins only when it is set and non-empty.
    QString dir = qEnvironmentVariable("PATRIMONIO_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    // cleanPath drops any trailing slash, so one is added back; programFile relies on it and only
    // concatenates.
    dir = QDir::cleanPath(QDir(dir).absolutePath());
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

QString programFile(const QString &name)
{
    return programFolder() + name;
}

QStringList arguments()
{
    // Once set, the stored list is returned even when it is empty.
    if (g_argsSet)
        return g_args;
    QStringList a = QCoreApplication::arguments();
    // The first entry is the program itself.
    if (!a.isEmpty())
        a.removeFirst();
    return a;
}

void setArguments(const QStringList &args)
{
    g_args = args;
    g_argsSet = true;
}

QString userName()
{
    // value() gives an empty string for a missing position, so a short list yields no user name
    // and false flags.
    return arguments().value(2);
}

bool launchArgumentOk()
{
    return arguments().value(0) == u"ok"_s;
}

bool designFlag()
{
    return arguments().value(1) == u"design"_s;
}

void requestTermination()
{
    g_termination = true;
    // Queued, so quit runs only when the event loop next gets control; with no application object,
    // only the flag is set.
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool terminationRequested()
{
    return g_termination;
}

void resetTermination()
{
    g_termination = false;
}

QString version()
{
    return QStringLiteral(PATRIMONIO_VERSION);
}

} // namespace Session

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "FirebirdRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace db::FirebirdRoot {

QString systemRoot()
{
    const QStringList candidates = {
        QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0"),
        QStringLiteral("/usr/lib/aarch64-linux-gnu/firebird/3.0"),
        QStringLiteral("/usr/lib/firebird/3.0"),
        QStringLiteral("/opt/firebird"),
    };
    for (const QString &c : candidates)
        if (QFileInfo::exists(c + QStringLiteral("/plugins")))
            return c;
    return {};
}

QString ensure(QString *error)
{
    const QByteArray preset = qgetenv("FIREBIRD");
    if (!preset.isEmpty())
        return QString::fromLocal8Bit(preset);

    const QString system = systemRoot();
    if (system.isEmpty()) {
        if (error)
            *error = QStringLiteral("Firebird engine folder not found");
        return {};
    }
    const QString root = QDir::tempPath() + QStringLiteral("/patrimonio-firebird-%1").arg(getuid());
    QDir().mkpath(root);
    const QString conf = root + QStringLiteral("/firebird.conf");
    const QByteArray wanted = "# Private engine root of the program: shared embedded mode\n"
                              "ServerMode = SuperClassic\n";
    QFile f(conf);
    if (!f.exists() || (f.open(QIODevice::ReadOnly) && f.readAll() != wanted)) {
        f.close();
        QFile out(conf);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(wanted) != wanted.size()) {
            if (error)
                *error = QStringLiteral("cannot write %1").arg(conf);
            return {};
        }
    }
    // The character-set module finds its configuration next to itself, so the
    // intl folder is copied, not linked.
    QDir().mkpath(root + QStringLiteral("/intl"));
    const QDir intl(system + QStringLiteral("/intl"));
    for (const QFileInfo &fi : intl.entryInfoList(QDir::Files)) {
        const QString target = root + QStringLiteral("/intl/") + fi.fileName();
        const QFileInfo have(target);
        if (!have.exists() || have.size() != fi.size()) {
            QFile::remove(target);
            QFile::copy(fi.absoluteFilePath(), target);
        }
    }
    for (const char *entry : {"plugins", "firebird.msg", "plugins.conf", "UDF"}) {
        const QString name = QString::fromLatin1(entry);
        const QString link = root + u'/' + name;
        const QString target = system + u'/' + name;
        if (QFileInfo::exists(target) && !QFileInfo(link).isSymLink())
            QFile::link(target, link);
    }
    const QString databases = root + QStringLiteral("/databases.conf");
    if (!QFileInfo::exists(databases)) {
        QFile d(databases);
        if (d.open(QIODevice::WriteOnly))
            d.write("# no aliases\n");
    }
    qputenv("FIREBIRD", QFile::encodeName(root));
    return root;
}

} // namespace db::FirebirdRoot

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "FirebirdRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace db::FirebirdRoot {

namespace {

const QByteArray kConf = "# Private engine root of the program: shared embedded mode\n"
                         "ServerMode = SuperClassic\n";
const QByteArray kDatabases = "# no aliases\n";

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

/// The folder itself, not what a link points to, must be ours and closed to
/// everyone else: whoever may write in it decides what the engine loads.
bool trustedFolder(const QString &path, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return fail(error, u"Não foi possível criar a pasta do Firebird %1: %2"_s.arg(path, systemError()));
    struct stat st
    { };
    if (::lstat(name.constData(), &st) != 0)
        return fail(error, u"Não foi possível ler a pasta do Firebird %1: %2"_s.arg(path, systemError()));
    if (!S_ISDIR(st.st_mode))
        return fail(error,
                    u"A pasta do Firebird %1 não é uma pasta (é um arquivo ou um atalho): "
                    "remova-a para que o sistema a crie de novo."_s.arg(path));
    if (st.st_uid != ::getuid())
        return fail(error,
                    u"A pasta do Firebird %1 pertence a outro usuário e não será usada: "
                    "remova-a para que o sistema a crie de novo."_s.arg(path));
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return fail(error,
                    u"A pasta do Firebird %1 pode ser alterada por outros usuários e não será "
                    "usada: remova-a para que o sistema a crie de novo."_s.arg(path));
    if ((st.st_mode & 07777) != 0700 && ::chmod(name.constData(), 0700) != 0)
        return fail(error, u"Não foi possível proteger a pasta do Firebird %1: %2"_s.arg(path, systemError()));
    return true;
}

bool sameContent(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (fb.isSymLink() || !fb.isFile() || fa.size() != fb.size())
        return false;
    QFile x(a), y(b);
    if (!x.open(QIODevice::ReadOnly) || !y.open(QIODevice::ReadOnly))
        return false;
    while (!x.atEnd()) {
        if (x.read(1 << 16) != y.read(1 << 16))
            return false;
    }
    return y.atEnd();
}

/// Puts @p content at @p path unless it is there already; the file is
/// replaced whole (a process starting beside this one never sees half of it).
bool writeFile(const QString &path, const QByteArray &content, QString *error)
{
    if (QFileInfo(path).isSymLink())
        QFile::remove(path); // replaced by a file of its own, never written through
    QFile have(path);
    if (have.open(QIODevice::ReadOnly) && have.readAll() == content)
        return true;
    have.close();
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(content) == content.size() && out.commit())
        return true;
    return fail(error, u"Não foi possível gravar %1: %2"_s.arg(path, out.errorString()));
}

bool copyFile(const QString &from, const QString &to, QString *error)
{
    if (sameContent(from, to))
        return true;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, u"Não foi possível ler %1: %2"_s.arg(from, in.errorString()));
    if (QFileInfo(to).isDir() && !QFileInfo(to).isSymLink())
        QDir(to).removeRecursively();
    return writeFile(to, in.readAll(), error);
}

/// @p link pointing at @p target, whatever was there before.
bool linkTo(const QString &target, const QString &link, QString *error)
{
    const QFileInfo have(link);
    if (have.isSymLink() && have.symLinkTarget() == target)
        return true;
    if (have.isSymLink() || have.isFile())
        QFile::remove(link);
    else if (have.isDir())
        QDir(link).removeRecursively();
    // a process starting beside this one may have made the same link meanwhile
    if (!QFile::link(target, link) && QFileInfo(link).symLinkTarget() != target)
        return fail(error, u"Não foi possível criar o atalho %1"_s.arg(link));
    return true;
}

} // namespace

QString systemRoot()
{
    const QStringList candidates = {
        u"/usr/lib/x86_64-linux-gnu/firebird/3.0"_s,
        u"/usr/lib/aarch64-linux-gnu/firebird/3.0"_s,
        u"/usr/lib/firebird/3.0"_s,
        u"/opt/firebird"_s,
    };
    for (const QString &c : candidates)
        if (QFileInfo::exists(c + u"/plugins"_s))
            return c;
    return {};
}

QString defaultPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString base = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
    return QDir(base).absoluteFilePath(u"patrimonio-firebird-%1"_s.arg(::getuid()));
}

bool prepare(const QString &root, const QString &system, QString *error)
{
    if (!trustedFolder(root, error))
        return false;
    if (!writeFile(root + u"/firebird.conf"_s, kConf, error)
        || !writeFile(root + u"/databases.conf"_s, kDatabases, error))
        return false;
    // The character-set module finds its configuration next to itself, so the
    // intl folder is copied, not linked.
    const QString intl = root + u"/intl"_s;
    if (!trustedFolder(intl, error))
        return false;
    for (const QFileInfo &fi : QDir(system + u"/intl"_s).entryInfoList(QDir::Files))
        if (!copyFile(fi.absoluteFilePath(), intl + u'/' + fi.fileName(), error))
            return false;
    for (const char *entry : {"plugins", "firebird.msg", "plugins.conf", "UDF"}) {
        const QString name = QString::fromLatin1(entry);
        const QString target = system + u'/' + name;
        if (QFileInfo::exists(target) && !linkTo(target, root + u'/' + name, error))
            return false;
    }
    return true;
}

QString ensure(QString *error)
{
    const QByteArray preset = qgetenv("FIREBIRD");
    if (!preset.isEmpty())
        return QString::fromLocal8Bit(preset);

    const QString system = systemRoot();
    if (system.isEmpty()) // no embedded engine here: the client library's own defaults apply
        return {};
    const QString root = defaultPath();
    if (!prepare(root, system, error))
        return {};
    qputenv("FIREBIRD", QFile::encodeName(root));
    return root;
}

} // namespace db::FirebirdRoot

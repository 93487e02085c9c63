// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace report {

namespace {

/// The program's own kinds of files: databases (".FDB", "SYSTEM.DAT") and
/// configuration (".ini"). A document never takes such a name.
bool programFileName(const QFileInfo &fi)
{
    // Only the last suffix counts, lowered: "SYSTEM.DAT" gives "dat", while "base.fdb.bak" gives
    // "bak".
    const QString suffix = fi.suffix().toLower();
    return suffix == u"fdb" || suffix == u"gdb" || suffix == u"dat" || suffix == u"ini";
}

bool isPdf(const QString &path)
{
    QFile f(path);
    // A file that cannot be read is not taken for a PDF, so it is refused as a target.
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

bool isZip(const QString &path)
{
    QFile f(path);
    // Checks for a zip local file header, the start of an .xlsx workbook.
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4);
}

QString kindName(OutputFile::Kind kind)
{
    switch (kind) {
    case OutputFile::Kind::Xlsx:
        return u"a planilha (.xlsx)"_s;
    case OutputFile::Kind::Csv:
        return u"o arquivo CSV (.csv)"_s;
    case OutputFile::Kind::Pdf:
        break;
    }
    return u"o PDF"_s;
}

/// Whether an existing file @p fi is of @p kind and may be replaced.
bool sameKind(const QFileInfo &fi, OutputFile::Kind kind)
{
    switch (kind) {
    case OutputFile::Kind::Xlsx:
        return isZip(fi.absoluteFilePath());
    case OutputFile::Kind::Csv:
        return true; // the name says it
    case OutputFile::Kind::Pdf:
        break;
    }
    return isPdf(fi.absoluteFilePath());
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

// The target is made absolute at once, so a later change of the working directory does not move
// it.
OutputFile::OutputFile(QString target, Kind kind)
    : m_target(QFileInfo(target).absoluteFilePath())
    , m_kind(kind)
{ }

OutputFile::~OutputFile()
{
    // After commit() the path is cleared, so only an uncommitted temporary file is removed here.
    if (!m_temporary.isEmpty())
        QFile::remove(m_temporary);
}

QString OutputFile::refusal(const QString &target, Kind kind)
{
    const QString shown = QDir::toNativeSeparators(target);
    const QFileInfo link(target);
    // what the name leads to: a link is judged by the file it points at
    const QFileInfo fi(link.isSymLink() ? link.symLinkTarget() : target);
    // Both the name given and the file it leads to are checked, so a link named report.pdf that
    // points at a .fdb database is refused.
    if (programFileName(link) || programFileName(fi))
        return u"%1 é um arquivo do sistema (banco de dados ou configuração) e não será substituído: "
               "informe outro arquivo para %2."_s.arg(shown, kindName(kind));
    const QString suffix = kind == Kind::Xlsx ? u"xlsx"_s : (kind == Kind::Csv ? u"csv"_s : QString());
    // The suffix rule looks at the name given, not a link's target; a PDF target has no such rule.
    if (!suffix.isEmpty() && link.suffix().toLower() != suffix)
        return u"O nome de %1 deve terminar em .%2."_s.arg(shown, suffix);
    // A target that does not exist yet may always be created.
    if (!fi.exists())
        return {};
    // Directories and other things that are not plain files are refused.
    if (!fi.isFile())
        return u"%1 não é um arquivo: informe outro arquivo para %2."_s.arg(shown, kindName(kind));
    if (!sameKind(fi, kind))
        return kind == Kind::Pdf
            ? u"O arquivo %1 já existe e não é um PDF: ele não será substituído."_s.arg(shown)
            : u"O arquivo %1 já existe e não é uma planilha: ele não será substituído."_s.arg(shown);
    return {};
}

bool OutputFile::open(QString *error)
{
    const QString why = refusal(m_target, m_kind);
    if (!why.isEmpty())
        return fail(error, why);
    const QFileInfo fi(m_target);
    // The temporary file lies in the target's directory under a name starting with a dot and
    // ending in six random characters, so the final rename stays within one directory.
    QTemporaryFile temporary(fi.absolutePath() + u"/."_s + fi.fileName() + u".XXXXXX"_s);
    // The QTemporaryFile object ends with this method; without this the file would be deleted
    // before the document is written into it. The destructor removes it instead.
    temporary.setAutoRemove(false);
    if (!temporary.open())
        return fail(
            error,
            u"Não foi possível gravar %1: %2"_s.arg(QDir::toNativeSeparators(m_target), temporary.errorString()));
    // The path is kept for temporaryPath(), commit() and the destructor.
    m_temporary = temporary.fileName();
    // readable as a PDF saved by any program would be (the temporary file is private)
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                             | QFileDevice::ReadOther);
    return true;
}

bool OutputFile::commit(QString *error)
{
    // Without a successful open(), or after a commit, there is nothing to put in place.
    if (m_temporary.isEmpty())
        return fail(error, u"Não foi possível gravar %1"_s.arg(QDir::toNativeSeparators(m_target)));
    // the target may have changed since open()
    const QString why = refusal(m_target, m_kind);
    if (!why.isEmpty())
        return fail(error, why);
    // On failure the system's reason from errno is reported, and the temporary file remains for
    // the destructor to remove.
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
        return fail(error,
                    u"Não foi possível gravar %1: %2"_s.arg(QDir::toNativeSeparators(m_target),
                                                            QString::fromLocal8Bit(std::strerror(errno))));
    // Clearing marks the document as placed: the destructor removes nothing and a second commit()
    // fails.
    m_temporary.clear();
    return true;
}

} // namespace report

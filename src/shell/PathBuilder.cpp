// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PathBuilder.h"

#include "AppError.h"
#include "KedoConfig.h"
#include "db/Connection.h"

#include <QDir>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

/// Splits "BA2" into ("BA", 2); the number defaults to 1 for BA/DA.
int yearsBack(const QString &kind, const QString &prefix)
{
    // Whatever follows the two-letter prefix is the count: BA gives 1, BA3 gives 3, and BAx throws
    // AppError.
    const QString rest = kind.mid(prefix.size());
    if (rest.isEmpty())
        return 1;
    bool ok = false;
    const int n = rest.toInt(&ok);
    if (!ok)
        throw AppError(u"'%1' não é um valor inteiro válido"_s.arg(rest));
    return n;
}

} // namespace

QString buildPath(const QString &kind)
{
    return buildPath(kind, KedoConfig::read());
}

QString buildPath(const QString &kindIn, const KedoConfig &c)
{
    // Trimmed and upper-cased once, so " b" and "ba2" match the same branches as "B" and "BA2".
    const QString kind = kindIn.trimmed().toUpper();
    // A non-empty Servidor switches to server paths: B kinds then become
    // Servidor:Caminho_Base_Dados, and D kinds use Diretorio_Servidor.
    const bool server = !c.servidor.isEmpty();
    const QString local = u"/"_s;

    if (kind == u"RTM"_s) {
        const QString folder = (server ? c.diretorioServidor : c.caminhoBaseDados) + u"RTM"_s + local;
        // Only the last folder level is created; QDir::mkdir fails when the parent is missing, and
        // that failure throws.
        if (!QDir(folder).exists() && !QDir().mkdir(folder))
            throw AppError(u"Não é possível criar o diretório: "_s + folder);
        return folder;
    }
    // This is a prefix test, so BA, BA2 and DA7 all land here; the year is Ano minus the count, so
    // Ano 10 with BA2 gives ARQ8.
    if (kind.startsWith(u"BA"_s) || kind.startsWith(u"DA"_s)) {
        const int year = c.year() - yearsBack(kind, kind.left(2));
        const QString y = QString::number(year);
        // B paths on a server end with the server's separator, and local ones end with "/".
        if (kind.startsWith(u'B'))
            return server ? c.servidor + u':' + c.caminhoBaseDados + u"ARQ"_s + y + c.serverSeparator()
                          : c.caminhoBaseDados + u"ARQ"_s + y + local;
        return (server ? c.diretorioServidor : c.caminhoBaseDados) + u"ARQ"_s + y + local;
    }
    if (kind == u"B"_s)
        return server ? c.servidor + u':' + c.caminhoBaseDados + u"ARQ"_s + c.ano + c.serverSeparator()
                      : c.caminhoBaseDados + u"ARQ"_s + c.ano + local;
    if (kind == u"D"_s)
        return (server ? c.diretorioServidor : c.caminhoBaseDados) + u"ARQ"_s + c.ano + local;
    // The message shows the kind as it was given, before trimming.
    throw AppError(u"Tipo de caminho desconhecido: "_s + kindIn);
}

bool probeDatabase(const QString &fileName, const QString &kindIn)
{
    try {
        QString kind = kindIn;
        // Only the first D, in either case, becomes B, so DA probes the BA folder.
        const auto d = kind.indexOf(u'D', 0, Qt::CaseInsensitive);
        if (d >= 0)
            kind[d] = u'B';
        const KedoConfig config = KedoConfig::read();
        const DbAccount account = DbAccount::read();
        // A connection of its own whose open and close are the whole test.
        db::Connection probe(u"IBConnection"_s);
        probe.params().database = buildPath(kind, config) + fileName;
        probe.params().user = account.user;
        probe.params().password = account.password;
        probe.params().clientLibrary = clientLibraryFor(config.dll);
        probe.open();
        probe.close();
        return true;
    } catch (...) {
        return false;
    }
}

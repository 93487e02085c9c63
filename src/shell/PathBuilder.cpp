// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PathBuilder.h"

#include "AppError.h"
#include "KedoConfig.h"
#include "db/Connection.h"

#include <QDir>
#include <QRegularExpression>

namespace {

/// Splits "BA2" into ("BA", 2); the number defaults to 1 for BA/DA.
int yearsBack(const QString &kind, const QString &prefix)
{
    const QString rest = kind.mid(prefix.size());
    if (rest.isEmpty())
        return 1;
    bool ok = false;
    const int n = rest.toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("'%1' não é um valor inteiro válido").arg(rest));
    return n;
}

} // namespace

QString buildPath(const QString &kind)
{
    return buildPath(kind, KedoConfig::read());
}

QString buildPath(const QString &kindIn, const KedoConfig &c)
{
    const QString kind = kindIn.trimmed().toUpper();
    const bool server = !c.servidor.isEmpty();
    const QString local = QStringLiteral("/");

    if (kind == QStringLiteral("RTM")) {
        const QString folder = (server ? c.diretorioServidor : c.caminhoBaseDados) + QStringLiteral("RTM") + local;
        if (!QDir(folder).exists() && !QDir().mkdir(folder))
            throw AppError(QStringLiteral("Não é possível criar o diretório: ") + folder);
        return folder;
    }
    if (kind.startsWith(QStringLiteral("BA")) || kind.startsWith(QStringLiteral("DA"))) {
        const int year = c.year() - yearsBack(kind, kind.left(2));
        const QString y = QString::number(year);
        if (kind.startsWith(u'B'))
            return server ? c.servidor + u':' + c.caminhoBaseDados + QStringLiteral("ARQ") + y + c.serverSeparator()
                          : c.caminhoBaseDados + QStringLiteral("ARQ") + y + local;
        return (server ? c.diretorioServidor : c.caminhoBaseDados) + QStringLiteral("ARQ") + y + local;
    }
    if (kind == QStringLiteral("B"))
        return server ? c.servidor + u':' + c.caminhoBaseDados + QStringLiteral("ARQ") + c.ano + c.serverSeparator()
                      : c.caminhoBaseDados + QStringLiteral("ARQ") + c.ano + local;
    if (kind == QStringLiteral("D"))
        return (server ? c.diretorioServidor : c.caminhoBaseDados) + QStringLiteral("ARQ") + c.ano + local;
    throw AppError(QStringLiteral("Tipo de caminho desconhecido: ") + kindIn);
}

bool probeDatabase(const QString &fileName, const QString &kindIn)
{
    try {
        QString kind = kindIn;
        const auto d = kind.indexOf(u'D', 0, Qt::CaseInsensitive);
        if (d >= 0)
            kind[d] = u'B';
        const KedoConfig config = KedoConfig::read();
        const DbAccount account = DbAccount::read();
        db::Connection probe(QStringLiteral("IBConnection"));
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

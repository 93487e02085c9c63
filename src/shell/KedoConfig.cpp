// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "KedoConfig.h"

#include "AppError.h"
#include "Session.h"
#include "text/IniFile.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString kSection = QStringLiteral("KEDO");
}

QString KedoConfig::path()
{
    return Session::programFile(QStringLiteral("Kedo.ini"));
}

KedoConfig KedoConfig::read()
{
    const IniFile ini(path());
    KedoConfig c;
    c.ano = ini.value(kSection, QStringLiteral("Ano"));
    c.servidor = ini.value(kSection, QStringLiteral("Servidor"));
    c.soServidor = ini.value(kSection, QStringLiteral("SO_Servidor"), QStringLiteral("WINDOWS"));
    c.caminhoBaseDados = ini.value(kSection, QStringLiteral("Caminho_Base_Dados"));
    c.diretorioServidor = ini.value(kSection, QStringLiteral("Diretorio_Servidor"));
    c.dll = ini.value(kSection, QStringLiteral("DLL"));
    return c;
}

QString KedoConfig::fileProblem()
{
    const QString file = path();
    const QFileInfo info(file);
    if (!info.exists())
        return QStringLiteral("Arquivo de configuração não encontrado: ") + file;
    QFile f(file);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly))
        return QStringLiteral("Não foi possível ler o arquivo de configuração: ") + file;
    return {};
}

QString KedoConfig::serverSeparator() const
{
    return soServidor == QStringLiteral("LINUX") ? QStringLiteral("/") : QStringLiteral("\\");
}

int KedoConfig::year() const
{
    bool ok = false;
    const int y = ano.trimmed().toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("'%1' não é um valor inteiro válido").arg(ano));
    return y;
}

DbAccount DbAccount::read()
{
    const IniFile ini(Session::programFile(QStringLiteral("patrimonio.ini")));
    DbAccount a;
    a.user = ini.value(QStringLiteral("BancoDeDados"), QStringLiteral("Usuario"), QStringLiteral("LOGKEDO8"));
    a.password = ini.value(QStringLiteral("BancoDeDados"), QStringLiteral("Senha"), QStringLiteral("mavu"));
    return a;
}

QString DbAccount::sysdbaPassword()
{
    return IniFile::read(Session::programFile(QStringLiteral("patrimonio.ini")), QStringLiteral("BancoDeDados"),
                         QStringLiteral("SenhaSYSDBA"), QStringLiteral("quorvelta"));
}

QString clientLibraryFor(const QString &dll)
{
    if (dll.trimmed().isEmpty())
        return {};
    const QString local = Session::programFile(dll.trimmed());
    return QFileInfo::exists(local) ? local : dll.trimmed();
}

QString KedoConfig::logFolder() const
{
    return caminhoBaseDados + QStringLiteral("ARQ") + ano + (caminhoBaseDados.isEmpty() ? QString() : caminhoBaseDados.right(1));
}

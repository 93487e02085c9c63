// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "KedoConfig.h"

#include "AppError.h"
#include "Session.h"
#include "text/IniFile.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
// Every Kedo.ini key read in this file lies in this section.
const QString kSection = u"KEDO"_s;
}

QString KedoConfig::path()
{
    return Session::programFile(u"Kedo.ini"_s);
}

KedoConfig KedoConfig::read()
{
    const IniFile ini(path());
    KedoConfig c;
    c.ano = ini.value(kSection, u"Ano"_s);
    c.servidor = ini.value(kSection, u"Servidor"_s);
    // When SO_Servidor is absent it defaults to WINDOWS, which gives the backslash separator.
    c.soServidor = ini.value(kSection, u"SO_Servidor"_s, u"WINDOWS"_s);
    c.caminhoBaseDados = ini.value(kSection, u"Caminho_Base_Dados"_s);
    c.diretorioServidor = ini.value(kSection, u"Diretorio_Servidor"_s);
    c.dll = ini.value(kSection, u"DLL"_s);
    return c;
}

QString KedoConfig::fileProblem()
{
    const QString file = path();
    const QFileInfo info(file);
    // A missing file and one that cannot be opened (a folder of that name, or no read permission)
    // get different messages, each naming the full path.
    if (!info.exists())
        return u"Arquivo de configuração não encontrado: "_s + file;
    QFile f(file);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly))
        return u"Não foi possível ler o arquivo de configuração: "_s + file;
    return {};
}

QString KedoConfig::serverSeparator() const
{
    // The comparison is exact, so a lowercase "linux" still gives a backslash.
    return soServidor == u"LINUX"_s ? u"/"_s : u"\\"_s;
}

int KedoConfig::year() const
{
    bool ok = false;
    // Whitespace is trimmed first, so " 12 " gives 12; an empty Ano fails like any other
    // non-number.
    const int y = ano.trimmed().toInt(&ok);
    if (!ok)
        throw AppError(u"'%1' não é um valor inteiro válido"_s.arg(ano));
    return y;
}

DbAccount DbAccount::read()
{
    const IniFile ini(Session::programFile(u"patrimonio.ini"_s));
    DbAccount a;
    a.user = ini.value(u"BancoDeDados"_s, u"Usuario"_s, u"LOGKEDO8"_s);
    a.password = ini.value(u"BancoDeDados"_s, u"Senha"_s, u"mavu"_s);
    return a;
}

QString DbAccount::sysdbaPassword()
{
    return IniFile::read(Session::programFile(u"patrimonio.ini"_s), u"BancoDeDados"_s, u"SenhaSYSDBA"_s,
                         u"quorvelta"_s);
}

QString clientLibraryFor(const QString &dll)
{
    // A blank DLL gives an empty name, which stands for the system's default client.
    if (dll.trimmed().isEmpty())
        return {};
    const QString local = Session::programFile(dll.trimmed());
    // The copy in the program folder wins when it exists; otherwise the bare trimmed name is
    // returned.
    return QFileInfo::exists(local) ? local : dll.trimmed();
}

QString KedoConfig::logFolder() const
{
    // The last character of Caminho_Base_Dados is reused as the trailing separator: "C:\dados\"
    // with Ano 5 gives "C:\dados\ARQ5\". When the base is empty, no separator is added.
    return caminhoBaseDados + u"ARQ"_s + ano + (caminhoBaseDados.isEmpty() ? QString() : caminhoBaseDados.right(1));
}

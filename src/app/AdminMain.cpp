// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// patrimonio-admin: set-up and maintenance commands for the people who install
// and run the module.
#include "AppError.h"
#include "ErrorReport.h"
#include "KedoConfig.h"
#include "Schema.h"
#include "db/Connection.h"
#include "db/DbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

const char *const kHelp =
    "Uso: patrimonio-admin COMANDO [opções]\n"
    "\n"
    "Comandos:\n"
    "  create-year DIR ANO [--demo] [--assets N]\n"
    "      Cria DIR/ARQ<ANO>/KEDO<ANO>.FDB, o banco de dados principal do ano,\n"
    "      com todas as tabelas, chaves, gatilhos e procedimentos do módulo.\n"
    "      --demo       preenche com o município de demonstração e 300 bens\n"
    "      --assets N   preenche com o município de demonstração e N bens gerados\n"
    "      Um banco já existente nunca é substituído.\n"
    "  --help\n"
    "      Mostra esta ajuda.\n";

int usage(const QString &problem)
{
    err() << problem << "\n\n" << QString::fromUtf8(kHelp);
    err().flush();
    return 2;
}

int createYear(const QStringList &args)
{
    if (args.size() < 2)
        return usage(QStringLiteral("create-year precisa de DIR e ANO."));
    const QString dir = args[0];
    bool ok = false;
    const int year = args[1].toInt(&ok);
    if (!ok || year < 1900 || year > 9999)
        return usage(QStringLiteral("Ano inválido: %1").arg(args[1]));
    Schema::YearContent content;
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--demo")) {
            content.demo = true;
            if (content.assets == 0)
                content.assets = 300;
        } else if (args[i] == QStringLiteral("--assets") && i + 1 < args.size()) {
            const int n = args[++i].toInt(&ok);
            if (!ok || n < 0)
                return usage(QStringLiteral("Quantidade de bens inválida: %1").arg(args[i]));
            content.demo = true;
            content.assets = n;
        } else {
            return usage(QStringLiteral("Opção desconhecida: %1").arg(args[i]));
        }
    }
    const QString folder = QDir(dir).absoluteFilePath(QStringLiteral("ARQ%1").arg(year));
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("Não é possível criar o diretório: ") + folder);
    const DbAccount account = DbAccount::read();
    db::ConnectParams params;
    params.database = folder + QStringLiteral("/KEDO%1.FDB").arg(year);
    params.user = account.user;
    params.password = account.password;
    Schema::createYearDatabase(params, year, content);
    out() << "Criado: " << params.database << "\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args[0] == QStringLiteral("--help") || args[0] == QStringLiteral("-h")) {
        out() << QString::fromUtf8(kHelp);
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    try {
        if (command == QStringLiteral("create-year"))
            return createYear(args);
        return usage(QStringLiteral("Comando desconhecido: %1").arg(command));
    } catch (const std::exception &e) {
        err() << "Erro: " << errorText(e) << "\n";
        return 1;
    }
}

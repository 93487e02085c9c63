// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "ConnectionSetup.h"

#include "AppError.h"
#include "KedoConfig.h"
#include "PathBuilder.h"
#include "Session.h"
#include "db/Connection.h"
#include "db/FbClient.h"
#include "db/FirebirdRoot.h"
#include "dialogs/DialogService.h"
#include "text/IniFile.h"

namespace ConnectionSetup {

namespace {
const QString kCaption = QStringLiteral("Erro na Base de Dados");

void showError(const QString &text)
{
    dialogs::message(text, kCaption, dialogs::Icon::Error);
}

void fillAccount(db::Connection &c, const KedoConfig &config)
{
    const DbAccount account = DbAccount::read();
    c.params().user = account.user;
    c.params().password = account.password;
    c.params().role.clear();
    c.params().dialect = 3;
    c.params().clientLibrary = clientLibraryFor(config.dll);
}

bool clientLoads(const KedoConfig &config)
{
    return db::FbClient::load(clientLibraryFor(config.dll)) != nullptr;
}

/// The database message, with what is wrong with Kedo.ini and where when it
/// cannot be read (then no database can be found).
QString databaseMessage(const QString &text)
{
    const QString problem = KedoConfig::fileProblem();
    return problem.isEmpty() ? text : text + u'\r' + problem;
}

QString downloadAddress()
{
    return IniFile::read(Session::programFile(QStringLiteral("patrimonio.ini")), QStringLiteral("Suporte"),
                         QStringLiteral("EnderecoDownload"), QStringLiteral("http://www.kedo.com.br/download/"));
}
} // namespace

QString missingDriverMessage()
{
    return QStringLiteral("Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado "
                          "(DBEXPIDA.dll) !!! \r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador "
                          "automático e marque a opção \"Biblioteca para Conexão (II)\" .\r\rO Sistema será "
                          "finalizado.");
}

QString missingDatabaseMessage()
{
    return QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.");
}

void setUpMain(db::Connection &c)
{
    const KedoConfig config = KedoConfig::read();
    fillAccount(c, config);
    c.params().database.clear();
    if (Session::terminationRequested())
        return; // the program is ending and has said why; do not say it again
    if (!clientLoads(config)) {
        // a refused private engine folder is not a missing library: say which folder and why
        QString rootProblem;
        if (!db::FbClient::current())
            db::FirebirdRoot::ensure(&rootProblem);
        showError(rootProblem.isEmpty() ? missingDriverMessage()
                                        : rootProblem + QStringLiteral("\r\rO Sistema será finalizado."));
        Session::requestTermination();
        return;
    }
    const QString file = QStringLiteral("KEDO") + config.ano + QStringLiteral(".FDB");
    if (probeDatabase(file, QStringLiteral("D"))) {
        c.params().database = buildPath(QStringLiteral("B"), config) + file;
    } else {
        showError(databaseMessage(missingDatabaseMessage()));
        Session::requestTermination();
    }
}

void setUpPrevious(db::Connection &c)
{
    const KedoConfig config = KedoConfig::read();
    fillAccount(c, config);
    c.params().database.clear();
    if (Session::terminationRequested())
        return;
    const QString file = QStringLiteral("KEDO") + QString::number(config.year() - 1) + QStringLiteral(".FDB");
    if (clientLoads(config) && probeDatabase(file, QStringLiteral("DA"))) {
        c.params().database = buildPath(QStringLiteral("BA"), config) + file;
    } else {
        showError(databaseMessage(missingDatabaseMessage()));
        Session::requestTermination();
    }
}

void setUpPhotos(db::Connection &c, const std::function<void(const QString &)> &create)
{
    KedoConfig config;
    try {
        config = KedoConfig::read();
        fillAccount(c, config);
        const QString file = QStringLiteral("KEDO") + config.ano + QStringLiteral("F.FDB");
        const QString database = buildPath(QStringLiteral("B"), config) + file;
        // the creation opens what is there and whole, and makes what is missing
        if (create)
            create(database);
        c.params().database = database;
    } catch (const std::exception &e) {
        const auto *reason = dynamic_cast<const AppError *>(&e);
        showError(QStringLiteral("Erro ao criar Base de Dados KEDO") + config.ano + QStringLiteral("F.FDB!!!") + u'\r'
                  + QStringLiteral("Favor baixar o arquivo no endereço: ") + downloadAddress() + QStringLiteral("KEDO")
                  + config.ano + QStringLiteral("F.zip e descompactá-lo no diretório C:\\KEDO_8\\") + config.ano
                  + (reason ? u'\r' + reason->text() : QString()));
    }
}

void install(db::Connection &conexao, db::Connection &conexaoAnt, db::Connection &conFotos,
             std::function<void(const QString &)> createPhotos)
{
    conexao.setBeforeConnect(&setUpMain);
    conexaoAnt.setBeforeConnect(&setUpPrevious);
    conexaoAnt.setKeepConnected(false);
    conFotos.setBeforeConnect([createPhotos](db::Connection &c) { setUpPhotos(c, createPhotos); });
}

} // namespace ConnectionSetup

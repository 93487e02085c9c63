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

using namespace Qt::StringLiterals;

namespace ConnectionSetup {

namespace {
// Caption of every error dialog these set-ups show.
const QString kCaption = u"Erro na Base de Dados"_s;

void showError(const QString &text)
{
    dialogs::message(text, kCaption, dialogs::Icon::Error);
}

// Copies the account from patrimonio.ini and the client library named by DLL into the connection,
// clears the role and fixes SQL dialect 3; each set-up calls it before it decides on the database.
void fillAccount(db::Connection &c, const KedoConfig &config)
{
    const DbAccount account = DbAccount::read();
    c.params().user = account.user;
    c.params().password = account.password;
    c.params().role.clear();
    c.params().dialect = 3;
    c.params().clientLibrary = clientLibraryFor(config.dll);
}

// A null handle from FbClient::load counts as failure, which lets the main set-up tell a missing
// library apart from a missing database.
bool clientLoads(const KedoConfig &config)
{
    return db::FbClient::load(clientLibraryFor(config.dll)) != nullptr;
}

/// The database message, with what is wrong with Kedo.ini and where when it
/// cannot be read (then no database can be found).
QString databaseMessage(const QString &text)
{
    // The Kedo.ini problem follows a carriage return, since an unreadable file leaves Ano and
    // every path empty and so no database can be found.
    const QString problem = KedoConfig::fileProblem();
    return problem.isEmpty() ? text : text + u'\r' + problem;
}

// Read from patrimonio.ini under Suporte/EnderecoDownload, with a built-in fallback; the photo
// error appends the file name straight after it.
QString downloadAddress()
{
    return IniFile::read(Session::programFile(u"patrimonio.ini"_s), u"Suporte"_s, u"EnderecoDownload"_s,
                         u"http://www.kedo.com.br/download/"_s);
}
} // namespace

QString missingDriverMessage()
{
    return u"Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado "
           "(DBEXPIDA.dll) !!! \r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador "
           "automático e marque a opção \"Biblioteca para Conexão (II)\" .\r\rO Sistema será "
           "finalizado."_s;
}

QString missingDatabaseMessage()
{
    return u"Base de Dados do sistema não encontrada !!! O Sistema será finalizado."_s;
}

void setUpMain(db::Connection &c)
{
    const KedoConfig config = KedoConfig::read();
    fillAccount(c, config);
    // Cleared before any check, so a set-up that stops early leaves the connect with no database
    // rather than the one of an earlier connect.
    c.params().database.clear();
    if (Session::terminationRequested())
        return; // the program is ending and has said why; do not say it again
    if (!clientLoads(config)) {
        // a refused private engine folder is not a missing library: say which folder and why
        QString rootProblem;
        // The private engine folder is checked only when no client is loaded at all; its refusal
        // text, when there is one, replaces the generic missing-library message.
        if (!db::FbClient::current())
            db::FirebirdRoot::ensure(&rootProblem);
        showError(rootProblem.isEmpty() ? missingDriverMessage() : rootProblem + u"\r\rO Sistema será finalizado."_s);
        Session::requestTermination();
        return;
    }
    // The current year's file is Ano between the fixed prefix and ".FDB"; the probe is asked for
    // kind D, which probeDatabase turns into B, so the probe and the connection use the same
    // folder.
    const QString file = u"KEDO"_s + config.ano + u".FDB"_s;
    if (probeDatabase(file, u"D"_s)) {
        c.params().database = buildPath(u"B"_s, config) + file;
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
    // The year comes from year(), so a non-numeric Ano throws AppError here; with Ano N the file
    // carries N-1 and both DA and BA also go one year back.
    const QString file = u"KEDO"_s + QString::number(config.year() - 1) + u".FDB"_s;
    // Unlike setUpMain, this set-up reports a client that fails to load as a missing database.
    if (clientLoads(config) && probeDatabase(file, u"DA"_s)) {
        c.params().database = buildPath(u"BA"_s, config) + file;
    } else {
        showError(databaseMessage(missingDatabaseMessage()));
        Session::requestTermination();
    }
}

void setUpPhotos(db::Connection &c, const std::function<void(const QString &)> &create)
{
    // Declared outside the try so the message can still show Ano; when read() itself throws, Ano
    // is empty in the text.
    KedoConfig config;
    // a failed set-up leaves no database to connect to, not the one of an earlier connect
    c.params().database.clear();
    try {
        config = KedoConfig::read();
        fillAccount(c, config);
        const QString file = u"KEDO"_s + config.ano + u"F.FDB"_s;
        const QString database = buildPath(u"B"_s, config) + file;
        // the creation opens what is there and whole, and makes what is missing
        if (create)
            create(database);
        // Set only after create returns, so a throwing creation leaves the database cleared.
        c.params().database = database;
    } catch (const std::exception &e) {
        // Only an AppError adds its own text to the message; any other exception gives just the
        // download instructions, and this set-up requests no termination.
        const auto *reason = dynamic_cast<const AppError *>(&e);
        showError(u"Erro ao criar Base de Dados KEDO"_s + config.ano + u"F.FDB!!!"_s + u'\r'
                  + u"Favor baixar o arquivo no endereço: "_s + downloadAddress() + u"KEDO"_s + config.ano
                  + u"F.zip e descompactá-lo no diretório C:\\KEDO_8\\"_s + config.ano
                  + (reason ? u'\r' + reason->text() : QString()));
    }
}

void install(db::Connection &conexao, db::Connection &conexaoAnt, db::Connection &conFotos,
             std::function<void(const QString &)> createPhotos)
{
    // The two year databases take plain function pointers; the photo set-up is wrapped in a lambda
    // that holds its own copy of createPhotos.
    conexao.setBeforeConnect(&setUpMain);
    conexaoAnt.setBeforeConnect(&setUpPrevious);
    conexaoAnt.setKeepConnected(false);
    conFotos.setBeforeConnect([createPhotos](db::Connection &c) { setUpPhotos(c, createPhotos); });
}

} // namespace ConnectionSetup

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// One workstation opening its year, as a process of its own: the data module
// connects, then, once the test writes a line to its input (so that several
// start together), the audit log is prepared and written and the photo
// database is opened and written, as start-up and the asset window do.
//   workstation_helper USER
// Exit 0 when every step worked and no message was shown; otherwise the
// messages and the failure go to the error output.
#include "Dados_Log.h"
#include "KedoConfig.h"
#include "Tdm.h"
#include "dialogs/DialogService.h"

#include <QApplication>
#include <QTextStream>
#include <iostream>
#include <string>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString user = app.arguments().value(1);
    QTextStream err(stderr);
    dialogs::ScriptedDialogs script;
    int rc = 0;
    try {
        Tdm data;
        data.start();
        std::cout << "pronto" << std::endl;
        std::string go;
        std::getline(std::cin, go);

        TdmLog log;
        const KedoConfig config = KedoConfig::read();
        const QString base = config.caminhoBaseDados;
        const QString folder = base + u"ARQ"_s + config.ano + base.right(1);
        if (!log.prepare(config.servidor, folder, config.dll)) {
            err << "log: " << log.problem() << "\n";
            rc = 2;
        } else {
            log.useForKeyLookups(data.Conexao);
            log.message(user, u"ENTROU - MÓDULO PATRIMONIO"_s, acMsg);
            data.ConFotos.open();
            data.ConFotos.execute(u"INSERT INTO PATR_FOTOS (NATUR, CHAPA) VALUES ('001', :CHAPA)"_s,
                                  {{u"CHAPA"_s, user.right(6)}});
            data.ConFotos.close();
            log.message(user, u"SAIU - MÓDULO PATRIMONIO"_s, acMsg);
        }
    } catch (const std::exception &e) {
        err << "erro: " << QString::fromUtf8(e.what()) << "\n";
        rc = 3;
    }
    for (const QString &text : script.texts())
        err << "mensagem: " << text << "\n";
    if (rc == 0 && !script.messages().isEmpty())
        rc = 4;
    return rc;
}

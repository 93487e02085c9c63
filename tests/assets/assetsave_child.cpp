// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// A workstation saving assets through the real AssetSave, for the tests that
// run several of them at once or kill one halfway (PATRIMONIO_DIR names the
// program folder, whose Kedo.ini names the server, if any):
//   assetsave_child save GROUP COUNT DESCRIPTION
//       prints "ready", waits for a line on its input, then saves COUNT new
//       assets of GROUP with the next plate, printing one line per save:
//       "saved GROUP PLATE", "refused MESSAGE" or "failed MESSAGE"; then "done"
//   assetsave_child stop STEP GROUP DESCRIPTION
//       saves one new asset of GROUP and stops at STEP (before-prepare,
//       after-prepare, between-commits): prints the step's name and waits for
//       its input, where the test kills it
#include "AppError.h"
#include "AssetSave.h"
#include "Dados_Log.h"
#include "KedoConfig.h"
#include "Session.h"
#include "Tdm.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/FbClient.h"
#include "db/MultiTransaction.h"
#include "dialogs/DialogService.h"

#include <QApplication>

#include <firebird/Interface.h>

#include <cstdio>
#include <iostream>
#include <string>

using namespace Qt::StringLiterals;

using assets::AssetSave;

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.simplified().toUtf8().constData()); // one line, whatever the message holds
    std::fflush(stdout);
}

void waitForInput()
{
    std::string line;
    std::getline(std::cin, line);
}

/// A new asset with a photo, as a clerk types it; false when the photo
/// cannot be put in (the photo database is not available).
bool fill(AssetSave &save, Tdm &dm, const QString &group, const QString &description)
{
    save.include(false);
    dm.cdsCadPat.setValue(u"NATUR"_s, group);
    dm.cdsCadPat.setValue(u"DISCR"_s, description);
    dm.cdsCadPat.setValue(u"DATAE"_s, u"10/03/2026"_s);
    dm.cdsCadPat.setValue(u"NOTA"_s, u"123"_s);
    dm.cdsCadPat.setValue(u"BALCO_TCE"_s, u"142110300"_s);
    if (!save.editPhotos(AssetSave::Mode::Including, true))
        return false;
    dm.cdsFotos.setValue(u"FOTO1"_s, QByteArray("BMchild"));
    return true;
}

AssetSave::Step stopAt = AssetSave::Step::BeforePrepare;

/// Stops the save at the chosen step. Between the commits: the first part
/// (the main database's) commits, as the engine's commit does first, and the
/// process stops before the others.
void stopHere(AssetSave::Step step, db::MultiTransaction &tx)
{
    if (step != stopAt)
        return;
    if (step == AssetSave::Step::BetweenCommits) {
        db::Connection &main = dm->Conexao;
        Firebird::CheckStatusWrapper st(main.client()->master()->getStatus());
        Firebird::ITransaction *part = tx.transaction()->validate(&st, main.attachment());
        if (!part || (st.getState() & Firebird::IStatus::STATE_ERRORS))
            std::_Exit(3);
        part->commit(&st);
        if (st.getState() & Firebird::IStatus::STATE_ERRORS)
            std::_Exit(4);
    }
    say(step == AssetSave::Step::BeforePrepare      ? u"before-prepare"_s
            : step == AssetSave::Step::AfterPrepare ? u"after-prepare"_s
                                                    : u"between-commits"_s);
    waitForInput();
    std::_Exit(5); // never let the save go on: the test kills the process here
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    Session::setArguments({u"ok"_s, QString(), u"patr01"_s});
    dialogs::ScriptedDialogs answers;
    dialogs::DialogService::install(&answers);
    try {
        Tdm data;
        data.start();
        TdmLog log;
        const KedoConfig config = KedoConfig::read();
        if (!log.prepare(config.servidor, Session::programFolder() + u"/ARQ2026/"_s, config.dll))
            return 3;
        log.useForKeyLookups(data.Conexao);
        AssetSave save(data, &log);
        if (args.at(1) == u"stop") {
            const QString step = args.at(2);
            stopAt = step == u"after-prepare" ? AssetSave::Step::AfterPrepare
                : step == u"between-commits"  ? AssetSave::Step::BetweenCommits
                                              : AssetSave::Step::BeforePrepare;
            AssetSave::stepHook = stopHere;
            if (!fill(save, data, args.at(3), args.at(4)))
                return 7;
            save.save(AssetSave::Mode::Including);
            return 6; // the hook never returns
        }
        say(u"ready"_s);
        waitForInput();
        const int count = args.at(3).toInt();
        for (int i = 0; i < count; ++i) {
            answers.clear();
            try {
                if (!fill(save, data, args.at(2), args.at(4))) {
                    // the window says so when the photo is double-clicked in
                    say(u"refused "_s + assets::photosUnavailableText(assets::PhotoNeed::Loading) + u" | "_s
                        + answers.texts().join(u" | "_s));
                    continue;
                }
                const auto result = save.save(AssetSave::Mode::Including);
                if (result.outcome == AssetSave::Outcome::Saved)
                    say(u"saved "_s + args.at(2) + u' ' + data.cdsCadPat.text(u"CHAPA"_s));
                else
                    say((result.outcome == AssetSave::Outcome::Refused ? u"refused "_s : u"failed "_s)
                        + answers.texts().join(u" | "_s));
            } catch (const AppError &e) {
                say(u"failed "_s + e.text());
            } catch (const db::DbError &e) {
                say(u"failed "_s + e.text());
            }
        }
        say(u"done"_s);
        data.Conexao.close();
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

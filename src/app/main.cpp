// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Application.h"
#include "SessionLog.h"
#include "Startup.h"

namespace {
/// Until the audit log database is wired in, the session's entries go nowhere.
class NoSessionLog : public SessionLog
{
public:
    bool prepare(const QString &, const QString &, const QString &) override { return true; }
    void useForKeyLookups(db::Connection &) override {}
    void message(const QString &, const QString &, int) override {}
};
} // namespace

int main(int argc, char **argv)
{
    Application app(argc, argv);
    app.handleTerminationSignals();
    NoSessionLog log;
    return runProgram(app, log);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// Cold start to the main window shown, with the demo year on the embedded
// engine: five fresh processes, median reported.
//
//   bench_startup            run the benchmark (creates a demo year in a temporary folder)
//   bench_startup --child    one start, as the program does it; prints ms to the window shown
#include "Application.h"
#include "FrmPrincipal.h"
#include "Schema.h"
#include "Session.h"
#include "SessionLog.h"
#include "Tdm.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

class NullLog : public SessionLog
{
public:
    bool prepare(const QString &, const QString &, const QString &) override { return true; }
    void useForKeyLookups(db::Connection &) override { }
    void message(const QString &, const QString &, int) override { }
};

int child(int argc, char **argv, const QElapsedTimer &clock)
{
    Application app(argc, argv);
    Session::setArguments({u"ok"_s, QString(), u"bench"_s});
    NullLog log;
    Tdm data;
    data.start();
    TFrmPrincipal_Patrimonio window(data, log);
    window.showMaximized();
    QCoreApplication::processEvents();
    std::printf("%lld\n", static_cast<long long>(clock.elapsed()));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv, clock);

    QCoreApplication app(argc, argv);
    TestEnv env(2026);
    env.createYear(2026, {true, 300});
    env.createYear(2025, {true, 300});
    QList<double> wall, inside;
    for (int i = 0; i < 5; ++i) {
        QProcess p;
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            auto environment = QProcessEnvironment::systemEnvironment();
            environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
            p.setProcessEnvironment(environment);
        }
        QElapsedTimer t;
        t.start();
        p.start(QCoreApplication::applicationFilePath(), {u"--child"_s});
        p.waitForFinished(60000);
        wall.append(static_cast<double>(t.elapsed()));
        inside.append(QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble());
    }
    std::sort(wall.begin(), wall.end());
    std::sort(inside.begin(), inside.end());
    std::printf("cold start to main window shown (median of 5): %.0f ms in-process, %.0f ms whole process\n", inside[2],
                wall[2]);
    return 0;
}

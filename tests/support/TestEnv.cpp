// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "TestEnv.h"

#include "KedoConfig.h"
#include "db/Query.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// The earlier PATRIMONIO_DIR is saved so the destructor can restore it. Kedo.ini is then written
// with the defaults.
TestEnv::TestEnv(int year)
    : m_year(year)
{
    m_previousDir = qgetenv("PATRIMONIO_DIR");
    qputenv("PATRIMONIO_DIR", QFile::encodeName(m_dir.path()));
    writeKedo();
}

// A previous value that was empty or absent is restored as unset.
TestEnv::~TestEnv()
{
    if (m_previousDir.isEmpty())
        qunsetenv("PATRIMONIO_DIR");
    else
        qputenv("PATRIMONIO_DIR", m_previousDir);
}

QString TestEnv::folder() const
{
    return m_dir.path() + u'/';
}

// The given keys override the defaults. QMap iterates in key order, so the file lists Ano,
// Caminho_Base_Dados, DLL, Servidor, then any extra keys sorted among them, with CR LF line ends.
void TestEnv::writeKedo(const QMap<QString, QString> &keys)
{
    QMap<QString, QString> all{{u"Ano"_s, QString::number(m_year)},
                               {u"Servidor"_s, QString()},
                               {u"Caminho_Base_Dados"_s, folder()},
                               {u"DLL"_s, QString()}};
    for (auto it = keys.begin(); it != keys.end(); ++it)
        all[it.key()] = it.value();
    QByteArray text = "[KEDO]\r\n";
    for (auto it = all.begin(); it != all.end(); ++it)
        text += (it.key() + u'=' + it.value()).toUtf8() + "\r\n";
    writeFile(u"Kedo.ini"_s, text);
}

void TestEnv::writeFile(const QString &name, const QByteArray &content)
{
    QFile f(folder() + name);
    // Creates any subfolders in @p name, such as "ARQ2026/...", before opening the file.
    QDir().mkpath(QFileInfo(f).absolutePath());
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(f.errorString()));
    f.write(content);
}

QString TestEnv::databasePath(int year) const
{
    // For example, year 2026 gives folder() + "ARQ2026/KEDO2026.FDB".
    return folder() + u"ARQ%1/KEDO%1.FDB"_s.arg(year);
}

db::ConnectParams TestEnv::params(int year) const
{
    // Every connection uses the account read by DbAccount::read().
    const DbAccount account = DbAccount::read();
    db::ConnectParams p;
    p.database = databasePath(year);
    p.user = account.user;
    p.password = account.password;
    return p;
}

void TestEnv::createYear(int year, const Schema::YearContent &content)
{
    // The ARQ folder must exist before the database file can be created inside it.
    QDir().mkpath(folder() + u"ARQ%1"_s.arg(year));
    Schema::createYearDatabase(params(year), year, content);
}

std::unique_ptr<db::Connection> TestEnv::connect(int year)
{
    auto c = std::make_unique<db::Connection>(u"Teste"_s);
    c->params() = params(year);
    c->open();
    return c;
}

QList<WorkstationRun> openYearTogether(const QStringList &users)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QString &user : users) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(WORKSTATION_HELPER_PATH), {user});
        processes.push_back(std::move(p));
    }
    // each says "pronto" once connected; then all are released together
    const QDeadlineTimer deadline(120000);
    // One 120 s deadline is shared by all helpers. The loop waits until each helper has a line
    // ready, has exited, or the deadline passes.
    for (auto &p : processes)
        while (p->state() != QProcess::NotRunning && !p->canReadLine() && !deadline.hasExpired())
            p->waitForReadyRead(1000);
    // written out at once: a QProcess only writes while it is waited on
    for (auto &p : processes)
        p->write("\n");
    for (auto &p : processes)
        p->waitForBytesWritten(10000);
    QList<WorkstationRun> runs;
    for (size_t i = 0; i < processes.size(); ++i) {
        QProcess &p = *processes[i];
        WorkstationRun run;
        run.user = users[static_cast<int>(i)];
        // The code stays -1 when the helper did not finish within 120 s or crashed.
        if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit)
            run.code = p.exitCode();
        run.errors = QString::fromUtf8(p.readAllStandardError());
        runs.append(run);
    }
    return runs;
}

QStringList sortedColumn(db::Connection &c, const QString &sql)
{
    db::Query q(c, sql);
    q.execute();
    QStringList out;
    while (q.next())
        out.append(q.value(0).toString());
    // Sorting makes the result independent of the order in which rows are returned.
    out.sort();
    return out;
}

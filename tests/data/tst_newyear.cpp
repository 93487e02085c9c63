// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// Several workstations opening a year whose log and photo databases do not
// exist yet, at the same moment, each a process of its own: every one starts,
// one log and one photo database result, and nothing any of them wrote is lost.
#include "Tdm.h"
#include "TestEnv.h"
#include "db/DbError.h"
#include "dialogs/DialogService.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

class TestNewYear : public QObject
{
    Q_OBJECT

    static QStringList column(const db::ConnectParams &params, const QString &sql)
    {
        db::Connection c(u"Leitor"_s);
        c.params() = params;
        return sortedColumn(c, sql);
    }

private slots:
    void workstationsOpenANewYearTogether()
    {
        TestEnv env;
        env.createYear(env.year());
        const QString folder = env.folder() + u"ARQ%1/"_s.arg(env.year());
        db::ConnectParams logDb = env.params(env.year());
        logDb.database = folder + u"SYSTEM.DAT"_s;
        db::ConnectParams photoDb = env.params(env.year());
        photoDb.database = folder + u"KEDO%1F.FDB"_s.arg(env.year());

        for (int round = 0; round < 4; ++round) {
            QStringList users, entries, plates;
            for (int w = 0; w < 3; ++w) {
                const QString user = u"estacao%1%2"_s.arg(round).arg(w);
                users << user;
                entries << user + u"|ENTROU - MÓDULO PATRIMONIO"_s << user + u"|SAIU - MÓDULO PATRIMONIO"_s;
                plates << user.right(6);
            }
            entries.sort();
            plates.sort();
            for (const WorkstationRun &run : openYearTogether(users))
                QVERIFY2(run.code == 0,
                         qPrintable(u"round %1, %2 (%3): %4"_s.arg(round).arg(run.user).arg(run.code).arg(run.errors)));
            // one log and one photo database, holding what every workstation wrote
            QCOMPARE(column(logDb, u"SELECT USUARIO || '|' || LOG FROM LOG"_s), entries);
            QCOMPARE(column(photoDb, u"SELECT CHAPA FROM PATR_FOTOS"_s), plates);
            // and nothing left beside them
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                     (QStringList{u"KEDO%1.FDB"_s.arg(env.year()), u"KEDO%1F.FDB"_s.arg(env.year()), u"SYSTEM.DAT"_s}));

            // every workstation has ended: the next round opens a fresh year
            QVERIFY(QFile::remove(logDb.database));
            QVERIFY(QFile::remove(photoDb.database));
        }
    }

    /// A photo database that is there and damaged is named, never created over.
    void damagedPhotoDatabaseIsNamedNotReplaced()
    {
        TestEnv env;
        env.createYear(env.year());
        const QString file = env.folder() + u"ARQ%1/KEDO%1F.FDB"_s.arg(env.year());
        const QByteArray damaged(30000, 'f');
        env.writeFile(u"ARQ%1/KEDO%1F.FDB"_s.arg(env.year()), damaged);
        dialogs::ScriptedDialogs script;
        Tdm data;
        data.start();
        QVERIFY_THROWS_EXCEPTION(db::DbError, data.ConFotos.open());
        QCOMPARE(script.messages().size(), 1);
        QVERIFY2(script.texts().first().startsWith(u"Erro ao criar Base de Dados KEDO%1F.FDB!!!\r"_s.arg(env.year())),
                 qPrintable(script.texts().first()));
        QVERIFY2(script.texts().first().endsWith(u"\rO arquivo "_s + file
                                                 + u" está danificado ou não é um banco de dados."_s),
                 qPrintable(script.texts().first()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), damaged);
    }
};

QTEST_MAIN(TestNewYear)
#include "tst_newyear.moc"

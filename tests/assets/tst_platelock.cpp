// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// Two workstations saving new assets with a photo at the same moment into one
// year database, embedded in shared mode and through a server on 127.0.0.1,
// also on a new year's first day, when both make the photo database at once:
// every save succeeds whole, its photo with it, or is refused with a clear
// message; no plate is given twice, none is lost.
#include "FirebirdServer.h"
#include "StationYear.h"
#include "TestEnv.h"
#include "db/Connection.h"

#include <QProcess>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kDescription = u"BEM DA ESTACAO CONCORRENTE"_s;
constexpr int kSavesPerStation = 15;

} // namespace

class TestPlateLock : public QObject
{
    Q_OBJECT
    FirebirdServer m_server;

private slots:
    void initTestCase()
    {
        // before the client library loads: the test and its children share the server's engine root
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    void twoStationsSaveAtOnce_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("keyMode");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<bool>("photosMade"); // false: the stations make the photo database at once
        // plate key mode "C": a plate is unique in the whole register, so the
        // two stations, saving into different groups, contend for one series
        const QStringList two{u"001"_s, u"002"_s}, one{u"001"_s, u"001"_s};
        QTest::newRow("embedded, plate unique in the register") << false << u"C"_s << two << true;
        QTest::newRow("embedded, plate unique in its group") << false << u"GC"_s << one << true;
        QTest::newRow("server, plate unique in the register") << true << u"C"_s << two << true;
        QTest::newRow("server, plate unique in its group") << true << u"GC"_s << one << true;
        QTest::newRow("embedded, photo database made at once") << false << u"GC"_s << one << false;
    }
    void twoStationsSaveAtOnce()
    {
        QFETCH(bool, server);
        QFETCH(QString, keyMode);
        QFETCH(QStringList, groups);
        QFETCH(bool, photosMade);
        TestEnv env(2026);
        const db::ConnectParams photoParams = makeStationYear(env, photosMade);
        if (server)
            env.writeKedo({{u"Servidor"_s, m_server.servidor()}, {u"SO_Servidor"_s, u"LINUX"_s}});
        env.writeFile(u"corfoco.ini"_s, "[indice]\r\nind=" + keyMode.toLatin1() + "\r\n");

        std::vector<std::unique_ptr<QProcess>> stations;
        for (const QString &group : groups) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QStringLiteral(ASSETSAVE_CHILD),
                     {u"save"_s, group, QString::number(kSavesPerStation), kDescription});
            QVERIFY(p->waitForStarted());
            stations.push_back(std::move(p));
        }
        for (auto &p : stations) {
            QTRY_VERIFY_WITH_TIMEOUT(p->canReadLine() || p->state() == QProcess::NotRunning, 60000);
            QVERIFY2(p->canReadLine(), qPrintable(u"the station ended with %1"_s.arg(p->exitCode())));
            QCOMPARE(p->readLine().trimmed(), QByteArray("ready"));
        }
        for (auto &p : stations) // both start saving at once
            p->write("go\n");
        for (auto &p : stations)
            QVERIFY(p->waitForBytesWritten());

        QSet<QString> given;
        QStringList refusals;
        int saved = 0;
        for (auto &p : stations) {
            QVERIFY(p->waitForFinished(300000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
            const QStringList lines = QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), kSavesPerStation + 1);
            QCOMPARE(lines.last(), u"done"_s);
            for (int i = 0; i < kSavesPerStation; ++i) {
                const QString &line = lines.at(i);
                // a save may only be refused for the lock's wait or a photo database that is not
                // there; a raw engine message or a failure never
                QVERIFY2(line.startsWith(u"saved "_s) || line.startsWith(u"refused Outra estação está gravando bens"_s)
                             || line.startsWith(u"refused A base de dados das fotos"_s),
                         qPrintable(line));
                if (!line.startsWith(u"saved "_s)) {
                    refusals.append(line);
                    continue;
                }
                ++saved;
                const QString key = line.mid(6);
                const QString plate = key.section(u' ', 1);
                // no plate given twice (in mode C a plate once in the register, else once in its group)
                const QString unique = keyMode == u"C" ? plate : key;
                QVERIFY2(!given.contains(unique), qPrintable(u"given twice: "_s + key));
                given.insert(unique);
            }
        }
        QVERIFY2(saved > 0, qPrintable(refusals.join(u'\n')));

        // none lost: every save reported is there, whole, and nothing else
        auto c = env.connect(2026);
        QCOMPARE(c->scalar(u"SELECT COUNT(*) FROM CADPAT WHERE DISCR = :d"_s, {{u"d"_s, kDescription}}).toInt(), saved);
        QCOMPARE(c->scalar(u"SELECT COUNT(*) FROM (SELECT CHAPA FROM CADPAT GROUP BY CHAPA"_s
                           + (keyMode == u"C" ? u""_s : u", NATUR"_s) + u" HAVING COUNT(*) > 1)"_s)
                     .toInt(),
                 0);
        db::Connection photos(u"fotos"_s);
        photos.params() = photoParams;
        // every asset saved has its photo: none saved without it
        QCOMPARE(photos.scalar(u"SELECT COUNT(*) FROM PATR_FOTOS"_s).toInt(), saved);
        QCOMPARE(photos.scalar(u"SELECT COUNT(*) FROM PATR_FOTOS WHERE FOTO1 IS NOT NULL"_s).toInt(), saved);
        // the plates are a series without gaps (the first asset of an empty register is 000001)
        const int highest = c->scalar(u"SELECT MAX(CAST(CHAPA AS INTEGER)) FROM CADPAT"_s).toInt();
        QCOMPARE(highest, saved);
    }
};

QTEST_GUILESS_MAIN(TestPlateLock)
#include "tst_platelock.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// INI files as the suite writes them, and the Windows-1252 code page.
#include "text/IniFile.h"
#include "text/Win1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestText : public QObject
{
    Q_OBJECT
private slots:
    void win1252RoundTrip()
    {
        const QString text = QStringLiteral("Módulo Patrimônio – “aspas” € ç");
        const QByteArray bytes = Win1252::encode(text);
        QCOMPARE(bytes.size(), text.size());
        QCOMPARE(static_cast<unsigned char>(bytes.at(text.indexOf(u'€'))), 0x80);
        QCOMPARE(Win1252::decode(bytes), text);
        QCOMPARE(Win1252::encode(QStringLiteral("日")), QByteArray("?"));
    }

    void keysWithoutRegardToCaseAndRestKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kedo.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("; comentário\r\n[KEDO]\r\nANO = 2007\r\ncaminho_base_dados=C:\\KEDO_8\\\r\nOutra=\"x y\"\r\n\r\n[Outro]\r\nk=v\r\n");
        f.close();
        IniFile ini(path);
        QVERIFY(ini.exists());
        QCOMPARE(ini.value(QStringLiteral("kedo"), QStringLiteral("Ano")), QStringLiteral("2007"));
        QCOMPARE(ini.value(QStringLiteral("KEDO"), QStringLiteral("Caminho_Base_Dados")), QStringLiteral("C:\\KEDO_8\\"));
        QCOMPARE(ini.value(QStringLiteral("KEDO"), QStringLiteral("outra")), QStringLiteral("x y"));
        QCOMPARE(ini.value(QStringLiteral("KEDO"), QStringLiteral("DLL"), QStringLiteral("padrão")), QStringLiteral("padrão"));

        ini.setValue(QStringLiteral("kedo"), QStringLiteral("ano"), QStringLiteral("2008"));
        ini.setValue(QStringLiteral("KEDO"), QStringLiteral("Nova"), QStringLiteral("ção"));
        ini.setValue(QStringLiteral("indice"), QStringLiteral("ind"), QStringLiteral("GC"));
        QVERIFY(ini.save());

        QFile g(path);
        QVERIFY(g.open(QIODevice::ReadOnly));
        const QByteArray written = g.readAll();
        QCOMPARE(written, QByteArray("; comentário\r\n[KEDO]\r\nANO=2008\r\ncaminho_base_dados=C:\\KEDO_8\\\r\n"
                                     "Outra=\"x y\"\r\nNova=\xE7\xE3o\r\n\r\n[Outro]\r\nk=v\r\n[indice]\r\nind=GC\r\n"));
        QCOMPARE(IniFile::read(path, QStringLiteral("KEDO"), QStringLiteral("NOVA")), QStringLiteral("ção"));
    }
};

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"

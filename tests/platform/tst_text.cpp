// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// INI files as the suite writes them, and the Windows-1252 code page.
#include "text/IniFile.h"
#include "text/Win1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks the Windows-1252 codec and the INI file reader and writer against real bytes. The codec
// test encodes a mixed string and decodes it back. The INI test writes a file byte for byte and
// reads keys whatever their case. It then changes and adds values, saves, and compares the saved
// bytes exactly, so comments, blank lines, untouched lines and section order must all survive a
// save.
class TestText : public QObject
{
    Q_OBJECT
private slots:
    void win1252RoundTrip()
    {
        const QString text = u"Módulo Patrimônio – “aspas” € ç"_s;
        const QByteArray bytes = Win1252::encode(text);
        // One byte per character: every character here has a single-byte code, so the character
        // index used next also addresses the right byte.
        QCOMPARE(bytes.size(), text.size());
        QCOMPARE(static_cast<unsigned char>(bytes.at(text.indexOf(u'€'))), 0x80);
        QCOMPARE(Win1252::decode(bytes), text);
        // A character outside the code page becomes a question mark, not nothing.
        QCOMPARE(Win1252::encode(u"日"_s), QByteArray("?"));
    }

    void keysWithoutRegardToCaseAndRestKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Kedo.ini"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("; comentário\r\n[KEDO]\r\nANO = 2007\r\ncaminho_base_dados=C:\\KEDO_8\\\r\nOutra=\"x "
                "y\"\r\n\r\n[Outro]\r\nk=v\r\n");
        f.close();
        IniFile ini(path);
        QVERIFY(ini.exists());
        QCOMPARE(ini.value(u"kedo"_s, u"Ano"_s), u"2007"_s);
        QCOMPARE(ini.value(u"KEDO"_s, u"Caminho_Base_Dados"_s), u"C:\\KEDO_8\\"_s);
        QCOMPARE(ini.value(u"KEDO"_s, u"outra"_s), u"x y"_s);
        QCOMPARE(ini.value(u"KEDO"_s, u"DLL"_s, u"padrão"_s), u"padrão"_s);

        ini.setValue(u"kedo"_s, u"ano"_s, u"2008"_s);
        ini.setValue(u"KEDO"_s, u"Nova"_s, u"ção"_s);
        ini.setValue(u"indice"_s, u"ind"_s, u"GC"_s);
        QVERIFY(ini.save());

        QFile g(path);
        QVERIFY(g.open(QIODevice::ReadOnly));
        const QByteArray written = g.readAll();
        // Only ANO's line is rewritten, keeping the key's stored case and losing the spaces around
        // '='. Nova joins the end of its section, ahead of the blank line. The new section goes at
        // the end of the file, and "ção" is written in single-byte form.
        QCOMPARE(written,
                 QByteArray("; comentário\r\n[KEDO]\r\nANO=2008\r\ncaminho_base_dados=C:\\KEDO_8\\\r\n"
                            "Outra=\"x y\"\r\nNova=\xE7\xE3o\r\n\r\n[Outro]\r\nk=v\r\n[indice]\r\nind=GC\r\n"));
        QCOMPARE(IniFile::read(path, u"KEDO"_s, u"NOVA"_s), u"ção"_s);
    }
};

// No widgets are used, so a core application is enough.
QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"

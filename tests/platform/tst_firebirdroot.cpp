// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The private engine root: made private, refused when another account could
// have filled it, and its files brought in line with the system's by content.
#include "db/FirebirdRoot.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace db;

namespace {

// This marker content is compared before and after prepare to show that a refused root is left
// untouched.
const QByteArray kPlanted = "planted by another account";

// An unreadable file yields the "<unreadable>" marker, not empty bytes.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// QVERIFY inside this void helper returns only from the helper. The failure is still recorded, but
// the calling test keeps running.
void write(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(content), content.size());
}

/// A character-set library of the system's size whose bytes are not the system's.
QByteArray sameSizeImpostor(const QString &system)
{
    // One byte is flipped at every 4096-byte step, starting at 0. The size matches the system
    // library's and the content does not, so a size check alone would pass it.
    QByteArray bytes = contentOf(system + u"/intl/libfbintl.so"_s);
    for (qsizetype i = 0; i < bytes.size(); i += 4096)
        bytes[i] = char(bytes[i] ^ 0x5a);
    return bytes;
}

// lstat reports on the link itself, not its target. The result holds the permission, setuid,
// setgid and sticky bits, or -1 when the path cannot be examined.
int modeOf(const QString &path)
{
    struct stat st
    { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

// If no system engine folder is found, the test case is skipped.
class TestFirebirdRoot : public QObject
{
    Q_OBJECT
    QString m_system;

private slots:
    void initTestCase()
    {
        m_system = FirebirdRoot::systemRoot();
        if (m_system.isEmpty())
            QSKIP("no Firebird engine folder on this machine");
    }

    // A fresh root gets mode 0700, a firebird.conf set to SuperClassic, a byte-for-byte copy of
    // every file in the system intl folder, and plugins as a link to the system plugins. Running
    // prepare a second time on the finished root must succeed again.
    void freshRootIsPrivateAndComplete()
    {
        QTemporaryDir base;
        const QString root = base.filePath(u"root"_s);
        QString why;
        QVERIFY2(FirebirdRoot::prepare(root, m_system, &why), qPrintable(why));
        QCOMPARE(modeOf(root), 0700);
        QVERIFY(contentOf(root + u"/firebird.conf"_s).contains("ServerMode = SuperClassic"));
        for (const QFileInfo &fi : QDir(m_system + u"/intl"_s).entryInfoList(QDir::Files))
            QCOMPARE(contentOf(root + u"/intl/"_s + fi.fileName()), contentOf(fi.absoluteFilePath()));
        QCOMPARE(QFileInfo(root + u"/plugins"_s).symLinkTarget(), m_system + u"/plugins"_s);
        // a second start finds everything in order and keeps it
        QVERIFY2(FirebirdRoot::prepare(root, m_system, &why), qPrintable(why));
    }

    // The root already belongs to this account but holds wrong contents: a plugins folder instead
    // of the link, a same-size intl library, and other conf files. prepare replaces each one by
    // comparing content.
    void plantedFilesInOwnRootAreReplacedByContent()
    {
        QTemporaryDir base;
        const QString root = base.filePath(u"root"_s);
        QVERIFY(QDir().mkpath(root + u"/intl"_s));
        QVERIFY(QDir().mkpath(root + u"/plugins"_s)); // a folder of plugins instead of the link
        write(root + u"/plugins/libEngine12.so"_s, kPlanted);
        const QByteArray impostor = sameSizeImpostor(m_system);
        write(root + u"/intl/libfbintl.so"_s, impostor);
        write(root + u"/firebird.conf"_s, "ServerMode = Super\n");
        write(root + u"/databases.conf"_s, "anything = /elsewhere/x.fdb\n");
        // The sizes match, so only a content comparison can tell the library apart from the
        // system's.
        QCOMPARE(QFileInfo(root + u"/intl/libfbintl.so"_s).size(),
                 QFileInfo(m_system + u"/intl/libfbintl.so"_s).size());

        QString why;
        QVERIFY2(FirebirdRoot::prepare(root, m_system, &why), qPrintable(why));
        QCOMPARE(contentOf(root + u"/intl/libfbintl.so"_s), contentOf(m_system + u"/intl/libfbintl.so"_s));
        QCOMPARE(QFileInfo(root + u"/plugins"_s).symLinkTarget(), m_system + u"/plugins"_s);
        QVERIFY(contentOf(root + u"/firebird.conf"_s).contains("ServerMode = SuperClassic"));
        QVERIFY(!contentOf(root + u"/databases.conf"_s).contains("elsewhere"));
    }

    void untrustedRootIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // Each row pairs a kind of unsuitable root with a fragment that must appear in the message
        // prepare returns.
        QTest::newRow("writable by everyone") << u"mode 0777"_s << u"pode ser alterada por outros usuários"_s;
        QTest::newRow("writable by the group") << u"mode 0770"_s << u"pode ser alterada por outros usuários"_s;
        QTest::newRow("owned by another account") << u"owner"_s << u"pertence a outro usuário"_s;
        QTest::newRow("a link to a folder") << u"link"_s << u"não é uma pasta"_s;
        QTest::newRow("a file") << u"file"_s << u"não é uma pasta"_s;
    }
    void untrustedRootIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir base;
        const QString root = base.filePath(u"root"_s);
        QString planted;
        // For "file" the root path itself is a regular file. For "link" the root is a symbolic
        // link to another folder that holds the library. The other kinds make the root a real
        // folder and change its owner or mode.
        if (kind == u"file") {
            write(root, kPlanted);
            planted = root;
        } else {
            const QString folder = kind == u"link" ? base.filePath(u"elsewhere"_s) : root;
            QVERIFY(QDir().mkpath(folder + u"/intl"_s));
            planted = root + u"/intl/libfbintl.so"_s;
            write(folder + u"/intl/libfbintl.so"_s, sameSizeImpostor(m_system));
            if (kind == u"link") {
                QVERIFY(QFile::link(folder, root));
            } else if (kind == u"owner") {
                // Giving a folder to another account needs the administrator, so this row is
                // skipped for anyone else.
                if (::getuid() != 0)
                    QSKIP("only the administrator can give a folder to another account");
                QVERIFY(::chown(QFile::encodeName(root).constData(), 65534, 65534) == 0);
                QVERIFY(::chmod(QFile::encodeName(root).constData(), 0755) == 0);
            } else {
                QVERIFY(::chmod(QFile::encodeName(root).constData(), kind == u"mode 0777" ? 0777 : 0770) == 0);
            }
        }
        // prepare must refuse, name both the reason and the root path, leave the planted file as
        // it was, and write no firebird.conf.
        const QByteArray before = contentOf(planted);
        QString why;
        QVERIFY(!FirebirdRoot::prepare(root, m_system, &why));
        QVERIFY2(why.contains(message), qPrintable(why));
        QVERIFY2(why.contains(root), qPrintable(why));
        QCOMPARE(contentOf(planted), before); // used for nothing, changed in nothing
        QVERIFY(!QFile::exists(root + u"/firebird.conf"_s));
    }

    void rootGoesToTheRuntimeFolderWhenSet()
    {
        QTemporaryDir runtime;
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        // defaultPath uses XDG_RUNTIME_DIR when it is set and the temporary folder otherwise,
        // naming the root after the user id. A saved value is restored only if it was non-empty.
        const QString inRuntime = FirebirdRoot::defaultPath();
        qunsetenv("XDG_RUNTIME_DIR");
        const QString inTemp = FirebirdRoot::defaultPath();
        if (!saved.isEmpty())
            qputenv("XDG_RUNTIME_DIR", saved);
        const QString name = u"patrimonio-firebird-"_s + QString::number(::getuid());
        QCOMPARE(inRuntime, runtime.path() + u'/' + name);
        QCOMPARE(inTemp, QDir::tempPath() + u'/' + name);
    }

    void programRefusesPlantedRootInTheSharedTemporaryFolder()
    {
        // another account made the folder first, open to all, with its own
        // character-set library of the system's size: the command says so
        // and the engine never loads
        QTemporaryDir shared;
        const QString root = shared.filePath(u"patrimonio-firebird-"_s + QString::number(::getuid()));
        QVERIFY(QDir().mkpath(root + u"/intl"_s));
        write(root + u"/intl/libfbintl.so"_s, sameSizeImpostor(m_system));
        QVERIFY(::chmod(QFile::encodeName(root).constData(), 0777) == 0);
        QTemporaryDir work;
        QProcess p;
        // With FIREBIRD and XDG_RUNTIME_DIR removed and TMPDIR pointing at shared, the program's
        // default root resolves to the folder made above, which is open to all.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"FIREBIRD"_s);
        env.remove(u"XDG_RUNTIME_DIR"_s);
        env.insert(u"TMPDIR"_s, shared.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ADMIN_PATH), {u"create-year"_s, work.path(), u"2031"_s});
        QVERIFY(p.waitForFinished(120000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // A normal exit rules out a crash. The nonzero exit code, the message, the missing
        // database file and the missing firebird.conf together show that the program stopped
        // before preparing the engine.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY(p.exitCode() != 0);
        QVERIFY2(err.contains(u"pode ser alterada por outros usuários"_s), qPrintable(err));
        QVERIFY(!QFile::exists(work.filePath(u"ARQ2031/KEDO2031.FDB"_s)));
        QVERIFY(!QFile::exists(root + u"/firebird.conf"_s));
    }
};

QTEST_GUILESS_MAIN(TestFirebirdRoot)
#include "tst_firebirdroot.moc"

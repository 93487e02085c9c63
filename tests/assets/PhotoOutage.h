// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "TestEnv.h"
#include "db/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

/// Takes the photo database of year 2026 of a TestEnv away from the module
/// and gives it back, as a damaged file or a lost connection would.
struct PhotoOutage
{
    TestEnv &env;

    QString file() const { return env.folder() + u"ARQ2026/KEDO2026F.FDB"_s; }
    QString away() const { return file() + u".fora"_s; }

    /// A connection of its own to the photo database.
    std::unique_ptr<db::Connection> connect() const
    {
        auto c = std::make_unique<db::Connection>(u"verifica"_s);
        c->params() = env.params(2026);
        c->params().database = file();
        return c;
    }
    /// The database stops opening: its file is moved away and a folder takes
    /// its name (damaged, not being created: it is never made again). Nothing
    /// may be attached to it.
    void makeUnopenable() const
    {
        QVERIFY(QFile::rename(file(), away()));
        QVERIFY(QDir().mkdir(file()));
    }
    void restore() const
    {
        if (!QFileInfo::exists(away()))
            return;
        QVERIFY(QDir().rmdir(file()));
        QVERIFY(QFile::rename(away(), file()));
    }
    /// Every other connection to the photo database is cut by the engine.
    void loseConnections() const
    {
        auto c = connect();
        QVERIFY(c->execute(u"DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"_s) > 0);
        c->close();
    }
    /// FOTO@p n of the photo row of @p natur/@p chapa; "null" when it has
    /// none, "none" when there is no row.
    QByteArray photo(const QString &natur, const QString &chapa, int n = 1) const
    {
        auto c = connect();
        const db::Params key{{u"n"_s, natur}, {u"c"_s, chapa}};
        if (c->scalar(u"SELECT COUNT(*) FROM PATR_FOTOS WHERE NATUR = :n AND CHAPA = :c"_s, key).toInt() == 0)
            return "none";
        const QVariant v = c->scalar(u"SELECT FOTO%1 FROM PATR_FOTOS WHERE NATUR = :n AND CHAPA = :c"_s.arg(n), key);
        return v.isNull() || !v.isValid() ? QByteArray("null") : v.toByteArray();
    }
};

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Dados_Log.h"
#include "Schema.h"
#include "TestEnv.h"

#include <QTest>

using namespace Qt::StringLiterals;

/// The year 2026 of @p env with its main (demo registers, no assets), photo
/// and log databases all made, as after a first start: the stations that
/// the tests run as processes then only open them. Without @p photos the
/// photo database is left for the stations to make, as on a new year's first
/// day. Returns the photo database's parameters.
inline db::ConnectParams makeStationYear(TestEnv &env, bool photos = true)
{
    env.createYear(2026, {true, 0});
    db::ConnectParams photoParams = env.params(2026);
    photoParams.database = env.folder() + u"ARQ2026/KEDO2026F.FDB"_s;
    if (photos)
        Schema::createPhotoDatabase(photoParams);
    TdmLog log;
    if (!log.prepare(QString(), env.folder() + u"ARQ2026/"_s, QString()))
        QTest::qFail("the log database was not made", __FILE__, __LINE__);
    log.BDLog.close();
    return photoParams;
}

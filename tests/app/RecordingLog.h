// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "SessionLog.h"

#include <QStringList>

/// A session log that remembers what it was asked.
class RecordingLog : public SessionLog
{
public:
    bool prepareResult = true;
    QStringList prepared;
    QStringList entries; ///< "user|text|action"
    bool pointedAtMain = false;

    bool prepare(const QString &servidor, const QString &folder, const QString &dll) override
    {
        prepared.append(servidor + u'|' + folder + u'|' + dll);
        return prepareResult;
    }
    void useForKeyLookups(db::Connection &) override { pointedAtMain = true; }
    void message(const QString &user, const QString &text, int action) override
    {
        entries.append(user + u'|' + text + u'|' + QString::number(action));
    }
};

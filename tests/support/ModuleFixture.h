// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

// The module as a session opens it: a program folder with its year database,
// the data module (Tdm) connected as operator "patr01", and, for the tests
// that look at the audit, the audit log (TdmLog) prepared beside it.
#include "Dados_Log.h"
#include "Schema.h"
#include "Session.h"
#include "Tdm.h"
#include "TestEnv.h"

#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

struct ModuleFixture
{
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<Tdm> data;
    std::unique_ptr<TdmLog> log;

    /// Creates the year database of 2026 with @p content and starts the data module.
    void start(const Schema::YearContent &content = {})
    {
        env = std::make_unique<TestEnv>(2026);
        env->createYear(2026, content);
        Session::setArguments({u"ok"_s, QString(), u"patr01"_s});
        data = std::make_unique<Tdm>();
        data->start();
    }

    /// Prepares the audit log in the year's folder, its key lookups on the main database.
    void startLog()
    {
        log = std::make_unique<TdmLog>();
        QVERIFY(log->prepare(QString(), env->folder() + u"ARQ%1/"_s.arg(env->year()), QString()));
        log->useForKeyLookups(data->Conexao);
    }

    db::Connection &db() { return data->Conexao; }
};

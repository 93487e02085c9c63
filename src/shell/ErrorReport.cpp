// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "ErrorReport.h"

#include "AppError.h"
#include "Session.h"
#include "TrataErros.h"
#include "db/DbError.h"
#include "dialogs/DialogService.h"

using namespace Qt::StringLiterals;

QString errorText(const std::exception &e)
{
    if (auto *d = dynamic_cast<const db::DbError *>(&e)) {
        // a write refused by a closed year reaches the clerk in words, from any path
        if (const auto closed = closedYearMessage(d->text()))
            return *closed;
        return d->text();
    }
    if (auto *a = dynamic_cast<const AppError *>(&e))
        return a->text();
    return QString::fromLocal8Bit(e.what());
}

void reportError(const QString &text)
{
    // Once the program is ending it has already said why; the failures that
    // follow (a connect without a database) would only repeat it in engine terms.
    if (Session::terminationRequested())
        return;
    dialogs::message(text, u"Patrimônio"_s, dialogs::Icon::Error);
}

void reportError(const std::exception &e)
{
    reportError(errorText(e));
}

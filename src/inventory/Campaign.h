// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "AppError.h"

#include <QDate>
#include <QList>
#include <QString>

class TdmLog;

namespace db {
class Connection;
}

/// Physical inventory campaigns: the register of campaigns (act, commission,
/// scope, state), the counting of assets place by place, the reconciliation
/// of what was found with what the register expected, and the transfers that
/// bring misplaced assets' registered location to where they were found.
///
/// No widgets: the windows and patrimonio-admin call the same functions.
/// Every write goes in one transaction over the year's database and its
/// audit log, with one "SQL" entry per statement (values quoted by
/// db::SqlText), so the rows and their entries land together or not at all.
namespace inventory {

/// A refusal of the input, in the program's words, with the control to correct.
using Refused = InputRefused;

/// A unit (codlo, six digits) and sub-unit (desdo, three digits). In a
/// campaign's scope an empty desdo stands for the whole unit.
struct Place
{
    QString codlo;
    QString desdo;
    bool operator==(const Place &) const = default;
    /// "010000/001"
    QString text() const { return desdo.isEmpty() ? codlo : codlo + u'/' + desdo; }
};

struct Member
{
    QString name;
    QString role;
    QString cpf; ///< as stored: 000.000.000-00, or empty
};

struct Campaign
{
    int numero = 0;
    QString actNumber;
    QDate actDate;
    QDate opening;
    bool allUnits = true;
    QList<Place> scope; ///< when not allUnits
    QList<Member> commission;
    bool open = true;
};

constexpr int kActNumberLength = 20;

/// A CPF as typed (with or without punctuation) in its stored form
/// 000.000.000-00; an empty text stays empty. Refused with "CPF Inválido !!!"
/// when it is not a valid CPF.
QString checkedCpf(const QString &typed);

/// Whether @p place lies in @p campaign's scope.
bool inScope(const Campaign &campaign, const Place &place);

/// Checks @p campaign (opening date, act, commission with names and valid
/// CPFs, a scope of registered units and sub-units when not all units) and
/// stores it under the next number, open, with the register's assets in use
/// in its scope and their current locations, accounts and values as they
/// stand now: what each place is expected to hold. Returns the number.
int openCampaign(db::Connection &main, TdmLog &log, Campaign campaign, const QString &user);

/// Changes the act and the commission of campaign @p campaign.numero (scope
/// and opening stay as opened).
void updateCampaign(db::Connection &main, TdmLog &log, const Campaign &campaign, const QString &user);

/// The campaign @p numero; Refused when there is none.
Campaign load(db::Connection &main, int numero);
/// Every campaign, newest first (commission and scope included).
QList<Campaign> list(db::Connection &main);

/// How long a close waits, by default, for the counts being written at that moment.
constexpr int kCloseWaitSeconds = 15;

/// Closes an open campaign: no further counts. Refused when closed already,
/// and when counts another workstation is writing (a long collector import)
/// are still being written after @p waitSeconds: no count lands after the close.
void close(db::Connection &main, TdmLog &log, int numero, const QString &user, int waitSeconds = kCloseWaitSeconds);
/// Reopens a closed campaign (the caller has asked for the confirmation);
/// the reopening is logged with the user.
void reopen(db::Connection &main, TdmLog &log, int numero, const QString &user);

/// The log is where every write of a campaign is kept: Refused when it is
/// not available.
void requireLog(const TdmLog &log);

} // namespace inventory

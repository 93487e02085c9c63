// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QStringList>

/// The commands of patrimonio-admin, each reading its own options (what
/// follows its verb, or its document after "print") and calling the core of
/// its folder. Each returns the program's exit code.
namespace admin {

// the printed documents (PrintCommands.cpp)
int printCard(const QStringList &args);
int printTransferTerm(const QStringList &args);
int printList(const QStringList &args);
int printInventory(const QStringList &args);
int printTotals(const QStringList &args);
int printTerm(const QStringList &args);
int printMovements(const QStringList &args);
int printTransferTerms(const QStringList &args);
int printHistory(const QStringList &args);
int printRevaluations(const QStringList &args);
int printPlateChanges(const QStringList &args);
int printFreeNumbers(const QStringList &args);

// the general revaluation (RevaluationCommands.cpp)
int revalue(const QStringList &args);
int printRevaluation(const QStringList &args);

// depreciation (DepreciationCommands.cpp)
int usefulLifeCommand(const QStringList &args);
int depreciateCommand(const QStringList &args);
int printRollForward(const QStringList &args);
int printDepreciation(const QStringList &args);

// the year: its creation, audit, closing and turn (YearCommands.cpp)
int createYear(const QStringList &args);
int auditVerify(const QStringList &args);
int closeYear(const QStringList &args);
int yearUpdate(const QStringList &args);
int yearDiff(const QStringList &args);
int yearAdjust(const QStringList &args);

// bulk registration: duplication and purchase requisitions (BulkCommands.cpp)
int duplicateCommand(const QStringList &args);
int requisitionsCommand(const QStringList &args);

// the inventory campaign and the plate labels (InventoryCommands.cpp)
int inventoryCommand(const QStringList &args);
int printLabels(const QStringList &args);

} // namespace admin

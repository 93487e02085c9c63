// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "db/ClientDataSet.h"

#include <QString>
#include <QVariant>

/// How field values read as text, in grids, labels and edits.
namespace widgets {

/// The value as shown while browsing: numbers with the field's display format
/// (decimal comma), dates as dd/MM/yyyy (with the time when it is not
/// midnight), "" for null.
QString displayText(const db::Field &field, const QVariant &value);
/// The value as shown while it is edited: numbers without grouping, dates as
/// dd/MM/yyyy.
QString editText(const db::Field &field, const QVariant &value);
/// Whether the field's values line up on the right (numbers).
bool isNumeric(const db::Field &field);

} // namespace widgets

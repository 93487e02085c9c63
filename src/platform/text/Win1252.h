// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QByteArray>
#include <QString>

/// Windows-1252, the code page of the files the suite shares.
namespace Win1252 {
QString decode(const QByteArray &bytes);
/// Characters outside the code page become "?".
QByteArray encode(const QString &text);
} // namespace Win1252

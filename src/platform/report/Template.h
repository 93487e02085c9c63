// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Layout.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace report {

/// Layout templates: a report's complete layout as a JSON document
/// {"format": "patrimonio-layout", "version": 1, "name": ..., "page": {...},
/// "bands": {...}, "groups": [...]}. Built-in layouts are resources in this
/// format; user layouts are files in it.
namespace Template {

constexpr int kVersion = 1;

QByteArray toJson(const Layout &layout);
/// The layout of @p json; nothing, with @p error set, when the document is
/// damaged, is not a layout or comes from an unknown version.
std::optional<Layout> fromJson(const QByteArray &json, QString *error = nullptr);

/// Reads a template file (or a resource ":/..."); nothing, with @p error set,
/// when it cannot be read or is refused by fromJson().
std::optional<Layout> load(const QString &path, QString *error = nullptr);
/// Writes a template file whole or not at all (the old file stays on failure);
/// a layout that fromJson() would refuse is not written.
bool save(const Layout &layout, const QString &path, QString *error = nullptr);

} // namespace Template

} // namespace report

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>

namespace db {
class Connection;
}
namespace report {
struct Layout;
}

/// The entity's heading of the printed documents, read from the year's
/// database when a document is made: the settings row of CADCLI and the logo
/// of LOGO.
struct EntityHeading
{
    QString name;    ///< CLNT1
    QString cnpj;    ///< CGC
    QString address; ///< ENDERE
    QString city;    ///< CID
    bool found = false;

    static EntityHeading read(db::Connection &main);
};

namespace EntityLayout {

using namespace Qt::StringLiterals;
/// Sets the text of element @p name when the layout has it (a user's layout may lack it).
void setText(report::Layout &layout, const QString &name, const QString &text);
/// The entity's heading on the layout: its name in "cli", its tax number in
/// "cgc", its address in "ender" (those the layout has) and the logo in
/// "imgLogo"; the heading read, for the document's other lines.
EntityHeading setHeading(report::Layout &layout, db::Connection &main);
/// The logo element @p name shows LOGO's picture when LOGO.MOSTRA is "S" and is hidden otherwise.
void setLogo(report::Layout &layout, db::Connection &main, const QString &name = u"imgLogo"_s);
} // namespace EntityLayout

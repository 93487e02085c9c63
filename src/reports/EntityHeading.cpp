// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "EntityHeading.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "report/Layout.h"

using namespace Qt::StringLiterals;

EntityHeading EntityHeading::read(db::Connection &main)
{
    EntityHeading h;
    // Only the first CADCLI row is used; with no row, found stays false and every text stays
    // empty.
    db::Query cliente(main, u"SELECT CLNT1, CGC, ENDERE, CID FROM CADCLI"_s);
    cliente.execute();
    if (cliente.next()) {
        h.found = true;
        h.name = cliente.value(u"CLNT1"_s).toString();
        h.cnpj = cliente.value(u"CGC"_s).toString();
        h.address = cliente.value(u"ENDERE"_s).toString();
        h.city = cliente.value(u"CID"_s).toString();
        // Closed after the first row is read; any later rows are ignored.
        cliente.close();
    }
    return h;
}

namespace EntityLayout {

void setText(report::Layout &layout, const QString &name, const QString &text)
{
    if (report::Element *e = layout.findElement(name))
        e->setText(text);
}

EntityHeading setHeading(report::Layout &layout, db::Connection &main)
{
    const EntityHeading entity = EntityHeading::read(main);
    // The heading texts are set only when CADCLI has a row; setText skips elements that the layout
    // lacks.
    if (entity.found) {
        setText(layout, u"cli"_s, entity.name);
        setText(layout, u"cgc"_s, entity.cnpj);
        setText(layout, u"ender"_s, entity.address);
    }
    // The logo is set whether or not the heading row was found.
    setLogo(layout, main);
    return entity;
}

void setLogo(report::Layout &layout, db::Connection &main, const QString &name)
{
    report::Element *logo = layout.findElement(name);
    if (!logo)
        return;
    db::Query q(main, u"SELECT LOGO, MOSTRA FROM LOGO"_s);
    q.execute();
    const bool row = q.next();
    // Shown only when a LOGO row exists and its trimmed MOSTRA is "S"; with no row, the logo is
    // hidden and its image is empty.
    logo->visible = row && q.value(u"MOSTRA"_s).toString().trimmed() == u"S"_s;
    logo->imageData = row ? q.value(u"LOGO"_s).toByteArray() : QByteArray();
    if (row)
        q.close();
}

} // namespace EntityLayout

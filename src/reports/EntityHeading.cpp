// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "EntityHeading.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "report/Layout.h"

EntityHeading EntityHeading::read(db::Connection &main)
{
    EntityHeading h;
    db::Query cliente(main, QStringLiteral("SELECT CLNT1, CGC, ENDERE, CID FROM CADCLI"));
    cliente.execute();
    if (cliente.next()) {
        h.found = true;
        h.name = cliente.value(QStringLiteral("CLNT1")).toString();
        h.cnpj = cliente.value(QStringLiteral("CGC")).toString();
        h.address = cliente.value(QStringLiteral("ENDERE")).toString();
        h.city = cliente.value(QStringLiteral("CID")).toString();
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

void setLogo(report::Layout &layout, db::Connection &main, const QString &name)
{
    report::Element *logo = layout.findElement(name);
    if (!logo)
        return;
    db::Query q(main, QStringLiteral("SELECT LOGO, MOSTRA FROM LOGO"));
    q.execute();
    const bool row = q.next();
    logo->visible = row && q.value(QStringLiteral("MOSTRA")).toString().trimmed() == QStringLiteral("S");
    logo->imageData = row ? q.value(QStringLiteral("LOGO")).toByteArray() : QByteArray();
    if (row)
        q.close();
}

} // namespace EntityLayout

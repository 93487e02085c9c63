// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "TermoMov.h"

#include "EntityHeading.h"
#include "FichaCadastral.h"
#include "MovementRules.h"
#include "UserLayout.h"
#include "report/Report.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace movements {

// m_rows is built from m_query. This works because the header declares m_query before m_rows, and
// members are constructed in the order they are declared.
TermoMov::TermoMov(db::Connection &connection)
    : m_connection(connection)
    , m_query(connection)
    , m_rows(m_query)
    , m_before(connection)
{ }

TermoMov::~TermoMov()
{
    // Closing here releases both cursors before the members holding them are destroyed.
    close();
}

const QString &TermoMov::selectSql()
{
    // The SQL is built once and shared. The left joins keep a movement row even when its asset,
    // unit or sector row is missing. The order by location and desdo keeps each destination's
    // assets together.
    static const QString sql =
        u"select movbem.numero, movbem.natur, movbem.bem, cadpat.discr, movbem.data, movbem.tipo, movbem.codlo,\r\n"
        "cadpatd.nouni, movbem.desdo, cadpats.noset, cadpats.responsa\r\n"
        "from movbem\r\n"
        "left join cadpat on movbem.bem=cadpat.chapa and movbem.natur=cadpat.natur\r\n"
        "left join cadpatd on movbem.codlo=cadpatd.codlo\r\n"
        "left join cadpats on movbem.codlo=cadpats.codlo and movbem.desdo=cadpats.desdo\r\n"
        "where movbem.numero = :Numero\r\n"
        "order by movbem.codlo, movbem.desdo, movbem.natur, movbem.bem"_s;
    return sql;
}

report::Layout TermoMov::builtInLayout()
{
    return UserLayout::builtIn(u":/layouts/termomov.json"_s);
}

bool TermoMov::open(double numero, QString *why)
{
    // Any earlier selection is dropped first, so a failed open leaves nothing active.
    close();
    if (!m_query.isPrepared())
        m_query.prepare(selectSql());
    m_query.bind(u"Numero"_s, numero);
    m_query.execute();
    if (!m_query.next()) {
        close();
        *why = u"Movimento %1 não encontrado."_s.arg(numero);
        return false;
    }
    // Only the first row is checked. Its TIPO, trimmed, must be exactly "T".
    if (m_query.value(u"TIPO"_s).toString().trimmed() != u"T") {
        close();
        *why = u"O movimento %1 não é uma transferência."_s.arg(numero);
        return false;
    }
    m_destination.clear();
    // The destination is taken from the first row and stored under the column name plus
    // "_DESTINO", so CODLO becomes CODLO_DESTINO for the bands outside the rows.
    for (const char *column : {"CODLO", "DESDO", "NOUNI", "NOSET", "RESPONSA"})
        m_destination.insert(QString::fromLatin1(column) + u"_DESTINO"_s, m_query.value(QString::fromLatin1(column)));
    // The previous location is looked up from the asset's group, its plate, the movement's date
    // and its number.
    openLocationBefore(m_before, m_query.value(u"NATUR"_s).toString(), m_query.value(u"BEM"_s).toString(),
                       m_query.value(u"DATA"_s).toDateTime().date(), numero);
    // the row source reads the movement from its start
    m_query.close();
    // The next() above already consumed the first row.
    m_query.execute();
    return true;
}

void TermoMov::close()
{
    if (m_query.isActive())
        m_query.close();
    m_before.close();
}

std::unique_ptr<report::Report> TermoMov::report(const report::Layout &layout)
{
    auto r = std::make_unique<report::Report>(layout);
    // the destination, and the location before the transfer
    for (auto it = m_destination.cbegin(); it != m_destination.cend(); ++it)
        r->setValue(it.key(), it.value());
    // Columns read from m_before keep their names, while the unit, sector and person names gain
    // the "_ATUAL" suffix. When m_before is not active, every one of these values is null.
    for (const char *column : {"CODLO_ATUAL", "DESDO_ATUAL"})
        r->setValue(QString::fromLatin1(column),
                    m_before.isActive() ? m_before.value(QString::fromLatin1(column)) : QVariant());
    for (const char *column : {"NOUNI", "NOSET", "RESPONSA"})
        r->setValue(QString::fromLatin1(column) + u"_ATUAL"_s,
                    m_before.isActive() ? m_before.value(QString::fromLatin1(column)) : QVariant());

    const EntityHeading entity = EntityHeading::read(m_connection);
    if (entity.found) {
        r->setValue(u"CLNT1"_s, entity.name);
        r->setValue(u"CGC"_s, entity.cnpj);
        r->setValue(u"ENDERE"_s, entity.address);
    }
    // The dated line is set even when no entity heading was found. In that case the city is empty
    // and the line starts with ", ".
    EntityLayout::setText(r->layout(), u"LbData"_s,
                          entity.city.trimmed() + u", "_s + FichaCadastral::longDate(QDate::currentDate()));
    EntityLayout::setLogo(r->layout(), m_connection, u"LOGO"_s);
    // The report pulls its rows through m_query, so it depends on this object staying alive and
    // open.
    r->setSource(&m_rows);
    return r;
}

} // namespace movements

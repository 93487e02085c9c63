// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "FichaCadastral.h"

#include "EntityHeading.h"
#include "db/Connection.h"
#include "report/Report.h"

using namespace Qt::StringLiterals;

// The query uses the same connection as the heading, and m_rows streams it for the report.
FichaCadastral::FichaCadastral(db::Connection &connection)
    : m_connection(connection)
    , m_query(connection)
    , m_rows(m_query)
{ }

FichaCadastral::~FichaCadastral() = default;

const QString &FichaCadastral::selectSql()
{
    // Built once on first use. It selects the inclusive range from NATUR1/CHAPA1 to NATUR2/CHAPA2,
    // ordered by group then plate. CADPATD and CADPATS are joined twice: A and B name the original
    // unit and sub-unit, and C and D name the current ones. Left joins keep an asset whose codes
    // have no registered row, with null names.
    static const QString sql =
        u"SELECT CADPAT.NATUR, CADPAT.CHAPA, CADPAT.NATURANT, CADPAT.CHAPAANT, CADPAT.DISCR,\r\n"
        "       CADPAT.BALCO, CONPLA.TITCO, CADPAT.NOTA, CADPAT.ORIG,\r\n"
        "       CADPAT.CODLO, A.NOUNI AS ORIGEM, CADPAT.DESDO, B.NOSET AS SUBORIGEM,\r\n"
        "       CADPAT.CODLO_ATUAL, C.NOUNI AS ORIGEM_ATUAL, CADPAT.DESDO_ATUAL,\r\n"
        "       D.NOSET AS SUORGIGEM_ATUAL, CADPAT.CODIF, DESFOR.NOME, CADPAT.TIP,\r\n"
        "       CADTIP.DESCRICAO AS TIPO, CADPAT.SITUACAO, CADSIT.DESCRICAO AS TIPSITU,\r\n"
        "       CADPAT.OBS, CADPAT.DATAE, CADPAT.DTLAN, CADPAT.DTPAG, CADPAT.BAIXA,\r\n"
        "       CADBAI.DESCRICAO AS TIPBAIXA, CADPAT.VATO1, CADPAT.VATO2, CADPAT.VATO3,\r\n"
        "       CADPAT.QUAN1, CADPAT.REQUI, CADPAT.NEMPG, CADPAT.PERGARAN, CADPAT.DTGARAN, CADPAT.PROCESSO \r\n"
        "FROM CADPAT LEFT JOIN CONPLA ON CADPAT.BALCO= CONPLA.BALCO\r\n"
        "     LEFT JOIN CADPATD A ON A.CODLO=CADPAT.CODLO\r\n"
        "     LEFT JOIN CADPATS B ON B.CODLO=CADPAT.CODLO AND B.DESDO=CADPAT.DESDO\r\n"
        "     LEFT JOIN CADPATD C ON C.CODLO=CADPAT.CODLO_ATUAL\r\n"
        "     LEFT JOIN CADPATS D ON D.CODLO=CADPAT.CODLO_ATUAL AND D.DESDO=CADPAT.DESDO_ATUAL\r\n"
        "     LEFT JOIN DESFOR ON DESFOR.CODIF=CADPAT.CODIF\r\n"
        "     LEFT JOIN CADTIP ON CADTIP.CODIGO=CADPAT.TIP\r\n"
        "     LEFT JOIN CADSIT ON CADSIT.CODIGO=CADPAT.SITUACAO\r\n"
        "     LEFT JOIN CADBAI ON CADBAI.CODIGO=CADPAT.BAIXA\r\n"
        "WHERE CADPAT.NATUR >= :NATUR1 AND CADPAT.NATUR <= :NATUR2 AND\r\n"
        "      CADPAT.CHAPA >= :CHAPA1 AND CADPAT.CHAPA <= :CHAPA2\r\n"
        "ORDER BY CADPAT.NATUR, CADPAT.CHAPA\r\n"_s;
    return sql;
}

bool FichaCadastral::open(const QString &natur1, const QString &chapa1, const QString &natur2, const QString &chapa2)
{
    close();
    // Prepared only once per object; later calls only rebind the four bounds.
    if (!m_query.isPrepared())
        m_query.prepare(selectSql());
    m_query.bind(u"NATUR1"_s, natur1);
    m_query.bind(u"CHAPA1"_s, chapa1);
    m_query.bind(u"NATUR2"_s, natur2);
    m_query.bind(u"CHAPA2"_s, chapa2);
    m_query.execute();
    // Reading one row tells whether the range holds any asset; when it holds none, the query is
    // closed and false is returned.
    const bool any = m_query.next();
    if (!any)
        close();
    return any;
}

void FichaCadastral::close()
{
    if (m_query.isActive())
        m_query.close();
}

QString FichaCadastral::supplierLine(const QVariant &codif, const QVariant &nome, const QVariant &nota)
{
    // A null, zero or negative supplier code gives no line at all.
    const int code = codif.isNull() ? 0 : codif.toInt();
    if (code <= 0)
        return {};
    const QString name = nome.toString().trimmed();
    const QString tail = QString::number(code) + u") - Nota "_s + nota.toString();
    // Code 15 with name N and note 123 gives "Adquirido de: N (15) - Nota 123"; a blank name gives
    // "Adquirido de: (15) - Nota 123".
    return name.isEmpty() ? u"Adquirido de: ("_s + tail : u"Adquirido de: "_s + name + u" ("_s + tail;
}

QString FichaCadastral::longDate(const QDate &date)
{
    static const char *const months[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                         "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
    // The day is padded to two digits and the month's name is taken at month - 1: day 5 of the
    // third month gives "05 de março de" followed by the year.
    return u"%1 de %2 de %3"_s.arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(QString::fromUtf8(months[date.month() - 1]))
        .arg(date.year());
}

std::unique_ptr<report::Report> FichaCadastral::report(const report::Layout &layout)
{
    auto r = std::make_unique<report::Report>(layout);
    report::Layout &l = r->layout();

    // the entity's heading and the dated line (a layout may lack any of them), the logo
    const EntityHeading entity = EntityLayout::setHeading(l, m_connection);
    // The city line is written only when the heading row exists, and it carries today's date.
    if (entity.found)
        EntityLayout::setText(l, u"cid"_s, entity.city + u", "_s + longDate(QDate::currentDate()));

    // Recomputed before each print of txtFornecedor from the current row's CODIF, NOME and NOTA.
    r->beforeElement(u"txtFornecedor"_s, [](report::Element &e, report::PrintContext &ctx) {
        e.setText(supplierLine(ctx.value(u"CODIF"_s), ctx.value(u"NOME"_s), ctx.value(u"NOTA"_s)));
    });
    // The plain query rows are printed, with no cents wrapper over the money columns.
    r->setSource(&m_rows);
    return r;
}

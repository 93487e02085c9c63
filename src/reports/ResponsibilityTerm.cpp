// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "ResponsibilityTerm.h"

#include "EntityHeading.h"
#include "FichaCadastral.h"
#include "PathBuilder.h"
#include "UserLayout.h"
#include "report/Report.h"
#include "text/Win1252.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace reports {

// Adds a condition only for a value that is not blank, always as a bound parameter, never spliced
// into the text. The sector counts only when a unit is given, and the plate range only when both
// ends are given. Example: unit " 000123 ", blank sector, group "045", only plateFrom filled gives
// two conditions and two parameters, CODLO="000123" and NATUR="045".
TermStatement termStatement(const TermCriteria &c)
{
    TermStatement s;
    QString conditions;
    if (!c.unit.trimmed().isEmpty()) {
        conditions += u" and cadpat.codlo_atual = :CODLO "_s;
        s.params.append({u"CODLO"_s, c.unit.trimmed()});
        if (!c.sector.trimmed().isEmpty()) {
            conditions += u" and cadpat.desdo_atual = :DESDO "_s;
            s.params.append({u"DESDO"_s, c.sector.trimmed()});
        }
    }
    if (!c.group.trimmed().isEmpty()) {
        conditions += u" and cadpat.NATUR = :NATUR "_s;
        s.params.append({u"NATUR"_s, c.group.trimmed()});
    }
    if (!c.plateFrom.trimmed().isEmpty() && !c.plateTo.trimmed().isEmpty()) {
        conditions += u" and (cadpat.CHAPA >= :CHAPA1 and cadpat.CHAPA <= :CHAPA2) "_s;
        s.params.append({u"CHAPA1"_s, c.plateFrom.trimmed()});
        s.params.append({u"CHAPA2"_s, c.plateTo.trimmed()});
    }
    // Only assets not written off (baixa 0 or null) are selected. Left joins keep assets whose
    // group, unit or sector row is missing, with null names. The order by unit and sector keeps
    // each sector's rows together, one term per sector.
    s.sql = u"select cadpat.natur, cadpatg.nogru, cadpat.chapa, cadpat.discr, cadpat.codlo_atual, cadpatd.nouni, "
            "cadpat.desdo_atual, cadpats.noset, cadpats.responsa, cadpat.vato3 from cadpat "
            "left join cadpatg on cadpat.natur=cadpatg.natur "
            "left join cadpatd on cadpat.codlo_atual=cadpatd.codlo "
            "left join cadpats on cadpat.codlo_atual=cadpats.codlo and cadpat.desdo_atual=cadpats.desdo "
            "where (cadpat.baixa=0 or cadpat.baixa is null) "_s
        + conditions + u"order by cadpat.codlo_atual, cadpat.desdo_atual, cadpat.natur, cadpat.chapa"_s;
    return s;
}

namespace TermText {

namespace {
const QString kName = u"responsa.txt"_s;
}

// Matches the file name in any letter case, so an existing "RESPONSA.TXT" is reused. Entries are
// sorted by name, so the first match wins. With no match, the lowercase name is the file to
// create.
QString path()
{
    const QDir dir(buildPath(u"D"_s));
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(kName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return dir.filePath(kName);
}

// A missing or unreadable file gives nullopt. CR LF becomes '\n' and one trailing newline is
// dropped, so what write saved reads back without an extra empty line. Example: bytes "A\r\nB\r\n"
// give ["A", "B"].
std::optional<QStringList> read()
{
    QFile f(path());
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString text = Win1252::decode(f.readAll());
    text.replace(u"\r\n"_s, u"\n"_s);
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

QStringList builtInParagraphs()
{
    return {u"\tREPONSABILIZO-ME PELA GUARDA E CONSERVAÇÃO DOS BENS ABAIXO DESCRIMINADOS QUE SE ENCONTRAM LOTADOS "
            "NESTE SETOR."_s,
            u"\tBEM COMO PELA COMUNICAÇÃO DE  IMEDIATO AO  PATRIMONIO SOBRE  QUALQUER DANO  OU TRANSFERENCIA  QUE  "
            "VENHA A OCORRER DO REFERIDO BEM PARA QUE SEJA ELABORADO NOVO TERMO DE RESPONSABILIDADE ATUALIZADO. "_s,
            u"\tVISANDO O RESSARCIMENTO AO ERARIO PÚBLICO  PELO  EXTRAVIO  DE BENS MANTIDOS  SOB  MINHA  GUARDA.  "_s,
            u"\tPOR  SER ESTA EXPRESSAO DA VERDADE. ASSINO EM DUAS VIAS."_s};
}

// Already broken to a fixed width for the editor, unlike the four tabbed paragraphs that are
// printed.
QStringList builtInEditorLines()
{
    return {u"  REPONSABILIZO-ME PELA GUARDA E CONSERVAÇÃO DOS BENS BAIXO"_s,
            u"DESCRIMINADOS QUE SE ENCONTRAM LOTADOS NESTE SETOR. BEM COMO"_s,
            u"PELA  COMUNICAÇÃO  DE  IMEDIATO AO PATRIMONIO SOBRE QUALQUER"_s,
            u"DANO OU TRANSFERENCIA   QUE   VENHA A OCORRER DO REFERIDO BEM"_s,
            u"PARA QUE SEJA ELABORADO NOVO  TERMO DE RESPONSABILIDADE ATUA-"_s,
            u"LIZADO. VISANDO O RESSARCIMENTO AO ERARIO PÚBLICO  PELO  EX-"_s,
            u"TRAVIO  DE BENS MANTIDOS  SOB  MINHA  GUARDA.  POR  SER ESTA"_s,
            u"EXPRESSAO DA VERDADE. ASSINO EM DUAS VIAS."_s};
}

QStringList forPrinting()
{
    return read().value_or(builtInParagraphs());
}

// Lines are joined with CR LF plus a final CR LF, so ["A", "B"] becomes "A\r\nB\r\n". When the
// encoded bytes do not decode back to the same text, the first character that fails its own round
// trip is named and nothing is written. QSaveFile writes beside the target and replaces it only on
// commit.
bool write(const QStringList &lines, QString *why)
{
    const QString text = lines.join(u"\r\n"_s) + u"\r\n"_s;
    const QByteArray bytes = Win1252::encode(text);
    if (Win1252::decode(bytes) != text) {
        for (const QChar c : text)
            if (Win1252::decode(Win1252::encode(QString(c))) != QString(c)) {
                *why =
                    u"O caractere \"%1\" não pode ser gravado no texto do termo (código de página Windows-1252)."_s.arg(
                        c);
                break;
            }
        return false;
    }
    const QString target = path();
    QSaveFile f(target);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        *why = u"Não foi possível gravar o arquivo %1: %2"_s.arg(QDir::toNativeSeparators(target), f.errorString());
        return false;
    }
    return true;
}

} // namespace TermText

// Members are built in declaration order: the query, then the row source over it, then the cents
// source over those rows with column VATO3. Each one wraps the one built before it.
ResponsibilityTerm::ResponsibilityTerm(db::Connection &main)
    : m_main(main)
    , m_query(main)
    , m_rows(m_query)
    , m_cents(m_rows, {u"VATO3"_s})
{ }

ResponsibilityTerm::~ResponsibilityTerm() = default;

report::Layout ResponsibilityTerm::builtIn()
{
    return UserLayout::builtIn(u":/layouts/responsa.json"_s);
}

const QString &ResponsibilityTerm::emptyMessage()
{
    static const QString m = u"Não foram encontrados Bens para o Local especificado"_s;
    return m;
}

// Closes any earlier rows, runs the statement and checks only for a first row, then closes again.
// open answers only whether anything matches. The values flag is kept for report.
bool ResponsibilityTerm::open(const TermCriteria &criteria)
{
    close();
    const TermStatement s = termStatement(criteria);
    m_query.prepare(s.sql);
    m_query.bindAll(s.params);
    m_query.execute();
    const bool any = m_query.next();
    close();
    m_showValues = criteria.showValues;
    return any;
}

void ResponsibilityTerm::close()
{
    if (m_query.isActive())
        m_query.close();
}

// The heading, the city and date and the term's text are set on the report's own layout. The city
// line is set only when the entity was found. The three value elements are shown or hidden by the
// flag saved in open; any element the layout lacks is skipped.
std::unique_ptr<report::Report> ResponsibilityTerm::report(const report::Layout &layout)
{
    auto r = std::make_unique<report::Report>(layout);
    report::Layout &l = r->layout();
    const EntityHeading entity = EntityLayout::setHeading(l, m_main);
    if (entity.found)
        EntityLayout::setText(l, u"cid"_s, entity.city + u", "_s + FichaCadastral::longDate(QDate::currentDate()));
    EntityLayout::setText(l, u"MemoTermo"_s, TermText::forPrinting().join(u'\n'));
    for (const char16_t *name : {u"lblCapValor", u"txtVato3", u"calcTotSetor"})
        if (report::Element *e = l.findElement(QString::fromUtf16(name)))
            e->visible = m_showValues;
    r->setSource(&m_cents);
    return r;
}

} // namespace reports

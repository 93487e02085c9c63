// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "AssetList.h"

#include "db/Query.h"
#include "funcoes.h"
#include "text/Formats.h"

using namespace Qt::StringLiterals;

namespace reports {

namespace {

// Indexed by the numeric value of Code, like kConditions, kParameters and kLookups, so all four
// tables must keep the enum's order. Padding 3 or 6 applies to group, unit and sector; the entries
// marked true (type, situation, supplier, write-off type) are bound as whole numbers.
const CodeRule kRules[kCodeCount] = {
    {Code::Group, u"EditGrupo", u"Grupo: ", 3, false},
    {Code::Account, u"EditCodPatrimonial", u"Código Patrimonial: ", 0, false},
    {Code::TceAccount, u"EditBalcoTCE", u"Código Patrimonial (TCE): ", 0, false},
    {Code::Type, u"EditTipoBem", u"Tipo do Patrimonio: ", 0, true},
    {Code::Situation, u"EditSituacaoBem", u"Situação do Patrimonio: ", 0, true},
    {Code::Supplier, u"EditFornec", u"Fornecedor: ", 0, true},
    {Code::Unit, u"EditUnidade", u"Unidade: ", 6, false},
    {Code::Sector, u"EditSetor", u"Setor: ", 3, false},
    {Code::WriteOffType, u"EditTipoBaixa", u"Tipo de Baixa: ", 0, true},
};

/// The condition each code appends; the parameter is named after the code.
const char16_t *const kConditions[kCodeCount] = {
    u" AND CADPAT.NATUR = :NATUR ",
    u" AND CADPAT.BALCO STARTING WITH :BALCO ",
    u" AND CADPAT.BALCO_TCE STARTING WITH :BALCO_TCE ",
    u" AND CADPAT.TIP = :TIP ",
    u" AND CADPAT.SITUACAO = :SITUACAO ",
    u" AND CADPAT.CODIF = :CODIF ",
    u" AND CADPAT.CODLO_ATUAL = :CODLO_ATUAL ",
    u" AND CADPAT.DESDO_ATUAL = :DESDO_ATUAL ",
    u" AND CADPAT.BAIXA = :BAIXA ",
};
// Each name matches the :parameter in kConditions at the same index.
const char16_t *const kParameters[kCodeCount] = {u"NATUR", u"BALCO",       u"BALCO_TCE",   u"TIP",  u"SITUACAO",
                                                 u"CODIF", u"CODLO_ATUAL", u"DESDO_ATUAL", u"BAIXA"};

/// The lookup each code runs when its edit is left: code and name columns.
const char16_t *const kLookups[kCodeCount] = {
    u"SELECT NATUR, NOGRU AS NOME FROM CADPATG WHERE NATUR = :CODE",
    u"SELECT BALCO, TITCO AS NOME FROM CONPLA WHERE BALCO STARTING WITH :CODE ORDER BY BALCO",
    u"SELECT BALCO, TITCO AS NOME FROM CONPLA_TCE WHERE BALCO STARTING WITH :CODE "
    "AND SUBSTRING(BALCO FROM 1 FOR 3) = '142' ORDER BY BALCO",
    u"SELECT CODIGO, DESCRICAO AS NOME FROM CADTIP WHERE CODIGO = :CODE",
    u"SELECT CODIGO, DESCRICAO AS NOME FROM CADSIT WHERE CODIGO = :CODE",
    u"SELECT CODIF, NOME FROM DESFOR WHERE CODIF = :CODE",
    u"SELECT CODLO, NOUNI AS NOME FROM CADPATD WHERE CODLO = :CODE",
    u"SELECT CODLO, DESDO, NOSET AS NOME FROM CADPATS WHERE DESDO = :CODE",
    u"SELECT CODIGO, DESCRICAO AS NOME FROM CADBAI WHERE CODIGO = :CODE",
};

// expression selects GRUPO and NGRUPO in front of the other columns; sort leads the ORDER BY; line
// is the criteria line shown for the grouping.
struct GroupingRule
{
    const char16_t *expression;
    const char16_t *sort;
    const char16_t *line;
};
// Indexed by int(c.grouping). The unit/sector grouping sorts by unit and then sector, but its
// GRUPO shows only the unit. The last entry has no sort, so the chosen order comes first.
const GroupingRule kGroupings[] = {
    {u"CAST(CADPAT.NATUR AS VARCHAR(10)) AS GRUPO, CADPATG.NOGRU AS NGRUPO, ", u"CADPAT.NATUR, CADPATG.NOGRU ",
     u"Agrupado por: GRUPO "},
    {u"CAST(CADPAT.BALCO AS VARCHAR(10)) AS GRUPO, CONPLA.TITCO AS NGRUPO, ", u"CADPAT.BALCO ",
     u"Agrupado por: CÓDIGO PATRIMONIAL "},
    {u"CAST(CADPAT.TIP AS VARCHAR(10)) AS GRUPO, CADTIP.DESCRICAO AS NGRUPO, ", u"CADPAT.TIP ",
     u"Agrupado por: TIPO DO PATRIMONIO "},
    {u"CAST(CADPAT.SITUACAO AS VARCHAR(10)) AS GRUPO, CADSIT.DESCRICAO AS NGRUPO, ", u"CADPAT.SITUACAO ",
     u"Agrupado por: SITUAÇÃO DO PATRIMONIO "},
    {u"CAST(CADPAT.CODIF AS VARCHAR(10)) AS GRUPO, DESFOR.NOME AS NGRUPO, ", u"CADPAT.CODIF ",
     u"Agrupado por: FORNECEDOR "},
    {u"CAST(CADPAT.CODLO_ATUAL AS VARCHAR(10)) AS GRUPO, C.NOUNI AS NGRUPO, ",
     u"CADPAT.CODLO_ATUAL, CADPAT.DESDO_ATUAL ", u"Agrupado por: UNIDADE / SETOR "},
    {u"CAST(CADPAT.BAIXA AS VARCHAR(10)) AS GRUPO, CADBAI.DESCRICAO AS NGRUPO, ", u"CADPAT.BAIXA ",
     u"Agrupado por: TIPO DE BAIXA "},
    {u"CAST(CADPAT.BALCO_TCE AS VARCHAR(10)) AS GRUPO, CONPLA_TCE.TITCO AS NGRUPO, ", u"CADPAT.BALCO_TCE ",
     u"Agrupado por: CÓDIGO PATRIMONIAL (TCE)"},
    {u" '-' AS GRUPO, 'SEM AGRUPAMENTO' AS NGRUPO, ", u"", u"Agrupado por: SEM AGRUPAMENTO"},
};

// A and B are the original unit and sub-unit, C and D the current ones; the unit/sector grouping
// reads C.NOUNI. Every join is a left join, so an asset with a missing referenced row is still
// listed, with null names.
const QString kColumnsAndJoins =
    u"CADPAT.NATUR, CADPATG.NOGRU, CADPAT.CHAPA, CADPAT.BALCO, CONPLA.TITCO, CADPAT.NOTA, "
    "CADPAT.CODLO, A.NOUNI AS UNIORIG, CADPAT.DESDO, B.NOSET AS SUBORIG, CADPAT.ORIG, "
    "CADPAT.CODLO_ATUAL, C.NOUNI AS UNIATU, CADPAT.DESDO_ATUAL, D.NOSET AS SUBATU, "
    "CADPAT.CODIF, DESFOR.NOME, CADPAT.TIP, CADTIP.DESCRICAO AS TIPO, "
    "CADPAT.SITUACAO, CADSIT.DESCRICAO AS TIPSITU, CADPAT.DISCR, CADPAT.OBS, "
    "CADPAT.DATAE, CADPAT.DTLAN, CADPAT.DTPAG, CADPAT.BAIXA, CADBAI.DESCRICAO AS TIPBAIXA, "
    "CADPAT.VATO1, CADPAT.VATO2, CADPAT.VATO3, CADPAT.QUAN1, CADPAT.REQUI, CADPAT.NEMPG, "
    "CADPAT.PERGARAN, CADPAT.DTGARAN, VEICULO.ANO, VEICULO.COR, VEICULO.PLACA, VEICULO.CHASSI, "
    "CADPAT.NATURANT, CADPAT.CHAPAANT, CADPAT.NESCR, CADPAT.NREGIS, CADPAT.ESCR, CADPAT.PROPRI, "
    "CADPAT.TPMED, CADPAT.AREATOT, CADPAT.AREAEDIF, CADPAT.OUTGD, CADPAT.CPFGD, CADPAT.COJUGEGD, "
    "CADPAT.OUTGT, CADPAT.CPFGT, CADPAT.CONJUGEGT, CADPAT.BALCO_TCE, CONPLA_TCE.TITCO AS TITCO_TCE "
    "FROM CADPAT "
    "LEFT JOIN CONPLA ON CADPAT.BALCO = CONPLA.BALCO "
    "LEFT JOIN CONPLA_TCE ON CADPAT.BALCO_TCE=CONPLA_TCE.BALCO "
    "LEFT JOIN CADPATG ON CADPAT.NATUR = CADPATG.NATUR "
    "LEFT JOIN CADPATD A ON CADPAT.CODLO = A.CODLO "
    "LEFT JOIN CADPATS B ON CADPAT.CODLO = B.CODLO AND CADPAT.DESDO = B.DESDO "
    "LEFT JOIN CADPATD C ON CADPAT.CODLO_ATUAL = C.CODLO "
    "LEFT JOIN CADPATS D ON CADPAT.CODLO_ATUAL = D.CODLO AND CADPAT.DESDO_ATUAL = D.DESDO "
    "LEFT JOIN DESFOR ON CADPAT.CODIF = DESFOR.CODIF "
    "LEFT JOIN CADTIP ON CADPAT.TIP = CADTIP.CODIGO "
    "LEFT JOIN CADSIT ON CADPAT.SITUACAO = CADSIT.CODIGO "
    "LEFT JOIN VEICULO ON CADPAT.NATUR = VEICULO.NATUR AND CADPAT.CHAPA = VEICULO.CHAPA "
    "LEFT JOIN CADBAI ON CADPAT.BAIXA = CADBAI.CODIGO "_s;

/// The whole number a stored process number begins with; null when it begins
/// with no digit, or with more digits than any bound can hold.
const QString kProcessNumber =
    u"CASE WHEN CHAR_LENGTH(TRIM(LEADING '0' FROM SUBSTRING(CADPAT.PROCESSO SIMILAR '#\"[0-9]+#\"%' ESCAPE '#'))) "
    "<= 18 THEN CAST(SUBSTRING(CADPAT.PROCESSO SIMILAR '#\"[0-9]+#\"%' ESCAPE '#') AS BIGINT) END"_s;

// Trims, then parses as a 64-bit integer: " 42 " gives 42, while "", "4a" or a number too large
// for the type throws CriteriaRefused at @p field.
qint64 wholeNumber(const QString &text, const QString &field)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw CriteriaRefused(u"'%1' não é um valor inteiro válido"_s.arg(text.trimmed()), field);
    return v;
}

/// A date edit's day, or nothing when it holds only blanks and separators.
std::optional<QDate> dateOf(const QString &text, const QString &field)
{
    bool ok = false;
    const std::optional<QDate> d = formats::parseDate(text, &ok);
    if (!ok)
        throw CriteriaRefused(u"'%1' não é uma data válida"_s.arg(text.trimmed()), field);
    return d;
}

} // namespace

// The enum value is used directly as the index, so it must be below kCodeCount.
const CodeRule &codeRule(Code code)
{
    return kRules[static_cast<size_t>(code)];
}

// A blank text, or a code whose rule has no padding, is returned trimmed; otherwise the trimmed
// text goes to pad with the rule's width, '0' and '-'.
QString paddedCode(Code code, const QString &text)
{
    const CodeRule &rule = codeRule(code);
    if (text.trimmed().isEmpty() || rule.padding == 0)
        return text.trimmed();
    return pad(text.trimmed(), rule.padding, u'0', u'-');
}

// Returns the NOME of the first row found, or nothing when no row matches. An integer code that is
// blank or non-numeric throws CriteriaRefused at the code's edit. The account lookups match by
// prefix, so their first row is the lowest BALCO beginning with the typed text.
std::optional<QString> lookUpCode(db::Connection &main, Code code, const QString &text, const QString &unit)
{
    const CodeRule &rule = codeRule(code);
    const QString typed = text.trimmed();
    QString sql = QString::fromUtf16(kLookups[static_cast<size_t>(code)]);
    db::Params params{
        {u"CODE"_s, rule.integer ? QVariant(wholeNumber(typed, QString::fromUtf16(rule.edit))) : QVariant(typed)}};
    // Only the sector lookup has no ORDER BY, which is why the unit clause can simply be appended
    // to it; a blank unit searches the sector in every unit.
    if (code == Code::Sector && !unit.trimmed().isEmpty()) {
        sql += u" AND CODLO = :UNIT"_s;
        params.append({u"UNIT"_s, unit.trimmed()});
    }
    db::Query q(main, sql);
    q.bindAll(params);
    q.execute();
    if (!q.next())
        return std::nullopt;
    const QString name = q.value(u"NOME"_s).toString();
    q.close();
    return name;
}

AssetListStatement assetListStatement(const AssetListCriteria &c)
{
    AssetListStatement s;
    // Assets without a plate are always excluded; every later condition starts with AND so it can
    // be appended.
    QString where = u"WHERE CADPAT.CHAPA IS NOT NULL "_s;
    // Each typed code adds its condition, its bound value and a line such as "Unidade: 000012 -
    // <name>". The text is used as given, after trimming only, with no padding here.
    for (int i = 0; i < kCodeCount; ++i) {
        const CodeRule &rule = kRules[i];
        const QString code = c.codes[size_t(i)].text.trimmed();
        if (code.isEmpty())
            continue;
        where += QString::fromUtf16(kConditions[i]);
        const QString parameter = QString::fromUtf16(kParameters[i]);
        s.params.append(
            {parameter, rule.integer ? QVariant(wholeNumber(code, QString::fromUtf16(rule.edit))) : QVariant(code)});
        s.lines << QString::fromUtf16(rule.prefix) + code + u" - "_s + c.codes[size_t(i)].name;
    }

    // The process range is applied only when both ends are typed; a single end is ignored. Both
    // ends are compared as whole numbers with the leading digits of PROCESSO, so a stored
    // "00123/2010" counts as 123 and falls within 100 to 200.
    if (!c.processFrom.trimmed().isEmpty() && !c.processTo.trimmed().isEmpty()) {
        const qint64 from = wholeNumber(c.processFrom, u"edProcesso"_s);
        const qint64 to = wholeNumber(c.processTo, u"edProcesso1"_s);
        where += u" AND ("_s + kProcessNumber + u" >= :PROCESSO1 AND "_s + kProcessNumber + u" <= :PROCESSO2)"_s;
        s.params.append({u"PROCESSO1"_s, from});
        s.params.append({u"PROCESSO2"_s, to});
        s.lines << u"Processo: "_s + c.processFrom.trimmed() + u" até "_s + c.processTo.trimmed();
    }

    // Both dates are parsed before anything else is added, so an invalid one throws even when the
    // other is blank.
    const std::optional<QDate> from = dateOf(c.dateFrom, u"EditDataIni"_s);
    const std::optional<QDate> to = dateOf(c.dateTo, u"EditDataFim"_s);
    static const char16_t *const columns[] = {u"DATAE", u"DTLAN", u"DTPAG"};
    static const char16_t *const periodLines[] = {u"Período por Aquisição: ", u"Período por Reavaliação: ",
                                                  u"Período por Baixa: "};
    // int(c.period) selects 0 for entry (DATAE), 1 for revaluation (DTLAN) or 2 for write-off
    // (DTPAG), and the same index picks the period line.
    const QString column = QString::fromUtf16(columns[int(c.period)]);
    if (from) {
        where += u" AND CADPAT."_s + column + u" >= :DATAINI "_s;
        // The start bound is inclusive from midnight of that day.
        s.params.append({u"DATAINI"_s, QDateTime(*from, QTime(0, 0))});
    }
    if (to) { // the whole last day, whatever time of it was stored
        where += u" AND CADPAT."_s + column + u" < :DATAFIM "_s;
        // The end bound is exclusive at the next midnight: 31/12/2008 becomes < 01/01/2009 00:00.
        s.params.append({u"DATAFIM"_s, QDateTime(to->addDays(1), QTime(0, 0))});
    }
    if (from || to) {
        const QString shownFrom = c.dateFrom.trimmed(); // as typed
        const QString shownTo = c.dateTo.trimmed();
        QString period;
        if (from && to)
            period = u"De: "_s + shownFrom + u" até: "_s + shownTo;
        else if (from)
            period = u"A partir de: "_s + shownFrom;
        else
            period = u"Até: "_s + shownTo;
        s.lines << QString::fromUtf16(periodLines[int(c.period)]) + period;
    }

    struct ConditionRule
    {
        const char16_t *sql;
        const char16_t *line;
    };
    // Indexed by int(c.condition). Entry 4 has no SQL and no line, so that choice adds nothing to
    // the statement.
    static const ConditionRule conditions[] = {
        {u" AND CADPAT.DTPAG IS NULL ", u"Na Condição de: EM USO "},
        {u" AND CADPAT.DTPAG IS NOT NULL ", u"Na Condição de: BAIXADOS"},
        {u" AND CADPAT.DTGARAN IS NOT NULL ", u"Na Condição de: GARANTIA "},
        {u" AND CADPAT.ORIG = 'D' ", u"Na Condição de: DOAÇÃO "},
        {nullptr, nullptr},
        {u" AND CADPAT.ORIG = 'C' ", u"Na Condição de: COMPRA "},
    };
    const ConditionRule &condition = conditions[int(c.condition)];
    if (condition.sql) {
        where += QString::fromUtf16(condition.sql);
        s.lines << QString::fromUtf16(condition.line);
    }

    // The grouping's sort comes first so each group's rows are contiguous; the chosen order then
    // sorts within the group.
    const GroupingRule &grouping = kGroupings[int(c.grouping)];
    QString sort = QString::fromUtf16(grouping.sort);
    s.lines << QString::fromUtf16(grouping.line);
    // The comma is added only when the grouping has a sort, so with no grouping the ORDER BY
    // starts with the order key.
    if (!sort.isEmpty())
        sort += u", "_s;
    // GroupPlate and Plate sort by the same column here and differ only in the line shown.
    switch (c.order) {
    case Order::GroupPlate:
        sort += u"CADPAT.CHAPA "_s;
        s.lines << u"Ordenado por: GRUPO / CHAPA "_s;
        break;
    case Order::Description:
        sort += u"CADPAT.DISCR "_s;
        s.lines << u"Ordenado por: DESCRIÇÃO "_s;
        break;
    case Order::Plate:
        sort += u"CADPAT.CHAPA "_s;
        s.lines << u"Ordenado por: CHAPA "_s;
        break;
    }
    // equal keys keep one order from run to run
    sort += u", CADPAT.NATUR, CADPAT.CHAPA"_s;

    // The grouping expression already ends with ", ", which joins it to the column list. Example
    // without grouping, ordered by description: "... ORDER BY CADPAT.DISCR , CADPAT.NATUR,
    // CADPAT.CHAPA".
    s.sql = u"SELECT "_s + QString::fromUtf16(grouping.expression) + kColumnsAndJoins + where + u' ' + u"ORDER BY "_s
        + sort;
    return s;
}

} // namespace reports

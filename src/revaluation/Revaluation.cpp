// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Revaluation.h"

#include "BulkProgress.h"
#include "Dados_Log.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/MultiTransaction.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "text/Formats.h"
#include "text/Win1252.h"

using namespace Qt::StringLiterals;

namespace revaluation {

namespace {

// Both refusals in readPercentage use this text, so a non-positive value and a minus over 100 read
// the same to the user.
const QString kInvalidPercentage = u"Percentual Inválido !!!"_s;

// The statement already ends in a WHERE, so select() appends each filter with " AND". The LEFT
// JOINs keep an asset whose type, situation or account has no matching row; its descriptions then
// come back null and toString() makes them empty.
const QString kSelect =
    u"SELECT P.NATUR, P.CHAPA, P.DISCR, P.VATO3, P.TIP, P.SITUACAO, P.DATAE, P.BALCO, T.DESCRICAO AS TIP_DESCR, "
    "S.DESCRICAO AS SIT_DESCR, C.TITCO FROM CADPAT P LEFT JOIN CADTIP T ON T.CODIGO=P.TIP LEFT JOIN CADSIT S ON "
    "S.CODIGO=P.SITUACAO LEFT JOIN CONPLA C ON C.BALCO=P.BALCO WHERE P.BAIXA IS NULL"_s;

// The movement type is fixed to 'R'; post() prepares this once and rebinds the values for each
// row.
const QString kInsert =
    u"INSERT INTO MOVBEM (DATA,TIPO,NATUR,BEM,VALOR,DOCUMENTO) VALUES (:DATA,'R',:NATUR,:BEM,:VALOR,:DOCUMENTO)"_s;

/// Longer typed text than this matches no column of the register.
constexpr int kTypedLength = 1000;

/// A typed value as the columns' character set compares it: of any length up
/// to kTypedLength (a parameter would otherwise take the column's size).
QString typedText(const QString &param)
{
    // For example typedText(u"NATUR") gives "CAST(:NATUR AS VARCHAR(1000))".
    return u"CAST(:%1 AS VARCHAR(%2))"_s.arg(param).arg(kTypedLength);
}

/// Whether typed text can match a stored one at all: the register keeps
/// Windows-1252, and a character outside it could only fail the conversion.
bool storable(const QString &text)
{
    // A character that Windows-1252 cannot hold does not survive the encode and decode round trip,
    // so the comparison fails; text longer than the cast also fails.
    return text.size() <= kTypedLength && Win1252::decode(Win1252::encode(text)) == text;
}

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

/// A date edit is blank when it holds nothing but its separators.
bool blankDate(const QString &text)
{
    QString rest = text;
    // Removes the mask's separators and placeholders: "__/__/____" is blank, "01/__/____" is not.
    rest.remove(u'/').remove(u'_');
    return rest.trimmed().isEmpty();
}

int integerFilter(const QString &text, const QString &focus)
{
    bool ok = false;
    // The text is trimmed first, so "12 " gives 12, while "1a" is refused and the focus goes to
    // the edit named by @p focus.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw Refused(u"'%1' não é um valor inteiro válido"_s.arg(text.trimmed()), Refused::Box::Error, focus);
    return value;
}

std::optional<QDate> acquisitionDate(const QString &text)
{
    // A blank date means no bound on that side. Both bounds refuse at edDataDe, even when only the
    // upper one is wrong.
    if (blankDate(text))
        return std::nullopt;
    bool ok = false;
    const std::optional<QDate> date = formats::parseDate(text, &ok);
    if (!ok || !date)
        throw Refused(u"Período das Datas de Aquisição Inválidas !"_s, Refused::Box::Error, u"edDataDe"_s);
    return date;
}

/// The list's columns, looked up once per run rather than once per row.
struct Columns
{
    // Indexes are taken once, after execute(), and reused for every row in select().
    int natur, chapa, discr, datae, tip, tipDescr, situacao, sitDescr, balco, titco, vato3;
    explicit Columns(const db::Query &q)
        : natur(q.columnIndex(u"NATUR"_s))
        , chapa(q.columnIndex(u"CHAPA"_s))
        , discr(q.columnIndex(u"DISCR"_s))
        , datae(q.columnIndex(u"DATAE"_s))
        , tip(q.columnIndex(u"TIP"_s))
        , tipDescr(q.columnIndex(u"TIP_DESCR"_s))
        , situacao(q.columnIndex(u"SITUACAO"_s))
        , sitDescr(q.columnIndex(u"SIT_DESCR"_s))
        , balco(q.columnIndex(u"BALCO"_s))
        , titco(q.columnIndex(u"TITCO"_s))
        , vato3(q.columnIndex(u"VATO3"_s))
    { }
};

std::optional<int> integer(const db::Query &q, int column)
{
    const QVariant v = q.value(column);
    // A null column gives nullopt, so an asset without a type or situation is not shown as 0.
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toInt();
}

} // namespace

Percentage readPercentage(const QString &text, Sign sign)
{
    const std::optional<Decimal> value = Decimal::parse(text, Decimal::Convention::Program);
    // Unparsable text, zero and negative values all fail here.
    if (!value || value->sign() <= 0)
        throw Refused(kInvalidPercentage, Refused::Box::Error, u"edPercentual"_s);
    // With a minus, 100 is still accepted (the value after becomes 0) and 100.5 is refused; a plus
    // has no upper limit.
    if (sign == Sign::Minus && *value > Decimal::fromInt(100))
        throw Refused(kInvalidPercentage, Refused::Box::Error, u"edPercentual"_s);
    return {*value, sign};
}

Amount compute(const std::optional<Decimal> &vato3, const Percentage &percentage)
{
    Amount a;
    // A null VATO3 counts as 0 and gives zero amounts.
    a.before = vato3.value_or(Decimal()).rounded(4, Decimal::Rounding::HalfEven);
    // Worked example: 1234.5678 × 10 × 0.01 = 123.45678, which rounds half to even at four
    // decimals to 123.4568.
    a.revaluation = (a.before * percentage.value * Decimal::fromUnits(1, 2)).rounded(4, Decimal::Rounding::HalfEven);
    // No further rounding here: both operands have four decimals, so 1234.5678 + 123.4568 gives
    // 1358.0246.
    a.after = percentage.sign == Sign::Minus ? a.before - a.revaluation : a.before + a.revaluation;
    return a;
}

Selection select(db::Connection &main, const Percentage &percentage, const Filters &filters)
{
    // every filter is checked before anything is read
    std::optional<int> type, situation;
    // Type, situation, then the two dates: the first invalid one is refused before any query runs.
    if (!blank(filters.type))
        type = integerFilter(filters.type, u"edTipo"_s);
    if (!blank(filters.situation))
        situation = integerFilter(filters.situation, u"edSituacao"_s);
    const std::optional<QDate> from = acquisitionDate(filters.acquiredFrom);
    const std::optional<QDate> to = acquisitionDate(filters.acquiredTo);

    Selection s;
    s.percentage = percentage;
    // A typed text that cannot be stored gives an empty list carrying the percentage, without
    // querying.
    for (const QString *typed : {&filters.group, &filters.account, &filters.description})
        if (!blank(*typed) && !storable(*typed))
            return s; // no asset can match it

    QString sql = kSelect;
    db::Params params;
    if (!blank(filters.group)) {
        sql += u" AND P.NATUR = "_s + typedText(u"NATUR"_s);
        params.append({u"NATUR"_s, filters.group});
    }
    if (!blank(filters.account)) {
        // A prefix match: an account filter of "1.2" selects "1.2" and "1.2.3".
        sql += u" AND P.BALCO STARTING WITH "_s + typedText(u"BALCO"_s);
        params.append({u"BALCO"_s, filters.account});
    }
    if (type) {
        sql += u" AND P.TIP = :TIP"_s;
        params.append({u"TIP"_s, *type});
    }
    if (situation) {
        sql += u" AND P.SITUACAO = :SITUACAO"_s;
        params.append({u"SITUACAO"_s, *situation});
    }
    if (from) {
        sql += u" AND P.DATAE >= :DE"_s;
        // The lower bound starts at midnight of the typed day, so that whole day is included.
        params.append({u"DE"_s, QDateTime(*from, QTime(0, 0))});
    }
    if (to) {
        // the whole last day: an asset acquired that afternoon is in
        sql += u" AND P.DATAE < :ATE"_s;
        // For example, a "to" date of 31/12/2020 becomes DATAE < 01/01/2021 00:00.
        params.append({u"ATE"_s, QDateTime(to->addDays(1), QTime(0, 0))});
    }
    if (!blank(filters.description)) {
        // a substring as it is, with its case: no character of it is a wildcard
        sql += u" AND POSITION("_s + typedText(u"DISCR"_s) + u" IN P.DISCR) > 0"_s;
        params.append({u"DISCR"_s, filters.description});
    }
    // Group and plate order is the order the grid shows, the report prints and post() inserts.
    sql += u" ORDER BY P.NATUR, P.CHAPA"_s;

    db::Query q(main, sql);
    q.bindAll(params);
    q.execute();
    const Columns c(q);
    while (q.next()) {
        Row r;
        r.natur = q.value(c.natur).toString();
        r.chapa = q.value(c.chapa).toString();
        r.discr = q.value(c.discr).toString();
        r.datae = q.value(c.datae).toDateTime();
        r.tip = integer(q, c.tip);
        r.tipDescr = q.value(c.tipDescr).toString();
        r.situacao = integer(q, c.situacao);
        r.sitDescr = q.value(c.sitDescr).toString();
        r.balco = q.value(c.balco).toString();
        r.titco = q.value(c.titco).toString();
        // Totals add the four-decimal amounts, not the two-decimal values that post() sends.
        r.amount = compute(q.decimal(c.vato3), percentage);
        s.totals.before += r.amount.before;
        s.totals.revaluation += r.amount.revaluation;
        s.totals.after += r.amount.after;
        s.rows.append(std::move(r));
    }
    // No matching asset gives an empty list, which post() refuses.
    return s;
}

void requireSamePercentage(const Selection &selection, const QString &text, Sign sign)
{
    const std::optional<Decimal> now = Decimal::parse(text, Decimal::Convention::Program);
    // Text that no longer parses is refused in the same way as a changed value or sign.
    if (!now || *now != selection.percentage.value || sign != selection.percentage.sign)
        throw Refused(u"Percentual alterado após o processamento. Clique em Processar novamente."_s,
                      Refused::Box::Attention, u"edPercentual"_s);
}

QDate readDate(const QString &text)
{
    // A blank mask is checked first, so it gets the Attention box; a filled but impossible date
    // gets the Error box.
    if (blankDate(text))
        throw Refused(u"Informe da < Data > para os Lançamentos !"_s, Refused::Box::Attention, u"edData"_s);
    bool ok = false;
    const std::optional<QDate> date = formats::parseDate(text, &ok);
    if (!ok || !date)
        throw Refused(u"'%1' não é uma data válida"_s.arg(text.trimmed()), Refused::Box::Error, u"edData"_s);
    return *date;
}

QString auditText(const Row &row, const QDate &date, const QString &document)
{
    using namespace db;
    // Writes each value as an SQL literal. The amount uses the same posted() value that post()
    // binds, at two decimals, and a null document becomes ''.
    return u"INSERT INTO MOVBEM (DATA,TIPO,NATUR,BEM,VALOR,DOCUMENTO) VALUES ("_s + SqlText::dateMonthFirst(date)
        + u",'R',"_s + SqlText::quote(row.natur) + u',' + SqlText::quote(row.chapa) + u','
        + SqlText::number(row.amount.posted(), 2) + u',' + SqlText::quote(document.isNull() ? u""_s : document) + u')';
}

PostResult post(db::Connection &main, TdmLog &log, const Selection &selection, const QDate &date,
                const QString &document, const QString &user, BulkProgress *progress)
{
    // These refusals come before begin(), so no wait window appears, and they reach the caller as
    // Refused instead of a PostResult.
    if (selection.rows.isEmpty())
        throw Refused(u"Nenhum bem relacionado para os lançamentos !"_s, Refused::Box::Attention);
    // The length counts UTF-16 units of the QString.
    if (document.size() > kDocumentLength)
        throw Refused(u"O < Documento > aceita no máximo %1 caracteres."_s.arg(kDocumentLength),
                      Refused::Box::Attention, u"edDocumento"_s);
    // an empty document is stored as an empty text, never as a null
    const QString storedDocument = document.isNull() ? u""_s : document;

    PostResult result;
    if (progress)
        progress->begin(u"Lançando Reavaliação..."_s, int(selection.rows.size()));
    // current points at the row being inserted, so a failure can name its asset. It is cleared
    // after the loop, so a failed commit or a cancel names none.
    const Row *current = nullptr;
    try {
        // Thrown inside the try, so it is caught below and reported as a Failed result.
        if (!log.isPrepared())
            throw AppError(u"O banco de dados de LOG não está disponível."_s);
        db::MultiTransaction transaction({&main, &log.BDLog});
        db::Query insert(main, kInsert);
        const QDateTime when(date, QTime(0, 0));
        bool stop = false;
        for (const Row &row : selection.rows) {
            // Cancelling is checked before each row; stop remembers that the loop broke early.
            if ((stop = progress && progress->cancelRequested()))
                break;
            current = &row;
            insert.bind(u"DATA"_s, when);
            insert.bind(u"NATUR"_s, row.natur);
            insert.bind(u"BEM"_s, row.chapa);
            // The column receives a double made from the two-decimal posted value.
            insert.bind(u"VALOR"_s, row.amount.posted().toDouble());
            insert.bind(u"DOCUMENTO"_s, storedDocument);
            insert.execute();
            // The audit entry goes through the log connection, which belongs to the same
            // transaction as the insert.
            log.message(user, auditText(row, date, storedDocument), acSql);
            ++result.posted;
            if (progress)
                progress->advance(result.posted);
        }
        current = nullptr;
        // a stop asked for during the last row still comes before the commit
        if (stop || (progress && progress->cancelRequested())) {
            transaction.rollback();
            result.outcome = PostResult::Outcome::Cancelled;
        } else {
            transaction.commit();
            result.outcome = PostResult::Outcome::Posted;
        }
    } catch (const db::DbError &e) {
        result.outcome = PostResult::Outcome::Failed;
        result.error = e.text();
    } catch (const AppError &e) {
        result.outcome = PostResult::Outcome::Failed;
        result.error = e.text();
    }
    // On a cancel or a failure, posted drops back to 0, because the transaction's work is not
    // committed.
    if (result.outcome != PostResult::Outcome::Posted) {
        result.posted = 0;
        if (current)
            result.asset = current->natur + u'/' + current->chapa;
    }
    return result;
}

QString totalText(const Decimal &value)
{
    // Rounds to three decimals, half away from zero, and shows the third decimal only when it is
    // not zero. For example 12.3404 becomes 12.340 and shows two decimals; 12.3456 becomes 12.346
    // and shows three.
    const Decimal r = value.rounded(3, Decimal::Rounding::HalfAwayFromZero);
    return r.toString(Decimal::Convention::Program, r.units() % 10 == 0 ? 2 : 3);
}

QString moneyText(const Decimal &value)
{
    // No rounding step of its own; toString is asked for exactly two decimals.
    return value.toString(Decimal::Convention::Program, 2);
}

} // namespace revaluation

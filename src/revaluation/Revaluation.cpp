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

namespace revaluation {

namespace {

const QString kInvalidPercentage = QStringLiteral("Percentual Inválido !!!");

const QString kSelect = QStringLiteral(
    "SELECT P.NATUR, P.CHAPA, P.DISCR, P.VATO3, P.TIP, P.SITUACAO, P.DATAE, P.BALCO, T.DESCRICAO AS TIP_DESCR, "
    "S.DESCRICAO AS SIT_DESCR, C.TITCO FROM CADPAT P LEFT JOIN CADTIP T ON T.CODIGO=P.TIP LEFT JOIN CADSIT S ON "
    "S.CODIGO=P.SITUACAO LEFT JOIN CONPLA C ON C.BALCO=P.BALCO WHERE P.BAIXA IS NULL");

const QString kInsert =
    QStringLiteral("INSERT INTO MOVBEM (DATA,TIPO,NATUR,BEM,VALOR,DOCUMENTO) VALUES (:DATA,'R',:NATUR,:BEM,:VALOR,:DOCUMENTO)");

/// Longer typed text than this matches no column of the register.
constexpr int kTypedLength = 1000;

/// A typed value as the columns' character set compares it: of any length up
/// to kTypedLength (a parameter would otherwise take the column's size).
QString typedText(const QString &param)
{
    return QStringLiteral("CAST(:%1 AS VARCHAR(%2))").arg(param).arg(kTypedLength);
}

/// Whether typed text can match a stored one at all: the register keeps
/// Windows-1252, and a character outside it could only fail the conversion.
bool storable(const QString &text)
{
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
    rest.remove(u'/').remove(u'_');
    return rest.trimmed().isEmpty();
}

int integerFilter(const QString &text, const QString &focus)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw Refused(QStringLiteral("'%1' não é um valor inteiro válido").arg(text.trimmed()), Refused::Box::Error, focus);
    return value;
}

std::optional<QDate> acquisitionDate(const QString &text)
{
    if (blankDate(text))
        return std::nullopt;
    bool ok = false;
    const std::optional<QDate> date = formats::parseDate(text, &ok);
    if (!ok || !date)
        throw Refused(QStringLiteral("Período das Datas de Aquisição Inválidas !"), Refused::Box::Error,
                      QStringLiteral("edDataDe"));
    return date;
}

/// The list's columns, looked up once per run rather than once per row.
struct Columns
{
    int natur, chapa, discr, datae, tip, tipDescr, situacao, sitDescr, balco, titco, vato3;
    explicit Columns(const db::Query &q)
        : natur(q.columnIndex(QStringLiteral("NATUR")))
        , chapa(q.columnIndex(QStringLiteral("CHAPA")))
        , discr(q.columnIndex(QStringLiteral("DISCR")))
        , datae(q.columnIndex(QStringLiteral("DATAE")))
        , tip(q.columnIndex(QStringLiteral("TIP")))
        , tipDescr(q.columnIndex(QStringLiteral("TIP_DESCR")))
        , situacao(q.columnIndex(QStringLiteral("SITUACAO")))
        , sitDescr(q.columnIndex(QStringLiteral("SIT_DESCR")))
        , balco(q.columnIndex(QStringLiteral("BALCO")))
        , titco(q.columnIndex(QStringLiteral("TITCO")))
        , vato3(q.columnIndex(QStringLiteral("VATO3")))
    {
    }
};

std::optional<int> integer(const db::Query &q, int column)
{
    const QVariant v = q.value(column);
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toInt();
}

} // namespace

Percentage readPercentage(const QString &text, Sign sign)
{
    const std::optional<Decimal> value = Decimal::parse(text, Decimal::Convention::Program);
    if (!value || value->sign() <= 0)
        throw Refused(kInvalidPercentage, Refused::Box::Error, QStringLiteral("edPercentual"));
    if (sign == Sign::Minus && *value > Decimal::fromInt(100))
        throw Refused(kInvalidPercentage, Refused::Box::Error, QStringLiteral("edPercentual"));
    return {*value, sign};
}

Amount compute(const std::optional<Decimal> &vato3, const Percentage &percentage)
{
    Amount a;
    a.before = vato3.value_or(Decimal()).rounded(4, Decimal::Rounding::HalfEven);
    a.revaluation = (a.before * percentage.value * Decimal::fromUnits(1, 2)).rounded(4, Decimal::Rounding::HalfEven);
    a.after = percentage.sign == Sign::Minus ? a.before - a.revaluation : a.before + a.revaluation;
    return a;
}

Selection select(db::Connection &main, const Percentage &percentage, const Filters &filters)
{
    // every filter is checked before anything is read
    std::optional<int> type, situation;
    if (!blank(filters.type))
        type = integerFilter(filters.type, QStringLiteral("edTipo"));
    if (!blank(filters.situation))
        situation = integerFilter(filters.situation, QStringLiteral("edSituacao"));
    const std::optional<QDate> from = acquisitionDate(filters.acquiredFrom);
    const std::optional<QDate> to = acquisitionDate(filters.acquiredTo);

    Selection s;
    s.percentage = percentage;
    for (const QString *typed : {&filters.group, &filters.account, &filters.description})
        if (!blank(*typed) && !storable(*typed))
            return s; // no asset can match it

    QString sql = kSelect;
    db::Params params;
    if (!blank(filters.group)) {
        sql += QStringLiteral(" AND P.NATUR = ") + typedText(QStringLiteral("NATUR"));
        params.append({QStringLiteral("NATUR"), filters.group});
    }
    if (!blank(filters.account)) {
        sql += QStringLiteral(" AND P.BALCO STARTING WITH ") + typedText(QStringLiteral("BALCO"));
        params.append({QStringLiteral("BALCO"), filters.account});
    }
    if (type) {
        sql += QStringLiteral(" AND P.TIP = :TIP");
        params.append({QStringLiteral("TIP"), *type});
    }
    if (situation) {
        sql += QStringLiteral(" AND P.SITUACAO = :SITUACAO");
        params.append({QStringLiteral("SITUACAO"), *situation});
    }
    if (from) {
        sql += QStringLiteral(" AND P.DATAE >= :DE");
        params.append({QStringLiteral("DE"), QDateTime(*from, QTime(0, 0))});
    }
    if (to) {
        // the whole last day: an asset acquired that afternoon is in
        sql += QStringLiteral(" AND P.DATAE < :ATE");
        params.append({QStringLiteral("ATE"), QDateTime(to->addDays(1), QTime(0, 0))});
    }
    if (!blank(filters.description)) {
        // a substring as it is, with its case: no character of it is a wildcard
        sql += QStringLiteral(" AND POSITION(") + typedText(QStringLiteral("DISCR")) + QStringLiteral(" IN P.DISCR) > 0");
        params.append({QStringLiteral("DISCR"), filters.description});
    }
    sql += QStringLiteral(" ORDER BY P.NATUR, P.CHAPA");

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
        r.amount = compute(q.decimal(c.vato3), percentage);
        s.totals.before += r.amount.before;
        s.totals.revaluation += r.amount.revaluation;
        s.totals.after += r.amount.after;
        s.rows.append(std::move(r));
    }
    return s;
}

void requireSamePercentage(const Selection &selection, const QString &text, Sign sign)
{
    const std::optional<Decimal> now = Decimal::parse(text, Decimal::Convention::Program);
    if (!now || *now != selection.percentage.value || sign != selection.percentage.sign)
        throw Refused(QStringLiteral("Percentual alterado após o processamento. Clique em Processar novamente."),
                      Refused::Box::Attention, QStringLiteral("edPercentual"));
}

QDate readDate(const QString &text)
{
    if (blankDate(text))
        throw Refused(QStringLiteral("Informe da < Data > para os Lançamentos !"), Refused::Box::Attention,
                      QStringLiteral("edData"));
    bool ok = false;
    const std::optional<QDate> date = formats::parseDate(text, &ok);
    if (!ok || !date)
        throw Refused(QStringLiteral("'%1' não é uma data válida").arg(text.trimmed()), Refused::Box::Error,
                      QStringLiteral("edData"));
    return *date;
}

QString auditText(const Row &row, const QDate &date, const QString &document)
{
    using namespace db;
    return QStringLiteral("INSERT INTO MOVBEM (DATA,TIPO,NATUR,BEM,VALOR,DOCUMENTO) VALUES (") +
           SqlText::dateMonthFirst(date) + QStringLiteral(",'R',") + SqlText::quote(row.natur) + u',' +
           SqlText::quote(row.chapa) + u',' + SqlText::number(row.amount.posted(), 2) + u',' +
           SqlText::quote(document.isNull() ? QStringLiteral("") : document) + u')';
}

PostResult post(db::Connection &main, TdmLog &log, const Selection &selection, const QDate &date,
                const QString &document, const QString &user, BulkProgress *progress)
{
    if (selection.rows.isEmpty())
        throw Refused(QStringLiteral("Nenhum bem relacionado para os lançamentos !"), Refused::Box::Attention);
    if (document.size() > kDocumentLength)
        throw Refused(QStringLiteral("O < Documento > aceita no máximo %1 caracteres.").arg(kDocumentLength),
                      Refused::Box::Attention, QStringLiteral("edDocumento"));
    // an empty document is stored as an empty text, never as a null
    const QString storedDocument = document.isNull() ? QStringLiteral("") : document;

    PostResult result;
    if (progress)
        progress->begin(QStringLiteral("Lançando Reavaliação..."), int(selection.rows.size()));
    const Row *current = nullptr;
    try {
        if (!log.isPrepared())
            throw AppError(QStringLiteral("O banco de dados de LOG não está disponível."));
        db::MultiTransaction transaction({&main, &log.BDLog});
        db::Query insert(main, kInsert);
        const QDateTime when(date, QTime(0, 0));
        bool stop = false;
        for (const Row &row : selection.rows) {
            if ((stop = progress && progress->cancelRequested()))
                break;
            current = &row;
            insert.bind(QStringLiteral("DATA"), when);
            insert.bind(QStringLiteral("NATUR"), row.natur);
            insert.bind(QStringLiteral("BEM"), row.chapa);
            insert.bind(QStringLiteral("VALOR"), row.amount.posted().toDouble());
            insert.bind(QStringLiteral("DOCUMENTO"), storedDocument);
            insert.execute();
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
    if (result.outcome != PostResult::Outcome::Posted) {
        result.posted = 0;
        if (current)
            result.asset = current->natur + u'/' + current->chapa;
    }
    return result;
}

QString totalText(const Decimal &value)
{
    const Decimal r = value.rounded(3, Decimal::Rounding::HalfAwayFromZero);
    return r.toString(Decimal::Convention::Program, r.units() % 10 == 0 ? 2 : 3);
}

QString moneyText(const Decimal &value)
{
    return value.toString(Decimal::Convention::Program, 2);
}

} // namespace revaluation

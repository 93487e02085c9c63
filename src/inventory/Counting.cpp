// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Counting.h"

#include "BulkProgress.h"
#include "Dados_Log.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/MultiTransaction.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "funcoes.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <numeric>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;
using db::SqlText::quote;

namespace inventory {

namespace {

/// What a scan's verdict is read from: the asset, where the campaign expects
/// it and its count in the campaign, if any.
const QString kCheckColumns =
    u"SELECT P.NATUR, P.CHAPA, P.DISCR, P.BAIXA, P.CODLO_ATUAL, P.DESDO_ATUAL, E.NATUR AS E_NATUR, "
    "E.CODLO AS E_CODLO, E.DESDO AS E_DESDO, C.CODLO AS C_CODLO, C.DESDO AS C_DESDO, C.LIDO_EM, C.USUARIO "_s;
const QString kCheckJoins =
    u"LEFT JOIN PATR_INV_ESPERADO E ON E.INVENTARIO = :I AND E.NATUR = P.NATUR AND E.CHAPA = P.CHAPA "
    "LEFT JOIN PATR_INV_CONTAGEM C ON C.INVENTARIO = :I AND C.NATUR = P.NATUR AND C.CHAPA = P.CHAPA "_s;

// A key absent from CADPAT yields no row, which verdictOf turns into Unknown.
const QString kCheck = kCheckColumns + u"FROM CADPAT P "_s + kCheckJoins + u"WHERE P.NATUR = :N AND P.CHAPA = :C"_s;

/// A collector file's keys are checked this many at a time, in one statement.
constexpr int kCheckBlock = 32;

/// The check of kCheckBlock keys (:N0, :C0, :N1, ...), joined to the register
/// from a table of them.
QString blockCheck()
{
    // Builds a derived table of kCheckBlock one-row selects, joined with UNION ALL, each casting
    // its two parameters to the key's column types. The inner join with CADPAT drops keys that are
    // not in the register, so the result holds only registered assets, in no particular order.
    QStringList keys;
    for (int k = 0; k < kCheckBlock; ++k)
        keys << u"SELECT CAST(:N%1 AS VARCHAR(3)) AS NATUR, CAST(:C%1 AS VARCHAR(6)) AS CHAPA FROM RDB$DATABASE"_s.arg(
            k);
    return kCheckColumns + u"FROM ("_s + keys.join(u" UNION ALL "_s)
        + u") K JOIN CADPAT P ON P.NATUR = K.NATUR AND P.CHAPA = K.CHAPA "_s + kCheckJoins;
}

// RETURNING ID gives the new count's identifier, which insert reads back to return it.
const QString kInsert =
    u"INSERT INTO PATR_INV_CONTAGEM (INVENTARIO, CODLO, DESDO, NATUR, CHAPA, VEREDITO, ESP_CODLO, ESP_DESDO, "
    "DESCRICAO, OBS, FOTO, ORIGEM, LIDO_EM, USUARIO) VALUES (:I, :CODLO, :DESDO, :N, :C, :V, :EC, :ED, :DESCR, :OBS, "
    ":FOTO, :ORIGEM, :LIDO, :U) "
    "RETURNING ID"_s;

/// An import writes its counts this many at a time, in one statement.
constexpr int kInsertBlock = 32;

/// The insert of @p rows collector counts (no description, remark nor
/// photo): the campaign, place and user once (:I, :CODLO, :DESDO, :U), then
/// each row's :N0, :C0, :V0, :EC0, :ED0, :T0, :N1, ...
QString blockInsert(int rows)
{
    // Each of the rows selects its own key, verdict, expected place and moment. The campaign,
    // place, origin 'C' and user are given once for all rows. Casts fix the derived table's column
    // types, so parameter values are not left untyped.
    QStringList values;
    for (int k = 0; k < rows; ++k)
        values << u"SELECT CAST(:N%1 AS VARCHAR(3)) AS NATUR, CAST(:C%1 AS VARCHAR(6)) AS CHAPA, "
                  "CAST(:V%1 AS CHAR(1)) AS VEREDITO, CAST(:EC%1 AS VARCHAR(6)) AS ESP_CODLO, "
                  "CAST(:ED%1 AS VARCHAR(3)) AS ESP_DESDO, CAST(:T%1 AS TIMESTAMP) AS LIDO_EM FROM RDB$DATABASE"_s.arg(
                      k);
    return u"INSERT INTO PATR_INV_CONTAGEM (INVENTARIO, CODLO, DESDO, NATUR, CHAPA, VEREDITO, ESP_CODLO, ESP_DESDO, "
           "ORIGEM, LIDO_EM, USUARIO) SELECT CAST(:I AS INTEGER), CAST(:CODLO AS VARCHAR(6)), "
           "CAST(:DESDO AS VARCHAR(3)), K.NATUR, K.CHAPA, K.VEREDITO, K.ESP_CODLO, K.ESP_DESDO, 'C', K.LIDO_EM, "
           "CAST(:U AS VARCHAR(20)) FROM ("_s
        + values.join(u" UNION ALL "_s) + u") K"_s;
}

/// The indexes of the parameters of each row of a statement of many rows:
/// for row k, those named @p names with k appended, in that order.
std::vector<std::vector<int>> rowParameters(const db::Query &q, const QStringList &names, int rows)
{
    // Looks up, for example with names {N, C} and rows 2, the positions of N0, C0, N1 and C1,
    // giving [[N0, C0], [N1, C1]]. A missing name yields -1 from indexOf. Binding by these
    // positions saves a name search on every bind.
    std::vector<std::vector<int>> indexes;
    indexes.resize(size_t(rows));
    for (int k = 0; k < rows; ++k)
        for (const QString &name : names)
            indexes[size_t(k)].push_back(int(q.parameterNames().indexOf(name + QString::number(k))));
    return indexes;
}

/// The longest audit entry an import writes (characters): its counts go in
/// entries of whole statements up to this size, which any reader of the log
/// gets whole even as the engine's longest VARCHAR.
constexpr int kAuditEntryLimit = 30000;

// The limit that checkLength applies to a description or a remark.
constexpr int kTextLength = 255;

QChar verdictCode(Verdict v)
{
    switch (v) {
    case Verdict::InPlace:
        return u'L';
    case Verdict::Elsewhere:
        return u'O';
    case Verdict::WrittenOff:
        return u'B';
    default:
        // Every verdict that is not one of the three above, Unlabelled among them, is stored as
        // 'S'.
        return u'S';
    }
}

/// The verdict a count row's VEREDITO code stands for (the reverse of verdictCode).
Verdict verdictOfCode(const QString &code)
{
    // Any other code, 'S' included, and also an empty or unexpected one, reads back as Unlabelled.
    for (Verdict v : {Verdict::InPlace, Verdict::Elsewhere, Verdict::WrittenOff})
        if (code == verdictCode(v))
            return v;
    return Verdict::Unlabelled;
}

QString text(const QVariant &v)
{
    return v.toString().trimmed();
}

QDateTime toSeconds(const QDateTime &t)
{
    // An invalid moment means now. Milliseconds are dropped, so for example 10:15:30.750 becomes
    // 10:15:30, matching the second-precision texts of the audit entries.
    const QDateTime at = t.isValid() ? t : QDateTime::currentDateTime();
    return QDateTime(at.date(), QTime(at.time().hour(), at.time().minute(), at.time().second()));
}

/// The fixed-width forms a collector writes, read without the general
/// parser (which is slow); empty when @p s is not one of them, or not a
/// valid moment, and the general parser decides.
std::optional<QDateTime> parseFixedWhen(const QString &s)
{
    // Only 16 characters (no seconds) or 19 characters are candidates. The day-first form has '/'
    // at 2 and 5 and a space at 10; the year-first form has '-' at 4 and 7 and a space or 'T' at
    // 10. Both need ':' at 13, and the 19-character form also at 16.
    if (s.size() != 16 && s.size() != 19)
        return std::nullopt;
    const bool dayFirst = s[2] == u'/' && s[5] == u'/' && s[10] == u' ';
    const bool yearFirst = s[4] == u'-' && s[7] == u'-' && (s[10] == u' ' || s[10] == u'T');
    if ((!dayFirst && !yearFirst) || s[13] != u':' || (s.size() == 19 && s[16] != u':'))
        return std::nullopt;
    // Reads digits at fixed positions; any non-digit returns -1, which the check below turns into
    // nullopt.
    const auto number = [&s](int at, int digits) {
        int n = 0;
        for (int i = at; i < at + digits; ++i) {
            if (s[i] < u'0' || s[i] > u'9')
                return -1;
            n = n * 10 + (s[i].unicode() - u'0');
        }
        return n;
    };
    const int year = dayFirst ? number(6, 4) : number(0, 4);
    const int month = dayFirst ? number(3, 2) : number(5, 2);
    const int day = dayFirst ? number(0, 2) : number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = s.size() == 19 ? number(17, 2) : 0;
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    // QDate and QTime reject out-of-range fields such as month 13 or minute 60, so those texts
    // fall through to parseWhen's formats.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime t(date, time);
    return t.isValid() ? std::optional<QDateTime>(t) : std::nullopt;
}

std::optional<QDateTime> parseWhen(const QString &s)
{
    // The fixed-width reader is tried first; the format list is then tried in order, and the first
    // valid result wins.
    if (const auto fixed = parseFixedWhen(s))
        return fixed;
    static const QStringList formats{u"dd/MM/yyyy HH:mm:ss"_s, u"dd/MM/yyyy HH:mm"_s,    u"yyyy-MM-dd HH:mm:ss"_s,
                                     u"yyyy-MM-dd HH:mm"_s,    u"yyyy-MM-ddTHH:mm:ss"_s, u"yyyy-MM-ddTHH:mm"_s};
    for (const QString &f : formats) {
        const QDateTime t = QDateTime::fromString(s, f);
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

void checkLength(const QString &value, const QString &what, const QString &focus)
{
    if (value.size() > kTextLength)
        throw Refused(u"%1 aceita no máximo %2 caracteres."_s.arg(what).arg(kTextLength), focus);
}

} // namespace

bool counts(Verdict v)
{
    // Only these four verdicts are written as counts; AlreadyCounted, Unknown, OutOfScope and
    // Malformed are reported without a write.
    return v == Verdict::InPlace || v == Verdict::Elsewhere || v == Verdict::WrittenOff || v == Verdict::Unlabelled;
}

std::optional<Key> parseKey(const QString &typed)
{
    static const QRegularExpression nine(u"^\\d{9}$"_s);
    static const QRegularExpression split(u"^(\\d{1,3})/(\\d{1,6})$"_s);
    const QString t = typed.trimmed();
    // Nine digits split 3 + 6, so "001000345" gives natur "001" and chapa "000345". The slash form
    // pads each side with zeros, so "12/345" gives "012" and "000345".
    if (nine.match(t).hasMatch())
        return Key{t.left(3), t.mid(3)};
    const auto m = split.match(t);
    if (m.hasMatch())
        return Key{m.captured(1).rightJustified(3, u'0'), m.captured(2).rightJustified(6, u'0')};
    return std::nullopt;
}

QString verdictText(const ScanResult &r)
{
    switch (r.verdict) {
    case Verdict::InPlace:
        return u"Localizado no local"_s;
    case Verdict::Elsewhere:
        return u"Localizado em outro local (esperado em %1)"_s.arg(r.expected.text());
    case Verdict::WrittenOff:
        return u"Bem baixado localizado"_s;
    case Verdict::Unlabelled:
        return u"Bem sem plaqueta"_s;
    case Verdict::AlreadyCounted:
        return u"Já contado neste inventário em %1, %2"_s.arg(r.countedAt.text(),
                                                              r.countedWhen.toString(u"dd/MM/yyyy HH:mm:ss"_s));
    case Verdict::Unknown:
        return u"Chapa não cadastrada"_s;
    case Verdict::OutOfScope:
        return u"Bem fora do escopo deste inventário (em %1)"_s.arg(r.expected.text());
    case Verdict::Malformed:
        return u"Código inválido"_s;
    }
    return {};
}

// The campaign is loaded in the initializer list, so an unknown number is refused before the log
// check.
Counter::Counter(db::Connection &main, TdmLog &log, int campaign, const Place &place, QString user)
    : m_main(main)
    , m_log(log)
    , m_campaign(load(main, campaign))
    , m_user(std::move(user))
{
    requireLog(log);
    if (!m_campaign.open)
        throw Refused(u"O inventário nº %1 está encerrado: não aceita contagens."_s.arg(campaign));
    try {
        // The counting place must be a full unit and sub-unit. A zeroPad failure on either refuses
        // with focus on the unit field.
        m_place = {zeroPad(place.codlo.trimmed(), 6), zeroPad(place.desdo.trimmed(), 3)};
    } catch (const AppError &) {
        throw Refused(u"Informe a Unidade e o Setor contados !"_s, u"EditUnidade"_s);
    }
    if (!main.scalar(u"SELECT 1 FROM CADPATS WHERE CODLO = :C AND DESDO = :D"_s,
                     {{u"C"_s, m_place.codlo}, {u"D"_s, m_place.desdo}})
             .isValid())
        throw Refused(u"Setor/SubUnidade não Cadastrada !!!"_s, u"EditUnidade"_s);
    // Scope is checked after existence, so an unregistered sub-unit gets its own message first.
    if (!inScope(m_campaign, m_place))
        throw Refused(u"O local %1 não faz parte do escopo do inventário nº %2."_s.arg(m_place.text()).arg(campaign),
                      u"EditUnidade"_s);
    // Both statements are prepared once per counter and re-bound for each scan.
    m_check = std::make_unique<db::Query>(main, kCheck);
    m_insert = std::make_unique<db::Query>(main, kInsert);
}

Counter::~Counter() = default;

namespace {

/// Where the columns of kCheckColumns are in a query's rows.
struct CheckColumns
{
    // Column positions are looked up once per query, so rows can then be read by index in
    // verdictFrom.
    explicit CheckColumns(const db::Query &q)
        : natur(q.columnIndex(u"NATUR"_s))
        , chapa(q.columnIndex(u"CHAPA"_s))
        , discr(q.columnIndex(u"DISCR"_s))
        , baixa(q.columnIndex(u"BAIXA"_s))
        , codloAtual(q.columnIndex(u"CODLO_ATUAL"_s))
        , desdoAtual(q.columnIndex(u"DESDO_ATUAL"_s))
        , eNatur(q.columnIndex(u"E_NATUR"_s))
        , eCodlo(q.columnIndex(u"E_CODLO"_s))
        , eDesdo(q.columnIndex(u"E_DESDO"_s))
        , cCodlo(q.columnIndex(u"C_CODLO"_s))
        , cDesdo(q.columnIndex(u"C_DESDO"_s))
        , lidoEm(q.columnIndex(u"LIDO_EM"_s))
        , usuario(q.columnIndex(u"USUARIO"_s))
    { }
    int natur, chapa, discr, baixa, codloAtual, desdoAtual, eNatur, eCodlo, eDesdo, cCodlo, cDesdo, lidoEm, usuario;
};

/// The verdict of @p key in @p place from the row of kCheckColumns @p row.
ScanResult verdictFrom(const QVariantList &row, const CheckColumns &c, const Key &key, const Campaign &campaign,
                       const Place &place)
{
    ScanResult r;
    r.key = key;
    r.discr = row[c.discr].toString();
    if (!row[c.cCodlo].isNull()) {
        r.verdict = Verdict::AlreadyCounted;
        r.countedAt = {text(row[c.cCodlo]), text(row[c.cDesdo])};
        r.countedWhen = row[c.lidoEm].toDateTime();
        r.countedBy = text(row[c.usuario]);
    } else if (!row[c.baixa].isNull() && row[c.baixa].toInt() != 0) {
        r.verdict = Verdict::WrittenOff;
    } else {
        const bool listed = !row[c.eNatur].isNull();
        r.expected = listed ? Place{text(row[c.eCodlo]), text(row[c.eDesdo])}
                            : Place{text(row[c.codloAtual]), text(row[c.desdoAtual])};
        if (!listed && !inScope(campaign, r.expected))
            r.verdict = Verdict::OutOfScope;
        else
            r.verdict = r.expected == place ? Verdict::InPlace : Verdict::Elsewhere;
    }
    return r;
}

/// A key as a collector writes it, nine digits, read without the general
/// parser; anything else goes to parseKey().
std::optional<Key> readKey(QStringView field)
{
    const QStringView t = field.trimmed();
    // The nine-digit form a collector writes is split directly; any other text goes through
    // parseKey's regular expressions.
    if (t.size() == 9 && std::all_of(t.begin(), t.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; }))
        return Key{t.left(3).toString(), t.mid(3).toString()};
    return parseKey(field.toString());
}

} // namespace

ScanResult Counter::verdictOf(const Key &key)
{
    // Binding :I, :N and :C re-runs the prepared check. With no row, the key is not in the
    // register.
    m_check->bindAll({{u"I"_s, m_campaign.numero}, {u"N"_s, key.natur}, {u"C"_s, key.chapa}});
    m_check->execute();
    if (!m_check->next()) {
        ScanResult r;
        r.key = key;
        r.verdict = Verdict::Unknown;
        return r;
    }
    // The single row is read before the query is closed for its next use.
    ScanResult r = verdictFrom(m_check->row(), CheckColumns(*m_check), key, m_campaign, m_place);
    m_check->close();
    return r;
}

ScanResult Counter::check(const QString &typed)
{
    const std::optional<Key> key = parseKey(typed);
    // An unparsable text leaves the default ScanResult, which the rest of the code treats as
    // Malformed. The trimmed text is kept for display in every case.
    ScanResult r = key ? verdictOf(*key) : ScanResult{};
    r.typed = typed.trimmed();
    return r;
}

namespace {

/// How the audit log writes a count: this statement with its row of values.
const QString kAuditInsert =
    u"INSERT INTO PATR_INV_CONTAGEM (INVENTARIO, CODLO, DESDO, NATUR, CHAPA, VEREDITO, ESP_CODLO, "
    "ESP_DESDO, DESCRICAO, OBS, ORIGEM, LIDO_EM, USUARIO) VALUES "_s;

/// How the audit log writes the counts of an import, many to an entry: the
/// campaign, place, origin and user once, then a row of values per count.
QString importAuditHead(int campaign, const Place &place, const QString &user)
{
    // The import's log entry uses a VALUES derived table: campaign, place, origin 'C' and user are
    // written once, with the rows following after a CRLF.
    return u"INSERT INTO PATR_INV_CONTAGEM (INVENTARIO, CODLO, DESDO, ORIGEM, USUARIO, NATUR, CHAPA, VEREDITO, "
           "ESP_CODLO, ESP_DESDO, LIDO_EM)\r\nSELECT "_s
        + QString::number(campaign) + u", "_s + quote(place.codlo) + u", "_s + quote(place.desdo) + u", 'C', "_s
        + quote(user) + u", V.* FROM (VALUES\r\n"_s;
}

const QString kImportAuditTail = u"\r\n) AS V (NATUR, CHAPA, VEREDITO, ESP_CODLO, ESP_DESDO, LIDO_EM)"_s;

QString importAuditRow(const ImportPlan::Line &line)
{
    // An empty expected unit or sub-unit is logged as NULL, matching the nulls that importPlan
    // binds.
    const auto orNull = [](const QString &value) { return value.isEmpty() ? u"NULL"_s : quote(value); };
    return u'(' + quote(line.key.natur) + u", "_s + quote(line.key.chapa) + u", '"_s + verdictCode(line.verdict)
        + u"', "_s + orNull(line.expected.codlo) + u", "_s + orNull(line.expected.desdo) + u", "_s
        + db::SqlText::timestampMonthFirst(line.when) + u')';
}

} // namespace

QString Counter::auditText(const ScanResult &r, const QDateTime &when, char origin, const QString &remark) const
{
    // Values follow kAuditInsert's column order. An unlabelled count logs NULL key columns and its
    // description; a labelled one logs a NULL description. The moment is a month-first timestamp
    // literal.
    const bool labelled = r.verdict != Verdict::Unlabelled;
    QString text = kAuditInsert + u'(' + QString::number(m_campaign.numero);
    const auto add = [&text](bool null, const QString &value) { text += u", "_s + (null ? u"NULL"_s : quote(value)); };
    add(false, m_place.codlo);
    add(false, m_place.desdo);
    add(!labelled, r.key.natur);
    add(!labelled, r.key.chapa);
    add(false, QString(verdictCode(r.verdict)));
    add(r.expected.codlo.isEmpty(), r.expected.codlo);
    add(r.expected.desdo.isEmpty(), r.expected.desdo);
    add(labelled, r.discr);
    add(remark.isEmpty(), remark);
    add(false, QString(QChar::fromLatin1(origin)));
    text += u", "_s + db::SqlText::timestampMonthFirst(when);
    add(false, m_user);
    return text + u')';
}

qint64 Counter::insert(const ScanResult &r, const QDateTime &when, char origin, const QString &remark,
                       const QByteArray &photo)
{
    const bool labelled = r.verdict != Verdict::Unlabelled;
    // A null typed as string is bound for empty optional text, and a null typed as a byte array
    // for a missing photo, so each parameter keeps a type.
    const QVariant none(QMetaType(QMetaType::QString));
    m_insert->bindAll({{u"I"_s, m_campaign.numero},
                       {u"CODLO"_s, m_place.codlo},
                       {u"DESDO"_s, m_place.desdo},
                       {u"N"_s, labelled ? QVariant(r.key.natur) : none},
                       {u"C"_s, labelled ? QVariant(r.key.chapa) : none},
                       {u"V"_s, QString(verdictCode(r.verdict))},
                       {u"EC"_s, r.expected.codlo.isEmpty() ? none : QVariant(r.expected.codlo)},
                       {u"ED"_s, r.expected.desdo.isEmpty() ? none : QVariant(r.expected.desdo)},
                       {u"DESCR"_s, labelled ? none : QVariant(r.discr)},
                       {u"OBS"_s, remark.isEmpty() ? none : QVariant(remark)},
                       {u"FOTO"_s, photo.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(photo)},
                       {u"ORIGEM"_s, QString(QChar::fromLatin1(origin))},
                       {u"LIDO"_s, when},
                       {u"U"_s, m_user}});
    m_insert->execute();
    qint64 id = 0;
    // The id stays 0 if RETURNING yields no row.
    if (m_insert->next())
        id = m_insert->value(0).toLongLong();
    m_insert->close();
    QString audit = auditText(r, when, origin, remark);
    // The photo's bytes are not written to the log; the entry only notes them through binaryText
    // of their size.
    if (!photo.isEmpty())
        audit += u" -- FOTO "_s + binaryText(photo.size());
    m_log.message(m_user, audit, acSql);
    return id;
}

ScanResult Counter::scan(const QString &typed, const QDateTime &when, const QString &remark)
{
    checkLength(remark, u"A observação"_s, u"EditObs"_s);
    ScanResult r = check(typed);
    // Non-counting verdicts are returned to the caller without any write.
    if (!counts(r.verdict))
        return r;
    try {
        // The moment is cut to whole seconds before the write.
        writeOne(r, toSeconds(when), remark, {});
    } catch (const db::DbError &) {
        // counted by another workstation a moment ago
        ScanResult again = check(typed);
        if (again.verdict == Verdict::AlreadyCounted)
            return again;
        throw;
    }
    return r;
}

// Counts typed at the desk use origin 'D'. The count row and its log entry share one transaction
// over both databases. countedAt, countedWhen and countedBy are filled only after the commit
// succeeds.
void Counter::writeOne(ScanResult &r, const QDateTime &at, const QString &remark, const QByteArray &photo)
{
    try {
        db::MultiTransaction tx({&m_main, &m_log.BDLog});
        r.id = insert(r, at, 'D', remark, photo);
        tx.commit();
    } catch (const db::DbError &) {
        // A failed write reloads the campaign. If it was closed meanwhile, the failure becomes a
        // Refused that says so; otherwise the DbError passes on.
        if (!load(m_main, m_campaign.numero).open)
            throw Refused(u"O inventário nº %1 foi encerrado: a contagem não foi gravada."_s.arg(m_campaign.numero));
        throw;
    }
    r.countedAt = m_place;
    r.countedWhen = at;
    r.countedBy = m_user;
}

ScanResult Counter::unlabelled(const QString &description, const QString &remark, const QByteArray &photo)
{
    ScanResult r;
    r.verdict = Verdict::Unlabelled;
    r.discr = description.trimmed();
    // The description is required after trimming, and both texts are checked against kTextLength
    // before anything is written.
    if (r.discr.isEmpty())
        throw Refused(u"Descreva o bem encontrado sem plaqueta !"_s, u"EditDescricao"_s);
    checkLength(r.discr, u"A descrição"_s, u"EditDescricao"_s);
    checkLength(remark, u"A observação"_s, u"EditObs"_s);
    writeOne(r, toSeconds({}), remark, photo);
    return r;
}

void Counter::setRemark(qint64 id, const QString &remark)
{
    checkLength(remark, u"A observação"_s, u"EditObs"_s);
    db::MultiTransaction tx({&m_main, &m_log.BDLog});
    // The ID is matched within this counter's campaign, so an id from another campaign affects no
    // row and is refused.
    db::Query upd(m_main, u"UPDATE PATR_INV_CONTAGEM SET OBS = :OBS WHERE ID = :ID AND INVENTARIO = :I"_s);
    upd.bindAll({{u"OBS"_s, remark}, {u"ID"_s, id}, {u"I"_s, m_campaign.numero}});
    upd.execute();
    if (upd.rowsAffected() != 1)
        throw Refused(u"Contagem não encontrada neste inventário."_s);
    m_log.message(m_user,
                  u"UPDATE PATR_INV_CONTAGEM SET OBS = %1 WHERE ID = %2"_s.arg(quote(remark), QString::number(id)),
                  acSql);
    tx.commit();
}

// Nothing is written here: the plan only sorts lines into good and bad, and importPlan writes the
// good ones.
ImportPlan Counter::planImport(const QByteArray &content)
{
    // first the lines' form, then the keys of the well-formed ones checked in
    // blocks, then the verdicts in line order
    struct Read
    {
        int number = 0;
        QStringView line;
        QString reason; ///< the line's fault of form, if any
        int key = -1;   ///< in checked, when the line has a key
        QDateTime when;
    };
    struct Checked
    {
        Key key;
        ScanResult result; ///< Malformed until its row is read: no such asset
        int firstGood = 0; ///< the first line that counts it
    };
    std::vector<Read> read;
    std::vector<Checked> checked; // distinct keys, in order of first appearance
    QHash<QString, int> index;    // key typed -> checked
    const QString all = QString::fromUtf8(content);
    // The condition at <= size reads a last line that has no newline. After a final '\n', the
    // empty remainder is skipped as blank. The numbering counts blank lines too, so reported
    // numbers match the file.
    for (qsizetype at = 0, number = 1; at <= all.size(); ++number) {
        qsizetype end = all.indexOf(u'\n', at);
        if (end < 0)
            end = all.size();
        // The line is a view into all, which lives until the function returns, so read entries
        // stay valid through the final pass.
        Read r{int(number), QStringView(all).mid(at, end - at), {}, -1, {}};
        at = end + 1;
        if (r.line.endsWith(u'\r'))
            r.line.chop(1);
        if (r.line.trimmed().isEmpty())
            continue;
        const qsizetype semicolon = r.line.indexOf(u';');
        const QStringView field = semicolon < 0 ? QStringView() : r.line.mid(semicolon + 1).trimmed();
        std::optional<QDateTime> when;
        // A line needs exactly one ';'. A missing one, or a second one in the moment field, marks
        // the line as out of format.
        if (semicolon < 0 || field.contains(u';')) {
            r.reason = u"Linha fora do formato chave;data-hora"_s;
        } else if (when = parseWhen(field.toString()); !when) {
            r.reason = u"Data-hora inválida: "_s + field.toString();
        } else {
            // A moment with milliseconds is cut to whole seconds, so for example 10:00:00.500
            // becomes 10:00:00; a whole-second moment is kept as parsed.
            r.when = when->time().msec() == 0 ? *when : toSeconds(*when);
            // A key that cannot be read leaves r.key at -1; the final pass reports such a line as
            // Malformed.
            if (const std::optional<Key> key = readKey(r.line.left(semicolon))) {
                const QString typed = key->typed();
                const auto it = index.constFind(typed);
                // Keys are merged by key->typed(). Lines that parse to the same key share one
                // checked entry, so each distinct key is looked up once.
                r.key = it != index.constEnd() ? *it : int(checked.size());
                if (it == index.constEnd()) {
                    index.insert(typed, r.key);
                    checked.push_back({*key, {}, 0});
                }
            }
        }
        read.push_back(std::move(r));
    }

    if (!checked.empty()) {
        db::Query q(m_main, blockCheck());
        const CheckColumns columns(q);
        q.bind(u"I"_s, m_campaign.numero);
        // Positions are computed once for the full block size, because every block binds all
        // kCheckBlock slots.
        const auto parameters = rowParameters(q, {u"N"_s, u"C"_s}, kCheckBlock);
        // in key order: the register's pages are then read once each, not once per key
        std::vector<size_t> order(checked.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::sort(order.begin(), order.end(), [&checked](size_t a, size_t b) {
            return std::tie(checked[a].key.natur, checked[a].key.chapa)
                < std::tie(checked[b].key.natur, checked[b].key.chapa);
        });
        for (size_t from = 0; from < checked.size(); from += kCheckBlock) {
            for (size_t k = 0; k < size_t(kCheckBlock); ++k) {
                // the last block repeats its last key in its unused places
                const Key &key = checked[order[std::min(from + k, checked.size() - 1)]].key;
                q.bind(parameters[k][0], key.natur);
                q.bind(parameters[k][1], key.chapa);
            }
            q.execute();
            while (q.next()) {
                // Result rows come back in any order and are matched to their entry by the
                // register's trimmed key. Keys with no row keep their default, Malformed, result.
                const Key key{text(q.value(columns.natur)), text(q.value(columns.chapa))};
                const auto it = index.constFind(key.typed());
                if (it != index.constEnd())
                    checked[size_t(*it)].result = verdictFrom(q.row(), columns, key, m_campaign, m_place);
            }
        }
    }

    ImportPlan plan;
    for (const Read &r : read) {
        const auto bad = [&](const QString &reason) { plan.bad.append({r.number, r.line.toString(), reason}); };
        // This pass runs in file order, so the first counting line of a key is the one that is
        // kept.
        if (!r.reason.isEmpty()) {
            bad(r.reason);
            continue;
        }
        if (r.key < 0) {
            bad(verdictText(ScanResult{}));
            continue;
        }
        Checked &c = checked[size_t(r.key)];
        // A well-formed key that found no register row is an unknown asset, not a malformed code.
        if (c.result.verdict == Verdict::Malformed) { // no row: no such asset
            c.result.key = c.key;
            c.result.verdict = Verdict::Unknown;
        }
        if (!counts(c.result.verdict)) {
            bad(verdictText(c.result));
            continue;
        }
        // A key's later lines are refused and point to the line already counted. An earlier line
        // refused for its form does not claim the key.
        if (c.firstGood != 0) {
            bad(u"Chapa repetida no arquivo (linha %1)"_s.arg(c.firstGood));
            continue;
        }
        c.firstGood = r.number;
        plan.good.append({r.number, c.key, r.when, c.result.verdict, c.result.expected});
    }
    return plan;
}

int Counter::importPlan(const ImportPlan &plan, BulkProgress *progress)
{
    // The campaign's state is checked again, because it may have been closed since the plan was
    // made.
    if (plan.good.isEmpty())
        throw Refused(u"Nenhuma leitura válida para importar."_s);
    if (!load(m_main, m_campaign.numero).open)
        throw Refused(u"O inventário nº %1 está encerrado: não aceita contagens."_s.arg(m_campaign.numero));
    if (progress)
        progress->begin(u"Importando leituras do coletor..."_s, int(plan.good.size()));
    // written in key order: the count table's indexes then take them page by page
    std::vector<qsizetype> order(size_t(plan.good.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(), [&plan](qsizetype a, qsizetype b) {
        return std::tie(plan.good[a].key.natur, plan.good[a].key.chapa)
            < std::tie(plan.good[b].key.natur, plan.good[b].key.chapa);
    });
    // Declared outside the try so that the catch knows which block was being written when the
    // failure came.
    qsizetype block = 0; // the first line (in that order) of the block being written
    try {
        db::MultiTransaction tx({&m_main, &m_log.BDLog});
        std::unique_ptr<db::Query> insert;
        std::vector<std::vector<int>> parameters;
        const QVariant none(QMetaType(QMetaType::QString));
        // the audit trail: the counts as statements of many rows, one to an
        // entry of at most kAuditEntryLimit characters
        const QString head = importAuditHead(m_campaign.numero, m_place, m_user);
        QString audit;
        // Closes the pending statement with its tail and logs it as one entry; it does nothing
        // when no rows are pending.
        const auto flush = [&] {
            if (!audit.isEmpty())
                m_log.message(m_user, audit + kImportAuditTail, acSql);
            audit.clear();
        };
        for (block = 0; block < plan.good.size(); block += kInsertBlock) {
            // A cancel throws a Refused, which is not a DbError, so it leaves the try without
            // commit and bypasses the catch below.
            if (progress && progress->cancelRequested())
                throw Refused(u"Importação cancelada: nenhuma leitura foi gravada."_s);
            const int rows = int(std::min<qsizetype>(kInsertBlock, plan.good.size() - block));
            // The statement is rebuilt only when the row count changes. For example, 70 lines give
            // blocks of 32, 32 and 6, so it is prepared twice.
            if (!insert || int(parameters.size()) != rows) { // the first block, and a shorter last one
                insert = std::make_unique<db::Query>(m_main, blockInsert(rows));
                insert->bindAll({{u"I"_s, m_campaign.numero},
                                 {u"CODLO"_s, m_place.codlo},
                                 {u"DESDO"_s, m_place.desdo},
                                 {u"U"_s, m_user}});
                parameters = rowParameters(*insert, {u"N"_s, u"C"_s, u"V"_s, u"EC"_s, u"ED"_s, u"T"_s}, rows);
            }
            for (int k = 0; k < rows; ++k) {
                const ImportPlan::Line &line = plan.good[order[size_t(block + k)]];
                const std::vector<int> &p = parameters[size_t(k)];
                insert->bind(p[0], line.key.natur);
                insert->bind(p[1], line.key.chapa);
                insert->bind(p[2], QString(verdictCode(line.verdict)));
                insert->bind(p[3], line.expected.codlo.isEmpty() ? none : QVariant(line.expected.codlo));
                insert->bind(p[4], line.expected.desdo.isEmpty() ? none : QVariant(line.expected.desdo));
                insert->bind(p[5], line.when);
                const QString row = importAuditRow(line);
                // The 3 counts the ",\r\n" separator. The pending entry is flushed before this row
                // would push it past kAuditEntryLimit, and the first row of an entry is always
                // added.
                if (!audit.isEmpty() && audit.size() + 3 + row.size() + kImportAuditTail.size() > kAuditEntryLimit)
                    flush();
                audit += audit.isEmpty() ? head : u",\r\n"_s;
                audit += row;
            }
            insert->execute();
            // Progress is reported as the count of lines written so far, in blocks of up to
            // kInsertBlock.
            if (progress)
                progress->advance(int(block) + rows);
        }
        flush();
        // The summary message goes in the same transaction, after the last flush, so it is
        // committed only with the counts themselves.
        m_log.message(m_user,
                      u"Inventário nº %1: %2 leituras do coletor importadas em %3"_s.arg(m_campaign.numero)
                          .arg(plan.good.size())
                          .arg(m_place.text()),
                      acMsg);
        tx.commit();
    } catch (const db::DbError &) {
        // rolled back: name the first line of the refused block that another station counted meanwhile
        const ImportPlan::Line *line = block < plan.good.size() ? &plan.good[order[size_t(block)]] : nullptr;
        for (qsizetype i = block; i < std::min<qsizetype>(block + kInsertBlock, plan.good.size()); ++i) {
            try {
                // Each line of the failed block is checked again. The first one now AlreadyCounted
                // is named; a further DbError stops the search.
                if (verdictOf(plan.good[order[size_t(i)]].key).verdict == Verdict::AlreadyCounted) {
                    line = &plan.good[order[size_t(i)]];
                    break;
                }
            } catch (const db::DbError &) {
                break;
            }
        }
        if (!line)
            throw Refused(u"As leituras não puderam ser gravadas; nenhuma leitura foi gravada. "
                          "Importe o arquivo novamente."_s);
        throw Refused(u"A chapa %1 (linha %2) foi contada por outra estação ou o inventário foi encerrado enquanto "
                      "o arquivo era conferido; nenhuma leitura foi gravada. Importe o arquivo novamente."_s.arg(
                          line->key.text(), QString::number(line->line)));
    }
    return int(plan.good.size());
}

QList<ScanResult> Counter::countsHere()
{
    // COALESCE shows the register's description for a labelled count and the stored one for an
    // unlabelled count. Rows come in reading order, with ID breaking ties between equal moments.
    db::Query q(m_main,
                u"SELECT C.ID, C.NATUR, C.CHAPA, C.VEREDITO, COALESCE(P.DISCR, C.DESCRICAO) AS DISCR, C.ESP_CODLO, "
                "C.ESP_DESDO, C.LIDO_EM, C.USUARIO FROM PATR_INV_CONTAGEM C "
                "LEFT JOIN CADPAT P ON P.NATUR = C.NATUR AND P.CHAPA = C.CHAPA "
                "WHERE C.INVENTARIO = :I AND C.CODLO = :CODLO AND C.DESDO = :DESDO ORDER BY C.LIDO_EM, C.ID"_s);
    q.bindAll({{u"I"_s, m_campaign.numero}, {u"CODLO"_s, m_place.codlo}, {u"DESDO"_s, m_place.desdo}});
    q.execute();
    QList<ScanResult> counts;
    while (q.next()) {
        ScanResult r;
        r.verdict = verdictOfCode(text(q.value(u"VEREDITO"_s)));
        // Unlabelled counts have no key, so their key and typed text are left empty.
        if (r.verdict != Verdict::Unlabelled) {
            r.key = {text(q.value(u"NATUR"_s)), text(q.value(u"CHAPA"_s))};
            r.typed = r.key.typed();
        }
        r.discr = q.value(u"DISCR"_s).toString();
        // Null expected columns read as empty text through text(), which leaves the expected place
        // empty for counts made in place.
        r.expected = {text(q.value(u"ESP_CODLO"_s)), text(q.value(u"ESP_DESDO"_s))};
        r.countedAt = m_place;
        r.countedWhen = q.value(u"LIDO_EM"_s).toDateTime();
        r.countedBy = text(q.value(u"USUARIO"_s));
        r.id = q.value(u"ID"_s).toLongLong();
        counts.append(r);
    }
    return counts;
}

} // namespace inventory

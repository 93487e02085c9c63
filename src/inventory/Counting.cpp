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

using namespace Qt::StringLiterals;
using db::SqlText::quote;

namespace inventory {

namespace {

const QString kCheck =
    u"SELECT P.DISCR, P.BAIXA, P.CODLO_ATUAL, P.DESDO_ATUAL, E.NATUR AS E_NATUR, E.CODLO AS E_CODLO, "
    "E.DESDO AS E_DESDO, C.CODLO AS C_CODLO, C.DESDO AS C_DESDO, C.LIDO_EM, C.USUARIO "
    "FROM CADPAT P "
    "LEFT JOIN PATR_INV_ESPERADO E ON E.INVENTARIO = :I AND E.NATUR = P.NATUR AND E.CHAPA = P.CHAPA "
    "LEFT JOIN PATR_INV_CONTAGEM C ON C.INVENTARIO = :I AND C.NATUR = P.NATUR AND C.CHAPA = P.CHAPA "
    "WHERE P.NATUR = :N AND P.CHAPA = :C"_s;

const QString kInsert =
    u"INSERT INTO PATR_INV_CONTAGEM (INVENTARIO, CODLO, DESDO, NATUR, CHAPA, VEREDITO, ESP_CODLO, ESP_DESDO, "
    "DESCRICAO, OBS, FOTO, ORIGEM, LIDO_EM, USUARIO) VALUES (:I, :CODLO, :DESDO, :N, :C, :V, :EC, :ED, :DESCR, :OBS, "
    ":FOTO, :ORIGEM, :LIDO, :U) "
    "RETURNING ID"_s;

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
        return u'S';
    }
}

QString text(const QVariant &v)
{
    return v.toString().trimmed();
}

QDateTime toSeconds(const QDateTime &t)
{
    const QDateTime at = t.isValid() ? t : QDateTime::currentDateTime();
    return QDateTime(at.date(), QTime(at.time().hour(), at.time().minute(), at.time().second()));
}

std::optional<QDateTime> parseWhen(const QString &s)
{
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
    return v == Verdict::InPlace || v == Verdict::Elsewhere || v == Verdict::WrittenOff || v == Verdict::Unlabelled;
}

std::optional<Key> parseKey(const QString &typed)
{
    static const QRegularExpression nine(u"^\\d{9}$"_s);
    static const QRegularExpression split(u"^(\\d{1,3})/(\\d{1,6})$"_s);
    const QString t = typed.trimmed();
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
        m_place = {zeroPad(place.codlo.trimmed(), 6), zeroPad(place.desdo.trimmed(), 3)};
    } catch (const AppError &) {
        throw Refused(u"Informe a Unidade e o Setor contados !"_s, u"EditUnidade"_s);
    }
    if (!main.scalar(u"SELECT 1 FROM CADPATS WHERE CODLO = :C AND DESDO = :D"_s,
                     {{u"C"_s, m_place.codlo}, {u"D"_s, m_place.desdo}})
             .isValid())
        throw Refused(u"Setor/SubUnidade não Cadastrada !!!"_s, u"EditUnidade"_s);
    if (!inScope(m_campaign, m_place))
        throw Refused(u"O local %1 não faz parte do escopo do inventário nº %2."_s.arg(m_place.text()).arg(campaign),
                      u"EditUnidade"_s);
    m_check = std::make_unique<db::Query>(main, kCheck);
    m_insert = std::make_unique<db::Query>(main, kInsert);
}

Counter::~Counter() = default;

ScanResult Counter::verdictOf(const Key &key)
{
    ScanResult r;
    r.key = key;
    m_check->bindAll({{u"I"_s, m_campaign.numero}, {u"N"_s, key.natur}, {u"C"_s, key.chapa}});
    m_check->execute();
    if (!m_check->next()) {
        r.verdict = Verdict::Unknown;
        return r;
    }
    const auto v = [this](const QString &column) { return m_check->value(column); };
    r.discr = v(u"DISCR"_s).toString();
    if (!v(u"C_CODLO"_s).isNull()) {
        r.verdict = Verdict::AlreadyCounted;
        r.countedAt = {text(v(u"C_CODLO"_s)), text(v(u"C_DESDO"_s))};
        r.countedWhen = v(u"LIDO_EM"_s).toDateTime();
        r.countedBy = text(v(u"USUARIO"_s));
    } else if (!v(u"BAIXA"_s).isNull() && v(u"BAIXA"_s).toInt() != 0) {
        r.verdict = Verdict::WrittenOff;
    } else {
        const bool listed = !v(u"E_NATUR"_s).isNull();
        r.expected = listed ? Place{text(v(u"E_CODLO"_s)), text(v(u"E_DESDO"_s))}
                            : Place{text(v(u"CODLO_ATUAL"_s)), text(v(u"DESDO_ATUAL"_s))};
        if (!listed && !inScope(m_campaign, r.expected))
            r.verdict = Verdict::OutOfScope;
        else
            r.verdict = r.expected == m_place ? Verdict::InPlace : Verdict::Elsewhere;
    }
    m_check->close();
    return r;
}

ScanResult Counter::check(const QString &typed)
{
    const std::optional<Key> key = parseKey(typed);
    ScanResult r = key ? verdictOf(*key) : ScanResult{};
    r.typed = typed.trimmed();
    return r;
}

QString Counter::auditText(const ScanResult &r, const QDateTime &when, char origin, const QString &remark) const
{
    const bool labelled = r.verdict != Verdict::Unlabelled;
    return u"INSERT INTO PATR_INV_CONTAGEM (INVENTARIO, CODLO, DESDO, NATUR, CHAPA, VEREDITO, ESP_CODLO, "
           "ESP_DESDO, DESCRICAO, OBS, ORIGEM, LIDO_EM, USUARIO) VALUES (%1, "_s.arg(m_campaign.numero)
        + QStringList{quote(m_place.codlo),
                      quote(m_place.desdo),
                      labelled ? quote(r.key.natur) : u"NULL"_s,
                      labelled ? quote(r.key.chapa) : u"NULL"_s,
                      u"'%1'"_s.arg(verdictCode(r.verdict)),
                      r.expected.codlo.isEmpty() ? u"NULL"_s : quote(r.expected.codlo),
                      r.expected.desdo.isEmpty() ? u"NULL"_s : quote(r.expected.desdo),
                      labelled ? u"NULL"_s : quote(r.discr),
                      remark.isEmpty() ? u"NULL"_s : quote(remark),
                      u"'%1'"_s.arg(QChar::fromLatin1(origin)),
                      db::SqlText::timestampMonthFirst(when)}
              .join(u", "_s)
        + u", "_s + quote(m_user) + u')';
}

qint64 Counter::insert(const ScanResult &r, const QDateTime &when, char origin, const QString &remark,
                       const QByteArray &photo)
{
    const bool labelled = r.verdict != Verdict::Unlabelled;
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
    if (m_insert->next())
        id = m_insert->value(0).toLongLong();
    m_insert->close();
    QString audit = auditText(r, when, origin, remark);
    if (!photo.isEmpty())
        audit += u" -- FOTO "_s + binaryText(photo.size());
    m_log.message(m_user, audit, acSql);
    return id;
}

ScanResult Counter::scan(const QString &typed, const QDateTime &when, const QString &remark)
{
    checkLength(remark, u"A observação"_s, u"EditObs"_s);
    ScanResult r = check(typed);
    if (!counts(r.verdict))
        return r;
    try {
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

void Counter::writeOne(ScanResult &r, const QDateTime &at, const QString &remark, const QByteArray &photo)
{
    try {
        db::MultiTransaction tx({&m_main, &m_log.BDLog});
        r.id = insert(r, at, 'D', remark, photo);
        tx.commit();
    } catch (const db::DbError &) {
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

ImportPlan Counter::planImport(const QByteArray &content)
{
    ImportPlan plan;
    QHash<QString, int> seen; // key -> first line that counts it
    const QStringList lines = QString::fromUtf8(content).split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const int number = i + 1;
        const auto bad = [&](const QString &reason) { plan.bad.append({number, line, reason}); };
        const QStringList fields = line.split(u';');
        if (fields.size() != 2) {
            bad(u"Linha fora do formato chave;data-hora"_s);
            continue;
        }
        const std::optional<QDateTime> when = parseWhen(fields[1].trimmed());
        if (!when) {
            bad(u"Data-hora inválida: "_s + fields[1].trimmed());
            continue;
        }
        ScanResult r = check(fields[0]);
        if (!counts(r.verdict)) {
            bad(verdictText(r));
            continue;
        }
        const QString k = r.key.typed();
        if (const auto it = seen.constFind(k); it != seen.constEnd()) {
            bad(u"Chapa repetida no arquivo (linha %1)"_s.arg(*it));
            continue;
        }
        seen.insert(k, number);
        plan.good.append({number, r.key, toSeconds(*when), r.verdict, r.expected});
    }
    return plan;
}

int Counter::importPlan(const ImportPlan &plan, BulkProgress *progress)
{
    if (plan.good.isEmpty())
        throw Refused(u"Nenhuma leitura válida para importar."_s);
    if (!load(m_main, m_campaign.numero).open)
        throw Refused(u"O inventário nº %1 está encerrado: não aceita contagens."_s.arg(m_campaign.numero));
    if (progress)
        progress->begin(u"Importando leituras do coletor..."_s, int(plan.good.size()));
    const ImportPlan::Line *current = nullptr;
    try {
        db::MultiTransaction tx({&m_main, &m_log.BDLog});
        int done = 0;
        for (const ImportPlan::Line &line : plan.good) {
            if (progress && progress->cancelRequested())
                throw Refused(u"Importação cancelada: nenhuma leitura foi gravada."_s);
            current = &line;
            ScanResult r;
            r.key = line.key;
            r.verdict = line.verdict;
            r.expected = line.expected;
            insert(r, line.when, 'C', {}, {});
            if (progress)
                progress->advance(++done);
        }
        m_log.message(m_user,
                      u"Inventário nº %1: %2 leituras do coletor importadas em %3"_s.arg(m_campaign.numero)
                          .arg(plan.good.size())
                          .arg(m_place.text()),
                      acMsg);
        tx.commit();
    } catch (const db::DbError &) {
        throw Refused(
            u"A chapa %1 (linha %2) foi contada por outra estação ou o inventário foi encerrado enquanto "
            "o arquivo era conferido; nenhuma leitura foi gravada. Importe o arquivo novamente."_s.arg(
                current ? current->key.text() : QString(), current ? QString::number(current->line) : QString()));
    }
    return int(plan.good.size());
}

QList<ScanResult> Counter::countsHere()
{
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
        const QString code = text(q.value(u"VEREDITO"_s));
        r.verdict = code == u"L"_s   ? Verdict::InPlace
                    : code == u"O"_s ? Verdict::Elsewhere
                    : code == u"B"_s ? Verdict::WrittenOff
                                     : Verdict::Unlabelled;
        if (r.verdict != Verdict::Unlabelled) {
            r.key = {text(q.value(u"NATUR"_s)), text(q.value(u"CHAPA"_s))};
            r.typed = r.key.typed();
        }
        r.discr = q.value(u"DISCR"_s).toString();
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

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "TrataErros.h"

#include "KedoConfig.h"
#include "PathBuilder.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "dialogs/DialogService.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

/// What follows a recognised error's fixed text.
enum class Tail {
    None,
    QuotedName, ///< the name quoted in the error text, from the match onward
    UpperText   ///< the whole error text as compared
};

struct Rule
{
    QStringList patterns; ///< any of them, upper case
    QString message;
    Tail tail;
};

const QList<Rule> &rules()
{
    static const QList<Rule> table{
        {{u"VALOR_MENOR_ANULADO"_s},
         u"Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo devido "
         "já existir uma anulação! \rA Operação será cancelada.\r\r Checagem:"_s,
         Tail::QuotedName},
        {{u"FK_"_s},
         u"Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar "
         "ou excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:"_s,
         Tail::QuotedName},
        {{u"UNIQUE INDEX"_s, u"PK_"_s},
         u"Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será "
         "cancelada.\r"_s,
         Tail::UpperText},
        {{u"MUST HAVE A VALUE"_s},
         u"Atenção!!! \r\rCampo de Preencimento Obrigatório!!!\r\rFavor Informar um Valor"_s,
         Tail::None},
    };
    return table;
}

/// Texts of a write refused by the maintenance lock.
const QStringList &lockPatterns()
{
    static const QStringList patterns{u"OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!"_s, u"FALHA CATASTRóFICA"_s};
    return patterns;
}

/// Only a–z change: positions in the result are positions in the original.
QString upperAscii(const QString &text)
{
    QString u = text;
    for (QChar &c : u) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return u;
}

/// A double quote, then the original text from @p pos up to and including the
/// next double quote (or to the end).
QString quotedName(const QString &text, qsizetype pos)
{
    const qsizetype close = text.indexOf(u'"', pos);
    return u'"' + (close < 0 ? text.mid(pos) : text.mid(pos, close - pos + 1));
}

/// The message for a write refused while the database may be locked, from the
/// lock columns of CADCLI read over a connection of its own. Empty when the
/// lookup failed; whatever it opened is closed either way.
std::optional<QString> lockMessage(const QString &erro)
{
    try {
        const KedoConfig config = KedoConfig::read();
        const DbAccount account = DbAccount::read();
        db::Connection connection(u"IBConnection"_s);
        connection.params().database = buildPath(u"B"_s, config) + u"KEDO"_s + config.ano + u".FDB"_s;
        connection.params().user = account.user;
        connection.params().password = account.password;
        connection.params().clientLibrary = clientLibraryFor(config.dll);
        connection.open();

        QString bloqBanco, bloqNome, bloqMsg;
        {
            db::Query q(connection, u"SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"_s);
            q.execute();
            if (q.next()) {
                bloqBanco = q.value(u"BLOQBANCO"_s).toString();
                bloqNome = q.value(u"BLOQNOME"_s).toString();
                bloqMsg = q.value(u"BLOQMSG"_s).toString();
            }
            q.close();
        }
        connection.close();

        if (bloqBanco.trimmed() != u"S"_s)
            return erro;
        return u"Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\r"
               "A Operação será cancelada.\r\rUsuário responsável pelo bloqueio: "_s
            + bloqNome + u'\r' + u"Mensagem do usuário: "_s + bloqMsg + u'\r' + u'\r' + u"Erro:"_s + erro;
    } catch (...) {
        return std::nullopt;
    }
}

bool containsAny(const QString &upper, const QStringList &patterns, qsizetype *pos = nullptr)
{
    for (const QString &p : patterns) {
        const qsizetype at = upper.indexOf(p);
        if (at >= 0) {
            if (pos)
                *pos = at;
            return true;
        }
    }
    return false;
}

void show(const QString &text)
{
    dialogs::message(text, u"Erro"_s, dialogs::Icon::Error);
}

} // namespace

std::optional<QString> closedYearMessage(const QString &erro)
{
    if (!upperAscii(erro).contains(u"E_EXERCICIO_ENCERRADO"_s))
        return std::nullopt;
    // the database names who closed the year and when on the line of its own text
    static const QString lead = u"Exercício encerrado por "_s;
    QString who;
    if (const qsizetype at = erro.indexOf(lead); at >= 0) {
        who = erro.mid(at + lead.size());
        who = who.left(who.indexOf(u'\n')).trimmed();
    }
    return u"Exercício encerrado: "_s
        + (who.isEmpty() ? u"nenhuma inclusão, alteração ou exclusão é aceita neste exercício."_s
                         : u"encerrado por "_s + who + u'.')
        + u"\r\rA Operação será cancelada."_s;
}

QStringList errorMessages(const QString &erro, bool *recognised)
{
    const QString upper = upperAscii(erro);
    QStringList messages;
    for (const Rule &rule : rules()) {
        qsizetype pos = -1;
        if (!containsAny(upper, rule.patterns, &pos))
            continue;
        switch (rule.tail) {
        case Tail::None:
            messages << rule.message;
            break;
        case Tail::QuotedName:
            messages << rule.message + quotedName(erro, pos);
            break;
        case Tail::UpperText:
            messages << rule.message + upper;
            break;
        }
    }
    bool told = !messages.isEmpty();
    if (containsAny(upper, lockPatterns())) {
        if (const auto message = lockMessage(erro)) {
            messages << *message;
            told = true;
        } else {
            told = false; // a failed lookup leaves the error untold
        }
    }
    if (const auto closed = closedYearMessage(erro)) {
        messages << *closed;
        told = true;
    }
    if (!told)
        messages << u"Ocorreram Problemas...\r"_s + erro;
    if (recognised)
        *recognised = told;
    return messages;
}

bool isLockRefusal(const QString &erro)
{
    return containsAny(upperAscii(erro), lockPatterns());
}

bool trataErros(const QString &erro)
{
    try {
        bool recognised = false;
        for (const QString &message : errorMessages(erro, &recognised))
            show(message);
        return recognised;
    } catch (...) {
        // the dialog service itself failed; nothing more can be told
        return false;
    }
}

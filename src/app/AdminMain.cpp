// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// patrimonio-admin: set-up and maintenance commands for the people who install
// and run the module.
#include "AnnualTotals.h"
#include "AppError.h"
#include "AssetListReport.h"
#include "BulkProgress.h"
#include "Dados_Log.h"
#include "EntityHeading.h"
#include "ErrorReport.h"
#include "FichaCadastral.h"
#include "InventoryReport.h"
#include "Labels.h"
#include "KedoConfig.h"
#include "Relatorio.h"
#include "ResponsibilityTerm.h"
#include "Revaluation.h"
#include "Schema.h"
#include "Session.h"
#include "Tdm.h"
#include "TrataErros.h"
#include "TermoMov.h"
#include "UserLayout.h"
#include "YearAdjust.h"
#include "YearUpdate.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "dialogs/DialogService.h"
#include "funcoes.h"
#include "report/Output.h"
#include "report/OutputFile.h"
#include "report/Report.h"
#include "text/Formats.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

const char *const kHelp =
    "Uso: patrimonio-admin COMANDO [opções]\n"
    "\n"
    "Comandos:\n"
    "  create-year DIR ANO [--demo] [--assets N] [--previous] [--servidor HOST]\n"
    "      Cria DIR/ARQ<ANO>/KEDO<ANO>.FDB, o banco de dados principal do ano,\n"
    "      com todas as tabelas, chaves, gatilhos e procedimentos do módulo.\n"
    "      --demo       preenche com o município de demonstração e 300 bens\n"
    "      --assets N   preenche com o município de demonstração e N bens gerados\n"
    "      --previous   com --demo: o exercício anterior da demonstração, com registros\n"
    "                   que o atual não tem e bens que diferem dele\n"
    "      --servidor HOST  cria o banco através do servidor de banco de dados HOST (ou\n"
    "                   HOST/PORTA); DIR é a pasta como o servidor a vê e\n"
    "                   DIR/ARQ<ANO> deve existir nele. O banco é criado pelo\n"
    "                   administrador do servidor (senha em patrimonio.ini,\n"
    "                   BancoDeDados/SenhaSYSDBA) e entregue à conta do módulo.\n"
    "      Um banco já existente nunca é substituído.\n"
    "  print card --config DIR --from GGG/CCCCCC --to GGG/CCCCCC [--paper plain|card] --pdf ARQUIVO\n"
    "      Imprime em ARQUIVO (PDF) a ficha cadastral dos bens cujo grupo e cuja\n"
    "      chapa estão nos intervalos dados, sem tela. DIR é a pasta do programa:\n"
    "      o Kedo.ini dela escolhe o ano e o banco de dados, e os layouts salvos\n"
    "      na pasta de dados do ano substituem os layouts padrão.\n"
    "      --paper plain  papel branco, um bem por página (padrão)\n"
    "      --paper card   ficha 10 x 13\n"
    "      Um ARQUIVO existente só é substituído quando é um PDF; bancos de dados\n"
    "      e arquivos de configuração nunca são usados como ARQUIVO.\n"
    "  print transfer-term --config DIR --movement N --pdf ARQUIVO\n"
    "      Imprime em ARQUIVO (PDF) o termo de transferência do movimento N, sem\n"
    "      tela, com o layout salvo na pasta RTM do ano quando existir. Um\n"
    "      movimento inexistente ou que não é uma transferência é recusado.\n"
    "  revalue --config DIR --user NOME --date DD/MM/AAAA --percent N [--sign +|-]\n"
    "          [--document TEXTO] [FILTROS] [--pdf ARQUIVO]\n"
    "      Lança a reavaliação geral: um movimento de reavaliação por bem em uso\n"
    "      que os filtros selecionam, com o percentual somado (+, padrão) ou\n"
    "      subtraído (-) do valor atual, tudo numa só transação, registrado no\n"
    "      LOG do ano em nome de NOME. Mostra os totais como a tela. SIGINT ou\n"
    "      SIGTERM cancela a execução sem gravar nada. --pdf imprime a lista lançada.\n"
    "      FILTROS: [--group G] [--account C] [--type T] [--situation S]\n"
    "               [--acquired-from DD/MM/AAAA] [--acquired-to DD/MM/AAAA]\n"
    "               [--description TEXTO]\n"
    "  print revaluation --config DIR --percent N [--sign +|-] [FILTROS] --pdf ARQUIVO\n"
    "      Imprime em ARQUIVO (PDF) a lista da reavaliação, sem lançar nada.\n"
    "  year-update --config DIR --user NOME\n"
    "      Atualiza os cadastros com o exercício anterior: inclui nas tabelas do ano\n"
    "      os registros do ano anterior que elas não têm, sem alterar nem excluir\n"
    "      nada, registrado no LOG do ano em nome de NOME. Mostra por tabela\n"
    "      \"TABELA: N incluídos, M rejeitados\"; as linhas rejeitadas e seus motivos\n"
    "      vão para a saída de erros. Saída 0 sem rejeitadas, 3 com rejeitadas (as\n"
    "      demais gravadas), 1 quando nada foi gravado. SIGINT ou SIGTERM cancela\n"
    "      sem gravar nada.\n"
    "  year-diff --config DIR [--from DD/MM/AAAA] [--to DD/MM/AAAA] [--asset GGG/CCCCCC]\n"
    "      Lista, na ordem da tela de acerto, os bens cujo valor de aquisição ou\n"
    "      atual difere do exercício anterior (\"Proc. Diferênça\").\n"
    "  year-adjust --config DIR --user NOME --asset GGG/CCCCCC --record|--values\n"
    "      Atualiza o bem do exercício atual com o do anterior: descrição, locais\n"
    "      e fornecedor (--record) ou valores de aquisição e atual (--values),\n"
    "      registrado no LOG em nome de NOME. Saída 1 quando recusado.\n"
    "  print list|inventory --config DIR [CRITÉRIOS] --pdf ARQUIVO\n"
    "      Imprime em ARQUIVO (PDF) a relação dos bens (list) ou o inventário\n"
    "      (inventory) com os critérios da tela Relação de Bens Patrimoniais:\n"
    "      [--group G] [--account C] [--tce-account C] [--type N] [--situation N]\n"
    "      [--supplier N] [--unit U] [--sector S] [--writeoff-type N]\n"
    "      [--period acquisition|revaluation|writeoff] [--from-date DD/MM/AAAA]\n"
    "      [--to-date DD/MM/AAAA] [--process-from N --process-to N]\n"
    "      [--condition in-use|written-off|warranty|donation|all|purchase]\n"
    "      [--group-by group|account|type|situation|supplier|unit-sector|\n"
    "                  writeoff-type|tce-account|none]\n"
    "      [--order group-plate|description|plate] [--totals-only]\n"
    "      Os padrões são os da tela (todos, sem agrupamento, grupo/chapa).\n"
    "  print totals --config DIR [--from-year AAAA] [--to-year AAAA]\n"
    "               [--kind acquired|written-off] --pdf ARQUIVO\n"
    "      Imprime em ARQUIVO (PDF) a totalização anual por conta.\n"
    "  print term --config DIR [--unit U] [--sector S] [--group G]\n"
    "             [--plates-from C --plates-to C] [--values show|hide] --pdf ARQUIVO\n"
    "      Imprime em ARQUIVO (PDF) o termo de responsabilidade de cada setor,\n"
    "      com o texto de responsa.txt da pasta de dados do ano quando existir.\n"
    "  print labels --config DIR [--from GGG/CCCCCC --to GGG/CCCCCC] [--group G]\n"
    "               [--unit U] [--sector S] [--account C] [--sheet NOME] [--start N]\n"
    "               --pdf ARQUIVO\n"
    "      Imprime em ARQUIVO (PDF) as etiquetas de plaqueta dos bens em uso\n"
    "      selecionados (Code 128 e QR com a chave grupo+chapa). Folhas: A4-3x10\n"
    "      (padrão), A4-2x7, Carta-3x10, Carta-2x7, rolo; margens e espaços em\n"
    "      etiquetas.ini da pasta do programa. --start: a primeira posição livre.\n"
    "  inventory report --config DIR --campaign N --document campanha|faltantes|fora-do-local\n"
    "          [--place UNIDADE/SETOR] --pdf ARQUIVO\n"
    "      Imprime em ARQUIVO (PDF) o relatório do inventário N (resumo, listas e\n"
    "      assinaturas da comissão), a lista dos bens não localizados ou a dos bens\n"
    "      localizados em outro local, de todos os locais ou de um.\n"
    "  inventory import --config DIR --user NOME --campaign N --place UNIDADE/SETOR\n"
    "          --file ARQUIVO [--accept-bad]\n"
    "      Importa as leituras de um coletor (chave;data-hora por linha) como\n"
    "      contagens do local. As linhas recusadas vão para a saída de erros com\n"
    "      seus números; com alguma recusada nada é gravado (saída 3) sem\n"
    "      --accept-bad, que grava as válidas.\n"
    "  inventory process --config DIR --user NOME --campaign N --date DD/MM/AAAA\n"
    "      Gera as transferências dos bens localizados fora do seu local.\n"
    "  inventory close|reopen --config DIR --user NOME --campaign N\n"
    "      Encerra (sem mais contagens) ou reabre o inventário N.\n"
    "  --help\n"
    "      Mostra esta ajuda.\n";

int usage(const QString &problem)
{
    err() << problem << "\n\n" << QString::fromUtf8(kHelp);
    err().flush();
    return 2;
}

int createYear(const QStringList &args)
{
    if (args.size() < 2)
        return usage(u"create-year precisa de DIR e ANO."_s);
    const QString dir = args[0];
    bool ok = false;
    const int year = args[1].toInt(&ok);
    if (!ok || year < 1900 || year > 9999)
        return usage(u"Ano inválido: %1"_s.arg(args[1]));
    Schema::YearContent content;
    QString servidor;
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == u"--demo"_s) {
            content.demo = true;
            if (content.assets == 0)
                content.assets = 300;
        } else if (args[i] == u"--assets"_s && i + 1 < args.size()) {
            const int n = args[++i].toInt(&ok);
            if (!ok || n < 0)
                return usage(u"Quantidade de bens inválida: %1"_s.arg(args[i]));
            content.demo = true;
            content.assets = n;
        } else if (args[i] == u"--previous"_s) {
            content.previousYear = true;
        } else if (args[i] == u"--servidor"_s && i + 1 < args.size() && !args[i + 1].trimmed().isEmpty()) {
            servidor = args[++i].trimmed();
        } else {
            return usage(u"Opção desconhecida: %1"_s.arg(args[i]));
        }
    }
    if (content.previousYear && !content.demo)
        return usage(u"--previous precisa de --demo ou --assets."_s);
    Schema::Location where;
    if (servidor.isEmpty()) {
        const QString folder = QDir(dir).absoluteFilePath(u"ARQ%1"_s.arg(year));
        if (!QDir().mkpath(folder))
            throw AppError(u"Não é possível criar o diretório: "_s + folder);
        where.file = folder + u"/KEDO%1.FDB"_s.arg(year);
    } else {
        // the server's own folder: its separator is the one DIR uses
        const QChar separator = dir.contains(u'\\') && !dir.contains(u'/') ? u'\\' : u'/';
        const QString base = dir.endsWith(separator) ? dir : dir + separator;
        where.host = servidor;
        where.file = base + u"ARQ%1"_s.arg(year) + separator + u"KEDO%1.FDB"_s.arg(year);
    }
    Schema::createYearDatabase(where, year, content);
    out() << "Criado: " << where.connectionString() << "\n";
    return 0;
}

/// Messages of the program's own routines (connection set-up, layout files)
/// go to the error output; questions get their default answer.
class ConsoleDialogs : public dialogs::DialogService
{
public:
    QMessageBox::StandardButton message(const dialogs::MessageRequest &r, QWidget *) override
    {
        QString text = r.text;
        text.replace(u'\r', u'\n');
        err() << text << "\n";
        err().flush();
        if (r.defaultButton != QMessageBox::NoButton)
            return r.defaultButton;
        return r.buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::No;
    }
    int exec(QDialog *) override { return 0; }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QColor color(QWidget *, const QColor &) override { return {}; }
};

/// "GGG/CCCCCC" as a zero-padded group and plate; a part that is not a
/// number is refused with the conversion's message.
QPair<QString, QString> assetKey(const QString &text)
{
    const QStringList parts = text.split(u'/');
    if (parts.size() != 2)
        throw AppError(u"Grupo/chapa inválido: %1 (use GGG/CCCCCC)"_s.arg(text));
    return {zeroPad(parts[0], 3), zeroPad(parts[1], 6)};
}

/// The program folder @p config as the program reads it (Kedo.ini there
/// decides the year and database), with its messages on the console.
class ProgramFolder
{
    ConsoleDialogs m_console;
    bool m_located; // before the data module, which reads the folder

    bool locate(const QString &config)
    {
        qputenv("PATRIMONIO_DIR", QFile::encodeName(QDir(config).absolutePath()));
        dialogs::DialogService::install(&m_console);
        return true;
    }

public:
    explicit ProgramFolder(const QString &config)
        : m_located(locate(config))
    { }
    ~ProgramFolder() { dialogs::DialogService::install(nullptr); }
    ProgramFolder(const ProgramFolder &) = delete;
    ProgramFolder &operator=(const ProgramFolder &) = delete;

    /// Connects the year's database; false when its set-up refused (and has said why).
    bool start()
    {
        data.start();
        return !Session::terminationRequested() && data.Conexao.isOpen();
    }

    Tdm data;
};

/// The PDF file a command prints into: checked before anything is read,
/// written to a temporary file and put in place only when complete. Each step
/// says why on standard error when it cannot be done.
class PdfOutput
{
    report::OutputFile m_output;

public:
    explicit PdfOutput(const QString &pdf)
        : m_output(pdf)
    { }

    bool open()
    {
        QString why;
        if (m_output.open(&why))
            return true;
        err() << "Erro: " << why << "\n";
        return false;
    }

    /// Writes @p r to the temporary file.
    bool write(report::Report &r)
    {
        if (report::writePdf(r, m_output.temporaryPath()))
            return true;
        err() << "Erro: " << report::pdfErrorText(QDir::toNativeSeparators(m_output.target())) << "\n";
        return false;
    }

    /// Puts the written file in place and says so.
    bool commit(const report::Report &r)
    {
        QString why;
        if (!m_output.commit(&why)) {
            err() << "Erro: " << why << "\n";
            return false;
        }
        out() << "Impresso: " << QDir::toNativeSeparators(m_output.target()) << " (" << r.pageCount()
              << (r.pageCount() == 1 ? " página)\n" : " páginas)\n");
        return true;
    }
};

/// Prints a document headless into @p pdf from the program folder @p config:
/// @p print builds the document and hands it to the writer it is given (it
/// says why on standard error and returns non-zero when there is nothing to
/// print).
using PdfWriter = std::function<int(report::Report &)>;
int printDocument(const QString &config, const QString &pdf, const std::function<int(Tdm &, const PdfWriter &)> &print)
{
    PdfOutput output(pdf);
    if (!output.open())
        return 1;
    ProgramFolder folder(config);
    if (!folder.start())
        return 1; // the set-up has said why
    return print(folder.data, [&output](report::Report &r) { return output.write(r) && output.commit(r) ? 0 : 1; });
}

int printCard(const QStringList &args)
{
    QString config, from, to, pdf, paper = u"plain"_s;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == u"--config"_s && hasValue)
            config = args[++i];
        else if (a == u"--from"_s && hasValue)
            from = args[++i];
        else if (a == u"--to"_s && hasValue)
            to = args[++i];
        else if (a == u"--pdf"_s && hasValue)
            pdf = args[++i];
        else if (a == u"--paper"_s && hasValue)
            paper = args[++i];
        else
            return usage(u"Opção desconhecida: %1"_s.arg(a));
    }
    if (config.isEmpty() || from.isEmpty() || to.isEmpty() || pdf.isEmpty())
        return usage(u"print card precisa de --config, --from, --to e --pdf."_s);
    if (paper != u"plain"_s && paper != u"card"_s)
        return usage(u"Papel inválido: %1 (plain ou card)"_s.arg(paper));
    if (!QFileInfo(config).isDir())
        return usage(u"Pasta do programa não encontrada: %1"_s.arg(config));
    QPair<QString, QString> first, last;
    try {
        first = assetKey(from);
        last = assetKey(to);
    } catch (const AppError &e) {
        return usage(e.text());
    }

    return printDocument(config, pdf, [&](Tdm &data, const PdfWriter &write) {
        FichaCadastral ficha(data.Conexao);
        if (!ficha.open(first.first, first.second, last.first, last.second)) {
            err() << "Não existem Bens a serem impressos nesse intervalo!\n";
            return 1;
        }
        const LayoutMember &member = paper == u"card"_s ? LayoutMembers::pa2Print() : LayoutMembers::patPrint();
        const report::Layout layout = UserLayout::forPrinting(member, UserLayout::builtIn(member));
        std::unique_ptr<report::Report> r = ficha.report(layout);
        const int result = write(*r);
        ficha.close();
        return result;
    });
}

int printTransferTerm(const QStringList &args)
{
    QString config, movement, pdf;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == u"--config"_s && hasValue)
            config = args[++i];
        else if (a == u"--movement"_s && hasValue)
            movement = args[++i];
        else if (a == u"--pdf"_s && hasValue)
            pdf = args[++i];
        else
            return usage(u"Opção desconhecida: %1"_s.arg(a));
    }
    if (config.isEmpty() || movement.isEmpty() || pdf.isEmpty())
        return usage(u"print transfer-term precisa de --config, --movement e --pdf."_s);
    bool isNumber = false;
    const qlonglong numero = movement.toLongLong(&isNumber);
    if (!isNumber || numero <= 0)
        return usage(u"Número de movimento inválido: %1"_s.arg(movement));
    if (!QFileInfo(config).isDir())
        return usage(u"Pasta do programa não encontrada: %1"_s.arg(config));

    return printDocument(config, pdf, [&](Tdm &data, const PdfWriter &write) {
        movements::TermoMov termo(data.Conexao);
        QString why;
        if (!termo.open(double(numero), &why)) {
            err() << why << "\n";
            return 1;
        }
        const report::Layout layout =
            UserLayout::forPrinting(LayoutMembers::termoMov(), movements::TermoMov::builtInLayout());
        std::unique_ptr<report::Report> r = termo.report(layout);
        const int result = write(*r);
        termo.close();
        return result;
    });
}

// ---- the asset list, the annual totals and the responsibility term ------------

/// Reads "--name value" options into @p values and flags into @p flags;
/// the usage's exit code on an unknown option, 0 otherwise.
int readOptions(const QStringList &args, QMap<QString, QString> &values, const QStringList &known,
                const QStringList &flagNames, QStringList *flags = nullptr)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (flagNames.contains(a)) {
            *flags << a;
            continue;
        }
        if (!known.contains(a) || i + 1 >= args.size())
            return usage(u"Opção desconhecida: %1"_s.arg(a));
        values.insert(a, args[++i]);
    }
    return 0;
}

/// The index of @p value in @p choices; -1 (and the usage's message) when it is none of them.
int choice(const QMap<QString, QString> &values, const QString &option, const QStringList &choices, int fallback)
{
    if (!values.contains(option))
        return fallback;
    const int i = int(choices.indexOf(values.value(option)));
    if (i < 0)
        usage(u"Valor inválido para %1: %2 (%3)"_s.arg(option, values.value(option), choices.join(u'|')));
    return i;
}

/// The usage's exit code when --config or --pdf is missing (@p missing says
/// so) or the program folder does not exist; 0 otherwise.
int requireFolderAndPdf(const QMap<QString, QString> &values, const QString &missing)
{
    const QString config = values.value(u"--config"_s);
    if (config.isEmpty() || values.value(u"--pdf"_s).isEmpty())
        return usage(missing);
    if (!QFileInfo(config).isDir())
        return usage(u"Pasta do programa não encontrada: %1"_s.arg(config));
    return 0;
}

/// The refusal of @p e on standard error, in the program's words.
int refused(const AppError &e)
{
    err() << QString(e.text()).replace(u'\r', u'\n') << "\n";
    return 1;
}

int printAssetList(const QStringList &args, reports::ListKind kind)
{
    using namespace reports;
    static const QStringList codeOptions{u"--group"_s, u"--account"_s,   u"--tce-account"_s,
                                         u"--type"_s,  u"--situation"_s, u"--supplier"_s,
                                         u"--unit"_s,  u"--sector"_s,    u"--writeoff-type"_s};
    QStringList known = codeOptions;
    known << u"--config"_s << u"--pdf"_s << u"--period"_s << u"--from-date"_s << u"--to-date"_s << u"--process-from"_s
          << u"--process-to"_s << u"--condition"_s << u"--group-by"_s << u"--order"_s;
    QMap<QString, QString> o;
    QStringList flags;
    if (const int code = readOptions(args, o, known, {u"--totals-only"_s}, &flags))
        return code;
    if (const int code = requireFolderAndPdf(o, u"print list e print inventory precisam de --config e --pdf."_s))
        return code;
    const QString config = o.value(u"--config"_s), pdf = o.value(u"--pdf"_s);
    AssetListCriteria c;
    const int period = choice(o, u"--period"_s, {u"acquisition"_s, u"revaluation"_s, u"writeoff"_s}, 0);
    const int condition = choice(o, u"--condition"_s,
                                 {u"in-use"_s, u"written-off"_s, u"warranty"_s, u"donation"_s, u"all"_s, u"purchase"_s},
                                 int(Condition::All));
    const int grouping = choice(o, u"--group-by"_s,
                                {u"group"_s, u"account"_s, u"type"_s, u"situation"_s, u"supplier"_s, u"unit-sector"_s,
                                 u"writeoff-type"_s, u"tce-account"_s, u"none"_s},
                                int(Grouping::None));
    const int order = choice(o, u"--order"_s, {u"group-plate"_s, u"description"_s, u"plate"_s}, 0);
    if (period < 0 || condition < 0 || grouping < 0 || order < 0)
        return 2;
    c.period = Period(period);
    c.condition = Condition(condition);
    c.grouping = Grouping(grouping);
    c.order = Order(order);
    c.dateFrom = o.value(u"--from-date"_s);
    c.dateTo = o.value(u"--to-date"_s);
    c.processFrom = o.value(u"--process-from"_s);
    c.processTo = o.value(u"--process-to"_s);
    const bool totalsOnly = flags.contains(u"--totals-only"_s);
    if (totalsOnly && kind != ListKind::Inventory)
        return usage(u"--totals-only vale só para print inventory."_s);

    return printDocument(config, pdf, [&](Tdm &data, const PdfWriter &write) {
        try {
            // codes padded and named as the screen does when they are left
            for (int i = 0; i < kCodeCount; ++i) {
                const QString typed = o.value(codeOptions[i]);
                if (typed.trimmed().isEmpty())
                    continue;
                CodeValue &v = c.codes[size_t(i)];
                v.text = paddedCode(Code(i), typed);
                v.name = lookUpCode(data.Conexao, Code(i), v.text, c[Code::Unit].text).value_or(QString());
            }
            const AssetListStatement statement = assetListStatement(c);
            AssetListReport list(data.Conexao);
            const report::Layout layout =
                UserLayout::forPrinting(AssetListReport::member(kind), AssetListReport::builtIn(kind));
            list.open(statement);
            std::unique_ptr<report::Report> r = list.report(kind, layout, statement.lines, c.grouping, totalsOnly);
            return write(*r);
        } catch (const CriteriaRefused &e) {
            return refused(e);
        }
    });
}

int printLabels(const QStringList &args)
{
    using namespace reports;
    QMap<QString, QString> o;
    if (const int code = readOptions(args, o,
                                     {u"--config"_s, u"--pdf"_s, u"--from"_s, u"--to"_s, u"--group"_s, u"--unit"_s,
                                      u"--sector"_s, u"--account"_s, u"--sheet"_s, u"--start"_s},
                                     {}))
        return code;
    if (const int code = requireFolderAndPdf(o, u"print labels precisa de --config e --pdf."_s))
        return code;
    QString from, to;
    try {
        if (!o.value(u"--from"_s).isEmpty()) {
            const auto k = assetKey(o.value(u"--from"_s));
            from = k.first + u'/' + k.second;
        }
        if (!o.value(u"--to"_s).isEmpty()) {
            const auto k = assetKey(o.value(u"--to"_s));
            to = k.first + u'/' + k.second;
        }
    } catch (const AppError &e) {
        return usage(e.text());
    }
    bool isNumber = false;
    const int start = o.value(u"--start"_s, u"1"_s).toInt(&isNumber);
    if (!isNumber)
        return usage(u"Posição inicial inválida: %1"_s.arg(o.value(u"--start"_s)));
    report::OutputFile output(o.value(u"--pdf"_s));
    QString why;
    if (!output.open(&why)) {
        err() << "Erro: " << why << "\n";
        return 1;
    }
    ProgramFolder folder(o.value(u"--config"_s));
    if (!folder.start())
        return 1;
    try {
        const inventory::SheetLayout sheet = inventory::sheetLayout(
            o.value(u"--sheet"_s, u"A4-3x10"_s), QDir(o.value(u"--config"_s)).filePath(u"etiquetas.ini"_s));
        AssetListCriteria c;
        c.condition = Condition::InUse;
        for (const auto &[option, code] :
             {std::pair{u"--group"_s, Code::Group}, std::pair{u"--unit"_s, Code::Unit},
              std::pair{u"--sector"_s, Code::Sector}, std::pair{u"--account"_s, Code::Account}})
            if (!o.value(option).trimmed().isEmpty())
                c[code].text = paddedCode(code, o.value(option));
        const QList<inventory::Label> labels = inventory::labelsFor(folder.data.Conexao, c, from, to);
        const int pages = inventory::writeLabels(output.temporaryPath(), labels, sheet, start,
                                                 EntityHeading::read(folder.data.Conexao).name);
        if (!output.commit(&why)) {
            err() << "Erro: " << why << "\n";
            return 1;
        }
        out() << "Impresso: " << QDir::toNativeSeparators(output.target()) << " (" << labels.size() << " etiquetas, "
              << pages << (pages == 1 ? " página)\n" : " páginas)\n");
        return 0;
    } catch (const CriteriaRefused &e) {
        return refused(e);
    } catch (const AppError &e) {
        return refused(e);
    }
}

int printTotals(const QStringList &args)
{
    using namespace reports;
    QMap<QString, QString> o;
    if (const int code =
            readOptions(args, o, {u"--config"_s, u"--pdf"_s, u"--from-year"_s, u"--to-year"_s, u"--kind"_s}, {}))
        return code;
    if (const int code = requireFolderAndPdf(o, u"print totals precisa de --config e --pdf."_s))
        return code;
    const QString config = o.value(u"--config"_s), pdf = o.value(u"--pdf"_s);
    const int kind = choice(o, u"--kind"_s, {u"acquired"_s, u"written-off"_s}, 0);
    if (kind < 0)
        return 2;
    const TotalsCriteria c{o.value(u"--from-year"_s), o.value(u"--to-year"_s), TotalsKind(kind)};
    return printDocument(config, pdf, [&](Tdm &data, const PdfWriter &write) {
        AnnualTotals totals(data.Conexao);
        try {
            totals.open(c);
        } catch (const CriteriaRefused &e) {
            return refused(e);
        }
        std::unique_ptr<report::Report> r = totals.report(AnnualTotals::builtIn());
        return write(*r);
    });
}

int printTerm(const QStringList &args)
{
    using namespace reports;
    QMap<QString, QString> o;
    if (const int code = readOptions(args, o,
                                     {u"--config"_s, u"--pdf"_s, u"--unit"_s, u"--sector"_s, u"--group"_s,
                                      u"--plates-from"_s, u"--plates-to"_s, u"--values"_s},
                                     {}))
        return code;
    if (const int code = requireFolderAndPdf(o, u"print term precisa de --config e --pdf."_s))
        return code;
    const QString config = o.value(u"--config"_s), pdf = o.value(u"--pdf"_s);
    const int values = choice(o, u"--values"_s, {u"show"_s, u"hide"_s}, 0);
    if (values < 0)
        return 2;
    const auto padded = [&o](const QString &option, int n) {
        const QString t = o.value(option).trimmed();
        return t.isEmpty() ? t : pad(t, n, u'0', u'-');
    };
    const TermCriteria c{o.value(u"--unit"_s),          o.value(u"--sector"_s),      padded(u"--group"_s, 3),
                         padded(u"--plates-from"_s, 6), padded(u"--plates-to"_s, 6), values == 0};
    return printDocument(config, pdf, [&](Tdm &data, const PdfWriter &write) {
        ResponsibilityTerm term(data.Conexao);
        if (!term.open(c)) {
            err() << ResponsibilityTerm::emptyMessage() << "\n";
            return 1;
        }
        const report::Layout layout = UserLayout::forPrinting(LayoutMembers::responsa(), ResponsibilityTerm::builtIn());
        std::unique_ptr<report::Report> r = term.report(layout);
        return write(*r);
    });
}

// ---- the general revaluation ------------------------------------------------------

/// Set by SIGINT and SIGTERM while a revaluation runs: the run stops between
/// rows and rolls back, as the wait window's Cancelar does.
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void requestStop(int)
{
    stopRequested = 1;
}

class SignalProgress : public BulkProgress
{
public:
    SignalProgress() { catchSignals(); }
    /// Makes SIGINT and SIGTERM ask for the stop. Called again once the
    /// database client is loaded, which puts handlers of its own in place.
    static void catchSignals()
    {
        struct sigaction action = {};
        action.sa_handler = requestStop;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : {SIGINT, SIGTERM})
            sigaction(signal, &action, nullptr);
    }
    void begin(const QString &, int) override { }
    void advance(int) override { }
    bool cancelRequested() override { return stopRequested != 0; }
};

/// Prepares the year's audit log for a command that writes; says why on
/// standard error when it cannot.
bool prepareLog(TdmLog &log, db::Connection &main)
{
    const KedoConfig config = KedoConfig::read();
    if (!log.prepare(config.servidor, config.logFolder(), config.dll)) {
        err() << "Problemas ao criar Banco de Dados de Log.\n";
        return false;
    }
    log.useForKeyLookups(main);
    return true;
}

/// Reads "--name value" pairs of @p args into @p options; the usage's exit
/// code on an unknown option, 0 otherwise.
int readOptions(const QStringList &args, const QList<QPair<QString, QString *>> &options)
{
    for (int i = 0; i < args.size(); ++i) {
        QString *target = nullptr;
        for (const auto &[name, field] : options)
            if (args[i] == name)
                target = field;
        if (!target || i + 1 >= args.size())
            return usage(u"Opção desconhecida: %1"_s.arg(args[i]));
        *target = args[++i];
    }
    return 0;
}

/// The options of revalue and print revaluation: the answers to the window's
/// questions and its filters.
struct RevaluationOptions
{
    QString config, user, date, percent, sign = u"+"_s, document, pdf;
    revaluation::Filters filters;
};

/// Reads @p args; the usage's exit code on a problem, 0 otherwise. @p posting:
/// the options of revalue (user, date, document) are accepted.
int readRevaluationOptions(const QStringList &args, bool posting, RevaluationOptions &o)
{
    const QList<QPair<QString, QString *>> options{
        {u"--config"_s, &o.config},
        {u"--percent"_s, &o.percent},
        {u"--sign"_s, &o.sign},
        {u"--pdf"_s, &o.pdf},
        {u"--group"_s, &o.filters.group},
        {u"--account"_s, &o.filters.account},
        {u"--type"_s, &o.filters.type},
        {u"--situation"_s, &o.filters.situation},
        {u"--acquired-from"_s, &o.filters.acquiredFrom},
        {u"--acquired-to"_s, &o.filters.acquiredTo},
        {u"--description"_s, &o.filters.description},
        {u"--user"_s, posting ? &o.user : nullptr},
        {u"--date"_s, posting ? &o.date : nullptr},
        {u"--document"_s, posting ? &o.document : nullptr},
    };
    if (const int code = readOptions(args, options))
        return code;
    if (o.config.isEmpty() || o.percent.isEmpty() || (posting && (o.user.isEmpty() || o.date.isEmpty()))
        || (!posting && o.pdf.isEmpty()))
        return usage(posting ? u"revalue precisa de --config, --user, --date e --percent."_s
                             : u"print revaluation precisa de --config, --percent e --pdf."_s);
    if (o.sign != u"+"_s && o.sign != u"-"_s)
        return usage(u"Sinal inválido: %1 (+ ou -)"_s.arg(o.sign));
    if (!QFileInfo(o.config).isDir())
        return usage(u"Pasta do programa não encontrada: %1"_s.arg(o.config));
    return 0;
}

/// Revalues (@p posting) or prints the list of the options' selection.
int revaluationCommand(const QStringList &args, bool posting)
{
    RevaluationOptions o;
    if (const int code = readRevaluationOptions(args, posting, o))
        return code;
    using namespace revaluation;

    // the output is checked before anything is read, and replaced only by a complete document
    std::optional<PdfOutput> output;
    if (!o.pdf.isEmpty()) {
        output.emplace(o.pdf);
        if (!output->open())
            return 1;
    }
    if (posting)
        Session::setArguments({u"ok"_s, QString(), o.user});
    SignalProgress progress; // from here a signal cancels the run
    ProgramFolder folder(o.config);
    if (!folder.start())
        return 1;
    db::Connection &main = folder.data.Conexao;

    Selection selection;
    QDate date;
    try {
        const Percentage percentage = readPercentage(o.percent, o.sign == u"-"_s ? Sign::Minus : Sign::Plus);
        if (posting)
            date = readDate(o.date);
        selection = select(main, percentage, o.filters);
        if (selection.rows.isEmpty())
            throw Refused(u"Nenhum bem relacionado para os lançamentos !"_s, Refused::Box::Attention);
    } catch (const Refused &r) {
        err() << r.text() << "\n";
        return 1;
    }

    Relatorio relatorio(main, selection);
    std::unique_ptr<report::Report> printed;
    if (output) {
        printed = relatorio.report();
        if (!output->write(*printed))
            return 1;
    }
    if (!posting)
        return output->commit(*printed) ? 0 : 1;

    TdmLog log;
    if (!prepareLog(log, main))
        return 1;
    SignalProgress::catchSignals(); // the stop is ours, not the database client's
    PostResult result;
    try {
        // an absent document is an empty text, as in the window
        result = post(main, log, selection, date, o.document.isNull() ? u""_s : o.document, o.user, &progress);
    } catch (const Refused &r) {
        err() << r.text() << "\n";
        return 1;
    }
    switch (result.outcome) {
    case PostResult::Outcome::Posted:
        break;
    case PostResult::Outcome::Cancelled:
        err() << "Operação Cancelada !!!\n";
        return 1;
    case PostResult::Outcome::Failed:
        err() << "Foram encontrados erros nos Lançamentos. Operação Cancelada!\n";
        if (!result.asset.isEmpty())
            err() << "Bem: " << result.asset << "\n";
        err().flush();
        trataErros(result.error); // the reason in the program's words, on the console
        return 1;
    }
    out() << "Bens relacionados: " << selection.rows.size() << "\n"
          << "Total Anterior: " << totalText(selection.totals.before) << "\n"
          << "Total Depreciação: " << totalText(selection.totals.revaluation) << "\n"
          << "Total Atual: " << totalText(selection.totals.after) << "\n"
          << "Lançamentos efetuados com sucesso !!!\n";
    out().flush();
    return !output || output->commit(*printed) ? 0 : 1;
}

// ---- the year turn -----------------------------------------------------------------

int yearUpdate(const QStringList &args)
{
    QString config, user;
    if (const int code = readOptions(args, {{u"--config"_s, &config}, {u"--user"_s, &user}}))
        return code;
    if (config.isEmpty() || user.isEmpty())
        return usage(u"year-update precisa de --config e --user."_s);
    if (!QFileInfo(config).isDir())
        return usage(u"Pasta do programa não encontrada: %1"_s.arg(config));
    Session::setArguments({u"ok"_s, QString(), user});
    SignalProgress progress;
    ProgramFolder folder(config);
    if (!folder.start())
        return 1;
    TdmLog log;
    if (!prepareLog(log, folder.data.Conexao))
        return 1;
    SignalProgress::catchSignals();
    const yearend::UpdateResult r =
        yearend::updateRegisters(folder.data.Conexao, folder.data.ConexaoAnt, log, user, &progress);
    switch (r.outcome) {
    case yearend::UpdateResult::Outcome::Done:
        break;
    case yearend::UpdateResult::Outcome::Cancelled:
        err() << "Operação Cancelada !!!\n";
        return 1;
    case yearend::UpdateResult::Outcome::Locked:
        err() << QString(r.lockMessage).replace(u'\r', u'\n') << "\n";
        return 1;
    }
    for (const yearend::RejectedRow &row : r.rejected)
        err() << yearend::rejectedLines(row).join(u'\n') << "\n";
    err().flush();
    for (const yearend::TableCount &t : r.tables)
        out() << t.table << ": " << t.copied << " incluídos, " << t.rejected << " rejeitados\n";
    out() << "Atualização finalizada com sucesso!!!\n";
    out().flush();
    return r.rejected.isEmpty() ? 0 : 3;
}

int yearDiff(const QStringList &args)
{
    QString config;
    yearend::AssetFilter filter;
    if (const int code = readOptions(args,
                                     {{u"--config"_s, &config},
                                      {u"--from"_s, &filter.from},
                                      {u"--to"_s, &filter.to},
                                      {u"--asset"_s, &filter.plate}}))
        return code;
    if (config.isEmpty())
        return usage(u"year-diff precisa de --config."_s);
    if (!QFileInfo(config).isDir())
        return usage(u"Pasta do programa não encontrada: %1"_s.arg(config));
    ProgramFolder folder(config);
    if (!folder.start())
        return 1;
    QList<yearend::AssetRow> current, previous;
    try {
        current = yearend::listAssets(folder.data.Conexao, filter);
        previous = yearend::listAssets(folder.data.ConexaoAnt, filter);
    } catch (const yearend::AdjustRefused &e) {
        return refused(e);
    }
    const QHash<QString, qsizetype> index = yearend::indexByKey(previous);
    for (auto at = yearend::nextDifference(current, index, previous, 0); at;
         at = yearend::nextDifference(current, index, previous, *at + 1))
        out() << current[*at].key() << "\n";
    out().flush();
    return 0;
}

int yearAdjust(const QStringList &args)
{
    QString config, user, asset;
    bool record = false, values = false;
    QStringList rest;
    for (const QString &a : args) {
        if (a == u"--record"_s)
            record = true;
        else if (a == u"--values"_s)
            values = true;
        else
            rest << a;
    }
    if (const int code = readOptions(rest, {{u"--config"_s, &config}, {u"--user"_s, &user}, {u"--asset"_s, &asset}}))
        return code;
    if (config.isEmpty() || user.isEmpty() || asset.isEmpty() || record == values)
        return usage(u"year-adjust precisa de --config, --user, --asset e --record ou --values."_s);
    if (!QFileInfo(config).isDir())
        return usage(u"Pasta do programa não encontrada: %1"_s.arg(config));
    Session::setArguments({u"ok"_s, QString(), user});
    ProgramFolder folder(config);
    if (!folder.start())
        return 1;
    TdmLog log;
    if (!prepareLog(log, folder.data.Conexao))
        return 1;
    try {
        const QList<yearend::AssetRow> previous = yearend::listAssets(folder.data.ConexaoAnt, {asset, {}, {}});
        if (previous.isEmpty())
            throw yearend::AdjustRefused(yearend::noCounterpartText());
        if (record)
            yearend::updateRecord(folder.data.Conexao, log, user, previous.first());
        else
            yearend::updateValues(folder.data.Conexao, log, user, previous.first());
    } catch (const yearend::AdjustRefused &e) {
        return refused(e);
    } catch (const db::DbError &e) {
        err() << errorMessages(e.text()).join(u'\n').replace(u'\r', u'\n') << "\n";
        return 1;
    }
    out() << "Registro Atualizado Com Sucesso!\n";
    return 0;
}

// ---- the inventory campaign --------------------------------------------------------

/// "010000/001" as a place; empty when it is not one.
std::optional<inventory::Place> placeOption(const QString &text)
{
    const QStringList parts = text.split(u'/');
    if (parts.size() != 2)
        return std::nullopt;
    try {
        return inventory::Place{zeroPad(parts[0], 6), zeroPad(parts[1], 3)};
    } catch (const AppError &) {
        return std::nullopt;
    }
}

int inventoryCommand(const QStringList &args)
{
    const QString action = args.value(0);
    QString config, user, campaign, document, place, pdf, file, date, acceptBad;
    QStringList rest = args.mid(1);
    if (rest.removeAll(u"--accept-bad"_s) > 0)
        acceptBad = u"S"_s;
    if (const int code = readOptions(rest,
                                     {{u"--config"_s, &config},
                                      {u"--user"_s, &user},
                                      {u"--campaign"_s, &campaign},
                                      {u"--document"_s, &document},
                                      {u"--place"_s, &place},
                                      {u"--pdf"_s, &pdf},
                                      {u"--file"_s, &file},
                                      {u"--date"_s, &date}}))
        return code;
    bool isNumber = false;
    const int numero = campaign.toInt(&isNumber);
    if (config.isEmpty() || !isNumber || numero <= 0)
        return usage(u"inventory precisa de --config e --campaign N."_s);
    if (!QFileInfo(config).isDir())
        return usage(u"Pasta do programa não encontrada: %1"_s.arg(config));
    std::optional<inventory::Place> only;
    if (!place.isEmpty() && !(only = placeOption(place)))
        return usage(u"Local inválido: %1 (use UNIDADE/SETOR)"_s.arg(place));

    if (action == u"report"_s) {
        const std::optional<inventory::Document> d = inventory::documentNamed(document);
        if (!d || pdf.isEmpty())
            return usage(u"inventory report precisa de --document campanha|faltantes|fora-do-local e --pdf."_s);
        return printDocument(config, pdf, [&](Tdm &data, const PdfWriter &write) {
            const inventory::Reconciliation rec = inventory::reconcile(data.Conexao, numero, only);
            inventory::InventoryDocument doc(data.Conexao, rec, *d, only);
            std::unique_ptr<report::Report> r = doc.report();
            return write(*r);
        });
    }
    if (user.isEmpty())
        return usage(u"inventory %1 precisa de --user."_s.arg(action));
    Session::setArguments({u"ok"_s, QString(), user});
    const auto withLog = [&](const std::function<int(Tdm &, TdmLog &)> &run) {
        ProgramFolder folder(config);
        if (!folder.start())
            return 1;
        TdmLog log;
        if (!prepareLog(log, folder.data.Conexao))
            return 1;
        try {
            return run(folder.data, log);
        } catch (const inventory::Refused &e) {
            err() << QString(e.text()).replace(u'\r', u'\n') << "\n";
            return 1;
        }
    };
    if (action == u"import"_s) {
        if (!only || file.isEmpty())
            return usage(u"inventory import precisa de --place UNIDADE/SETOR e --file."_s);
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            err() << "Erro: não foi possível ler " << QDir::toNativeSeparators(file) << "\n";
            return 1;
        }
        const QByteArray content = in.readAll();
        return withLog([&](Tdm &data, TdmLog &log) {
            inventory::Counter counter(data.Conexao, log, numero, *only, user);
            const inventory::ImportPlan plan = counter.planImport(content);
            for (const inventory::BadLine &b : plan.bad)
                err() << "Linha " << b.line << ": " << b.reason << "\n";
            if (!plan.bad.isEmpty() && acceptBad.isEmpty()) {
                err() << plan.bad.size() << " linhas recusadas: nada foi importado (use --accept-bad).\n";
                return 3;
            }
            out() << counter.importPlan(plan) << " leituras importadas.\n";
            return 0;
        });
    }
    if (action == u"process"_s) {
        bool ok = false;
        const std::optional<QDate> when = formats::parseDate(date, &ok);
        if (!ok || !when)
            return usage(u"inventory process precisa de --date DD/MM/AAAA."_s);
        return withLog([&](Tdm &data, TdmLog &log) {
            const inventory::ProcessResult r = inventory::process(data.Conexao, log, numero, *when, user);
            for (const QString &s : r.skipped)
                err() << "Não transferido: " << s << "\n";
            out() << r.transfers << " transferências geradas.\n";
            return 0;
        });
    }
    if (action == u"close"_s || action == u"reopen"_s)
        return withLog([&](Tdm &data, TdmLog &log) {
            if (action == u"close"_s)
                inventory::close(data.Conexao, log, numero, user);
            else
                inventory::reopen(data.Conexao, log, numero, user);
            out() << "Inventário nº " << numero << (action == u"close"_s ? " encerrado.\n" : " reaberto.\n");
            return 0;
        });
    return usage(u"inventory precisa da ação: report, import, process, close ou reopen."_s);
}

} // namespace

int main(int argc, char **argv)
{
    // printing lays out text, which needs the font system but never a display
    const bool printing = argc > 1
        && (qstrcmp(argv[1], "print") == 0 || qstrcmp(argv[1], "revalue") == 0 || qstrcmp(argv[1], "inventory") == 0);
    if (printing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application =
        printing ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args[0] == u"--help"_s || args[0] == u"-h"_s) {
        out() << QString::fromUtf8(kHelp);
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    try {
        if (command == u"create-year"_s)
            return createYear(args);
        if (command == u"print"_s) {
            const QString document = args.isEmpty() ? QString() : args.first();
            if (document == u"card"_s)
                return printCard(args.mid(1));
            if (document == u"transfer-term"_s)
                return printTransferTerm(args.mid(1));
            if (document == u"revaluation"_s)
                return revaluationCommand(args.mid(1), false);
            if (document == u"list"_s)
                return printAssetList(args.mid(1), reports::ListKind::List);
            if (document == u"labels"_s)
                return printLabels(args.mid(1));
            if (document == u"inventory"_s)
                return printAssetList(args.mid(1), reports::ListKind::Inventory);
            if (document == u"totals"_s)
                return printTotals(args.mid(1));
            if (document == u"term"_s)
                return printTerm(args.mid(1));
            return usage(
                u"print precisa do documento: card, transfer-term, revaluation, list, inventory, totals ou term"_s);
        }
        if (command == u"revalue"_s)
            return revaluationCommand(args, true);
        if (command == u"year-update"_s)
            return yearUpdate(args);
        if (command == u"inventory"_s)
            return inventoryCommand(args);
        if (command == u"year-diff"_s)
            return yearDiff(args);
        if (command == u"year-adjust"_s)
            return yearAdjust(args);
        return usage(u"Comando desconhecido: %1"_s.arg(command));
    } catch (const std::exception &e) {
        err() << "Erro: " << errorText(e) << "\n";
        return 1;
    }
}

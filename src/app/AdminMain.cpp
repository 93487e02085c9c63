// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// patrimonio-admin: set-up and maintenance commands for the people who install
// and run the module.
#include "AnnualTotals.h"
#include "AppError.h"
#include "AssetListReport.h"
#include "AssetSave.h"
#include "BulkProgress.h"
#include "Dados_Log.h"
#include "DocumentInput.h"
#include "Duplication.h"
#include "EntityHeading.h"
#include "ErrorReport.h"
#include "Evolucao.h"
#include "FichaCadastral.h"
#include "FreeNumbers.h"
#include "Histories.h"
#include "IntegrityReport.h"
#include "InventoryReport.h"
#include "Labels.h"
#include "KedoConfig.h"
#include "LogSeal.h"
#include "MonthlyRun.h"
#include "MovementDocuments.h"
#include "PathBuilder.h"
#include "Relatorio.h"
#include "Requisitions.h"
#include "ResponsibilityTerm.h"
#include "Revaluation.h"
#include "RollForward.h"
#include "Schema.h"
#include "Session.h"
#include "Tdm.h"
#include "TrataErros.h"
#include "TermoMov.h"
#include "UserLayout.h"
#include "UsefulLife.h"
#include "YearClosure.h"
#include "YearAdjust.h"
#include "YearUpdate.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "dialogs/DialogService.h"
#include "funcoes.h"
#include "report/Output.h"
#include "report/OutputFile.h"
#include "report/Report.h"
#include "report/Spreadsheet.h"
#include "text/Formats.h"
#include "text/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QTextStream>
#include <csignal>
#include <functional>
#include <vector>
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
    "  print free-numbers --config DIR --group G --first N --last N --pdf ARQUIVO\n"
    "      Imprime em ARQUIVO (PDF) a relação dos números de chapa livres do grupo G\n"
    "      entre N e N (0 a 999999), sem tela. No modo de chave \"C\" um número\n"
    "      usado em qualquer grupo não está livre.\n"
    "  print history|revaluations --config DIR [--asset GGG/CCCCCC] [--start DD/MM/AAAA]\n"
    "        [--end DD/MM/AAAA] --pdf ARQUIVO\n"
    "      Imprime em ARQUIVO (PDF) o histórico de movimentação (history) ou de\n"
    "      reavaliações (revaluations) de um bem ou de todos; o período só vale\n"
    "      com as duas datas, e a data final inclui o dia todo.\n"
    "  print plate-changes --config DIR [--asset GGG/CCCCCC] --pdf ARQUIVO\n"
    "      Imprime em ARQUIVO (PDF) o histórico de alterações de chapa; --asset é\n"
    "      o grupo e a chapa originais do bem.\n"
    "  print movements --config DIR [--asset GGG/CCCCCC] [--start DD/MM/AAAA] [--end DD/MM/AAAA]\n"
    "        [--type all|B|T|R] [--reason N] [--order group|description|plate] [--new-page] --pdf ARQUIVO\n"
    "      Imprime em ARQUIVO (PDF) a relação da movimentação dos bens, com o layout\n"
    "      salvo (MovBens) quando existir. --reason: o tipo de baixa (com --type B).\n"
    "  print transfer-terms --config DIR --start DD/MM/AAAA --end DD/MM/AAAA --unit U --sector S\n"
    "        [--origin-unit U --origin-sector S] --pdf ARQUIVO\n"
    "      Imprime em ARQUIVO (PDF) os termos de transferência das transferências\n"
    "      para a unidade e o setor no período, um termo por unidade e setor de origem.\n"
    "  useful-life --config DIR [--user NOME] (--list | --set CONTA=MESES[,RESIDUAL%]\n"
    "              | --exempt CONTA | --remove CONTA | --set-asset GGG/CCCCCC=MESES[,RESIDUAL%]\n"
    "              | --exempt-asset GGG/CCCCCC | --remove-asset GGG/CCCCCC)\n"
    "      Mostra ou altera a tabela de vida útil: por conta patrimonial a vida útil\n"
    "      em meses e o valor residual em percentual (120,10 ou 120,2.5%), ou\n"
    "      \"não depreciar\" (--exempt); por bem, as exceções do laudo. Cada alteração\n"
    "      fica no LOG do ano em nome de NOME (padrão: o usuário do sistema).\n"
    "  depreciate --config DIR --month AAAA-MM [--user NOME] [--undo]\n"
    "      Calcula a depreciação da competência (linear, pela tabela de vida útil),\n"
    "      numa só transação, registrada no LOG. As competências são processadas em\n"
    "      ordem, uma vez cada; de novo a mesma competência não altera nada. Bens em\n"
    "      uso cuja conta não está na tabela são listados e não depreciados.\n"
    "      --undo desfaz a competência, que deve ser a última processada.\n"
    "      SIGINT ou SIGTERM cancela a execução sem gravar nada.\n"
    "  print rollforward --config DIR --from AAAA-MM --to AAAA-MM [--detail]\n"
    "          [--pdf ARQUIVO] [--xlsx ARQUIVO] [--csv ARQUIVO]\n"
    "      A evolução do imobilizado no período, por conta (por bem com --detail):\n"
    "      saldo inicial, incorporações, baixas, reavaliações, depreciação do\n"
    "      período e acumulada, saldo final e valor líquido, e a conferência.\n"
    "  print depreciation --config DIR --from AAAA-MM --to AAAA-MM [--xlsx ARQUIVO] [--csv ARQUIVO]\n"
    "      Exporta as linhas de depreciação das competências do período.\n"
    "  audit verify --config DIR [--year AAAA] [--user NOME] [--pdf ARQUIVO]\n"
    "      Verifica a cadeia de selos do LOG do ano (o do Kedo.ini, ou AAAA): sela\n"
    "      antes as entradas que outros programas gravaram sem selo (seladas com\n"
    "      atraso) e informa as entradas verificadas e a primeira entrada\n"
    "      alterada, excluída ou incluída por fora, com ID, data, usuário e ação.\n"
    "      Sai com 0 só quando a cadeia está íntegra. --pdf imprime o Relatório de\n"
    "      Integridade do Log em ARQUIVO, emitido em nome de NOME.\n"
    "  close-year --config DIR --year AAAA --user NOME --reason TEXTO [--reopen]\n"
    "      Encerra o exercício AAAA: o banco de dados do ano passa a recusar toda\n"
    "      inclusão, alteração e exclusão nas tabelas do módulo, de qualquer\n"
    "      programa ou estação; consultas, impressões e a cópia para o ano\n"
    "      seguinte continuam. --reopen reabre. Registrado no LOG do ano com o\n"
    "      usuário e o motivo. Recusado enquanto outra estação tiver alterações\n"
    "      não gravadas no exercício.\n"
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
    "  print list|inventory --config DIR [CRITÉRIOS] [--pdf ARQUIVO] [--xlsx ARQUIVO] [--csv ARQUIVO]\n"
    "      Imprime em ARQUIVO (PDF) a relação dos bens (list) ou o inventário\n"
    "      (--xlsx, --csv: exporta as linhas selecionadas para planilha)\n"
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
    "  duplicate --config DIR --user NOME --model GGG/CCCCCC --from GGG/CCCCCC\n"
    "            --to GGG/CCCCCC [--yes]\n"
    "      Cadastra um bem idêntico ao modelo em cada chapa do intervalo (um só\n"
    "      grupo), tudo numa só transação com o LOG do ano, em nome de NOME. Acima\n"
    "      de 51 chapas só cadastra com --yes. Uma chapa já usada recusa tudo.\n"
    "      SIGINT ou SIGTERM cancela a execução sem gravar nada.\n"
    "  requisitions --config DIR [--user NOME --assign REQUI,ITEM,GRUPO,UNIDADE,SUBUNIDADE]...\n"
    "      Sem --assign, lista os itens das requisições de compra ainda não\n"
    "      cadastrados (requisição, item, descrição). Com --assign (um por item),\n"
    "      cadastra os itens dados como bens, com chapas seguidas após a maior do\n"
    "      cadastro, numa só transação com o LOG do ano. SIGINT ou SIGTERM cancela.\n"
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

/// The options a command accepts: "--name value" pairs (@c values), options
/// without a value read where they stand (@c flags) and ones taken out
/// wherever they stand, even where a value is expected (@c looseFlags). An
/// option may come more than once, its values kept in order, unless
/// @c refuseRepeats is set and it is not one of @c repeatable.
struct Options
{
    Options(const QStringList &valueNames = {}, const QStringList &flagNames = {},
            const QStringList &looseFlagNames = {})
        : values(valueNames)
        , flags(flagNames)
        , looseFlags(looseFlagNames)
    { }

    QStringList values, flags, looseFlags, repeatable;
    bool refuseRepeats = false;

    /// Reads @p args into @p given: each option's values in the order given
    /// ("1" for each flag). The usage's exit code on an unknown option, a
    /// missing value or a refused repetition, 0 otherwise.
    int read(const QStringList &args, QMap<QString, QStringList> &given) const
    {
        QStringList rest;
        for (const QString &a : args) {
            if (looseFlags.contains(a))
                given[a].append(u"1"_s);
            else
                rest << a;
        }
        for (int i = 0; i < rest.size(); ++i) {
            const QString &a = rest[i];
            if (flags.contains(a)) {
                given[a].append(u"1"_s);
                continue;
            }
            if (!values.contains(a) || i + 1 >= rest.size())
                return usage(u"Opção desconhecida: %1"_s.arg(a));
            if (refuseRepeats && given.contains(a) && !repeatable.contains(a))
                return usage(u"Opção repetida: %1"_s.arg(a));
            given[a].append(rest[++i]);
        }
        return 0;
    }

    /// As above, keeping the last value of each option.
    int read(const QStringList &args, QMap<QString, QString> &given) const
    {
        QMap<QString, QStringList> all;
        if (const int code = read(args, all))
            return code;
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            given.insert(it.key(), it.value().last());
        return 0;
    }
};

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
    bool commit(const report::Report &r) { return commit(r.pageCount()); }

    /// Writes laid-out pages and puts the file in place.
    bool writePages(const report::PageList &pages)
    {
        QString why;
        if (!report::writePdf(pages, m_output.temporaryPath(), &why)) {
            err() << "Erro: " << why << "\n";
            return false;
        }
        return commit(static_cast<int>(pages.size()));
    }

private:
    bool commit(int pageCount)
    {
        QString why;
        if (!m_output.commit(&why)) {
            err() << "Erro: " << why << "\n";
            return false;
        }
        out() << "Impresso: " << QDir::toNativeSeparators(m_output.target()) << " (" << pageCount
              << (pageCount == 1 ? " página)\n" : " páginas)\n");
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
    QMap<QString, QString> o;
    if (const int code = Options{{u"--config"_s, u"--from"_s, u"--to"_s, u"--pdf"_s, u"--paper"_s}}.read(args, o))
        return code;
    const QString config = o.value(u"--config"_s), from = o.value(u"--from"_s), to = o.value(u"--to"_s),
                  pdf = o.value(u"--pdf"_s), paper = o.value(u"--paper"_s, u"plain"_s);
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
    QMap<QString, QString> o;
    if (const int code = Options{{u"--config"_s, u"--movement"_s, u"--pdf"_s}}.read(args, o))
        return code;
    const QString config = o.value(u"--config"_s), movement = o.value(u"--movement"_s), pdf = o.value(u"--pdf"_s);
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

/// Exports @p sheet into @p target and says so (the depreciation commands' helper).
bool exportSheet(const report::Sheet &sheet, const QString &target);

int printAssetList(const QStringList &args, reports::ListKind kind)
{
    using namespace reports;
    static const QStringList codeOptions{u"--group"_s, u"--account"_s,   u"--tce-account"_s,
                                         u"--type"_s,  u"--situation"_s, u"--supplier"_s,
                                         u"--unit"_s,  u"--sector"_s,    u"--writeoff-type"_s};
    QStringList known = codeOptions;
    known << u"--config"_s << u"--pdf"_s << u"--period"_s << u"--from-date"_s << u"--to-date"_s << u"--process-from"_s
          << u"--process-to"_s << u"--condition"_s << u"--group-by"_s << u"--order"_s << u"--xlsx"_s << u"--csv"_s;
    QMap<QString, QString> o;
    if (const int code = Options{known, {u"--totals-only"_s}}.read(args, o))
        return code;
    const QString xlsx = o.value(u"--xlsx"_s), csv = o.value(u"--csv"_s);
    const bool sheets = !xlsx.isEmpty() || !csv.isEmpty();
    if (!sheets || !o.value(u"--pdf"_s).isEmpty())
        if (const int code = requireFolderAndPdf(o,
                                                 u"print list e print inventory precisam de --config e --pdf "
                                                 "(ou --xlsx, --csv)."_s))
            return code;
    const QString config = o.value(u"--config"_s), pdf = o.value(u"--pdf"_s);
    if (config.isEmpty() || !QFileInfo(config).isDir())
        return usage(u"Pasta do programa não encontrada: %1"_s.arg(config));
    for (const QString &file : {xlsx, csv})
        if (!file.isEmpty())
            if (const QString why = report::sheetRefusal(file); !why.isEmpty()) {
                err() << "Erro: " << why << "\n";
                return 1;
            }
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
    const bool totalsOnly = o.contains(u"--totals-only"_s);
    if (totalsOnly && kind != ListKind::Inventory)
        return usage(u"--totals-only vale só para print inventory."_s);

    // the list's rows as spreadsheets, beside or instead of the PDF
    const auto exportRows = [&](db::Connection &main, const AssetListStatement &statement) {
        db::Query q(main, statement.sql);
        q.bindAll(statement.params);
        q.execute();
        const report::Sheet sheet =
            report::sheetOf(q, kind == ListKind::Inventory ? u"Inventário"_s : u"Relação de Bens"_s);
        return (xlsx.isEmpty() || exportSheet(sheet, xlsx)) && (csv.isEmpty() || exportSheet(sheet, csv)) ? 0 : 1;
    };
    // codes padded and named as the screen does when they are left
    const auto criteriaStatement = [&](db::Connection &main) {
        for (int i = 0; i < kCodeCount; ++i) {
            const QString typed = o.value(codeOptions[i]);
            if (typed.trimmed().isEmpty())
                continue;
            CodeValue &v = c.codes[size_t(i)];
            v.text = paddedCode(Code(i), typed);
            v.name = lookUpCode(main, Code(i), v.text, c[Code::Unit].text).value_or(QString());
        }
        return assetListStatement(c);
    };
    if (pdf.isEmpty()) {
        ProgramFolder folder(config);
        if (!folder.start())
            return 1;
        try {
            return exportRows(folder.data.Conexao, criteriaStatement(folder.data.Conexao));
        } catch (const CriteriaRefused &e) {
            return refused(e);
        }
    }
    return printDocument(config, pdf, [&](Tdm &data, const PdfWriter &write) {
        try {
            const AssetListStatement statement = criteriaStatement(data.Conexao);
            if (sheets && exportRows(data.Conexao, statement) != 0)
                return 1;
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
    if (const int code = Options{
            {u"--config"_s, u"--pdf"_s, u"--from"_s, u"--to"_s, u"--group"_s, u"--unit"_s, u"--sector"_s,
             u"--account"_s, u"--sheet"_s,
             u"--start"_s}}.read(args, o))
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
            Options{{u"--config"_s, u"--pdf"_s, u"--from-year"_s, u"--to-year"_s, u"--kind"_s}}.read(args, o))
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
    if (const int code = Options{
            {u"--config"_s, u"--pdf"_s, u"--unit"_s, u"--sector"_s, u"--group"_s, u"--plates-from"_s, u"--plates-to"_s,
             u"--values"_s}}.read(args, o))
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
        return write(*r);
    });
}

/// Reads the options of a print command into @p o (names without "--"), the
/// values given in it being the defaults; @p flags (also without "--") are
/// taken out wherever they stand and set to "1" when given. @p required must
/// all be given and "config" must be a folder. The usage's exit code on a
/// problem, 0 otherwise.
int readPrintOptions(const QStringList &args, QMap<QString, QString> &o, const QStringList &required,
                     const QString &command, const QStringList &flags = {})
{
    Options options;
    for (const QString &name : o.keys())
        options.values << u"--"_s + name;
    for (const QString &name : flags)
        options.looseFlags << u"--"_s + name;
    QMap<QString, QString> given;
    if (const int code = options.read(args, given))
        return code;
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        o[it.key().mid(2)] = it.value();
    for (const QString &name : required)
        if (o.value(name).isEmpty())
            return usage(u"print %1 precisa de --%2."_s.arg(command, required.join(u", --"_s)));
    if (!QFileInfo(o[u"config"_s]).isDir())
        return usage(u"Pasta do programa não encontrada: %1"_s.arg(o[u"config"_s]));
    return 0;
}

int printFreeNumbers(const QStringList &args)
{
    QMap<QString, QString> o{{u"config"_s, {}}, {u"group"_s, {}}, {u"first"_s, {}}, {u"last"_s, {}}, {u"pdf"_s, {}}};
    if (const int code = readPrintOptions(args, o, o.keys(), u"free-numbers"_s))
        return code;
    return printDocument(o[u"config"_s], o[u"pdf"_s], [&](Tdm &data, const PdfWriter &write) {
        using namespace assets;
        FreeNumbers::Range range;
        QString why;
        if (!FreeNumbers::read(data.Conexao, {o[u"group"_s], o[u"first"_s], o[u"last"_s]}, &range, &why)) {
            err() << why << "\n";
            return 1;
        }
        FreeNumbers::Document document(range.group, FreeNumbers::list(data.Conexao, range));
        std::unique_ptr<report::Report> r = document.report();
        return write(*r);
    });
}

int printHistory(const QStringList &args, History::Kind kind)
{
    const bool period = kind != History::Kind::PlateChanges;
    QMap<QString, QString> o{{u"config"_s, {}}, {u"asset"_s, {}}, {u"pdf"_s, {}}};
    if (period) {
        o.insert(u"start"_s, {});
        o.insert(u"end"_s, {});
    }
    if (const int code = readPrintOptions(args, o, {u"config"_s, u"pdf"_s}, period ? u"history"_s : u"plate-changes"_s))
        return code;
    QString natur, chapa, why;
    if (!o[u"asset"_s].isEmpty() && !DocumentInput::assetKey(o[u"asset"_s], &natur, &chapa, &why)) {
        err() << why << "\n";
        return 1;
    }
    AssetPeriod criteria;
    AssetPeriod::Field field;
    if (!AssetPeriod::read(natur, chapa, o.value(u"start"_s), o.value(u"end"_s), &criteria, &why, &field)) {
        err() << why << "\n";
        return 1;
    }
    return printDocument(o[u"config"_s], o[u"pdf"_s], [&](Tdm &data, const PdfWriter &write) {
        History history(data.Conexao, kind);
        QString refusal;
        if (history.refuses(criteria, &refusal)) {
            err() << refusal << "\n";
            return 1;
        }
        history.open(criteria);
        std::unique_ptr<report::Report> r = history.report();
        const int result = write(*r);
        history.close();
        return result;
    });
}

int printMovements(const QStringList &args)
{
    QMap<QString, QString> o{{u"config"_s, {}},     {u"asset"_s, {}},  {u"start"_s, {}},         {u"end"_s, {}},
                             {u"type"_s, u"all"_s}, {u"reason"_s, {}}, {u"order"_s, u"group"_s}, {u"pdf"_s, {}}};
    if (const int code = readPrintOptions(args, o, {u"config"_s, u"pdf"_s}, u"movements"_s, {u"new-page"_s}))
        return code;
    const bool newPage = o.contains(u"new-page"_s);
    static const QMap<QString, MovementCriteria::Type> types{{u"all"_s, MovementCriteria::Type::All},
                                                             {u"B"_s, MovementCriteria::Type::WriteOff},
                                                             {u"T"_s, MovementCriteria::Type::Transfer},
                                                             {u"R"_s, MovementCriteria::Type::Revaluation}};
    static const QMap<QString, MovementCriteria::Order> orders{{u"group"_s, MovementCriteria::Order::GroupPlate},
                                                               {u"description"_s, MovementCriteria::Order::Description},
                                                               {u"plate"_s, MovementCriteria::Order::Plate}};
    if (!types.contains(o[u"type"_s]))
        return usage(u"Tipo inválido: %1 (all, B, T ou R)"_s.arg(o[u"type"_s]));
    if (!orders.contains(o[u"order"_s]))
        return usage(u"Ordem inválida: %1 (group, description ou plate)"_s.arg(o[u"order"_s]));
    MovementCriteria c;
    c.type = types[o[u"type"_s]];
    c.order = orders[o[u"order"_s]];
    c.newPage = newPage;
    QString why, reason;
    const bool ok = (o[u"asset"_s].isEmpty() || DocumentInput::assetKey(o[u"asset"_s], &c.natur, &c.chapa, &why))
        && DocumentInput::date(o[u"start"_s], &c.start, &why) && DocumentInput::date(o[u"end"_s], &c.end, &why)
        && DocumentInput::code(o[u"reason"_s], 0, u"Tipo de Baixa"_s, &reason, &why);
    if (!ok) {
        err() << why << "\n";
        return 1;
    }
    if (!reason.isEmpty() && c.type != MovementCriteria::Type::WriteOff)
        return usage(u"--reason vale só com --type B."_s);
    c.reason = reason.toInt();
    return printDocument(o[u"config"_s], o[u"pdf"_s], [&](Tdm &data, const PdfWriter &write) {
        MovementReport movements(data.Conexao);
        movements.open(c);
        const report::Layout layout = UserLayout::forPrinting(LayoutMembers::repMovBens(), MovementReport::builtIn());
        std::unique_ptr<report::Report> r = movements.report(layout);
        const int result = write(*r);
        movements.close();
        return result;
    });
}

int printTransferTerms(const QStringList &args)
{
    QMap<QString, QString> o{{u"config"_s, {}}, {u"start"_s, {}},       {u"end"_s, {}},           {u"unit"_s, {}},
                             {u"sector"_s, {}}, {u"origin-unit"_s, {}}, {u"origin-sector"_s, {}}, {u"pdf"_s, {}}};
    // the dates and the destination are checked as the window checks them
    if (const int code = readPrintOptions(args, o, {u"config"_s, u"pdf"_s}, u"transfer-terms"_s))
        return code;
    return printDocument(o[u"config"_s], o[u"pdf"_s], [&](Tdm &data, const PdfWriter &write) {
        TransferCriteria c;
        QString why;
        TransferCriteria::Field field;
        if (!TransferCriteria::read(data.Conexao, o[u"start"_s], o[u"end"_s], o[u"unit"_s], o[u"sector"_s],
                                    o[u"origin-unit"_s], o[u"origin-sector"_s], &c, &why, &field)) {
            err() << why << "\n";
            return 1;
        }
        TransferTermList terms(data.Conexao);
        terms.open(c);
        std::unique_ptr<report::Report> r = terms.report();
        const int result = write(*r);
        terms.close();
        return result;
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
    Options options{{u"--config"_s, u"--percent"_s, u"--sign"_s, u"--pdf"_s, u"--group"_s, u"--account"_s, u"--type"_s,
                     u"--situation"_s, u"--acquired-from"_s, u"--acquired-to"_s, u"--description"_s}};
    if (posting)
        options.values << u"--user"_s << u"--date"_s << u"--document"_s;
    QMap<QString, QString> given;
    if (const int code = options.read(args, given))
        return code;
    const auto take = [&given](const QString &name, QString &field) {
        if (given.contains(name))
            field = given.value(name);
    };
    take(u"--config"_s, o.config);
    take(u"--percent"_s, o.percent);
    take(u"--sign"_s, o.sign);
    take(u"--pdf"_s, o.pdf);
    take(u"--group"_s, o.filters.group);
    take(u"--account"_s, o.filters.account);
    take(u"--type"_s, o.filters.type);
    take(u"--situation"_s, o.filters.situation);
    take(u"--acquired-from"_s, o.filters.acquiredFrom);
    take(u"--acquired-to"_s, o.filters.acquiredTo);
    take(u"--description"_s, o.filters.description);
    take(u"--user"_s, o.user);
    take(u"--date"_s, o.date);
    take(u"--document"_s, o.document);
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

// ---- depreciation -------------------------------------------------------------------

/// The operator a command's changes are logged for: --user, else the system's user.
QString commandUser(const QString &given)
{
    if (!given.trimmed().isEmpty())
        return given.trimmed();
    const QString system = qEnvironmentVariable("USER");
    return system.isEmpty() ? u"patrimonio-admin"_s : system;
}

/// "MESES[,RESIDUAL%]" as the table's months and residual.
std::pair<int, Decimal> lifeValues(const QString &text)
{
    const int comma = text.indexOf(u',');
    const int months = depreciation::readMonths(comma < 0 ? text : text.left(comma));
    const Decimal residual = comma < 0 ? Decimal() : depreciation::readResidual(text.mid(comma + 1));
    return {months, residual};
}

int usefulLifeCommand(const QStringList &args)
{
    QMap<QString, QStringList> o;
    const QStringList changes{u"--set"_s,       u"--exempt"_s,       u"--remove"_s,
                              u"--set-asset"_s, u"--exempt-asset"_s, u"--remove-asset"_s};
    if (const int code = Options{QStringList{u"--config"_s, u"--user"_s} + changes, {u"--list"_s}}.read(args, o))
        return code;
    int actions = o.contains(u"--list"_s) ? 1 : 0;
    for (const QString &c : changes)
        actions += int(o.value(c).size());
    if (o.value(u"--config"_s).size() != 1 || actions != 1)
        return usage(u"useful-life precisa de --config e de uma só ação: --list, --set, --exempt, --remove, "
                     "--set-asset, --exempt-asset ou --remove-asset."_s);
    const QString config = o.value(u"--config"_s).first();
    if (!QFileInfo(config).isDir())
        return usage(u"Pasta do programa não encontrada: %1"_s.arg(config));
    const QString user = commandUser(o.value(u"--user"_s).value(0));
    if (!o.value(u"--user"_s).isEmpty())
        Session::setArguments({u"ok"_s, QString(), user});
    ProgramFolder folder(config);
    if (!folder.start())
        return 1;
    db::Connection &main = folder.data.Conexao;
    using namespace depreciation;

    if (o.contains(u"--list"_s)) {
        out() << "Conta   Meses  Residual  Título\n";
        for (const AccountLife &a : accounts(main))
            out() << a.balco.leftJustified(8)
                  << (a.exempt ? u"não depreciar"_s : QString::number(*a.months)).leftJustified(7)
                  << (a.exempt ? QString() : a.residual.toString(Decimal::Convention::Program, 2) + u'%')
                         .rightJustified(8)
                  << "  " << a.titco << "\n";
        const QList<AssetLife> own = assetExceptions(main);
        if (!own.isEmpty())
            out() << "\nExceções por bem:\n";
        for (const AssetLife &a : own)
            out() << a.natur << '/' << a.chapa << "  "
                  << (a.exempt ? u"não depreciar"_s
                               : (a.months ? QString::number(*a.months) + u" meses"_s : u"meses da conta"_s) + u", "_s
                              + (a.residual ? a.residual->toString(Decimal::Convention::Program, 2) + u'%'
                                            : u"residual da conta"_s))
                  << "\n";
        return 0;
    }

    TdmLog log;
    if (!prepareLog(log, main))
        return 1;
    try {
        const auto single = [&o](const QString &name) { return o.value(name).value(0); };
        if (o.contains(u"--set"_s)) {
            const QString v = single(u"--set"_s);
            const int eq = v.indexOf(u'=');
            if (eq <= 0)
                return usage(u"Use --set CONTA=MESES[,RESIDUAL%]: %1"_s.arg(v));
            const auto [months, residual] = lifeValues(v.mid(eq + 1));
            saveAccount(main, log, {v.left(eq).trimmed(), {}, months, residual, false}, user);
            out() << "Conta " << v.left(eq).trimmed() << ": " << months << " meses, residual "
                  << residual.toString(Decimal::Convention::Program, 2) << "%.\n";
        } else if (o.contains(u"--exempt"_s)) {
            saveAccount(main, log, {single(u"--exempt"_s).trimmed(), {}, {}, {}, true}, user);
            out() << "Conta " << single(u"--exempt"_s).trimmed() << ": não depreciar.\n";
        } else if (o.contains(u"--remove"_s)) {
            if (!removeAccount(main, log, single(u"--remove"_s).trimmed(), user)) {
                err() << "A conta " << single(u"--remove"_s).trimmed() << " não está na tabela.\n";
                return 1;
            }
            out() << "Conta " << single(u"--remove"_s).trimmed() << " retirada da tabela.\n";
        } else {
            const QString name = o.contains(u"--set-asset"_s) ? u"--set-asset"_s
                : o.contains(u"--exempt-asset"_s)             ? u"--exempt-asset"_s
                                                              : u"--remove-asset"_s;
            const QString v = single(name);
            const int eq = v.indexOf(u'=');
            QPair<QString, QString> key;
            try {
                key = assetKey(eq < 0 ? v : v.left(eq));
            } catch (const AppError &e) {
                return usage(e.text());
            }
            if (name == u"--set-asset"_s) {
                if (eq <= 0)
                    return usage(u"Use --set-asset GGG/CCCCCC=MESES[,RESIDUAL%]: %1"_s.arg(v));
                const auto [months, residual] = lifeValues(v.mid(eq + 1));
                saveAsset(main, log, {key.first, key.second, months, residual, false}, user);
            } else if (name == u"--exempt-asset"_s) {
                saveAsset(main, log, {key.first, key.second, {}, {}, true}, user);
            } else if (!removeAsset(main, log, key.first, key.second, user)) {
                err() << "O bem " << key.first << '/' << key.second << " não tem exceção na tabela.\n";
                return 1;
            }
            out() << "Bem " << key.first << '/' << key.second << ": alterado.\n";
        }
    } catch (const Refused &r) {
        err() << r.text() << "\n";
        return 1;
    }
    return 0;
}

int depreciateCommand(const QStringList &args)
{
    QMap<QString, QStringList> o;
    if (const int code = Options{{u"--config"_s, u"--month"_s, u"--user"_s}, {u"--undo"_s}}.read(args, o))
        return code;
    if (o.value(u"--config"_s).size() != 1 || o.value(u"--month"_s).size() != 1)
        return usage(u"depreciate precisa de --config e --month."_s);
    const QString config = o.value(u"--config"_s).first();
    if (!QFileInfo(config).isDir())
        return usage(u"Pasta do programa não encontrada: %1"_s.arg(config));
    const std::optional<depreciation::Month> month = depreciation::parseMonth(o.value(u"--month"_s).first());
    if (!month)
        return usage(u"Competência inválida: %1 (use AAAA-MM)"_s.arg(o.value(u"--month"_s).first()));
    const QString user = commandUser(o.value(u"--user"_s).value(0));
    Session::setArguments({u"ok"_s, QString(), user});
    SignalProgress progress; // from here a signal cancels the run
    ProgramFolder folder(config);
    if (!folder.start())
        return 1;
    db::Connection &main = folder.data.Conexao;
    TdmLog log;
    if (!prepareLog(log, main))
        return 1;
    SignalProgress::catchSignals(); // the stop is ours, not the database client's
    using namespace depreciation;
    const QString shown = monthText(*month);
    try {
        if (o.contains(u"--undo"_s)) {
            const int rows = undo(main, log, *month, user);
            out() << "Depreciação da competência " << shown << " desfeita: " << rows << " linhas removidas.\n";
            return 0;
        }
        const RunResult r = run(main, log, *month, KedoConfig::read().year(), user, &progress);
        switch (r.outcome) {
        case RunResult::Outcome::Done:
            break;
        case RunResult::Outcome::AlreadyRun:
            out() << "A competência " << shown << " já foi processada: nada foi alterado.\n";
            return 0;
        case RunResult::Outcome::Cancelled:
            err() << "Operação Cancelada !!!\n";
            return 1;
        case RunResult::Outcome::Failed:
            err() << "Foram encontrados erros na depreciação. Operação Cancelada!\n";
            err().flush();
            trataErros(r.error);
            return 1;
        }
        out() << "Competência " << shown << ": " << r.assets << " bens depreciados, total "
              << r.total.toString(Decimal::Convention::Program, 2) << ".\n";
        if (!r.skipped.isEmpty()) {
            out() << "Bens em uso não depreciados:\n";
            for (const Skipped &s : r.skipped)
                out() << "  " << s.asset << ": " << s.reason << "\n";
        }
    } catch (const Refused &r) {
        err() << r.text() << "\n";
        return 1;
    }
    return 0;
}

/// Exports @p sheet into @p target and says so.
bool exportSheet(const report::Sheet &sheet, const QString &target)
{
    QString why;
    if (!report::exportSheet(sheet, target, &why)) {
        err() << "Erro: " << why << "\n";
        return false;
    }
    out() << "Exportado: " << QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()) << " ("
          << sheet.rows.size() << " linhas)\n";
    return true;
}

/// print rollforward (@p detailRows false) and print depreciation (true).
int rollForwardCommand(const QStringList &args, bool detailRows)
{
    QMap<QString, QStringList> o;
    QStringList names{u"--config"_s, u"--from"_s, u"--to"_s, u"--xlsx"_s, u"--csv"_s};
    if (!detailRows)
        names.append(u"--pdf"_s);
    if (const int code = Options{names, detailRows ? QStringList() : QStringList{u"--detail"_s}}.read(args, o))
        return code;
    const QString pdf = o.value(u"--pdf"_s).value(0), xlsx = o.value(u"--xlsx"_s).value(0),
                  csv = o.value(u"--csv"_s).value(0);
    if (o.value(u"--config"_s).size() != 1 || o.value(u"--from"_s).size() != 1 || o.value(u"--to"_s).size() != 1
        || (pdf.isEmpty() && xlsx.isEmpty() && csv.isEmpty()))
        return usage(detailRows ? u"print depreciation precisa de --config, --from, --to e --xlsx ou --csv."_s
                                : u"print rollforward precisa de --config, --from, --to e --pdf, --xlsx ou --csv."_s);
    const QString config = o.value(u"--config"_s).first();
    if (!QFileInfo(config).isDir())
        return usage(u"Pasta do programa não encontrada: %1"_s.arg(config));
    using namespace depreciation;
    const std::optional<Month> from = parseMonth(o.value(u"--from"_s).first());
    const std::optional<Month> to = parseMonth(o.value(u"--to"_s).first());
    if (!from || !to)
        return usage(u"Competência inválida (use AAAA-MM)."_s);
    // every target is checked before anything is read
    for (const auto &[file, kind] :
         {std::pair{xlsx, report::OutputFile::Kind::Xlsx}, std::pair{csv, report::OutputFile::Kind::Csv}})
        if (!file.isEmpty())
            if (const QString why = report::OutputFile::refusal(QFileInfo(file).absoluteFilePath(), kind);
                !why.isEmpty()) {
                err() << "Erro: " << why << "\n";
                return 1;
            }
    std::optional<PdfOutput> output;
    if (!pdf.isEmpty()) {
        output.emplace(pdf);
        if (!output->open())
            return 1;
    }
    ProgramFolder folder(config);
    if (!folder.start())
        return 1;
    db::Connection &main = folder.data.Conexao;
    try {
        const int fiscalYear = KedoConfig::read().year();
        checkPeriod(*from, *to, fiscalYear);
        if (detailRows) {
            const report::Sheet sheet = depreciationSheet(main, *from, *to);
            return (xlsx.isEmpty() || exportSheet(sheet, xlsx)) && (csv.isEmpty() || exportSheet(sheet, csv)) ? 0 : 1;
        }
        const RollForward rf = rollForward(main, *from, *to, fiscalYear);
        const Evolucao::Level level = o.contains(u"--detail"_s) ? Evolucao::Level::Assets : Evolucao::Level::Accounts;
        out() << "Período: " << rf.periodText() << "\n" << rf.tieText() << "\n";
        const report::Sheet sheet = rollForwardSheet(rf, level);
        if (!xlsx.isEmpty() && !exportSheet(sheet, xlsx))
            return 1;
        if (!csv.isEmpty() && !exportSheet(sheet, csv))
            return 1;
        if (output) {
            Evolucao evolucao(main, rf, level);
            const LayoutMember &member =
                level == Evolucao::Level::Accounts ? LayoutMembers::evolucao() : LayoutMembers::evolucaoBens();
            std::unique_ptr<report::Report> r =
                evolucao.report(UserLayout::forPrinting(member, Evolucao::builtIn(level)));
            if (!output->write(*r) || !output->commit(*r))
                return 1;
        }
    } catch (const Refused &r) {
        err() << r.text() << "\n";
        return 1;
    }
    return 0;
}

/// The databases of one fiscal year of the program folder @p config (the
/// year of Kedo.ini unless @p year is given), opened by the commands that
/// work on a year other than the program's own.
struct YearFiles
{
    KedoConfig config;

    static std::optional<YearFiles> locate(const QString &configDir, const QString &year)
    {
        if (!QFileInfo(configDir).isDir()) {
            err() << "Pasta do programa não encontrada: " << configDir << "\n";
            return std::nullopt;
        }
        qputenv("PATRIMONIO_DIR", QFile::encodeName(QDir(configDir).absolutePath()));
        if (const QString problem = KedoConfig::fileProblem(); !problem.isEmpty()) {
            err() << problem << "\n";
            return std::nullopt;
        }
        YearFiles files{KedoConfig::read()};
        if (!year.isEmpty()) {
            bool ok = false;
            const int y = year.toInt(&ok);
            if (!ok || y < 1900 || y > 9999) {
                err() << "Ano inválido: " << year << "\n";
                return std::nullopt;
            }
            files.config.ano = QString::number(y);
        }
        return files;
    }

    Schema::Location at(const QString &file) const
    {
        return {config.servidor.trimmed(), file, clientLibraryFor(config.dll)};
    }
    Schema::Location main() const { return at(buildPath(u"B"_s, config) + u"KEDO"_s + config.ano + u".FDB"_s); }
    Schema::Location log() const { return at(config.logFolder() + u"SYSTEM.DAT"_s); }

    /// Opens @p c on @p where; false, having said so, when it does not open.
    bool open(db::Connection &c, const Schema::Location &where, const char *what) const
    {
        c.params() = where.moduleParams();
        try {
            c.open();
            return true;
        } catch (const db::DbError &) {
            err() << what << " do exercício " << config.ano << " (" << where.connectionString()
                  << ") não pôde ser aberto.\n";
            return false;
        }
    }
};

int auditVerify(const QStringList &args)
{
    QMap<QString, QString> o;
    if (const int code = Options{{u"--config"_s, u"--year"_s, u"--pdf"_s, u"--user"_s}}.read(args, o))
        return code;
    const QString config = o.value(u"--config"_s), year = o.value(u"--year"_s), pdf = o.value(u"--pdf"_s),
                  user = o.value(u"--user"_s, u"patrimonio-admin"_s);
    if (config.isEmpty())
        return usage(u"audit verify precisa de --config."_s);
    std::optional<PdfOutput> output;
    if (!pdf.isEmpty()) {
        output.emplace(pdf);
        if (!output->open())
            return 1;
    }
    const auto files = YearFiles::locate(config, year);
    if (!files)
        return 1;
    db::Connection log(u"BDLog"_s);
    if (!files->open(log, files->log(), "O LOG"))
        return 1;
    const LogSeal::Verification v = LogSeal::verify(log);
    out() << "Verificação do LOG do exercício " << files->config.ano << "\n";
    for (const QString &line : v.lines())
        out() << line << "\n";
    out().flush();
    if (output) {
        db::Connection main(u"Conexao"_s);
        if (!files->open(main, files->main(), "O banco de dados"))
            return 1;
        if (!output->writePages(integrity::integrityPages(main, v, files->config.ano, user)))
            return 1;
    }
    return v.whole() ? 0 : 1;
}

int closeYear(const QStringList &args)
{
    QMap<QString, QString> o;
    if (const int code =
            Options{{u"--config"_s, u"--year"_s, u"--user"_s, u"--reason"_s}, {u"--reopen"_s}}.read(args, o))
        return code;
    const QString config = o.value(u"--config"_s), year = o.value(u"--year"_s), user = o.value(u"--user"_s),
                  reason = o.value(u"--reason"_s);
    const bool reopen = o.contains(u"--reopen"_s);
    if (config.isEmpty() || year.isEmpty() || user.isEmpty() || reason.isEmpty())
        return usage(u"close-year precisa de --config, --year, --user e --reason."_s);
    const auto files = YearFiles::locate(config, year);
    if (!files)
        return 1;
    db::Connection main(u"Conexao"_s);
    if (!files->open(main, files->main(), "O banco de dados"))
        return 1;
    // the log of that year; system.ini keeps naming the one the program uses
    const QString systemIni = Session::programFile(u"system.ini"_s);
    const IniFile before(systemIni);
    TdmLog log;
    const bool prepared = log.prepare(files->config.servidor, files->config.logFolder(), files->config.dll);
    if (before.exists())
        before.save();
    if (!prepared) {
        err() << "Problemas ao criar Banco de Dados de Log. " << log.problem() << "\n";
        return 1;
    }
    log.useForKeyLookups(main);
    try {
        YearClosure::setClosed(main, log, !reopen, user, reason);
    } catch (const YearClosure::Refused &r) {
        err() << QString(r.text()).replace(u'\r', u'\n') << "\n";
        return 1;
    }
    const YearClosure::State s = YearClosure::state(main);
    out() << "Exercício " << files->config.ano << (reopen ? " reaberto por " : " encerrado por ") << s.user << " em "
          << s.when.toString(u"dd/MM/yyyy HH:mm"_s) << ".\n";
    out().flush();
    return 0;
}

// ---- the year turn -----------------------------------------------------------------

int yearUpdate(const QStringList &args)
{
    QMap<QString, QString> o;
    if (const int code = Options{{u"--config"_s, u"--user"_s}}.read(args, o))
        return code;
    const QString config = o.value(u"--config"_s), user = o.value(u"--user"_s);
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
    QMap<QString, QString> o;
    if (const int code = Options{{u"--config"_s, u"--from"_s, u"--to"_s, u"--asset"_s}}.read(args, o))
        return code;
    const QString config = o.value(u"--config"_s);
    yearend::AssetFilter filter;
    filter.from = o.value(u"--from"_s, filter.from);
    filter.to = o.value(u"--to"_s, filter.to);
    filter.plate = o.value(u"--asset"_s, filter.plate);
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
    QMap<QString, QString> o;
    if (const int code =
            Options{{u"--config"_s, u"--user"_s, u"--asset"_s}, {}, {u"--record"_s, u"--values"_s}}.read(args, o))
        return code;
    const QString config = o.value(u"--config"_s), user = o.value(u"--user"_s), asset = o.value(u"--asset"_s);
    const bool record = o.contains(u"--record"_s), values = o.contains(u"--values"_s);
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

// ---- duplication and registration from requisitions -----------------------------

/// Reads "--name value" options into @p values; @p flags are options without a
/// value; @p repeated may be given more than once. The usage's exit code on a
/// problem, 0 otherwise.
int readRepeatableOptions(const QStringList &args, const QStringList &names, const QStringList &flags,
                          const QString &repeated, QMap<QString, QStringList> &values)
{
    Options options{names, flags};
    options.refuseRepeats = true;
    options.repeatable = QStringList{repeated};
    if (const int code = options.read(args, values))
        return code;
    const QString config = values.value(u"--config"_s).value(0);
    if (!config.isEmpty() && !QFileInfo(config).isDir())
        return usage(u"Pasta do programa não encontrada: %1"_s.arg(config));
    return 0;
}

/// Prints what a bulk run that wrote nothing tells the clerk; exit code 1.
int tellNotWritten(const assets::BulkOutcome &outcome)
{
    assets::tellOutcome(outcome); // the console's dialogs write it to the error output
    return 1;
}

int duplicateCommand(const QStringList &args)
{
    QMap<QString, QStringList> o;
    if (const int code = readRepeatableOptions(args, {u"--config"_s, u"--user"_s, u"--model"_s, u"--from"_s, u"--to"_s},
                                               {u"--yes"_s}, {}, o))
        return code;
    const auto one = [&o](const char *name) { return o.value(QString::fromLatin1(name)).value(0); };
    if (one("--config").isEmpty() || one("--user").isEmpty() || one("--model").isEmpty() || one("--from").isEmpty()
        || one("--to").isEmpty())
        return usage(u"duplicate precisa de --config, --user, --model, --from e --to."_s);
    const auto split = [](const QString &key) {
        const qsizetype slash = key.indexOf(u'/');
        return slash < 0 ? QPair<QString, QString>{key, QString()} : QPair{key.left(slash), key.mid(slash + 1)};
    };
    using namespace assets;
    duplication::Typed typed;
    std::tie(typed.modelGroup, typed.modelPlate) = split(one("--model"));
    std::tie(typed.fromGroup, typed.fromPlate) = split(one("--from"));
    std::tie(typed.toGroup, typed.toPlate) = split(one("--to"));

    Session::setArguments({u"ok"_s, QString(), one("--user")});
    SignalProgress progress; // from here a signal cancels the run
    ProgramFolder folder(one("--config"));
    duplication::Request request;
    try {
        request = duplication::read(typed);
    } catch (const BulkRefused &r) {
        r.tell();
        return 1;
    }
    if (duplication::needsQuestion(request) && !o.contains(u"--yes"_s)) {
        BulkOutcome no;
        no.kind = BulkOutcome::Kind::Cancelled;
        return tellNotWritten(no);
    }
    if (!folder.start())
        return 1;
    TdmLog log;
    if (!prepareLog(log, folder.data.Conexao))
        return 1;
    SignalProgress::catchSignals(); // the stop is ours, not the database client's
    const BulkOutcome outcome = duplication::run(folder.data, log, one("--user"), request, plateKeyMode(), &progress);
    if (outcome.kind != BulkOutcome::Kind::Written)
        return tellNotWritten(outcome);
    out() << "Bens cadastrados: " << outcome.written << " (" << request.group << "/"
          << zeroPad(QString::number(request.first), 6) << " a " << request.group << "/"
          << zeroPad(QString::number(request.last), 6) << ")\n"
          << duplication::kDone << "\n";
    return 0;
}

int requisitionsCommand(const QStringList &args)
{
    QMap<QString, QStringList> o;
    if (const int code = readRepeatableOptions(args, {u"--config"_s, u"--user"_s, u"--assign"_s}, {}, u"--assign"_s, o))
        return code;
    const QString config = o.value(u"--config"_s).value(0);
    const QString user = o.value(u"--user"_s).value(0);
    const QStringList assigned = o.value(u"--assign"_s);
    if (config.isEmpty() || (!assigned.isEmpty() && user.isEmpty()))
        return usage(u"requisitions precisa de --config, e de --user com --assign."_s);
    using namespace assets;
    Session::setArguments({u"ok"_s, QString(), user});
    SignalProgress progress;
    ProgramFolder folder(config);
    if (!folder.start())
        return 1;
    QList<requisitions::Item> items = requisitions::pending(folder.data.Conexao);
    if (assigned.isEmpty()) {
        if (items.isEmpty()) {
            err() << requisitions::kNothingPending << "\n";
            return 0;
        }
        for (const requisitions::Item &it : items)
            out() << it.requi << "\t" << it.item << "\t" << it.disc1 << "\n";
        return 0;
    }
    if (items.isEmpty()) {
        err() << requisitions::kNothingPending << "\n";
        return 1;
    }
    for (const QString &a : assigned) {
        const QStringList parts = a.split(u',');
        if (parts.size() != 5)
            return usage(u"--assign precisa de REQUI,ITEM,GRUPO,UNIDADE,SUBUNIDADE: %1"_s.arg(a));
        auto it = std::find_if(items.begin(), items.end(), [&parts](const requisitions::Item &i) {
            return i.requi == parts[0].trimmed() && QString::number(i.item) == parts[1].trimmed();
        });
        if (it == items.end()) {
            err() << "Item " << parts[0] << "/" << parts[1] << " não está entre os itens pendentes.\n";
            return 1;
        }
        it->grupo = parts[2].trimmed();
        it->unidade = parts[3].trimmed();
        it->subUnidade = parts[4].trimmed();
    }
    TdmLog log;
    if (!prepareLog(log, folder.data.Conexao))
        return 1;
    SignalProgress::catchSignals(); // the stop is ours, not the database client's
    requisitions::Plates plates;
    const BulkOutcome outcome = requisitions::run(folder.data, log, user, items, &plates, &progress);
    if (outcome.kind != BulkOutcome::Kind::Written)
        return tellNotWritten(outcome);
    for (const QString &line : requisitions::doneMessages(plates))
        out() << line << "\n";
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
    QMap<QString, QString> o;
    if (const int code = Options{{u"--config"_s, u"--user"_s, u"--campaign"_s, u"--document"_s, u"--place"_s,
                                  u"--pdf"_s, u"--file"_s, u"--date"_s},
                                 {},
                                 {u"--accept-bad"_s}}
                             .read(args.mid(1), o))
        return code;
    const QString config = o.value(u"--config"_s), user = o.value(u"--user"_s), campaign = o.value(u"--campaign"_s),
                  document = o.value(u"--document"_s), place = o.value(u"--place"_s), pdf = o.value(u"--pdf"_s),
                  file = o.value(u"--file"_s), date = o.value(u"--date"_s);
    const QString acceptBad = o.contains(u"--accept-bad"_s) ? u"S"_s : QString();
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
        && (qstrcmp(argv[1], "print") == 0 || qstrcmp(argv[1], "revalue") == 0 || qstrcmp(argv[1], "audit") == 0
            || qstrcmp(argv[1], "inventory") == 0);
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
    depreciation::installCardLine(); // the book value on the registration card
    try {
        if (command == u"create-year"_s)
            return createYear(args);
        if (command == u"print"_s) {
            // the documents of "print", each with the reader of its own options
            using Print = std::function<int(const QStringList &)>;
            const std::vector<std::pair<QString, Print>> documents{
                {u"card"_s, printCard},
                {u"transfer-term"_s, printTransferTerm},
                {u"revaluation"_s, [](const QStringList &a) { return revaluationCommand(a, false); }},
                {u"list"_s, [](const QStringList &a) { return printAssetList(a, reports::ListKind::List); }},
                {u"labels"_s, printLabels},
                {u"inventory"_s, [](const QStringList &a) { return printAssetList(a, reports::ListKind::Inventory); }},
                {u"totals"_s, printTotals},
                {u"term"_s, printTerm},
                {u"movements"_s, printMovements},
                {u"transfer-terms"_s, printTransferTerms},
                {u"history"_s, [](const QStringList &a) { return printHistory(a, History::Kind::Movements); }},
                {u"revaluations"_s, [](const QStringList &a) { return printHistory(a, History::Kind::Revaluations); }},
                {u"plate-changes"_s, [](const QStringList &a) { return printHistory(a, History::Kind::PlateChanges); }},
                {u"free-numbers"_s, printFreeNumbers},
                {u"rollforward"_s, [](const QStringList &a) { return rollForwardCommand(a, false); }},
                {u"depreciation"_s, [](const QStringList &a) { return rollForwardCommand(a, true); }},
            };
            const QString document = args.isEmpty() ? QString() : args.first();
            QStringList names;
            for (const auto &[name, print] : documents) {
                if (name == document)
                    return print(args.mid(1));
                names << name;
            }
            return usage(u"print precisa do documento: %1"_s.arg(names.join(u", "_s)));
        }
        if (command == u"revalue"_s)
            return revaluationCommand(args, true);
        if (command == u"duplicate"_s)
            return duplicateCommand(args);
        if (command == u"requisitions"_s)
            return requisitionsCommand(args);
        if (command == u"useful-life"_s)
            return usefulLifeCommand(args);
        if (command == u"depreciate"_s)
            return depreciateCommand(args);
        if (command == u"audit"_s) {
            if (!args.isEmpty() && args.first() == u"verify"_s)
                return auditVerify(args.mid(1));
            return usage(u"audit precisa da ação: verify"_s);
        }
        if (command == u"close-year"_s)
            return closeYear(args);
        if (command == u"inventory"_s)
            return inventoryCommand(args);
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

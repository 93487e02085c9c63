// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Console.h"

#include "TrataErros.h"

using namespace Qt::StringLiterals;

namespace admin {

namespace {
// The whole --help text as one narrow literal, which the compiler joins from the adjacent pieces.
// helpText() decodes it as UTF-8, so the accented Portuguese prints correctly only while this
// source stays saved as UTF-8. It sits in an unnamed namespace, so it is reached only through
// helpText(). usage() appends it to every usage problem, so a command's lines here show both in
// --help and after each usage error.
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

} // namespace

// Standard output shared by every command. Each call returns the same object, so text written from
// different functions keeps its order in one buffer.
QTextStream &out()
{
    // Built on first use, and the language guarantees that initialisation happens once. Being
    // static, it is destroyed at normal program exit, and QTextStream flushes on destruction, so
    // text still buffered here reaches stdout then.
    static QTextStream s(stdout);
    return s;
}

// The standard-error counterpart of out(), used for usage problems, refusals and failures. It has
// its own buffer, so its text and out()'s are not ordered against each other unless one of them is
// flushed.
QTextStream &err()
{
    // The same once-only static as in out(), flushed in the same way at normal exit.
    static QTextStream s(stderr);
    return s;
}

// Returns the help as a QString; nothing is cached, so each call decodes kHelp again.
QString helpText()
{
    // fromUtf8 fixes how kHelp's bytes are read; reading them as Latin-1 would garble every
    // accented letter.
    return QString::fromUtf8(kHelp);
}

// Prints a command-line problem followed by the full help and returns exit code 2. That code is
// kept apart from the 1 of refusals and failures, so a caller can tell a wrong invocation from a
// refused operation.
int usage(const QString &problem)
{
    // The "\n\n" leaves an empty line between the problem and the help. For example,
    // usage("Competência inválida") prints that line, an empty line, then "Uso: patrimonio-admin
    // COMANDO [opções]" and the rest.
    err() << problem << "\n\n" << helpText();
    // Flushed at once because the help is long and the caller returns straight to its exit. The
    // flush puts the text out before anything later written through out().
    err().flush();
    // Every command returns this value unchanged when its options are wrong.
    return 2;
}

// Reports a refusal, an operation the data did not allow, with exit code 1. Text from the
// program's own routines uses '\r' as its line break, so it is translated for the console.
int refused(const QString &text)
{
    // text is const, so a copy is made before replace(); "Linha 1\rLinha 2" becomes two lines on
    // the terminal. Nothing is flushed here: the text leaves the buffer at the next flush of err()
    // or at exit.
    err() << QString(text).replace(u'\r', u'\n') << "\n";
    // The same code as failed() and runFailed(); only the wording tells a refusal apart.
    return 1;
}

// The message for a run stopped by SIGINT or SIGTERM before it wrote anything, worded and coded as
// a refusal.
int cancelled()
{
    // Goes through refused(), so a cancelled run also exits with 1.
    return refused(u"Operação Cancelada !!!"_s);
}

// Reports a run that failed and was rolled back. @p what is the one-line summary; trataErros then
// turns the raw @p error into the program's own message. Always returns 1.
int runFailed(const QString &what, const QString &error)
{
    // The summary comes first, so the reader sees which operation failed before reading the
    // reason.
    err() << what << "\n";
    // Flushed before trataErros, so the summary is already out when the reason is produced,
    // whatever route that reason takes to the error output.
    err().flush();
    trataErros(error); // the console's dialogs write it to the error output
    // The failure exit code, the same as a refusal's.
    return 1;
}

// Reports a failure that is not a refusal of the data, such as an output file that cannot be
// written. The "Erro: " prefix sets it apart; the exit code is 1.
int failed(const QString &why)
{
    // Unlike refused(), there is no '\r' translation: why is printed exactly as given.
    err() << "Erro: " << why << "\n";
    return 1;
}

} // namespace admin

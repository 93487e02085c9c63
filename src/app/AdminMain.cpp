// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// patrimonio-admin: set-up and maintenance commands for the people who install
// and run the module.
#include "AppError.h"
#include "ErrorReport.h"
#include "FichaCadastral.h"
#include "KedoConfig.h"
#include "Schema.h"
#include "Session.h"
#include "Tdm.h"
#include "TermoMov.h"
#include "UserLayout.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "dialogs/DialogService.h"
#include "funcoes.h"
#include "report/Output.h"
#include "report/OutputFile.h"
#include "report/Report.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <functional>
#include <memory>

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
    "  create-year DIR ANO [--demo] [--assets N] [--servidor HOST]\n"
    "      Cria DIR/ARQ<ANO>/KEDO<ANO>.FDB, o banco de dados principal do ano,\n"
    "      com todas as tabelas, chaves, gatilhos e procedimentos do módulo.\n"
    "      --demo       preenche com o município de demonstração e 300 bens\n"
    "      --assets N   preenche com o município de demonstração e N bens gerados\n"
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
        return usage(QStringLiteral("create-year precisa de DIR e ANO."));
    const QString dir = args[0];
    bool ok = false;
    const int year = args[1].toInt(&ok);
    if (!ok || year < 1900 || year > 9999)
        return usage(QStringLiteral("Ano inválido: %1").arg(args[1]));
    Schema::YearContent content;
    QString servidor;
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--demo")) {
            content.demo = true;
            if (content.assets == 0)
                content.assets = 300;
        } else if (args[i] == QStringLiteral("--assets") && i + 1 < args.size()) {
            const int n = args[++i].toInt(&ok);
            if (!ok || n < 0)
                return usage(QStringLiteral("Quantidade de bens inválida: %1").arg(args[i]));
            content.demo = true;
            content.assets = n;
        } else if (args[i] == QStringLiteral("--servidor") && i + 1 < args.size() && !args[i + 1].trimmed().isEmpty()) {
            servidor = args[++i].trimmed();
        } else {
            return usage(QStringLiteral("Opção desconhecida: %1").arg(args[i]));
        }
    }
    Schema::Location where;
    if (servidor.isEmpty()) {
        const QString folder = QDir(dir).absoluteFilePath(QStringLiteral("ARQ%1").arg(year));
        if (!QDir().mkpath(folder))
            throw AppError(QStringLiteral("Não é possível criar o diretório: ") + folder);
        where.file = folder + QStringLiteral("/KEDO%1.FDB").arg(year);
    } else {
        // the server's own folder: its separator is the one DIR uses
        const QChar separator = dir.contains(u'\\') && !dir.contains(u'/') ? u'\\' : u'/';
        const QString base = dir.endsWith(separator) ? dir : dir + separator;
        where.host = servidor;
        where.file = base + QStringLiteral("ARQ%1").arg(year) + separator + QStringLiteral("KEDO%1.FDB").arg(year);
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
        throw AppError(QStringLiteral("Grupo/chapa inválido: %1 (use GGG/CCCCCC)").arg(text));
    return {zeroPad(parts[0], 3), zeroPad(parts[1], 6)};
}

/// Prints a document headless into @p pdf: the target is checked before
/// anything is read, the program folder @p config decides the year and its
/// database, and @p print builds the document and hands it to the writer it
/// is given (it says why on standard error and returns non-zero when there
/// is nothing to print). The target is replaced only by a complete document.
using PdfWriter = std::function<int(report::Report &)>;
int printDocument(const QString &config, const QString &pdf, const std::function<int(Tdm &, const PdfWriter &)> &print)
{
    report::OutputFile output(pdf);
    QString why;
    if (!output.open(&why)) {
        err() << "Erro: " << why << "\n";
        return 1;
    }

    // the program folder as the program reads it; Kedo.ini there decides the year and database
    qputenv("PATRIMONIO_DIR", QFile::encodeName(QDir(config).absolutePath()));
    ConsoleDialogs console;
    dialogs::DialogService::install(&console);
    struct Uninstall
    {
        ~Uninstall() { dialogs::DialogService::install(nullptr); }
    } uninstall;

    Tdm data;
    data.start();
    if (Session::terminationRequested() || !data.Conexao.isOpen())
        return 1; // the set-up has said why
    return print(data, [&output](report::Report &r) {
        QString reason;
        bool written = report::writePdf(r, output.temporaryPath());
        if (written)
            written = output.commit(&reason);
        else
            reason = report::pdfErrorText(QDir::toNativeSeparators(output.target()));
        if (!written) {
            err() << "Erro: " << reason << "\n";
            return 1;
        }
        out() << "Impresso: " << QDir::toNativeSeparators(output.target()) << " (" << r.pageCount()
              << (r.pageCount() == 1 ? " página)\n" : " páginas)\n");
        return 0;
    });
}

int printCard(const QStringList &args)
{
    QString config, from, to, pdf, paper = QStringLiteral("plain");
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QStringLiteral("--config") && hasValue)
            config = args[++i];
        else if (a == QStringLiteral("--from") && hasValue)
            from = args[++i];
        else if (a == QStringLiteral("--to") && hasValue)
            to = args[++i];
        else if (a == QStringLiteral("--pdf") && hasValue)
            pdf = args[++i];
        else if (a == QStringLiteral("--paper") && hasValue)
            paper = args[++i];
        else
            return usage(QStringLiteral("Opção desconhecida: %1").arg(a));
    }
    if (config.isEmpty() || from.isEmpty() || to.isEmpty() || pdf.isEmpty())
        return usage(QStringLiteral("print card precisa de --config, --from, --to e --pdf."));
    if (paper != QStringLiteral("plain") && paper != QStringLiteral("card"))
        return usage(QStringLiteral("Papel inválido: %1 (plain ou card)").arg(paper));
    if (!QFileInfo(config).isDir())
        return usage(QStringLiteral("Pasta do programa não encontrada: %1").arg(config));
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
        const LayoutMember &member =
            paper == QStringLiteral("card") ? LayoutMembers::pa2Print() : LayoutMembers::patPrint();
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
        if (a == QStringLiteral("--config") && hasValue)
            config = args[++i];
        else if (a == QStringLiteral("--movement") && hasValue)
            movement = args[++i];
        else if (a == QStringLiteral("--pdf") && hasValue)
            pdf = args[++i];
        else
            return usage(QStringLiteral("Opção desconhecida: %1").arg(a));
    }
    if (config.isEmpty() || movement.isEmpty() || pdf.isEmpty())
        return usage(QStringLiteral("print transfer-term precisa de --config, --movement e --pdf."));
    bool isNumber = false;
    const qlonglong numero = movement.toLongLong(&isNumber);
    if (!isNumber || numero <= 0)
        return usage(QStringLiteral("Número de movimento inválido: %1").arg(movement));
    if (!QFileInfo(config).isDir())
        return usage(QStringLiteral("Pasta do programa não encontrada: %1").arg(config));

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

} // namespace

int main(int argc, char **argv)
{
    // printing lays out text, which needs the font system but never a display
    const bool printing = argc > 1 && qstrcmp(argv[1], "print") == 0;
    if (printing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application =
        printing ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args[0] == QStringLiteral("--help") || args[0] == QStringLiteral("-h")) {
        out() << QString::fromUtf8(kHelp);
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    try {
        if (command == QStringLiteral("create-year"))
            return createYear(args);
        if (command == QStringLiteral("print")) {
            if (!args.isEmpty() && args.first() == QStringLiteral("transfer-term"))
                return printTransferTerm(args.mid(1));
            if (args.isEmpty() || args.first() != QStringLiteral("card"))
                return usage(QStringLiteral("print precisa do documento: card ou transfer-term"));
            return printCard(args.mid(1));
        }
        return usage(QStringLiteral("Comando desconhecido: %1").arg(command));
    } catch (const std::exception &e) {
        err() << "Erro: " << errorText(e) << "\n";
        return 1;
    }
}

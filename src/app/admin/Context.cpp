// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Context.h"

#include "KedoConfig.h"
#include "Session.h"
#include "db/Connection.h"
#include "dialogs/DialogService.h"
#include "report/Output.h"
#include "report/Report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>

using namespace Qt::StringLiterals;

namespace admin {

namespace {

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

/// Set by SIGINT and SIGTERM while a bulk run goes: the run stops between
/// rows and rolls back, as the wait window's Cancelar does.
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void requestStop(int)
{
    stopRequested = 1;
}

/// Makes SIGINT and SIGTERM ask for the stop. Called again once the
/// database client is loaded, which puts handlers of its own in place.
void catchSignals()
{
    struct sigaction action = {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM})
        sigaction(signal, &action, nullptr);
}

/// A bulk run's progress on the console: nothing shown, a signal stops it.
class SignalProgress : public BulkProgress
{
public:
    SignalProgress() { catchSignals(); }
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

} // namespace

// ---- the program folder -----------------------------------------------------------

void useProgramFolder(const QString &config)
{
    qputenv("PATRIMONIO_DIR", QFile::encodeName(QDir(config).absolutePath()));
}

bool ProgramFolder::locate(const QString &config)
{
    useProgramFolder(config);
    m_console = std::make_unique<ConsoleDialogs>();
    dialogs::DialogService::install(m_console.get());
    return true;
}

ProgramFolder::ProgramFolder(const QString &config)
    : m_located(locate(config))
{ }

ProgramFolder::~ProgramFolder()
{
    dialogs::DialogService::install(nullptr);
}

bool ProgramFolder::start()
{
    data.start();
    return !Session::terminationRequested() && data.Conexao.isOpen();
}

// ---- the command's context ----------------------------------------------------------

namespace {

bool setSessionUser(const std::optional<QString> &user)
{
    if (!user)
        return false;
    Session::setArguments({u"ok"_s, QString(), *user});
    return true;
}

} // namespace

CommandContext::CommandContext(const QString &config, const std::optional<QString> &sessionUser, Stop stop)
    : m_sessionSet(setSessionUser(sessionUser))
    , m_progress(stop == Stop::Cancels ? std::make_unique<SignalProgress>() : nullptr)
    , m_folder(config)
{ }

CommandContext::~CommandContext() = default;

bool CommandContext::start()
{
    return m_folder.start();
}

bool CommandContext::startLog()
{
    m_log.emplace();
    if (!prepareLog(*m_log, main()))
        return false;
    if (m_progress)
        catchSignals(); // the stop is ours, not the database client's
    return true;
}

// ---- output files -------------------------------------------------------------------

bool PdfOutput::open()
{
    QString why;
    if (m_output.open(&why))
        return true;
    failed(why);
    return false;
}

bool PdfOutput::write(report::Report &r)
{
    if (report::writePdf(r, m_output.temporaryPath()))
        return true;
    failed(report::pdfErrorText(QDir::toNativeSeparators(m_output.target())));
    return false;
}

bool PdfOutput::commit(const report::Report &r)
{
    return commit(r.pageCount());
}

bool PdfOutput::writePages(const report::PageList &pages)
{
    QString why;
    if (!report::writePdf(pages, m_output.temporaryPath(), &why)) {
        failed(why);
        return false;
    }
    return commit(static_cast<int>(pages.size()));
}

bool PdfOutput::commit(int pageCount)
{
    QString why;
    if (!m_output.commit(&why)) {
        failed(why);
        return false;
    }
    out() << "Impresso: " << QDir::toNativeSeparators(m_output.target()) << " (" << pageCount
          << (pageCount == 1 ? " página)\n" : " páginas)\n");
    return true;
}

bool PdfOutput::openOptional(std::optional<PdfOutput> &output, const QString &pdf)
{
    if (pdf.isEmpty())
        return true;
    output.emplace(pdf);
    return output->open();
}

int printDocument(const QString &config, const QString &pdf, const std::function<int(Tdm &, const PdfWriter &)> &print)
{
    PdfOutput output(pdf);
    if (!output.open())
        return 1;
    CommandContext command(config);
    if (!command.start())
        return 1; // the set-up has said why
    return print(command.data(), [&output](report::Report &r) { return output.write(r) && output.commit(r) ? 0 : 1; });
}

bool exportSheet(const report::Sheet &sheet, const QString &target)
{
    QString why;
    if (!report::exportSheet(sheet, target, &why)) {
        failed(why);
        return false;
    }
    out() << "Exportado: " << QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()) << " ("
          << sheet.rows.size() << " linhas)\n";
    return true;
}

int exportSheets(const report::Sheet &sheet, const QString &xlsx, const QString &csv)
{
    return (xlsx.isEmpty() || exportSheet(sheet, xlsx)) && (csv.isEmpty() || exportSheet(sheet, csv)) ? 0 : 1;
}

} // namespace admin

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "BulkProgress.h"
#include "Console.h"
#include "Dados_Log.h"
#include "Tdm.h"
#include "report/OutputFile.h"
#include "report/PageList.h"
#include "report/Spreadsheet.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace dialogs {
class DialogService;
}
namespace report {
class Report;
}

/// What every patrimonio-admin command shares once its options are read: the
/// program folder and its year's databases, the log of a command that
/// writes, the signals that cancel a bulk run, the output files, and the one
/// way a refusal is told.
namespace admin {

/// Makes @p config the program folder that Kedo.ini and the other files are read from.
void useProgramFolder(const QString &config);

/// The program folder @p config as the program reads it (Kedo.ini there
/// decides the year and database), with its messages on the console:
/// messages of the program's own routines (connection set-up, layout files)
/// go to the error output and questions get their default answer.
class ProgramFolder
{
    std::unique_ptr<dialogs::DialogService> m_console;
    bool m_located; // before the data module, which reads the folder

    bool locate(const QString &config);

public:
    explicit ProgramFolder(const QString &config);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder &) = delete;
    ProgramFolder &operator=(const ProgramFolder &) = delete;

    /// Connects the year's database; false when its set-up refused (and has said why).
    bool start();

    Tdm data;
};

/// One command's run on the program folder: the year's data module, and for
/// a command that writes, its log and the user it is logged for. Made once
/// the options are read and checked.
class CommandContext
{
public:
    enum class Stop {
        Default, ///< SIGINT and SIGTERM end the program as usual
        Cancels  ///< from the context's making on, they cancel the run (progress())
    };

    /// @p sessionUser, when given, becomes the session's user (the one the
    /// data module's own log entries name) before anything is opened.
    explicit CommandContext(const QString &config, const std::optional<QString> &sessionUser = std::nullopt,
                            Stop stop = Stop::Default);
    ~CommandContext();
    CommandContext(const CommandContext &) = delete;
    CommandContext &operator=(const CommandContext &) = delete;

    /// Connects the year's database; false when its set-up refused (and has said why).
    bool start();
    /// Prepares the year's log; false when it cannot (having said so). After
    /// it a signal is the run's again.
    bool startLog();
    /// start() and startLog().
    bool startWriting() { return start() && startLog(); }

    Tdm &data() { return m_folder.data; }
    db::Connection &main() { return m_folder.data.Conexao; }
    TdmLog &log() { return *m_log; }
    /// What a bulk run checks to stop (null unless Stop::Cancels).
    BulkProgress *progress() { return m_progress.get(); }

private:
    bool m_sessionSet; ///< set first: the session's user is in place before the folder is read
    std::unique_ptr<BulkProgress> m_progress;
    ProgramFolder m_folder;
    std::optional<TdmLog> m_log;
};

/// Runs @p body; a refusal of type @p Refusal that it throws is said on
/// standard error in the program's words, with the exit code 1.
template <class Refusal, class Body> int refusing(Body &&body)
{
    try {
        return body();
    } catch (const Refusal &r) {
        return refused(r.text());
    }
}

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

    /// Checks the target; false, having said why, when it may not be written.
    bool open();
    /// Writes @p r to the temporary file.
    bool write(report::Report &r);
    /// Puts the written file in place and says so.
    bool commit(const report::Report &r);
    /// Writes laid-out pages and puts the file in place.
    bool writePages(const report::PageList &pages);

    /// @p output opened on @p pdf when one is given; false (having said why)
    /// when it may not be written.
    static bool openOptional(std::optional<PdfOutput> &output, const QString &pdf);

private:
    bool commit(int pageCount);
};

/// Prints a document headless into @p pdf from the program folder @p config:
/// @p print builds the document and hands it to the writer it is given (it
/// says why on standard error and returns non-zero when there is nothing to
/// print).
using PdfWriter = std::function<int(report::Report &)>;
int printDocument(const QString &config, const QString &pdf, const std::function<int(Tdm &, const PdfWriter &)> &print);

/// Exports @p sheet into @p target and says so.
bool exportSheet(const report::Sheet &sheet, const QString &target);
/// Exports @p sheet into @p xlsx and @p csv, where given; the exit code.
int exportSheets(const report::Sheet &sheet, const QString &xlsx, const QString &csv);

} // namespace admin

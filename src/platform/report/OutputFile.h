// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>

namespace report {

/// The file a printed or exported document is written to from the command
/// line. The target is checked before anything is written: an existing file
/// is replaced only when it is of the document's kind (a PDF; a workbook
/// named .xlsx; a file named .csv), a spreadsheet's name must say its kind,
/// and never is a database or configuration file of the
/// program taken as a target. The document is written under a temporary name
/// beside the target and renamed into place only when complete, so a failed
/// or interrupted run leaves the target as it was.
class OutputFile
{
public:
    enum class Kind { Pdf, Xlsx, Csv };

    explicit OutputFile(QString target, Kind kind = Kind::Pdf);
    ~OutputFile(); ///< removes the temporary file unless committed
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    /// Why @p target may not receive a document; empty when it may.
    static QString refusal(const QString &target, Kind kind = Kind::Pdf);

    /// Checks the target and creates the temporary file beside it; false,
    /// with @p error set, when either is not possible.
    bool open(QString *error);
    /// Where the document is to be written (valid after open()).
    const QString &temporaryPath() const { return m_temporary; }
    /// Puts the complete temporary file in place of the target.
    bool commit(QString *error);

    /// The target as an absolute path.
    const QString &target() const { return m_target; }

private:
    QString m_target;
    Kind m_kind;
    QString m_temporary;
};

} // namespace report

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Cents.h"
#include "db/Query.h"
#include "report/Layout.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace report {
class Report;
}

/// The responsibility term: for each sector, the assets in use kept there
/// with the term's text, the city and date and the signature lines of the
/// asset office and of the sector's responsible person. Shared by the
/// screen and the command; the term's text file is read and written here.
namespace reports {

struct TermCriteria
{
    QString unit, sector; ///< a unit alone selects every sector of it
    QString group;
    QString plateFrom, plateTo; ///< the range applies when both are given
    bool showValues = true;
};

struct TermStatement
{
    QString sql;
    db::Params params;
};
/// The statement of @p criteria, every typed value bound.
TermStatement termStatement(const TermCriteria &criteria);

/// The term's text file: "responsa.txt" in the year's data folder, in any
/// letter case; Windows-1252 with CR LF line ends.
namespace TermText {
/// The file in use (the existing one, else the one to create).
QString path();
/// The file's lines; nothing when there is no file.
std::optional<QStringList> read();
/// The four paragraphs printed while there is no file.
QStringList builtInParagraphs();
/// The eight lines the editor offers while there is no file.
QStringList builtInEditorLines();
/// The lines the term prints: the file's, else the paragraphs.
QStringList forPrinting();
/// Writes @p lines as the file, whole or not at all (beside it, then
/// renamed into place). False with @p why when a character has no
/// Windows-1252 form (naming the first) or the file cannot be written
/// (naming the file and the reason); the old file is then left whole.
bool write(const QStringList &lines, QString *why);
} // namespace TermText

class ResponsibilityTerm
{
public:
    explicit ResponsibilityTerm(db::Connection &main);
    ~ResponsibilityTerm();

    static report::Layout builtIn();
    static const QString &emptyMessage();

    /// Runs the statement of @p criteria; false (nothing to print) when no
    /// asset is selected.
    bool open(const TermCriteria &criteria);
    void close();

    /// `relatorio` over the open rows with @p layout: the entity's heading,
    /// the city and today's long date, the term's text, the values shown or
    /// not. Valid while this object lives.
    std::unique_ptr<report::Report> report(const report::Layout &layout);

private:
    db::Connection &m_main;
    db::Query m_query;
    report::QueryRowSource m_rows;
    CentsRowSource m_cents;
    bool m_showValues = true;
};

} // namespace reports

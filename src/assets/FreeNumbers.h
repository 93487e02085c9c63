// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "report/Layout.h"
#include "report/RowSource.h"

#include <QString>
#include <memory>
#include <vector>

namespace db {
class Connection;
}
namespace report {
class Report;
}

/// The plate numbers of a group still free within a range, shared by the
/// window "Relação de Disponibilidade de Número" and the command
/// "print free-numbers": read in one query, listed in one pass, printed as
/// lines of fixed-pitch text streamed page by page.
namespace assets::FreeNumbers {

using namespace Qt::StringLiterals;

constexpr int kLastNumber = 999999;

/// The list's criteria as typed: the group, the first and the last number.
struct Request
{
    QString group, first, last;
};

/// The criteria made ready: the group zero-padded and registered, the ends
/// whole numbers 0 to 999,999. False with the message a clerk reads.
struct Range
{
    QString group;
    int first = 0, last = -1;
    bool plateAlone = false; ///< plate key mode "C": a number used in any group is taken
};
bool read(db::Connection &main, const Request &request, Range *range, QString *why);

/// The free numbers of @p range in increasing order: one statement reads the
/// plates (of the group, or of the whole register when plates are unique
/// alone), compared by their integer value ("57" is "000057"); a stored plate
/// that is not a number takes no number.
std::vector<int> list(db::Connection &main, const Range &range);

/// The same list asked number by number, one count per number (kept to check
/// the list against and to measure it).
std::vector<int> probeEach(db::Connection &main, const Range &range);

/// The list's heading line, and the line of free number @p n.
QString heading();
QString line(const QString &group, int n);

/// The list as a report: the heading line then one line per free number,
/// each made when it prints (nothing but the numbers is kept).
class Document
{
public:
    Document(QString group, std::vector<int> numbers);
    static report::Layout builtIn();
    /// A report over the lines. Valid while this object lives.
    std::unique_ptr<report::Report> report();
    qint64 lineCount() const { return qint64(m_numbers.size()) + 1; }

private:
    QString m_group;
    std::vector<int> m_numbers;
    report::GeneratedRowSource m_rows;
};

} // namespace assets::FreeNumbers

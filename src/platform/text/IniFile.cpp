// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "IniFile.h"

#include "Win1252.h"

#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    m_exists = true;
    QByteArray bytes = f.readAll();
    // A UTF-8 byte order mark selects UTF-8 and is dropped; any other file is read as
    // Windows-1252. save always writes Windows-1252, so a UTF-8 file is re-encoded when saved.
    QString text = bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.mid(3)) : Win1252::decode(bytes);
    // CR LF must become LF before lone CRs are replaced; in the other order each CR LF would turn
    // into two line breaks and add an empty line.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    QString section;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A file ending in a line break splits into a final empty string. Skipping it keeps each
        // load and save from adding a blank line.
        if (i == lines.size() - 1 && lines[i].isEmpty())
            break;
        Line l;
        l.text = lines[i];
        const QString t = l.text.trimmed();
        // A header sets the section for itself and for the lines after it. It gets no key, so find
        // never matches it. For example, "[ Main ]" gives "Main".
        if (t.startsWith(u'[') && t.endsWith(u']')) {
            section = t.mid(1, t.size() - 2).trimmed();
        } else if (!t.startsWith(u';') && t.contains(u'=')) {
            const auto eq = t.indexOf(u'=');
            l.key = t.left(eq).trimmed();
            QString v = t.mid(eq + 1).trimmed();
            // One pair of surrounding double quotes is removed. A lone '"' stays, because at least
            // two characters are needed.
            if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
                v = v.mid(1, v.size() - 2);
            l.value = v;
        }
        // Every line records the section it lies in, including comments and blank lines. setValue
        // relies on this to find where a section ends.
        l.section = section;
        m_lines.append(l);
    }
}

// The search is linear and returns the first match, so a later duplicate of a key is never read or
// rewritten.
int IniFile::find(const QString &section, const QString &key) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines[i];
        if (!l.key.isEmpty() && l.section.compare(section, Qt::CaseInsensitive) == 0
            && l.key.compare(key, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int i = find(section, key);
    return i < 0 ? defaultValue : m_lines[i].value;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return find(section, key) >= 0;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const int i = find(section, key);
    if (i >= 0) {
        m_lines[i].value = value;
        // The line is rebuilt from the key as first written, so the old spacing and quotes are
        // lost, and the value is written without quotes.
        m_lines[i].text = m_lines[i].key + u'=' + value;
        return;
    }
    // append to the section, or open the section at the end
    qsizetype last = -1;
    // last ends at the section's final line (its trailing blank lines included), or stays -1 when
    // no line belongs to the section.
    for (qsizetype j = 0; j < m_lines.size(); ++j)
        if (m_lines[j].section.compare(section, Qt::CaseInsensitive) == 0)
            last = j;
    Line l;
    l.section = section;
    l.key = key;
    l.value = value;
    l.text = key + u'=' + value;
    if (last < 0) {
        Line header;
        header.section = section;
        header.text = u'[' + section + u']';
        m_lines.append(header);
        m_lines.append(l);
    } else {
        // keep blank lines that close the section after the new key
        while (last > 0 && m_lines[last].text.trimmed().isEmpty() && m_lines[last - 1].section == m_lines[last].section)
            --last;
        m_lines.insert(last + 1, l);
    }
}

bool IniFile::save(QString *error) const
{
    QByteArray out;
    for (const Line &l : m_lines) {
        out += Win1252::encode(l.text);
        // Every line gets CR LF, the last one included.
        out += "\r\n";
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old file in place.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

QString IniFile::read(const QString &path, const QString &section, const QString &key, const QString &defaultValue)
{
    // Each call parses the whole file; for several values, keep one IniFile instead.
    return IniFile(path).value(section, key, defaultValue);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QList>
#include <QString>

/// An INI file as the suite writes them: Windows-1252, CR LF, sections and
/// keys compared without regard to case. Reading keeps every other line, so
/// writing a value leaves the rest of the file as it was.
class IniFile
{
public:
    /// Reads @p path now; a missing file reads as empty.
    explicit IniFile(QString path);

    bool exists() const { return m_exists; }
    const QString &path() const { return m_path; }

    QString value(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    bool contains(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    /// Writes the file; false (and @p error) when it cannot be written.
    bool save(QString *error = nullptr) const;

    /// Reads one value afresh from disk.
    static QString read(const QString &path, const QString &section, const QString &key,
                        const QString &defaultValue = {});

private:
    struct Line
    {
        QString text;    ///< the line as read (without its end)
        QString section; ///< section it belongs to (as written)
        QString key;     ///< key, when the line is "key=value"
        QString value;
    };
    int find(const QString &section, const QString &key) const;

    QString m_path;
    bool m_exists = false;
    QList<Line> m_lines;
};

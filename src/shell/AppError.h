// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>
#include <stdexcept>

/// An error of the program itself (not of the engine), with the text the user sees.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    { }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

/// A refusal of what the user typed, in the program's words, with the
/// control to correct (its objectName; empty when there is none).
class InputRefused : public AppError
{
public:
    explicit InputRefused(const QString &text, QString focus = {})
        : AppError(text)
        , m_focus(std::move(focus))
    { }
    const QString &focus() const { return m_focus; }

private:
    QString m_focus;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QColor>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace dialogs {

enum class Icon { None, Information, Warning, Error, Question };

struct MessageRequest
{
    QString text;
    QString caption;
    Icon icon = Icon::None;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

/// Every message box, question, modal window, file and colour dialog of the
/// program goes through the installed service. Production shows them; tests
/// install a ScriptedDialogs that answers them and records what was asked.
class DialogService
{
public:
    virtual ~DialogService() = default;
    virtual QMessageBox::StandardButton message(const MessageRequest &request, QWidget *parent) = 0;
    /// Runs @p dialog modally and returns its result code.
    virtual int exec(QDialog *dialog) = 0;
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    virtual QColor color(QWidget *parent, const QColor &initial) = 0;

    static DialogService &instance();
    /// Installs @p service (not owned); nullptr restores the production one.
    static void install(DialogService *service);
};

/// Shows a message through the installed service.
QMessageBox::StandardButton message(const QString &text, const QString &caption, Icon icon,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                    QWidget *parent = nullptr);
/// The module's convention for a failure: caption "Erro", error icon, OK.
void error(const QString &text, QWidget *parent = nullptr);
/// A Yes/No question; true for Yes.
bool ask(const QString &text, const QString &caption, bool defaultNo = false, QWidget *parent = nullptr);

/// The program is ending at once (a termination signal): every modal window
/// and message box that is open returns as if cancelled, and from now on the
/// shown dialogs return that way at once without appearing. A question gets
/// the answer that leaves things as they are (Cancel, else No, else its
/// only button).
void endAll();
bool ending();

/// Shows them for real.
class WidgetDialogs : public DialogService
{
public:
    QMessageBox::StandardButton message(const MessageRequest &request, QWidget *parent) override;
    int exec(QDialog *dialog) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override;
    QColor color(QWidget *parent, const QColor &initial) override;
};

/// Answers from a script and records every request; never blocks.
class ScriptedDialogs : public DialogService
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    /// Answers the next messages in order; unscripted ones get their default
    /// button (or the first of their buttons).
    void answer(QMessageBox::StandardButton button) { m_answers.append(button); }
    /// Handles the next modal window: it may work the dialog and returns its result.
    void onExec(std::function<int(QDialog *)> handler) { m_execs.append(std::move(handler)); }
    void onFile(const QString &path) { m_files.append(path); }
    void onColor(const QColor &c) { m_colors.append(c); }

    const QList<MessageRequest> &messages() const { return m_messages; }
    QStringList texts() const;
    int execCount() const { return m_execCount; }
    void clear();

    QMessageBox::StandardButton message(const MessageRequest &request, QWidget *parent) override;
    int exec(QDialog *dialog) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override;
    QColor color(QWidget *parent, const QColor &initial) override;

private:
    QList<MessageRequest> m_messages;
    QList<QMessageBox::StandardButton> m_answers;
    QList<std::function<int(QDialog *)>> m_execs;
    QStringList m_files;
    QList<QColor> m_colors;
    int m_execCount = 0;
};

} // namespace dialogs

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "DialogService.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace dialogs {

namespace {
// The production service, which instance() returns whenever no other is installed.
WidgetDialogs g_widgets;
// The installed service, not owned; null means g_widgets is used.
DialogService *g_service = nullptr;
// Only endAll sets this and nothing in this file clears it, so from then on every WidgetDialogs
// call returns its cancelled result.
bool g_ending = false;

/// The answer of a question abandoned because the program is ending.
QMessageBox::StandardButton abandoned(QMessageBox::StandardButtons buttons)
{
    // Order of preference for the answer that changes nothing. Yes|No gives No and Ok alone gives
    // Ok, while Yes alone matches none and gives NoButton.
    for (const QMessageBox::StandardButton b :
         {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort, QMessageBox::Close, QMessageBox::Ok})
        if (buttons.testFlag(b))
            return b;
    return QMessageBox::NoButton;
}

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

DialogService &DialogService::instance()
{
    // This is checked on each call, so install() takes effect for the very next dialog.
    return g_service ? *g_service : static_cast<DialogService &>(g_widgets);
}

void DialogService::install(DialogService *service)
{
    g_service = service;
}

QMessageBox::StandardButton message(const QString &text, const QString &caption, Icon icon,
                                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                    QWidget *parent)
{
    MessageRequest r;
    r.text = text;
    r.caption = caption;
    r.icon = icon;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return DialogService::instance().message(r, parent);
}

void error(const QString &text, QWidget *parent)
{
    message(text, u"Erro"_s, Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, parent);
}

bool ask(const QString &text, const QString &caption, bool defaultNo, QWidget *parent)
{
    // With defaultNo, Enter answers No. An abandoned question also answers No, so ask() returns
    // false while the program is ending.
    return message(text, caption, Icon::Question, QMessageBox::Yes | QMessageBox::No,
                   defaultNo ? QMessageBox::No : QMessageBox::Yes, parent)
        == QMessageBox::Yes;
}

void endAll()
{
    // The flag is set before any dialog is closed, so each caller returning from exec() already
    // sees the program ending and reports a cancel.
    g_ending = true;
    // each ends its own event loop; the code that opened it runs on and finds the program ending
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
            dialog->done(QDialog::Rejected);
}

bool ending()
{
    return g_ending;
}

namespace {

/// Gives the keyboard back to the window that had it once a modal window
/// closes; a desktop without a window manager leaves no window active, and
/// the fields of an inactive window never see the focus leave them.
class ReturnFocus
{
public:
    // Taken before the modal window opens, so it is the window that had the keyboard.
    ReturnFocus()
        : m_window(QApplication::activeWindow())
    { }
    ~ReturnFocus()
    {
        // QPointer goes null if the window was deleted while the modal one was open, and a window
        // that is already active is left alone.
        if (m_window && m_window->isVisible() && !m_window->isActiveWindow())
            m_window->activateWindow();
    }
    ReturnFocus(const ReturnFocus &) = delete;
    ReturnFocus &operator=(const ReturnFocus &) = delete;

private:
    QPointer<QWidget> m_window;
};

} // namespace

QMessageBox::StandardButton WidgetDialogs::message(const MessageRequest &request, QWidget *parent)
{
    if (g_ending)
        return abandoned(request.buttons);
    // Declared before the box, so it is destroyed after it and reactivates the window once the box
    // is gone.
    const ReturnFocus back;
    QString text = request.text;
    // CRLF is replaced first and a lone CR after it, so "a\r\nb" gives one line break rather than
    // two.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    QMessageBox box(toQt(request.icon), request.caption, text, request.buttons, parent);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
    // endAll may have closed this box while it was open; in that case the result of exec() is
    // replaced by the abandoned answer.
    return g_ending ? abandoned(request.buttons) : answer;
}

int WidgetDialogs::exec(QDialog *dialog)
{
    if (g_ending)
        return QDialog::Rejected;
    const ReturnFocus back;
    const int result = dialog->exec();
    return g_ending ? int(QDialog::Rejected) : result;
}

QString WidgetDialogs::openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (g_ending)
        return {};
    const ReturnFocus back;
    const QString name = QFileDialog::getOpenFileName(parent, caption, dir, filter);
    // An empty name, the same answer a cancelled dialog gives, is also returned once the program
    // is ending.
    return g_ending ? QString() : name;
}

QString WidgetDialogs::saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (g_ending)
        return {};
    const ReturnFocus back;
    const QString name = QFileDialog::getSaveFileName(parent, caption, dir, filter);
    return g_ending ? QString() : name;
}

QColor WidgetDialogs::color(QWidget *parent, const QColor &initial)
{
    if (g_ending)
        return {};
    const ReturnFocus back;
    const QColor chosen = QColorDialog::getColor(initial, parent);
    return g_ending ? QColor() : chosen;
}

ScriptedDialogs::ScriptedDialogs()
{
    // Creating one installs it, replacing any service installed before.
    DialogService::install(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    // Uninstalls only if it is still the installed service, so a service installed later stays in
    // place.
    if (g_service == this)
        DialogService::install(nullptr);
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const auto &m : m_messages)
        out.append(m.text);
    return out;
}

void ScriptedDialogs::clear()
{
    // Drops both the records and any script that was not used.
    m_messages.clear();
    m_answers.clear();
    m_execs.clear();
    m_files.clear();
    m_colors.clear();
    m_execCount = 0;
}

QMessageBox::StandardButton ScriptedDialogs::message(const MessageRequest &request, QWidget *)
{
    m_messages.append(request);
    // Scripted answers are used first, in order. After them comes the default button, then the set
    // button of lowest flag value, so Yes|No without a default gives Yes.
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    if (request.defaultButton != QMessageBox::NoButton)
        return request.defaultButton;
    for (int b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1)
        if (request.buttons.testFlag(static_cast<QMessageBox::StandardButton>(b)))
            return static_cast<QMessageBox::StandardButton>(b);
    // Reached only with an empty button set.
    return QMessageBox::Ok;
}

int ScriptedDialogs::exec(QDialog *dialog)
{
    // Counted whether or not a handler was scripted.
    ++m_execCount;
    // An unscripted modal window is rejected at once without being shown.
    if (m_execs.isEmpty())
        return QDialog::Rejected;
    auto handler = m_execs.takeFirst();
    const int r = handler(dialog);
    // The result is also stored on the dialog, so code that reads dialog->result() sees what a
    // real run would leave.
    dialog->setResult(r);
    return r;
}

QString ScriptedDialogs::openFileName(QWidget *, const QString &, const QString &, const QString &)
{
    // Open and save requests share one queue, so onFile calls must follow the order of both kinds
    // together. An empty queue reads as a cancel.
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString ScriptedDialogs::saveFileName(QWidget *, const QString &, const QString &, const QString &)
{
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QColor ScriptedDialogs::color(QWidget *, const QColor &initial)
{
    // initial is ignored; an empty queue gives an invalid colour, as a cancelled dialog would.
    return m_colors.isEmpty() ? QColor() : m_colors.takeFirst();
}

} // namespace dialogs

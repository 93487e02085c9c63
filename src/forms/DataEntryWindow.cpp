// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "DataEntryWindow.h"

#include "FormParts.h"
#include "FrmPesq.h"
#include "Switches.h"
#include "widgets/BoundControl.h"

#include <QCloseEvent>
#include <QHash>
#include <QShortcut>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace forms {

namespace {

/// The modes kept per member for the whole run, by window name.
QHash<QString, Mode> &memberModes()
{
    // Shared by every Member-kept window for the whole run. Windows with the same objectName share
    // one mode, and unnamed windows all share the empty key.
    static QHash<QString, Mode> modes;
    return modes;
}

void enable(const QList<QWidget *> &controls, bool on)
{
    for (QWidget *w : controls)
        w->setEnabled(on);
}

} // namespace

// Browsing and Correcting fall through to an empty string.
QString modeText(Mode mode)
{
    switch (mode) {
    case Mode::Including:
        return u"Incluindo"_s;
    case Mode::Altering:
        return u"Alterando"_s;
    case Mode::Browsing:
    case Mode::Correcting:
        break;
    }
    return {};
}

DataEntryWindow::DataEntryWindow(QWidget *parent, ModeKeeping keeping)
    : QDialog(parent)
    , m_keeping(keeping)
{ }

DataEntryWindow::~DataEntryWindow() = default;

void DataEntryWindow::setOpener(TFrmPesq *search)
{
    m_opener = search;
}

TFrmPesq *DataEntryWindow::opener() const
{
    // The QPointer becomes null once the search is destroyed. The cast holds because the pointer
    // is only set through setOpener().
    return static_cast<TFrmPesq *>(m_opener.data());
}

Mode DataEntryWindow::mode() const
{
    // A member window whose name has never been recorded reads as Browsing.
    if (m_keeping == ModeKeeping::Member)
        return memberModes().value(objectName(), Mode::Browsing);
    return m_mode;
}

void DataEntryWindow::setMode(Mode mode)
{
    if (m_keeping == ModeKeeping::Member)
        memberModes().insert(objectName(), mode);
    else
        m_mode = mode;
    // Called on every setMode(), even when the mode does not change.
    modeChanged(mode);
}

void DataEntryWindow::setBrowsingButtons()
{
    enable(m_controls.browsing, true);
    enable(m_controls.never, false);
    enable(m_controls.editing, false);
    // Keys turn grey when browsing. When editing they turn yellow only if the flag is set;
    // otherwise they keep whatever colour the window gives them.
    for (QWidget *key : std::as_const(m_controls.keys))
        widgets::setFillColor(key, keyGrey());
}

void DataEntryWindow::setEditingButtons()
{
    enable(m_controls.browsing, false);
    enable(m_controls.editing, true);
    enable(m_controls.never, false);
    if (m_controls.yellowKeysWhileEditing)
        for (QWidget *key : std::as_const(m_controls.keys))
            widgets::setFillColor(key, keyYellow());
}

void DataEntryWindow::showBrowsing()
{
    Switches::browse(this);
    setBrowsingButtons();
}

void DataEntryWindow::showEditing()
{
    Switches::edit(this);
    setEditingButtons();
}

void DataEntryWindow::escapeShortcut(std::function<void()> handler)
{
    // WidgetWithChildrenShortcut fires while focus is in this window or any of its children. The
    // handler is connected afterwards rather than passed in.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, std::move(handler));
}

void DataEntryWindow::returnToOpener(const QString &key)
{
    // With no opener, whether never set or already destroyed, the window just closes with OK.
    if (TFrmPesq *search = opener())
        search->showSaved(key);
    accept();
}

void DataEntryWindow::closeOnDestroy()
{
    guarded([this] { FormClose(); });
}

void DataEntryWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows made by the window system are skipped, and m_shown keeps FormShow() to a single run
    // even if the window is hidden and shown again.
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

void DataEntryWindow::closeEvent(QCloseEvent *event)
{
    // The close step runs before the base handler, and the event is not ignored, so the close
    // always proceeds.
    guarded([this] { FormClose(); });
    QDialog::closeEvent(event);
}

} // namespace forms

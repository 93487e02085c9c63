// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "BoundLineEdit.h"

#include "FieldText.h"

#include <QDateTime>
#include <QFocusEvent>
#include <QKeyEvent>
#include <utility>

using namespace Qt::StringLiterals;

namespace widgets {

BoundLineEdit::BoundLineEdit(QWidget *parent)
    : QLineEdit(parent)
    , BoundControl(this)
{
    // The textEdited signal comes from the user's typing and not from setText(), so m_dirty marks
    // text the user changed; refresh() clears it again, and commit() writes nothing while it is
    // false.
    connect(this, &QLineEdit::textEdited, this, [this] { m_dirty = true; });
}

void BoundLineEdit::setEditMask(const QString &mask)
{
    m_mask = mask;
    // Re-read at once so the new mask, or the field's when the text is empty, takes effect without
    // waiting for the next record change.
    refresh();
}

QString BoundLineEdit::editMask() const
{
    // A mask set through setEditMask() wins over the field's; an empty one falls back to the
    // field's, or to no mask when unbound.
    if (!m_mask.isEmpty())
        return m_mask;
    const db::Field *f = link().field();
    return f ? f->editMask : QString();
}

bool BoundLineEdit::isMoney() const
{
    // An explicit setMoney() overrides the field's currency flag; unset and unbound means no money
    // mode.
    if (m_money)
        return *m_money;
    const db::Field *f = link().field();
    return f && f->currency;
}

void BoundLineEdit::applyMask(const QString &mask)
{
    // The parse and setInputMask() run only when the mask text changes, so a refresh with the same
    // mask does not redo them.
    if (mask == m_activeMaskText)
        return;
    m_activeMaskText = mask;
    m_activeMask = formats::EditMask::parse(mask);
    setInputMask(m_activeMask.inputMask());
}

void BoundLineEdit::refresh()
{
    // The mask is applied first because both the length limit and the choice of text form below
    // depend on whether a mask is active.
    applyMask(editMask());
    const db::Field *f = link().field();
    if (!f) {
        // Unbound: 32767 is the usual QLineEdit limit and the text is emptied.
        setMaxLength(32767);
        setText(QString());
    } else {
        // Without a mask, a String field of size 20 limits typing to 20 characters; other types,
        // and a size of 0, get 32767.
        if (m_activeMask.isEmpty())
            setMaxLength(f->type == db::FieldType::String && f->size > 0 ? f->size : 32767);
        const QVariant v = link().value();
        // The edit form only while focused in a writable state; a masked edit always gets the edit
        // form, never the display one.
        const bool editing = hasFocus() && link().canWrite();
        setText(editing || !m_activeMask.isEmpty() ? widgets::editText(*f, v) : widgets::displayText(*f, v));
    }
    // What is shown now matches the field, so nothing is pending.
    m_dirty = false;
}

QVariant BoundLineEdit::typedValue(const db::Field &f) const
{
    // With a mask, valueOf() takes the value out of displayText(), which carries the mask's
    // literals and blanks; without one the plain text is used.
    const QString text = m_activeMask.isEmpty() ? this->text() : m_activeMask.valueOf(displayText());
    // An all-blank mask or whitespace-only text becomes a null value, so emptying the edit writes
    // null.
    if (!m_activeMask.isEmpty() && m_activeMask.isBlank(displayText()))
        return {};
    if (text.trimmed().isEmpty())
        return {};
    switch (f.type) {
    case db::FieldType::Float:
    case db::FieldType::Decimal:
        // On success the parsed number is written; otherwise the raw text falls through to the
        // return below.
        if (const auto money = formats::parseMoney(text))
            return *money;
        break; // the field's own conversion refuses it with its message
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        if (const auto date = formats::parseDate(text)) {
            if (f.type == db::FieldType::Date)
                return *date;
            // A DateTime field gets the typed date at midnight, since no time is typed.
            return QDateTime(*date, QTime(0, 0));
        }
        break;
    case db::FieldType::Integer:
        // Integer text goes to the field trimmed, to be converted by the field's own rules.
        return text.trimmed();
    default:
        break;
    }
    return text;
}

bool BoundLineEdit::commit()
{
    // With nothing typed this returns true; a call made while a write is running returns false,
    // because m_dirty is still set.
    if (!m_dirty || m_committing)
        return !m_dirty;
    const db::Field *f = link().field();
    if (!f || !link().canWrite()) {
        refresh(); // only an edit in progress takes what is typed
        return true;
    }
    // m_committing makes focusOutEvent and nested commit() calls skip while the write runs.
    m_committing = true;
    const bool written = link().write(typedValue(*f));
    m_committing = false;
    // On failure m_dirty stays set, so the typed text stays and a later commit retries it.
    if (written)
        m_dirty = false;
    else if (!hasFocus())
        m_toldOnExit = true; // refused while the focus is leaving: its message is shown
    return written;
}

void BoundLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // A new focus starts a new cycle, so a later refusal is not taken as already told.
    m_toldOnExit = false;
    // The display form is swapped for the edit form only when nothing typed is pending, the state
    // is writable and no mask is active (a masked edit already shows the edit form); selectAll()
    // lets typing replace the whole value.
    if (!m_dirty && link().canWrite() && m_activeMask.isEmpty()) {
        const db::Field *f = link().field();
        const QString edit = editText(*f, link().value());
        if (edit != text()) {
            setText(edit);
            selectAll();
        }
    }
}

void BoundLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // a popup (context menu) or another window taking over is not leaving the field
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // A focus change caused while commit() is writing does not start a second commit.
    if (m_committing)
        return;
    // the window's own exit check may have tried this value already as the
    // focus left: one refusal, one message
    const bool told = std::exchange(m_toldOnExit, false);
    // When the refusal was already told, or this commit is refused, the focus is pulled back; the
    // setFocus() is queued so it runs after the focus change now in progress has finished.
    if (told || !commit()) {
        // commit() may have just set the flag again, because the focus is already gone; clearing
        // it keeps the next exit from counting as already told.
        m_toldOnExit = false;
        QMetaObject::invokeMethod(
            this, [this] { setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
        return;
    }
    // After a successful write the edit no longer has the focus, so refresh() picks the display
    // form.
    if (!m_dirty)
        refresh(); // back to the display format
}

void BoundLineEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    // a click into an empty masked field starts typing at its first position
    if (!m_activeMask.isEmpty() && m_activeMask.isBlank(displayText()) && !hasSelectedText())
        setCursorPosition(0);
}

void BoundLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Enter writes pending text first; a refusal consumes the key so it goes no further.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_dirty) {
        if (!commit()) {
            event->accept();
            return;
        }
    }
    // In money mode a "." key press is replayed as a comma key press with the same modifiers,
    // repeat flag and count, and its accepted state is copied back to the original event.
    if (event->text() == u"." && isMoney()) {
        QKeyEvent comma(event->type(), Qt::Key_Comma, event->modifiers(), u","_s, event->isAutoRepeat(),
                        static_cast<ushort>(event->count()));
        QLineEdit::keyPressEvent(&comma);
        event->setAccepted(comma.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace widgets

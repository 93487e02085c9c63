// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "BoundMemo.h"

#include <QFocusEvent>
#include <QTextCursor>

using namespace Qt::StringLiterals;

namespace widgets {

BoundMemo::BoundMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , BoundControl(this)
{
    // Every text change, including setPlainText() from refresh(), runs limitLength().
    connect(this, &QPlainTextEdit::textChanged, this, &BoundMemo::limitLength);
}

void BoundMemo::refresh()
{
    const QVariant v = link().value();
    QString text = v.isNull() ? QString() : v.toString();
    // Stored CR LF pairs become single line breaks; m_shown keeps this form, so commit() compares
    // like with like.
    text.replace(u"\r\n"_s, u"\n"_s);
    m_shown = text;
    // setPlainText() only on a real difference, since it would reset the cursor and the undo
    // history.
    if (toPlainText() != text)
        setPlainText(text);
}

void BoundMemo::clearDisplay()
{
    m_shown.clear();
    clear();
}

void BoundMemo::limitLength()
{
    const db::Field *f = link().field();
    // m_limiting stops the removal below, which emits textChanged itself, from running this again.
    if (m_limiting || !f || f->type != db::FieldType::String || f->size <= 0)
        return;
    // stored line breaks take two characters
    const QString text = toPlainText();
    // Example: with size 10, "abc\ndefgh" is 9 characters plus 1 break, so 10 stored and it fits;
    // one more character makes 11, an excess of 1.
    const qsizetype stored = text.size() + text.count(u'\n');
    if (stored <= f->size)
        return;
    m_limiting = true;
    QTextCursor c = textCursor();
    const int excess = static_cast<int>(stored - f->size);
    const int end = c.position();
    // The excess characters just before the cursor are removed, clamped at the start of the text.
    c.setPosition(qMax(0, end - excess));
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    setTextCursor(c);
    m_limiting = false;
}

bool BoundMemo::commit()
{
    const QString text = toPlainText();
    if (text == m_shown)
        return true;
    if (!link().canWrite()) {
        refresh();
        return true;
    }
    QString stored = text;
    stored.replace(u'\n', u"\r\n"_s);
    // Line breaks go back to CR LF, and an empty text is written as null.
    return link().write(stored.isEmpty() ? QVariant() : QVariant(stored));
}

void BoundMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // A refused text pulls the focus back, queued until the current focus change is done.
    if (!commit())
        QMetaObject::invokeMethod(
            this, [this] { setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

} // namespace widgets

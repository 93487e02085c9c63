// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "BoundControl.h"

#include <QPlainTextEdit>

namespace widgets {

/// A multi-line text bound to a field. Lines are stored with CR LF; a text
/// field's size limits what can be typed. The text is written when the memo
/// loses the focus.
class BoundMemo : public QPlainTextEdit, public BoundControl
{
    Q_OBJECT
public:
    explicit BoundMemo(QWidget *parent = nullptr);

    BoundKind boundKind() const override { return BoundKind::Memo; }
    bool commit() override;
    void refresh() override;
    /// Empties what is shown; the field keeps its value.
    void clearDisplay();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void limitLength();

    QString m_shown; ///< the text as last read from the field
    bool m_limiting = false;
};

/// The rich-text edit of a record's notes: a memo that the browse switch
/// empties (the text is stored plain).
class BoundRichEdit : public BoundMemo
{
    Q_OBJECT
public:
    using BoundMemo::BoundMemo;
    BoundKind boundKind() const override { return BoundKind::RichEdit; }
};

} // namespace widgets

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "BoundControl.h"
#include "text/Formats.h"

#include <QLineEdit>
#include <optional>

namespace widgets {

/// A line edit bound to a field.
///
/// While it has the focus in an edit it shows the value for editing ("1234,5");
/// otherwise with the field's display format ("1.234,50"). The field's edit
/// mask (or one set here) becomes the edit's input mask. In money mode (the
/// field's currency flag, or set here) a typed "." is entered as ",".
///
/// What the user typed is written when the edit loses the focus or Enter is
/// pressed, converted through the field's type. A value the field refuses is
/// shown to the user; the text stays as typed, the focus stays in the edit
/// and nothing is written. Leaving the edit shows a refusal once, also when
/// the window's own exit check committed the value first.
class BoundLineEdit : public QLineEdit, public BoundControl
{
    Q_OBJECT
public:
    explicit BoundLineEdit(QWidget *parent = nullptr);

    BoundKind boundKind() const override { return BoundKind::Edit; }

    /// A mask of the system ("!99/99/0000;1;_") used instead of the field's;
    /// an empty text goes back to the field's.
    void setEditMask(const QString &mask);
    /// The mask in use (set here or the field's).
    QString editMask() const;
    void setMoney(bool money) { m_money = money; }
    bool isMoney() const;

    bool commit() override;
    void refresh() override;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyMask(const QString &mask);
    /// What the text is worth for the field.
    QVariant typedValue(const db::Field &field) const;

    QString m_mask;           ///< set here
    QString m_activeMaskText; ///< the mask the edit carries now
    formats::EditMask m_activeMask;
    std::optional<bool> m_money;
    bool m_dirty = false;
    bool m_committing = false;
    bool m_toldOnExit = false; ///< refused (and told) while the focus was leaving
};

} // namespace widgets

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "BoundCheckBox.h"

namespace widgets {

BoundCheckBox::BoundCheckBox(QWidget *parent)
    : QCheckBox(parent)
    , BoundControl(this)
{
    // clicked fires only on user action, not on setChecked, so refresh never writes back to the
    // field.
    connect(this, &QCheckBox::clicked, this, &BoundCheckBox::clickedByUser);
}

void BoundCheckBox::setValues(const QVariant &checked, const QVariant &unchecked)
{
    m_checked = checked;
    m_unchecked = unchecked;
    refresh();
}

void BoundCheckBox::refresh()
{
    const QVariant v = link().value();
    // The stored value and the checked value are compared as trimmed text, so "S " from a padded
    // column shows as checked.
    setChecked(!v.isNull() && v.toString().trimmed() == m_checked.toString().trimmed());
}

void BoundCheckBox::clickedByUser(bool checked)
{
    if (!link().canWrite() || !link().write(checked ? m_checked : m_unchecked))
        refresh(); // only an edit in progress takes a change
}

} // namespace widgets

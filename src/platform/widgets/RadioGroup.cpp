// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace widgets {

// ---- RadioGroup ------------------------------------------------------------

RadioGroup::RadioGroup(QWidget *parent)
    : QGroupBox(parent)
    , m_buttons(new QButtonGroup(this))
    , m_layout(new QGridLayout(this))
{
    // idClicked comes from clicks and not from setChecked(), so itemClicked does not fire when the
    // code checks a button.
    connect(m_buttons, &QButtonGroup::idClicked, this, &RadioGroup::itemClicked);
}

void RadioGroup::setItems(const QStringList &captions)
{
    // The old buttons are removed from the group and deleted; each new button's id is its
    // caption's position, so button(i) and checkedId() use caption indexes.
    for (QAbstractButton *b : m_buttons->buttons()) {
        m_buttons->removeButton(b);
        delete b;
    }
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions[i], this);
        m_buttons->addButton(b, i);
    }
    layoutItems();
}

QStringList RadioGroup::items() const
{
    QStringList out;
    for (int i = 0; i < m_buttons->buttons().size(); ++i)
        out.append(button(i)->text());
    return out;
}

void RadioGroup::setColumns(int columns)
{
    m_columns = qMax(1, columns);
    layoutItems();
}

void RadioGroup::layoutItems()
{
    // All buttons leave the layout before being placed again under the new column count.
    const int n = static_cast<int>(m_buttons->buttons().size());
    for (int i = 0; i < n; ++i)
        m_layout->removeWidget(button(i));
    // rows is n divided by the columns, rounded up: 5 items in 2 columns give 3 rows, so column 0
    // holds items 0, 1 and 2 and column 1 holds items 3 and 4; qMax keeps the divisor at 1 when n
    // is 0.
    const int rows = (n + m_columns - 1) / m_columns;
    for (int i = 0; i < n; ++i)
        m_layout->addWidget(button(i), i % qMax(rows, 1), i / qMax(rows, 1));
}

int RadioGroup::itemIndex() const
{
    // -1 when no button is checked.
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    // A valid index checks its button, and the exclusive group unchecks the one before.
    if (QRadioButton *b = button(index)) {
        b->setChecked(true);
        return;
    }
    // no item: an exclusive group cannot uncheck its last button
    m_buttons->setExclusive(false);
    for (QAbstractButton *b : m_buttons->buttons())
        b->setChecked(false);
    m_buttons->setExclusive(true);
}

QRadioButton *RadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton *>(m_buttons->button(index));
}

// ---- BoundRadioGroup -------------------------------------------------------

BoundRadioGroup::BoundRadioGroup(QWidget *parent)
    : RadioGroup(parent)
    , BoundControl(this)
{
    connect(this, &RadioGroup::itemClicked, this, &BoundRadioGroup::chosen);
}

void BoundRadioGroup::setValues(const QVariantList &values)
{
    m_values = values;
    refresh();
}

QVariant BoundRadioGroup::valueOf(int index) const
{
    // With no values list each item stands for its caption; with one, an index past its end gives
    // an invalid value.
    return m_values.isEmpty() ? QVariant(items().value(index)) : m_values.value(index);
}

void BoundRadioGroup::refresh()
{
    const QVariant v = link().value();
    int found = -1;
    // Values are compared as trimmed strings and the first match wins; a null value chooses no
    // item.
    for (int i = 0; i < items().size() && found < 0 && !v.isNull(); ++i)
        if (valueOf(i).toString().trimmed() == v.toString().trimmed())
            found = i;
    setItemIndex(found);
}

void BoundRadioGroup::chosen(int index)
{
    // When the write is refused or no edit is running, refresh() puts the choice back to the
    // field's value.
    if (!link().canWrite() || !link().write(valueOf(index)))
        refresh(); // only an edit in progress takes a choice
}

} // namespace widgets

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "BoundComboBox.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace widgets {

namespace {

/// Keys and stored values compare as trimmed text, so 3 matches "3" and a
/// CHAR column's padding does not matter.
bool sameKey(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toString().trimmed() == b.toString().trimmed();
}

} // namespace

// ---- BoundComboBox ---------------------------------------------------------

BoundComboBox::BoundComboBox(QWidget *parent)
    : QComboBox(parent)
    , BoundControl(this)
{
    // activated fires only when the user chooses, not on setCurrentIndex, so refresh cannot
    // trigger a write.
    connect(this, &QComboBox::activated, this, &BoundComboBox::chosen);
}

void BoundComboBox::setItems(const QStringList &texts, const QVariantList &values)
{
    clear();
    addItems(texts);
    m_values = values;
    refresh();
}

void BoundComboBox::refresh()
{
    const QVariant v = link().value();
    int found = -1;
    // With values given, items are compared by index with m_values. An item past the end of
    // m_values compares as null and so matches only a null field. The first match wins.
    for (int i = 0; i < count() && found < 0; ++i)
        if (sameKey(v, m_values.isEmpty() ? QVariant(itemText(i)) : m_values.value(i)))
            found = i;
    // An index of -1 shows no item when the field's value is not in the list.
    setCurrentIndex(found);
}

void BoundComboBox::chosen(int index)
{
    // When the choice cannot be written, the field's value is shown again, which visually undoes
    // what the user picked.
    if (m_readOnly || !link().canWrite() || index < 0) {
        refresh();
        return;
    }
    if (!link().write(m_values.isEmpty() ? QVariant(itemText(index)) : m_values.value(index)))
        refresh();
}

void BoundComboBox::showPopup()
{
    // The popup is suppressed instead of disabling the widget, so the widget stays enabled and can
    // take focus.
    if (!m_readOnly)
        QComboBox::showPopup();
}

void BoundComboBox::keyPressEvent(QKeyEvent *event)
{
    if (m_readOnly) {
        event->ignore(); // Enter, arrows and Esc still reach the window
        return;
    }
    QComboBox::keyPressEvent(event);
}

void BoundComboBox::wheelEvent(QWheelEvent *event)
{
    if (m_readOnly) {
        // An ignored wheel event goes to the parent, so an enclosing scroll area still scrolls.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

// ---- BoundLookupCombo ------------------------------------------------------

BoundLookupCombo::BoundLookupCombo(QWidget *parent)
    : QComboBox(parent)
    , BoundControl(this)
{
    connect(this, &QComboBox::activated, this, &BoundLookupCombo::chosen);
}

void BoundLookupCombo::setListSource(db::DataSource *list, const QString &keyField, const QString &displayField)
{
    // Dropping the old list's connections keeps its resets from reloading this combo.
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    m_keyField = keyField;
    m_displayField = displayField;
    if (list) {
        connect(list, &db::DataSource::rowsReset, this, &BoundLookupCombo::reload);
        connect(list, &db::DataSource::dataSetChanged, this, &BoundLookupCombo::reload);
    }
    reload();
}

void BoundLookupCombo::reload()
{
    clear();
    db::ClientDataSet *ds = m_list ? m_list->dataSet() : nullptr;
    // A closed list, or a missing key or display column, leaves the combo empty.
    if (ds && ds->isActive() && ds->findField(m_keyField) && ds->findField(m_displayField)) {
        // All rows are fetched first, so the loop over recordCount sees the whole list.
        ds->fetchAll();
        const int key = ds->fieldIndex(m_keyField);
        const int shown = ds->fieldIndex(m_displayField);
        for (int row = 0; row < ds->recordCount(); ++row)
            addItem(ds->value(row, shown).toString(), ds->value(row, key));
    }
    // A bound combo reselects from the field. An unbound one reselects m_key, so a key set before
    // the list loaded is shown once it arrives.
    if (dataSource())
        refresh();
    else
        setKeyValue(m_key);
}

QVariant BoundLookupCombo::keyValue() const
{
    return currentIndex() < 0 ? QVariant() : currentData();
}

void BoundLookupCombo::setKeyValue(const QVariant &key)
{
    // The key is remembered even when no item matches, so a later reload can select it.
    m_key = key;
    int found = -1;
    for (int i = 0; i < count() && found < 0; ++i)
        if (sameKey(key, itemData(i)))
            found = i;
    setCurrentIndex(found);
}

void BoundLookupCombo::refresh()
{
    // An unbound combo keeps its own selection; only a bound one follows the field.
    if (dataSource())
        setKeyValue(link().value());
}

void BoundLookupCombo::chosen(int index)
{
    const QVariant key = index < 0 ? QVariant() : itemData(index);
    if (dataSource()) {
        // A bound combo must write the key first; if the write is refused, the field's value is
        // reselected and keyChosen is not emitted. An unbound combo always accepts the choice.
        if (!link().canWrite() || !link().write(key)) {
            refresh();
            return;
        }
    }
    m_key = key;
    emit keyChosen(key);
}

} // namespace widgets

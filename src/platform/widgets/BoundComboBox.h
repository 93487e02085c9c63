// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "BoundControl.h"

#include <QComboBox>
#include <QVariantList>

namespace widgets {

/// A list of fixed items bound to a field: the field holds the chosen item's
/// text, or its value when values are given. A value not in the list shows no
/// item. While read-only the list cannot be opened nor the choice changed.
class BoundComboBox : public QComboBox, public BoundControl
{
    Q_OBJECT
public:
    explicit BoundComboBox(QWidget *parent = nullptr);

    BoundKind boundKind() const override { return BoundKind::ComboBox; }

    /// The items, and what the field holds for each (the texts when empty).
    void setItems(const QStringList &texts, const QVariantList &values = {});
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    void refresh() override;
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void chosen(int index);

    QVariantList m_values;
    bool m_readOnly = false;
};

/// A list filled from a dataset (key and display columns), optionally bound to
/// a field that holds the key. Reloads whenever its list dataset is reopened.
class BoundLookupCombo : public QComboBox, public BoundControl
{
    Q_OBJECT
public:
    explicit BoundLookupCombo(QWidget *parent = nullptr);

    BoundKind boundKind() const override { return BoundKind::LookupCombo; }

    void setListSource(db::DataSource *list, const QString &keyField, const QString &displayField);
    /// The key of the chosen item; null when none is chosen.
    QVariant keyValue() const;
    void setKeyValue(const QVariant &key);

    void refresh() override;

signals:
    /// The user chose an item.
    void keyChosen(const QVariant &key);

private:
    void reload();
    void chosen(int index);

    QPointer<db::DataSource> m_list;
    QString m_keyField;
    QString m_displayField;
    QVariant m_key; ///< kept while the list is not loaded
};

} // namespace widgets

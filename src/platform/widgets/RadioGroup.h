// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "BoundControl.h"

#include <QGroupBox>
#include <QVariantList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace widgets {

/// A captioned box of radio buttons, laid out in columns, with one chosen
/// item (or none, index -1).
class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit RadioGroup(QWidget *parent = nullptr);

    void setItems(const QStringList &captions);
    QStringList items() const;
    /// Items fill the columns top to bottom, as many rows as needed.
    void setColumns(int columns);
    int columns() const { return m_columns; }

    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton *button(int index) const;

signals:
    /// The user chose item @p index.
    void itemClicked(int index);

private:
    void layoutItems();

    QButtonGroup *m_buttons;
    QGridLayout *m_layout;
    int m_columns = 1;
};

/// A radio group bound to a field: each item stores its value (its caption
/// when no values are given). A value of no item chooses none.
class BoundRadioGroup : public RadioGroup, public BoundControl
{
    Q_OBJECT
public:
    explicit BoundRadioGroup(QWidget *parent = nullptr);

    BoundKind boundKind() const override { return BoundKind::RadioGroup; }
    void setValues(const QVariantList &values);
    void refresh() override;

private:
    QVariant valueOf(int index) const;
    void chosen(int index);

    QVariantList m_values;
};

} // namespace widgets

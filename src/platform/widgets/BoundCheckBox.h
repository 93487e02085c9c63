// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "BoundControl.h"

#include <QCheckBox>

namespace widgets {

using namespace Qt::StringLiterals;

/// A check box bound to a field holding one value when checked and another
/// when not ("S" and "N" unless set). Any other value shows it unchecked.
class BoundCheckBox : public QCheckBox, public BoundControl
{
    Q_OBJECT
public:
    explicit BoundCheckBox(QWidget *parent = nullptr);

    BoundKind boundKind() const override { return BoundKind::CheckBox; }
    void setValues(const QVariant &checked, const QVariant &unchecked);
    void refresh() override;

private:
    void clickedByUser(bool checked);

    QVariant m_checked = u"S"_s;
    QVariant m_unchecked = u"N"_s;
};

} // namespace widgets

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "db/DataSource.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>

class QWidget;

namespace widgets {

/// What a data-bound control is, as the browse and edit switches see it.
enum class BoundKind {
    Edit,        ///< BoundLineEdit
    Memo,        ///< BoundMemo
    RichEdit,    ///< BoundRichEdit
    ComboBox,    ///< BoundComboBox
    LookupCombo, ///< BoundLookupCombo
    Image,       ///< BoundImage
    RadioGroup,  ///< BoundRadioGroup
    CheckBox,    ///< BoundCheckBox
    Navigator,   ///< DbNavigator
    Text         ///< BoundLabel (display only)
};

/// Follows one field of the current row of a data source: calls back when
/// what the control shows may have changed, and writes the field for it.
class FieldLink : public QObject
{
    Q_OBJECT
public:
    FieldLink(QWidget *control, std::function<void()> changed);

    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const { return m_source; }
    void setFieldName(const QString &name);
    const QString &fieldName() const { return m_fieldName; }

    /// The dataset behind the data source, when there is one.
    db::ClientDataSet *dataSet() const;
    /// The field in the open dataset, or nullptr.
    const db::Field *field() const;
    /// The field's value in the current row; null when there is none.
    QVariant value() const;
    /// Whether the dataset is in Edit or Insert and has the field.
    bool canWrite() const;
    /// Writes @p value into the field. A value the field refuses is shown to
    /// the user ("Atenção", warning) and false returned; nothing is written.
    bool write(const QVariant &value);
    /// Stops following the data source, without calling back.
    void detach();

private:
    QWidget *m_control;
    std::function<void()> m_changed;
    QPointer<db::DataSource> m_source;
    QString m_fieldName;
};

/// The common part of every data-bound control: the data source and field it
/// follows and its kind. A control shows the current row's value whenever the
/// row, the field's value or the dataset's state changes, and writes the
/// field only while the dataset is in Edit or Insert.
class BoundControl
{
public:
    virtual ~BoundControl();
    virtual BoundKind boundKind() const = 0;

    void setDataSource(db::DataSource *source, const QString &fieldName = {});
    db::DataSource *dataSource() const { return m_link->dataSource(); }
    void setFieldName(const QString &name) { m_link->setFieldName(name); }
    QString fieldName() const { return m_link->fieldName(); }

    /// Writes what the user typed and has not written yet; false when the
    /// field refused it (the user has been told).
    virtual bool commit() { return true; }
    /// Shows the current row's value again.
    virtual void refresh() = 0;

    /// The data-bound control @p w is, or nullptr.
    static BoundControl *from(QWidget *w);

protected:
    explicit BoundControl(QWidget *self);
    FieldLink &link() const { return *m_link; }

private:
    FieldLink *m_link;
};

/// Writes what the focused data-bound control of @p window holds; false when
/// it was refused. Windows call it before posting.
bool commitFocused(QWidget *window);

/// The fill colour of a control as its "Color" is meant: the background of
/// the text of edits, memos and combo boxes, the window background of others.
void setFillColor(QWidget *w, const QColor &color);
QColor fillColor(const QWidget *w);

} // namespace widgets

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "BoundControl.h"

#include "dialogs/DialogService.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace widgets {

// ---- FieldLink -------------------------------------------------------------

FieldLink::FieldLink(QWidget *control, std::function<void()> changed)
    : QObject(control)
    , m_control(control)
    , m_changed(std::move(changed))
{ }

void FieldLink::setDataSource(db::DataSource *source)
{
    // The old source is disconnected so its signals stop calling back for this link.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        // Every change that may alter the current row's value calls back; for a BoundControl the
        // call back is refresh.
        connect(source, &db::DataSource::dataSetChanged, this, [this] { m_changed(); });
        connect(source, &db::DataSource::stateChanged, this, [this] { m_changed(); });
        connect(source, &db::DataSource::currentChanged, this, [this] { m_changed(); });
        connect(source, &db::DataSource::rowsReset, this, [this] { m_changed(); });
        // Changes to other fields are ignored. The name is compared without regard to case, so
        // "NOME" matches "Nome".
        connect(source, &db::DataSource::fieldChanged, this, [this](const QString &name) {
            if (name.compare(m_fieldName, Qt::CaseInsensitive) == 0)
                m_changed();
        });
    }
    // The call back runs at once, so the control shows the new source's value, or nothing when the
    // source is null.
    m_changed();
}

void FieldLink::setFieldName(const QString &name)
{
    m_fieldName = name;
    m_changed();
}

db::ClientDataSet *FieldLink::dataSet() const
{
    // m_source is a QPointer, so a deleted data source reads as null and the link behaves as
    // unbound.
    return m_source ? m_source->dataSet() : nullptr;
}

const db::Field *FieldLink::field() const
{
    db::ClientDataSet *ds = dataSet();
    // With a closed dataset or no field name there is no field; findField decides for unknown
    // names.
    if (!ds || !ds->isActive() || m_fieldName.isEmpty())
        return nullptr;
    return ds->findField(m_fieldName);
}

QVariant FieldLink::value() const
{
    db::ClientDataSet *ds = dataSet();
    // A non-null field() means the dataset exists, so ds is usable here. A recNo below zero means
    // there is no current row and reads as null.
    if (!field() || ds->recNo() < 0)
        return {};
    return ds->value(m_fieldName);
}

bool FieldLink::canWrite() const
{
    db::ClientDataSet *ds = dataSet();
    // Browse state refuses the write, and so does a dataset with no current row.
    return field() && ds->isEditing() && ds->recNo() >= 0;
}

bool FieldLink::write(const QVariant &value)
{
    if (!canWrite())
        return false;
    try {
        dataSet()->setValue(m_fieldName, value);
        return true;
    } catch (const db::FieldError &e) {
        // The warning is parented to the control, so it opens over the control's window.
        dialogs::message(e.text(), u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton,
                         m_control);
        return false;
    }
}

void FieldLink::detach()
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = nullptr;
    // The old call back is replaced with one that does nothing, so later setFieldName or
    // setDataSource calls no longer reach refresh.
    m_changed = [] {};
}

// ---- BoundControl ----------------------------------------------------------

BoundControl::BoundControl(QWidget *self)
    : m_link(new FieldLink(self, [this] { refresh(); }))
{ }

BoundControl::~BoundControl()
{
    // The link is a child of the widget and outlives this destructor until QWidget deletes its
    // children.
    m_link->detach(); // the control is half destroyed: no more call-backs
}

void BoundControl::setDataSource(db::DataSource *source, const QString &fieldName)
{
    // The name is set first, and only when given, so a call with only a source keeps the name set
    // before.
    if (!fieldName.isEmpty())
        m_link->setFieldName(fieldName);
    m_link->setDataSource(source);
}

BoundControl *BoundControl::from(QWidget *w)
{
    // dynamic_cast is needed because BoundControl is not a QObject, so qobject_cast cannot find
    // it.
    return dynamic_cast<BoundControl *>(w);
}

bool commitFocused(QWidget *window)
{
    // The walk goes up from the focused widget, so focus on an inner child, such as a viewport,
    // still finds its bound control. It stops at the window. With no focus, or no bound control
    // found, the result is true.
    for (QWidget *w = window ? window->focusWidget() : nullptr; w; w = w->parentWidget()) {
        if (BoundControl *c = BoundControl::from(w))
            return c->commit();
        if (w == window)
            break;
    }
    return true;
}

// ---- colours ---------------------------------------------------------------

namespace {
bool showsText(const QWidget *w)
{
    // These widgets paint their text area with Base; other widgets paint with Window.
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractScrollArea *>(w)
        || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}
} // namespace

void setFillColor(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    if (showsText(w)) {
        p.setColor(QPalette::Base, color);
        if (qobject_cast<QComboBox *>(w))
            p.setColor(QPalette::Button, color); // a list-only combo box paints its face
    } else {
        p.setColor(QPalette::Window, color);
        // Without autoFillBackground, a plain widget does not paint its Window colour.
        w->setAutoFillBackground(true);
    }
    w->setPalette(p);
}

QColor fillColor(const QWidget *w)
{
    // This reads the same role that setFillColor writes.
    return w->palette().color(showsText(w) ? QPalette::Base : QPalette::Window);
}

} // namespace widgets

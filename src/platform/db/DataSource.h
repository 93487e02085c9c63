// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "ClientDataSet.h"

#include <QObject>
#include <QPointer>

namespace db {

/// Links data-bound controls and grids to a client dataset; a window binds
/// its controls to a data source, never to the dataset itself, so the
/// dataset behind it can change.
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(ClientDataSet *dataSet = nullptr, QObject *parent = nullptr)
        : QObject(parent)
    {
        setDataSet(dataSet);
    }

    ClientDataSet *dataSet() const { return m_dataSet; }
    void setDataSet(ClientDataSet *ds)
    {
        if (m_dataSet == ds)
            return;
        if (m_dataSet)
            disconnect(m_dataSet, nullptr, this, nullptr);
        m_dataSet = ds;
        if (ds) {
            connect(ds, &ClientDataSet::stateChanged, this, &DataSource::stateChanged);
            connect(ds, &ClientDataSet::currentChanged, this, &DataSource::currentChanged);
            connect(ds, &ClientDataSet::fieldChanged, this, &DataSource::fieldChanged);
            connect(ds, &ClientDataSet::rowsReset, this, &DataSource::rowsReset);
        }
        emit dataSetChanged();
    }

signals:
    void dataSetChanged();
    void stateChanged(db::ClientDataSet::State state);
    void currentChanged(int row);
    void fieldChanged(const QString &name);
    void rowsReset();

private:
    QPointer<ClientDataSet> m_dataSet;
};

} // namespace db

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

// A year database without demo data, the data module over it, and the
// user's gestures on the register and search windows.
#include "Session.h"
#include "Tdm.h"
#include "TestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <memory>

struct RegisterFixture
{
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<Tdm> data;

    void start()
    {
        env = std::make_unique<TestEnv>(2026);
        env->createYear(2026);
        Session::setArguments({u"ok"_qs, QString(), u"patr01"_qs});
        data = std::make_unique<Tdm>();
        data->start();
    }

    db::Connection &db() { return data->Conexao; }

    /// Empties the three code/description tables and the assets that use them.
    void clear()
    {
        for (const char *table : {"CADPAT", "CADPATG", "CADTIP", "CADSIT", "CADBAI", "CADCLI"})
            db().execute(u"DELETE FROM "_qs + QString::fromLatin1(table));
        for (db::ClientDataSet *ds : {&data->cdsTipBem, &data->cdsSitua, &data->cdsTipBai})
            ds->close();
    }

    void insert(const QString &table, int code, const QString &description)
    {
        db().execute(u"INSERT INTO "_qs + table + u" (CODIGO, DESCRICAO) VALUES (:C, :D)"_qs,
                     {{u"C"_qs, code}, {u"D"_qs, description}});
    }

    int count(const QString &table, const QString &where = {})
    {
        return db().scalar(u"SELECT COUNT(*) FROM "_qs + table + (where.isEmpty() ? QString() : u" WHERE "_qs + where))
            .toInt();
    }

    QString description(const QString &table, int code)
    {
        return db().scalar(u"SELECT DESCRICAO FROM "_qs + table + u" WHERE CODIGO = :C"_qs, {{u"C"_qs, code}})
            .toString();
    }
};

template <class T = QWidget>
T *child(QWidget *window, const QString &name)
{
    return window->findChild<T *>(name);
}

/// Clicks a button as the user would (nothing happens when it is disabled).
inline void click(QWidget *window, const QString &name)
{
    auto *b = child<QAbstractButton>(window, name);
    QVERIFY2(b, qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

/// Replaces what an edit holds by typing.
inline void typeInto(QLineEdit *e, const QString &keys)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, keys);
}

/// Chooses item @p index of a radio group with the mouse, on its indicator.
template <class Group>
void choose(Group *group, int index)
{
    QWidget *b = group->button(index);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

inline bool showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

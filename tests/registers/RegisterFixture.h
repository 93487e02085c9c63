// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

// A year database without demo data, the data module over it, and what the
// register tests read and write of the code/description tables; the search gesture.
#include "FrmPesq.h"
#include "Gestures.h"
#include "ModuleFixture.h"
#include "widgets/RadioGroup.h"

#include <QApplication>

using namespace Qt::StringLiterals;

struct RegisterFixture : ModuleFixture
{
    /// Empties the three code/description tables and the assets that use them.
    void clear()
    {
        for (const char *table : {"CADPAT", "CADPATG", "CADTIP", "CADSIT", "CADBAI", "CADCLI"})
            db().execute(u"DELETE FROM "_s + QString::fromLatin1(table));
        for (db::ClientDataSet *ds : {&data->cdsTipBem, &data->cdsSitua, &data->cdsTipBai})
            ds->close();
    }

    void insert(const QString &table, int code, const QString &description)
    {
        db().execute(u"INSERT INTO "_s + table + u" (CODIGO, DESCRICAO) VALUES (:C, :D)"_s,
                     {{u"C"_s, code}, {u"D"_s, description}});
    }

    int count(const QString &table, const QString &where = {})
    {
        return db()
            .scalar(u"SELECT COUNT(*) FROM "_s + table + (where.isEmpty() ? QString() : u" WHERE "_s + where))
            .toInt();
    }

    QString description(const QString &table, int code)
    {
        return db().scalar(u"SELECT DESCRICAO FROM "_s + table + u" WHERE CODIGO = :C"_s, {{u"C"_s, code}}).toString();
    }
};

/// Chooses criterion @p criterion of a search window, types @p typed key by
/// key and presses Enter, as the user.
inline void search(forms::TFrmPesq &s, int criterion, const QString &typed)
{
    choose(child<widgets::RadioGroup>(&s, u"RadioGroup1"_s), criterion);
    auto *text = child<QLineEdit>(&s, u"MaskEdit1"_s);
    typeText(text, typed);
    QTest::keyClick(text, Qt::Key_Return);
}

/// The result rows of a search window in the order listed: @p columns of each
/// row joined by "/".
inline QStringList listedRows(forms::TFrmPesq &s, const QStringList &columns)
{
    QStringList out;
    db::ClientDataSet &q = s.Query1();
    if (!q.isActive())
        return out;
    q.fetchAll();
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList row;
        for (const QString &c : columns)
            row << q.value(r, q.fieldIndex(c)).toString();
        out.append(row.join(u'/'));
    }
    return out;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// Movements over a generated register of 200,000 assets, one run each:
// - a lot write-off of 10,000 plates through the movement form's save path
//   (the window's OK: numbering, one audit entry per row, one transaction
//   over the main and log databases) against the same kind of rows inserted
//   with raw prepared statements (the movement triggers included) plus raw
//   audit inserts in one transaction, and against one commit per row;
// - the movement search ("Código do Bem", "Descrição Contendo") through the
//   window to its first screenful against the raw statement;
// - opening the movement form with "Listagem" filled.
// Each variant writes off its own range of plates, so all start alike.
#include "Dados_Log.h"
#include "MovBens.h"
#include "PesqMovto.h"
#include "Session.h"
#include "Tdm.h"
#include "TestEnv.h"
#include "db/Query.h"
#include "dialogs/DialogService.h"
#include "widgets/RadioGroup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kAssets = 200000;
constexpr int kLot = 10000;
constexpr int kScreenful = 30;

double msSince(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

[[noreturn]] void fail(const QString &why)
{
    std::printf("%s\n", qPrintable(why));
    std::exit(1);
}

/// Plate ranges of one group, each holding @p size registered assets not written off.
struct Range
{
    QString natur;
    int first = 0, last = 0;
};

QList<Range> ranges(db::Connection &c, int count, int size)
{
    const QString natur =
        c.scalar(u"select first 1 natur from cadpat group by natur order by count(*) desc"_qs).toString();
    db::Query q(c, u"select chapa from cadpat where natur = :n and (baixa is null or baixa = 0) order by chapa"_qs);
    q.bind(u"n"_qs, natur);
    q.execute();
    QList<Range> out;
    QList<int> plates;
    while (q.next() && out.size() < count) {
        bool ok = false;
        const int plate = q.value(0).toString().toInt(&ok);
        if (!ok)
            continue;
        plates << plate;
        if (plates.size() == size) {
            out.append({natur, plates.first(), plates.last()});
            plates.clear();
        }
    }
    if (out.size() < count)
        fail(u"not enough assets for the lots"_qs);
    return out;
}

QString plate(int n)
{
    return QString::number(n).rightJustified(6, u'0');
}

void click(QWidget *w, const char *name)
{
    auto *b = w->findChild<QAbstractButton *>(QString::fromLatin1(name));
    if (!b)
        fail(u"no button "_qs + QString::fromLatin1(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

void enter(QWidget *w, const char *name, const QString &text)
{
    auto *e = w->findChild<QLineEdit *>(QString::fromLatin1(name));
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

/// The lot through the window: Incluir, the typed write-off, the lot option, OK.
double formLot(const Range &r, Tdm &data)
{
    movements::TFrmMovBens w;
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        fail(u"the movement form did not show"_qs);
    click(&w, "BitBtn1");
    enter(&w, "DBEdit1", r.natur);
    enter(&w, "DBEdit2", plate(r.first));
    w.findChild<widgets::RadioGroup *>(u"dbtipo"_qs)->button(1)->click();
    enter(&w, "DBEdit22", u"12052026"_qs);
    enter(&w, "DBEdit25", u"1"_qs);
    w.findChild<widgets::RadioGroup *>(u"incorpa"_qs)->button(1)->click();
    click(&w, "CheckBox1");
    enter(&w, "MaskEdit1", plate(r.last));
    QElapsedTimer t;
    t.start();
    click(&w, "btnOK");
    const double ms = msSince(t);
    const int written = data.Conexao
                            .scalar(u"select count(*) from movbem where natur = :n and bem between :a and :b and tipo = 'B'"
                                    " and documento is null and data = '2026-05-12'"_qs,
                                    {{u"n"_qs, r.natur}, {u"a"_qs, plate(r.first)}, {u"b"_qs, plate(r.last)}})
                            .toInt();
    if (written != kLot)
        fail(QStringLiteral("the form wrote %1 rows, not %2").arg(written).arg(kLot));
    return ms;
}

/// The same rows raw: prepared inserts (the movement triggers run) and raw
/// audit inserts; one transaction per database, or a commit after every row.
double rawLot(const Range &r, Tdm &data, TdmLog &log, bool commitEachRow)
{
    const QStringList plates = [&] {
        QStringList p;
        db::Query q(data.Conexao, u"select chapa from cadpat where natur = :n and chapa between :a and :b"
                                  " and (baixa is null or baixa = 0) order by chapa"_qs);
        q.bindAll({{u"n"_qs, r.natur}, {u"a"_qs, plate(r.first)}, {u"b"_qs, plate(r.last)}});
        q.execute();
        while (q.next())
            p << q.value(0).toString();
        return p;
    }();
    QElapsedTimer t;
    t.start();
    std::optional<db::TransactionGuard> main, audit;
    main.emplace(data.Conexao);
    audit.emplace(log.BDLog);
    db::Query insert(data.Conexao);
    insert.prepare(u"insert into movbem (numero, natur, bem, data, tipo, baixa, incorpa, valor)"
                   " values (:numero, :natur, :bem, :data, 'B', 1, 'D', 0)"_qs);
    db::Query entry(log.BDLog);
    entry.prepare(u"insert into log (usuario, acao, tabela, log) values (:usuario, 'INCLUIU', 'MOVBEM', :log)"_qs);
    int numero = data.movementNumber();
    for (const QString &p : plates) {
        insert.bind(u"numero"_qs, numero);
        insert.bind(u"natur"_qs, r.natur);
        insert.bind(u"bem"_qs, p);
        insert.bind(u"data"_qs, QDateTime(QDate(2026, 5, 13), QTime(0, 0)));
        insert.execute();
        entry.bind(u"usuario"_qs, Session::userName());
        entry.bind(u"log"_qs, QStringLiteral("NUMERO=%1 NATUR=%2 BEM=%3").arg(numero).arg(r.natur, p));
        entry.execute();
        ++numero;
        if (commitEachRow) {
            main->commit();
            audit->commit();
            main.emplace(data.Conexao);
            audit.emplace(log.BDLog);
        }
    }
    main->commit();
    audit->commit();
    return msSince(t);
}

struct Search
{
    double window = 0, raw = 0;
};

Search search(Tdm &data, int criterion, const QString &text)
{
    Search s;
    {
        movements::TFrmPesqMovto w;
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            fail(u"the search did not show"_qs);
        w.findChild<widgets::RadioGroup *>(u"RadioGroup1"_qs)->setItemIndex(criterion);
        w.findChild<QLineEdit *>(u"MaskEdit1"_qs)->setInputMask(criterion == 0 ? u"###/######"_qs : QString());
        w.findChild<QLineEdit *>(u"MaskEdit1"_qs)->setText(text);
        QElapsedTimer t;
        t.start();
        w.BitBtn3Click();
        QApplication::processEvents(); // the grid shows its first screenful
        s.window = msSince(t);
        if (w.Query1().recordCount() < 1)
            fail(u"the search found nothing: "_qs + text);
    }
    const forms::SearchStatement st = movements::movementSearchStatement(criterion, movements::All, text);
    QElapsedTimer t;
    t.start();
    db::Query q(data.Conexao);
    q.prepare(st.sql);
    q.bindAll(st.params);
    q.execute();
    int rows = 0;
    while (rows < kScreenful && q.next())
        ++rows;
    s.raw = msSince(t);
    q.close();
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Session::setArguments({u"ok"_qs, QString(), u"bench"_qs});
    TestEnv env(2026);
    QElapsedTimer made;
    made.start();
    env.createYear(2026, {true, kAssets});
    std::printf("register of %d assets made in %.1f s\n", kAssets, msSince(made) / 1000);
    Tdm data;
    data.start();
    TdmLog log;
    if (!log.prepare(QString(), env.folder() + QStringLiteral("ARQ%1/").arg(env.year()), QString()))
        fail(u"the audit log could not be prepared"_qs);
    log.useForKeyLookups(data.Conexao);
    dialogs::ScriptedDialogs answers;
    dialogs::DialogService::install(&answers);
    if (!data.Conexao.scalar(u"select first 1 codigo from cadbai where codigo = 1"_qs).isValid())
        data.Conexao.execute(u"insert into cadbai (codigo, descricao) values (1, 'INSERVÍVEL')"_qs);

    const QList<Range> lots = ranges(data.Conexao, 3, kLot);
    const double form = formLot(lots[0], data);
    const double raw = rawLot(lots[1], data, log, false);
    const double perRow = rawLot(lots[2], data, log, true);
    std::printf("lot of %d write-offs: form %.0f ms, raw + audit %.0f ms, one commit per row %.0f ms\n", kLot, form, raw,
                perRow);
    std::printf("  form / raw = %.2f (aim <= 2), per-row / form = %.1f (aim >= 10)\n", form / raw, perRow / form);

    const QString asset = lots[0].natur + u'/' + plate(lots[0].first);
    const Search code = search(data, 0, asset);
    const Search words = search(data, 2, u"MESA"_qs);
    std::printf("search \"Código do Bem\": window %.1f ms, raw %.1f ms (%.2f, aim <= 1.2)\n", code.window, code.raw,
                code.window / code.raw);
    std::printf("search \"Descrição Contendo\": window %.1f ms, raw %.1f ms (%.2f, aim <= 1.2)\n", words.window, words.raw,
                words.window / words.raw);

    QElapsedTimer t;
    t.start();
    {
        movements::TFrmMovBens w;
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            fail(u"the movement form did not show"_qs);
        QApplication::processEvents();
        std::printf("movement form open with \"Listagem\" filled (%d rows read of %d): %.0f ms (aim < 500)\n",
                    w.cdsRelacao().recordCount(),
                    data.Conexao.scalar(u"select count(*) from movbem"_qs).toInt(), msSince(t));
    }
    dialogs::DialogService::install(nullptr);
    return 0;
}

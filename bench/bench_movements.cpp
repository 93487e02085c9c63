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

using namespace Qt::StringLiterals;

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
        c.scalar(u"select first 1 natur from cadpat group by natur order by count(*) desc"_s).toString();
    db::Query q(c, u"select chapa from cadpat where natur = :n and (baixa is null or baixa = 0) order by chapa"_s);
    q.bind(u"n"_s, natur);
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
        fail(u"not enough assets for the lots"_s);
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
        fail(u"no button "_s + QString::fromLatin1(name));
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
        fail(u"the movement form did not show"_s);
    click(&w, "BitBtn1");
    enter(&w, "DBEdit1", r.natur);
    enter(&w, "DBEdit2", plate(r.first));
    w.findChild<widgets::RadioGroup *>(u"dbtipo"_s)->button(1)->click();
    enter(&w, "DBEdit22", u"12052026"_s);
    enter(&w, "DBEdit25", u"1"_s);
    w.findChild<widgets::RadioGroup *>(u"incorpa"_s)->button(1)->click();
    click(&w, "CheckBox1");
    enter(&w, "MaskEdit1", plate(r.last));
    QElapsedTimer t;
    t.start();
    click(&w, "btnOK");
    const double ms = msSince(t);
    const int written =
        data.Conexao
            .scalar(u"select count(*) from movbem where natur = :n and bem between :a and :b and tipo = 'B'"
                    " and documento is null and data = '2026-05-12'"_s,
                    {{u"n"_s, r.natur}, {u"a"_s, plate(r.first)}, {u"b"_s, plate(r.last)}})
            .toInt();
    if (written != kLot)
        fail(u"the form wrote %1 rows, not %2"_s.arg(written).arg(kLot));
    return ms;
}

/// The same rows raw: prepared inserts (the movement triggers run) and raw
/// audit inserts; one transaction per database, or a commit after every row.
double rawLot(const Range &r, Tdm &data, TdmLog &log, bool commitEachRow)
{
    const QStringList plates = [&] {
        QStringList p;
        db::Query q(data.Conexao,
                    u"select chapa from cadpat where natur = :n and chapa between :a and :b"
                    " and (baixa is null or baixa = 0) order by chapa"_s);
        q.bindAll({{u"n"_s, r.natur}, {u"a"_s, plate(r.first)}, {u"b"_s, plate(r.last)}});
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
                   " values (:numero, :natur, :bem, :data, 'B', 1, 'D', 0)"_s);
    db::Query entry(log.BDLog);
    entry.prepare(u"insert into log (usuario, acao, tabela, log) values (:usuario, 'INCLUIU', 'MOVBEM', :log)"_s);
    int numero = data.movementNumber();
    for (const QString &p : plates) {
        insert.bind(u"numero"_s, numero);
        insert.bind(u"natur"_s, r.natur);
        insert.bind(u"bem"_s, p);
        insert.bind(u"data"_s, QDateTime(QDate(2026, 5, 13), QTime(0, 0)));
        insert.execute();
        entry.bind(u"usuario"_s, Session::userName());
        entry.bind(u"log"_s, u"NUMERO=%1 NATUR=%2 BEM=%3"_s.arg(numero).arg(r.natur, p));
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

/// The window's search to its first screenful, in a window of its own.
double windowSearch(int criterion, const QString &text)
{
    movements::TFrmPesqMovto w;
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        fail(u"the search did not show"_s);
    w.findChild<widgets::RadioGroup *>(u"RadioGroup1"_s)->setItemIndex(criterion);
    w.findChild<QLineEdit *>(u"MaskEdit1"_s)->setInputMask(criterion == 0 ? u"###/######"_s : QString());
    w.findChild<QLineEdit *>(u"MaskEdit1"_s)->setText(text);
    QElapsedTimer t;
    t.start();
    w.BitBtn3Click();
    QApplication::processEvents(); // the grid shows its first screenful
    const double ms = msSince(t);
    if (w.Query1().recordCount() < 1)
        fail(u"the search found nothing: "_s + text);
    return ms;
}

/// The same statement raw, to its first screenful of rows.
double rawSearch(Tdm &data, int criterion, const QString &text)
{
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
    const double ms = msSince(t);
    q.close();
    return ms;
}

/// Both ways once untimed, so that neither pays for a cold cache or a first
/// use of its code, then each timed.
Search search(Tdm &data, int criterion, const QString &text)
{
    windowSearch(criterion, text);
    rawSearch(data, criterion, text);
    Search s;
    s.window = windowSearch(criterion, text);
    s.raw = rawSearch(data, criterion, text);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Session::setArguments({u"ok"_s, QString(), u"bench"_s});
    TestEnv env(2026);
    QElapsedTimer made;
    made.start();
    env.createYear(2026, {true, kAssets});
    std::printf("register of %d assets made in %.1f s\n", kAssets, msSince(made) / 1000);
    Tdm data;
    data.start();
    TdmLog log;
    if (!log.prepare(QString(), env.folder() + u"ARQ%1/"_s.arg(env.year()), QString()))
        fail(u"the audit log could not be prepared"_s);
    log.useForKeyLookups(data.Conexao);
    dialogs::ScriptedDialogs answers;
    dialogs::DialogService::install(&answers);
    if (!data.Conexao.scalar(u"select first 1 codigo from cadbai where codigo = 1"_s).isValid())
        data.Conexao.execute(u"insert into cadbai (codigo, descricao) values (1, 'INSERVÍVEL')"_s);

    const QList<Range> lots = ranges(data.Conexao, 3, kLot);
    const double form = formLot(lots[0], data);
    const double raw = rawLot(lots[1], data, log, false);
    const double perRow = rawLot(lots[2], data, log, true);
    std::printf("lot of %d write-offs: form %.0f ms, raw + audit %.0f ms, one commit per row %.0f ms\n", kLot, form,
                raw, perRow);
    std::printf("  form / raw = %.2f (aim <= 2), per-row / form = %.1f (aim >= 10)\n", form / raw, perRow / form);

    const QString asset = lots[0].natur + u'/' + plate(lots[0].first);
    const Search code = search(data, 0, asset);
    const Search words = search(data, 2, u"MESA"_s);
    std::printf("search \"Código do Bem\": window %.1f ms, raw %.1f ms (%.2f, aim <= 1.2)\n", code.window, code.raw,
                code.window / code.raw);
    std::printf("search \"Descrição Contendo\": window %.1f ms, raw %.1f ms (%.2f, aim <= 1.2)\n", words.window,
                words.raw, words.window / words.raw);

    QElapsedTimer t;
    t.start();
    {
        movements::TFrmMovBens w;
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            fail(u"the movement form did not show"_s);
        QApplication::processEvents();
        std::printf("movement form open with \"Listagem\" filled (%d rows read of %d): %.0f ms (aim < 500)\n",
                    w.cdsRelacao().recordCount(), data.Conexao.scalar(u"select count(*) from movbem"_s).toInt(),
                    msSince(t));
    }
    dialogs::DialogService::install(nullptr);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The asset search over a generated register of 200,000 assets: the
// description search with two words through the window (first screenful and
// every row) against the same statement run raw through the access layer,
// and the key lookup by group and plate, prepared once and run many times.
// Over the same register: the save of a new asset through the asset form's
// record lifecycle (audit log and photo included) against the same rows
// inserted raw, and the field-check lookups the form makes as a field is left.
#include "AssetChecks.h"
#include "AssetSave.h"
#include "Dados_Log.h"
#include "PesqBem.h"
#include "Session.h"
#include "Tdm.h"
#include "TestEnv.h"
#include "db/Query.h"
#include "dialogs/DialogService.h"
#include "widgets/RadioGroup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
constexpr int kAssets = 200000;
constexpr int kRuns = 5;       ///< the searches: the best of several runs
constexpr int kLookups = 5000; ///< the key lookups
constexpr int kScreenful = 30; ///< rows a screen of the grid shows

double msSince(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

struct Times
{
    double first = 1e12;
    double all = 1e12;
    int rows = 0;
};

[[noreturn]] void fail(const QString &why)
{
    std::printf("%s\n", qPrintable(why));
    std::exit(1);
}

double mean(const std::vector<double> &ms)
{
    double sum = 0;
    for (double m : ms)
        sum += m;
    return ms.empty() ? 0 : sum / static_cast<double>(ms.size());
}

double median(std::vector<double> ms)
{
    if (ms.empty())
        return 0;
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    return n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
}

int count(db::Connection &c, const QString &sql, const db::Params &params = {})
{
    return c.scalar(sql, params).toInt();
}

constexpr int kSaves = 200;   ///< new assets saved through the form's lifecycle
constexpr int kChecks = 2000; ///< runs of each field-check lookup
const QString kGroup = u"001"_s;
const QString kDescription = u"CADEIRA GIRATÓRIA D'ÁGUA COM BRAÇOS"_s;

/// A small picture as the asset form stores it: a picture file turned into
/// the stored bitmap by the form's own routine.
QByteArray formPhoto(const QString &folder)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(120, 80, 40));
    const QString path = folder + u"foto.png"_s;
    if (!image.save(path))
        fail(u"cannot write %1"_s.arg(path));
    QString error;
    const QByteArray bytes = assets::checks::photoBitmap(path, &error);
    if (bytes.isEmpty())
        fail(error);
    return bytes;
}

struct SaveTimes
{
    std::vector<double> include; ///< include(false) and the filling of the fields
    std::vector<double> save;    ///< save(Mode::Including)
    int logRowsPerSave = 0;
    std::vector<double> raw; ///< the same rows inserted raw
    /// reads the save makes around its write, each timed alone (mean ms)
    double nextPlate = 0, entity = 0, show = 0;
};

/// New assets of group kGroup saved as the asset form saves them (next plate
/// computed, photo, audit log), then the same rows inserted raw with prepared
/// statements in a transaction per database.
SaveTimes benchSave(TestEnv &env, Tdm &data)
{
    SaveTimes times;
    TdmLog log;
    if (!log.prepare(QString(), env.folder() + u"ARQ%1/"_s.arg(env.year()), QString()))
        fail(u"the audit log could not be prepared"_s);
    log.useForKeyLookups(data.Conexao);
    dialogs::ScriptedDialogs answers;
    dialogs::DialogService::install(&answers);
    assets::AssetSave save(data, &log);
    const auto fill = [&](const QByteArray &photo) {
        save.include(false);
        auto &pat = data.cdsCadPat;
        pat.setValue(u"NATUR"_s, kGroup);
        pat.setValue(u"CHAPA"_s, QString());
        pat.setValue(u"DISCR"_s, kDescription);
        pat.setValue(u"DATAE"_s, u"10/03/2026"_s);
        pat.setValue(u"NOTA"_s, u"4711"_s);
        pat.setValue(u"BALCO_TCE"_s, u"142110300"_s);
        data.cdsFotos.setValue(u"FOTO1"_s, photo);
    };
    const auto completed = [&](const assets::AssetSave::Result &result) {
        return result.outcome == assets::AssetSave::Outcome::Saved && !answers.messages().isEmpty()
            && answers.messages().last().text == u"Inclusão concluida!";
    };

    // a photo as the form stores it
    const QByteArray photo = formPhoto(env.folder());
    fill(photo);
    if (!completed(save.save(assets::AssetSave::Mode::Including)))
        fail(u"a save with a photo failed: "_s + answers.texts().join(u" | ").replace(u'\r', u' '));
    answers.clear();

    const auto assetsOfGroup = [&] {
        return count(data.Conexao, u"select count(*) from cadpat where natur = :n"_s, {{u"n"_s, kGroup}});
    };
    const int assetsBefore = assetsOfGroup();
    const int photosBefore = count(data.ConFotos, u"select count(*) from patr_fotos"_s);
    const int logBefore = count(log.BDLog, u"select count(*) from log"_s);

    for (int i = 0; i < kSaves; ++i) {
        QElapsedTimer t;
        t.start();
        fill(photo);
        times.include.push_back(msSince(t));
        t.restart();
        const auto result = save.save(assets::AssetSave::Mode::Including);
        times.save.push_back(msSince(t));
        if (!completed(result))
            fail(u"save %1 did not complete: %2"_s.arg(i).arg(answers.texts().join(u" | ")));
        answers.clear();
    }
    // every save wrote its asset, its photo and its log entries
    if (assetsOfGroup() != assetsBefore + kSaves
        || count(data.ConFotos, u"select count(*) from patr_fotos"_s) != photosBefore + kSaves)
        fail(u"the saves did not write an asset and a photo each"_s);
    const int logRows = count(log.BDLog, u"select count(*) from log"_s) - logBefore;
    if (logRows % kSaves != 0 || logRows == 0)
        fail(u"%1 log entries for %2 saves"_s.arg(logRows).arg(kSaves));
    times.logRowsPerSave = logRows / kSaves;

    // the reads around the write, each alone
    const auto meanOf = [](const std::function<void()> &part) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kSaves; ++i)
            part();
        return msSince(t) / kSaves;
    };
    times.nextPlate = meanOf([&] { assets::nextPlate(data.Conexao, assets::plateKeyMode(), kGroup); });
    times.entity = meanOf([&] {
        data.cdsCliente.close();
        data.cdsCliente.open();
    });
    const assets::AssetKey last = *save.remembered;
    times.show = meanOf([&] { save.show(last); });

    // the reference: the same rows, prepared once, in a transaction per database
    QStringList logTexts; // the entries the saves wrote, written again as they were
    QStringList logTables;
    {
        db::Query q(log.BDLog, u"select first %1 tabela, log from log order by id desc"_s.arg(times.logRowsPerSave));
        q.execute();
        while (q.next()) {
            logTables.prepend(q.value(0).toString());
            logTexts.prepend(q.value(1).toString());
        }
    }
    db::Query asset(data.Conexao);
    asset.prepare(u"insert into cadpat (natur, chapa, discr, datae, nota, balco_tce, orig, vato1, vato3, "
                  "naturorig, chapaorig, descrorig) values (:natur, :chapa, :discr, :datae, :nota, "
                  ":balco_tce, 'C', 0, 0, :natur, :chapa, :discr)"_s);
    db::Query picture(data.ConFotos);
    picture.prepare(u"insert into patr_fotos (natur, chapa, foto1) values (:natur, :chapa, :foto1)"_s);
    db::Query entry(log.BDLog);
    entry.prepare(u"insert into log (usuario, acao, tabela, log) values (:usuario, 'INCLUIU', :tabela, :log)"_s);
    const QString rawGroup = u"002"_s; // plates above the generated ones of the group
    const qlonglong firstPlate =
        data.Conexao.scalar(u"select max(chapa) from cadpat where natur = :n"_s, {{u"n"_s, rawGroup}})
            .toString()
            .toLongLong()
        + 1;
    for (int i = 0; i < kSaves; ++i) {
        const QString plate = u"%1"_s.arg(firstPlate + i, 6, 10, QLatin1Char('0'));
        QElapsedTimer t;
        t.start();
        db::TransactionGuard main(data.Conexao);
        db::TransactionGuard photos(data.ConFotos);
        db::TransactionGuard logged(log.BDLog);
        asset.bind(u"natur"_s, rawGroup);
        asset.bind(u"chapa"_s, plate);
        asset.bind(u"discr"_s, kDescription);
        asset.bind(u"datae"_s, QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
        asset.bind(u"nota"_s, u"4711"_s);
        asset.bind(u"balco_tce"_s, u"142110300"_s);
        asset.execute();
        picture.bind(u"natur"_s, rawGroup);
        picture.bind(u"chapa"_s, plate);
        picture.bind(u"foto1"_s, photo);
        picture.execute();
        for (qsizetype e = 0; e < logTexts.size(); ++e) {
            entry.bind(u"usuario"_s, Session::userName());
            entry.bind(u"tabela"_s, logTables.at(e));
            entry.bind(u"log"_s, logTexts.at(e));
            entry.execute();
        }
        photos.commit();
        main.commit();
        logged.commit();
        times.raw.push_back(msSince(t));
    }
    if (count(data.Conexao, u"select count(*) from cadpat where natur = :n and chapa >= :c"_s,
              {{u"n"_s, rawGroup}, {u"c"_s, u"%1"_s.arg(firstPlate, 6, 10, QLatin1Char('0'))}})
        != kSaves)
        fail(u"the raw inserts did not write %1 assets"_s.arg(kSaves));
    dialogs::DialogService::install(nullptr);
    return times;
}

struct CheckTime
{
    const char *what;
    QString code;
    double ms = 0;              ///< as the form runs it: no transaction of the caller
    double msInTransaction = 0; ///< the same inside one running transaction
};

/// The lookups the asset form makes as a coded field is left, on registered
/// codes: as the form runs them, then inside one running transaction (which
/// leaves the statement's preparation and run, without transactions of
/// their own).
std::vector<CheckTime> benchChecks(db::Connection &main)
{
    using assets::checks::Chart;
    using assets::checks::Register;
    auto first = [&](const char *sql) {
        const QString code = main.scalar(QString::fromLatin1(sql)).toString().trimmed();
        if (code.isEmpty())
            fail(u"no code for: %1"_s.arg(QString::fromLatin1(sql)));
        return code;
    };
    struct Check
    {
        const char *what;
        QString code;
        std::function<bool(const QString &)> found;
    };
    auto named = [&main](Register reg) {
        return [&main, reg](const QString &code) { return assets::checks::name(main, reg, code).has_value(); };
    };
    auto titled = [&main](Chart chart) {
        return [&main, chart](const QString &code) {
            const auto a = assets::checks::account(main, chart, code);
            return a.title.has_value() && !a.groupHeading;
        };
    };
    const std::vector<Check> checks{
        {"name, Group", first("select max(natur) from cadpatg"), named(Register::Group)},
        {"name, Unit", first("select max(codlo) from cadpatd"), named(Register::Unit)},
        {"name, Supplier", first("select max(codif) from desfor"), named(Register::Supplier)},
        {"account, Conpla",
         first("select max(balco) from conpla where balco starting with '3311' and balco not like '____00%'"),
         titled(Chart::Conpla)},
        {"account, ConplaTce",
         first("select max(balco) from conpla_tce where balco starting with '142' and balco not like '____00%'"),
         titled(Chart::ConplaTce)},
    };
    const auto run = [](const Check &c) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kChecks; ++i)
            if (!c.found(c.code))
                fail(u"%1: code %2 not found"_s.arg(QString::fromLatin1(c.what), c.code));
        return msSince(t) / kChecks;
    };
    std::vector<CheckTime> times;
    for (const Check &c : checks) {
        c.found(c.code); // the first run connects and warms the caches
        CheckTime time{c.what, c.code};
        time.ms = run(c);
        db::TransactionGuard g(main);
        time.msInTransaction = run(c);
        times.push_back(time);
    }
    return times;
}

void printChecks(const std::vector<CheckTime> &times)
{
    std::printf("%-20s %-10s %12s %16s\n", "lookup", "code", "as the form", "in one trans.");
    for (const CheckTime &c : times)
        std::printf("%-20s %-10s %9.3f ms %13.3f ms\n", c.what, qPrintable(c.code), c.ms, c.msInTransaction);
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

    const QString words = u"MESA MADEIRA"_s;
    const forms::SearchStatement statement = assets::assetSearchStatement(3, words);

    // the same statement, raw: time to the first screenful and to every row
    Times raw;
    for (int run = 0; run < kRuns; ++run) {
        db::Query q(data.Conexao);
        QElapsedTimer t;
        t.start();
        q.prepare(statement.sql);
        q.bindAll(statement.params);
        q.execute();
        int rows = 0;
        while (rows < kScreenful && q.next())
            ++rows;
        raw.first = std::min(raw.first, msSince(t));
        while (q.next())
            ++rows;
        raw.all = std::min(raw.all, msSince(t));
        raw.rows = rows;
    }

    // through the window: search, the grid painted, then the last row
    Times window;
    for (int run = 0; run < kRuns; ++run) {
        assets::TFrmPesqBem search;
        search.show();
        QApplication::processEvents();
        auto *criteria = search.findChild<widgets::RadioGroup *>(u"RadioGroup1"_s);
        criteria->setItemIndex(3);
        search.RadioGroup1Click();
        search.findChild<QLineEdit *>(u"MaskEdit1"_s)->setText(words);
        QElapsedTimer t;
        t.start();
        search.BitBtn3Click();
        QApplication::processEvents(); // the grid shows its first screen
        window.first = std::min(window.first, msSince(t));
        search.findChild<QAbstractButton *>(u"BitBtn8"_s)->click();
        QApplication::processEvents();
        window.all = std::min(window.all, msSince(t));
        window.rows = search.Query1().recordCount();
    }
    if (window.rows != raw.rows) {
        std::printf("the window listed %d rows, the raw statement %d\n", window.rows, raw.rows);
        return 1;
    }

    // the key lookup of the field checks: prepared once, run many times
    QList<std::pair<QString, QString>> keys;
    {
        db::Query q(data.Conexao, u"select natur, chapa from cadpat"_s);
        q.execute();
        while (q.next())
            keys.append({q.value(0).toString(), q.value(1).toString()});
    }
    db::Query lookup(data.Conexao);
    lookup.prepare(u"select discr, codlo_atual, desdo_atual from cadpat where natur = :NATUR and chapa = :CHAPA"_s);
    // each lookup in a transaction of its own (the access layer's default),
    // then every lookup inside one running transaction
    auto lookups = [&] {
        int found = 0;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kLookups; ++i) {
            const auto &[natur, chapa] = keys.at(static_cast<qsizetype>((i * 7919LL) % keys.size()));
            lookup.bind(u"NATUR"_s, natur);
            lookup.bind(u"CHAPA"_s, chapa);
            lookup.execute();
            if (lookup.next())
                ++found;
            lookup.close();
        }
        if (found != kLookups) {
            std::printf("key lookup found %d of %d assets\n", found, kLookups);
            std::exit(1);
        }
        return msSince(t) / kLookups;
    };
    const double perLookup = lookups();
    double perLookupInTransaction = 0;
    {
        db::TransactionGuard g(data.Conexao);
        perLookupInTransaction = lookups();
    }

    std::printf("\"Descrição contendo\" %s: %d of %d assets (best of %d runs)\n", qPrintable(words), raw.rows, kAssets,
                kRuns);
    std::printf("raw statement, first %d rows  %8.1f ms\n", kScreenful, raw.first);
    std::printf("window, first screenful       %8.1f ms  (%.2fx raw; aim under 1.2x)\n", window.first,
                window.first / raw.first);
    std::printf("raw statement, every row      %8.1f ms\n", raw.all);
    std::printf("window, every row (last)      %8.1f ms  (%.2fx raw; aim under 1.3x)\n", window.all,
                window.all / raw.all);
    std::printf("key lookup by group and plate %8.3f ms  (mean of %d, own transaction each; aim under 1 ms)\n",
                perLookup, kLookups);
    std::printf("  the same in one transaction %8.3f ms\n", perLookupInTransaction);
    std::fflush(stdout);

    const SaveTimes saves = benchSave(env, data);
    const double rawMean = mean(saves.raw);
    std::printf("\nsave of a new asset (group %s, next plate computed, photo, %d log entries), %d saves:\n",
                qPrintable(kGroup), saves.logRowsPerSave, kSaves);
    std::printf("include(false) and filling   %8.3f ms mean  %8.3f ms median\n", mean(saves.include),
                median(saves.include));
    std::printf("save(Mode::Including)        %8.3f ms mean  %8.3f ms median  (%.2fx raw)\n", mean(saves.save),
                median(saves.save), mean(saves.save) / rawMean);
    std::printf("raw: asset, photo and %d log rows prepared once, a transaction per database\n", saves.logRowsPerSave);
    std::printf("                             %8.3f ms mean  %8.3f ms median\n", rawMean, median(saves.raw));
    std::printf("reads of the save, each alone: next plate %.3f ms, entity row %.3f ms, show saved asset %.3f ms\n",
                saves.nextPlate, saves.entity, saves.show);
    std::fflush(stdout);

    std::printf("\nfield-check lookups, mean of %d each (aim under 1 ms as the form makes them):\n", kChecks);
    const bool forcedWrites = data.Conexao.scalar(u"select mon$forced_writes from mon$database"_s).toInt() == 1;
    std::printf("(main database with forced writes %s)\n", forcedWrites ? "on" : "off");
    printChecks(benchChecks(data.Conexao));
    std::fflush(stdout);

    // where the time of a lookup goes: the same on a connection to the
    // database with synchronous writes off (diagnosis only)
    if (forcedWrites) {
        data.Conexao.close();
        db::Connection::setForcedWrites(env.params(env.year()), false);
        const auto main = env.connect(env.year());
        if (main->scalar(u"select mon$forced_writes from mon$database"_s).toInt() != 0)
            fail(u"forced writes could not be turned off"_s);
        std::printf("\nthe same with forced writes off (diagnosis):\n");
        printChecks(benchChecks(*main));
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The asset record's lifecycle over a real year database, its photo database
// and its audit log: plate numbering and duplicate checks in both plate key
// modes, the audit court's account rule, the plate-change history, the
// all-or-nothing write and the deletion.
#include "AssetSave.h"
#include "Dados_Log.h"
#include "Session.h"
#include "Tdm.h"
#include "TestEnv.h"
#include "dialogs/DialogService.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

using assets::AssetKey;
using assets::AssetSave;

// Each test runs against a 2026 year database with its photo database and audit log. All of them
// are created once in initTestCase and shared, and init wipes the register and restores the
// defaults so no test sees another's assets, messages, key mode or operator.
class TestAssetSave : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> m_env;
    // The data module under test. Its Conexao holds CADPAT, MOVBEM, HISPATCHAPA and CADCLI, its
    // ConFotos holds PATR_FOTOS, and its datasets cdsCadPat and cdsFotos are what AssetSave reads
    // from and writes back.
    std::unique_ptr<Tdm> m_dm;
    // The audit log module. Every write by AssetSave adds LOG rows in its BDLog database, and the
    // trigger created in initTestCase makes it fail for the operator "falhalog".
    std::unique_ptr<TdmLog> m_log;
    // Scripted dialogs stand in for message boxes and record each text and caption. Tests read the
    // last recorded message to learn which completion or refusal AssetSave reported.
    std::unique_ptr<dialogs::ScriptedDialogs> m_dialogs;

    db::Connection &main() { return m_dm->Conexao; }

    // Wipes both databases between tests.
    void clearRegister()
    {
        // The three datasets are closed before their tables are emptied, so none stays positioned
        // on a row that is about to disappear.
        m_dm->cdsCadPat.close();
        m_dm->cdsFotos.close();
        m_dm->cdsHisPatChapa.close();
        // Movements and plate history are deleted before the assets whose NATUR and plate they
        // carry.
        main().execute(u"DELETE FROM MOVBEM"_s);
        main().execute(u"DELETE FROM HISPATCHAPA"_s);
        main().execute(u"DELETE FROM CADPAT"_s);
        // Photos live in the separate ConFotos database and have to be cleared there.
        m_dm->ConFotos.execute(u"DELETE FROM PATR_FOTOS"_s);
        // Emptying the dialog record makes "last message" in each test refer only to what that
        // test caused.
        m_dialogs->clear();
    }
    void setMode(const QString &ind)
    {
        // Rewrites corfoco.ini with CRLF line endings. The [indice] ind value picks the plate key
        // mode: with "GC" numbering and duplicate checks stay within the group, and with "C" they
        // span the whole register, as the save rows show.
        m_env->writeFile(u"corfoco.ini"_s, "[indice]\r\nind=" + ind.toLatin1() + "\r\n");
    }
    void setEntity(const QString &state, int year)
    {
        // Sets state and year on every CADCLI row. The save rows show these decide whether the
        // audit court code BALCO_TCE is required: SP in 2008 and PA in 2026 refuse an empty code,
        // while SP in 2007 and MG accept it.
        main().execute(u"UPDATE CADCLI SET EST = :e, MEXER = :m"_s, {{u"e"_s, state}, {u"m"_s, year}});
    }
    void insertRaw(const QString &natur, const QString &chapa)
    {
        // Plain SQL that bypasses AssetSave, so the row gets no photo and no log entry and keeps
        // the plate exactly as passed. Callers therefore pass six-digit plates.
        main().execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR) VALUES (:n, :c, 'BASE')"_s,
                       {{u"n"_s, natur}, {u"c"_s, chapa}});
    }
    /// A blank new asset filled as a clerk would, with a photo.
    void fillNew(AssetSave &save, const QString &natur, const QString &chapa, const QString &discr)
    {
        // include(false) starts a blank record, while include(true) copies the shown asset. The
        // plate is left as typed, which may be short or empty, so that save does the padding or
        // numbering. A photo is always set so that every saved asset must produce a PATR_FOTOS
        // row.
        save.include(false);
        auto &pat = m_dm->cdsCadPat;
        pat.setValue(u"NATUR"_s, natur);
        pat.setValue(u"CHAPA"_s, chapa);
        pat.setValue(u"DISCR"_s, discr);
        pat.setValue(u"DATAE"_s, u"10/03/2026"_s);
        pat.setValue(u"NOTA"_s, u"123"_s);
        pat.setValue(u"BALCO_TCE"_s, u"142110300"_s);
        m_dm->cdsFotos.setValue(u"FOTO1"_s, QByteArray("BMpicture"));
    }
    // Reads the first column of a one-row query as an int; every counting helper below goes
    // through it.
    int count(db::Connection &c, const QString &sql, const db::Params &p = {}) { return c.scalar(sql, p).toInt(); }
    // Counts register rows for one key. Paired with photos(), it checks that both databases got
    // the asset, or that neither did.
    int assets(const QString &natur, const QString &chapa)
    {
        return count(main(), u"SELECT COUNT(*) FROM CADPAT WHERE NATUR = :n AND CHAPA = :c"_s,
                     {{u"n"_s, natur}, {u"c"_s, chapa}});
    }
    // The same count taken in the photo database, which is reached through ConFotos and not
    // main().
    int photos(const QString &natur, const QString &chapa)
    {
        return count(m_dm->ConFotos, u"SELECT COUNT(*) FROM PATR_FOTOS WHERE NATUR = :n AND CHAPA = :c"_s,
                     {{u"n"_s, natur}, {u"c"_s, chapa}});
    }

private slots:
    void initTestCase()
    {
        // The environment is built before the data module, whose start() then opens the year
        // databases it prepared.
        m_env = std::make_unique<TestEnv>(2026);
        m_env->createYear(2026, {true, 0});
        // The third argument is the operator name; the plate-change test expects it in the history
        // USUARIO column.
        Session::setArguments({u"ok"_s, QString(), u"patr01"_s});
        m_dm = std::make_unique<Tdm>();
        m_dm->start();
        m_log = std::make_unique<TdmLog>();
        // The log is prepared on the same ARQ2026 folder as the year database; the whole test case
        // is void if this fails.
        QVERIFY(m_log->prepare(QString(), m_env->folder() + u"ARQ2026/"_s, QString()));
        m_log->useForKeyLookups(m_dm->Conexao);
        // the log refuses the photo entries of operator "falhalog": a failure
        // that comes after the asset and history rows were written
        m_log->BDLog.execute(u"CREATE EXCEPTION E_LOG_FORA 'log fora do ar'"_s);
        // The exception has to exist before the trigger that raises it is created.
        m_log->BDLog.execute(
            u"CREATE TRIGGER LOG_FORA FOR LOG BEFORE INSERT AS BEGIN "
            "IF (NEW.USUARIO = 'falhalog' AND NEW.TABELA = 'PATR_FOTOS') THEN EXCEPTION E_LOG_FORA; END"_s);
        m_dialogs = std::make_unique<dialogs::ScriptedDialogs>();
        // Installed once for the whole case. cleanupTestCase installs nullptr so the service does
        // not keep pointing at m_dialogs after it is destroyed.
        dialogs::DialogService::install(m_dialogs.get());
    }
    void cleanupTestCase() { dialogs::DialogService::install(nullptr); }
    void init()
    {
        // Defaults are restored because tests change them: strayPhoto and plateChange switch to
        // mode C, logFailure switches the operator, and save rows change state and year.
        clearRegister();
        setMode(u"GC"_s);
        setEntity(u"SP"_s, 2026);
        Session::setArguments({u"ok"_s, QString(), u"patr01"_s});
    }

    // Each row gives the key mode, raw "group/plate" keys already present, the group and typed
    // plate of the new asset, the entity's state and year, the TCE code, the expected stored plate
    // (empty for a refusal) and the last message.
    void save_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("natur");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("tce");
        QTest::addColumn<QString>("saved"); // the stored plate; empty when refused
        QTest::addColumn<QString>("message");
        const QString done = u"Inclusão concluida!"_s, taken = u"Chapa já Existe !"_s;
        const QString tceMsg = u"O Campo [Código Patrimonial / Natureza (Código do TCE)] deve ser informada!"_s;
        const QStringList example{u"001/000057"_s, u"002/000900"_s};
        const QString t = u"142110300"_s;
        // With nothing stored, both modes number from 000001.
        QTest::newRow("empty register, GC") << u"GC"_s << QStringList() << u"001"_s << ""
                                            << "SP" << 2026 << t << "000001" << done;
        QTest::newRow("empty register, C") << u"C"_s << QStringList() << u"001"_s << ""
                                           << "SP" << 2026 << t << "000001" << done;
        // In GC only group 001 counts: its highest plate 000057 gives 000058, and 002/000900 is
        // ignored.
        QTest::newRow("GC counts within the group") << u"GC"_s << example << u"001"_s << ""
                                                    << "SP" << 2026 << t << "000058" << done;
        // In C the highest plate of the whole register, 000900, gives 000901 even though the new
        // asset is in group 001.
        QTest::newRow("C counts the whole register") << u"C"_s << example << u"001"_s << ""
                                                     << "SP" << 2026 << t << "000901" << done;
        // A typed "57" is padded with zeros on the left to six digits, giving 000057.
        QTest::newRow("typed plate padded") << u"GC"_s << QStringList() << u"001"_s << "57"
                                            << "SP" << 2026 << t << "000057" << done;
        // In C a plate is unique across groups, so 57 collides with 002/000057.
        QTest::newRow("C: plate of another group") << u"C"_s << QStringList{u"002/000057"_s} << u"001"_s << "57"
                                                   << "SP" << 2026 << t << "" << taken;
        QTest::newRow("GC: plate of another group") << u"GC"_s << QStringList{u"002/000057"_s} << u"001"_s << "57"
                                                    << "SP" << 2026 << t << "000057" << done;
        // The typed plate is already six digits and matches the stored key exactly.
        QTest::newRow("GC: same group and plate") << u"GC"_s << QStringList{u"001/000057"_s} << u"001"_s << "000057"
                                                  << "SP" << 2026 << t << "" << taken;
        // A plate with a letter and a plate of seven digits get the same message.
        QTest::newRow("plate not a number") << u"GC"_s << QStringList() << u"001"_s << "5A"
                                            << "SP" << 2026 << t << ""
                                            << "A Chapa deve conter somente números, no máximo 6 !!!";
        QTest::newRow("plate too long") << u"GC"_s << QStringList() << u"001"_s << "1234567"
                                        << "SP" << 2026 << t << ""
                                        << "A Chapa deve conter somente números, no máximo 6 !!!";
        QTest::newRow("TCE: SP 2008 without code") << u"GC"_s << QStringList() << u"001"_s << ""
                                                   << "SP" << 2008 << ""
                                                   << "" << tceMsg;
        QTest::newRow("TCE: PA 2026 without code") << u"GC"_s << QStringList() << u"001"_s << ""
                                                   << "PA" << 2026 << ""
                                                   << "" << tceMsg;
        QTest::newRow("TCE: SP 2007 optional") << u"GC"_s << QStringList() << u"001"_s << ""
                                               << "SP" << 2007 << ""
                                               << "000001" << done;
        QTest::newRow("TCE: MG optional") << u"GC"_s << QStringList() << u"001"_s << ""
                                          << "MG" << 2026 << ""
                                          << "000001" << done;
    }
    // Runs one row: stores the existing keys, fills a new asset as a clerk would and saves it in
    // Including mode.
    void save()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, existing);
        QFETCH(QString, natur);
        QFETCH(QString, typed);
        QFETCH(QString, state);
        QFETCH(int, year);
        QFETCH(QString, tce);
        QFETCH(QString, saved);
        QFETCH(QString, message);
        setMode(mode);
        setEntity(state, year);
        for (const QString &k : existing)
            insertRaw(k.section(u'/', 0, 0), k.section(u'/', 1));
        // Counted after the raw inserts, so a refusal can be checked as "no new row".
        const int before = count(main(), u"SELECT COUNT(*) FROM CADPAT"_s);

        AssetSave save(*m_dm, m_log.get());
        fillNew(save, natur, typed, u"CADEIRA D'ÁGUA GIRATÓRIA"_s);
        // Overrides the code fillNew set; the TCE rows pass an empty code here.
        m_dm->cdsCadPat.setValue(u"BALCO_TCE"_s, tce);
        const auto result = save.save(AssetSave::Mode::Including);

        // Success and refusal both end with a dialog, so the list is never empty after a save.
        QVERIFY(!m_dialogs->messages().isEmpty());
        QCOMPARE(m_dialogs->messages().last().text, message);
        if (saved.isEmpty()) {
            QCOMPARE(result.outcome, AssetSave::Outcome::Refused);
            QCOMPARE(count(main(), u"SELECT COUNT(*) FROM CADPAT"_s), before);
            // A refused record stays in edit so the clerk can correct the field and save again.
            QVERIFY(m_dm->cdsCadPat.isEditing()); // the record stays in edit
            return;
        }
        QCOMPARE(result.outcome, AssetSave::Outcome::Saved);
        QCOMPARE(assets(natur, saved), 1);
        QCOMPARE(photos(natur, saved), 1);
        // The description's apostrophe must survive the write unchanged.
        QCOMPARE(main()
                     .scalar(u"SELECT DISCR FROM CADPAT WHERE NATUR = :n AND CHAPA = :c"_s,
                             {{u"n"_s, natur}, {u"c"_s, saved}})
                     .toString(),
                 u"CADEIRA D'ÁGUA GIRATÓRIA"_s);
        // the window now shows the saved asset
        QCOMPARE(m_dm->cdsCadPat.text(u"CHAPA"_s), saved);
        // On success the saved key is remembered; logFailure checks that nothing is remembered
        // after a failed save.
        QCOMPARE(save.remembered, (std::optional<AssetKey>{AssetKey{natur, saved}}));
    }

    // A copy of a saved asset takes every column, including the plate and the value, but no photo.
    // Saving it unchanged collides with the base; once the plate is cleared, save numbers it
    // 000011, one above the highest plate 000010.
    void basedOnPreviousIsRefusedUntilThePlateChanges()
    {
        AssetSave save(*m_dm, m_log.get());
        fillNew(save, u"001"_s, u"10"_s, u"MESA"_s);
        // The value is typed with a decimal comma and is read back as 150.5.
        m_dm->cdsCadPat.setValue(u"VATO1"_s, u"150,50"_s);
        QCOMPARE(save.save(AssetSave::Mode::Including).outcome, AssetSave::Outcome::Saved);

        save.include(true);
        auto &pat = m_dm->cdsCadPat;
        QCOMPARE(pat.text(u"CHAPA"_s), u"000010"_s); // every column copied, the plate too
        QCOMPARE(pat.value(u"VATO1"_s).toDouble(), 150.5);
        QVERIFY(m_dm->cdsFotos.value(u"FOTO1"_s).isNull()); // no photo copied
        QCOMPARE(save.save(AssetSave::Mode::Including).outcome, AssetSave::Outcome::Refused);
        QCOMPARE(m_dialogs->messages().last().text, u"Chapa já Existe !"_s);
        pat.setValue(u"CHAPA"_s, QString());
        QCOMPARE(save.save(AssetSave::Mode::Including).outcome, AssetSave::Outcome::Saved);
        QCOMPARE(assets(u"001"_s, u"000011"_s), 1);
        QCOMPARE(main().scalar(u"SELECT VATO1 FROM CADPAT WHERE CHAPA = '000011'"_s).toDouble(), 150.5);
        // The copy has no photo of its own, and the base keeps its photo.
        QCOMPARE(photos(u"001"_s, u"000010"_s), 1); // the base keeps its photo
    }

    // Walks one asset through a description change, a plate change, a group change in mode C, and
    // a refused plate change.
    void plateChangeWritesOneHistoryRow()
    {
        AssetSave save(*m_dm, m_log.get());
        fillNew(save, u"001"_s, u"10"_s, u"MESA D'ÁGUA"_s);
        QCOMPARE(save.save(AssetSave::Mode::Including).outcome, AssetSave::Outcome::Saved);

        // a description-only change writes no history row
        save.show({u"001"_s, u"000010"_s});
        // Edit comes first and captureOldValues second, before any field changes. The captured
        // values become the history's "previous" (ANT) columns.
        m_dm->cdsCadPat.edit();
        save.captureOldValues();
        m_dm->cdsCadPat.setValue(u"DISCR"_s, u"MESA GRANDE"_s);
        QCOMPARE(save.save(AssetSave::Mode::Altering).outcome, AssetSave::Outcome::Saved);
        QCOMPARE(m_dialogs->messages().last().text, u"Alteração concluida!"_s);
        QCOMPARE(count(main(), u"SELECT COUNT(*) FROM HISPATCHAPA"_s), 0);
        // With an unchanged key, NATURANT stays null.
        QVERIFY(main().scalar(u"SELECT NATURANT FROM CADPAT WHERE CHAPA = '000010'"_s).isNull());

        // the plate: one row with the captured values; the asset remembers its previous key
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        save.show({u"001"_s, u"000010"_s});
        m_dm->cdsCadPat.edit();
        save.captureOldValues();
        m_dm->cdsCadPat.setValue(u"CHAPA"_s, u"000011"_s);
        m_dm->cdsCadPat.setValue(u"DISCR"_s, u"MESA NOVA"_s);
        QCOMPARE(save.save(AssetSave::Mode::Altering).outcome, AssetSave::Outcome::Saved);
        QCOMPARE(assets(u"001"_s, u"000010"_s), 0);
        QCOMPARE(main().scalar(u"SELECT NATURANT || '/' || CHAPAANT FROM CADPAT WHERE CHAPA = '000011'"_s).toString(),
                 u"001/000010"_s);
        QCOMPARE(count(main(), u"SELECT COUNT(*) FROM HISPATCHAPA"_s), 1);
        db::Query h(main(), u"SELECT * FROM HISPATCHAPA"_s);
        h.execute();
        QVERIFY(h.next());
        const auto col = [&h](const char *n) { return h.value(QString::fromLatin1(n)).toString(); };
        // ORIG holds the values at registration, including the first description "MESA D'ÁGUA".
        QCOMPARE(col("NATURORIG") + u'/' + col("CHAPAORIG") + u'/' + col("DESCRORIG"), u"001/000010/MESA D'ÁGUA"_s);
        // ANT holds the values captured before this change; the description is "MESA GRANDE" from
        // the earlier alteration.
        QCOMPARE(col("NATURANT") + u'/' + col("CHAPAANT") + u'/' + col("DESCRANT"), u"001/000010/MESA GRANDE"_s);
        QCOMPARE(col("NATURATU") + u'/' + col("CHAPAATU") + u'/' + col("DESCRATU"), u"001/000011/MESA NOVA"_s);
        QCOMPARE(col("USUARIO"), u"patr01"_s);
        const QDateTime at = h.value(u"DATA"_s).toDateTime();
        QVERIFY2(at >= before && at <= QDateTime::currentDateTime() && at.time().msec() == 0,
                 qPrintable(at.toString()));
        h.close();
        // the photo row follows its asset
        QCOMPARE(photos(u"001"_s, u"000011"_s), 1);
        QCOMPARE(photos(u"001"_s, u"000010"_s), 0);

        // mode C: changing the group and keeping the plate does not collide with the asset itself
        setMode(u"C"_s);
        // The key mode is read at save time, so setMode takes effect between saves on the same
        // AssetSave.
        save.show({u"001"_s, u"000011"_s});
        m_dm->cdsCadPat.edit();
        save.captureOldValues();
        m_dm->cdsCadPat.setValue(u"NATUR"_s, u"002"_s);
        // The duplicate check leaves out the asset's own row: plate 000011 under group 002 matches
        // only this asset.
        QCOMPARE(save.save(AssetSave::Mode::Altering).outcome, AssetSave::Outcome::Saved);
        QCOMPARE(assets(u"002"_s, u"000011"_s), 1);
        // ... but does with another asset's plate
        insertRaw(u"003"_s, u"000500"_s);
        save.show({u"002"_s, u"000011"_s});
        m_dm->cdsCadPat.edit();
        save.captureOldValues();
        m_dm->cdsCadPat.setValue(u"CHAPA"_s, u"000500"_s);
        QCOMPARE(save.save(AssetSave::Mode::Altering).outcome, AssetSave::Outcome::Refused);
        QCOMPARE(m_dialogs->messages().last().text, u"Chapa já Existe !"_s);
        // Two rows: one from the plate change and one from the group change. The refused change
        // adds none.
        QCOMPARE(count(main(), u"SELECT COUNT(*) FROM HISPATCHAPA"_s), 2);
    }

    // A failure in the log after the asset and history rows were written leaves nothing in any of
    // the three databases.
    void logFailureLeavesNothing()
    {
        AssetSave save(*m_dm, m_log.get());
        fillNew(save, u"001"_s, u"10"_s, u"MESA"_s);
        // The first save runs as patr01, so the trigger leaves it alone and the asset 001/000010
        // exists to be altered below.
        QCOMPARE(save.save(AssetSave::Mode::Including).outcome, AssetSave::Outcome::Saved);
        // The log count after the good save is the baseline that both failed saves must leave
        // untouched.
        const int logRows = count(m_log->BDLog, u"SELECT COUNT(*) FROM LOG"_s);

        Session::setArguments({u"ok"_s, QString(), u"falhalog"_s});
        // a new asset: neither it, nor its photo, nor a log entry remains
        fillNew(save, u"001"_s, u"20"_s, u"ARMÁRIO"_s);
        // The trigger fires on the photo's log entry, which comes after the asset row was written.
        QCOMPARE(save.save(AssetSave::Mode::Including).outcome, AssetSave::Outcome::Failed);
        QCOMPARE(assets(u"001"_s, u"000020"_s), 0);
        QCOMPARE(photos(u"001"_s, u"000020"_s), 0);
        // A failed save clears the remembered key, unlike a saved one.
        QVERIFY(!save.remembered);
        // the data module told why; no completion message
        QVERIFY2(m_dialogs->messages().last().text.contains(u"Operação Cancelada"_s),
                 qPrintable(m_dialogs->messages().last().text));

        // a plate change: the asset keeps its key, no history row, the photo stays with it
        save.show({u"001"_s, u"000010"_s});
        m_dm->cdsCadPat.edit();
        // The photo is put in edit and changed as well, so this save also writes PATR_FOTOS and
        // its log entry, which is where the trigger refuses.
        m_dm->cdsFotos.edit();
        save.captureOldValues();
        m_dm->cdsCadPat.setValue(u"CHAPA"_s, u"000030"_s);
        m_dm->cdsFotos.setValue(u"FOTO2"_s, QByteArray("BMother"));
        QCOMPARE(save.save(AssetSave::Mode::Altering).outcome, AssetSave::Outcome::Failed);
        QCOMPARE(assets(u"001"_s, u"000010"_s), 1);
        QCOMPARE(assets(u"001"_s, u"000030"_s), 0);
        QCOMPARE(count(main(), u"SELECT COUNT(*) FROM HISPATCHAPA"_s), 0);
        QCOMPARE(photos(u"001"_s, u"000010"_s), 1);
        // The log entries written for the asset before the refusal are gone too.
        QCOMPARE(count(m_log->BDLog, u"SELECT COUNT(*) FROM LOG"_s), logRows);
        // No connection is left inside a transaction after the failure.
        QVERIFY(!m_dm->Conexao.inTransaction() && !m_dm->ConFotos.inTransaction() && !m_log->BDLog.inTransaction());
    }

    void strayPhotoRowNeverBlocksTheSave_data()
    {
        // a save stopped between the commits of the photo and main databases
        // leaves a photo row whose asset was never written
        QTest::addColumn<QString>("mode");
        // All stray rows are in group 001, where the saved asset 001/000057 already exists.
        QTest::addColumn<QString>("stray");     // the stray photo row's plate (group 001)
        QTest::addColumn<QString>("typed");     // the plate typed for the new asset; empty: the next one
        QTest::addColumn<QString>("alterFrom"); // when set, an existing asset of this plate moves to the stray key
        // In GC the next plate after 000057 is 000058, exactly where the stray photo sits.
        QTest::newRow("next plate of the group, GC") << u"GC"_s << u"000058"_s << QString() << QString();
        // The register holds only 001/000057, so mode C also numbers 000058.
        QTest::newRow("next plate of the register, C") << u"C"_s << u"000058"_s << QString() << QString();
        // "70" is padded to 000070, the stray key.
        QTest::newRow("typed plate") << u"GC"_s << u"000070"_s << u"70"_s << QString();
        // An existing asset's plate changes from 000057 to the stray key 000070.
        QTest::newRow("plate change onto the key") << u"GC"_s << u"000070"_s << QString() << u"000057"_s;
    }
    void strayPhotoRowNeverBlocksTheSave()
    {
        QFETCH(QString, mode);
        QFETCH(QString, stray);
        QFETCH(QString, typed);
        QFETCH(QString, alterFrom);
        setMode(mode);
        AssetSave save(*m_dm, m_log.get());
        fillNew(save, u"001"_s, u"57"_s, u"MESA"_s);
        // The base asset gets a photo of its own, told apart from the stray one and the new one.
        m_dm->cdsFotos.setValue(u"FOTO1"_s, QByteArray("BMmesa"));
        QCOMPARE(save.save(AssetSave::Mode::Including).outcome, AssetSave::Outcome::Saved);
        // Written straight into the photo database after the save, so only that database holds
        // this key.
        m_dm->ConFotos.execute(u"INSERT INTO PATR_FOTOS (NATUR, CHAPA, FOTO1) VALUES ('001', :c, :f)"_s,
                               {{u"c"_s, stray}, {u"f"_s, QByteArray("BMstray")}});
        // Only the messages of the second save are checked below.
        m_dialogs->clear();

        QByteArray expectedPhoto = "BMnew";
        if (alterFrom.isEmpty()) {
            fillNew(save, u"001"_s, typed, u"ARMÁRIO"_s);
            m_dm->cdsFotos.setValue(u"FOTO1"_s, expectedPhoto);
            QCOMPARE(save.save(AssetSave::Mode::Including).outcome, AssetSave::Outcome::Saved);
        } else {
            // When an asset is altered it keeps its own photo, which moves to the new key and
            // takes the stray row's place.
            expectedPhoto = "BMmesa";
            save.show({u"001"_s, alterFrom});
            m_dm->cdsCadPat.edit();
            save.captureOldValues();
            m_dm->cdsCadPat.setValue(u"CHAPA"_s, stray);
            QCOMPARE(save.save(AssetSave::Mode::Altering).outcome, AssetSave::Outcome::Saved);
            QCOMPARE(photos(u"001"_s, alterFrom), 0);
        }
        // No message may carry a constraint name containing "PK_" or use the "Erro" caption; the
        // stray row must be absorbed without complaint.
        for (const auto &m : m_dialogs->messages())
            QVERIFY2(!m.text.contains(u"PK_"_s) && m.caption != u"Erro"_s, qPrintable(m.text));
        QCOMPARE(assets(u"001"_s, stray), 1);
        QCOMPARE(photos(u"001"_s, stray), 1);
        // the asset's own photo, not the stray one
        QCOMPARE(m_dm->ConFotos
                     .scalar(u"SELECT FOTO1 FROM PATR_FOTOS WHERE NATUR = '001' AND CHAPA = :c"_s, {{u"c"_s, stray}})
                     .toByteArray(),
                 expectedPhoto);
    }

    void deletion_data()
    {
        QTest::addColumn<bool>("withMovement");
        QTest::newRow("with a movement: refused") << true;
        QTest::newRow("without movements: asset and photo gone") << false;
    }
    // With a MOVBEM row whose NATUR and BEM match the shown asset, removeShown returns false and
    // keeps both the asset and its photo. Without one, it returns true and removes both.
    void deletion()
    {
        QFETCH(bool, withMovement);
        AssetSave save(*m_dm, m_log.get());
        fillNew(save, u"001"_s, u"10"_s, u"MESA"_s);
        QCOMPARE(save.save(AssetSave::Mode::Including).outcome, AssetSave::Outcome::Saved);
        if (withMovement)
            main().execute(u"INSERT INTO MOVBEM (NUMERO, NATUR, BEM, DATA, TIPO, VALOR) "
                           "VALUES (1, '001', '000010', '2026-03-11', 'R', 10)"_s);
        save.show({u"001"_s, u"000010"_s});
        QCOMPARE(save.removeShown(), !withMovement);
        QCOMPARE(assets(u"001"_s, u"000010"_s), withMovement ? 1 : 0);
        QCOMPARE(photos(u"001"_s, u"000010"_s), withMovement ? 1 : 0);
        if (withMovement)
            QCOMPARE(m_dialogs->messages().last().text,
                     u"Este Bem não pode ser excluido, existem Movimentações relacionadas a ele!"_s);
    }
};

int main(int argc, char **argv)
{
    // The application object is built before the test object and the run.
    QApplication app(argc, argv);
    TestAssetSave test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_assetsave.moc"

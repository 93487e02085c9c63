// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The asset save and deletion while the photo database is not available
// (it does not open from the start, or its connection is lost, for a moment
// or for good), over a real year database, photo database and audit log: a
// save with photos to write is refused and writes nothing, one without writes
// the asset alone, one whose connection came back writes everything; never
// a completion message with the photos left out.
#include "AssetSave.h"
#include "ModuleFixture.h"
#include "PhotoOutage.h"
#include "dialogs/DialogService.h"

#include <QApplication>

using namespace Qt::StringLiterals;

using assets::AssetKey;
using assets::AssetSave;
using assets::PhotoNeed;

namespace {

/// What a clerk does to the asset in the case.
enum class Edit {
    NewWithPhoto,    ///< includes a new asset with a photo
    NewWithoutPhoto, ///< includes a new asset without photos
    PhotoAdded,      ///< puts a photo in an asset that has none
    PhotoChanged,    ///< replaces the asset's photo
    PhotoRemoved,    ///< takes the asset's photo out
    DescriptionOnly, ///< changes the description of an asset with a photo
    PlateChanged     ///< gives an asset with a photo another plate
};

/// The photo database during the case.
enum class Photos {
    Available,
    Unopenable,     ///< does not open from before the asset is shown
    BackBeforeSave, ///< does not open when the asset is shown, and does again before it is saved
    LostForAMoment, ///< the connection is lost after the edit; the database is still there
    LostForGood     ///< the connection is lost after the edit and the database no longer opens
};

const QByteArray kOld = "BMold";
const QByteArray kNew = "BMnew";

} // namespace

Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Photos)

class TestAssetPhotos : public QObject
{
    Q_OBJECT
    ModuleFixture f;
    std::unique_ptr<PhotoOutage> m_outage;
    std::unique_ptr<Tdm> &m_dm = f.data;
    std::unique_ptr<TdmLog> &m_log = f.log;
    dialogs::ScriptedDialogs m_dialogs;

    db::Connection &main() { return f.db(); }
    QByteArray photo(const QString &chapa) { return m_outage->photo(u"001"_s, chapa); }
    int count(db::Connection &c, const QString &sql) { return c.scalar(sql).toInt(); }
    int logRows() { return count(m_log->BDLog, u"SELECT COUNT(*) FROM LOG"_s); }
    /// Asset 001/000010, "MESA", with photo kOld unless without @p photo.
    void baseAsset(bool photo)
    {
        main().execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, DATAE, NOTA, BALCO_TCE) "
                       "VALUES ('001', '000010', 'MESA', '2026-03-10', '9', '142110300')"_s);
        if (photo)
            m_dm->ConFotos.execute(u"INSERT INTO PATR_FOTOS (NATUR, CHAPA, FOTO1) VALUES ('001', '000010', :f)"_s,
                                   {{u"f"_s, kOld}});
    }
    /// What happens to the photo database before the asset is shown.
    void beforeTheEdit(Photos photos)
    {
        if (photos == Photos::Unopenable || photos == Photos::BackBeforeSave)
            unopenableFromTheStart();
    }
    /// The module lets go of the photo database, which then stops opening.
    void unopenableFromTheStart()
    {
        m_dm->cdsFotos.close();
        m_dm->ConFotos.close();
        m_outage->makeUnopenable();
    }
    /// What happens to the photo database between the edit and the save.
    void beforeTheSave(Photos photos)
    {
        if (photos == Photos::LostForAMoment || photos == Photos::LostForGood)
            m_outage->loseConnections();
        if (photos == Photos::LostForGood)
            m_outage->makeUnopenable();
        if (photos == Photos::BackBeforeSave)
            m_outage->restore();
    }
    void fill(AssetSave &save, const QString &discr)
    {
        save.include(false);
        auto &pat = m_dm->cdsCadPat;
        pat.setValue(u"NATUR"_s, u"001"_s);
        pat.setValue(u"DISCR"_s, discr);
        pat.setValue(u"DATAE"_s, u"10/03/2026"_s);
        pat.setValue(u"NOTA"_s, u"123"_s);
        pat.setValue(u"BALCO_TCE"_s, u"142110300"_s);
    }

private slots:
    void initTestCase()
    {
        f.start({true, 0});
        f.startLog();
        m_outage = std::make_unique<PhotoOutage>(PhotoOutage{*f.env});
        dialogs::DialogService::install(&m_dialogs);
        QVERIFY(m_dm->photosAvailable(true)); // the photo database is made at the first use
        f.env->writeFile(u"corfoco.ini"_s, "[indice]\r\nind=GC\r\n");
    }
    void cleanupTestCase() { dialogs::DialogService::install(nullptr); }
    void init()
    {
        m_outage->restore();
        m_dm->cdsCadPat.close();
        m_dm->cdsFotos.close();
        m_dm->cdsHisPatChapa.close();
        QVERIFY(m_dm->photosAvailable(true));
        for (const char *t : {"HISPATCHAPA", "CADPAT"})
            main().execute(u"DELETE FROM "_s + QString::fromLatin1(t));
        m_dm->ConFotos.execute(u"DELETE FROM PATR_FOTOS"_s);
        main().execute(u"UPDATE CADCLI SET EST = 'SP', MEXER = 2026"_s);
        m_dialogs.clear();
    }
    void cleanup() { m_outage->restore(); }

    void save_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<Photos>("photos");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QByteArray>("photoAfter"); // FOTO1 at the asset's key ("none": no photo row)
        // FOTO1 at the asset's key after the save; empty: the save is refused
        const struct
        {
            const char *name;
            Edit edit;
            QByteArray whole;       // the photo database available, or attached again
            QByteArray unopenable;  // not opening from the start: no photo can be put in, the clerk is told so
            QByteArray back;        // as unopenable until the save, which looks again only for photo work
            QByteArray lostForGood; // lost after the edit: only a save without photo work goes through
        } edits[] = {
            {"new asset with a photo", Edit::NewWithPhoto, kNew, "none", "none", {}},
            {"new asset without photos", Edit::NewWithoutPhoto, "null", "none", "none", "none"},
            {"photo added", Edit::PhotoAdded, kNew, "none", "none", {}},
            {"photo changed", Edit::PhotoChanged, kNew, kOld, kOld, {}},
            {"photo removed", Edit::PhotoRemoved, "null", kOld, kOld, {}},
            {"description only", Edit::DescriptionOnly, kOld, kOld, kOld, kOld},
            // the photo row must follow its asset: refused while it cannot even be read
            {"plate changed", Edit::PlateChanged, kOld, {}, kOld, {}},
        };
        const struct
        {
            const char *name;
            Photos photos;
        } states[] = {{"available", Photos::Available},
                      {"not opening", Photos::Unopenable},
                      {"back before the save", Photos::BackBeforeSave},
                      {"lost for a moment", Photos::LostForAMoment},
                      {"lost for good", Photos::LostForGood}};
        for (const auto &s : states)
            for (const auto &e : edits) {
                const QByteArray after = s.photos == Photos::Unopenable ? e.unopenable
                    : s.photos == Photos::BackBeforeSave                ? e.back
                    : s.photos == Photos::LostForGood                   ? e.lostForGood
                                                                        : e.whole;
                QTest::addRow("%s, %s", e.name, s.name) << e.edit << s.photos << !after.isEmpty() << after;
            }
    }
    void save()
    {
        QFETCH(Edit, edit);
        QFETCH(Photos, photos);
        QFETCH(bool, saved);
        QFETCH(QByteArray, photoAfter);
        const bool including = edit == Edit::NewWithPhoto || edit == Edit::NewWithoutPhoto;
        if (!including)
            baseAsset(edit != Edit::PhotoAdded);
        const int logBefore = logRows();
        beforeTheEdit(photos);

        // the clerk's edit, on the window's datasets
        AssetSave save(*m_dm, m_log.get());
        const AssetSave::Mode mode = including ? AssetSave::Mode::Including : AssetSave::Mode::Altering;
        if (including) {
            fill(save, u"ARMÁRIO"_s);
        } else {
            save.show({u"001"_s, u"000010"_s});
            save.captureOldValues();
            m_dm->cdsCadPat.edit();
            m_dm->cdsCadPat.setValue(u"DISCR"_s, u"ARMÁRIO"_s);
        }
        const bool photoRow = save.editPhotos(mode, false);
        QCOMPARE(photoRow, photos != Photos::Unopenable && photos != Photos::BackBeforeSave);
        const bool photoWork = edit == Edit::NewWithPhoto || edit == Edit::PhotoAdded || edit == Edit::PhotoChanged
            || edit == Edit::PhotoRemoved;
        if (photoWork && !photoRow) {
            // the photo cannot even be put in (the window tells the clerk so)
            QVERIFY(!save.editPhotos(mode, true));
        } else if (edit == Edit::PhotoRemoved) {
            m_dm->cdsFotos.clearValue(u"FOTO1"_s);
        } else if (photoWork) {
            m_dm->cdsFotos.setValue(u"FOTO1"_s, kNew);
        }
        const QString plate = edit == Edit::PlateChanged ? u"000020"_s : u"000010"_s;
        if (including || edit == Edit::PlateChanged)
            m_dm->cdsCadPat.setValue(u"CHAPA"_s, plate);
        beforeTheSave(photos);
        m_dialogs.clear();

        const AssetSave::Result result = save.save(mode);

        const QStringList said = m_dialogs.texts();
        for (const QString &text : said) // never an engine's or a connection's own words
            QVERIFY2(!text.contains(u"ConFotos"_s) && !text.contains(u"connection"_s, Qt::CaseInsensitive)
                         && !text.contains(u"Operação Cancelada"_s),
                     qPrintable(text));
        m_outage->restore();
        const QString discr =
            main()
                .scalar(u"SELECT DISCR FROM CADPAT WHERE NATUR = '001' AND CHAPA = :c"_s, {{u"c"_s, plate}})
                .toString();
        if (saved) {
            QCOMPARE(result.outcome, AssetSave::Outcome::Saved);
            QCOMPARE(said.last(), including ? u"Inclusão concluida!"_s : u"Alteração concluida!"_s);
            QCOMPARE(discr, u"ARMÁRIO"_s);
            QCOMPARE(photo(plate), photoAfter);
            if (edit == Edit::PlateChanged) // its photo row went with it
                QCOMPARE(photo(u"000010"_s), QByteArray("none"));
            // the asset's entry is in the log, with it
            QVERIFY(count(m_log->BDLog, u"SELECT COUNT(*) FROM LOG WHERE TABELA = 'CADPAT'"_s) > 0);
            QVERIFY(logRows() > logBefore);
            return;
        }
        QCOMPARE(result.outcome, AssetSave::Outcome::Refused);
        // the connection's set-up may have said first that the database does not open
        QCOMPARE(said.last(), assets::photosUnavailableText(PhotoNeed::Save));
        for (const QString &text : said.mid(0, said.size() - 1))
            QVERIFY2(text.startsWith(u"Erro ao criar Base de Dados KEDO2026F.FDB!!!"_s), qPrintable(text));
        QCOMPARE(result.focus, u"DBImage1"_s);
        // nothing written: not the asset, not its history, not its log entries, not its photo
        QCOMPARE(discr, including || edit == Edit::PlateChanged ? QString() : u"MESA"_s);
        QCOMPARE(count(main(), u"SELECT COUNT(*) FROM HISPATCHAPA"_s), 0);
        QCOMPARE(logRows(), logBefore);
        QCOMPARE(photo(u"000010"_s), including || edit == Edit::PhotoAdded ? QByteArray("none") : kOld);
        // the clerk keeps what he typed
        QVERIFY(m_dm->cdsCadPat.isEditing());
        QCOMPARE(m_dm->cdsCadPat.text(u"DISCR"_s), u"ARMÁRIO"_s);
        QVERIFY(!main().inTransaction() && !m_log->BDLog.inTransaction());

        // the photo database back, the same save goes through whole
        m_dialogs.clear();
        if (photoWork && !m_dm->cdsFotos.isActive()) {
            QVERIFY(save.editPhotos(mode, true));
            m_dm->cdsFotos.setValue(u"FOTO1"_s, edit == Edit::PhotoRemoved ? QVariant() : QVariant(kNew));
        }
        QCOMPARE(save.save(mode).outcome, AssetSave::Outcome::Saved);
        QCOMPARE(m_dialogs.texts().last(), including ? u"Inclusão concluida!"_s : u"Alteração concluida!"_s);
        QCOMPARE(photo(plate),
                 edit == Edit::PhotoRemoved       ? QByteArray("null")
                     : edit == Edit::PlateChanged ? kOld
                                                  : kNew);
        QVERIFY(logRows() > logBefore);
    }

    void deletion_data()
    {
        QTest::addColumn<Photos>("photos");
        QTest::newRow("available: asset and photo gone") << Photos::Available;
        QTest::newRow("not opening: nothing deleted") << Photos::Unopenable;
        QTest::newRow("back before the deletion: asset and photo gone") << Photos::BackBeforeSave;
        QTest::newRow("lost for a moment: asset and photo gone") << Photos::LostForAMoment;
        QTest::newRow("lost for good: nothing deleted") << Photos::LostForGood;
    }
    void deletion()
    {
        QFETCH(Photos, photos);
        baseAsset(true);
        const int logBefore = logRows();
        beforeTheEdit(photos);
        AssetSave save(*m_dm, m_log.get());
        save.show({u"001"_s, u"000010"_s});
        beforeTheSave(photos);
        m_dialogs.clear();

        const bool deleted = save.removeShown();

        m_outage->restore();
        const bool reachable = photos != Photos::Unopenable && photos != Photos::LostForGood;
        QCOMPARE(deleted, reachable);
        QCOMPARE(count(main(), u"SELECT COUNT(*) FROM CADPAT"_s), reachable ? 0 : 1);
        QCOMPARE(photo(u"000010"_s), reachable ? QByteArray("none") : kOld);
        if (reachable) {
            QVERIFY(logRows() > logBefore);
        } else {
            QCOMPARE(m_dialogs.texts().last(), assets::photosUnavailableText(PhotoNeed::Deletion));
            QCOMPARE(logRows(), logBefore);
        }
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestAssetPhotos test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_assetphotos.moc"

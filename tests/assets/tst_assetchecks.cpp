// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// The asset form's field checks over the demo municipality's registers.
#include "AssetChecks.h"
#include "AssetFields.h"
#include "ModuleFixture.h"
#include "dialogs/DialogService.h"
#include "db/Query.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace assets::checks;

// The module is started once for all cases, on the 2026 demo year. Cases share the database, the
// data module's cdsCadPat and the scripted dialogs, so each case that appends or edits a record
// reopens or cancels it itself.
class TestAssetChecks : public QObject
{
    Q_OBJECT
    ModuleFixture m_module;
    // This is the test's own connection to the 2026 main database. It adds rows and calls the
    // lookup functions directly, apart from the data module's connection.
    std::unique_ptr<db::Connection> m_main;
    // The scripted dialogs record every message shown. Answers are queued per case, and clear()
    // empties both.
    dialogs::ScriptedDialogs m_dialogs;

private slots:
    // Unit 000012 and its sub-unit 005 are added because the field rows prefill those codes and
    // expect their names.
    void initTestCase()
    {
        m_module.start({true, 0});
        m_main = m_module.env->connect(2026);
        m_main->execute(u"INSERT INTO CADPATD (CODLO, NOUNI) VALUES ('000012', 'Almoxarifado Central')"_s);
        // The doubled quote is stored as a single one, so the sub-unit name read back is "Depósito
        // D'Água".
        m_main->execute(u"INSERT INTO CADPATS (CODLO, DESDO, NOSET) VALUES ('000012', '005', 'Depósito D''Água')"_s);
        // The dialog service is installed after the setup SQL. cleanupTestCase removes it so the
        // service does not keep a pointer to this destroyed member.
        dialogs::DialogService::install(&m_dialogs);
    }
    void cleanupTestCase() { dialogs::DialogService::install(nullptr); }

    /// Leaving a field of a new (or altered) asset: padding, lookup, name,
    /// message and search, and the current location copied only while including.
    void fields_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("including");
        QTest::addColumn<QString>("chosen"); // the search's answer; empty: cancelled
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("stored");  // "COLUMN=value;COLUMN=value"
        QTest::addColumn<QString>("message"); // the messages in order, "|" between them; each opens a search
        using F = assets::AssetFields::Field;
        using O = assets::AssetFields::Outcome;
        // Each message in the message column opens one search. A row with this message therefore
        // expects exactly one search.
        const QString groupMsg = u"Grupo do Bem não Cadastrado ou Inválido !!!"_s;
        // 7 is padded to 007, found, and its name stored. The result is Accepted with no message
        // and no search.
        QTest::newRow("group 7") << int(F::Group) << "7" << true << "" << int(O::Accepted)
                                 << "NATUR=007;NOGRU=Equipamentos Médico-Hospitalares"
                                 << "";
        // The unknown 099 shows the message and opens a search. The chosen 002 replaces the typed
        // code, and its name is filled.
        QTest::newRow("group 99, 002 chosen") << int(F::Group) << "99" << true << "002" << int(O::Searched)
                                              << "NATUR=002;NOGRU=Equipamentos de Informática" << groupMsg;
        // After a cancelled search, the padded typed code stays and the name is emptied.
        QTest::newRow("group 99, search cancelled")
            << int(F::Group) << "99" << true << "" << int(O::Searched) << "NATUR=099;NOGRU=" << groupMsg;
        // A non-numeric code is refused before any lookup. NATUR is left empty and no search
        // opens.
        QTest::newRow("group with letters") << int(F::Group) << "7b" << true << "" << int(O::Refused) << "NATUR="
                                            << "O campo [Grupo] aceita somente números !!!";
        QTest::newRow("account 331105") << int(F::Account) << "331105" << true << "" << int(O::Accepted)
                                        << "BALCO=331105;TITCO=Aparelhos e Equipamentos de Comunicação"
                                        << "";
        // 331100 has a title but is a group heading. The title is stored, the heading message
        // shown, and a search opened.
        QTest::newRow("account 331100 heading") << int(F::Account) << "331100" << true << "" << int(O::Searched)
                                                << "BALCO=331100;TITCO=MÓVEIS E EQUIPAMENTOS" << QString(kGroupHeading);
        // When an account is both unregistered and a heading, the not-found message comes first,
        // then the heading one.
        const QString both = kAccountNotFound + u'|' + kGroupHeading;
        // The not-found search is cancelled, so the heading check follows and opens a second
        // search, which is also cancelled. That makes two messages and two searches.
        QTest::newRow("account 331200 heading, not registered")
            << int(F::Account) << "331200" << true << "" << int(O::Searched) << "BALCO=331200;TITCO=" << both;
        // Here the first search returns 331101, a registered non-heading account. The check stops
        // after one message, and the chosen code and title are stored.
        QTest::newRow("account 331200 heading, 331101 chosen")
            << int(F::Account) << "331200" << true << "331101" << int(O::Searched)
            << "BALCO=331101;TITCO=Mobiliário em Geral" << QString(kAccountNotFound);
        QTest::newRow("account 123456") << int(F::Account) << "123456" << true << "331101" << int(O::Searched)
                                        << "BALCO=331101;TITCO=Mobiliário em Geral" << QString(kAccountNotFound);
        QTest::newRow("TCE 142100000 heading") << int(F::TceAccount) << "142100000" << true << "" << int(O::Searched)
                                               << "BALCO_TCE=142100000;TITCO_TCE=BENS MÓVEIS" << QString(kGroupHeading);
        QTest::newRow("TCE 142300000 heading, not registered")
            << int(F::TceAccount) << "142300000" << true << "" << int(O::Searched)
            << "BALCO_TCE=142300000;TITCO_TCE=" << both;
        // 141110100 is not accepted as an asset account and is not a heading, so only the
        // not-found message appears.
        QTest::newRow("TCE 141110100") << int(F::TceAccount) << "141110100" << true << "" << int(O::Searched)
                                       << "BALCO_TCE=141110100;TITCO_TCE=" << QString(kAccountNotFound);
        QTest::newRow("type 2") << int(F::Type) << "2" << true << "" << int(O::Accepted) << "TIP=2;TIPO=Bem Imóvel"
                                << "";
        // A quote makes the code non-numeric, so it is refused and TIP is left empty.
        QTest::newRow("type with a quote") << int(F::Type) << "2'" << true << "" << int(O::Refused) << "TIP="
                                           << "O campo [Tipo do Bem] aceita somente números !!!";
        // While including, a known unit is also copied into the current location, along with its
        // name.
        QTest::newRow("unit 12 including")
            << int(F::Unit) << "12" << true << "" << int(O::Accepted)
            << "CODLO=000012;UNIORIG=Almoxarifado Central;CODLO_ATUAL=000012;UNIATU=Almoxarifado Central"
            << "";
        // While altering, only the registration location changes. CODLO_ATUAL keeps 000034 and
        // UNIATU stays empty.
        QTest::newRow("unit 12 altering") << int(F::Unit) << "12" << false << "" << int(O::Accepted)
                                          << "CODLO=000012;UNIORIG=Almoxarifado Central;CODLO_ATUAL=000034;UNIATU="
                                          << "";
        // the current location of a new asset follows the registration location
        QTest::newRow("unit 99 unknown including")
            << int(F::Unit) << "99" << true << "" << int(O::Searched) << "CODLO=000099;UNIORIG=;CODLO_ATUAL=;UNIATU="
            << "Unidade não Cadastrada !!!";
        // While altering, an unknown unit leaves the current location at 000034.
        QTest::newRow("unit 99 unknown altering")
            << int(F::Unit) << "99" << false << "" << int(O::Searched) << "CODLO=000099;UNIORIG=;CODLO_ATUAL=000034"
            << "Unidade não Cadastrada !!!";
        // Emptying the unit while including is accepted silently and clears the current unit and
        // its name.
        QTest::newRow("unit emptied including")
            << int(F::Unit) << "" << true << "" << int(O::Accepted) << "CODLO_ATUAL=;UNIATU="
            << "";
        // A blank is treated as empty. Including clears the sub-unit, its name and the current
        // sub-unit.
        QTest::newRow("sub-unit emptied including")
            << int(F::SubUnit) << " " << true << "" << int(O::Accepted) << "DESDO=;SUBORIG=;DESDO_ATUAL="
            << "";
        // While altering, emptying the sub-unit keeps both current codes untouched.
        QTest::newRow("sub-unit emptied altering")
            << int(F::SubUnit) << " " << false << "" << int(O::Accepted) << "DESDO=;DESDO_ATUAL=034;CODLO_ATUAL=000034"
            << "";
        // Sub-unit 5 is looked up under unit 000012, which the case set in CODLO.
        QTest::newRow("sub-unit 5 including") << int(F::SubUnit) << "5" << true << "" << int(O::Accepted)
                                              << "DESDO=005;SUBORIG=Depósito D'Água;DESDO_ATUAL=005"
                                              << "";
        QTest::newRow("sub-unit 9 unknown")
            << int(F::SubUnit) << "9" << true << "" << int(O::Searched) << "DESDO=009;SUBORIG=;DESDO_ATUAL="
            << "Unidade não Cadastrada !!!";
    }
    // Each row appends a new record with a location already set (registration 000012/005, current
    // 000034/034). It then leaves one field with the typed text and compares the outcome, stored
    // columns, messages and search count.
    void fields()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(bool, including);
        QFETCH(QString, chosen);
        QFETCH(int, outcome);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        auto &pat = m_module.data->cdsCadPat;
        // The data set is reopened with cleared key parameters before appending, so no earlier
        // case's record or parameters carry over.
        pat.close();
        pat.setParam(u"Natur"_s, QVariant());
        pat.setParam(u"Chapa"_s, QVariant());
        pat.open();
        pat.append();
        pat.setValue(u"CODLO"_s, u"000012"_s); // the sub-unit's unit
        pat.setValue(u"DESDO"_s, u"005"_s);
        pat.setValue(u"CODLO_ATUAL"_s, u"000034"_s); // where a movement took it
        pat.setValue(u"DESDO_ATUAL"_s, u"034"_s);
        m_dialogs.clear();
        int searches = 0;
        QString subUnitOf;
        // Every search shares this answer. It counts the call and returns the chosen code, or
        // nullopt for a cancelled search.
        const auto answer = [&]() -> std::optional<QString> {
            ++searches;
            return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
        };
        // Seven plain searches and one sub-unit search all give the same answer, so their order in
        // AssetSearches does not matter here. The sub-unit search also records the unit it was
        // asked about.
        assets::AssetSearches s{answer, answer, answer, answer, answer, answer, answer, [&](const QString &unit) {
                                    subUnitOf = unit;
                                    return answer();
                                }};
        assets::AssetFields fields(*m_module.data, s);
        fields.including = including;
        QCOMPARE(int(fields.leave(assets::AssetFields::Field(field), typed)), outcome);
        // section(u'=', 1) keeps everything after the first '=', so a value that itself holds '='
        // is compared whole.
        for (const QString &pair : stored.split(u';')) {
            const QString column = pair.section(u'=', 0, 0), value = pair.section(u'=', 1);
            QCOMPARE(pat.text(column), value);
        }
        const QStringList messages = message.isEmpty() ? QStringList() : message.split(u'|');
        QCOMPARE(m_dialogs.texts(), messages);
        // Searches are expected only when the outcome is Searched, and then one per message. Any
        // other outcome must open none.
        QCOMPARE(searches, outcome == int(assets::AssetFields::Outcome::Searched) ? messages.size() : 0);
        if (searches && field == int(assets::AssetFields::Field::SubUnit))
            QCOMPARE(subUnitOf, u"000012"_s); // the sub-units of the unit typed
    }

    // The answer column is the button given to the "view it?" question, with 0 meaning none is
    // queued. The result column is the PlateOutcome number, or "true" or "false" for the
    // previous-code checks.
    void plateAndPreviousPlate_data()
    {
        QTest::addColumn<QString>("field"); // plate, previous group, previous plate
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer"); // to "Deseja visualizá-lo?"
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        using P = assets::AssetFields::PlateOutcome;
        // The expected text ends with a space, and that space is compared too.
        const QString ask = u"Já existe um Bem Patrimonial cadastrado com esse código. Deseja visualizá-lo? "_s;
        // A free plate is padded to six digits. It is accepted without any question.
        QTest::newRow("free plate padded") << "plate"
                                           << "77" << 0 << QString::number(int(P::Accepted)) << "000077"
                                           << "";
        // 700003 already exists in group 001, the group set on the new record. Yes asks to show
        // that asset; No keeps editing. Either way the typed plate stays in CHAPA.
        QTest::newRow("existing, Yes") << "plate"
                                       << "700003" << int(QMessageBox::Yes) << QString::number(int(P::ShowExisting))
                                       << "700003" << ask;
        QTest::newRow("existing, No") << "plate"
                                      << "700003" << int(QMessageBox::No) << QString::number(int(P::KeepEditing))
                                      << "700003" << ask;
        QTest::newRow("plate with letters") << "plate"
                                            << "7O" << 0 << QString::number(int(P::Refused)) << ""
                                            << "O campo [Chapa] aceita somente números !!!";
        QTest::newRow("previous group 2") << "previous group"
                                          << "2" << 0 << "true"
                                          << "002"
                                          << "";
        // An unknown previous group returns false and shows the group message, but the padded code
        // is still stored. No search is opened, because none is given.
        QTest::newRow("previous group 98") << "previous group"
                                           << "98" << 0 << "false"
                                           << "098"
                                           << "Grupo do Bem não Cadastrado ou Inválido !!!";
        // A previous plate is only padded to six digits; no message is shown.
        QTest::newRow("previous plate 15") << "previous plate"
                                           << "15" << 0 << "true"
                                           << "000015"
                                           << "";
    }
    void plateAndPreviousPlate()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, result);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        // UPDATE OR INSERT makes row 700003 exist for every row, whether or not an earlier case
        // left it.
        m_main->execute(
            u"UPDATE OR INSERT INTO CADPAT (NATUR, CHAPA, DISCR) VALUES ('001', '700003', 'MESA') MATCHING (NATUR, CHAPA)"_s);
        auto &pat = m_module.data->cdsCadPat;
        pat.close();
        pat.setParam(u"Natur"_s, QVariant());
        pat.setParam(u"Chapa"_s, QVariant());
        pat.open();
        pat.append();
        pat.setValue(u"NATUR"_s, u"001"_s);
        m_dialogs.clear();
        // A button is queued only when the row gives one, so rows that expect no question queue
        // nothing.
        if (answer)
            m_dialogs.answer(QMessageBox::StandardButton(answer));
        assets::AssetFields fields(*m_module.data, {});
        fields.including = true;
        QString column;
        if (field == u"plate") {
            QCOMPARE(QString::number(int(fields.leavePlate(typed))), result);
            column = u"CHAPA"_s;
        } else if (field == u"previous group") {
            QCOMPARE(fields.leavePreviousGroup(typed) ? u"true"_s : u"false"_s, result);
            column = u"NATURANT"_s;
        } else {
            QCOMPARE(fields.leavePreviousPlate(typed) ? u"true"_s : u"false"_s, result);
            column = u"CHAPAANT"_s;
        }
        QCOMPARE(pat.text(column), stored);
        QCOMPARE(m_dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // Cancelling drops the appended record so the next row starts with nothing pending.
        pat.cancel();
    }

    // The case edits an existing asset, which counts as altering until including is set later. It
    // checks the warranty end, the updated value and how clearing the sub-unit depends on the
    // mode.
    void derivedValues()
    {
        auto &pat = m_module.data->cdsCadPat;
        m_main->execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR) VALUES ('001', '700002', 'MESA')"_s);
        pat.close();
        pat.setParam(u"Natur"_s, u"001"_s);
        pat.setParam(u"Chapa"_s, u"700002"_s);
        pat.open();
        pat.edit();
        assets::AssetFields fields(*m_module.data, {});
        // 31/01/2024 plus 1 month has no 31 February. The end is clamped to the last day of that
        // month, 29/02/2024.
        pat.setValue(u"DATAE"_s, u"31/01/2024"_s);
        pat.setValue(u"PERGARAN"_s, 1);
        fields.leaveWarranty();
        QCOMPARE(pat.value(u"DTGARAN"_s).toDate(), QDate(2024, 2, 29));
        // The comma-decimal text is read as 150.25. With no revaluation, the updated value equals
        // the acquisition value.
        pat.setValue(u"VATO1"_s, u"150,25"_s);
        fields.leaveAcquisitionValue();
        QCOMPARE(pat.value(u"VATO3"_s).toDouble(), 150.25);
        // A revaluation of 99.5 now exists for this asset, so leaving the value field takes the
        // revaluation instead of VATO1.
        m_main->execute(u"INSERT INTO MOVBEM (NUMERO, NATUR, BEM, DATA, TIPO, VALOR) VALUES "
                        "(9101, '001', '700002', '2026-05-01', 'R', 99.5)"_s);
        fields.leaveAcquisitionValue();
        QCOMPARE(pat.value(u"VATO3"_s).toDouble(), 99.5);
        pat.setValue(u"DESDO"_s, u"005"_s);
        pat.setValue(u"DESDO_ATUAL"_s, u"005"_s);
        fields.clearSubUnit(); // altering: the current sub-unit is the movements' business
        QVERIFY(pat.value(u"DESDO"_s).isNull());
        QCOMPARE(pat.text(u"DESDO_ATUAL"_s), u"005"_s);
        pat.setValue(u"DESDO"_s, u"005"_s);
        // While including, clearing the sub-unit also clears the current sub-unit.
        fields.including = true;
        fields.clearSubUnit();
        QVERIFY(pat.value(u"DESDO"_s).isNull() && pat.value(u"DESDO_ATUAL"_s).isNull());
        pat.cancel();
    }

    // code() trims, then left-pads with zeros to the width: " 12 " with width 6 becomes 000012.
    // Blank input gives Empty. Anything other than plain digits gives NotANumber, with the typed
    // text returned unchanged.
    void codes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("value");
        QTest::newRow("group 7") << "7" << 3 << int(Code::Ok) << "007";
        QTest::newRow("unit 12") << " 12 " << 6 << int(Code::Ok) << "000012";
        QTest::newRow("sub-unit 5") << "5" << 3 << int(Code::Ok) << "005";
        QTest::newRow("full width kept") << "123456" << 6 << int(Code::Ok) << "123456";
        QTest::newRow("empty") << "  " << 3 << int(Code::Empty) << "";
        QTest::newRow("letters in a group") << "0A1" << 3 << int(Code::NotANumber) << "0A1";
        QTest::newRow("apostrophe in a unit") << "1' OR '1'='1" << 6 << int(Code::NotANumber) << "1' OR '1'='1";
        QTest::newRow("superscript digit") << "1²" << 3 << int(Code::NotANumber) << "1²";
    }
    void codes()
    {
        QFETCH(QString, typed);
        QFETCH(int, width);
        QFETCH(int, status);
        QFETCH(QString, value);
        const Code c = code(typed, width);
        QCOMPARE(int(c.status), status);
        QCOMPARE(c.value, value);
    }

    // name() returns nullopt for an unknown code. The same happens for a code longer than its
    // column or one holding a quote; neither raises an error.
    void lookups_data()
    {
        QTest::addColumn<int>("reg");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("name");
        QTest::newRow("group 001") << int(Register::Group) << "001" << true << "Móveis e Utensílios";
        QTest::newRow("group 099") << int(Register::Group) << "099" << false << "";
        QTest::newRow("group longer than its column") << int(Register::Group) << "0001" << false << "";
        QTest::newRow("group with a quote") << int(Register::Group) << "0'1" << false << "";
        QTest::newRow("unknown type") << int(Register::Type) << "987654" << false << "";
        QTest::newRow("type not a number") << int(Register::Type) << "1 or 1=1" << false << "";
        QTest::newRow("unknown supplier") << int(Register::Supplier) << "99999" << false << "";
    }
    void lookups()
    {
        QFETCH(int, reg);
        QFETCH(QString, code);
        QFETCH(bool, found);
        QFETCH(QString, name);
        const auto n = assets::checks::name(*m_main, Register(reg), code);
        QCOMPARE(n.has_value(), found);
        if (found)
            QCOMPARE(*n, name);
    }

    // Each register's first row is read directly, and name() must return the same description for
    // its code. The same is checked for subUnitName on the sub-unit register.
    void registeredCodesOfEveryRegisterAreFound()
    {
        // the first code of each register, as the demo holds it
        const struct
        {
            Register reg;
            const char *first;
        } registers[] = {
            {Register::Type, "select first 1 codigo, descricao from cadtip"},
            {Register::Situation, "select first 1 codigo, descricao from cadsit"},
            {Register::Supplier, "select first 1 codif, nome from desfor"},
            {Register::Unit, "select first 1 codlo, nouni from cadpatd"},
        };
        for (const auto &r : registers) {
            db::Query q(*m_main, QString::fromLatin1(r.first));
            q.execute();
            // The query text doubles as the failure message, showing which register is empty.
            QVERIFY2(q.next(), r.first);
            const QString code = q.value(0).toString(), expected = q.value(1).toString();
            // The query is closed before the lookup runs on the same connection.
            q.close();
            const auto n = name(*m_main, r.reg, code);
            QVERIFY2(n.has_value(), r.first);
            QCOMPARE(*n, expected);
        }
        db::Query s(*m_main, u"select first 1 codlo, desdo, noset from cadpats"_s);
        s.execute();
        QVERIFY(s.next());
        const QString unit = s.value(0).toString(), sub = s.value(1).toString(), noset = s.value(2).toString();
        s.close();
        QCOMPARE(subUnitName(*m_main, unit, sub), std::optional<QString>(noset));
        // An unknown sub-unit of a known unit gives nullopt.
        QVERIFY(!subUnitName(*m_main, unit, u"999"_s));
    }

    // found means a title was returned, and heading is reported separately. A registered account
    // outside the asset range is not found (111101, 111110000), while a heading can still be found
    // (331100).
    void accounts_data()
    {
        QTest::addColumn<int>("chart");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("heading");
        QTest::newRow("331105 registered") << int(Chart::Conpla) << "331105" << true << false;
        QTest::newRow("331100 heading though registered") << int(Chart::Conpla) << "331100" << true << true;
        QTest::newRow("334201 real estate") << int(Chart::Conpla) << "334201" << true << false;
        QTest::newRow("111101 registered, not an asset") << int(Chart::Conpla) << "111101" << false << false;
        QTest::newRow("123456 not an asset account") << int(Chart::Conpla) << "123456" << false << false;
        QTest::newRow("331 quote") << int(Chart::Conpla) << "331' or ''='" << false << false;
        QTest::newRow("TCE 142100000 heading") << int(Chart::ConplaTce) << "142100000" << true << true;
        QTest::newRow("TCE 142110300") << int(Chart::ConplaTce) << "142110300" << true << false;
        QTest::newRow("TCE 141 refused") << int(Chart::ConplaTce) << "141110100" << false << false;
        QTest::newRow("TCE 111110000 registered, refused") << int(Chart::ConplaTce) << "111110000" << false << false;
    }
    void accounts()
    {
        QFETCH(int, chart);
        QFETCH(QString, code);
        QFETCH(bool, found);
        QFETCH(bool, heading);
        const Account a = account(*m_main, Chart(chart), code);
        QCOMPARE(a.title.has_value(), found);
        QCOMPARE(a.groupHeading, heading);
        // The title text is checked only for the one account whose name the row set pins down.
        if (code == u"331105")
            QCOMPARE(*a.title, u"Aparelhos e Equipamentos de Comunicação"_s);
    }

    // Only a complete dd/MM/yyyy calendar date parses. Impossible days, month 13, the mask's
    // underscores and a two-digit year all give nullopt.
    void dates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::newRow("31/01/2024") << "31/01/2024" << QDate(2024, 1, 31);
        QTest::newRow("29/02/2024 leap") << "29/02/2024" << QDate(2024, 2, 29);
        QTest::newRow("31/02/2024") << "31/02/2024" << QDate();
        QTest::newRow("29/02/2023") << "29/02/2023" << QDate();
        QTest::newRow("month 13") << "01/13/2024" << QDate();
        QTest::newRow("mask blanks") << "__/__/____" << QDate();
        QTest::newRow("short year") << "01/01/24" << QDate();
    }
    void dates()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        const auto d = parseDate(typed);
        QCOMPARE(d.has_value(), date.isValid());
        if (d)
            QCOMPARE(*d, date);
    }

    // The end is returned as dd/MM/yyyy text and clamped to month end. For example, 31/08/2024
    // plus 18 months falls in February 2026, so it becomes 28/02/2026.
    void warranty_data()
    {
        QTest::addColumn<QDate>("acquired");
        QTest::addColumn<int>("months");
        QTest::addColumn<QString>("end");
        QTest::newRow("31/01/2024 + 1 leap") << QDate(2024, 1, 31) << 1 << "29/02/2024";
        QTest::newRow("31/01/2023 + 1") << QDate(2023, 1, 31) << 1 << "28/02/2023";
        QTest::newRow("15/03/2024 + 12") << QDate(2024, 3, 15) << 12 << "15/03/2025";
        QTest::newRow("31/08/2024 + 18") << QDate(2024, 8, 31) << 18 << "28/02/2026";
    }
    void warranty()
    {
        QFETCH(QDate, acquired);
        QFETCH(int, months);
        QFETCH(QString, end);
        QCOMPARE(warrantyEnd(acquired, months), end);
    }

    // Only type R movements count. The latest date wins, and the higher number breaks a tie. Rows
    // 9001 and 8999 share 2026-05-01, so 9001's 300 wins over 250; 9002's earlier date loses.
    void updatedValueFollowsTheLatestRevaluation()
    {
        m_main->execute(u"INSERT INTO CADPAT (NATUR, CHAPA, DISCR, VATO1) VALUES ('001', '700001', 'MESA', 150)"_s);
        const auto updated = [this] { return updatedValue(*m_main, u"001"_s, u"700001"_s, 150.0); };
        QCOMPARE(updated(), QVariant(150.0)); // no movement: the acquisition value
        // a transfer carries a value of its own: it is not a revaluation
        m_main->execute(u"INSERT INTO MOVBEM (NUMERO, NATUR, BEM, DATA, TIPO, VALOR, CODLO, DESDO) VALUES "
                        "(9000, '001', '700001', '2026-06-01', 'T', 999, '000012', '005')"_s);
        QCOMPARE(updated(), QVariant(150.0));
        m_main->execute(u"INSERT INTO MOVBEM (NUMERO, NATUR, BEM, DATA, TIPO, VALOR) VALUES "
                        "(9001, '001', '700001', '2026-05-01', 'R', 300)"_s);
        m_main->execute(u"INSERT INTO MOVBEM (NUMERO, NATUR, BEM, DATA, TIPO, VALOR) VALUES "
                        "(9002, '001', '700001', '2026-02-01', 'R', 200)"_s);
        m_main->execute(u"INSERT INTO MOVBEM (NUMERO, NATUR, BEM, DATA, TIPO, VALOR) VALUES "
                        "(8999, '001', '700001', '2026-05-01', 'R', 250)"_s); // same day, lower number
        QCOMPARE(updated(), QVariant(300.0));
        // the same value the database keeps on the asset
        QCOMPARE(m_main->scalar(u"SELECT VATO3 FROM CADPAT WHERE NATUR = '001' AND CHAPA = '700001'"_s).toDouble(),
                 300.0);
        // The range also covers transfer 9000. Together with the asset deletion, this leaves the
        // shared database as it was.
        m_main->execute(u"DELETE FROM MOVBEM WHERE NUMERO BETWEEN 8999 AND 9002"_s);
        m_main->execute(u"DELETE FROM CADPAT WHERE CHAPA = '700001'"_s);
    }

    // Only 331205 opens the real-estate tab; 331105 and an empty account do not.
    void realEstateTab()
    {
        QVERIFY(realEstateAccount(u"331205"_s));
        QVERIFY(!realEstateAccount(u"331105"_s));
        QVERIFY(!realEstateAccount(QString()));
    }

    // Three files are made: a wide JPEG, a small JPEG, and a text file with a .jpg name.
    // photoBitmap must turn images into BMP bytes and refuse anything else with an error.
    void photos()
    {
        QTemporaryDir dir;
        const QString big = dir.filePath(u"grande.jpg"_s), small = dir.filePath(u"pequena.jpg"_s),
                      text = dir.filePath(u"nota.jpg"_s);
        QImage wide(4000, 1000, QImage::Format_RGB32);
        wide.fill(Qt::darkCyan);
        QVERIFY(wide.save(big, "JPG"));
        QImage(300, 200, QImage::Format_RGB32).save(small, "JPG");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("não sou uma foto");
        f.close();

        QString error;
        const QByteArray stored = photoBitmap(big, &error);
        QVERIFY(error.isEmpty());
        QVERIFY(stored.startsWith("BM"));
        QImage back;
        QVERIFY(back.loadFromData(stored, "BMP"));
        // The 4000x1000 image is scaled down to 1600x400, keeping its 4:1 ratio.
        QCOMPARE(back.size(), QSize(1600, 400));
        QVERIFY(back.loadFromData(photoBitmap(small, &error), "BMP"));
        // An image already small enough keeps its size of 300x200.
        QCOMPARE(back.size(), QSize(300, 200));

        // Content that is not an image gives empty bytes, and the error says so.
        QVERIFY(photoBitmap(text, &error).isEmpty());
        QVERIFY2(error.contains(u"não é uma imagem"_s), qPrintable(error));
        QVERIFY(photoBitmap(dir.filePath(u"sumiu.jpg"_s), &error).isEmpty());
    }
};

// QTEST_MAIN creates the application that the module and its windows need.
QTEST_MAIN(TestAssetChecks)
#include "tst_assetchecks.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "AssetFields.h"

#include "AssetChecks.h"
#include "AssetSave.h"
#include "Tdm.h"
#include "dialogs/DialogService.h"

using namespace Qt::StringLiterals;

namespace assets {

using namespace checks;

namespace {

struct FieldInfo
{
    const char *column;
    // 0 keeps the typed length. Otherwise the code is left-padded with "0" to this width, so a
    // group typed as "7" is stored as "007" and a unit typed as "12" as "000012".
    int width;
    const char *label; ///< named in the not-a-number message
};

// SubUnit breaks out of the switch and gets the info after it, so that return is the sub-unit's
// entry.
FieldInfo info(AssetFields::Field f)
{
    using F = AssetFields::Field;
    switch (f) {
    case F::Group:
        return {"NATUR", 3, "Grupo"};
    case F::Account:
        return {"BALCO", 0, "Código Patrimonial"};
    case F::TceAccount:
        return {"BALCO_TCE", 0, "Código do TCE"};
    case F::Type:
        return {"TIP", 0, "Tipo do Bem"};
    case F::Situation:
        return {"SITUACAO", 0, "Situação do Bem"};
    case F::Supplier:
        return {"CODIF", 0, "Fornecedor"};
    case F::Unit:
        return {"CODLO", 6, "Unidade"};
    case F::SubUnit:
        break;
    }
    return {"DESDO", 3, "Sub-Unidade"};
}

// Account, TceAccount, Unit and SubUnit all end at Register::Unit. lookUp checks accounts by their
// chart before using this, so only the unit and sub-unit take this fallback.
Register registerOf(AssetFields::Field f)
{
    using F = AssetFields::Field;
    switch (f) {
    case F::Group:
        return Register::Group;
    case F::Type:
        return Register::Type;
    case F::Situation:
        return Register::Situation;
    case F::Supplier:
        return Register::Supplier;
    default:
        return Register::Unit;
    }
}

void notice(const QString &text)
{
    dialogs::message(text, u"Atenção"_s, dialogs::Icon::Information);
}

} // namespace

AssetFields::AssetFields(Tdm &data, AssetSearches searches)
    : m_dm(data)
    , m_searches(std::move(searches))
{ }

// Leaving a field goes through three steps in order: pad the text, refuse text that is not a
// number, then write the padded code to the field's column before looking it up. Writing it first
// means the sub-unit lookup and search read the unit just left in CODLO.
AssetFields::Outcome AssetFields::leave(Field field, const QString &typed)
{
    const FieldInfo fi = info(field);
    const Code c = code(typed, fi.width);
    if (c.status == Code::Empty) {
        // An empty unit while including is stored with no name. That clears the current unit,
        // which otherwise would keep the one typed before.
        if (field == Field::SubUnit)
            clearSubUnit();
        else if (field == Field::Unit && including)
            store(field, QString(), std::nullopt); // no current unit without a registration unit
        return Outcome::Accepted;
    }
    // A refused field writes nothing to its column, so the record keeps its previous code.
    if (c.status == Code::NotANumber) {
        notice(notANumberMessage(QString::fromUtf8(fi.label)));
        return Outcome::Refused;
    }
    m_dm.cdsCadPat.setValue(QString::fromLatin1(fi.column), c.value);
    return lookUp(field, c.value);
}

// A chosen code goes through leave, so it is padded and checked exactly like typed text.
AssetFields::Outcome AssetFields::pick(Field field)
{
    const auto chosen = search(field);
    return chosen ? leave(field, *chosen) : Outcome::Accepted;
}

// Accounts are checked against their chart and may be refused twice: once for not being an asset
// account and once for being a group heading. Every other field is looked up by name in its
// register.
AssetFields::Outcome AssetFields::lookUp(Field field, const QString &code)
{
    auto &pat = m_dm.cdsCadPat;
    std::optional<QString> name;
    QString message;
    if (field == Field::Account || field == Field::TceAccount) {
        const QString column = QString::fromLatin1(info(field).column);
        const Account a = account(m_dm.Conexao, field == Field::Account ? Chart::Conpla : Chart::ConplaTce, code);
        // a registered heading shows its title beside the refusal
        store(field, code, a.title);
        // The chosen code is written as returned and checked again by a recursive lookUp. Choosing
        // another heading or unknown account therefore repeats the notice and the search until the
        // user cancels or picks a usable account. The inner Outcome is discarded.
        const auto searchAgain = [&] {
            const auto chosen = search(field);
            if (chosen) {
                pat.setValue(column, *chosen);
                lookUp(field, *chosen); // the chosen code gets its own checks
            }
            return chosen.has_value();
        };
        // Trace of the cases: a missing title whose search is cancelled but which is a heading
        // falls through to the heading branch. There the user sees a second notice and a second
        // search. A missing title that is not a heading returns Searched even when cancelled.
        if (!a.title) {
            notice(kAccountNotFound);
            // a code chosen in its place replaces the typed one, heading or not
            if (searchAgain() || !a.groupHeading)
                return Outcome::Searched;
        }
        if (a.groupHeading) {
            notice(kGroupHeading);
            searchAgain();
            return Outcome::Searched;
        }
        return Outcome::Accepted;
    }
    // A sub-unit is named within the unit now in CODLO. When it is not registered, the user sees
    // the unit register's message.
    if (field == Field::SubUnit) {
        name = subUnitName(m_dm.Conexao, pat.text(u"CODLO"_s), code);
        message = notRegisteredMessage(Register::Unit);
    } else {
        name = checks::name(m_dm.Conexao, registerOf(field), code);
        message = notRegisteredMessage(registerOf(field));
    }
    store(field, code, name);
    if (name)
        return Outcome::Accepted;
    notice(message);
    // A code chosen here is padded but not checked by a further lookUp. If it is still
    // unregistered, it is stored with an empty name and no notice. A chosen code that is not a
    // number leaves the typed code in place.
    if (const auto chosen = search(field)) {
        const FieldInfo fi = info(field);
        const Code c = checks::code(*chosen, fi.width);
        if (c.status == Code::Ok) {
            pat.setValue(QString::fromLatin1(fi.column), c.value);
            store(field, c.value,
                  field == Field::SubUnit ? subUnitName(m_dm.Conexao, pat.text(u"CODLO"_s), c.value)
                                          : checks::name(m_dm.Conexao, registerOf(field), c.value));
        }
    }
    return Outcome::Searched;
}

// Writes the name to the field's name column. A missing name writes an empty string rather than
// null.
void AssetFields::store(Field field, const QString &code, const std::optional<QString> &name)
{
    auto &pat = m_dm.cdsCadPat;
    const QString n = name.value_or(QString());
    switch (field) {
    case Field::Group:
        // The group name is also kept for groupName(), so the title strip follows the last group
        // left.
        m_groupName = n;
        pat.setValue(u"NOGRU"_s, n);
        break;
    case Field::Account:
        pat.setValue(u"TITCO"_s, n);
        break;
    case Field::TceAccount:
        pat.setValue(u"TITCO_TCE"_s, n);
        break;
    case Field::Type:
        pat.setValue(u"TIPO"_s, n);
        break;
    case Field::Situation:
        pat.setValue(u"TIPSITU"_s, n);
        break;
    case Field::Supplier:
        pat.setValue(u"NOME"_s, n);
        break;
    case Field::Unit:
    case Field::SubUnit: {
        const bool unit = field == Field::Unit;
        pat.setValue(unit ? u"UNIORIG"_s : u"SUBORIG"_s, n);
        // only a new asset's current location follows its registration location,
        // emptied when that is not registered; an altered asset keeps the one
        // its movements gave it
        if (including) {
            const QString current = unit ? u"CODLO_ATUAL"_s : u"DESDO_ATUAL"_s;
            if (name)
                pat.setValue(current, code);
            else
                pat.clearValue(current);
            pat.setValue(unit ? u"UNIATU"_s : u"SUBATU"_s, n);
        }
        break;
    }
    }
}

// An unset search function yields nothing, which is treated the same as a cancel.
std::optional<QString> AssetFields::search(Field field)
{
    const auto run = [](const std::function<std::optional<QString>()> &f) {
        return f ? f() : std::optional<QString>();
    };
    switch (field) {
    case Field::Group:
        return run(m_searches.group);
    case Field::Account:
        return run(m_searches.account);
    case Field::TceAccount:
        return run(m_searches.tceAccount);
    case Field::Type:
        return run(m_searches.type);
    case Field::Situation:
        return run(m_searches.situation);
    case Field::Supplier:
        return run(m_searches.supplier);
    case Field::Unit:
        return run(m_searches.unit);
    case Field::SubUnit:
        break;
    }
    // The sub-unit search is limited to the unit currently in CODLO.
    return m_searches.subUnit ? m_searches.subUnit(m_dm.cdsCadPat.text(u"CODLO"_s)) : std::nullopt;
}

// The plate is checked only while including, and only when both the group and the typed plate are
// present. Otherwise it is accepted unchanged. For example, "42" becomes "000042".
AssetFields::PlateOutcome AssetFields::leavePlate(const QString &typed)
{
    auto &pat = m_dm.cdsCadPat;
    const QString group = pat.text(u"NATUR"_s).trimmed();
    if (!including || group.isEmpty() || typed.trimmed().isEmpty())
        return PlateOutcome::Accepted;
    const Code c = code(typed, 6);
    // Refuses any text that is not a number, and any code longer than 6 characters.
    if (c.status != Code::Ok || c.value.size() > 6) {
        notice(notANumberMessage(u"Chapa"_s));
        return PlateOutcome::Refused;
    }
    // CHAPA takes the padded plate before the duplicate check, so the form shows it even when the
    // user then chooses to see the existing asset.
    pat.setValue(u"CHAPA"_s, c.value);
    // by group and plate whatever the plate key mode
    if (!plateTaken(m_dm.Conexao, PlateKeyMode::GroupPlate, {group, c.value}))
        return PlateOutcome::Accepted;
    const auto answer =
        dialogs::message(u"Já existe um Bem Patrimonial cadastrado com esse código. Deseja visualizá-lo? "_s,
                         u"Aviso"_s, dialogs::Icon::Question, QMessageBox::Yes | QMessageBox::No);
    // Any answer other than Yes, including closing the dialog, keeps editing.
    return answer == QMessageBox::Yes ? PlateOutcome::ShowExisting : PlateOutcome::KeepEditing;
}

bool AssetFields::leavePreviousGroup(const QString &typed)
{
    const Code c = code(typed, 3);
    if (c.status == Code::Empty)
        return true;
    if (c.status == Code::NotANumber) {
        notice(notANumberMessage(u"Chapa Anterior"_s));
        return false;
    }
    // NATURANT is written before the registration check, so an unregistered group stays in the
    // field after its message.
    m_dm.cdsCadPat.setValue(u"NATURANT"_s, c.value);
    if (checks::name(m_dm.Conexao, Register::Group, c.value))
        return true;
    notice(notRegisteredMessage(Register::Group));
    return false;
}

bool AssetFields::leavePreviousPlate(const QString &typed)
{
    const Code c = code(typed, 6);
    if (c.status == Code::Empty)
        return true;
    // Uses the same rule as the plate: only digits, at most 6 characters.
    if (c.status == Code::NotANumber || c.value.size() > 6) {
        notice(notANumberMessage(u"Chapa Anterior"_s));
        return false;
    }
    m_dm.cdsCadPat.setValue(u"CHAPAANT"_s, c.value);
    return true;
}

void AssetFields::leaveWarranty()
{
    auto &pat = m_dm.cdsCadPat;
    const QVariant acquired = pat.value(u"DATAE"_s);
    const QVariant months = pat.value(u"PERGARAN"_s);
    // Nothing is recomputed when the acquisition date or the period is missing, or when the date
    // is invalid. A date of 15/03/2024 with 12 months gives "15/03/2025".
    if (acquired.isNull() || months.isNull() || !acquired.toDate().isValid())
        return;
    pat.setValue(u"DTGARAN"_s, warrantyEnd(acquired.toDate(), months.toInt()));
}

void AssetFields::leaveAcquisitionValue()
{
    auto &pat = m_dm.cdsCadPat;
    // VATO3 is recomputed from the current group, plate and acquisition value. With no revaluation
    // it equals VATO1.
    pat.setValue(u"VATO3"_s,
                 updatedValue(m_dm.Conexao, pat.text(u"NATUR"_s), pat.text(u"CHAPA"_s), pat.value(u"VATO1"_s)));
}

void AssetFields::clearSubUnit()
{
    auto &pat = m_dm.cdsCadPat;
    // Outside editing, the record is left untouched.
    if (!pat.isEditing())
        return;
    // store clears SUBORIG first, and while including also DESDO_ATUAL and SUBATU; only then is
    // DESDO itself cleared.
    store(Field::SubUnit, QString(), std::nullopt);
    pat.clearValue(u"DESDO"_s);
}

} // namespace assets

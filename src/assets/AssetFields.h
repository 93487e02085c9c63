// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>
#include <functional>
#include <optional>

class Tdm;

namespace assets {

/// The search windows the asset form opens for an unregistered code. Each
/// returns the chosen code, or nothing when the user cancels. The form
/// connects them to the register searches; an unset one opens nothing.
struct AssetSearches
{
    std::function<std::optional<QString>()> group, account, tceAccount, type, situation, supplier, unit;
    /// The sub-units of @p unit.
    std::function<std::optional<QString>(const QString &unit)> subUnit;
};

/// What the asset form does as the user leaves a coded field of the edited
/// asset (dm.cdsCadPat): pad, refuse what is not a number, look the code up
/// with its value bound, name it, or say so and open its search.
class AssetFields
{
public:
    enum class Field { Group, Account, TceAccount, Type, Situation, Supplier, Unit, SubUnit };
    enum class Outcome {
        Accepted, ///< empty, or registered and named
        Searched, ///< not registered: the message was shown and the search opened
        Refused   ///< not a number: the message was shown, nothing changed
    };

    AssetFields(Tdm &dm, AssetSearches searches);

    /// While including, the unit and sub-unit typed are also the current location.
    bool including = false;

    /// Leaving @p field with @p typed in it.
    Outcome leave(Field field, const QString &typed);
    /// The field's search button: opens its search and takes the chosen code
    /// as if it had been typed and left; Accepted when nothing was chosen.
    Outcome pick(Field field);
    /// The group's name, for the tabs' title strip (after leaving the group).
    const QString &groupName() const { return m_groupName; }

    /// Leaving the plate while including, with a group given: the plate is
    /// padded to 6 and, when that group and plate exist, the user is asked
    /// whether to see that asset. ShowExisting: the form shows it, locked.
    enum class PlateOutcome { Accepted, Refused, ShowExisting, KeepEditing };
    PlateOutcome leavePlate(const QString &typed);
    /// Leaving the previous group (padded to 3, must be registered; no search)
    /// or the previous plate (padded to 6). False after a message.
    bool leavePreviousGroup(const QString &typed);
    bool leavePreviousPlate(const QString &typed);

    /// Leaving the warranty period: DTGARAN := DATAE + PERGARAN months.
    void leaveWarranty();
    /// Leaving the acquisition value: VATO3 := the latest revaluation's value, else VATO1 (the database's rule).
    void leaveAcquisitionValue();
    /// An empty sub-unit, or the Delete key in a sub-unit field: clears the
    /// sub-unit (and, while including, the current sub-unit that follows it).
    void clearSubUnit();

private:
    Outcome lookUp(Field field, const QString &code);
    void store(Field field, const QString &code, const std::optional<QString> &name);
    std::optional<QString> search(Field field);

    Tdm &m_dm;
    AssetSearches m_searches;
    QString m_groupName;
};

} // namespace assets

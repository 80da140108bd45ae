// The legion's part in the buff engine: routing by object kind, its condition
// and result keys (damage, skill casts and the movement actions among them),
// its boosts, its ranged targets and the sources of its active buffs.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "buff/BuffRules.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "defs/CBuffDefinitions.h"
#include "defs/CMovieInfo.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/BattleCombat.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {

// Bit 10 of m_tag, set by MoveInLine on a legion whose area changed during the action. It is or-ed
// in, so the other tag bits stay as they were.
constexpr int kMovedTag = 1024;
// Stands in for the measured value when there is no contrast to measure against. Strength and
// distance ratios of real opponents do not go below zero, so -1 stays distinct from a real 0.
constexpr int kNoContrast = -1;
// Used when the contrast has less than 1 strength or morale, which would otherwise divide by zero.
// Equal sides give 100, so this reads as ten times the other side.
constexpr int kFullRatio = 1000;
// Bit of a buff setting's Patch: sides are then judged from the reference object's faction instead
// of the legion's own.
constexpr int kPatchReference = 1;
// Kind digit of a range code that makes CollectBuffTargets return the areas themselves rather than
// the legions on them.
constexpr int kAreaTargets = 2;

using L = CBattleLegionInfo;
using C = SBuffCondition;
using R = SBuffResult;
using TConditionKey = bool (*)(L&, const C&);
using TResultKey = bool (*)(L&, const R&, IBuffableObject*);

// The single value of a result. A non-empty Args wins and FirstArg is then ignored; FirstArg
// counts when the result carries no list.
int First(const R& result) { return result.Args.empty() ? result.FirstArg : result.Args.front(); }

// The comparison takes an int, so wider values are pinned to the int limits first. A plain cast
// could wrap a large positive ratio into a negative one and turn the test around.
bool Test(const C& condition, int64_t actual) {
    return TestBuffCondition(condition, static_cast<int>(std::clamp<int64_t>(actual, INT32_MIN, INT32_MAX)));
}

// Sums are built in 64 bits and brought back through here, so an overflow stops at the int limit
// instead of wrapping.
int ClampInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// Args is a flat list of key, value, key, value. Values add to what the map holds, a new key
// starts from 0, and a trailing key without a value is dropped: {1, 10, 1, 5, 2} adds 15 under key
// 1 and nothing under 2.
bool AddPairs(const R& result, std::map<int, int>& map) {
    for (std::size_t i = 0; i + 1 < result.Args.size(); i += 2) {
        map[result.Args[i]] = ClampInt(static_cast<int64_t>(map[result.Args[i]]) + result.Args[i + 1]);
    }
    return true;
}

// The field is a template argument, so every instance has the plain TResultKey signature and can
// stand in the key table without a handler of its own. A later result on the same flag overwrites
// an earlier one.
template <bool LegionProps::*Flag>
bool SetFlag(L& legion, const R& result, IBuffableObject*) {
    legion.GetProps().*Flag = First(result) != 0;
    return true;
}

template <int LegionProps::*Field>
bool SetField(L& legion, const R& result, IBuffableObject*) {
    legion.GetProps().*Field = First(result);
    return true;
}

// Adds to the value already there, so several buffs stack on the default that ResetBuffState puts
// back. A rebuild that skipped the reset would count the same buffs twice.
template <int LegionProps::*Field>
bool AddField(L& legion, const R& result, IBuffableObject*) {
    int& field = legion.GetProps().*Field;
    field = ClampInt(static_cast<int64_t>(field) + First(result));
    return true;
}

// A missing faction on either side means no enmity, so unowned areas and legions without a faction
// do not count as hostile.
bool IsEnemy(const CBattleFactionInfo* own, const CBattleFactionInfo* other) {
    return own != nullptr && other != nullptr && own->IsEnemyOf(*other);
}

// A legion of the same group, a friend (same group or no enemy) or an enemy.
enum class ENeighbor { Mate, Friend, Enemy };

// The kinds overlap: a legion of the same group counts as Mate and also as Friend. The final
// return catches values outside the three, which can occur because CountNeighbors casts a plain
// int to the enum.
bool Counts(ENeighbor kind, const CBattleFactionInfo* own, const CBattleFactionInfo* theirs) {
    if (own == nullptr || theirs == nullptr) return false;
    const bool sameGroup = own->GetGroupId() == theirs->GetGroupId();
    switch (kind) {
        case ENeighbor::Mate:
            return sameGroup;
        case ENeighbor::Friend:
            return sameGroup || !own->IsEnemyOf(*theirs);
        case ENeighbor::Enemy:
            return own->IsEnemyOf(*theirs);
    }
    return false;
}

}  // namespace

// ---- Neighbours and contrast ----

int CBattleLegionInfo::CountNeighbors(int kind, bool deadOnly) {
    if (m_area == nullptr) {
        return 0;
    }
    const CBattleFactionInfo* own = GetFaction();
    int count = 0;
    for (CBattleAreaInfo* area : m_area->GetNeighborAreas()) {
        CBattleLegionInfo* legion = area->GetLegion();
        // Passes over empty areas, areas whose status is not 0 and land garrisons, so a garrison
        // next door adds to none of the neighbour counts.
        if (legion == nullptr || legion == this || area->GetStatus() != 0 || legion->IsLandGarrison())
            continue;
        // With deadOnly just the neighbours at zero strength remain. Without it strength is not
        // looked at, so the plain counts include the dead ones too.
        if (deadOnly && legion->m_strength >= 1) continue;
        if (Counts(static_cast<ENeighbor>(kind), own, legion->GetFaction())) ++count;
    }
    return count;
}

// Counts the opposed pairs of neighbouring cells that both hold an enemy, from 0 to 3. The pairs
// are directions 0 and 3, 1 and 4, 2 and 5: enemies at 0, 3 and 4 give 1, because direction 1 is
// free. Measuring starts from the area's first cell.
int CBattleLegionInfo::GetTrappedLevel() const {
    const CBattleGridInfo* cell = m_area != nullptr ? m_area->GetFirstCell() : nullptr;
    const CBattleFactionInfo* own = GetFaction();
    if (cell == nullptr || own == nullptr) {
        return 0;
    }
    // A missing cell, area, legion or faction ends the chain as "no enemy", so a legion at the map
    // edge cannot be trapped along a direction that leads off the map.
    const auto enemyAt = [own](const CBattleGridInfo* near) {
        const CBattleAreaInfo* area = near != nullptr ? near->GetArea() : nullptr;
        const CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
        const CBattleFactionInfo* theirs = legion != nullptr ? legion->GetFaction() : nullptr;
        return theirs != nullptr && theirs->IsEnemyOf(*own);
    };
    int level = 0;
    for (int direction = 0; direction < 3; ++direction) {
        if (enemyAt(cell->GetNeighbor(direction)) && enemyAt(cell->GetNeighbor(direction + 3))) ++level;
    }
    return level;
}

// The contrast is kept as an area and its legion is looked up on each call. After a move the
// answer is whoever stands there now, possibly nobody, so callers check for null.
CBattleLegionInfo* CBattleLegionInfo::GetContrastLegion() const {
    return m_contrastArea != nullptr ? m_contrastArea->GetLegion() : nullptr;
}

// Looks at the land slot alone, so a ship troop plays no part even while the legion is at sea. A
// troop without a setting row does not count as a garrison.
bool CBattleLegionInfo::IsLandGarrison() const {
    return m_troops[0] != nullptr && m_troops[0]->GetSetting() != nullptr &&
           m_troops[0]->GetSetting()->Category == kGarrisonCategory;
}

// ---- Conditions ----

bool CBattleLegionInfo::CheckCondition(const SBuffCondition& condition) {
    // Conditions about another kind of object are handed to the faction, area or troop this legion
    // is linked to; without that link the condition fails. What remains concerns the legion
    // itself.
    switch (condition.Type) {
        case kObjFaction: {
            CBattleFactionInfo* faction = m_factionId != 0 ? GetFaction() : nullptr;
            return faction != nullptr && faction->CheckCondition(condition);
        }
        case kObjArea:
        case kObjBuilding:
            return m_area != nullptr && m_area->CheckCondition(condition);
        case kObjTroop: {
            // Only the troop that suits the present terrain is asked, whereas troop results in
            // ExecuteBuffResult go to both slots.
            CBattleTroopInfo* troop = GetActiveTroop();
            return troop != nullptr && troop->CheckCondition(condition);
        }
        default:
            break;
    }
    static constexpr std::string_view kGapKey = "ContrastGeneralAbilityGap";
    // This key carries its argument in its name, so it cannot be a row of the table below.
    // "ContrastGeneralAbilityGap2" compares ability 2 of both generals.
    if (std::string_view(condition.Field).starts_with(kGapKey)) {
        const char last = condition.Field.back();
        // The bare key, or one that does not end in a digit, names no ability and is reported as
        // unknown. The last character supplies the index, which is therefore within 0 to 9.
        if (condition.Field.size() == kGapKey.size() || last < '0' || last > '9') {
            return UnknownCondition(condition);
        }
        const int index = last - '0';
        // A missing general counts as ability 0 on either side. With 80 here and 70 opposite the
        // gap is 10; with no general here it is -70.
        int64_t gap = m_general != nullptr ? m_general->GetAbility(index) : 0;
        const CBattleLegionInfo* other = GetContrastLegion();
        if (other != nullptr && other->m_general != nullptr) gap -= other->m_general->GetAbility(index);
        return Test(condition, gap);
    }
    // Built once, on the first call. The keys are views of string literals, which outlive the map,
    // and the lambdas capture nothing so that they convert to plain function pointers. A key made
    // from a temporary string would dangle.
    static const std::unordered_map<std::string_view, TConditionKey> kKeys = {
        {"Props.ElementalType", [](L& l, const C& c) { return Test(c, l.m_props.ElementalType); }},
        {"Props.DamageAbility", [](L& l, const C& c) { return Test(c, l.m_props.DamageAbility); }},
        {"IsPlayer",
         [](L& l, const C& c) {
             const CBattleFactionInfo* faction = l.m_factionId >= 1 ? l.GetFaction() : nullptr;
             return Test(c, faction != nullptr && faction->IsPlayer() ? 1 : 0);
         }},
        {"IsEnemyOfArea",
         [](L& l, const C& c) {
             if (l.m_factionId < 1) return Test(c, 0);
             // An area without an owner, or a legion standing on no area, yields 0 through
             // IsEnemy's null checks.
             const CBattleFactionInfo* owner = l.m_area != nullptr ? l.m_area->GetFaction() : nullptr;
             return Test(c, IsEnemy(l.GetFaction(), owner) ? 1 : 0);
         }},
        {"Level",
         [](L& l, const C& c) {
             const CBattleTroopInfo* troop = l.GetActiveTroop();
             return Test(c, troop != nullptr ? troop->GetLevel() : 0);
         }},
        {"Size", [](L& l, const C& c) { return Test(c, l.m_size); }},
        {"Strength", [](L& l, const C& c) { return Test(c, l.m_strength); }},
        {"StrengthPercent",
         [](L& l, const C& c) {
             const int max = l.GetMaxStrength();
             // Without a maximum there is no ratio, and the legion counts as full. This also keeps
             // the division below away from zero.
             if (max < 1) return Test(c, 100);
             const float ratio = static_cast<float>(l.m_strength) / static_cast<float>(max) * 100.0f;
             // The fraction is cut off, not rounded: 299 of 300 reads as 99, so a test for 100
             // needs the full strength.
             return Test(c, static_cast<int64_t>(ratio));
         }},
        {"Mobility", [](L& l, const C& c) { return Test(c, l.m_mobility); }},
        {"Morale", [](L& l, const C& c) { return Test(c, l.m_morale); }},
        {"MoralePercent",
         [](L& l, const C& c) {
             const int max = l.m_props.MaxMorale;
             // Measured against the buffed maximum, so the same morale reads lower once the
             // maximum rises: 80 is 80 percent of 100 but 66 percent of 120. A maximum of 0 gives
             // 0 instead of a division by zero.
             return Test(c, max != 0 ? static_cast<int64_t>(l.m_morale) * 100 / max : 0);
         }},
        {"Tag", [](L& l, const C& c) { return Test(c, l.m_tag); }},
        {"GivenSkillCD", [](L& l, const C& c) { return Test(c, l.m_givenSkillCD); }},
        {"GeneralSkillCD", [](L& l, const C& c) { return Test(c, l.m_generalSkillCD); }},
        {"GeneralId", [](L& l, const C& c) { return Test(c, l.GetGeneralId()); }},
        {"GeneralSex",
         [](L& l, const C& c) {
             const SGeneralSetting* setting = l.m_general != nullptr ? l.m_general->GetSetting() : nullptr;
             // 0 covers both a legion without a general and a general without a setting row.
             return Test(c, setting != nullptr ? setting->Sex : 0);
         }},
        {"GeneralNation",
         [](L& l, const C& c) {
             const SGeneralSetting* setting = l.m_general != nullptr ? l.m_general->GetSetting() : nullptr;
             return Test(c, setting != nullptr ? setting->Nation : 0);
         }},
        {"GeneralEquipments",
         [](L& l, const C& c) {
             // -1 marks a legion without a general, so a condition can tell it from a general
             // whose equipment result is 0.
             if (l.m_general == nullptr) return Test(c, -1);
             std::vector<const CEquipmentInfo*> pieces;
             return Test(c, l.m_general->GetEquipments(pieces));
         }},
        {"CanAttack", [](L& l, const C& c) { return Test(c, l.m_canAttack ? 1 : 0); }},
        {"NeighboringMates", [](L& l, const C& c) { return Test(c, l.CountNeighbors(0, false)); }},
        {"NeighboringFriends", [](L& l, const C& c) { return Test(c, l.CountNeighbors(1, false)); }},
        {"NeighboringEnemies", [](L& l, const C& c) { return Test(c, l.CountNeighbors(2, false)); }},
        {"NeighboringDeadMates", [](L& l, const C& c) { return Test(c, l.CountNeighbors(0, true)); }},
        {"NeighboringDeadFriends", [](L& l, const C& c) { return Test(c, l.CountNeighbors(1, true)); }},
        {"NeighboringDeadEnemies", [](L& l, const C& c) { return Test(c, l.CountNeighbors(2, true)); }},
        {"TrappedLevel", [](L& l, const C& c) { return Test(c, l.GetTrappedLevel()); }},
        {"MarchDistance", [](L& l, const C& c) { return Test(c, l.m_marchDistance); }},
        {"ContrastAreaDistance",
         [](L& l, const C& c) {
             // The distance needs both ends; if either area is missing the key tests -1.
             if (l.m_contrastArea == nullptr || l.m_area == nullptr) return Test(c, kNoContrast);
             return Test(c, CBattleAreaInfo::GetAreaDistance(*l.m_area, *l.m_contrastArea));
         }},
        {"ContrastLevelDistance",
         [](L& l, const C& c) {
             const CBattleLegionInfo* other = l.GetContrastLegion();
             // Without a contrast legion this tests 0, the same as equal levels, while the
             // neighbouring contrast keys test -1.
             if (other == nullptr) return Test(c, 0);
             const CBattleTroopInfo* mine = l.GetActiveTroop();
             const CBattleTroopInfo* theirs = other->GetActiveTroop();
             // Positive when this legion has the higher level. An absent active troop counts as
             // level 0, so level 12 against none gives 12.
             return Test(c, static_cast<int64_t>(mine != nullptr ? mine->GetLevel() : 0) -
                                (theirs != nullptr ? theirs->GetLevel() : 0));
         }},
        {"ContrastLegionStrengthPercent",
         [](L& l, const C& c) {
             const CBattleLegionInfo* other = l.GetContrastLegion();
             if (other == nullptr) return Test(c, kNoContrast);
             if (other->m_strength < 1) return Test(c, kFullRatio);
             // The product is formed in 64 bits before the division, so large strengths do not
             // overflow. 500 against 400 gives 125.
             return Test(c, static_cast<int64_t>(l.m_strength) * 100 / other->m_strength);
         }},
        {"ContrastLegionMoralePercent",
         [](L& l, const C& c) {
             const CBattleLegionInfo* other = l.GetContrastLegion();
             if (other == nullptr) return Test(c, kNoContrast);
             if (other->m_morale < 1) return Test(c, kFullRatio);
             return Test(c, static_cast<int64_t>(l.m_morale) * 100 / other->m_morale);
         }},
        {"ContrastBuildingStrengthPercent",
         [](L& l, const C& c) {
             // Compares the legion with the building on the contrast area, whether or not a legion
             // stands there as well.
             const CBattleBuildingInfo* building =
                 l.m_contrastArea != nullptr ? l.m_contrastArea->GetBuilding() : nullptr;
             if (building == nullptr) return Test(c, kNoContrast);
             if (building->GetStrength() < 1) return Test(c, kFullRatio);
             return Test(c, static_cast<int64_t>(l.m_strength) * 100 / building->GetStrength());
         }},
    };
    // Keys this class does not know go on to the base class, which has the last word on them.
    const auto found = kKeys.find(condition.Field);
    if (found != kKeys.end()) return found->second(*this, condition);
    return IBuffableObject::CheckCondition(condition);
}

// ---- Results ----

bool CBattleLegionInfo::ExecuteBuffResult(const SBuffResult& result, IBuffableObject* other) {
    // Results are routed by kind like conditions, and a missing faction or area makes the result
    // fail. Area and building results share one route through the area.
    switch (result.Type) {
        case kObjFaction: {
            CBattleFactionInfo* faction = m_factionId != 0 ? GetFaction() : nullptr;
            return faction != nullptr && faction->ExecuteBuffResult(result, other);
        }
        case kObjArea:
        case kObjBuilding:
            return m_area != nullptr && m_area->ExecuteBuffResult(result, other);
        case kObjTroop: {
            bool any = false;
            for (const auto& troop : m_troops) {
                // The call stands to the left of the "or" on purpose: with the operands swapped, a
                // success in the first slot would keep the second troop from receiving the result.
                if (troop != nullptr) any = troop->ExecuteBuffResult(result, other) || any;
            }
            return any;
        }
        default:
            break;
    }
    const bool done = ExecuteLegionResult(result, other);
    // Handlers report a lasting change through Props.Changed. It is spent here: the host drops its
    // march undo once and the flag is cleared for the next result. A handler that changes state
    // without the flag leaves the undo in place.
    if (done && m_props.Changed) {
        m_battle.GetHost().ClearMarchUndo();
        m_props.Changed = false;
    }
    return done;
}

// The legion's own result keys: one handler each, one row each in Table().
struct SLegionResultKeys {
    static bool AddAbilityPcts(L& l, const R& r, IBuffableObject*) {
        return AddPairs(r, l.m_props.ExtraGeneralAbilityPcts);
    }
    static bool AddAbilityVals(L& l, const R& r, IBuffableObject*) {
        return AddPairs(r, l.m_props.ExtraGeneralAbilityVals);
    }
    // Unlike the two ability handlers, this also queues the legion by id with the battle for a new
    // rating.
    static bool AddAdvantages(L& l, const R& r, IBuffableObject*) {
        AddPairs(r, l.m_props.ExtraGeneralAdvantages);
        l.m_battle.AddRerateLegion(l.m_id);
        return true;
    }
    static bool AddSkillIds(L& l, const R& r, IBuffableObject*) {
        // Reads the list alone, so a result with an empty Args adds nothing. The set absorbs an id
        // granted by several buffs.
        l.m_props.ExtraGeneralSkillIds.insert(r.Args.begin(), r.Args.end());
        return true;
    }
    static bool AddFondTerrainTypes(L& l, const R& r, IBuffableObject*) {
        // A single terrain may come in FirstArg, several come in Args. The set keeps one entry per
        // terrain.
        if (r.Args.empty()) {
            l.m_props.FondTerrainType.insert(r.FirstArg);
        } else {
            l.m_props.FondTerrainType.insert(r.Args.begin(), r.Args.end());
        }
        return true;
    }
    static bool AddDisplayableBuffs(L& l, const R& r, IBuffableObject*) {
        // A vector, so the order of arrival is kept and an id added twice is listed twice.
        l.m_props.DisplayableBuffIds.insert(l.m_props.DisplayableBuffIds.end(), r.Args.begin(), r.Args.end());
        return true;
    }
    static bool SetGivenSkillCD(L& l, const R& r, IBuffableObject*) {
        return l.SetCooldown(l.m_givenSkillCD, First(r));
    }
    static bool AddGivenSkillCD(L& l, const R& r, IBuffableObject*) {
        return First(r) == 0 ||
               l.SetCooldown(l.m_givenSkillCD, static_cast<int64_t>(l.m_givenSkillCD) + First(r));
    }
    // Both cooldown pairs go through SetCooldown, which keeps the value from going negative and
    // marks the change.
    static bool SetGeneralSkillCD(L& l, const R& r, IBuffableObject*) {
        return l.SetCooldown(l.m_generalSkillCD, First(r));
    }
    static bool AddGeneralSkillCD(L& l, const R& r, IBuffableObject*) {
        return First(r) == 0 ||
               l.SetCooldown(l.m_generalSkillCD, static_cast<int64_t>(l.m_generalSkillCD) + First(r));
    }
    static bool SetGeneralSkin(L& l, const R& r, IBuffableObject*) {
        if (l.m_general == nullptr) return false;
        // A negative skin, or the one already worn, leaves the general alone but still counts as
        // done. Only a legion without a general refuses the result.
        if (First(r) >= 0 && First(r) != l.m_general->GetSkin()) l.m_general->SetSkin(First(r));
        return true;
    }
    static bool SetCanAttack(L& l, const R& r, IBuffableObject*) {
        l.SetCanAttack(First(r) != 0);
        return true;
    }
    static bool SetCanMarch(L& l, const R& r, IBuffableObject*) {
        const CBattleTroopInfo* troop = l.GetActiveTroop();
        // Zero takes all mobility away. Any other value raises it to the active troop's figure but
        // does not lower it: with a troop figure of 8, mobility 0 becomes 8 while 12 stays 12.
        l.SetMobility(First(r) == 0 ? 0
                                    : std::max(l.m_mobility, troop != nullptr ? troop->GetMobility() : 0));
        return true;
    }
    // A new size keeps the strength's share of the maximum.
    static bool SetSize(L& l, const R& r, IBuffableObject*) {
        // The old maximum and share have to be read before m_size changes, since the second
        // GetMaxStrength call is made under the new size. For example 600 of 1000 is a share of
        // 0.6, and a new maximum of 1500 gives 900.
        const int before = l.GetMaxStrength();
        const float ratio = before < 1 ? 1.0f : static_cast<float>(l.m_strength) / static_cast<float>(before);
        if (First(r) == l.m_size) return true;
        l.m_size = std::clamp(First(r), 1, 3);
        const float scaled = ratio * static_cast<float>(l.GetMaxStrength());
        // The upper bound is the largest float below 2 to the power 31, so the cast to int stays
        // defined. The floor of 1 keeps rounding from taking the strength to 0, which would set
        // off the defeat moment of SetStrength.
        l.SetStrength(std::max(1, static_cast<int>(std::clamp(scaled, 0.0f, 2147483520.0f))));
        return true;
    }
    static bool SetMobility(L& l, const R& r, IBuffableObject*) {
        l.SetMobility(First(r));
        return true;
    }
    static bool AddMobility(L& l, const R& r, IBuffableObject*) {
        // The sum is guarded against int overflow here; SetMobility then applies the 0 to 30
        // range.
        l.SetMobility(ClampInt(static_cast<int64_t>(l.m_mobility) + First(r)));
        return true;
    }
    static bool SetMorale(L& l, const R& r, IBuffableObject*) {
        // Unforced, so the morale locks and the normal range apply. MoralePercent= below passes
        // true and goes past both.
        l.SetMorale(First(r), false);
        return true;
    }
    static bool AddMorale(L& l, const R& r, IBuffableObject*) {
        const int64_t v = First(r);
        int64_t o = 0;
        // The speed is a percentage on top of the step. A step of 10 with up speed 50 becomes 15;
        // a step of -10 with down speed -20 becomes -8. A zero step stays zero.
        if (v >= 1) o = v + l.m_props.ExtraMoraleUpSpeed * v / 100;
        if (v < 0) o = v + l.m_props.ExtraMoraleDownSpeed * v / 100;
        // The prompt is added only when the morale really changed, and it carries the computed
        // step, not the part that fitted below the maximum.
        if (l.SetMorale(ClampInt(l.m_morale + o), false)) l.AddPrompt("Morale", o);
        return true;
    }
    static bool SetMoralePercent(L& l, const R& r, IBuffableObject*) {
        // The value is a share of the buffed maximum: 50 with a maximum of 120 sets 60.
        l.SetMorale(ClampInt(static_cast<int64_t>(First(r)) * l.m_props.MaxMorale / 100), true);
        return true;
    }
    static bool AddMoralePercent(L& l, const R& r, IBuffableObject*) {
        // The product is in hundredths of a point. Anything short of a whole point, such as 1
        // percent of 50, is dropped. 10 percent of 120 gives 12 points, and with up speed 50 the
        // step becomes 18.
        const int64_t m = static_cast<int64_t>(First(r)) * l.m_props.MaxMorale;
        int64_t o = 0;
        if (m >= 100) o = m / 100 + l.m_props.ExtraMoraleUpSpeed * (m / 100) / 100;
        if (m <= -100) o = m / 100 + l.m_props.ExtraMoraleDownSpeed * (m / 100) / 100;
        l.SetMorale(ClampInt(l.m_morale + o), false);
        l.AddPrompt("Morale", o);
        return true;
    }
    static bool AddStrength(L& l, const R& r, IBuffableObject*) {
        l.SetStrength(ClampInt(static_cast<int64_t>(l.m_strength) + First(r)));
        l.AddPrompt("Strength", First(r));
        return true;
    }
    static bool AddMaxStrengthPercent(L& l, const R& r, IBuffableObject*) {
        // The share is divided by the legion's strength percentage, not by a fixed 100. With a
        // maximum of 4000, a value of 10 gives 400 at percentage 100 and 200 at percentage 200.
        const int64_t o = static_cast<int64_t>(First(r)) * l.GetMaxStrength() / l.StrengthDivisor();
        l.SetStrength(ClampInt(l.m_strength + o));
        l.AddPrompt("Strength", o);
        return true;
    }
    static bool AddCurStrengthPercent(L& l, const R& r, IBuffableObject*) {
        // Works on the current strength, so repeated results compound: at percentage 100, two
        // steps of -10 take 1000 to 900 and then to 810.
        const int64_t o = static_cast<int64_t>(First(r)) * l.m_strength / l.StrengthDivisor();
        l.SetStrength(ClampInt(l.m_strength + o));
        l.AddPrompt("Strength", o);
        return true;
    }
    static bool AddExp(L& l, const R& r, IBuffableObject*) {
        l.AddExp(First(r));
        return true;
    }
    // A positive value sets its bits; a negative one takes them off when any is set.
    static bool AddTag(L& l, const R& r, IBuffableObject*) {
        // The sign picks the operation. The negation below is done in 64 bits because the smallest
        // int has no positive counterpart in 32.
        const int v = First(r);
        if (v > 0) {
            l.m_tag |= v;
        } else if (v < 0 && (l.m_tag & -static_cast<int64_t>(v)) != 0) {
            // Plain subtraction clears exactly the named bits when all of them are set: tag 6 with
            // -2 leaves 4.
            l.m_tag = ClampInt(static_cast<int64_t>(l.m_tag) + v);
        }
        return true;
    }
    // The damage is taken by the legion that executes the result; the other object is the one that
    // strikes, and the value is a percentage of its hit.
    static bool CauseDamage(L& l, const R& r, IBuffableObject* o) { return l.TakeDamageFrom(o, First(r)); }
    static bool CastSkillToSelf(L& l, const R& r, IBuffableObject*) {
        // Passing false leaves the battle's cast area ids alone, because caster and target are the
        // same legion.
        return l.CastSkillOn(First(r), l, false);
    }
    static bool CastSkillToOther(L& l, const R& r, IBuffableObject* o) {
        // Casts on another object are limited to legions and buildings; a missing or different
        // target makes the result fail before any skill is looked up.
        if (o == nullptr || (o->GetObjType() != IBuffableObject::kObjLegion &&
                             o->GetObjType() != IBuffableObject::kObjBuilding))
            return false;
        return l.CastSkillOn(First(r), *o, true);
    }
    static bool RobAreaIncome(L& l, const R& r, IBuffableObject*) { return l.RobAreaIncome(First(r)); }
    static bool SwapArea(L& l, const R&, IBuffableObject*) { return l.SwapArea(); }
    // Five action names share this handler, which is why the name itself is passed on for
    // MoveInLine to tell them apart.
    static bool MoveInLine(L& l, const R& r, IBuffableObject*) { return l.MoveInLine(r.Func); }

    static const std::unordered_map<std::string_view, TResultKey>& Table() {
        using P = LegionProps;
        // The operator is part of the key: "=" sets, "+" adds and "()" runs an action. "Morale="
        // and "Morale+" are therefore separate rows, and a new key must be spelled with its
        // operator to be found.
        static const std::unordered_map<std::string_view, TResultKey> kKeys = {
            {"Props.Invisible=", SetFlag<&P::Invisible>},
            {"Props.IgnoreZoc=", SetFlag<&P::IgnoreZoc>},
            {"Props.DevoidZoc=", SetFlag<&P::DevoidZoc>},
            {"Props.EquipLocked=", SetFlag<&P::EquipLocked>},
            {"Props.MoraleLocked=", SetFlag<&P::MoraleLocked>},
            {"Props.MoraleUpDisabled=", SetFlag<&P::MoraleUpDisabled>},
            {"Props.MoraleDownDisabled=", SetFlag<&P::MoraleDownDisabled>},
            {"Props.MarchDisabled=", SetFlag<&P::MarchDisabled>},
            {"Props.AttackDisabled=", SetFlag<&P::AttackDisabled>},
            {"Props.SkillDisabled=", SetFlag<&P::SkillDisabled>},
            {"Props.IsTaunting=", SetFlag<&P::IsTaunting>},
            {"Props.GivenSkillId=", SetField<&P::GivenSkillId>},
            {"Props.ElementalType=", SetField<&P::ElementalType>},
            {"Props.DamageAbility=", SetField<&P::DamageAbility>},
            {"Props.AttackBalanceOffset+", AddField<&P::AttackBalanceOffset>},
            {"Props.MaxMorale+", AddField<&P::MaxMorale>},
            {"Props.ExtraMarchCostMobility+", AddField<&P::ExtraMarchCostMobility>},
            {"Props.ExtraMoraleUpSpeed+", AddField<&P::ExtraMoraleUpSpeed>},
            {"Props.ExtraMoraleDownSpeed+", AddField<&P::ExtraMoraleDownSpeed>},
            {"Props.ExtraExpUpSpeed+", AddField<&P::ExtraExpUpSpeed>},
            {"Props.ExtraFoodCost+", AddField<&P::ExtraFoodCost>},
            {"Props.ExtraSkillCD+", AddField<&P::ExtraSkillCD>},
            {"Props.ExtraGeneralAllSkillsLevel+", AddField<&P::ExtraGeneralAllSkillsLevel>},
            {"Props.ExtraGeneralActSkillsLevel+", AddField<&P::ExtraGeneralActSkillsLevel>},
            {"Props.ExtraGeneralPsvSkillsLevel+", AddField<&P::ExtraGeneralPsvSkillsLevel>},
            {"Props.ExtraGeneralAbilityPcts+", AddAbilityPcts},
            {"Props.ExtraGeneralAbilityVals+", AddAbilityVals},
            {"Props.ExtraGeneralAdvantages+", AddAdvantages},
            {"Props.ExtraGeneralSkillIds+", AddSkillIds},
            {"Props.FondTerrainType+", AddFondTerrainTypes},
            {"Props.DisplayableBuffIds+", AddDisplayableBuffs},
            {"GivenSkillCD=", SetGivenSkillCD},
            {"GivenSkillCD+", AddGivenSkillCD},
            {"GeneralSkillCD=", SetGeneralSkillCD},
            {"GeneralSkillCD+", AddGeneralSkillCD},
            {"GeneralSkin=", SetGeneralSkin},
            {"CanAttack=", SetCanAttack},
            {"CanMarch=", SetCanMarch},
            {"Size=", SetSize},
            {"Mobility=", SetMobility},
            {"Mobility+", AddMobility},
            {"Morale=", SetMorale},
            {"Morale+", AddMorale},
            {"MoralePercent=", SetMoralePercent},
            {"MoralePercent+", AddMoralePercent},
            {"Strength+", AddStrength},
            {"MaxStrengthPercent+", AddMaxStrengthPercent},
            {"CurStrengthPercent+", AddCurStrengthPercent},
            {"Exp+", AddExp},
            {"Tag+", AddTag},
            {"CauseDamage=", CauseDamage},
            {"CastSkillToSelf=", CastSkillToSelf},
            {"CastSkillToOther=", CastSkillToOther},
            {"RobAreaIncome=", RobAreaIncome},
            {"SwapArea()", SwapArea},
            {"CrossOver()", MoveInLine},
            {"BeatBack()", MoveInLine},
            {"BothPush()", MoveInLine},
            {"DrawBack()", MoveInLine},
            {"BothPull()", MoveInLine},
        };
        return kKeys;
    }
};

// An exact match on the key runs its handler with this legion as the receiver. Names that are
// neither in the table nor actions go to the base class.
bool CBattleLegionInfo::ExecuteLegionResult(const SBuffResult& result, IBuffableObject* other) {
    const auto& keys = SLegionResultKeys::Table();
    const auto found = keys.find(result.Func);
    if (found != keys.end()) return found->second(*this, result, other);
    // An action name that is none of the six is refused quietly.
    if (result.Func.find("()") != std::string::npos) return false;
    return IBuffableObject::ExecuteBuffResult(result, other);
}

void CBattleLegionInfo::AddPrompt(const char* key, int64_t amount) {
    // A missing entry starts at 0, so several results under one key add up to a single figure
    // until the named values are cleared.
    int& value = m_namedValues[key];
    value = ClampInt(static_cast<int64_t>(value) + amount);
}

int64_t CBattleLegionInfo::StrengthDivisor() const {
    // Kept at 1 or more because two handlers divide by it.
    return m_defStrengthPercent > 1 ? m_defStrengthPercent : 1;
}

bool CBattleLegionInfo::SetCooldown(int& cooldown, int64_t value) {
    const int clamped = ClampInt(std::max<int64_t>(value, 0));
    // Writing the value already held counts as done but returns before Changed is set, so it does
    // not cost the player the march undo.
    if (value == cooldown) {
        return true;
    }
    cooldown = clamped;
    m_props.Changed = true;
    return true;
}

bool CBattleLegionInfo::AddExp(int amount) {
    CBattleTroopInfo* troop = GetActiveTroop();
    // False here means no level was gained, which is also the answer for a legion without an
    // active troop and for zero experience.
    if (troop == nullptr || amount == 0) {
        return false;
    }
    return troop->SetExperience(ClampInt(static_cast<int64_t>(troop->GetExperience()) + amount));
}

bool CBattleLegionInfo::TakeDamageFrom(IBuffableObject* other, int percent) {
    if (other == nullptr || other->GetObjType() != kObjLegion) {
        return false;
    }
    auto& attacker = static_cast<CBattleLegionInfo&>(*other);
    CBattleAreaInfo* theirArea = attacker.m_area;
    // Left null when the legion strikes itself, so that the one area is not restored and
    // snapshotted twice in the loops below.
    CBattleAreaInfo* ownArea = &attacker != this ? m_area : nullptr;
    for (CBattleAreaInfo* area : {theirArea, ownArea}) {
        if (area == nullptr) continue;
        // Buffs fired by the attack may alter the areas' props. Restoring first settles an earlier
        // snapshot, and the new one is the state that the loop after the hit returns to.
        area->RestoreProps();
        area->SnapshotProps();
    }
    if (&attacker == this) {
        // A legion striking itself fires the attack moment once. Otherwise the attacker's buffs
        // fire before the defender's, and both must run before the hit so that they can count in
        // it.
        TriggerBuffs(kMomentAttack, this);
    } else {
        attacker.TriggerBuffs(kMomentAttack, this);
        TriggerBuffs(kMomentAttack, &attacker);
    }
    // The percentage becomes a factor: 150 gives 1.5 and 100 leaves the hit unchanged.
    const SHitResult hit = LegionAttackLegion(attacker, *this, static_cast<float>(percent) / 100.0f);
    // Packs damage and critical into one number, as the key says. A critical hit for 120 adds
    // -1199, a normal one -1200, so the last digit tells them apart as long as one hit is stored.
    AddPrompt("Strength*10+Critical", (hit.Critical ? 1 : 0) - 10 * static_cast<int64_t>(hit.Damage));
    for (CBattleAreaInfo* area : {theirArea, ownArea}) {
        if (area != nullptr) area->RestoreProps();
    }
    m_props.Changed = true;
    return true;
}

bool CBattleLegionInfo::RobAreaIncome(int percent) {
    CBattleBuildingInfo* building = m_area != nullptr ? m_area->GetBuilding() : nullptr;
    CBattleFactionInfo* faction = GetFaction();
    if (building == nullptr || faction == nullptr) {
        return false;
    }
    // Each facility row has two sets of incomes, and the ones with the C suffix count in conquest
    // mode.
    const bool conquest = m_battle.GetMode() == EGameMode::kConquest;
    int64_t coin = 0;
    int64_t tech = 0;
    int64_t food = 0;
    std::vector<const SFacilitySetting*> rows;
    // The rows must be summed before ResetUpgradedFacilities runs at the end, as the reset changes
    // what the building has.
    building->GetFacilities(rows);
    for (const SFacilitySetting* row : rows) {
        coin += conquest ? row->IncomeCoinC : row->IncomeCoin;
        tech += conquest ? row->IncomeTechC : row->IncomeTech;
        food += conquest ? row->IncomeFoodC : row->IncomeFood;
    }
    // Multiplied before dividing, in 64 bits, with the fraction cut off. Incomes of 120 and 80 at
    // 50 percent pay 100.
    faction->SetCoin(ClampInt(faction->GetCoin() + percent * coin / 100));
    faction->SetTech(ClampInt(faction->GetTech() + percent * tech / 100));
    faction->SetFood(ClampInt(faction->GetFood() + percent * food / 100));
    building->ResetUpgradedFacilities();
    return true;
}

bool CBattleLegionInfo::CastSkillOn(int skillId, IBuffableObject& target, bool toOther) {
    const auto& skills = GetDataTable<SSkillTable>(m_battle.GetData()).Map;
    const auto found = skills.find(skillId);
    // An unknown skill fails before anything is touched, so the cast area ids are not set and no
    // change is flagged.
    if (found == skills.end()) {
        return false;
    }
    if (toOther) {
        // The skill's own results may include SwapArea or MoveInLine, which find both ends through
        // these ids. They have to be set before the cast; 0 stands for an object without an area.
        m_battle.SetCastAreaIds(m_area != nullptr ? m_area->GetId() : 0,
                                target.GetArea() != nullptr ? target.GetArea()->GetId() : 0);
    }
    std::unique_ptr<CMovieInfo> movie;
    m_battle.GetHost().CastSkill(*found->second, *this, target, &movie);
    // The area is read after the cast, so if the skill moved the caster the movie is queued where
    // it stands now. The host may leave the movie null.
    if (movie != nullptr && m_area != nullptr) m_area->QueueMovie(std::move(movie));
    m_props.Changed = true;
    // Cleared after the cast so that a later movement action does not act on the areas of a
    // finished one.
    if (toOther) m_battle.SetCastAreaIds(0, 0);
    return true;
}

// ---- Movement actions ----

void CBattleLegionInfo::MoveTo(CBattleAreaInfo& area) {
    // SetArea relinks both sides; the new id is then noted among the named values, replacing an
    // earlier one, so after several moves the last area remains.
    SetArea(&area);
    m_namedValues["AreaId"] = area.GetId();
}

bool CBattleLegionInfo::SwapArea() {
    // This legion is the target of the cast, and the source is the caster's area. Outside a cast
    // on another object there is no source, and the swap is refused.
    CBattleAreaInfo* source = m_battle.GetArea(m_battle.GetCastSourceAreaId());
    // Nothing moves when the legion already stands on the source or when either area is primary.
    // All checks come before the first SetArea, so a refused swap changes nothing.
    if (source == nullptr || source == m_area || (m_area != nullptr && m_area->IsPrimary()) ||
        source->IsPrimary()) {
        return false;
    }
    // Kept aside because MoveTo overwrites m_area, and the other legion still has to be sent
    // there.
    CBattleAreaInfo* former = m_area;
    CBattleLegionInfo* standing = source->GetLegion();
    // The caster's area is emptied first, so each legion arrives on an area without another legion
    // linked to it. An empty source simply makes this a one-way move.
    if (standing != nullptr) standing->SetArea(nullptr);
    MoveTo(*source);
    if (standing != nullptr && former != nullptr) standing->MoveTo(*former);
    m_props.Changed = true;
    return true;
}

bool CBattleLegionInfo::MoveInLine(const std::string& action) {
    CBattleAreaInfo* a = m_battle.GetArea(m_battle.GetCastSourceAreaId());
    CBattleAreaInfo* b = m_battle.GetArea(m_battle.GetCastTargetAreaId());
    // Legion B may be moved off b or have A take its place, so a primary b stops every action. A
    // primary a matters only for BothPull, the one action that moves a legion onto a.
    if (a == nullptr || b == nullptr || b->IsPrimary() || (a->IsPrimary() && action == "BothPull()")) {
        return false;
    }
    CBattleLegionInfo* onA = a->GetLegion();
    CBattleLegionInfo* onB = b->GetLegion();
    if (onA == nullptr || onB == nullptr) {
        return false;
    }
    // Forward actions need the area behind b as seen from a, the others the area behind a as seen
    // from b. With c as that area, the line is a, b, c in the first case and c, a, b in the
    // second.
    const bool forward = action == "CrossOver()" || action == "BeatBack()" || action == "BothPush()";
    CBattleAreaInfo* c =
        forward ? CBattleAreaInfo::GetAreaBeyond(a, b, 1) : CBattleAreaInfo::GetAreaBeyond(b, a, 1);
    const CBattleBuildingInfo* building = c != nullptr ? c->GetBuilding() : nullptr;
    // The one area that gets a new occupant must exist, be free of legions, not be primary, have
    // status 0 and hold no building with strength left. This is settled before any move, so a
    // refusal leaves both legions in place.
    if (c == nullptr || c->IsPrimary() || c->GetLegion() != nullptr ||
        (building != nullptr && building->GetStrength() > 0) || c->GetStatus() != 0) {
        return false;
    }
    // The starting areas are remembered so that the moved tag can be given afterwards to the
    // legions that really changed place, whichever branch ran.
    CBattleAreaInfo* const startA = onA->m_area;
    CBattleAreaInfo* const startB = onB->m_area;
    // In both cases A alone goes to c: past B when crossing over, away from B when drawing back. B
    // keeps its area.
    if (action == "CrossOver()" || action == "DrawBack()") {
        onA->MoveTo(*c);
    } else if (action == "BothPull()") {
        // A has to leave first, because B then takes its place. In the other order SetArea would
        // unlink A from the area it still stood on.
        onA->MoveTo(*c);
        onB->MoveTo(*a);
    } else if (action == "BeatBack()") {
        onB->MoveTo(*c);
    } else {
        // The mirror case for BothPush: B makes room by moving to c, then A follows onto b.
        onB->MoveTo(*c);
        onA->MoveTo(*b);
    }
    // BeatBack, for example, tags only B, and CrossOver only A.
    if (onA->m_area != startA) onA->m_tag |= kMovedTag;
    if (onB->m_area != startB) onB->m_tag |= kMovedTag;
    m_props.Changed = true;
    return true;
}

// ---- Boosts ----

SBuffCondition CBattleLegionInfo::BoostCondition(const SBuffCondition& condition, IBuffableObject* other) {
    // Area and building conditions are boosted by the area, matching the route CheckCondition
    // takes for them. Without an area, and for all other kinds, the base class does it.
    if ((condition.Type == kObjArea || condition.Type == kObjBuilding) && m_area != nullptr) {
        return m_area->BoostCondition(condition, other);
    }
    return IBuffableObject::BoostCondition(condition, other);
}

SBuffResult CBattleLegionInfo::BoostResult(const SBuffResult& result, IBuffableObject* other) {
    // Same split as in BoostCondition. Faction and troop results are boosted as the legion's own,
    // although ExecuteBuffResult later passes them on.
    if ((result.Type == kObjArea || result.Type == kObjBuilding) && m_area != nullptr) {
        return m_area->BoostResult(result, other);
    }
    return IBuffableObject::BoostResult(result, other);
}

// ---- Targets ----

void CBattleLegionInfo::CollectBuffTargets(const SBuffSetting& setting, IBuffableObject* reference,
                                           TObjects& out) {
    out.clear();
    int code = setting.Range;
    // Widened before taking the absolute value, since the smallest int has none in 32 bits.
    const int64_t magnitude = std::llabs(static_cast<int64_t>(code));
    int64_t kind = 0;
    // Codes of three or more digits end in the kind. 312 splits into kind 2, which means areas,
    // and code 31, which carries relation 1. The code 31 alone gives the same relation but yields
    // legions.
    if (magnitude >= 100) {
        kind = magnitude % 10;
        code /= 10;
    }
    // The relation is the last digit of what is left. Single-digit and negative codes have none
    // and fall back to 0, the same group.
    int relation = code > 9 ? code % 10 : 0;
    const CBattleFactionInfo* reach = GetFaction();
    if ((setting.Patch & kPatchReference) != 0) {
        // Judged from the reference's faction, own and enemy change places, so relations 0 and 1
        // are swapped while 2 stays. Without a reference there is no faction to judge by and the
        // result is empty.
        reach = reference != nullptr ? m_battle.GetFaction(reference->GetFactionId()) : nullptr;
        if (relation == 0 || relation == 1) relation = 1 - relation;
    }
    // The output was cleared at the start, so this early return means no targets rather than
    // leftovers from an earlier call.
    if (m_area == nullptr || reach == nullptr) {
        return;
    }
    CBattleAreaInfo::TAreaList areas;
    // The code still holds its relation digit here; the area works out the reach from the code
    // itself.
    m_area->CollectAreasByRangeCode(code, reference, areas);
    for (CBattleAreaInfo* area : areas) {
        if (area->GetStatus() != 0) continue;
        IBuffableObject* candidate = area;
        const CBattleFactionInfo* theirs = area->GetFaction();
        if (kind != kAreaTargets) {
            CBattleLegionInfo* legion = area->GetLegion();
            // When legions are wanted, an area without one gives no target, and the side is then
            // judged by the legion's faction, not by the owner of the ground.
            if (legion == nullptr) continue;
            candidate = legion;
            theirs = legion->GetFaction();
        }
        // Objects without a faction are left out even under relation 2, which otherwise takes both
        // sides.
        if (theirs == nullptr) continue;
        // 2 takes everyone with a faction, 1 enemies, 0 the same group. Any other digit matches
        // nothing.
        const bool allowed = relation == 2 || (relation == 1 && reach->IsEnemyOf(*theirs)) ||
                             (relation == 0 && reach->GetGroupId() == theirs->GetGroupId());
        if (allowed) out.push_back(candidate);
    }
}

// ---- Active buffs ----

void CBattleLegionInfo::CollectActiveBuffs(TSettings& out) {
    const CDataSystem& data = m_battle.GetData();
    const CBuffDefinitions& buffs = GetBuffDefinitions(data);
    const auto& attributes = GetDataTable<SAttributeTable>(data).Map;
    // Ids that name no buff are skipped. The settings are appended without a check for duplicates,
    // so a buff granted by two sources appears twice.
    const auto addAll = [&buffs, &out](const std::vector<int>& ids) {
        for (int id : ids) {
            if (const SBuffSetting* setting = buffs.Find(id); setting != nullptr) out.push_back(setting);
        }
    };
    const auto addAttributes = [&](const std::vector<int>& ids, int objType) {
        for (int id : ids) {
            const auto found = attributes.find(id);
            // An attribute row belongs to one kind of object. The filter lets the same id list be
            // passed once for the legion and once for the troop, with each row taken in its own
            // turn.
            if (found != attributes.end() && found->second->ObjType == objType)
                addAll(found->second->BuffIds);
        }
    };
    if (m_extraBuffId != 0) {
        const int pending = m_extraBuffId;
        // Cleared before use, so the extra buff is handled once, even if applying it leads back
        // into this method.
        m_extraBuffId = 0;
        if (const SBuffSetting* setting = buffs.Find(pending); setting != nullptr) {
            // A buff with neither rounds nor count has no duration and takes effect on the spot.
            // One with either is merged as an instance, and this runs before m_buffs is read
            // further down.
            if (setting->Round < 1 && setting->Count < 1) {
                ApplyBuff(*setting, nullptr);
            } else {
                MergeBuff(pending, 0, true);
            }
        }
    }
    for (const SBuffSetting* setting : buffs.GetBoundBuffs()) {
        if (setting->Binding == kObjLegion) out.push_back(setting);
    }
    // Legion attributes come from both slots, so a ship adds its share on land too. Troop
    // attributes further down come from the active troop alone and so change between land and sea.
    for (const auto& troop : m_troops) {
        if (troop != nullptr && troop->GetLevelSetting() != nullptr)
            addAttributes(troop->GetLevelSetting()->AttrIds, kObjLegion);
    }
    const CBattleFactionInfo* faction = GetFaction();
    if (const CBattleTroopInfo* active = GetActiveTroop(); active != nullptr) {
        for (const SBuffSetting* setting : buffs.GetBoundBuffs()) {
            if (setting->Binding == kObjTroop) out.push_back(setting);
        }
        if (active->GetLevelSetting() != nullptr)
            addAttributes(active->GetLevelSetting()->AttrIds, kObjTroop);
        // The faction's selected attributes are read twice: here for the troop rows, which need an
        // active troop, and below for the legion rows, which do not.
        if (faction != nullptr) {
            addAttributes(faction->GetSelectedAttributes(), kObjTroop);
            addAll(faction->GetTroopBuffIds());
        }
    }
    if (faction != nullptr) {
        addAttributes(faction->GetSelectedAttributes(), kObjLegion);
        addAll(faction->GetLegionBuffIds());
        addAll(faction->GetProps().FactionLegionBuffs);
    }
    if (m_area != nullptr) {
        // These follow the city whose area the legion stands in, so they change as it moves; an
        // area without a city gives none.
        if (const CBattleAreaInfo* city = m_area->GetCityArea(); city != nullptr) {
            addAll(city->GetProps().CityLegionBuffs);
        }
    }
    // Instances hold only an id, and an instance whose id no longer names a buff is passed over.
    for (const auto& buff : m_buffs) {
        if (const SBuffSetting* setting = buffs.Find(buff->Id); setting != nullptr) out.push_back(setting);
    }
    // The check is needed because CollectGeneralBuffs uses m_general without testing it.
    if (m_general != nullptr) CollectGeneralBuffs(out);
}

void CBattleLegionInfo::CollectGeneralBuffs(TSettings& out) const {
    const CDataSystem& data = m_battle.GetData();
    const CBuffDefinitions& buffs = GetBuffDefinitions(data);
    const auto addAll = [&buffs, &out](const std::vector<int>& ids) {
        for (int id : ids) {
            if (const SBuffSetting* setting = buffs.Find(id); setting != nullptr) out.push_back(setting);
        }
    };
    const auto& skills = GetDataTable<SSkillTable>(data).Map;
    for (int id : m_general->GetSkillIds()) {
        const auto found = skills.find(id);
        // Active skills are left out, since their effect comes from being cast through
        // CastSkillOn. Only passive skills aimed at legions act all the time.
        if (found != skills.end() && !found->second->IsActive && found->second->ObjType == kObjLegion)
            addAll(found->second->BuffIds);
    }
    if (const SGeneralRankSetting* rank = m_general->GetRank(); rank != nullptr) addAll(rank->BuffIds);
    std::vector<const CEquipmentInfo*> pieces;
    m_general->GetEquipments(pieces);
    for (const CEquipmentInfo* piece : pieces) addAll(piece->GetEffects());
    // Bonuses for pieces worn together come on top of the effects of each single piece collected
    // above.
    std::vector<const SEquipmentTeamSetting*> teamBonuses;
    m_general->GetEquipmentTeamBonuses(teamBonuses);
    for (const SEquipmentTeamSetting* row : teamBonuses) addAll(row->BuffIds);
    std::vector<const SBuffSetting*> fetters;
    m_general->GetActiveFetters(fetters);
    // These arrive as settings rather than ids, so they are appended directly without a lookup.
    out.insert(out.end(), fetters.begin(), fetters.end());
}

// The faction's part in the buff engine: its condition and result keys, the
// reset of its props and caches, its contrast and its buff sources.

#include <algorithm>
#include <charconv>
#include <string_view>
#include <unordered_map>

#include "base/knLog.h"
#include "buff/BuffRules.h"
#include "buff/TBuffKeyTable.h"
#include "controller/EBattleEvent.h"
#include "data/ConquestTables.h"
#include "data/ExpeditionTables.h"
#include "data/MapTables.h"
#include "data/StageTables.h"
#include "data/TroopTables.h"
#include "defs/CBuffDefinitions.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

using F = CBattleFactionInfo;
using C = SBuffCondition;
using R = SBuffResult;
using TConditionKey = bool (*)(F&, const C&);
using TResultKey = bool (*)(F&, const R&);

// A result without arguments reads as 0, so additive keys become no-ops and assigning keys write
// 0. Arguments after the first are ignored by the keys that rely on this.
int First(const R& result) { return result.Args.empty() ? 0 : result.Args.front(); }

// Puts the comparison of every key in this file in one place: a key only works out the actual int,
// and the condition carries the operator and the value to compare with.
bool Test(const C& condition, int actual) { return TestBuffCondition(condition, actual); }

// map[key] += amount for each complete pair.
bool AddPairs(const R& result, std::map<int, int>& map) {
    // Writing the bound as i + 1 < size() keeps an empty list from wrapping the unsigned size, and
    // it drops an odd last argument. A repeated key adds up: {1, 10, 2, 5, 1, 3} gives 1 -> 13 and
    // 2 -> 5.
    for (std::size_t i = 0; i + 1 < result.Args.size(); i += 2) map[result.Args[i]] += result.Args[i + 1];
    return true;
}

// The member pointer is a template argument, so each field gets its own plain function that fits
// TResultKey and can sit in the key table without a lambda.
template <int SFactionProps::*Field>
bool AddField(F& faction, const R& result) {
    // Adds to the current value, so applying the same result twice without a reset in between
    // stacks: +5 twice gives 10. ResetBuffState has to run before the buffs are applied afresh.
    faction.GetProps().*Field += First(result);
    return true;
}

// The map counterpart of AddField. The arguments are read as key and amount pairs, and the amounts
// stack on what earlier buffs left in the same map.
template <std::map<int, int> SFactionProps::*Field>
bool AddMap(F& faction, const R& result) {
    return AddPairs(result, faction.GetProps().*Field);
}

// Looks up without inserting, so a missing id yields null rather than a new empty row. Callers
// must test the result, since ids come from data tables that may not match each other.
template <class Row>
const Row* FindRow(const std::unordered_map<int, Row*>& map, int id) {
    const auto found = map.find(id);
    return found != map.end() ? found->second : nullptr;
}

}  // namespace

// ---- Contrast ----

IBuffableObject* CBattleFactionInfo::GetContrast() { return m_contrast; }

// Null, the faction itself and objects of another type are ignored, and the previous contrast then
// stays in place. The type test is also what makes the static_cast below valid. Only the pointer
// is kept, not ownership.
void CBattleFactionInfo::SetContrast(IBuffableObject* object) {
    if (object == nullptr || object == this || object->GetObjType() != kObjFaction) return;
    m_contrast = static_cast<CBattleFactionInfo*>(object);
}

// ---- Conditions ----

bool CBattleFactionInfo::CheckCondition(const SBuffCondition& condition) {
    // Built once and shared by all factions: the lambdas capture nothing and get the faction as an
    // argument. Exact names are tried first, then the PrimaryAreas prefix, then the Contrast keys,
    // and the base class last.
    static const TBuffKeyTable<TConditionKey> kKeys = {
        {"OnTurn", [](F& f, const C& c) { return Test(c, f.m_onTurn ? 1 : 0); }},
        {"IsPlayer", [](F& f, const C& c) { return Test(c, &f == f.m_battle.GetPlayerFaction() ? 1 : 0); }},
        {"Coin", [](F& f, const C& c) { return Test(c, f.m_coin); }},
        {"Tech", [](F& f, const C& c) { return Test(c, f.m_tech); }},
        {"Food", [](F& f, const C& c) { return Test(c, f.m_food); }},
        {"Mana", [](F& f, const C& c) { return Test(c, f.m_mana); }},
        {"Feat", [](F& f, const C& c) { return Test(c, f.m_feat); }},
        {"Credit", [](F& f, const C& c) { return Test(c, f.m_credit); }},
        {"IncomeCoin", [](F& f, const C& c) { return Test(c, f.GetIncomeCoin(true)); }},
        {"IncomeTech", [](F& f, const C& c) { return Test(c, f.GetIncomeTech(true)); }},
        {"IncomeFood", [](F& f, const C& c) { return Test(c, f.GetIncomeFood(true)); }},
        {"FoodLackPercent", [](F& f, const C& c) { return Test(c, f.m_foodLackPercent); }},
        {"PrimaryAreas", [](F& f, const C& c) { return Test(c, f.GetPrimaryAreaCount()); }},
        {"AliveLegions", [](F& f, const C& c) { return Test(c, f.GetAliveLegions(nullptr)); }},
        {"DiplomacyProc", [](F& f, const C& c) { return Test(c, f.m_diplomacyProc); }},
    };
    // Worked out once, because the same key serves both this table and the contrast table further
    // down.
    const int conditionKey = GetBuffKey(condition);
    if (const TConditionKey key = kKeys.Find(conditionKey); key != nullptr) return key(*this, condition);

    const std::string_view field = condition.Field;
    constexpr std::string_view kPrimary = "PrimaryAreas";
    // The bare name was already answered by the table above, so what arrives here has some text
    // after the prefix, which must be a building level.
    if (field.starts_with(kPrimary)) {
        // The whole suffix has to parse as a number: PrimaryAreas3 gives level 3, while
        // PrimaryAreas3x stops early at the x and is rejected along with PrimaryAreasX.
        int level = 0;
        const std::string_view digits = field.substr(kPrimary.size());
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
        if (error != std::errc() || end != digits.data() + digits.size()) {
            // The condition fails instead of counting with a level of 0, which would match far
            // more areas than the data asked for. A condition without an owner is logged under
            // buff id 0.
            KN_LOG_WARNING("buffs[%d].conditions[%s]: no level after PrimaryAreas",
                           condition.Owner != nullptr ? condition.Owner->Id : 0, condition.Field.c_str());
            return false;
        }
        int count = 0;
        for (const CBattleAreaInfo* area : m_battle.GetAreaList()) {
            if (!area->IsPrimary() || area->GetFactionId() != m_id) continue;
            // An area needs a building with a setting to count here, whatever the level asked for.
            const CBattleBuildingInfo* building = area->GetBuilding();
            const STerrainTypeSetting* type = building != nullptr ? building->GetSetting() : nullptr;
            // The level is a minimum. With own primary areas at building levels 1, 3 and 4,
            // PrimaryAreas3 compares a count of 2.
            if (type != nullptr && type->Level >= level) ++count;
        }
        return Test(condition, count);
    }

    // Names outside the Contrast family go to the base class before m_contrast is looked at, so
    // they work without a contrast being set.
    if (!field.starts_with("Contrast")) return IBuffableObject::CheckCondition(condition);
    CBattleFactionInfo* other = m_contrast;
    // Without a contrast the condition is false whichever comparison it asks for, so even a "less
    // than" test does not pass by default.
    if (other == nullptr) return false;
    using TContrastKey = bool (*)(F&, F&, const C&);
    // Shared by the three relation fields at the end. It takes a member pointer as a fourth
    // argument, so it does not fit TContrastKey and is called directly. A pair of factions without
    // a relation fails the condition instead of comparing with 0.
    const auto relationKey = [](F& f, F& o, const C& c, int SBattleRelation::*value) {
        const SBattleRelation* relation = f.m_battle.GetRelation(f.m_id, o.m_id);
        return relation != nullptr && Test(c, relation->*value);
    };
    static const TBuffKeyTable<TContrastKey> kContrastKeys = {
        {"ContrastAreaShortestDistance",
         [](F& f, F& o, const C& c) { return Test(c, f.GetAreaShortestDistance(o)); }},
        {"ContrastAreaShortestDistanceWithGroup",
         [](F& f, F& o, const C& c) { return Test(c, f.GetAreaShortestDistanceWithGroup(o)); }},
        {"ContrastCityShortestDistance", [](F& f, F& o, const C& c) { return Test(c, f.GetDistanceTo(o)); }},
        {"ContrastRelationElapsedRound",
         [](F& f, F& o, const C& c) { return Test(c, f.GetRelationElapsedRound(&o)); }},
        {"ContrastDominanceGrade",
         [](F& f, F& o, const C& c) {
             // Positive when this faction stands at the higher grade index: index 4 against 1
             // compares 3, and the reverse compares -3.
             return Test(c, f.GetDominanceGradeIndex() - o.GetDominanceGradeIndex());
         }},
        {"ContrastDominancePowerPercent",
         [](F& f, F& o, const C& c) {
             // The product is taken in 64 bits, since a power of 30,000,000 times 100 no longer
             // fits an int. The division truncates: 100 against 300 compares 33. A contrast with
             // no power compares 0, which avoids dividing by zero.
             const int64_t theirs = o.GetOwnPower();
             return Test(
                 c, theirs == 0 ? 0 : static_cast<int>(static_cast<int64_t>(f.GetOwnPower()) * 100 / theirs));
         }},
        {"ContrastStanceTo",
         [](F& f, F& o, const C& c) {
             // MinStance is a floor under the grade difference. With indexes 1 and 4 the
             // difference is -3, and a MinStance of -1 lifts it to -1.
             return Test(
                 c, std::max(f.m_props.MinStance, f.GetDominanceGradeIndex() - o.GetDominanceGradeIndex()));
         }},
        {"ContrastStanceFrom",
         [](F& f, F& o, const C& c) {
             // The same measure seen from the other side: the difference is reversed and the floor
             // is the contrast's own MinStance, so this value need not be the negative of
             // ContrastStanceTo.
             return Test(
                 c, std::max(o.m_props.MinStance, o.GetDominanceGradeIndex() - f.GetDominanceGradeIndex()));
         }},
    };
    if (const TContrastKey key = kContrastKeys.Find(conditionKey); key != nullptr) {
        return key(*this, *other, condition);
    }
    if (field == "ContrastRelationAgreement")
        return relationKey(*this, *other, condition, &SBattleRelation::Agreement);
    if (field == "ContrastRelationDependence")
        return relationKey(*this, *other, condition, &SBattleRelation::Link);
    if (field == "ContrastRelationFavor")
        return relationKey(*this, *other, condition, &SBattleRelation::Favor);
    // A name that starts with Contrast but matches no key still reaches the base class, though
    // only when a contrast is set.
    return IBuffableObject::CheckCondition(condition);
}

// ---- Results ----

bool CBattleFactionInfo::ExecuteBuffResult(const SBuffResult& result, IBuffableObject* other) {
    // Results aimed at legions or troops are handed on unchanged to every legion of the faction,
    // and each legion decides what to do with them. The key table below is for results that
    // concern the faction itself.
    if (result.Type == kObjLegion || result.Type == kObjTroop) {
        std::vector<CBattleLegionInfo*> legions;
        GetLegions(&legions);
        bool any = false;
        // The call stands on the left of || on purpose: with any first, the short circuit would
        // skip every legion after the first success. A faction without legions returns false.
        for (CBattleLegionInfo* legion : legions) any = legion->ExecuteBuffResult(result, other) || any;
        return any;
    }
    // Areas and buildings follow the same pattern, with the areas passing the result on; here too
    // every area is called even after one has succeeded.
    if (result.Type == kObjArea || result.Type == kObjBuilding) {
        std::vector<CBattleAreaInfo*> areas;
        GetAreas(areas);
        bool any = false;
        for (CBattleAreaInfo* area : areas) any = area->ExecuteBuffResult(result, other) || any;
        return any;
    }
    using P = SFactionProps;
    static const TBuffKeyTable<TResultKey> kKeys = {
        {"Props.InChaos",
         [](F& f, const R& r) {
             // Any non-zero first argument turns the flag on; a zero or a missing argument turns
             // it off.
             f.m_props.InChaos = First(r) != 0;
             return true;
         }},
        {"Props.AidTroopId=",
         [](F& f, const R& r) {
             f.m_props.AidTroopId = First(r);
             return true;
         }},
        {"Props.RecruitableTroopIds+",
         [](F& f, const R& r) {
             // Takes one troop id per result; further arguments are not read.
             f.m_props.RecruitableTroopIds.insert(First(r));
             return true;
         }},
        {"Props.MinStance=",
         [](F& f, const R& r) {
             f.m_props.MinStance = First(r);
             return true;
         }},
        {"Props.MaxMana=",
         [](F& f, const R& r) {
             // Listeners hear of a new limit only when the value really changes, so reapplying the
             // same buff sends no event.
             if (f.m_props.MaxMana != First(r)) {
                 f.m_props.MaxMana = First(r);
                 f.Notify(BattleEvent::kManaChanged);
             }
             return true;
         }},
        {"Props.MaxMana+",
         [](F& f, const R& r) {
             // An amount of zero changes nothing and therefore sends no event either.
             if (First(r) != 0) {
                 f.m_props.MaxMana += First(r);
                 f.Notify(BattleEvent::kManaChanged);
             }
             return true;
         }},
        {"Props.MaxFeat=",
         [](F& f, const R& r) {
             f.m_props.MaxFeat = First(r);
             return true;
         }},
        {"Props.ExtraUpgradeFacilityCost+", AddField<&P::ExtraUpgradeFacilityCost>},
        {"Props.ExtraSupplyTroopCost+", AddField<&P::ExtraSupplyTroopCost>},
        {"Props.ExtraRobbedCost+", AddField<&P::ExtraRobbedCost>},
        {"Props.ExtraTacticCost+", AddField<&P::ExtraTacticCost>},
        {"Props.ExtraTotalIncome+", AddField<&P::ExtraTotalIncome>},
        {"Props.ExtraCoinIncome+", AddField<&P::ExtraCoinIncome>},
        {"Props.ExtraTechIncome+", AddField<&P::ExtraTechIncome>},
        {"Props.ExtraFoodIncome+", AddField<&P::ExtraFoodIncome>},
        {"Props.ExtraManaIncome+", AddField<&P::ExtraManaIncome>},
        {"Props.ExtraGeneralLevel+", AddField<&P::ExtraGeneralLevel>},
        {"Props.ExtraGeneralTitle+", AddField<&P::ExtraGeneralTitle>},
        {"Props.ExtraGeneralRank+", AddField<&P::ExtraGeneralRank>},
        {"Props.ExtraTroopLevel+", AddField<&P::ExtraTroopLevel>},
        {"Props.ExtraSupplyByCoinCost+", AddField<&P::ExtraSupplyByCoinCost>},
        {"Props.ExtraSupplyByTechCost+", AddField<&P::ExtraSupplyByTechCost>},
        {"Props.ExtraSupplyByFoodCost+", AddField<&P::ExtraSupplyByFoodCost>},
        {"Props.ExtraDiplomacyCost+", AddField<&P::ExtraDiplomacyCost>},
        {"Props.ExtraDiplomacyPlusFavor+", AddField<&P::ExtraDiplomacyPlusFavor>},
        {"Props.ExtraDiplomacyMinusFavor+", AddField<&P::ExtraDiplomacyMinusFavor>},
        {"Props.ExtraDiplomacyPlusCredit+", AddField<&P::ExtraDiplomacyPlusCredit>},
        {"Props.ExtraDiplomacyMinusCredit+", AddField<&P::ExtraDiplomacyMinusCredit>},
        {"Props.ExtraDiplomacySuccPercent+", AddField<&P::ExtraDiplomacySuccPercent>},
        {"Props.TributeGuard+", AddField<&P::TributeGuard>},
        {"Props.TributePercent+", AddField<&P::TributePercent>},
        {"Props.InitialItemsCount+", AddField<&P::InitialItemsCount>},
        {"Props.InitialEquipmentsCount+", AddField<&P::InitialEquipmentsCount>},
        {"Props.ExtraFindItemPercent+", AddField<&P::ExtraFindItemPercent>},
        {"Props.ExtraFindEquipmentPercent+", AddField<&P::ExtraFindEquipmentPercent>},
        {"Props.ExtraTroopIdLevels+", AddMap<&P::ExtraTroopIdLevels>},
        {"Props.ExtraTroopTypeLevels+", AddMap<&P::ExtraTroopTypeLevels>},
        {"Props.ExtraSupplyTroopIdCosts+", AddMap<&P::ExtraSupplyTroopIdCosts>},
        {"Props.ExtraSupplyTroopTypeCosts+", AddMap<&P::ExtraSupplyTroopTypeCosts>},
        {"Props.ExtraSupplyTroopIdFoods+", AddMap<&P::ExtraSupplyTroopIdFoods>},
        {"Props.ExtraSupplyTroopTypeFoods+", AddMap<&P::ExtraSupplyTroopTypeFoods>},
        {"Props.FactionAreaBuffs+",
         [](F& f, const R& r) {
             // Appends all arguments as buff ids without looking for duplicates, so an id granted
             // by two buffs is listed twice.
             f.m_props.FactionAreaBuffs.insert(f.m_props.FactionAreaBuffs.end(), r.Args.begin(),
                                               r.Args.end());
             return true;
         }},
        {"Props.FactionFuncBuffs+",
         [](F& f, const R& r) {
             for (std::size_t i = 0; i + 1 < r.Args.size(); i += 2) {
                 // Pairs of function key and buff id. Unlike AddPairs, the second value is
                 // collected, not summed: {7, 100, 7, 101} leaves 100 and 101 under key 7.
                 f.m_props.FactionFuncBuffs[r.Args[i]].push_back(r.Args[i + 1]);
             }
             return true;
         }},
        {"Props.FactionLegionBuffs+",
         [](F& f, const R& r) {
             f.m_props.FactionLegionBuffs.insert(f.m_props.FactionLegionBuffs.end(), r.Args.begin(),
                                                 r.Args.end());
             return true;
         }},
        {"Coin+",
         [](F& f, const R& r) {
             // The sum is formed in 64 bits and clamped to the int range, so 2,147,483,000 + 1,000
             // ends at 2,147,483,647 instead of overflowing. The write goes through the setter,
             // not straight to the member; Tech, Food, Mana and Feat follow the same steps.
             f.SetCoin(
                 static_cast<int>(std::clamp<int64_t>(int64_t{f.m_coin} + First(r), INT32_MIN, INT32_MAX)));
             return true;
         }},
        {"Tech+",
         [](F& f, const R& r) {
             f.SetTech(
                 static_cast<int>(std::clamp<int64_t>(int64_t{f.m_tech} + First(r), INT32_MIN, INT32_MAX)));
             return true;
         }},
        {"Food+",
         [](F& f, const R& r) {
             f.SetFood(
                 static_cast<int>(std::clamp<int64_t>(int64_t{f.m_food} + First(r), INT32_MIN, INT32_MAX)));
             return true;
         }},
        {"Mana+",
         [](F& f, const R& r) {
             f.SetMana(
                 static_cast<int>(std::clamp<int64_t>(int64_t{f.m_mana} + First(r), INT32_MIN, INT32_MAX)));
             return true;
         }},
        {"Feat+",
         [](F& f, const R& r) {
             f.SetFeat(
                 static_cast<int>(std::clamp<int64_t>(int64_t{f.m_feat} + First(r), INT32_MIN, INT32_MAX)));
             return true;
         }},
        {"Credit+",
         [](F& f, const R& r) {
             // Credit is kept within 0 to 100: 95 + 10 ends at 100, and 3 - 8 at 0. It is written
             // directly, without a setter, and a zero amount leaves the stored value untouched.
             if (First(r) != 0)
                 f.m_credit = static_cast<int>(std::clamp<int64_t>(int64_t{f.m_credit} + First(r), 0, 100));
             return true;
         }},
        {"BaseDominancePower+",
         [](F& f, const R& r) {
             // This lives in the faction itself, not in m_props, so m_props.Reset() does not take
             // it back.
             f.m_baseDominancePower += First(r);
             return true;
         }},
        {"RelationFavor+",
         [](F& f, const R& r) {
             for (const auto& [id, faction] : f.m_battle.GetFactionMap()) {
                 if (faction.get() == &f) continue;
                 // The other faction's id comes first, the reverse of the order the Contrast
                 // relation fields use. Factions that have no relation with this one are skipped.
                 if (SBattleRelation* relation = f.m_battle.GetRelation(id, f.m_id); relation != nullptr) {
                     relation->AddFavor(First(r));
                 }
             }
             return true;
         }},
        {"Mercenary+",
         [](F& f, const R& r) {
             // The troop id is needed; without it the key fails with its diagnostic.
             if (r.Args.empty()) return IBuffableObject::UnknownResult(r);
             // The second argument is the optional count: {12} adds one of troop 12, {12, 3} adds
             // three.
             f.AddMercenary(r.Args[0], r.Args.size() >= 2 ? r.Args[1] : 1);
             return true;
         }},
    };
    // The table answers first; names it does not know go to the base class, which also gets the
    // other object that these keys do not use.
    if (const TResultKey key = kKeys.Find(GetBuffKey(result)); key != nullptr) return key(*this, result);
    return IBuffableObject::ExecuteBuffResult(result, other);
}

// ---- Reset and sources ----

void CBattleFactionInfo::ResetBuffState() {
    // Has to come before new results are applied, because the additive Props keys build on
    // whatever value they find.
    ClearBuffState();
    // Passed on to the props reset, and true while the battle has dirty objects listed.
    const bool keepRecruitable = !m_battle.GetDirtyObjects().empty();
    m_props.Reset(m_battle.GetMode() == EGameMode::kRogue, keepRecruitable);
    m_primaryAreaCount = -1;
    // All of these caches may depend on props that were just reset, so none may outlive them; -1
    // marks them as not computed, while 0 stays a valid count.
    std::fill(std::begin(m_incomeCache), std::end(m_incomeCache), -1);
    m_foodUpkeep = -1;
    m_selectedCount = -1;
    m_selectedAttributes.clear();
}

// Two steps: the battle's reference stage names the conquest, and the conquest with the country's
// id names the row. Null when the stage row or the country is missing, so callers must test it.
const SConquestCountrySetting* CBattleFactionInfo::GetRoleSetting() const {
    const CDataSystem& data = m_battle.GetData();
    const SStageSetting* stage = FindRow(GetDataTable<SStageTable>(data).Map, m_battle.GetRefStageId());
    if (stage == nullptr || m_country == nullptr) return nullptr;
    return FindConquestCountry(data, stage->ConquestId, m_country->Id);
}

// Null when the country has no row in this conquest, when its role is 0 or below, or when the feat
// does not reach even the first rank of the role.
const SConquestFeatRankSetting* CBattleFactionInfo::GetFeatRank() const {
    const SConquestCountrySetting* role = GetRoleSetting();
    if (role == nullptr || role->Role <= 0) return nullptr;
    // The rows of the role rise in the feat they need: the last one reached counts.
    const SConquestFeatRankSetting* reached = nullptr;
    for (const SConquestFeatRankSetting* rank :
         GetDataTable<SConquestFeatRankTable>(m_battle.GetData()).List) {
        // Rows of other roles are passed over before the feat test; otherwise a costly rank of
        // another role would end the loop too early. With needs of 0, 100 and 300 and a feat of
        // 150, the row for 100 is returned.
        if (rank->NeedRole != role->Role) continue;
        if (rank->NeedFeat > m_feat) break;
        reached = rank;
    }
    return reached;
}

// Appends to out without clearing it, so one vector can gather several jobs. True means that the
// job has a row and a general, not that any id was added.
bool CBattleFactionInfo::GetJobBuffIds(int jobId, std::vector<int>& out) const {
    const CDataSystem& data = m_battle.GetData();
    const auto job = m_jobs.find(jobId);
    // Each lookup runs only if the one before succeeded, so job->second is never read from an end
    // iterator, and one null test at the end covers all three failures.
    const SDominanceJobSetting* row =
        job != m_jobs.end() ? FindRow(GetDataTable<SDominanceJobTable>(data).Map, jobId) : nullptr;
    const SGeneral* general = row != nullptr ? FindGeneral(job->second.GeneralId) : nullptr;
    if (general == nullptr) return false;
    if (!row->BuffIds.empty()) {
        out.insert(out.end(), row->BuffIds.begin(), row->BuffIds.end());
        return true;
    }
    // A job row without buffs of its own takes the passive faction skills of its general.
    const SGeneralSetting* setting = FindRow(GetDataTable<SGeneralTable>(data).Map, general->Args.id());
    if (setting == nullptr) return true;
    for (int skillId : setting->SkillIds) {
        const SSkillSetting* skill = FindRow(GetDataTable<SSkillTable>(data).Map, skillId);
        // Active skills and skills aimed at other object types are left out, so a general adds
        // only passive effects that apply to the faction.
        if (skill != nullptr && !skill->IsActive && skill->ObjType == kObjFaction)
            out.insert(out.end(), skill->BuffIds.begin(), skill->BuffIds.end());
    }
    return true;
}

// Gathers settings from all sources in a fixed order and appends them to out. Nothing removes
// duplicates: a buff named by two sources is listed twice. It also uses up the pending temporary
// buffs, so it is not a pure query.
void CBattleFactionInfo::CollectActiveBuffs(TSettings& out) {
    const CDataSystem& data = m_battle.GetData();
    const CBuffDefinitions& buffs = GetBuffDefinitions(data);
    // Ids without a definition are dropped silently, so out never receives a null from here.
    const auto add = [&buffs, &out](int id) {
        if (const SBuffSetting* setting = buffs.Find(id); setting != nullptr) out.push_back(setting);
    };
    const auto addAll = [&add](const std::vector<int>& ids) {
        for (int id : ids) add(id);
    };
    // Pending temporary buffs: lasting ones become instances, the rest apply once.
    const std::vector<int> pending = std::move(m_tempBuffIds);
    m_tempBuffIds.clear();
    for (int id : pending) {
        const SBuffSetting* setting = buffs.Find(id);
        if (setting == nullptr) continue;
        if (setting->Round > 0 || setting->Count > 0) {
            // Merging comes first so that an instance stored in m_buffs is picked up by the last
            // loop of this same call.
            MergeBuff(id, 0, true);
        } else {
            // Applied at once and not put into out, so a buff with neither rounds nor count leaves
            // no entry behind.
            ApplyBuff(*setting, nullptr);
        }
    }
    for (const SBuffSetting* setting : buffs.GetBoundBuffs()) {
        if (setting->Binding == kObjFaction) out.push_back(setting);
    }
    if (m_country != nullptr) addAll(m_country->BuffIds);
    if (IsConquest()) {
        if (const SConquestCountrySetting* role = GetRoleSetting(); role != nullptr) addAll(role->BuffIds);
        const auto& grades = GetDataTable<SDominanceGradeTable>(data).List;
        const int gradeIndex = m_grade != nullptr ? GetDominanceGradeIndex() : -1;
        // Grades accumulate: at index 2 the constant buffs of rows 0, 1 and 2 all count. A faction
        // without a grade starts at -1 and skips the loop, and the size test guards against an
        // index beyond the table.
        for (int i = 0; i <= gradeIndex && i < static_cast<int>(grades.size()); ++i) {
            addAll(grades[i]->ConstantBuffIds);
            const int option = GetDominanceOptionSlot(i);
            // Each grade gives at most one optional buff. A negative slot or one past the list
            // adds nothing.
            if (option >= 0 && option < static_cast<int>(grades[i]->OptionalBuffIds.size())) {
                add(grades[i]->OptionalBuffIds[option]);
            }
        }
        std::vector<int> jobBuffs;
        for (const auto& [id, job] : m_jobs) {
            // The return value is not needed here: a job that fails its lookups has simply
            // appended nothing.
            if (job.Enabled) GetJobBuffIds(id, jobBuffs);
        }
        addAll(jobBuffs);
        if (m_isPlayer) {
            const auto& credits = GetDataTable<SCreditTable>(data).List;
            // Searches from the back and stops at the first row reached, so only one credit row
            // applies; the rows must rise in NeedValue. With 0, 50 and 80 and a credit of 60, only
            // the row for 50 counts.
            for (auto it = credits.rbegin(); it != credits.rend(); ++it) {
                if ((*it)->NeedValue <= m_credit) {
                    addAll((*it)->BuffIds);
                    break;
                }
            }
        } else if (m_idea != nullptr) {
            addAll(m_idea->BuffIds);
            // Goes one level deep: the sub-ideas add their own buffs, but their SubIds are not
            // followed.
            for (int sub : m_idea->SubIds) {
                if (const SIdeaSetting* idea = FindRow(GetDataTable<SIdeaTable>(data).Map, sub);
                    idea != nullptr) {
                    addAll(idea->BuffIds);
                }
            }
        }
        if (const SConquestFeatRankSetting* rank = GetFeatRank(); rank != nullptr) addAll(rank->GainBuffIds);
        const int tradeValue = GetTradeValue();
        for (const SConquestTradeRankSetting* rank : GetDataTable<SConquestTradeRankTable>(data).List) {
            // Every trade rank reached adds its buffs, unlike the feat rank above, where only the
            // highest one does. The order of the rows therefore does not matter.
            if (rank->NeedExp <= tradeValue) addAll(rank->GainBuffIds);
        }
        for (const SChallConquestBuffSetting* option : m_battle.GetChallengeOptions()) {
            // An option is meant for one side: those marked IsPlayer reach the player's faction,
            // the others reach every faction that is not the player's.
            if (option != nullptr && option->IsPlayer == m_isPlayer) addAll(option->BuffIds);
        }
    }
    // Stands outside the conquest block, so relics do not depend on IsConquest(). Only the
    // player's faction benefits from them.
    if (m_battle.GetMode() == EGameMode::kRogue && m_isPlayer) {
        for (const CBattleInfo::SRelic& relic : m_battle.GetRelics()) {
            if (relic.setting != nullptr) addAll(relic.setting->BuffIds);
        }
    }
    // Instances come last and are looked up by id like every other source, so one whose id has no
    // definition is skipped.
    for (const auto& buff : m_buffs) add(buff->Id);
}

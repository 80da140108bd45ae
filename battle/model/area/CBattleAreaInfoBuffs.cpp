// The area's part in the buff engine: routing of records to the legion,
// building or owner, the area's own keys, its active buffs and instances.

#include <string_view>

#include "buff/BuffRules.h"
#include "buff/TBuffKeyTable.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "defs/CBuffDefinitions.h"
#include "defs/CMovieInfo.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {

using TConditionKey = bool (*)(CBattleAreaInfo&, const SBuffCondition&);
using TResultKey = bool (*)(CBattleAreaInfo&, const SBuffResult&);

// A result without arguments reads as 0, so a "+" key then adds nothing and a "=" key stores 0 or
// false.
int First(const SBuffResult& result) { return result.Args.empty() ? 0 : result.Args.front(); }

// map[key] += value (or = value) for each complete pair.
bool AddPairs(const SBuffResult& result, std::map<int, int>& map, bool add) {
    // Testing i + 1 against the size leaves out an odd last argument: {5, 2, 7} touches key 5
    // alone. It also holds for an empty list, where size() - 1 would wrap around because the size
    // is unsigned.
    for (std::size_t i = 0; i + 1 < result.Args.size(); i += 2) {
        if (add) {
            // A missing key starts at 0, so repeated pairs add up: {5, 2, 5, 3} raises key 5 by 5.
            map[result.Args[i]] += result.Args[i + 1];
        } else {
            // The last pair for a key wins: {5, 2, 5, 3} leaves key 5 at 3.
            map[result.Args[i]] = result.Args[i + 1];
        }
    }
    return true;
}

// One matching type is enough. The Exc keys negate the whole answer, so they mean that no type
// matches; an area without terrain types therefore fails the Inc keys and passes the Exc keys.
bool AnyTerrain(const CBattleAreaInfo& area, const SBuffCondition& condition, bool byFunc) {
    for (const STerrainTypeSetting* type : area.GetTerrainTypes()) {
        if (type != nullptr && TestBuffCondition(condition, byFunc ? type->Func : type->Id)) return true;
    }
    return false;
}

}  // namespace

// Works in two stages: the condition's type may hand it to the legion, building or owner, and what
// remains is looked up by key among the area's own. A missing legion, building or owner makes the
// condition false at once; it does not fall through to the area's keys.
bool CBattleAreaInfo::CheckCondition(const SBuffCondition& condition) {
    switch (condition.Type) {
        case kObjLegion:
        case kObjTroop:
            return m_legion != nullptr && m_legion->CheckCondition(condition);
        case kObjBuilding:
            return m_building != nullptr && m_building->CheckCondition(condition);
        case kObjFaction: {
            CBattleFactionInfo* owner = GetFaction();
            return owner != nullptr && owner->CheckCondition(condition);
        }
        default:
            break;
    }
    using A = CBattleAreaInfo;
    using C = SBuffCondition;
    // Built once, at the first call, and shared by all areas. The lambdas capture nothing, which
    // lets them convert to plain function pointers, so the area has to reach them as an argument.
    static const TBuffKeyTable<TConditionKey> kKeys = {
        {"IncTerrainType", [](A& a, const C& c) { return AnyTerrain(a, c, false); }},
        {"ExcTerrainType", [](A& a, const C& c) { return !AnyTerrain(a, c, false); }},
        {"IncTerrainFunc", [](A& a, const C& c) { return AnyTerrain(a, c, true); }},
        {"ExcTerrainFunc", [](A& a, const C& c) { return !AnyTerrain(a, c, true); }},
        {"IsCapital",
         [](A& a, const C& c) {
             const CBattleFactionInfo* owner = a.GetFaction();
             // An unowned area counts as no capital. The 0 or 1 still goes through
             // TestBuffCondition, so a condition can ask for either state.
             const bool capital = owner != nullptr && owner->GetCapitalId() == a.m_id;
             return TestBuffCondition(c, capital ? 1 : 0);
         }},
        {"IsPrimary", [](A& a, const C& c) { return TestBuffCondition(c, a.m_primary ? 1 : 0); }},
        {"IsPlayer",
         [](A& a, const C& c) {
             // Owner ids start at 1; below that the lookup is skipped and the area tests as 0, not
             // the player's.
             const CBattleFactionInfo* owner = a.m_factionId >= 1 ? a.GetFaction() : nullptr;
             return TestBuffCondition(c, owner != nullptr && owner->IsPlayer() ? 1 : 0);
         }},
        {"HasLegion", [](A& a, const C& c) { return TestBuffCondition(c, a.m_legion != nullptr ? 1 : 0); }},
        {"IsNearOcean", [](A& a, const C& c) { return TestBuffCondition(c, a.m_nearOcean ? 1 : 0); }},
        {"IsNearRiver", [](A& a, const C& c) { return TestBuffCondition(c, a.m_nearRiver ? 1 : 0); }},
        {"IsNearWater",
         [](A& a, const C& c) { return TestBuffCondition(c, a.m_nearOcean || a.m_nearRiver ? 1 : 0); }},
        {"Time", [](A& a, const C& c) { return TestBuffCondition(c, a.m_battle.GetTime()); }},
        {"Weather", [](A& a, const C& c) { return TestBuffCondition(c, a.m_battle.GetWeather()); }},
        {"CityLevel", [](A& a, const C& c) { return TestBuffCondition(c, a.GetCityLevel()); }},
        {"EmbattlePrivilege", [](A& a, const C& c) { return TestBuffCondition(c, a.m_embattlePrivilege); }},
    };
    if (const TConditionKey key = kKeys.Find(GetBuffKey(condition)); key != nullptr)
        return key(*this, condition);
    // A key that the table lacks is left to the base class to decide.
    return IBuffableObject::CheckCondition(condition);
}

// Follows the same two stages as CheckCondition. The other object is passed on to the legion,
// building, owner or base class, but the area's own key handlers do not receive it.
bool CBattleAreaInfo::ExecuteBuffResult(const SBuffResult& result, IBuffableObject* other) {
    switch (result.Type) {
        case kObjLegion:
        case kObjTroop:
            return m_legion != nullptr && m_legion->ExecuteBuffResult(result, other);
        case kObjBuilding:
            return m_building != nullptr && m_building->ExecuteBuffResult(result, other);
        case kObjFaction: {
            CBattleFactionInfo* owner = GetFaction();
            return owner != nullptr && owner->ExecuteBuffResult(result, other);
        }
        default:
            break;
    }
    using A = CBattleAreaInfo;
    using R = SBuffResult;
    // The operator is part of the key: "=" overwrites and "+" accumulates over repeated results.
    // In the one-line handlers the comma runs the assignment first and then returns true; for the
    // flags, != binds tighter than =, so an argument of 2 stores true.
    static const TBuffKeyTable<TResultKey> kKeys = {
        {"Props.IgnoreCoc=", [](A& a, const R& r) { return a.m_props.IgnoreCoc = First(r) != 0, true; }},
        {"Props.IgnoreFunc=", [](A& a, const R& r) { return a.m_props.IgnoreFunc = First(r) != 0, true; }},
        {"Props.ExtraMarchCostMobility+",
         [](A& a, const R& r) { return a.m_props.ExtraMarchCostMobility += First(r), true; }},
        {"Props.ExtraSupplyTroopCost+",
         [](A& a, const R& r) { return a.m_props.ExtraSupplyTroopCost += First(r), true; }},
        {"Props.ExtraUpgradeFacilityCost+",
         [](A& a, const R& r) { return a.m_props.ExtraUpgradeFacilityCost += First(r), true; }},
        {"Props.ExtraTotalIncome+",
         [](A& a, const R& r) { return a.m_props.ExtraTotalIncome += First(r), true; }},
        {"Props.ExtraCoinIncome+",
         [](A& a, const R& r) { return a.m_props.ExtraCoinIncome += First(r), true; }},
        {"Props.ExtraTechIncome+",
         [](A& a, const R& r) { return a.m_props.ExtraTechIncome += First(r), true; }},
        {"Props.ExtraFoodIncome+",
         [](A& a, const R& r) { return a.m_props.ExtraFoodIncome += First(r), true; }},
        {"Props.ExtraManaIncome+",
         [](A& a, const R& r) { return a.m_props.ExtraManaIncome += First(r), true; }},
        {"Props.ExtraTroopIdLevels+",
         [](A& a, const R& r) { return AddPairs(r, a.m_props.ExtraTroopIdLevels, true); }},
        {"Props.ExtraTroopTypeLevels+",
         [](A& a, const R& r) { return AddPairs(r, a.m_props.ExtraTroopTypeLevels, true); }},
        {"Props.ExtraSupplyTroopIdCosts+",
         [](A& a, const R& r) { return AddPairs(r, a.m_props.ExtraSupplyTroopIdCosts, true); }},
        {"Props.ExtraSupplyTroopTypeCosts+",
         [](A& a, const R& r) { return AddPairs(r, a.m_props.ExtraSupplyTroopTypeCosts, true); }},
        {"Props.ExtraPathCostMobilities=",
         [](A& a, const R& r) { return AddPairs(r, a.m_props.ExtraPathCostMobilities, false); }},
        {"Props.CityAreaBuffs+",
         [](A& a, const R& r) {
             // The whole list is appended and repeated ids are kept. CollectActiveBuffs reads it
             // back through the city area for areas of that city, so each copy of an id counts
             // there.
             a.m_props.CityAreaBuffs.insert(a.m_props.CityAreaBuffs.end(), r.Args.begin(), r.Args.end());
             return true;
         }},
        {"Props.CityFuncBuffs+",
         [](A& a, const R& r) {
             for (std::size_t i = 0; i + 1 < r.Args.size(); i += 2) {
                 // Pairs are a building function and a buff id, and one function can gather
                 // several: {3, 101, 3, 102} puts both buffs under function 3.
                 a.m_props.CityFuncBuffs[r.Args[i]].push_back(r.Args[i + 1]);
             }
             return true;
         }},
        {"Props.CityLegionBuffs+",
         [](A& a, const R& r) {
             a.m_props.CityLegionBuffs.insert(a.m_props.CityLegionBuffs.end(), r.Args.begin(), r.Args.end());
             return true;
         }},
        {"EmbattlePrivilege=", [](A& a, const R& r) { return a.m_embattlePrivilege = First(r), true; }},
        // The area casts the skill on itself; the cast's movie waits in its queue.
        {"CastSkill=",
         [](A& a, const R& r) {
             const auto& skills = GetDataTable<SSkillTable>(a.m_battle.GetData()).Map;
             const auto found = skills.find(First(r));
             // An unknown skill id reports failure here and is not offered to the base class.
             if (found == skills.end()) return false;
             // The host fills this pointer through its address; ownership then moves to the area's
             // queue.
             std::unique_ptr<CMovieInfo> movie;
             a.m_battle.GetHost().CastSkill(*found->second, a, a, &movie);
             a.QueueMovie(std::move(movie));
             return true;
         }},
    };
    if (const TResultKey key = kKeys.Find(GetBuffKey(result)); key != nullptr) return key(*this, result);
    return IBuffableObject::ExecuteBuffResult(result, other);
}

// Unlike CheckCondition, a legion or troop condition without a legion goes to the base class
// instead of failing, and building and faction conditions go there too.
SBuffCondition CBattleAreaInfo::BoostCondition(const SBuffCondition& condition, IBuffableObject* other) {
    if ((condition.Type == kObjLegion || condition.Type == kObjTroop) && m_legion != nullptr) {
        return m_legion->BoostCondition(condition, other);
    }
    return IBuffableObject::BoostCondition(condition, other);
}

// Forwards by the same rule as BoostCondition, so both halves of a buff are boosted by the same
// object.
SBuffResult CBattleAreaInfo::BoostResult(const SBuffResult& result, IBuffableObject* other) {
    if ((result.Type == kObjLegion || result.Type == kObjTroop) && m_legion != nullptr) {
        return m_legion->BoostResult(result, other);
    }
    return IBuffableObject::BoostResult(result, other);
}

// Appends to out without clearing it and without removing duplicates, so a setting reached through
// two sources is listed twice. It is more than a query: a pending extra buff is used up on the
// way, which is why the method is not const.
void CBattleAreaInfo::CollectActiveBuffs(TSettings& out) {
    const CBuffDefinitions& buffs = GetBuffDefinitions(m_battle.GetData());
    // Ids without a definition are skipped, so out holds no null settings.
    const auto appendIds = [&](const std::vector<int>& ids) {
        for (int id : ids) {
            if (const SBuffSetting* setting = buffs.Find(id); setting != nullptr) out.push_back(setting);
        }
    };
    if (m_extraBuffId != 0) {
        const int pending = m_extraBuffId;
        // Cleared before the buff is merged or applied, so a nested call to this method finds
        // nothing pending and cannot start it again. An id without a definition is dropped as
        // well.
        m_extraBuffId = 0;
        if (const SBuffSetting* setting = buffs.Find(pending); setting != nullptr) {
            // A buff with a round or use count is merged as an instance, while one with neither is
            // applied on the spot. This runs ahead of the loop over m_buffs, so what the merge
            // leaves there is listed in the same call.
            if (setting->Round > 0 || setting->Count > 0) {
                MergeBuff(pending, 0, true);
            } else {
                ApplyBuff(*setting, nullptr);
            }
        }
    }
    // Buffs bound to areas in general apply here without having been given to this area.
    for (const SBuffSetting* setting : buffs.GetBoundBuffs()) {
        if (setting->Binding == kObjArea) out.push_back(setting);
    }
    for (const STerrainTypeSetting* type : m_terrainTypes) {
        if (type != nullptr) appendIds(type->BuffIds);
    }
    if (m_legion != nullptr) {
        // Slot 1 is asked for when the area has the sea type, slot 0 otherwise, so the same legion
        // can bring different attributes on water and on land.
        const CBattleTroopInfo* troop = m_legion->GetTroop(HasTerrainType(kSeaType) ? 1 : 0);
        const STroopLevelSetting* level = troop != nullptr ? troop->GetLevelSetting() : nullptr;
        if (level != nullptr) {
            const auto& attributes = GetDataTable<SAttributeTable>(m_battle.GetData()).Map;
            for (int id : level->AttrIds) {
                const auto found = attributes.find(id);
                // Attributes aimed at other object types are passed over here; the area takes just
                // those meant for areas.
                if (found != attributes.end() && found->second->ObjType == kObjArea)
                    appendIds(found->second->BuffIds);
            }
        }
    }
    for (const auto& buff : m_buffs) {
        if (const SBuffSetting* setting = buffs.Find(buff->Id); setting != nullptr) out.push_back(setting);
    }
    // An unowned area skips the whole block: selected attributes, faction-wide buffs and province
    // buffs.
    if (const CBattleFactionInfo* owner = m_factionId >= 1 ? GetFaction() : nullptr; owner != nullptr) {
        const auto& attributes = GetDataTable<SAttributeTable>(m_battle.GetData()).Map;
        for (int id : owner->GetSelectedAttributes()) {
            const auto found = attributes.find(id);
            if (found != attributes.end() && found->second->ObjType == kObjArea)
                appendIds(found->second->BuffIds);
        }
        const SFactionProps& props = owner->GetProps();
        appendIds(props.FactionAreaBuffs);
        if (m_building != nullptr) {
            if (const STerrainTypeSetting* type = m_building->GetSetting(); type != nullptr) {
                // Keyed by the function of the building, not of the area's terrain types, so an
                // area without a building gets none of these. Using find also avoids adding an
                // empty entry to the owner's map.
                const auto found = props.FactionFuncBuffs.find(type->Func);
                if (found != props.FactionFuncBuffs.end()) appendIds(found->second);
            }
        }
        // The province's buffs count while the owner has a manager entry for that province.
        if (const SProvinceSetting* province = GetProvinceSetting();
            province != nullptr && owner->GetProvinceManagers().contains(province->Id)) {
            appendIds(province->BuffIds);
        }
    }
    // City buffs are read from the properties of the city area, so one result executed there
    // reaches the areas of the city. This stands outside the owner check, so ownership plays no
    // part.
    if (m_city != nullptr) {
        if (const CBattleAreaInfo* cityArea = GetCityArea(); cityArea != nullptr) {
            appendIds(cityArea->m_props.CityAreaBuffs);
            if (m_building != nullptr) {
                if (const STerrainTypeSetting* type = m_building->GetSetting(); type != nullptr) {
                    const auto found = cityArea->m_props.CityFuncBuffs.find(type->Func);
                    if (found != cityArea->m_props.CityFuncBuffs.end()) appendIds(found->second);
                }
            }
        }
    }
}

void CBattleAreaInfo::CountDownBuff(const SBuffSetting& setting) {
    // The qualified name picks the base version that takes an id, which this method's own name
    // would otherwise hide.
    CBattleBuffableInfo::CountDownBuff(setting.Id);
}

bool CBattleAreaInfo::InsertBuff(const SBuffSetting& setting, int source) {
    return CBattleBuffableInfo::InsertBuff(setting.Id, source) != nullptr;
}

// Differs from ReplaceBuff just in the last flag given to MergeBuff; both report whether an
// instance came back.
bool CBattleAreaInfo::AppendBuff(const SBuffSetting& setting, int source) {
    return MergeBuff(setting.Id, source, false) != nullptr;
}

bool CBattleAreaInfo::ReplaceBuff(const SBuffSetting& setting, int source) {
    return MergeBuff(setting.Id, source, true) != nullptr;
}

// The base returns a count, so true means that at least one instance was removed.
bool CBattleAreaInfo::RemoveBuff(const SBuffSetting& setting) {
    return CBattleBuffableInfo::RemoveBuff(setting.Id, false) > 0;
}

bool CBattleAreaInfo::ClearTypeBuffs(int type) { return CBattleBuffableInfo::ClearTypeBuffs(type) > 0; }

bool CBattleAreaInfo::DelayTypeBuffs(int type) { return CBattleBuffableInfo::DelayTypeBuffs(type) > 0; }

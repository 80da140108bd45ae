/*
 * Lists the troops an area can recruit, prices facility upgrades and new buildings, and works out
 * where a legion's skill may be aimed. The lists and prices go to the caller's output parameters,
 * which are reset first, so a refusal leaves them empty or 0. Both price functions add the owner's
 * and the area's percents and pass the sum through one scaling helper. Skill targeting first picks
 * the castable skill, then sorts candidate areas by whose side they are on, and last asks
 * CanSkillAffect whether a buff would take hold.
 */
#include <algorithm>

#include "controller/CBattleGameController.h"
#include "controller/LegionSkillRules.h"
#include "data/CDataSystem.h"
#include "data/MapTables.h"
#include "data/StageTables.h"
#include "data/TroopTables.h"
#include "defs/CBuffDefinitions.h"
#include "defs/SBuffSetting.h"
#include "model/CBattleAreaInfo.h"
#include "model/CBattleBuildingInfo.h"
#include "model/CBattleFactionInfo.h"
#include "model/CBattleGeneralInfo.h"
#include "model/CBattleInfo.h"
#include "model/CBattleLegionInfo.h"
#include "model/CBattleTroopInfo.h"

namespace {

constexpr int kConquestMode = 1;
constexpr int kObjArea = 2;
constexpr int kObjLegion = 3;
constexpr int kObjBuilding = 5;

// x + x * percent / 100 of the owner's and the area's build percents.
int Scaled(int cost, int percent) {
    // Widened before multiplying: 30,000,000 at 50 percent passes through 4,500,000,000, too large
    // for an int, and ends at 45,000,000.
    return percent != 0 ? static_cast<int>(static_cast<int64_t>(cost) * (100 + percent) / 100) : cost;
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// ---- Recruiting ----

void CBattleGameController::GetRecruitTroopSums(const CBattleAreaInfo* area, int count,
                                                std::vector<SRecruitTroopSum>& sums) {
    // Troops that the building's facilities can host come in table order, and the owner's
    // mercenaries are put in front of them at the end.
    sums.clear();
    const CBattleBuildingInfo* building = area != nullptr ? area->GetBuilding() : nullptr;
    if (building == nullptr || area->GetStatus() != 0 || GetData() == nullptr) return;
    const CBattleInfo* battle = GetBattle();
    const auto& stages = GetData()->GetStageTable().Map;
    // Without a battle or a known stage this is the end iterator, which the loop reads as no
    // banned troops.
    const auto stage = battle != nullptr ? stages.find(battle->GetRefStageId()) : stages.end();
    std::vector<const SFacilitySetting*> facilities;
    building->GetFacilities(facilities);
    // The highest level among the facilities that can host the troop, or -1 when none can. Hosts
    // of levels 1 and 3 give 3.
    const auto hostLevel = [&facilities](const STroopSetting& troop) {
        int level = -1;
        for (const SFacilitySetting* facility : facilities) {
            if (Contains(troop.HostFacilityTypes, facility->Type)) level = std::max(level, facility->Level);
        }
        return level;
    };
    const CBattleFactionInfo* owner = area->GetFaction();
    for (const STroopSetting* troop : GetData()->GetTroopTable().List) {
        if (stage != stages.end() && Contains(stage->second->BannedTroopIds, troop->Id)) continue;
        const int level = hostLevel(*troop);
        // No host at all leaves the troop out, while a host of too low a level keeps it in the
        // list as locked: level 3 against a needed 4 is shown but locked.
        if (level < 0) continue;
        SRecruitTroopSum sum;
        sum.troop = troop;
        GetRecruitCost(area, *troop, count, sum.cost);
        sum.locked = level < troop->NeedFacilityLevel;
        sums.push_back(sum);
    }
    if (owner == nullptr) return;
    // Gathered apart so that the duplicate check below looks only at the facility troops, and so
    // that one insertion keeps the mercenaries in their own order.
    std::vector<SRecruitTroopSum> mercenaries;
    for (const auto& [troopId, units] : owner->GetMercenaries()) {
        // A mercenary entry with no units left is not offered.
        if (units <= 0) continue;
        const auto troop = GetData()->GetTroopTable().Map.find(troopId);
        if (troop == GetData()->GetTroopTable().Map.end()) continue;
        if (std::any_of(sums.begin(), sums.end(),
                        [&](const SRecruitTroopSum& s) { return s.troop == troop->second; }))
            continue;
        SRecruitTroopSum sum;
        sum.troop = troop->second;
        GetRecruitCost(area, *troop->second, count, sum.cost);
        sum.mercenary = true;
        mercenaries.push_back(sum);
    }
    sums.insert(sums.begin(), mercenaries.begin(), mercenaries.end());
}

// ---- Buildings ----

const SFacilitySetting* CBattleGameController::GetFacilityUpgradeCost(const CBattleAreaInfo* area,
                                                                      const SFacilitySetting* facility,
                                                                      int* coin, int* tech) {
    if (coin != nullptr) *coin = 0;
    if (tech != nullptr) *tech = 0;
    const CBattleBuildingInfo* building = area != nullptr ? area->GetBuilding() : nullptr;
    if (building == nullptr || facility == nullptr || GetData() == nullptr) return nullptr;
    // Only the row the building holds at present can be upgraded; an outdated row of the same type
    // is turned away.
    if (building->FindFacilityOfType(facility->Type) != facility || building->GetSetting() == nullptr)
        return nullptr;
    const auto& rows = GetData()->GetFacilityTable().Map;
    const auto next = rows.find(facility->NextId);
    // A NextId of 0, or one without a row, ends the chain: there is nothing to upgrade to.
    if (facility->NextId == 0 || next == rows.end()) return nullptr;
    const bool conquest = GetBattle() != nullptr && GetBattle()->GetGameMode() == kConquestMode;
    const CBattleFactionInfo* owner = area->GetFaction();
    // An unowned area still has a price, with the owner's share taken as 0.
    const int percent = (owner != nullptr ? owner->GetProps().ExtraUpgradeFacilityCost : 0) +
                        area->GetProps().ExtraUpgradeFacilityCost;
    if (coin != nullptr) *coin = Scaled(conquest ? next->second->CostCoinC : next->second->CostCoin, percent);
    if (tech != nullptr) *tech = Scaled(conquest ? next->second->CostTechC : next->second->CostTech, percent);
    return next->second;
}

bool CBattleGameController::CanCreateBuilding(const CBattleAreaInfo* area, const STerrainTypeSetting* type,
                                              int* coin, int* tech) {
    if (coin != nullptr) *coin = 0;
    if (tech != nullptr) *tech = 0;
    // The area must be owned, empty and of status 0, and the type must list at least one facility
    // and one terrain. These tests come first because front() on an empty list is undefined.
    if (area == nullptr || type == nullptr || GetData() == nullptr || area->GetStatus() != 0 ||
        area->GetBuilding() != nullptr || area->GetLegion() != nullptr || area->GetFaction() == nullptr ||
        type->OwnedFacilityIds.empty() || type->Terrains.empty()) {
        return false;
    }
    const auto& rows = GetData()->GetFacilityTable().Map;
    const auto first = rows.find(type->OwnedFacilityIds.front());
    if (first == rows.end()) return false;
    const bool conquest = GetBattle() != nullptr && GetBattle()->GetGameMode() == kConquestMode;
    // An owner's -10 and an area's 25 make 15 percent, so a cost of 200 becomes 230.
    const int percent =
        area->GetFaction()->GetProps().ExtraUpgradeFacilityCost + area->GetProps().ExtraUpgradeFacilityCost;
    if (coin != nullptr)
        *coin = Scaled(conquest ? first->second->CostCoinC : first->second->CostCoin, percent);
    if (tech != nullptr)
        *tech = Scaled(conquest ? first->second->CostTechC : first->second->CostTech, percent);
    return true;
}

// ---- Skills ----

bool CBattleGameController::CanSkillAffect(CBattleAreaInfo* area, CBattleAreaInfo* target,
                                           const SSkillSetting& skill) {
    // Areas and buildings are both tested through the area object, legions through the legion
    // standing there. A target without a legion, or another ObjType, answers false.
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr || area == nullptr || target == nullptr) return false;
    IBuffableObject* object = nullptr;
    if (skill.ObjType == kObjArea || skill.ObjType == kObjBuilding) {
        object = target;
    } else if (skill.ObjType == kObjLegion) {
        object = target->GetLegion();
    }
    if (object == nullptr) return false;
    const CBuffDefinitions& buffs = battle->GetData().GetBuffDefinitions();
    // The first buff that would take hold settles it, and a skill without buffs affects nothing.
    for (int id : skill.BuffIds) {
        const SBuffSetting* setting = buffs.Find(id);
        if (setting != nullptr && object->CheckBuffConditions(*setting, area->GetLegion(), true)) return true;
    }
    return false;
}

const SSkillSetting* GetLegionSkill(const CBattleLegionInfo& legion) {
    const int given = legion.GetProps().GivenSkillId;
    // A given skill goes before the general's own. If its id has no row, the general's skill is
    // used after all.
    if (given > 0) {
        const auto& skills = legion.GetBattle().GetData().GetSkillTable().Map;
        if (const auto found = skills.find(given); found != skills.end()) return found->second;
    }
    const CBattleGeneralInfo* general = legion.GetGeneralInfo();
    return general != nullptr ? general->GetActiveSkill() : nullptr;
}

const SSkillSetting* GetCastableSkill(const CBattleGameController& controller,
                                      const CBattleLegionInfo& legion, bool ignoreCooldown) {
    // The two skills have separate cooldowns, so the one read must match the skill in use.
    // Ignoring the cooldown does not lift the bar during deployment.
    const int cooldown =
        legion.GetProps().GivenSkillId > 0 ? legion.GetGivenSkillCD() : legion.GetGeneralSkillCD();
    if ((!ignoreCooldown && cooldown != 0) || controller.IsDeployPhase()) return nullptr;
    return GetLegionSkill(legion);
}

// The legion on the area is the caster. An area without one, or a caster without a usable skill or
// active troop, gives 0 and an empty list.
int GetSkillTargetAreas(CBattleGameController& controller, CBattleAreaInfo* area,
                        std::vector<CBattleAreaInfo*>& out, const SSkillSetting* skill, bool ignoreCooldown) {
    out.clear();
    CBattleLegionInfo* caster = area != nullptr ? area->GetLegion() : nullptr;
    if (caster == nullptr) return 0;
    if (skill == nullptr) skill = GetCastableSkill(controller, *caster, ignoreCooldown);
    const CBattleTroopInfo* troop = caster->GetActiveTroop();
    if (skill == nullptr || troop == nullptr || troop->GetSetting() == nullptr) return 0;
    const STroopSetting& setting = *troop->GetSetting();
    // Both types of the active troop must be on the skill's list; one alone is not enough.
    if (!Contains(skill->TroopTypes, setting.TypeA) || !Contains(skill->TroopTypes, setting.TypeB)) return 0;
    const CBattleFactionInfo* side = caster->GetFaction();
    const int aim = skill->AimType;
    // Bit 1 is aiming at oneself. The own area goes in before the search so that it heads the
    // list.
    if ((aim & 1) != 0 && controller.CanSkillAffect(area, area, *skill)) out.push_back(area);
    std::vector<CBattleAreaInfo*> candidates;
    // A positive AimRange counts from 1 up to it; otherwise the skill reaches as far as the
    // troop's own attack.
    if (skill->AimRange > 0) {
        area->GetAreasInRange(candidates, 1, skill->AimRange);
    } else {
        area->GetAreasInRange(candidates, troop->GetMinRange(), troop->GetMaxRange());
    }
    // Added as a candidate because bits other than 1 may admit the own area too.
    candidates.push_back(area);
    const auto enemy = [side](const CBattleFactionInfo* other) {
        return side != nullptr && other != nullptr && side->IsEnemyOf(*other);
    };
    for (CBattleAreaInfo* m : candidates) {
        // Leaves out the own area if it already heads the list, so it is not listed twice.
        if (m->GetStatus() != 0 || (m == area && !out.empty() && out.front() == area)) continue;
        bool qualifies = false;
        if (skill->ObjType == kObjArea || skill->ObjType == kObjBuilding) {
            if (skill->ObjType == kObjBuilding) {
                const CBattleBuildingInfo* building = m->GetBuilding();
                if (building == nullptr || building->GetBaseMaxStrength() < 1) continue;
            }
            // A skill on areas goes by the legion standing there, if any, while one on buildings
            // goes by the area's owner.
            const CBattleFactionInfo* u = skill->ObjType == kObjArea && m->GetLegion() != nullptr
                                              ? m->GetLegion()->GetFaction()
                                              : m->GetFaction();
            // Bit 2 asks for the very same faction, bit 4 for one that is not hostile, bit 8 for
            // an enemy. For a caster with a faction, aim 10 (2 + 8) takes own and hostile areas
            // but passes over an unowned one, which bit 4 would admit.
            qualifies = ((aim & 1) != 0 && m == area) || ((aim & 2) != 0 && u == side) ||
                        ((aim & 4) != 0 && !enemy(u)) || ((aim & 8) != 0 && enemy(u));
        } else if (skill->ObjType == kObjLegion) {
            const CBattleLegionInfo* t = m->GetLegion();
            if (t == nullptr) continue;
            const CBattleFactionInfo* u = t->GetFaction();
            // For legions bit 2 covers the whole group except the caster, and bit 4 needs a
            // faction that is neither the caster's nor hostile.
            qualifies = ((aim & 1) != 0 && t == caster) ||
                        ((aim & 2) != 0 && t != caster && u != nullptr && side != nullptr &&
                         u->GetGroupId() == side->GetGroupId()) ||
                        ((aim & 4) != 0 && u != nullptr && u != side && !enemy(u)) ||
                        ((aim & 8) != 0 && enemy(u));
        }
        // The side alone does not make a target: at least one buff of the skill must also be able
        // to take hold there.
        if (qualifies && controller.CanSkillAffect(area, m, *skill)) out.push_back(m);
    }
    return static_cast<int>(out.size());
}

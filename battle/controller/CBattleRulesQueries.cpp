// The rule queries the map tools, the screens and the computer ask the game
// controller about the running battle, and the round's reserve legions.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "controller/CBattleGameController.h"
#include "controller/CBattleRules.h"
#include "controller/IBattleProfile.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "defs/CBuffDefinitions.h"
#include "defs/CMovieInfo.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {

// A skill's ObjType picks what its buffs are tested on: 2 and 5 take the area itself, 3 the legion
// standing there.
constexpr int kObjAreas = 2;
constexpr int kObjLegions = 3;
constexpr int kObjBuildings = 5;
constexpr int kHealSkill = 501;
constexpr int kReviveSkill = 502;
constexpr int kGarrisonCategory = 3;
constexpr int kJoinCity = 1;
constexpr int kJoinFaction = 2;
constexpr int kCityFacility = 10;
constexpr int kWallFacility = 19;
// Both ends count: facility types 21 and 34 are level kinds too.
constexpr int kFirstLevelFacility = 21;
constexpr int kLastLevelFacility = 34;

// The map's values are pointers, so a missing id can be answered with null.
template <typename TTable>
auto FindRow(const TTable& table, int id) -> decltype(table.Map.begin()->second) {
    const auto found = table.Map.find(id);
    return found != table.Map.end() ? found->second : nullptr;
}

bool Lists(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// cost x (100 + percent) / 100; unchanged when the percent is 0.
int Scaled(int cost, int64_t percent) {
    if (percent == 0) return cost;
    // The 64-bit percent widens the product, and the clamp keeps the result within an int.
    // Division drops the fraction: 15 at 10 percent gives 1650 / 100 = 16.
    return static_cast<int>(std::clamp<int64_t>(cost * (100 + percent) / 100, INT32_MIN, INT32_MAX));
}

// A missing faction on either side is no enemy, so an unowned area does not count as hostile.
bool IsEnemy(const CBattleFactionInfo* side, const CBattleFactionInfo* other) {
    return side != nullptr && other != nullptr && side->IsEnemyOf(*other);
}

}  // namespace

// ---- Costs ----

const SFacilitySetting* CBattleGameController::GetFacilityUpgradeCost(const CBattleAreaInfo* area,
                                                                      const SFacilitySetting* facility,
                                                                      int* coin, int* tech) {
    // The prices are zeroed before any test, so a refusal leaves 0 in both. On success the next
    // level's row is returned with its scaled price.
    if (coin != nullptr) *coin = 0;
    if (tech != nullptr) *tech = 0;
    const CBattleInfo* battle = GetBattle();
    const CBattleBuildingInfo* building = area != nullptr ? area->GetBuilding() : nullptr;
    if (battle == nullptr || building == nullptr || facility == nullptr) return nullptr;
    // Compares the row itself, not only its type: a row of another level than the one the building
    // holds is refused.
    if (building->FindFacilityOfType(facility->Type) != facility) return nullptr;
    const STerrainTypeSetting* type = building->GetSetting();
    if (type == nullptr) return nullptr;
    // A facility whose NextId names no row is at the end of its chain.
    const SFacilitySetting* next = FindRow(GetDataTable<SFacilityTable>(battle->GetData()), facility->NextId);
    if (next == nullptr) return nullptr;
    const int kind = facility->Type;
    // A city grows no further than its building type allows.
    if (kind == kCityFacility && building->GetMaxLevel() > 0 && facility->Level >= building->GetMaxLevel())
        return nullptr;
    // City, wall and the level kinds follow NextId freely. For another kind the next row must also
    // stand in the building type's optional or owned list.
    const bool levelKind = kind == kCityFacility || kind == kWallFacility ||
                           (kind >= kFirstLevelFacility && kind <= kLastLevelFacility);
    if (!levelKind && !Lists(type->OptionalFacilityIds, next->Id) && !Lists(type->OwnedFacilityIds, next->Id))
        return nullptr;
    const bool conquest = battle->GetMode() == EGameMode::kConquest;
    // The area's and the owner's percents are added before scaling: 10 and -30 make -20, so a
    // price of 500 becomes 400.
    int64_t percent = area->GetProps().ExtraUpgradeFacilityCost;
    if (const CBattleFactionInfo* owner = area->GetFaction())
        percent += owner->GetProps().ExtraUpgradeFacilityCost;
    if (coin != nullptr) *coin = Scaled(conquest ? next->CostCoinC : next->CostCoin, percent);
    if (tech != nullptr) *tech = Scaled(conquest ? next->CostTechC : next->CostTech, percent);
    return next;
}

// The area must be free (status 0, no building, no legion) and owned. The price is that of the
// first facility the type owns. Whether the owner can pay is not tested here, so the caller has to
// compare coin and tech itself.
bool CBattleGameController::CanCreateBuilding(const CBattleAreaInfo* area, const STerrainTypeSetting* type,
                                              int* coin, int* tech) {
    if (coin != nullptr) *coin = 0;
    if (tech != nullptr) *tech = 0;
    const CBattleInfo* battle = GetBattle();
    if (battle == nullptr || area == nullptr || area->GetStatus() != 0 || area->GetBuilding() != nullptr ||
        area->GetLegion() != nullptr) {
        return false;
    }
    if (type == nullptr) return false;
    // The type goes up only on the terrains it lists (any, when it lists none).
    if (!type->BuildableTerrainTypes.empty() &&
        std::none_of(type->BuildableTerrainTypes.begin(), type->BuildableTerrainTypes.end(),
                     [area](int terrain) { return area->HasTerrainType(terrain); })) {
        return false;
    }
    const CBattleFactionInfo* owner = area->GetFaction();
    if (owner == nullptr || type->OwnedFacilityIds.empty()) return false;
    const SFacilitySetting* first =
        FindRow(GetDataTable<SFacilityTable>(battle->GetData()), type->OwnedFacilityIds.front());
    if (first == nullptr) return false;
    const bool conquest = battle->GetMode() == EGameMode::kConquest;
    // Widened before the addition, so two large percents cannot overflow an int.
    const int64_t percent = static_cast<int64_t>(owner->GetProps().ExtraUpgradeFacilityCost) +
                            area->GetProps().ExtraUpgradeFacilityCost;
    if (coin != nullptr) *coin = Scaled(conquest ? first->CostCoinC : first->CostCoin, percent);
    if (tech != nullptr) *tech = Scaled(conquest ? first->CostTechC : first->CostTech, percent);
    return true;
}

int CBattleGameController::GetRecruitLegionCount(const CBattleFactionInfo* faction) const {
    return faction != nullptr ? faction->GetActionCount("RecruitLegion") : 0;
}

// Looks for a general on the profile's expedition list who leads no legion of the faction. With
// ids 3 and 7 listed and only 3 on the map, 7 has no match and the answer is true. Legions without
// a general match nobody.
bool CBattleGameController::HasExpeditionGeneralToPlace(const CBattleFactionInfo& faction) const {
    std::vector<int> ids;
    if (m_profile == nullptr || !m_profile->GetExpeditionGenerals(&ids)) return false;
    std::vector<CBattleLegionInfo*> legions;
    faction.GetLegions(&legions);
    return std::any_of(ids.begin(), ids.end(), [&legions](int id) {
        return std::none_of(legions.begin(), legions.end(), [id](const CBattleLegionInfo* legion) {
            return legion->GetGeneralInfo() != nullptr && legion->GetGeneralInfo()->GetGeneralId() == id;
        });
    });
}

// Decides whether a legion may be set up on the area. A negative privilege closes it at whatever
// level; otherwise the profile's level must reach the privilege, so level 1 fails on an area
// asking for 2.
bool CBattleGameController::CanEmbattleArea(const CBattleAreaInfo& area) const {
    if (area.GetStatus() != 0 || area.GetLegion() != nullptr || area.GetEmbattlePrivilege() < 0) return false;
    // In an expedition, once the deploy phase is over, a legion may only be added in the player's
    // own turn, while the faction has room for another general and one is left to place. The
    // editor skips these limits.
    const CBattleInfo* battle = GetBattle();
    if (battle != nullptr && battle->GetMode() == EGameMode::kExpedition && !battle->IsEditorMode() &&
        !m_deployPhase) {
        const CBattleFactionInfo* current = battle->GetCurrentFaction();
        if (current == nullptr || current != battle->GetPlayerFaction() || m_profile == nullptr) return false;
        if (current->IsGeneralCountFull() || !HasExpeditionGeneralToPlace(*current)) return false;
    }
    // Without a profile the level is 0, which opens only areas of privilege 0.
    const int level = m_profile != nullptr ? m_profile->GetEmbattleLevel() : 0;
    return level >= area.GetEmbattlePrivilege();
}

// One buff that the object accepts is enough. The caster is the legion on the first area and may
// be null; it is passed on as the source of the buffs. An ObjType outside the three known ones
// leaves the object null and answers false.
bool CBattleGameController::CanSkillAffect(CBattleAreaInfo* area, CBattleAreaInfo* target,
                                           const SSkillSetting& skill) {
    if (area == nullptr || target == nullptr || GetBattle() == nullptr) return false;
    CBattleLegionInfo* caster = area->GetLegion();
    IBuffableObject* object = nullptr;
    switch (skill.ObjType) {
        case kObjAreas:
        case kObjBuildings:
            object = target;
            break;
        case kObjLegions:
            object = target->GetLegion();
            break;
        default:
            break;
    }
    if (object == nullptr) return false;
    const CBuffDefinitions& buffs = GetBuffDefinitions(GetBattle()->GetData());
    return std::any_of(skill.BuffIds.begin(), skill.BuffIds.end(), [&](int id) {
        const SBuffSetting* setting = buffs.Find(id);
        return setting != nullptr && object->CheckBuffConditions(*setting, caster, false);
    });
}

// Runs the whole search and keeps only whether it found something. A caller that needs the areas
// as well should ask GetReachableFreeAreas once instead.
bool CBattleGameController::CanLegionMove(CBattleAreaInfo* area) {
    std::vector<CBattleAreaInfo*> reachable;
    return GetReachableFreeAreas(area, reachable) > 0;
}

bool CBattleGameController::HasAttackTargets(CBattleAreaInfo* area) {
    std::vector<CBattleAreaInfo*> targets;
    return area != nullptr && GetAttackTargetsFrom(*area, targets) > 0;
}

bool CBattleGameController::HasSkillTargets(CBattleAreaInfo* area) {
    std::vector<CBattleAreaInfo*> targets;
    // The null skill lets GetSkillTargetAreas choose the castable one, with the cooldown
    // respected. A null area has no caster and counts 0 there.
    return GetSkillTargetAreas(*this, area, targets, nullptr, false) > 0;
}

// Measures from the given area, which need not be where the legion stands, so the reach from a
// possible destination can be asked as well.
int CBattleGameController::GetEnemyAreasInRange(CBattleLegionInfo* legion, CBattleAreaInfo* area,
                                                std::vector<CBattleAreaInfo*>& out) {
    out.clear();
    if (legion == nullptr || area == nullptr) return 0;
    // The troop that fights on this ground sets the range: slot 1 at sea, slot 0 on land.
    const CBattleTroopInfo* troop = legion->GetTroop(area->HasTerrainType(CBattleAreaInfo::kSeaType) ? 1 : 0);
    if (troop == nullptr) return 0;
    const CBattleFactionInfo* side = legion->GetFaction();
    std::vector<CBattleAreaInfo*> candidates;
    area->GetAreasInRange(candidates, troop->GetMinRange(), troop->GetMaxRange());
    for (CBattleAreaInfo* candidate : candidates) {
        if (candidate->GetStatus() != 0) continue;
        const CBattleLegionInfo* standing = candidate->GetLegion();
        // An enemy legion makes the area a target whatever building is there. The continue keeps
        // the area from being added a second time for its building.
        if (standing != nullptr && IsEnemy(side, standing->GetFaction())) {
            out.push_back(candidate);
            continue;
        }
        // An invisible legion does not stand in the way of its building.
        if (standing != nullptr && !standing->GetProps().Invisible) continue;
        const CBattleBuildingInfo* building = candidate->GetBuilding();
        // With no visible legion on it, the area counts only if its building still has strength
        // and the area's owner is an enemy.
        if (building != nullptr && building->GetStrength() > 0 && IsEnemy(side, candidate->GetFaction()))
            out.push_back(candidate);
    }
    return static_cast<int>(out.size());
}

// Accepts only the two skill types 501 and 502. The legion must be the player's and below full
// strength: 80 of 100 passes, 100 of 100 does not. Troop slot 0 decides the category, and
// garrisons are refused.
bool CBattleGameController::CanUseSkillOn(CBattleAreaInfo* area, int skillType) {
    if (area == nullptr || (skillType != kHealSkill && skillType != kReviveSkill)) return false;
    const CBattleLegionInfo* legion = area->GetLegion();
    const CBattleFactionInfo* faction = legion != nullptr ? legion->GetFaction() : nullptr;
    if (faction == nullptr || !faction->IsPlayer() || legion->GetStrength() >= legion->GetMaxStrength())
        return false;
    const CBattleTroopInfo* first = legion->GetTroop(0);
    return first != nullptr && first->GetSetting() != nullptr &&
           first->GetSetting()->Category != kGarrisonCategory;
}

// Tests in turn the mana, the item's skill, the side of the target and the conditions of the
// buffs. Mana is only compared here, not spent.
bool CBattleGameController::CanUseItemOn(CBattleAreaInfo* area, int itemId) {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr || area == nullptr || area->GetStatus() != 0) return false;
    const CDataSystem& data = battle->GetData();
    const SItemSetting* item = FindRow(GetDataTable<SItemTable>(data), itemId);
    CBattleFactionInfo* player = battle->GetPlayerFaction();
    if (item == nullptr || player == nullptr || item->CostMana > player->GetMana()) return false;
    const SSkillSetting* effect = FindRow(GetDataTable<SSkillTable>(data), item->SkillId);
    if (effect == nullptr) return false;
    const CBattleLegionInfo* standing = area->GetLegion();
    const CBattleFactionInfo* target = nullptr;
    // Settles whose side the aim is judged by. On an area the standing legion's faction comes
    // before the area's owner, so an enemy legion on the player's land counts as hostile.
    switch (effect->ObjType) {
        case kObjAreas:
            target = standing != nullptr ? standing->GetFaction() : area->GetFaction();
            break;
        case kObjBuildings:
            // A building whose base maximum strength is below 1 is no target.
            if (area->GetBuilding() == nullptr || area->GetBuilding()->GetBaseMaxStrength() < 1) return false;
            target = area->GetFaction();
            break;
        case kObjLegions:
            if (standing == nullptr) return false;
            target = standing->GetFaction();
            break;
        default:
            return false;
    }
    // Bits of the aim: 1 or 2 admits the player's group, himself included; 4 admits others who are
    // not hostile, and also a target without faction; 8 admits enemies. An AimType of 12 is 4 + 8,
    // so it takes neutral and hostile targets but not the player's own.
    const int flags = effect->AimType;
    const bool ownGroup = target != nullptr && target->GetGroupId() == player->GetGroupId();
    const bool hostile = IsEnemy(player, target);
    const bool admitted = ((flags & 3) != 0 && ownGroup) ||
                          ((flags & 4) != 0 && target != player && !hostile) || ((flags & 8) != 0 && hostile);
    if (!admitted) return false;
    const CBuffDefinitions& buffs = GetBuffDefinitions(data);
    return std::any_of(effect->BuffIds.begin(), effect->BuffIds.end(), [&](int id) {
        const SBuffSetting* setting = buffs.Find(id);
        // An item has no caster legion, so the player's faction is handed over as the source of
        // the buffs.
        return setting != nullptr && area->CheckBuffConditions(*setting, player, false);
    });
}

// ---- Area marks ----

const SBattleAreaMarks* CBattleGameController::GetAreaMarks(int areaId) const {
    const auto found = m_areaMarks.find(areaId);
    return found != m_areaMarks.end() ? &found->second : nullptr;
}

// Searches outward from the legion, marks the areas where it could stop and returns their number.
// Marks left by an earlier call are not cleared here.
int CBattleGameController::MarkReachableAreas(CBattleAreaInfo* area) {
    CBattleInfo* battle = GetBattle();
    CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
    if (battle == nullptr || legion == nullptr || legion->GetMobility() < 1 ||
        legion->GetProps().MarchDisabled)
        return 0;
    const int mobility = legion->GetMobility();
    CPassOption option(area);
    AreaSearchContext context;
    // The context keeps only the address of the option, so the option has to live until the search
    // is done.
    context.option = &option;
    SearchAreas(battle, area->GetId(), mobility, m_graph, context);
    int count = 0;
    for (const auto& [id, cost] : context.costs) {
        CBattleAreaInfo* reached = battle->GetArea(id);
        // The search also yields areas the legion cannot stop on; its own and those holding a
        // legion are dropped here.
        if (reached == nullptr || reached == area || cost < 0 || reached->GetLegion() != nullptr) continue;
        const CBattleBuildingInfo* building = reached->GetBuilding();
        // A building with strength left bars the area unless it has the legion's own faction id,
        // so an ally's building bars it too. At strength 0 it no longer does.
        if (building != nullptr && building->GetStrength() > 0 &&
            reached->GetFactionId() != legion->GetFactionId())
            continue;
        // Creates the entry or reuses it, so an attack or skill mark set earlier stays.
        SBattleAreaMarks& marks = m_areaMarks[id];
        // With mobility 5 and a path cost of 3, 2 points are left on arrival.
        marks.remainingMobility = mobility - cost;
        marks.reachable = true;
        marks.secondMark = false;
        // Refreshed after the marks are written, so whatever it reads of them is up to date.
        reached->Refresh(false);
        ++count;
    }
    return count;
}

// Sets only the attack mark; an area that is also reachable keeps its other marks.
void CBattleGameController::MarkAttackTargets(CBattleAreaInfo* area) {
    std::vector<CBattleAreaInfo*> targets;
    if (area == nullptr) return;
    GetAttackTargetsFrom(*area, targets);
    for (CBattleAreaInfo* target : targets) {
        m_areaMarks[target->GetId()].attack = true;
        target->Refresh(false);
    }
}

void CBattleGameController::MarkSkillTargets(CBattleAreaInfo* area) {
    CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
    if (legion == nullptr) return;
    // Looked up here because the mark stores the skill's row, not merely a flag.
    const SSkillSetting* skill = GetCastableSkill(*legion, false);
    std::vector<CBattleAreaInfo*> targets;
    GetSkillTargetAreas(*this, area, targets, skill, false);
    for (CBattleAreaInfo* target : targets) {
        m_areaMarks[target->GetId()].skill = skill;
        target->Refresh(false);
    }
}

// Each general leading one of the player's legions gets the full amount, not a share: 50 for three
// generals gives 50 to each. True is also the answer when there is no player or profile.
bool CBattleGameController::GiveExpToEmbattledGenerals(int exp) {
    const CBattleInfo* battle = GetBattle();
    const CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    if (player == nullptr || m_profile == nullptr) return true;
    std::vector<CBattleLegionInfo*> legions;
    player->GetLegions(&legions);
    for (const CBattleLegionInfo* legion : legions) {
        if (legion->GetGeneralInfo() != nullptr) m_profile->AddBankGeneralExp(legion->GetGeneralId(), exp);
    }
    return true;
}

// ---- Reserve legions ----

int CBattleGameController::JoinSubLegions(CBattleAreaInfo* area, int round) {
    // Brings the area's waiting legions onto the map once their round has come, and returns how
    // many found a place. The candidate places are listed nearest claim first: the area itself,
    // then the city's or the faction's areas if the join range allows.
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr || area == nullptr) return 0;
    std::vector<CBattleLegionInfo*> waiting;
    // The loop runs over this local list, so placing a legion may change the area's own list
    // without disturbing it.
    area->GetSubLegions(waiting);
    int joined = 0;
    for (CBattleLegionInfo* legion : waiting) {
        // A join round of 0 or less keeps the legion waiting. With join round 3 it is passed over
        // in rounds 1 and 2 and tried from round 3 on; one that finds no place can be tried again
        // by a later call.
        if (legion->GetJoinRound() <= 0 || round < legion->GetJoinRound()) continue;
        std::vector<CBattleAreaInfo*> places = {area};
        std::vector<CBattleAreaInfo*> more;
        if (legion->GetJoinRange() == kJoinCity) {
            battle->GetCityAreas(area->GetCityId(), more);
        } else if (legion->GetJoinRange() == kJoinFaction && legion->GetFaction() != nullptr) {
            legion->GetFaction()->GetAreas(more);
        }
        for (CBattleAreaInfo* other : more) {
            // The area already heads the list, so it is not tried twice.
            if (other != area) places.push_back(other);
        }
        for (CBattleAreaInfo* place : places) {
            // A refused placement moves on to the next place. The refresh and OnLegionAdded must
            // follow a successful one, since before it the legion is not on the map.
            if (place->GetStatus() != 0 || !PlaceLegion(place, legion, true, area)) continue;
            legion->Refresh();
            OnLegionAdded(*legion);
            ++joined;
            // Stops at the first place that takes the legion; going on would place it again.
            break;
        }
    }
    // Requested even when nobody joined.
    SetRefreshRequested();
    return joined;
}

void CBattleGameController::RunAreaRoundStep(CBattleAreaInfo& area) {
    // Uses the battle's current round, so the step must run after the round has been advanced for
    // legions due in it to join.
    if (const CBattleInfo* battle = GetBattle()) JoinSubLegions(&area, battle->GetCurrentRound());
}

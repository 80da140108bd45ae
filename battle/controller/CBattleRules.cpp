/*
 * Decides which areas a legion can strike and which a skill can be aimed at. Both searches collect
 * candidates by range from the legion's area and then filter them by who owns what stands there.
 * Attack ranges come from the active troop, while a skill may bring its own. Results go into a
 * caller's vector that is cleared first, so an empty list also stands for a legion that cannot
 * act.
 */
#include "controller/CBattleRules.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "controller/CBattleGameController.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {

// Bits of AimType that can be combined: 5 aims at the caster's own spot and at friends.
constexpr int kAimOwn = 1;
constexpr int kAimSide = 2;
constexpr int kAimFriends = 4;
constexpr int kAimEnemies = 8;
constexpr int kObjAreas = 2;
constexpr int kObjLegions = 3;
constexpr int kObjBuildings = 5;

bool Holds(const std::vector<CBattleAreaInfo*>& list, const CBattleAreaInfo* area) {
    return std::find(list.begin(), list.end(), area) != list.end();
}

// An unowned side is nobody's enemy.
bool IsEnemy(const CBattleFactionInfo* side, const CBattleFactionInfo* other) {
    return side != nullptr && other != nullptr && side->IsEnemyOf(*other);
}

// The four aim bits for an area or a building owned by `owner`.
bool AimsAtOwner(int aim, bool isOwnArea, const CBattleFactionInfo* side, const CBattleFactionInfo* owner) {
    // The friends bit takes in whatever is not an enemy, so it also accepts unowned areas and
    // those of the caster's own side. The side bit needs the very same faction.
    return ((aim & kAimOwn) != 0 && isOwnArea) ||
           ((aim & kAimSide) != 0 && owner != nullptr && owner == side) ||
           ((aim & kAimFriends) != 0 && !IsEnemy(side, owner)) ||
           ((aim & kAimEnemies) != 0 && IsEnemy(side, owner));
}

// Stricter than AimsAtOwner for friends and wider for the side. The side bit accepts other legions
// of the same group, not just of the same faction, and leaves out the caster. The friends bit
// needs an owner other than the caster's own faction.
bool AimsAtLegion(int aim, const CBattleLegionInfo& caster, const CBattleLegionInfo& target,
                  const CBattleFactionInfo* side) {
    const CBattleFactionInfo* other = target.GetFaction();
    const bool self = &target == &caster;
    const bool mate =
        !self && side != nullptr && other != nullptr && other->GetGroupId() == side->GetGroupId();
    const bool friendly = other != nullptr && other != side && !IsEnemy(side, other);
    return ((aim & kAimOwn) != 0 && self) || ((aim & kAimSide) != 0 && mate) ||
           ((aim & kAimFriends) != 0 && friendly) || ((aim & kAimEnemies) != 0 && IsEnemy(side, other));
}

// An area a legion of this side may strike, whatever the range.
bool IsAttackTarget(const CBattleAreaInfo& area, const CBattleFactionInfo* side) {
    if (area.GetStatus() != 0) return false;
    const CBattleLegionInfo* standing = area.GetLegion();
    // A visible legion alone decides, so an enemy building under a legion that is no enemy cannot
    // be struck. An invisible legion is passed over and the building is judged instead.
    if (standing != nullptr && !standing->GetProps().Invisible) return IsEnemy(side, standing->GetFaction());
    const CBattleBuildingInfo* building = area.GetBuilding();
    return building != nullptr && building->GetStrength() > 0 && IsEnemy(side, area.GetFaction());
}

// The fewest steps (1 or more) of a walk from the origin to the area, over
// the areas' neighbour lists, looking no further than `most` steps; -1 when
// none is that short. A walk back to the origin counts too.
int FewestWalkSteps(CBattleAreaInfo& origin, const CBattleAreaInfo& area, int most) {
    // Doubles as the visited set. Areas are reached in order of depth, so the first depth stored
    // is the smallest.
    std::unordered_map<const CBattleAreaInfo*, int> steps{{&origin, 0}};
    std::vector<CBattleAreaInfo*> frontier{&origin};
    CBattleAreaInfo::TAreaList neighbors;
    for (int depth = 1; depth <= most && !frontier.empty(); ++depth) {
        std::vector<CBattleAreaInfo*> next;
        for (CBattleAreaInfo* at : frontier) {
            at->GetNeighborAreasCached(neighbors);
            for (CBattleAreaInfo* near : neighbors) {
                // Tested before the visited check, since the origin is already in steps. With
                // origin A and neighbour B that lists A back, a search for A returns 2.
                if (near == &area) return depth;
                if (steps.emplace(near, depth).second) next.push_back(near);
            }
        }
        frontier = std::move(next);
    }
    return -1;
}

const SSkillSetting* FindSkill(const CBattleInfo& battle, int id) {
    const auto& skills = GetDataTable<SSkillTable>(battle.GetData()).Map;
    const auto found = skills.find(id);
    return found != skills.end() ? found->second : nullptr;
}

}  // namespace

// Judges range and target only. Whether the legion may attack at all is tested in
// GetAttackTargetsFrom.
int GetAttackableAreas(CBattleLegionInfo& legion, std::vector<CBattleAreaInfo*>& out) {
    out.clear();
    CBattleAreaInfo* from = legion.GetAreaLink();
    const CBattleTroopInfo* troop = legion.GetActiveTroop();
    if (from == nullptr || troop == nullptr) return 0;
    const CBattleFactionInfo* side = legion.GetFaction();
    std::vector<CBattleAreaInfo*> candidates;
    from->GetAreasInRange(candidates, troop->GetMinRange(), troop->GetMaxRange());
    for (CBattleAreaInfo* area : candidates) {
        if (IsAttackTarget(*area, side)) out.push_back(area);
    }
    return static_cast<int>(out.size());
}

// As whether GetAttackableAreas lists the area, without listing them all: a
// range past the rings is the walks of minRange..maxRange steps, so the
// fewest steps of a walk to the area tells.
bool CanAttackArea(CBattleLegionInfo& legion, const CBattleAreaInfo& area) {
    CBattleAreaInfo* from = legion.GetAreaLink();
    const CBattleTroopInfo* troop = legion.GetActiveTroop();
    if (from == nullptr || troop == nullptr || !IsAttackTarget(area, legion.GetFaction())) return false;
    const int minRange = troop->GetMinRange();
    const int maxRange = troop->GetMaxRange();
    if (minRange > maxRange) return false;
    // Short ranges are left to GetAreasInRange, so the answer matches the list exactly; only
    // longer ones are judged by counting steps.
    if (maxRange <= 3) {
        std::vector<CBattleAreaInfo*> candidates;
        from->GetAreasInRange(candidates, minRange, maxRange);
        return Holds(candidates, &area);
    }
    // Any walk of fewer steps than the map has areas is as long as needed.
    const int areaCount = static_cast<int>(legion.GetBattle().GetAreaList().size());
    const int steps = FewestWalkSteps(*from, area, std::min(maxRange, areaCount + 1));
    // With minRange 2, an area 1 step away is refused even if a longer walk also reaches it, and
    // one 2 steps away passes. A minRange of 0 or 1 accepts any walk found, and -1 fails the first
    // test.
    return steps >= 1 && !(minRange >= 2 && steps <= minRange - 1);
}

// Adds the legion's own state to the range search: it must be able to attack, not be disabled, and
// belong to a faction that has not failed.
int GetAttackTargetsFrom(CBattleAreaInfo& area, std::vector<CBattleAreaInfo*>& out) {
    out.clear();
    CBattleLegionInfo* legion = area.GetLegion();
    if (legion == nullptr || !legion->CanAttack() || legion->GetProps().AttackDisabled) return 0;
    const CBattleFactionInfo* faction = legion->GetFaction();
    if (faction == nullptr || faction->IsFailed()) return 0;
    return GetAttackableAreas(*legion, out);
}

const SSkillSetting* GetLegionSkill(const CBattleLegionInfo& legion) {
    const int given = legion.GetProps().GivenSkillId;
    if (given > 0) {
        // A given skill takes precedence over the general's. If its id is not in the table, the
        // general's active skill is used after all.
        if (const SSkillSetting* skill = FindSkill(legion.GetBattle(), given)) return skill;
    }
    const CBattleGeneralInfo* general = legion.GetGeneralInfo();
    return general != nullptr ? general->GetActiveSkill() : nullptr;
}

const SSkillSetting* GetCastableSkill(const CBattleGameController& controller,
                                      const CBattleLegionInfo& legion, bool ignoreCooldown) {
    // The overload without a controller leaves out this deploy phase test.
    if (controller.IsDeployPhase()) return nullptr;
    return GetCastableSkill(legion, ignoreCooldown);
}

const SSkillSetting* GetCastableSkill(const CBattleLegionInfo& legion, bool ignoreCooldown) {
    if (!ignoreCooldown) {
        // The cooldown is read from the same source the skill is chosen from: the given skill when
        // an id is set, otherwise the general. Any value other than 0 blocks the cast.
        const int cooldown =
            legion.GetProps().GivenSkillId > 0 ? legion.GetGivenSkillCD() : legion.GetGeneralSkillCD();
        if (cooldown != 0) return nullptr;
    }
    // Stands outside the cooldown block, so the embattle phase forbids casting even when
    // ignoreCooldown is set.
    if (legion.GetBattle().GetHost().IsEmbattlePhase()) return nullptr;
    return GetLegionSkill(legion);
}

int GetSkillTargetAreas(CBattleGameController& controller, CBattleAreaInfo* source,
                        std::vector<CBattleAreaInfo*>& out, const SSkillSetting* skill, bool ignoreCooldown) {
    out.clear();
    CBattleLegionInfo* caster = source != nullptr ? source->GetLegion() : nullptr;
    if (caster == nullptr) return 0;
    CBattleAreaInfo& area = *source;
    // Only a skill chosen here goes through the phase and cooldown checks; one passed in by the
    // caller does not.
    if (skill == nullptr) skill = GetCastableSkill(controller, *caster, ignoreCooldown);
    const CBattleTroopInfo* troop = caster->GetActiveTroop();
    const STroopSetting* setting = troop != nullptr ? troop->GetSetting() : nullptr;
    if (skill == nullptr || setting == nullptr) return 0;
    const auto hasType = [skill](int type) {
        return std::find(skill->TroopTypes.begin(), skill->TroopTypes.end(), type) != skill->TroopTypes.end();
    };
    // Both types of the active troop must be listed, so a skill with an empty TroopTypes has no
    // targets.
    if (!hasType(setting->TypeA) || !hasType(setting->TypeB)) return 0;
    const int aim = skill->AimType;
    const CBattleFactionInfo* side = caster->GetFaction();
    // The own bit adds the caster's area whatever the skill's ObjType is.
    if ((aim & kAimOwn) != 0 && controller.CanSkillAffect(&area, &area, *skill)) out.push_back(&area);

    std::vector<CBattleAreaInfo*> candidates;
    // A skill range replaces the troop's reach: AimRange 2 searches 1 to 2 even for a troop that
    // strikes at 3 to 5. At 0 the troop's own range is used.
    if (skill->AimRange > 0) {
        area.GetAreasInRange(candidates, 1, skill->AimRange);
    } else {
        area.GetAreasInRange(candidates, troop->GetMinRange(), troop->GetMaxRange());
    }
    // The caster's area is added because the side and friends bits may select it too. The Holds
    // test below keeps it from being listed twice.
    candidates.push_back(&area);
    for (CBattleAreaInfo* m : candidates) {
        if (m->GetStatus() != 0 || (m == &area && Holds(out, m))) continue;
        bool qualifies = false;
        switch (skill->ObjType) {
            case kObjAreas: {
                // A standing legion's faction counts before the area's owner, so an enemy legion
                // on the caster's land makes that area an enemy target. Buildings below go by the
                // area's owner alone.
                const CBattleLegionInfo* standing = m->GetLegion();
                const CBattleFactionInfo* owner =
                    standing != nullptr ? standing->GetFaction() : m->GetFaction();
                qualifies = AimsAtOwner(aim, m == &area, side, owner);
                break;
            }
            case kObjBuildings: {
                const CBattleBuildingInfo* building = m->GetBuilding();
                qualifies = building != nullptr && building->GetBaseMaxStrength() >= 1 &&
                            AimsAtOwner(aim, m == &area, side, m->GetFaction());
                break;
            }
            case kObjLegions: {
                const CBattleLegionInfo* target = m->GetLegion();
                qualifies = target != nullptr && AimsAtLegion(aim, *caster, *target, side);
                break;
            }
            default:
                break;
        }
        if (qualifies && controller.CanSkillAffect(&area, m, *skill)) out.push_back(m);
    }
    return static_cast<int>(out.size());
}

bool AreAreasAdjacent(const CBattleAreaInfo& a, const CBattleAreaInfo& b) {
    // An area is not adjacent to itself, whatever its list holds. Only a's neighbour list is read,
    // so the answer is symmetric only if the lists are.
    if (&a == &b) return false;
    std::vector<CBattleAreaInfo*> neighbors;
    a.GetNeighborAreasCached(neighbors);
    return Holds(neighbors, &b);
}

/*
 * Decides whether a task counts as finished by looking at the present state of its target, without
 * keeping any state itself. The target is looked up once, as a legion or an area, and the task's
 * kind then picks the rule. A task without a faction, with an unknown kind or with neither sort of
 * target counts as completed.
 */
#include "agent/AIBTTaskHelper.h"

#include <algorithm>

#include "agent/AIBTAgent.h"
#include "controller/CWeightedGraph.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

bool Enemy(const CBattleFactionInfo* a, const CBattleFactionInfo* b) {
    // Null on either side means no enemy, so unowned areas and absent factions never count as
    // hostile.
    return a != nullptr && b != nullptr && a->IsEnemyOf(*b);
}

}  // namespace

int AIBTTaskHelper::GetWarningRange(const CBattleLegionInfo& legion) {
    return legion.IsGroupMode() ? legion.GetGroupWarningRange() : legion.GetWarningRange();
}

bool AIBTTaskHelper::IsUnitTaskCompleted(const SAIUnitTask& task, const CBattleFactionInfo* faction,
                                         const CBattleLegionInfo* legion) {
    if (faction == nullptr) return true;
    CBattleInfo& battle = faction->GetBattle();
    const bool onLegion = task.targetKind == 2;
    const bool onArea = task.targetKind == 1;
    const CBattleLegionInfo* target = onLegion ? battle.GetLegion(task.targetId) : nullptr;
    CBattleAreaInfo* area = onArea ? battle.GetArea(task.targetId) : nullptr;
    switch (task.kind) {
        case aitask::kDefeat:
            if (onLegion) {
                const bool alive = target != nullptr && Enemy(faction, target->GetFaction());
                bool team = false;
                // Only a negative team id makes the whole team the target; the task then lasts
                // while any legion of that team is found.
                if (legion != nullptr && legion->GetTargetTeamId() < 0) {
                    const int wanted = legion->GetTargetTeamId();
                    team = battle.FilterLegions([wanted](const CBattleLegionInfo& l) { return l.GetTeamId() == wanted; },
                                                nullptr) > 0;
                }
                return !(alive || team);
            }
            if (onArea) {
                if (area == nullptr) return true;
                const CBattleLegionInfo* standing = area->GetLegion();
                const bool hostileLegion = standing != nullptr && Enemy(standing->GetFaction(), faction);
                const CBattleBuildingInfo* building = area->GetBuilding();
                // A building worn down to 0 no longer holds the area.
                const bool hostileBuilding =
                    building != nullptr && building->GetStrength() > 0 && Enemy(faction, area->GetFaction());
                return !(hostileLegion || hostileBuilding);
            }
            return true;
        case aitask::kOccupy:
            if (onLegion) return target == nullptr || !Enemy(target->GetFaction(), faction);
            if (onArea) {
                if (area == nullptr) return true;
                // A legion on the area decides alone; who owns the ground matters only when nobody
                // stands there.
                if (const CBattleLegionInfo* standing = area->GetLegion()) return !Enemy(standing->GetFaction(), faction);
                return area->GetFaction() != nullptr && !Enemy(area->GetFaction(), faction);
            }
            return true;
        case aitask::kDefend:
            // Holding an area has no end of its own.
            if (onArea) return false;
            if (onLegion) return target == nullptr || Enemy(faction, target->GetFaction());
            return true;
        case aitask::kGoto: {
            const CBattleAreaInfo* goal = onLegion ? (target != nullptr ? target->GetAreaLink() : nullptr) : area;
            // Going to oneself is done at once.
            if (onLegion && (target == nullptr || target == legion)) return true;
            if (!onLegion && !onArea) return true;
            if (goal == nullptr) return true;
            if (legion == nullptr || legion->GetAreaLink() == nullptr) return false;
            // Arrival means within the warning range; a negative range is raised to 0.
            return IsAreaWithinSteps(battle, *legion->GetAreaLink(), *const_cast<CBattleAreaInfo*>(goal),
                                     std::max(0, GetWarningRange(*legion)));
        }
        case aitask::kGuard:
            if (onArea) return false;
            // Unlike a defended legion, a guarded one that turns hostile does not end the task.
            if (onLegion) return target == nullptr;
            return true;
        default:
            return true;
    }
}

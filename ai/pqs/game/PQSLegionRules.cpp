/*
 * Answers which areas a legion could strike or aim a skill at. AttackableFrom works the answer out
 * here from range, legions and buildings, while the other functions pass their arguments to the
 * controller's rules. The list-filling functions hand their areas back through `out`, and the
 * count they return goes with that list.
 */
#include "pqs/game/PQSLegionRules.h"

#include "controller/CBattleGameController.h"
#include "controller/CBattleRules.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace PQSLegionRules {

namespace {

// A missing faction on either side counts as no enemy, so unowned areas never pass.
bool Enemy(const CBattleFactionInfo* a, const CBattleFactionInfo* b) {
    return a != nullptr && b != nullptr && a->IsEnemyOf(*b);
}

}  // namespace

int AttackableFrom(const CBattleLegionInfo& legion, CBattleAreaInfo& from, const CBattleTroopInfo* troop,
                   std::vector<CBattleAreaInfo*>& out) {
    out.clear();
    if (troop == nullptr) return 0;
    const CBattleFactionInfo* own = legion.GetFaction();
    std::vector<CBattleAreaInfo*> around;
    from.GetAreasInRange(around, troop->GetMinRange(), troop->GetMaxRange());
    for (CBattleAreaInfo* area : around) {
        if (area == nullptr || area->GetStatus() != 0) continue;
        const CBattleLegionInfo* standing = area->GetLegion();
        // A visible legion settles the area alone: a friendly one standing on an enemy building
        // keeps that building off the list. An invisible one is treated as absent and the building
        // is tested instead.
        if (standing != nullptr && !standing->GetProps().Invisible) {
            if (Enemy(own, standing->GetFaction())) out.push_back(area);
            continue;
        }
        const CBattleBuildingInfo* building = area->GetBuilding();
        if (building != nullptr && building->GetStrength() > 0 && Enemy(own, area->GetFaction())) out.push_back(area);
    }
    return static_cast<int>(out.size());
}

int AttackableAreas(CBattleLegionInfo& legion, std::vector<CBattleAreaInfo*>& out) {
    return GetAttackableAreas(legion, out);
}

// The leading :: picks the global rule; without it the name would also find this wrapper.
bool CanAttackArea(CBattleLegionInfo& legion, const CBattleAreaInfo& area) { return ::CanAttackArea(legion, area); }

bool AreAdjacent(const CBattleAreaInfo& a, const CBattleAreaInfo& b) { return AreAreasAdjacent(a, b); }

const SSkillSetting* LegionSkill(const CBattleLegionInfo& legion) { return GetLegionSkill(legion); }

const SSkillSetting* CastableSkill(const CBattleLegionInfo& legion) { return GetCastableSkill(legion, false); }

int SkillTargetAreas(CBattleAreaInfo& area, const SSkillSetting& skill, std::vector<CBattleAreaInfo*>& out) {
    out.clear();
    // The skill rule needs the controller itself, so a battle hosted by another kind of host
    // yields no areas.
    auto* controller = dynamic_cast<CBattleGameController*>(&area.GetBattle().GetHost());
    if (controller == nullptr) return 0;
    return GetSkillTargetAreas(*controller, &area, out, &skill, false);
}

}  // namespace PQSLegionRules

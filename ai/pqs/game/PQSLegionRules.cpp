#include "pqs/game/PQSLegionRules.h"

#include <algorithm>

#include "data/CDataSystem.h"
#include "data/TroopTables.h"
#include "model/CBattleAreaInfo.h"
#include "model/CBattleBuildingInfo.h"
#include "model/CBattleFactionInfo.h"
#include "model/CBattleGeneralInfo.h"
#include "model/CBattleInfo.h"
#include "model/CBattleLegionInfo.h"
#include "model/CBattleTroopInfo.h"

namespace PQSLegionRules {

namespace {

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
    out.clear();
    CBattleAreaInfo* here = legion.GetAreaLink();
    if (here == nullptr || !legion.CanAttack() || legion.GetProps().AttackDisabled) return 0;
    return AttackableFrom(legion, *here, legion.GetActiveTroop(), out);
}

bool CanAttackArea(CBattleLegionInfo& legion, const CBattleAreaInfo& area) {
    std::vector<CBattleAreaInfo*> areas;
    AttackableAreas(legion, areas);
    return std::find(areas.begin(), areas.end(), &area) != areas.end();
}

bool AreAdjacent(const CBattleAreaInfo& a, const CBattleAreaInfo& b) {
    if (&a == &b) return false;
    std::vector<CBattleAreaInfo*> around;
    a.GetNeighborAreasCached(around);
    return std::find(around.begin(), around.end(), &b) != around.end();
}

const SSkillSetting* LegionSkill(const CBattleLegionInfo& legion) {
    const int given = legion.GetProps().GivenSkillId;
    if (given > 0) {
        const auto& skills = legion.GetBattle().GetData().GetSkillTable().Map;
        if (auto found = skills.find(given); found != skills.end()) return found->second;
    }
    const CBattleGeneralInfo* general = legion.GetGeneralInfo();
    return general != nullptr ? general->GetActiveSkill() : nullptr;
}

// Casting waits for the skill command's rules.
const SSkillSetting* CastableSkill(const CBattleLegionInfo& /*legion*/) { return nullptr; }

int SkillTargetAreas(CBattleAreaInfo& /*area*/, const SSkillSetting& /*skill*/, std::vector<CBattleAreaInfo*>& out) {
    out.clear();
    return 0;
}

}  // namespace PQSLegionRules

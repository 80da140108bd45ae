/*
 * Adds experience to the legion's first troop and, if that troop's level changes, passes the new
 * level on through SetLevel; expeditions give none.
 */
#include <algorithm>
#include <cstdint>

#include "model/CBattleInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

bool CBattleLegionInfo::AddExperience(int amount) {
    if (m_battle.GetMode() == EGameMode::kExpedition) return false;
    int64_t gained = amount;
    // Only gains are boosted, losses count as given: 50 with a speed of 20 becomes 60.
    if (gained > 0) gained += gained * m_props.ExtraExpUpSpeed / 100;
    CBattleTroopInfo* troop = GetTroop(0);
    if (troop == nullptr) return false;
    const int before = troop->GetLevel();
    const int64_t experience = static_cast<int64_t>(troop->GetExperience()) + gained;
    troop->SetExperience(static_cast<int>(std::clamp<int64_t>(experience, INT32_MIN, INT32_MAX)));
    if (troop->GetLevel() != before) {
        SetLevel(troop->GetLevel());
        return true;
    }
    if (gained != 0) MarkBuffsDirty();
    return false;
}

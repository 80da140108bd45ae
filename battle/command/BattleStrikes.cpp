/*
 * Works out what a fight between legions costs and earns: the strike functions pass the blow to
 * the combat model and unpack its result, and the morale functions turn speed and distance into
 * points. HandleLegionDefeat applies the winner's gain itself, whereas ComputeMoraleLoss only
 * returns a figure for the caller to apply.
 */
#include "command/BattleStrikes.h"

#include <algorithm>
#include <cstdint>

#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/BattleCombat.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

constexpr int kReasonDefeatedLegion = 32;
constexpr int kDefeatExperience = 10;

// The step distance between the legions' areas; 1 when either stands nowhere.
int LegionDistance(const CBattleLegionInfo& a, const CBattleLegionInfo& b) {
    const CBattleAreaInfo* from = a.GetAreaLink();
    const CBattleAreaInfo* to = b.GetAreaLink();
    if (from == nullptr || to == nullptr) return 1;
    return CBattleAreaInfo::GetAreaDistance(*from, *to);
}

// Speeds below -100 count as -100, so the step never turns negative. Speed 50 gives 15, and at
// distance 2 integer division makes it 7.
int MoraleStep(int speed, int distance) {
    const int64_t step = (std::max(speed, -100) + static_cast<int64_t>(100)) / 10;
    return static_cast<int>(distance > 1 ? step / distance : step);
}

}  // namespace

int StrikeLegion(bool* critical, CBattleLegionInfo& attacker, CBattleLegionInfo& defender, float factor) {
    const SHitResult hit = LegionAttackLegion(attacker, defender, factor);
    if (critical != nullptr) *critical = hit.Critical;
    return hit.Damage;
}

int StrikeBuilding(bool* critical, CBattleLegionInfo& attacker, CBattleBuildingInfo& building, float factor) {
    const SHitResult hit = LegionAttackBuilding(attacker, building, factor);
    if (critical != nullptr) *critical = hit.Critical;
    return hit.Damage;
}

int ComputeMoraleLoss(const CBattleLegionInfo& attacker, const CBattleLegionInfo& defender, bool critical) {
    const int64_t step =
        (std::max(defender.GetProps().ExtraMoraleDownSpeed, -100) + static_cast<int64_t>(100)) / 10;
    // Doubling before the division keeps the odd point: speed 50, critical, at distance 2 gives 30
    // / 2 = 15, not 7 * 2 = 14.
    const int64_t loss = critical ? step * 2 : step;
    const int distance = LegionDistance(attacker, defender);
    return static_cast<int>(std::clamp<int64_t>(distance > 1 ? loss / distance : loss, INT32_MIN, INT32_MAX));
}

int ComputeMoraleGain(const CBattleLegionInfo& winner, const CBattleLegionInfo& loser) {
    return MoraleStep(winner.GetProps().ExtraMoraleUpSpeed, LegionDistance(winner, loser));
}

void HandleLegionDefeat(CBattleLegionInfo& winner, CBattleLegionInfo& loser) {
    if (CBattleFactionInfo* faction = winner.GetFaction()) faction->IncreaseActionCount("DefeatLegion");
    winner.TriggerEvent(kReasonDefeatedLegion, &loser);
    // Strength is read after the event has fired, so a winner at zero by then gets neither
    // experience nor morale, though the defeat is already counted.
    if (winner.GetStrength() <= 0) return;
    winner.AddExperience(kDefeatExperience);
    const int64_t morale = static_cast<int64_t>(winner.GetMorale()) + ComputeMoraleGain(winner, loser);
    winner.SetMorale(static_cast<int>(std::clamp<int64_t>(morale, INT32_MIN, INT32_MAX)), false);
}

/*
 * Turns a legion into the two integers the influence sums use, strength-weighted power and step
 * reach.
 */
#include "influence/AILegionQuantities.h"

#include <cmath>

#include "data/TroopTables.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

int32_t GetLegionPower(const CBattleLegionInfo& legion) {
    long long sum = 0;
    for (int slot = 0; slot < 2; ++slot) {
        const CBattleTroopInfo* troop = legion.GetTroop(slot);
        if (troop == nullptr) continue;
        // Each slot is truncated before summing: strength 120 with attack 30 and defence 25 gives
        // 13.2, so 13 is added.
        const double weight = static_cast<double>(troop->GetMaxAttack()) + troop->GetDefence();
        sum += static_cast<long long>(std::trunc(legion.GetStrength() * weight * 0.002));
    }
    return sum > 0 ? static_cast<int32_t>(sum) : 0;
}

int32_t GetLegionReach(const CBattleLegionInfo& legion) {
    const CBattleTroopInfo* troop = legion.GetActiveTroop();
    const int mobility = troop != nullptr ? troop->GetMobility() : 0;
    const int range = troop != nullptr && troop->GetSetting() != nullptr ? troop->GetSetting()->MaxRange : 0;
    // Mobility 7 and range 2 give 2 + 2 + 1 = 5; without a troop, -1 / 3 truncates to 0, leaving
    // 1.
    return (mobility - 1) / 3 + range + 1;
}

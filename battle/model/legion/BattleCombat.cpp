/*
 * Works out the damage of one hit on a legion or a building and takes it off the target's
 * strength. An attack first rolls whether the hit is critical, then rolls the base damage and
 * passes it through a chain of percentages for attacker, target and their generals. The result is
 * held between kMinDamage and kMaxDamage. Both draws come from the battle's shared random source,
 * so their order and number affect all later rolls.
 */
#include "model/legion/BattleCombat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {

// Defence d removes the share d / max(d + 40, 30): defence 60 removes 60%, defence 40 removes
// half. The floor matters below -10, where it keeps the divisor from reaching zero; defence -15
// then raises damage by half.
constexpr float kDefenceOffset = 40.0f;
constexpr float kDefenceFloor = 30.0f;
constexpr int kAbilityThreshold = 30;
constexpr float kAttackAbilityDivisor = 400.0f;
constexpr float kDefenceAbilityDivisor = 500.0f;
constexpr int kAttackAbility = 2;
constexpr int kDefenceAbility = 3;
constexpr int kCriticalTag = 64;

int ClampInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The general's fit troop is that of its skin's row when it wears one.
bool FitsTroop(const CBattleGeneralInfo& general, const CBattleTroopInfo& troop) {
    const SGeneralSetting* display = general.GetDisplaySetting();
    return display != nullptr && display->FitTroopId == troop.GetId();
}

}  // namespace

int RollBaseDamage(CBattleTroopInfo& troop, bool critical) {
    int lo = troop.GetMinAttack();
    // Raises the upper bound to the lower one when the data has them the wrong way round.
    int hi = std::max(troop.GetMaxAttack(), lo);
    if (critical) {
        // A critical hit is a fixed percent of the maximum, with no range roll and no balance
        // offset: 150 percent of 80 is 120.
        return ClampInt(static_cast<int64_t>(troop.GetCriticalDamagePercent()) * hi / 100);
    }
    // The offset narrows the range from one side, by a percent of its width. For 40 to 80, an
    // offset of 50 lifts the low end to 60, and -50 lowers the high end to 60. Shifts of less than
    // one whole point are ignored.
    const int64_t offset =
        static_cast<int64_t>(troop.GetLegion().GetProps().AttackBalanceOffset) * (static_cast<int64_t>(hi) - lo);
    if (offset >= 100) {
        lo = ClampInt(lo + offset / 100);
    } else if (offset <= -100) {
        hi = ClampInt(hi + offset / 100);
    }
    return troop.GetBattle().GetRandom().NextRange(lo, hi);
}

int ComputeDamage(CBattleTroopInfo& attacker, IBuffableObject* target, bool critical, float factor) {
    CBattleLegionInfo& legion = attacker.GetLegion();
    const int base = RollBaseDamage(attacker, critical);
    float d = static_cast<float>(base) * factor * static_cast<float>(legion.GetDefDamagePercent()) / 100.0f;
    d = d * static_cast<float>(attacker.GetCausedDamagePercent()) / 100.0f;

    CBattleTroopInfo* defender = nullptr;
    // The object type must be tested before the cast. Without a target, neither defence nor a
    // suffered percent applies.
    if (target != nullptr && target->GetObjType() == IBuffableObject::kObjTroop) {
        defender = static_cast<CBattleTroopInfo*>(target);
        const float defence = static_cast<float>(defender->GetDefence());
        const float m = std::max(defence + kDefenceOffset, kDefenceFloor);
        d = d * (1.0f - defence / m);
        d = d * static_cast<float>(defender->GetSufferedDamagePercent()) / 100.0f;
    } else if (target != nullptr && target->GetObjType() == IBuffableObject::kObjBuilding) {
        const auto* building = static_cast<const CBattleBuildingInfo*>(target);
        d = d * static_cast<float>(building->GetSufferedDamagePercent()) / 100.0f;
    }

    if (const CBattleGeneralInfo* general = legion.GetGeneralInfo(); general != nullptr) {
        // A DamageAbility other than 0 replaces the default index, 2 for the attacker and 3 for
        // the defender.
        const int index = legion.GetProps().DamageAbility != 0 ? legion.GetProps().DamageAbility : kAttackAbility;
        const int ability = general->GetAbility(index);
        if (ability - kAbilityThreshold >= 0) {
            // Each point over 30 adds a 400th: ability 70 multiplies by 1.1. Lower abilities bring
            // no penalty.
            d = d * (static_cast<float>(ability - kAbilityThreshold) / kAttackAbilityDivisor + 1.0f);
        }
        // Taken from the damage reached so far, so the bonuses compound: 100 becomes 110, and a
        // suit with DamageDeepen 20 then makes it 132.
        if (FitsTroop(*general, attacker)) d = d + d / 10.0f;
        if (const SEquipmentTierSetting* suit = general->GetEquipmentSuit(); suit != nullptr) {
            d = d + d * static_cast<float>(suit->DamageDeepen) / 100.0f;
        }
    }
    // Set for troop targets alone, so a building gets no reduction from a general.
    if (defender != nullptr) {
        const CBattleLegionInfo& other = defender->GetLegion();
        if (const CBattleGeneralInfo* general = other.GetGeneralInfo(); general != nullptr) {
            const int index =
                other.GetProps().DamageAbility != 0 ? other.GetProps().DamageAbility : kDefenceAbility;
            const int ability = general->GetAbility(index);
            if (ability - kAbilityThreshold >= 0) {
                // Divides where the attacker's side multiplies, so high ability shrinks damage
                // without ever bringing it to zero: ability 80 divides by 1.1.
                d = d / (static_cast<float>(ability - kAbilityThreshold) / kDefenceAbilityDivisor + 1.0f);
            }
            if (FitsTroop(*general, *defender)) d = d - d / 10.0f;
            if (const SEquipmentTierSetting* suit = general->GetEquipmentSuit(); suit != nullptr) {
                d = d - d * static_cast<float>(suit->DamageResist) / 100.0f;
            }
        }
    }
    // Below the least damage (NaN included from wild percents) counts as 1.
    if (!(d >= static_cast<float>(kMinDamage))) return kMinDamage;
    // Compared as float before the cast, because converting a float beyond the int range is
    // undefined.
    if (d >= static_cast<float>(kMaxDamage)) return kMaxDamage;
    return std::clamp(static_cast<int>(std::trunc(d)), kMinDamage, kMaxDamage);
}

// Adds up to two parts, each a rate times 100 times the general's advantage for that type: rates
// 0.5 and 0.25 with advantages 6 and 4 give 300 + 100 = 400. A rate of zero or less leaves its
// part out.
int GetAdvantageRating(const CBattleTroopInfo& troop) {
    const CBattleGeneralInfo* general = troop.GetLegion().GetGeneralInfo();
    const STroopSetting* setting = troop.GetSetting();
    if (general == nullptr || setting == nullptr) {
        return 0;
    }
    int rating = 0;
    if (setting->RateA > 0.0f) {
        rating = static_cast<int>(setting->RateA * 100.0f * static_cast<float>(general->GetAdvantage(setting->TypeA)));
    }
    if (setting->RateB > 0.0f) {
        rating +=
            static_cast<int>(setting->RateB * 100.0f * static_cast<float>(general->GetAdvantage(setting->TypeB)));
    }
    return rating;
}

SHitResult LegionAttackLegion(CBattleLegionInfo& attacker, CBattleLegionInfo& defender, float factor) {
    CBattleTroopInfo* troop = attacker.GetActiveTroop();
    CBattleTroopInfo* target = defender.GetActiveTroop();
    SHitResult hit;
    // Returns an untouched result before any random draw.
    if (troop == nullptr || target == nullptr) {
        return hit;
    }
    int chance = troop->GetCriticalPercent();
    // A strictly higher rating raises the critical chance by half, rounded down: 30 becomes 45, 15
    // becomes 22. Equal ratings give nothing.
    if (GetAdvantageRating(*troop) > GetAdvantageRating(*target)) chance += chance / 2;
    hit.Critical = attacker.GetBattle().GetRandom().Chance(chance);
    // Or-ed in, so the legion's other tag bits survive.
    if (hit.Critical) attacker.SetTag(attacker.GetTag() | kCriticalTag);
    hit.Damage = ComputeDamage(*troop, target, hit.Critical, factor);
    defender.SetStrength(ClampInt(static_cast<int64_t>(defender.GetStrength()) - hit.Damage));
    return hit;
}

int GetBuildingStrengthLoss(int damage, int extraStrengthPercent) {
    const int64_t divisor = 100 + static_cast<int64_t>(extraStrengthPercent);
    // An extra of -100 makes the divisor 0 and would divide by zero below. Usual values scale the
    // loss: damage 90 with an extra of 50 costs 60, with -50 it costs 180.
    if (divisor == 0) {
        return 0;
    }
    return ClampInt(static_cast<int64_t>(damage) * 100 / std::max<int64_t>(divisor, 1));
}

SHitResult LegionAttackBuilding(CBattleLegionInfo& attacker, CBattleBuildingInfo& building, float factor) {
    CBattleTroopInfo* troop = attacker.GetActiveTroop();
    SHitResult hit;
    if (troop == nullptr) {
        return hit;
    }
    hit.Critical = attacker.GetBattle().GetRandom().Chance(troop->GetCriticalPercent());
    hit.Damage = ComputeDamage(*troop, &building, hit.Critical, factor);
    // The hit reports the full damage, while the building loses the scaled amount and stops at 0.
    const int loss = GetBuildingStrengthLoss(hit.Damage, building.GetExtraStrengthPercent());
    building.SetStrength(ClampInt(std::max<int64_t>(static_cast<int64_t>(building.GetStrength()) - loss, 0)));
    return hit;
}

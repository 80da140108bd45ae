#pragma once

// The numbers of a hit: the base roll, the damage formula and the advantage
// rating, and the two fight steps that apply them to a legion or a building.

class CBattleBuildingInfo;
class CBattleLegionInfo;
class CBattleTroopInfo;
class IBuffableObject;

constexpr int kMinDamage = 1;
constexpr int kMaxDamage = 19491001;
// The factor of a counter-attack.
constexpr float kCounterFactor = 0.6f;

// A critical hit deals the critical-damage percent of the top attack without
// a draw; otherwise one draw between the attacks shifted by the balance offset.
int RollBaseDamage(CBattleTroopInfo& troop, bool critical);
// The strength a hit of the troop removes from the target (a troop, a
// building or none), 1..19491001. Single precision, in this order.
int ComputeDamage(CBattleTroopInfo& attacker, IBuffableObject* target, bool critical, float factor);
// The general's grades for the troop's two types weighted by their rates; 0 without general.
int GetAdvantageRating(const CBattleTroopInfo& troop);

struct SHitResult {
    int Damage = 0;
    bool Critical = false;
};

// The active troops fight: one critical draw (raised by half when the
// attacker rates above the defender), the damage comes off the defender's
// strength. Nothing (zero damage) when either side has no active troop.
SHitResult LegionAttackLegion(CBattleLegionInfo& attacker, CBattleLegionInfo& defender, float factor);
// The points a building loses to the damage: damage x 100 / (100 + extra);
// nothing at -100, and below it the divisor is 1 so a hit never heals.
int GetBuildingStrengthLoss(int damage, int extraStrengthPercent);
// The building loses the damage scaled by its extra strength percent.
SHitResult LegionAttackBuilding(CBattleLegionInfo& attacker, CBattleBuildingInfo& building, float factor);

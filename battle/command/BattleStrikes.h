#pragma once

// The fight steps shared by the attack, the skills and the battle events:
// one strike on a legion or a building, the morale it costs or gives, and
// what a legion earns for beating another. Main thread only.

class CBattleBuildingInfo;
class CBattleLegionInfo;

// Active troops fight with the battle's random numbers; the damage (0 when
// either has no active troop) comes off the defender's strength.
int StrikeLegion(bool* critical, CBattleLegionInfo& attacker, CBattleLegionInfo& defender, float factor);
// The building loses the damage less its defence; the damage before the
// defence is returned.
int StrikeBuilding(bool* critical, CBattleLegionInfo& attacker, CBattleBuildingInfo& building, float factor);
// 10 for a plain strike at one step; doubled when critical, divided by a
// longer distance, scaled by the defender's morale-down speed.
int ComputeMoraleLoss(const CBattleLegionInfo& attacker, const CBattleLegionInfo& defender, bool critical);
int ComputeMoraleGain(const CBattleLegionInfo& winner, const CBattleLegionInfo& loser);
// Counts the defeat for the winner's faction, fires the winner's defeat
// buffs and, while the winner stands, gives it experience and morale. The
// loser leaves the battle later, when the areas settle.
void HandleLegionDefeat(CBattleLegionInfo& winner, CBattleLegionInfo& loser);

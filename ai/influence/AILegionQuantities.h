#pragma once

#include <cstdint>

class CBattleLegionInfo;

// What a legion weighs in the AI's sums: trunc(Strength x (MaxAttack +
// Defence) x 0.002) summed over its troops; never below 0.
int32_t GetLegionPower(const CBattleLegionInfo& legion);

// How many steps a legion's influence reaches: (M - 1) / 3 + R + 1 over the
// active troop's mobility M and its setting's MaxRange R (1 without a troop).
int32_t GetLegionReach(const CBattleLegionInfo& legion);

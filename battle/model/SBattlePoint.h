#pragma once

#include "util/SPointF.h"

// A point in whole map pixels (terrain offsets, area centres, river positions).
struct SBattlePoint {
    int X = 0;
    int Y = 0;

    bool operator==(const SBattlePoint&) const = default;
};

// A point in map pixels (cell centres, corners, passage dots).
using SBattlePointF = SPointF;

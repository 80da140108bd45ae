#pragma once

#include <cstdint>

// One finished rogue battle, a line of the rogue log: what the battle's end
// hands the "Rogue" entity.
struct SRogueBattleEnd {
    // Every goal of the battle was completed.
    bool won = true;
    int stageId = 0;
    int64_t time = 0;
    int score = 0;
    int round = 0;
    int capturedCities = 0;
    int defeatedLegions = 0;
};

#pragma once

#include <cstdint>
#include <vector>

// A won conquest as its log keeps it: what the battle's end hands the
// "Conquest" entity.
struct SConquestFinish {
    int conquestId = 0;
    int64_t time = 0;
    int score = 0;
    int grade = 0;
    bool challenge = false;
    // The countries the player conquered, then its living vassals' countries.
    std::vector<int> countries;
    int primaryAreas = 0;
    int defeatedLegions = 0;
};

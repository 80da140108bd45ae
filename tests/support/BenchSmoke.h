#pragma once

#include <cstdlib>

// The CI's short benchmark pass sets MF_BENCH_SMOKE: each benchmark runs
// once, to show it still runs through, and those that run the game for
// thousands of frames or start it again and again run it shorter and once.
inline bool IsBenchSmoke() {
    const char* value = std::getenv("MF_BENCH_SMOKE");
    return value != nullptr && *value != '\0' && *value != '0';
}

#pragma once

#include <cstdint>

#include "pqs/PQSItemList.h"
#include "pqs/SEvaluateResult.h"

struct AIBTContext;

// Answers of generators and evaluators.
inline constexpr int32_t kPQSDone = 0;
inline constexpr int32_t kPQSFailed = 2;

// What one part of a query run sees.
struct SPQSContext {
    // One record per candidate, totals over the evaluators so far; null while
    // the generator runs.
    PQSItemList<SEvaluateResult>* results = nullptr;
    // An input function sets it to stop the part binding its inputs.
    bool failed = false;
    // The tick's context; null when the query runs outside the battle AI.
    AIBTContext* btContext = nullptr;
};

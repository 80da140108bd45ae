#pragma once

// The running total of one candidate of a query.
struct SEvaluateResult {
    float score = 0.0f;
    bool discarded = false;
};

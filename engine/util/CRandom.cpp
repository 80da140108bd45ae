/*
 * Draws random numbers from two separate sources and adds small number helpers. The CRandom
 * methods advance their own seed through Step, so the same seed, bias and sequence of calls give
 * the same results; branches that return early take no step, and that too shapes what later calls
 * draw. The free functions share the hidden state of rand(), which SeedRandom sets and Reseed also
 * consumes.
 */
#include "util/CRandom.h"

#include <cmath>
#include <cstdlib>

#include "base/knLog.h"

// Sums and offsets are taken in 64 bits so that large weights or a large bias
// cannot overflow; the results are those of 32-bit arithmetic wherever that does
// not overflow.

int CRandom::Step() {
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on; from seed 1 the new
    // seed is 2745024 and the draw is 41.
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16) & 0x7fff);
}

void CRandom::Reseed() { seed = static_cast<uint32_t>(rand() % 0x7fffffff) + 1; }

int CRandom::Next(int n) {
    if (n == 0) {
        return bias;
    }
    return static_cast<int>(static_cast<int64_t>(Step() % n) + bias);
}

int CRandom::NextRange(int first, int end) {
    if (end == first) {
        return first;
    }
    // A negative span leaves a non-negative remainder, as the draw is never negative.
    const int64_t span = static_cast<int64_t>(end) - first;
    return static_cast<int>(static_cast<int64_t>(first) + bias + Step() % span);
}

bool CRandom::Chance(int percent) {
    if (percent < 0) {
        percent = 0;
    } else if (percent > 100) {
        percent = 100;
    }
    const int64_t biased = static_cast<int64_t>(percent) + bias;
    if (biased >= 100) {
        return true;
    }
    if (biased <= 0) {
        return false;
    }
    return Step() % 100 < percent;
}

int CRandom::PickWeighted(const std::vector<int>& weights) {
    if (weights.empty()) {
        return -1;
    }
    int64_t sum = 0;
    for (int weight : weights) {
        sum += weight;
    }
    const int64_t r = sum != 0 ? Step() % sum : 0;
    const int64_t target = r + bias;
    int64_t total = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        total += weights[i];
        // Weights {2, 3, 5} with r = 4 and no bias give running totals 2 and 5, so index 1 is
        // returned; a bias that lifts the target to 10 or more finds no index.
        if (total > target) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SeedRandom(unsigned int seed) { srand(seed); }

int RandRange(int lo, int hi) {
    if (lo >= hi) {
        return lo;
    }
    // For 1..6 the span is 6; the 64-bit subtraction keeps a range across all of int from
    // overflowing.
    const int64_t span = static_cast<int64_t>(hi) - lo + 1;
    return static_cast<int>(lo + rand() % span);
}

int RandBelow(int n) { return n == 0 ? 0 : rand() % n; }

bool RandPercent(int p) { return p > 0 && rand() % 100 < p; }

float RandUnitFloat() { return static_cast<float>(rand() % 1000) * 0.001f; }

int RandPick(const std::vector<int>& values) {
    if (values.empty()) {
        KN_LOG_WARNING("RandPick: empty list");
        return 0;
    }
    return values[static_cast<size_t>(rand()) % values.size()];
}

int ClampInt(int& value, int lo, int hi) {
    if (value < lo) {
        value = lo;
    } else if (value > hi) {
        value = hi;
    }
    return value;
}

// A NaN fails both comparisons and stays as it is.
float ClampFloat(float& value, float lo, float hi) {
    if (value < lo) {
        value = lo;
    } else if (value > hi) {
        value = hi;
    }
    return value;
}

void SwapInt(int& a, int& b) {
    const int held = a;
    a = b;
    b = held;
}

void SwapFloat(float& a, float& b) {
    const float held = a;
    a = b;
    b = held;
}

bool FloatEqual(float a, float b) { return std::fabs(a - b) < 1e-5f; }
